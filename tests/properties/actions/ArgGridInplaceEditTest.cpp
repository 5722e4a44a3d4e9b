// The argument grid's own text editor and the spelling edit of the property pages: the context
// menu, the Ctrl keys, the insertions with their dialogs and the spelling check, on real text
// boxes under a display.
#include <gtest/gtest.h>
#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/frame.h>
#include <wx/listbox.h>
#include <wx/menu.h>
#include <wx/propgrid/propgrid.h>
#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "platform/spell/SpellChecker.h"
#include "properties/actions/ActionArgGrid.h"
#include "properties/actions/ZUBXTPPropertyGridInplaceEdit.h"
#include "properties/pages/PageServices.h"
#include "properties/pages/SmallValueDlgs.h"
#include "properties/pages/SpellCheckEdit.h"
#include "tests/common/ControlDrivers.h"
#include "tests/common/GuiTest.h"
#include "tests/common/TempConfigHome.h"
#include "tests/properties/pages/PageTestSupport.h"
#include "tests/common/OnScreen.h"
#include "tests/shell/ForeignClipboard.h"

namespace {

namespace fs = std::filesystem;
using Edit = CZUBXTPPropertyGridInplaceEdit;

platform::spell::SpellChecker* g_speller = nullptr;
platform::spell::SpellChecker* TestSpeller() { return g_speller; }

class InplaceEdit : public kwtest::TempConfigHome {
 protected:
  void SetUp() override {
    TempConfigHome::SetUp();
    KW_REQUIRE_DISPLAY();
    std::ofstream(Dir() + "/tiny.aff") << "SET UTF-8\nTRY esianrtolcdugmphbyfvkwz\n";
    std::ofstream(Dir() + "/tiny.dic") << "5\nhello\nworld\npage\njump\nthe\n";
    ASSERT_EQ(speller.OpenDictionary(Dir() + "/tiny.dic"), platform::spell::Ok);
    speller.SetActiveCustomDictionaryPath(Dir() + "/Custom.dic");
    g_speller = &speller;
    previousSpeller = CSpellCheckEdit::s_speller;
    previousAsk = CSpellCheckEdit::s_ask;
    CSpellCheckEdit::s_speller = &TestSpeller;
    CSpellCheckEdit::s_ask = [this](wxWindow*, const std::string& word,
                                    const std::vector<std::string>& suggestions) {
      asked.push_back(word);
      SSpellAnswer a;
      if (!answers.empty()) a = answers.front(), answers.pop_front();
      if (a.action == SSpellAnswer::Change && a.replacement.empty() && !suggestions.empty())
        a.replacement = suggestions.front();
      return a;
    };
    previousHooks = ActionGridHooks();
    frame = new wxFrame(nullptr, wxID_ANY, "in-place", wxPoint(kwtest::UiWindowLeft(), 40),
                        wxSize(420, 200));
    text = new wxTextCtrl(frame, wxID_ANY, "", wxPoint(0, 0), wxSize(400, 30));
    ASSERT_TRUE(kwtest::ShowOnScreen(frame));
  }
  void TearDown() override {
    if (frame) {
      ActionGridHooks() = previousHooks;
      CSpellCheckEdit::s_speller = previousSpeller;
      CSpellCheckEdit::s_ask = previousAsk;
      frame->Destroy();
      kwtest::WaitFor([] { return wxTopLevelWindows.GetCount() == 0; }, std::chrono::seconds(2));
    }
    g_speller = nullptr;
    TempConfigHome::TearDown();
  }

  std::string Value() const { return text->GetValue().ToStdString(wxConvUTF8); }
  void Select(long from, long to) { text->SetSelection(from, to); }
  // Ctrl and a letter as the text box receives it.
  void CtrlKey(int letter) {
    wxKeyEvent key(wxEVT_KEY_DOWN);
    key.m_keyCode = letter;
    key.m_controlDown = true;
    key.SetEventObject(text);
    text->GetEventHandler()->ProcessEvent(key);
  }
  // The menu's items by command, with whether each is enabled; submenus flattened.
  static std::map<int, bool> Items(const wxMenu& menu) {
    std::map<int, bool> items;
    for (const wxMenuItem* item : menu.GetMenuItems()) {
      if (item->IsSubMenu()) {
        for (const auto& [id, on] : Items(*item->GetSubMenu())) items[id] = on;
      } else if (!item->IsSeparator()) {
        items[PageCommandOfMenuItem(item->GetId())] = item->IsEnabled();
      }
    }
    return items;
  }
  // Answers the next Insert Variable dialog with the value at index (-1: Cancel).
  void AnswerVariableDialog(int index) {
    wxTheApp->CallAfter([this, index] {
      for (wxWindow* w : wxTopLevelWindows) {
        auto* dlg = dynamic_cast<CInsertValueDlg*>(w);
        if (!dlg || !dlg->IsModal()) continue;
        dialogTitles.push_back(dlg->GetTitle().ToStdString());
        offered = {};
        for (const wxString& s : dlg->ListBox()->GetStrings()) offered.push_back(s.ToStdString());
        if (index < 0) {
          dlg->EndModal(wxID_CANCEL);
          return;
        }
        dlg->ListBox()->SetSelection(index);
        wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
        ok.SetEventObject(dlg);
        dlg->GetEventHandler()->ProcessEvent(ok);
        return;
      }
      AnswerVariableDialog(index);  // not shown yet
    });
  }

  platform::spell::SpellChecker speller;
  platform::spell::SpellChecker* (*previousSpeller)() = nullptr;
  CSpellCheckEdit::Asker previousAsk;
  std::deque<SSpellAnswer> answers;
  std::vector<std::string> asked;
  SActionGridHooks previousHooks;
  std::vector<std::string> dialogTitles, offered;
  wxFrame* frame = nullptr;
  wxTextCtrl* text = nullptr;
};

TEST_F(InplaceEdit, MenuOffersWhatTheFlagsAndTheTextAllow) {
  struct Case {
    const char* name;
    bool variable, file, folder, readOnly, dictionary;
    std::map<int, bool> items;
  };
  const Case cases[] = {
      {"everything on, a selection in typed text",
       true,
       true,
       true,
       false,
       true,
       {{Edit::ID_EDIT_CUT, true},
        {Edit::ID_EDIT_COPY, true},
        {Edit::ID_EDIT_DELETE, true},
        {Edit::ID_EDIT_SELECT_ALL, true},
        {Edit::ID_INSERT_VARIABLE, true},
        {Edit::ID_INSERT_FILE_PATH, true},
        {Edit::ID_INSERT_FOLDER_PATH, true},
        {Edit::ID_SPELL_CHECK, true}}},
      {"only the folder insertion, no dictionary",
       false,
       false,
       true,
       false,
       false,
       {{Edit::ID_EDIT_CUT, true},
        {Edit::ID_EDIT_COPY, true},
        {Edit::ID_EDIT_DELETE, true},
        {Edit::ID_EDIT_SELECT_ALL, true},
        {Edit::ID_INSERT_FOLDER_PATH, true}}},
      {"read-only text: nothing typed changes it, the insertions stay",
       true,
       true,
       true,
       true,
       true,
       {{Edit::ID_EDIT_CUT, false},
        {Edit::ID_EDIT_COPY, true},
        {Edit::ID_EDIT_DELETE, false},
        {Edit::ID_EDIT_SELECT_ALL, true},
        {Edit::ID_INSERT_VARIABLE, true},
        {Edit::ID_INSERT_FILE_PATH, true},
        {Edit::ID_INSERT_FOLDER_PATH, true},
        {Edit::ID_SPELL_CHECK, true}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    text->SetEditable(true);
    text->SetValue("");
    text->WriteText("hello world");
    Select(0, 5);
    text->SetEditable(!c.readOnly);
    g_speller = c.dictionary ? &speller : nullptr;
    Edit edit;
    edit.InsertVariableEnabled = c.variable;
    edit.InsertFileEnabled = c.file;
    edit.InsertFolderEnabled = c.folder;
    edit.InsertFileRefEnabled = false;
    edit.Attach(text);
    std::map<int, bool> items = Items(*edit.BuildContextMenu());
    // Undo and Paste follow the text box and the clipboard, except on read-only text.
    ASSERT_TRUE(items.count(Edit::ID_EDIT_UNDO) && items.count(Edit::ID_EDIT_PASTE));
    if (c.readOnly) {
      EXPECT_FALSE(items[Edit::ID_EDIT_UNDO] || items[Edit::ID_EDIT_PASTE]);
    }
    items.erase(Edit::ID_EDIT_UNDO);
    items.erase(Edit::ID_EDIT_PASTE);
    EXPECT_EQ(items, c.items);
  }
  g_speller = &speller;
  text->SetEditable(true);
  // Everything selected: Select All has nothing left to do.
  Edit edit;
  edit.Attach(text);
  text->SelectAll();
  EXPECT_FALSE(Items(*edit.BuildContextMenu())[Edit::ID_EDIT_SELECT_ALL]);
}

TEST_F(InplaceEdit, CtrlKeysInsertAVariableAFileAndAFolderInPlaceOfTheSelection) {
  kwtest::SPageServicesScope scope;
  const std::string picture = scope.dir.Path("art/logo.png");
  fs::create_directories(scope.dir.Path("art"));
  std::ofstream(picture) << "png";
  scope.services.chosen = {picture};
  std::vector<std::string> folderAsks;
  ActionGridHooks().chooseFolder = [&](wxWindow*, std::string& folder) {
    folderAsks.push_back("asked");
    folder = "Docs\\Manuals";
    return true;
  };
  Edit edit;
  edit.QuoteAsScript = true;
  edit.Variables = {"gCount", "gName"};
  edit.ResourceType = "Images";
  edit.Attach(text);
  text->SetValue("x = OLD + 1");
  Select(4, 7);

  AnswerVariableDialog(1);
  CtrlKey('B');
  EXPECT_EQ(dialogTitles, (std::vector<std::string>{"Insert Variable"}));
  EXPECT_EQ(offered, (std::vector<std::string>{"gCount", "gName"}));
  EXPECT_EQ(Value(), "x = gName + 1");
  // The insertion is undone, also where the toolkit's text box keeps no undo, and the undo in
  // its turn.
  ASSERT_TRUE(Items(*edit.BuildContextMenu())[Edit::ID_EDIT_UNDO]);
  ASSERT_TRUE(edit.RunCommand(Edit::ID_EDIT_UNDO));
  EXPECT_EQ(Value(), "x = OLD + 1");
  ASSERT_TRUE(edit.RunCommand(Edit::ID_EDIT_UNDO));
  EXPECT_EQ(Value(), "x = gName + 1");
  // A cancelled dialog leaves the text and its selection.
  Select(0, 1);
  AnswerVariableDialog(-1);
  CtrlKey('B');
  EXPECT_EQ(Value(), "x = gName + 1");
  long from = 0, to = 0;
  text->GetSelection(&from, &to);
  EXPECT_EQ(std::make_pair(from, to), std::make_pair(0L, 1L));

  // The file comes into the project and goes in as an escaped script string; its folder is
  // remembered for the next browse.
  text->SetValue("");
  CtrlKey('I');
  EXPECT_EQ(scope.services.askedTypes, (std::vector<std::string>{"Images"}));
  EXPECT_EQ(Value(), "\"Kivra\\\\logo.png\"");
  EXPECT_EQ(Edit::GetLastBrowseFolder(), scope.dir.Path("art") + "/");

  text->SetValue("");
  edit.SourceFolderPrefix = true;
  CtrlKey('D');
  EXPECT_EQ(folderAsks.size(), 1u);
  EXPECT_EQ(Value(), "_SourceFolder..\"\\\\Docs\\\\Manuals\"");
  // The project's root folder is the variable alone.
  ActionGridHooks().chooseFolder = [](wxWindow*, std::string& folder) {
    folder = "_SourceFolder";
    return true;
  };
  text->SetValue("");
  CtrlKey('D');
  EXPECT_EQ(Value(), "_SourceFolder");

  // Without the flag the key is the text box's own; other Ctrl keys run the edit commands.
  edit.InsertFolderEnabled = false;
  text->SetValue("abc");
  CtrlKey('D');
  EXPECT_EQ(Value(), "abc");
  Select(1, 1);
  CtrlKey('A');
  text->GetSelection(&from, &to);
  EXPECT_EQ(std::make_pair(from, to), std::make_pair(0L, 3L));
  CtrlKey('X');
  EXPECT_EQ(Value(), "");
  CtrlKey('V');
  EXPECT_TRUE(kwtest::WaitFor([&] { return Value() == "abc"; })) << Value();
  // A failed copy into the project shows its box and inserts nothing.
  scope.services.failAdd = true;
  scope.services.chosen = {picture};
  text->SetValue("");
  CtrlKey('I');
  EXPECT_EQ(Value(), "");
  ASSERT_EQ(scope.prompt.messages.size(), 1u);
  EXPECT_NE(scope.prompt.messages[0].text.find("The disk is full."), std::string::npos);

  // Text that takes no typing still takes an insertion by its key, and gives it back by Undo.
  edit.InsertFolderEnabled = true;
  text->SetValue("x");
  text->SetEditable(false);
  text->SelectAll();
  CtrlKey('D');
  EXPECT_EQ(Value(), "_SourceFolder");
  ASSERT_TRUE(edit.RunCommand(Edit::ID_EDIT_UNDO));
  EXPECT_EQ(Value(), "x");
  text->SetEditable(true);
}

TEST_F(InplaceEdit, SpellCheckCorrectsTheTextAndTellsOnlyOfACompleteUnchangedCheck) {
  kwtest::SPageServicesScope scope;
  Edit edit;
  edit.Attach(text);
  ASSERT_TRUE(Items(*edit.BuildContextMenu()).count(Edit::ID_SPELL_CHECK));
  text->SetValue("hello wrold and jupm");
  answers = {{SSpellAnswer::Change, ""}, {SSpellAnswer::Ignore, ""}, {SSpellAnswer::Ignore, ""}};
  ASSERT_TRUE(edit.RunCommand(Edit::ID_SPELL_CHECK));
  EXPECT_EQ(asked, (std::vector<std::string>{"wrold", "and", "jupm"}));
  EXPECT_EQ(Value(), "hello world and jupm");
  EXPECT_TRUE(scope.prompt.messages.empty()) << "a check that changed the text says nothing more";

  const std::pair<std::vector<SSpellAnswer>, bool> runs[] = {
      {{{SSpellAnswer::Ignore, ""}, {SSpellAnswer::Ignore, ""}}, true},  // to the end, unchanged
      {{{SSpellAnswer::Stop, ""}}, false},                               // stopped by the author
  };
  for (const auto& [given, told] : runs) {
    scope.prompt.messages.clear();
    answers.assign(given.begin(), given.end());
    ASSERT_TRUE(edit.RunCommand(Edit::ID_SPELL_CHECK));
    EXPECT_EQ(Value(), "hello world and jupm");
    ASSERT_EQ(scope.prompt.messages.size(), told ? 1u : 0u);
    if (told) {
      EXPECT_EQ(scope.prompt.messages[0].text, "The spelling check is complete.");
      EXPECT_EQ(scope.prompt.messages[0].caption, "Spell Check");
    }
  }

  // Add to Dictionary on a read-only word list says why the word was not kept.
  std::ofstream(Dir() + "/locked.txt") << "first\n";
  fs::permissions(Dir() + "/locked.txt", fs::perms::owner_read);
  speller.SetActiveCustomDictionaryPath(Dir() + "/locked.txt");
  scope.prompt.messages.clear();
  answers = {{SSpellAnswer::Ignore, ""}, {SSpellAnswer::Add, ""}};
  ASSERT_TRUE(edit.RunCommand(Edit::ID_SPELL_CHECK));
  ASSERT_GE(scope.prompt.messages.size(), 1u);
  EXPECT_EQ(scope.prompt.messages[0].caption, "Add to Dictionary");
  EXPECT_NE(scope.prompt.messages[0].text.find("locked.txt"), std::string::npos);

  // Without a dictionary the command says the checker is not available.
  g_speller = nullptr;
  scope.prompt.messages.clear();
  EXPECT_FALSE(CSpellCheckEdit::CheckSpellingOf(*text));
  ASSERT_EQ(scope.prompt.messages.size(), 1u);
  EXPECT_EQ(scope.prompt.messages[0].caption, "Spell Checker not Available");
}

TEST_F(InplaceEdit, PageSpellingEditsMarkTheReportedWordsAsTheAuthorTypes) {
  auto* page = new CSpellCheckEdit(frame, wxID_ANY, "", wxTE_MULTILINE);
  page->SetSize(0, 40, 400, 100);
  page->SetValue("hello wrold");
  using Marks = std::vector<std::pair<size_t, size_t>>;
  EXPECT_TRUE(kwtest::WaitFor([&] { return page->GetMarkedWords() == Marks{{6, 5}}; }));
  page->AppendText(" and jupm");
  EXPECT_EQ(page->GetMarkedWords(), (Marks{{6, 5}, {12, 3}, {16, 4}}));
  // Checking as you type off: nothing is marked.
  speller.SetCheckAsYouType(false);
  page->AppendText(" ");
  EXPECT_TRUE(page->GetMarkedWords().empty());
  speller.SetCheckAsYouType(true);
}

// The page's spelling dialog itself: "Always suggest corrections" fills its list at once;
// without it the list stays empty until Suggest is pressed.
TEST_F(InplaceEdit, SpellingDialogListsCorrectionsAtOnceOnlyWhenAlwaysSuggested) {
  kwtest::SPageServicesScope scope;
  CSpellCheckEdit::s_ask = previousAsk;
  auto* page = new CSpellCheckEdit(frame, wxID_ANY, "", wxTE_MULTILINE);
  page->SetSize(0, 40, 400, 100);
  for (const bool always : {true, false}) {
    SCOPED_TRACE(always);
    speller.SetAlwaysSuggest(always);
    page->SetValue("hello wrold");
    int shown = -1, afterSuggest = -1;
    bool hadSuggest = false;
    wxTimer timer;
    timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
      for (wxWindow* w : wxTopLevelWindows) {
        auto* dlg = dynamic_cast<wxDialog*>(w);
        if (!dlg || !dlg->IsModal() || !dlg->IsShownOnScreen() || dlg->GetTitle() != "Spelling")
          continue;
        timer.Stop();
        dlg->CallAfter([&, dlg] {
          wxListBox* list = nullptr;
          for (wxWindow* c : dlg->GetChildren())
            if (!list) list = dynamic_cast<wxListBox*>(c);
          shown = list ? int(list->GetCount()) : -1;
          if (wxWindow* suggest = dlg->FindWindow(wxID_HIGHEST + 100)) {
            hadSuggest = suggest->IsEnabled();
            kwtest::Click(dlg, wxID_HIGHEST + 100);
            afterSuggest = list ? int(list->GetCount()) : -1;
          }
          kwtest::Click(dlg, wxID_HIGHEST + int(SSpellAnswer::Change));
        });
        return;
      }
    });
    timer.Start(20);
    ASSERT_TRUE(page->CheckSpelling());
    timer.Stop();
    EXPECT_EQ(page->GetValue(), "hello world") << "the first correction was taken";
    if (always) {
      EXPECT_GT(shown, 0);
      EXPECT_FALSE(hadSuggest);
    } else {
      EXPECT_EQ(shown, 0);
      EXPECT_TRUE(hadSuggest);
      EXPECT_GT(afterSuggest, 0);
    }
  }
  speller.SetAlwaysSuggest(true);
}

TEST_F(InplaceEdit, GridItemsGiveTheirTextBoxTheirOwnEditorAndBrowseByKind) {
  auto* grid = new wxPropertyGrid(frame, wxID_ANY, wxPoint(0, 40), wxSize(400, 150));
  auto* file = new CZUBXTPPropertyGridItem("Picture", "", false);
  file->SetButton(true);
  file->BrowseKind = CZUBXTPPropertyGridItem::kBrowseFile;
  file->QuoteAsScript = true;
  file->ResourceType = "Images";
  grid->Append(file);
  auto* folder = new CZUBXTPPropertyGridItem("Folder", "");
  folder->SetButton(true);
  folder->BrowseKind = CZUBXTPPropertyGridItem::kBrowseFolder;
  folder->QuoteAsScript = true;
  folder->SourceFolderPrefix = true;
  grid->Append(folder);
  std::vector<std::string> types;
  ActionGridHooks().chooseFile = [&](wxWindow*, const std::string& type, std::string& relative) {
    types.push_back(type);
    relative = "Images\\a \"b\".png";
    return true;
  };
  ActionGridHooks().chooseFolder = [](wxWindow*, std::string& chosen) {
    chosen = "Docs";
    return true;
  };

  grid->SelectProperty(file, true);
  auto* box = dynamic_cast<wxTextCtrl*>(grid->GetEditorControl());
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(file->GetEditor().GetEdit(), box);
  EXPECT_FALSE(box->IsEditable()) << "a file is chosen, not typed";
  EXPECT_FALSE(Items(*file->GetEditor().BuildContextMenu()).count(Edit::ID_INSERT_FILE_REFERENCE));
  wxWindow* button = grid->GetEditorControlSecondary();
  ASSERT_NE(button, nullptr);
  wxCommandEvent press(wxEVT_BUTTON, button->GetId());
  press.SetEventObject(button);
  button->GetEventHandler()->ProcessEvent(press);
  EXPECT_EQ(types, (std::vector<std::string>{"Images"}));
  EXPECT_EQ(file->GetValueAsString(), "\"Images\\\\a \\\"b\\\".png\"");

  grid->SelectProperty(folder, true);
  box = dynamic_cast<wxTextCtrl*>(grid->GetEditorControl());
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(folder->GetEditor().GetEdit(), box);
  EXPECT_TRUE(box->IsEditable());
  // A folder item offers no file path.
  const auto items = Items(*folder->GetEditor().BuildContextMenu());
  EXPECT_FALSE(items.count(Edit::ID_INSERT_FILE_PATH));
  EXPECT_TRUE(items.count(Edit::ID_INSERT_FOLDER_PATH));
  button = grid->GetEditorControlSecondary();
  ASSERT_NE(button, nullptr);
  wxCommandEvent pressFolder(wxEVT_BUTTON, button->GetId());
  pressFolder.SetEventObject(button);
  button->GetEventHandler()->ProcessEvent(pressFolder);
  EXPECT_EQ(folder->GetValueAsString(), "_SourceFolder..\"\\\\Docs\"");

  // An item whose button asks to hear of the next change tells the grid of that one only,
  // without the quotes at its ends.
  auto* told = new CZUBXTPPropertyGridItem("Told", "");
  told->SetButton(true);
  told->BrowseKind = CZUBXTPPropertyGridItem::kBrowseNotify;
  grid->Append(told);
  std::vector<wxString> heard;
  grid->Bind(KW_EVT_GRID_ITEM_VALUE, [&](wxCommandEvent& e) { heard.push_back(e.GetString()); });
  told->SetValue(wxString("\"before\""));
  grid->SelectProperty(told, true);
  button = grid->GetEditorControlSecondary();
  ASSERT_NE(button, nullptr);
  wxCommandEvent pressTold(wxEVT_BUTTON, button->GetId());
  pressTold.SetEventObject(button);
  button->GetEventHandler()->ProcessEvent(pressTold);
  told->SetValue(wxString("\"a \\\"b\\\"\""));
  told->SetValue(wxString("\"later\""));
  EXPECT_EQ(heard, (std::vector<wxString>{"a \\\"b\\\""}));
}

// A drop-down argument (page names, true/false, choices) gives the item's own menu on a right
// click in its text, not the toolkit's entry menu.
TEST_F(InplaceEdit, UiDropDownItemsGiveTheItemsMenuOnARightClick) {
  auto* grid = new wxPropertyGrid(frame, wxID_ANY, wxPoint(0, 40), wxSize(400, 150));
  auto* choice = new CZUBXTPPropertyGridItem("Page", "\"Main\"");
  choice->SetChoiceList({"\"Main\"", "\"Second\""});
  grid->Append(choice);
  grid->SelectProperty(choice, true);
  wxTextCtrl* box = choice->GetEditor().GetEdit();
  ASSERT_NE(box, nullptr);
  ASSERT_TRUE(kwtest::WaitFor([&] { return box->IsShownOnScreen(); }));
  // The menu opens on the text box, which hears of it first.
  int opened = 0;
  box->Bind(wxEVT_MENU_OPEN, [&](wxMenuEvent& e) {
    if (e.GetMenu() && e.GetMenu()->FindItem(PageMenuItemId(Edit::ID_EDIT_UNDO))) {
      ++opened;
      box->CallAfter([] { wxUIActionSimulator().Char(WXK_ESCAPE); });
    }
    e.Skip();
  });
  wxUIActionSimulator sim;
  const wxPoint at = box->ClientToScreen(wxPoint(10, box->GetClientSize().y / 2));
  sim.MouseMove(at);
  ASSERT_TRUE(kwtest::WaitFor([&] { return wxGetMousePosition() == at; }));
  sim.MouseClick(wxMOUSE_BTN_RIGHT);
  EXPECT_TRUE(kwtest::WaitFor([&] { return opened == 1; })) << "no menu on the right click";
}


// The keys on a drop-down argument as the author presses them, the keyboard in its text: the
// menu key opens the item's own menu, the Ctrl keys run its edit commands, and Ctrl+Z takes back
// what they changed, an insertion among them, where the toolkit's text box keeps no undo.
TEST_F(InplaceEdit, UiKeysOnADropDownItemRunTheItemsCommands) {
  auto* grid = new wxPropertyGrid(frame, wxID_ANY, wxPoint(0, 40), wxSize(400, 150));
  auto* choice = new CZUBXTPPropertyGridItem("Page", "\"Main\"");
  choice->SetChoiceList({"\"Main\"", "\"Second\""});
  grid->Append(choice);
  grid->SelectProperty(choice, true);
  Edit& edit = choice->GetEditor();
  ActionGridHooks().chooseFolder = [](wxWindow*, std::string& folder) {
    folder = "Docs";
    return true;
  };
  wxTextCtrl* box = edit.GetEdit();
  ASSERT_NE(box, nullptr);
  ASSERT_TRUE(kwtest::WaitFor([&] { return box->IsShownOnScreen(); }));
  int menus = 0;
  box->Bind(wxEVT_MENU_OPEN, [&](wxMenuEvent& e) {
    if (e.GetMenu() && e.GetMenu()->FindItem(PageMenuItemId(Edit::ID_EDIT_UNDO))) {
      ++menus;
      box->CallAfter([] { wxUIActionSimulator().Char(WXK_ESCAPE); });
    }
    e.Skip();
  });
  auto clipboard = [] {
    wxTextDataObject data;
    if (!wxTheClipboard->Open()) return std::string("?");
    const bool got = wxTheClipboard->GetData(data);
    wxTheClipboard->Close();
    return got ? data.GetText().ToStdString() : std::string();
  };
  auto BoxValue = [&] { return box->GetValue().ToStdString(wxConvUTF8); };
  auto selection = [&] {
    long from = 0, to = 0;
    box->GetSelection(&from, &to);
    return std::make_pair(from, to);
  };

  struct Case {
    const char* what;
    const char* text;  // the text and selection before the key; null: as the row before left it
    long from, to;
    const char* copied;  // held by another program during the key; null: left as it is
    int key, modifiers;
    const char* result;
    long selFrom, selTo;  // -1: not looked at
    const char* clipboard;  // null: not looked at
    int menus;
  };
  const Case cases[] = {
      {"the menu key opens the item's menu", "\"Main\"", 1, 5, nullptr, WXK_MENU, wxMOD_NONE,
       "\"Main\"", 1, 5, nullptr, 1},
      {"Ctrl+A selects all", "\"Main\"", 2, 2, nullptr, 'a', wxMOD_CONTROL, "\"Main\"", 0, 6,
       nullptr, 0},
      {"Ctrl+C copies", "\"Main\"", 1, 5, "", 'c', wxMOD_CONTROL, "\"Main\"", 1, 5, "Main", 0},
      {"Ctrl+X cuts", "\"Main\"", 1, 5, "", 'x', wxMOD_CONTROL, "\"\"", 1, 1, "Main", 0},
      {"Ctrl+Z takes the cut back", nullptr, 0, 0, nullptr, 'z', wxMOD_CONTROL, "\"Main\"", -1,
       -1, nullptr, 0},
      {"Ctrl+V pastes", "\"\"", 1, 1, "Second", 'v', wxMOD_CONTROL, "\"Second\"", 7, 7,
       nullptr, 0},
      {"Ctrl+Z takes the paste back", nullptr, 0, 0, nullptr, 'z', wxMOD_CONTROL, "\"\"", -1,
       -1, nullptr, 0},
      {"Ctrl+D inserts a folder", "\"Main\"", 1, 5, nullptr, 'd', wxMOD_CONTROL, "\"Docs\"", 5, 5,
       nullptr, 0},
      {"Ctrl+Z takes the insertion back", nullptr, 0, 0, nullptr, 'z', wxMOD_CONTROL,
       "\"Main\"", -1, -1, nullptr, 0},
  };
  ASSERT_TRUE(kwtest::FocusOnScreen(box->GetParent()));
  wxUIActionSimulator sim;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The drop-down names itself as the focus when its text has it. The focus first: the
    // toolkit selects the whole text when the focus comes.
    if (!kwtest::HasFocusWithin(box->GetParent())) box->GetParent()->SetFocus();
    ASSERT_TRUE(kwtest::WaitFor([&] { return kwtest::HasFocusWithin(box->GetParent()); }));
    if (c.text) {
      box->ChangeValue(c.text);
      box->SetSelection(c.from, c.to);
    }
    std::unique_ptr<kwtest::ForeignClipboard> copied;
    if (c.copied) {
      copied = std::make_unique<kwtest::ForeignClipboard>(c.copied);
      ASSERT_TRUE(copied->Owned());
    }
    const int menusBefore = menus;
    sim.Char(c.key, c.modifiers);
    EXPECT_TRUE(kwtest::WaitFor([&] {
      return BoxValue() == c.result && menus - menusBefore == c.menus &&
             (c.selFrom < 0 || selection() == std::make_pair(c.selFrom, c.selTo)) &&
             (!c.clipboard || clipboard() == c.clipboard);
    })) << BoxValue() << " selection " << selection().first << "-" << selection().second
        << " clipboard \"" << clipboard() << "\" menus " << menus - menusBefore;
  }
}

}  // namespace
