#include <gtest/gtest.h>
#include <wx/propgrid/propgrid.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include <string>

#include "document/DesignDoc.h"
#include "document/KivraMenuPage.h"
#include "objects/DesignObjectFactory.h"
#include "objects/KivraButtonObject.h"
#include "platform/framework/Prompt.h"
#include "properties/pane/PropertiesPane.h"
#include "properties/pane/PropertyDefinition.h"
#include "shell/DesignView.h"
#include "shell/PropertiesPaneHost.h"
#include "shell/WelcomeDlg.h"
#include "tests/common/GuiTest.h"
#include "tests/shell/ProjectFixture.h"
#include "tests/shell/ShellFixture.h"

namespace {

// kws60 with the demo project and two buttons on its first page; the pane edits them through
// the keyboard and the pointer as the author does.
class UiPropertiesPane : public kwtest::ShellFixture {
 protected:
  void SetUp() override {
    ShellFixture::SetUp();
    shell.runWelcome = [](CWelcomeDlg&) { return int(CWelcomeDlg::kCancelled); };
    project = kwtest::WriteDemoProject(Dir());
    CPropertyDefinition::SetReporter([](const std::string& m) {
      platform::ShowMessageBox(m, platform::MessageButtons::Ok, platform::MessageIcon::Warning, "Error");
    });
  }
  CMainFrame* Start() {
    EXPECT_TRUE(shell.Start({project}));
    CMainFrame* frame = shell.GetFrame();
    EXPECT_TRUE(frame && kwtest::WaitFor([&] { return Doc().GetPathName() == project; }));
    if (!frame) return nullptr;
    frame->SetSize(kwtest::UiWindowLeft() - 500, 40, 1010, 700);
    AddButton("Play", 40, 40);
    AddButton("Stop", 40, 160);
    Doc().SetUndoLevels(0);
    Doc().SetUndoLevels(50);
    return frame;
  }
  void AddButton(const std::string& name, int left, int top) {
    auto b = CreateObjectOfType(DOT_BUTTON);
    b->Name = name;
    b->Left = left, b->Top = top, b->Right = left + 120, b->Bottom = top + 40;
    static_cast<CKivraButtonObject&>(*b).Caption = name;
    b->RebuildEvents();
    Doc().GetPage(0)->Objects.push_back(std::move(b));
  }
  CDesignDoc& Doc() { return *shell.GetDocument(); }
  CKivraBaseObject* Object(const char* name) { return Doc().GetPage(0)->FindObjectByName(name); }
  wxPGProperty* Row(CPropertiesPane& pane, const char* label) {
    for (wxPropertyGridIterator it = pane.Grid()->GetIterator(); !it.AtEnd(); ++it)
      if (!(*it)->IsCategory() && (*it)->GetLabel() == label) return *it;
    return nullptr;
  }
  bool Shows(CPropertiesPane& pane, std::vector<std::string> owners) {
    return pane.Model().Owners() == owners;
  }
  // Puts the row's editor up with its text selected, the keyboard in it.
  wxTextCtrl* Edit(CPropertiesPane& pane, const char* label) {
    wxPGProperty* row = Row(pane, label);
    EXPECT_NE(row, nullptr) << label;
    if (!row) return nullptr;
    pane.Grid()->SelectProperty(row, true);
    auto* editor = dynamic_cast<wxTextCtrl*>(pane.Grid()->GetEditorControl());
    EXPECT_NE(editor, nullptr) << label;
    if (!editor) return nullptr;
    editor->SetFocus();
    editor->SelectAll();
    EXPECT_TRUE(kwtest::WaitFor([&] { return wxWindow::FindFocus() == editor; }));
    return editor;
  }
  void Type(const std::string& text) {
    wxUIActionSimulator sim;
    for (char c : text) {
      if (c == '\r') sim.Char(WXK_RETURN);
      else sim.Text(std::string(1, c).c_str());
      wxYield();
    }
  }
  void ClickObject(const char* name) {
    CDesignView* view = g_pDesignView;
    const CKivraBaseObject* o = Object(name);
    ASSERT_TRUE(view && o);
    int x = 0, y = 0;
    view->CalcScrolledPosition(Doc().m_pageOriginX + o->Left + 10, Doc().m_pageOriginY + o->Top + 10, &x, &y);
    const wxPoint target = view->ClientToScreen(wxPoint(x, y));
    wxUIActionSimulator sim;
    sim.MouseMove(target);
    ASSERT_TRUE(kwtest::WaitFor([&] { return wxGetMousePosition() == target; }));
    sim.MouseClick();
  }

  std::string project;
  platform::ScriptedPrompt prompt;
  platform::ScopedPrompt scoped{prompt};
};

TEST_F(UiPropertiesPane, TypingMovesTheObjectAtOnceAndOneUndoStepTakesTheRunBack) {
  KW_REQUIRE_DISPLAY();
  CMainFrame* frame = Start();
  ASSERT_TRUE(frame);
  CPropertiesPane* pane = GetPropertiesPane(*frame);
  ASSERT_NE(pane, nullptr);
  // The page first, then the selected object.
  EXPECT_TRUE(kwtest::WaitFor([&] { return Shows(*pane, {"Main"}); }));
  Doc().SetPrimarySelection("Play", -1);
  ASSERT_TRUE(kwtest::WaitFor([&] { return Shows(*pane, {"Play"}); }));
  frame->Raise();

  const std::size_t steps = Doc().GetUndoList().size();
  ASSERT_TRUE(Edit(*pane, "Left"));
  Type("1");
  EXPECT_TRUE(kwtest::WaitFor([&] { return Object("Play")->Left == 1; }));
  EXPECT_EQ(Object("Play")->Right, 121);
  Type("2");
  EXPECT_TRUE(kwtest::WaitFor([&] { return Object("Play")->Left == 12; }));
  Type("\r");
  EXPECT_TRUE(kwtest::WaitFor([&] { return Row(*pane, "Left")->GetValueAsString() == "12"; }));
  EXPECT_EQ(Doc().GetUndoList().size(), steps + 1);
  Doc().Undo();
  EXPECT_EQ(Object("Play")->Left, 40);
  EXPECT_EQ(Object("Play")->Right, 160);

  // Escape puts the value from before the run back, and leaves no step behind.
  EXPECT_TRUE(kwtest::WaitFor([&] { return Shows(*pane, {"Play"}) && Row(*pane, "Top"); }));
  const std::size_t before = Doc().GetUndoList().size();
  ASSERT_TRUE(Edit(*pane, "Top"));
  Type("7");
  EXPECT_TRUE(kwtest::WaitFor([&] { return Object("Play")->Top == 7; }));
  wxUIActionSimulator().Char(WXK_ESCAPE);
  EXPECT_TRUE(kwtest::WaitFor([&] { return Object("Play")->Top == 40; }));
  EXPECT_EQ(Doc().GetUndoList().size(), before);
}

TEST_F(UiPropertiesPane, ATypedValueIsKeptWhenAnotherObjectIsClickedAndATakenNameIsRefused) {
  KW_REQUIRE_DISPLAY();
  CMainFrame* frame = Start();
  ASSERT_TRUE(frame);
  CPropertiesPane* pane = GetPropertiesPane(*frame);
  ASSERT_NE(pane, nullptr);
  Doc().SetPrimarySelection("Play", -1);
  ASSERT_TRUE(kwtest::WaitFor([&] { return Shows(*pane, {"Play"}); }));
  frame->Raise();

  ASSERT_TRUE(Edit(*pane, "Text"));
  Type("Go");
  ClickObject("Stop");
  ASSERT_TRUE(kwtest::WaitFor([&] { return Shows(*pane, {"Stop"}); }));
  EXPECT_EQ(static_cast<CKivraButtonObject*>(Object("Play"))->Caption, "Go");

  // A name is applied only when it is committed, here by the click on another object.
  ASSERT_TRUE(Edit(*pane, "Name"));
  Type("Halt");
  EXPECT_EQ(Object("Halt"), nullptr);
  ClickObject("Play");
  ASSERT_TRUE(kwtest::WaitFor([&] { return Shows(*pane, {"Play"}); }));
  EXPECT_NE(Object("Halt"), nullptr);

  ASSERT_TRUE(Edit(*pane, "Name"));
  Type("halt\r");
  ASSERT_TRUE(kwtest::WaitFor([&] { return !prompt.messages.empty(); }));
  EXPECT_EQ(prompt.messages.back().text, kObjectNameInUse);
  EXPECT_EQ(prompt.messages.back().caption, "Error");
  EXPECT_NE(Object("Play"), nullptr);
  EXPECT_TRUE(kwtest::WaitFor([&] { return Row(*pane, "Name")->GetValueAsString() == "Play"; }));
}

TEST_F(UiPropertiesPane, TwoObjectsOfDifferentKindsShowTheirCommonRowsAndAnEditReachesBoth) {
  KW_REQUIRE_DISPLAY();
  CMainFrame* frame = Start();
  ASSERT_TRUE(frame);
  auto label = CreateObjectOfType(DOT_LABEL);
  label->Name = "Title";
  label->Left = 300, label->Top = 40, label->Right = 400, label->Bottom = 80;
  label->RebuildEvents();
  Doc().GetPage(0)->Objects.push_back(std::move(label));
  CPropertiesPane* pane = GetPropertiesPane(*frame);
  ASSERT_NE(pane, nullptr);
  Doc().SetPrimarySelection("Play", -1);
  Doc().GetPage(0)->SelectObjectByName("Title", -1);
  ASSERT_TRUE(kwtest::WaitFor([&] { return Shows(*pane, {"Play", "Title"}); }));
  EXPECT_EQ(Row(*pane, "Name"), nullptr);
  EXPECT_EQ(Row(*pane, "Left"), nullptr);
  frame->Raise();

  const std::size_t steps = Doc().GetUndoList().size();
  ASSERT_TRUE(Edit(*pane, "TooltipText"));
  Type("Both\r");
  EXPECT_TRUE(kwtest::WaitFor([&] { return Object("Title")->ToolTip == "Both"; }));
  EXPECT_EQ(Object("Play")->ToolTip, "Both");
  // The keystrokes and the commit of one run are one step for both objects.
  EXPECT_EQ(Doc().GetUndoList().size(), steps + 1);
  EXPECT_EQ(Doc().GetUndoList().front()->UndoName, "Object Properties");
  Doc().Undo();
  EXPECT_EQ(Object("Title")->ToolTip, "");
  EXPECT_EQ(Object("Play")->ToolTip, "");
}

}  // namespace
