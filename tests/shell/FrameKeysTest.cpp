#include <gtest/gtest.h>
#include <wx/combobox.h>
#include <wx/listbox.h>
#include <wx/menu.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include "platform/framework/Prompt.h"
#include "shell/CommandBars.h"
#include "shell/CommandIds.h"
#include "shell/InstallFolder.h"
#include "shell/MainFrame.h"
#include "tests/common/GuiTest.h"
#include "tests/common/TempConfigHome.h"
#include "tests/shell/MenuBarWatch.h"

namespace {

// Which windows keep their keys and which keys still go to the frame's shortcuts first.
TEST(FrameKeys, EditBoxesKeepAllKeysButTabEnterAndEscape) {
  KW_REQUIRE_DISPLAY();
  auto* frame = new wxFrame(nullptr, wxID_ANY, "keys");
  auto* text = new wxTextCtrl(frame, wxID_ANY);
  auto* readOnlyText = new wxTextCtrl(frame, wxID_ANY, "", wxDefaultPosition, wxDefaultSize,
                                      wxTE_READONLY);
  auto* multiLine = new wxTextCtrl(frame, wxID_ANY, "", wxDefaultPosition, wxDefaultSize,
                                   wxTE_MULTILINE);
  auto* editCombo = new wxComboBox(frame, wxID_ANY);
  auto* listCombo = new wxComboBox(frame, wxID_ANY, "", wxDefaultPosition, wxDefaultSize, 0,
                                   nullptr, wxCB_READONLY);
  auto* list = new wxListBox(frame, wxID_ANY);
  const struct {
    wxWindow* window;
    bool editBox;
  } windows[] = {{text, true},       {readOnlyText, true}, {multiLine, true},
                 {editCombo, true},  {listCombo, false},   {list, false},
                 {nullptr, false}};
  for (const auto& w : windows) {
    SCOPED_TRACE(w.window ? w.window->GetClassInfo()->GetClassName() : L"no focus");
    EXPECT_EQ(IsEditBoxWindow(w.window), w.editBox);
    for (int key : {int(WXK_DELETE), int('C'), int('Z'), int(WXK_LEFT), int(WXK_F5)})
      EXPECT_EQ(FrameTakesKey(key, w.window), !w.editBox) << key;
    for (int key : {int(WXK_TAB), int(WXK_RETURN), int(WXK_ESCAPE)})
      EXPECT_TRUE(FrameTakesKey(key, w.window)) << key;
  }
  frame->Destroy();
}

TEST(FrameKeys, ChordsFindTheirCommandByKeyAndModifiers) {
  const struct {
    int key, modifiers, command;
  } cases[] = {
      {'A', wxACCEL_CTRL, cmd::kSelectAll},
      {'S', wxACCEL_CTRL, cmd::kFileSave},
      {WXK_DELETE, 0, cmd::kDelete},
      {WXK_TAB, wxACCEL_SHIFT, cmd::kSelectPrevious},
      {WXK_TAB, 0, cmd::kSelectNext},
      {'A', 0, 0},                                // the letter alone is typing
      {'A', wxACCEL_CTRL | wxACCEL_ALT, 0},       // an extra modifier is another chord
      {WXK_DELETE, wxACCEL_SHIFT, 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(FindKeyCommand(c.key, c.modifiers), c.command) << c.key << "/" << c.modifiers;
}

// Keys GTK menus refuse stay out of the menu's accelerator text (and so out of its warnings).
TEST(FrameKeys, MenusShowOnlyKeysTheToolkitTakes) {
  const struct {
    const char* keys;
    bool shown;
  } cases[] = {{"Tab", false}, {"Shift+Tab", false}, {"Left", false}, {"Shift+Up", false},
               {"Ctrl+Up", true}, {"PageDown", true},   {"Ctrl+S", true},  {"Delete", true}};
  for (const auto& c : cases) EXPECT_EQ(MenuCanShowKeys(c.keys), c.shown) << c.keys;
}

class UiFrameKeys : public kwtest::TempConfigHome {
 protected:
  void SetUp() override {
    TempConfigHome::SetUp();
    if (!kwtest::HaveDisplay()) GTEST_SKIP() << "needs a display";
    SetInstallFolder(KW_APP_DIR);
    frame = new CMainFrame;
    ASSERT_TRUE(frame->CreateFrame());
    frame->ShowFrame();
    frame->SetSize(kwtest::UiWindowLeft(), 40, 500, 420);
    ASSERT_TRUE(kwtest::WaitFor([&] { return frame->IsShownOnScreen(); }));

    auto* content = new wxPanel(frame->GetViewSlot());
    text = new wxTextCtrl(content, wxID_ANY);
    list = new wxListBox(content, wxID_ANY);
    list->Append("item");
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(text, 0, wxEXPAND);
    sizer->Add(list, 1, wxEXPAND);
    content->SetSizer(sizer);
    frame->GetViewSlot()->SetContent(content);

    frame->GetHooks().fillCommandState = [this](CCommandState& s) {
      s.hasPrimary = true;
      s.selectedCount = 1;
      s.selectedUnlockedCount = unlocked;
      s.modified = modified;
    };
    for (auto [id, count] : {std::pair{cmd::kSelectAll, &selectAlls},
                             {cmd::kDelete, &deletes}, {cmd::kFileSave, &saves},
                             {cmd::kSelectNext, &selectNexts}})
      frame->Router().SetHandler(id, [count = count](int) { ++*count; });
  }
  void TearDown() override {
    if (frame) {
      frame->Close(true);
      kwtest::WaitFor([] { return g_pMainFrame == nullptr; });
    }
    ResetKeyBindings();
    TempConfigHome::TearDown();
  }
  // Under a window manager the keys go to the active window: the frame is active first.
  void Focus(wxWindow* w) {
    frame->Raise();
    ASSERT_TRUE(kwtest::WaitFor([&] { return frame->IsActive(); }));
    w->SetFocus();
    ASSERT_TRUE(kwtest::WaitFor([&] { return w->HasFocus(); }));
  }

  CMainFrame* frame = nullptr;
  wxTextCtrl* text = nullptr;
  wxListBox* list = nullptr;
  bool modified = true;
  int unlocked = 1;
  int selectAlls = 0, deletes = 0, saves = 0, selectNexts = 0;
  wxUIActionSimulator sim;
  platform::ScriptedPrompt prompt;
  platform::ScopedPrompt scoped{prompt};
};

TEST_F(UiFrameKeys, AnEditBoxKeepsItsKeysElsewhereTheyRunCommands) {
  Focus(text);
  text->ChangeValue("hello");
  text->SetInsertionPoint(0);
  sim.Char(WXK_DELETE);
  ASSERT_TRUE(kwtest::WaitFor([&] { return text->GetValue() == "ello"; }));
  Focus(text);
  sim.Char('a', wxMOD_CONTROL);  // the edit box selects its text
  ASSERT_TRUE(kwtest::WaitFor([&] { return text->GetStringSelection() == "ello"; }));
  sim.Char(WXK_DELETE);
  ASSERT_TRUE(kwtest::WaitFor([&] { return text->GetValue().empty(); }));
  // A key the edit box has no use for does not reach the menu's accelerator either.
  sim.Char('s', wxMOD_CONTROL);
  sim.Char('x');
  ASSERT_TRUE(kwtest::WaitFor([&] { return text->GetValue() == "x"; }));
  EXPECT_EQ(selectAlls + deletes + saves, 0);

  Focus(list);
  sim.Char('a', wxMOD_CONTROL);
  sim.Char(WXK_DELETE);
  ASSERT_TRUE(kwtest::WaitFor([&] { return selectAlls == 1 && deletes == 1; }));
  // A disabled command's key does nothing; the same key runs it once it is enabled. The
  // second Select All marks the moment the disabled key has been handled.
  modified = false;
  sim.Char('s', wxMOD_CONTROL);
  sim.Char('a', wxMOD_CONTROL);
  ASSERT_TRUE(kwtest::WaitFor([&] { return selectAlls == 2; }));
  modified = true;
  sim.Char('s', wxMOD_CONTROL);
  ASSERT_TRUE(kwtest::WaitFor([&] { return saves >= 1; }));
  EXPECT_EQ(saves, 1);
  EXPECT_EQ(deletes, 1);
}

TEST_F(UiFrameKeys, TabSelectsTheNextObjectEvenFromAnEditBoxAndMovesTheFocusWhenItCannot) {
  Focus(text);
  sim.Char(WXK_TAB);
  ASSERT_TRUE(kwtest::WaitFor([&] { return selectNexts == 1; }));
  EXPECT_TRUE(text->HasFocus());
  unlocked = 0;  // nothing to select: the key moves on to the next window
  sim.Char(WXK_TAB);
  ASSERT_TRUE(kwtest::WaitFor([&] { return list->HasFocus(); }));
  EXPECT_EQ(selectNexts, 1);
}

TEST_F(UiFrameKeys, AChangedShortcutWorksAtOnceAndTheMenuShowsIt) {
  ASSERT_TRUE(SetCommandKeys(cmd::kSelectAll, "Ctrl+Shift+K"));
  NotifyKeyBindingsChanged();
  wxMenuItem* item = frame->FilledMenuBar()->FindItem(ToWxId(cmd::kSelectAll));
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->GetItemLabel().AfterFirst('\t'), "Ctrl+Shift+K");

  Focus(list);
  sim.Char('a', wxMOD_CONTROL);  // the old key is free now
  sim.Char('k', wxMOD_CONTROL | wxMOD_SHIFT);
  ASSERT_TRUE(kwtest::WaitFor([&] { return selectAlls >= 1; }));
  EXPECT_EQ(selectAlls, 1);
}

// Every menu opens from the keyboard with the frame active: Alt and its underlined letter, and
// F10 for the first one, as in any GTK program.
TEST_F(UiFrameKeys, EveryMenuOpensByItsLetterAndF10OpensTheFirst) {
  wxMenuBar* bar = frame->GetMenuBar();
  ASSERT_NE(bar, nullptr);
  kwtest::SMenuBarWatch watch(frame);
  wxMenu*& opened = watch.opened;
  auto closeMenu = [&] { return watch.Close(sim); };
  for (size_t i = 0; i < bar->GetMenuCount(); ++i) {
    const wxString label = bar->GetMenuLabel(i);
    SCOPED_TRACE(label.ToStdString());
    const int amp = label.Find('&');
    ASSERT_NE(amp, wxNOT_FOUND);
    Focus(list);
    opened = nullptr;
    sim.Char(wxTolower(label[size_t(amp) + 1]), wxMOD_ALT);
    ASSERT_TRUE(kwtest::WaitFor([&] { return opened != nullptr; }));
    EXPECT_EQ(opened, bar->GetMenu(i));
    ASSERT_TRUE(closeMenu());
  }
  // From an edit box too: the menus' keys are the frame's, not the box's.
  for (wxWindow* where : {static_cast<wxWindow*>(list), static_cast<wxWindow*>(text)}) {
    Focus(where);
    opened = nullptr;
    sim.Char(WXK_F10);
    ASSERT_TRUE(kwtest::WaitFor([&] { return opened != nullptr; }));
    EXPECT_EQ(opened, bar->GetMenu(0));
    ASSERT_TRUE(closeMenu());
  }
  EXPECT_EQ(selectAlls + deletes + saves + selectNexts, 0);
}

}  // namespace
