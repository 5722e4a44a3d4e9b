// Completion, tips and the quick-help line in a real code editor, typed as the author types.
#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/popupwin.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include <filesystem>
#include <fstream>

#include "tests/common/GuiTest.h"
#include "tests/common/TempConfigHome.h"
#include "tests/shell/ScreenGrab.h"
#include "scripting/ActionLibrary.h"
#include "scripting/CodeEditorWnd.h"
#include "tests/common/OnScreen.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kIdleTip = "Tip: Press Ctrl+Space to view a list of all available actions.";

// The actions the editor offers, in the library's own file form.
std::string ActionXml(const std::string& name, std::vector<std::pair<std::string, std::string>> args,
                      const std::string& ret = "") {
  // The strings go into the XML as they are, so names given here must not contain "<" or "&". An
  // empty return type still gets its element.
  std::string xml = "<Action><Name>" + name + "</Name><ReturnValueType>" + ret +
                    "</ReturnValueType><Arguments>";
  // The pair holds the type first and the name second, the order in which a prototype such as
  // "Page.Jump(string PageName)" shows them; the file puts the name first.
  for (auto& [type, argName] : args)
    xml += "<Arg><Name>" + argName + "</Name><Type>" + type + "</Type></Arg>";
  return xml + "</Arguments></Action>";
}

class UiCodeCompletion : public kwtest::TempConfigHome {
 protected:
  void SetUp() override {
    TempConfigHome::SetUp();
    KW_REQUIRE_DISPLAY();
    fs::create_directories(Dir() + "/Actions");
    // The tests depend on this choice of names. Page has GetName, Jump and Navigate once sorted,
    // Dialog has Input and Message, and "Dialog" is the one word that completes "Dialo". The
    // temporary stream closes at the end of the statement, before the library loads the folder.
    std::ofstream(Dir() + "/Actions/_at_Test.xml")
        << "<ActionTemplates>" << ActionXml("Page.Jump", {{"string", "PageName"}})
        << ActionXml("Page.Navigate", {{"number", "Where"}})
        << ActionXml("Page.GetName", {}, "string")
        << ActionXml("Dialog.Message",
                     {{"string", "Title"}, {"string", "Text"}, {"number", "Type"}}, "number")
        << ActionXml("Dialog.Input", {{"string", "Title"}}, "string") << "</ActionTemplates>";
    ASSERT_TRUE(library.Load(Dir() + "/Actions"));
    frame = new wxFrame(nullptr, wxID_ANY, "completion", wxPoint(kwtest::UiWindowLeft(), 40),
                        wxSize(500, 400));
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    editor = new CQXCodeEditorWnd;
    editor->Create(0, wxRect(0, 0, 480, 320), frame, wxID_ANY);
    // The actions, the constant and the global variable are registered first, so that
    // BuildWordLists has them when it runs.
    editor->RegisterLanguage();
    editor->SetActionTemplates(&library);
    editor->AddConstant("MB_OK", "MB_OK=0");
    editor->AddGlobalVariable("_SourceFolder", "_SourceFolder=The folder the program runs from");
    editor->BuildWordLists();
    // No file of this name is written, so no stored preferences can change how the editor behaves
    // in the tests.
    editor->SetPreferencesPath(Dir() + "/no-install-copy.xml");
    editor->LoadPreferences();
    quickHelp = new wxTextCtrl(frame, wxID_ANY, "", wxDefaultPosition, wxDefaultSize,
                               wxTE_READONLY);
    editor->SetQuickHelpWindow(quickHelp);
    sizer->Add(editor, 1, wxEXPAND);
    sizer->Add(quickHelp, 0, wxEXPAND);
    frame->SetSizer(sizer);
    // The simulator sends real key strokes to whichever window has the focus, so the editor must
    // be visible and focused before a test types anything.
    ASSERT_TRUE(kwtest::ShowOnScreen(frame));
    ASSERT_TRUE(kwtest::FocusOnScreen(editor));
  }
  void TearDown() override {
    // The frame is still null if SetUp ended early. Destroying it takes the editor and the
    // quick-help line along, as its children, and the editor is gone before the library it points
    // to, a member of this fixture.
    if (frame) frame->Destroy();
    // A top-level window is deleted later, from the event loop. Waiting for that keeps the old
    // frame from holding the focus when the next test starts.
    kwtest::WaitFor([] { return wxTopLevelWindows.IsEmpty(); }, std::chrono::seconds(2));
    TempConfigHome::TearDown();
  }
  std::string Text() const { return editor->GetText().ToStdString(wxConvUTF8); }
  std::string QuickHelp() const { return quickHelp->GetValue().ToStdString(wxConvUTF8); }
  // Key strokes arrive through the event loop, so this waits until the text has grown. The
  // comparison is "at least" because one "\r" adds two characters, CR and LF. A failed ASSERT here
  // leaves only this helper; the test that called it goes on.
  void Type(const char* text) {
    const std::string before = Text();
    sim.Text(text);
    ASSERT_TRUE(kwtest::WaitFor([&] { return Text().size() >= before.size() + strlen(text); }))
        << "typed " << text << ", have " << Text() << " help " << QuickHelp() << " focus "
        << (wxWindow::FindFocus() ? wxWindow::FindFocus()->GetClassInfo()->GetClassName() : L"none");
  }
  // The editor and the pop-ups below it, saved for review.
  void Screenshot(const char* name) {
    // Let pending paint events run first, or the picture could show an earlier state.
    wxTheApp->Yield(true);
    wxRect area = frame->GetScreenRect();
    // Pop-ups can reach past the lower edge of the frame, so a strip below it is included.
    area.height += 120;
    kwtest::SaveScreenArtifact(area, name);
  }

  CActionLibrary library;
  // Made per test body: a simulator made with the fixture types nothing on GTK.
  struct SSim {
    void Text(const char* t) { wxUIActionSimulator().Text(t); }
    void Char(int key, int modifiers = wxMOD_NONE) { wxUIActionSimulator().Char(key, modifiers); }
  } sim;
  wxFrame* frame = nullptr;
  CQXCodeEditorWnd* editor = nullptr;
  wxTextCtrl* quickHelp = nullptr;
};

// Follows one call from the first key to the finished line. The lists and tips open in response to
// events, so each step waits for its state before the next key is sent; a key sent too early would
// go to the editor instead of the list.
TEST_F(UiCodeCompletion, MemberListThenArgumentTipThenQuickHelp) {
  EXPECT_EQ(QuickHelp(), kIdleTip);
  Type("Page.");
  ASSERT_TRUE(kwtest::WaitFor([&] { return editor->AutoCompActive(); })) << "no member list";
  EXPECT_TRUE(editor->IsMemberListMode());
  // The file gives the order Jump, Navigate, GetName; the list sorts them.
  EXPECT_EQ(editor->AutoCompGetCurrentText(), "GetName") << "sorted, the first selected";
  // Moving in the list shows the hint of the item.
  sim.Char(WXK_DOWN);
  ASSERT_TRUE(kwtest::WaitFor([&] { return editor->AutoCompGetCurrentText() == "Jump"; }));
  ASSERT_TRUE(kwtest::WaitFor([&] { return !editor->GetListHint().empty(); }));
  EXPECT_EQ(editor->GetListHint(), "Page.Jump(string PageName)");
  EXPECT_EQ(QuickHelp(), "Page.Jump(string PageName)");
  // The hint also stands beside the list, as a hover text would, and leaves the list open.
  ASSERT_TRUE(kwtest::WaitFor([&] { return editor->GetListHintWindow() != nullptr; }));
  wxWindow* hint = editor->GetListHintWindow();
  ASSERT_FALSE(hint->GetChildren().empty());
  EXPECT_EQ(hint->GetChildren()[0]->GetLabel(), "Page.Jump(string PageName)");
  EXPECT_TRUE(editor->AutoCompActive());
  // The list is looked for as any other visible pop-up among the editor's children. Where it isn't
  // one, this loop has nothing to compare.
  for (wxWindow* child : editor->GetChildren())
    if (child != hint && child->IsShown() && dynamic_cast<wxPopupWindow*>(child)) {
      EXPECT_FALSE(child->GetScreenRect().Intersects(hint->GetScreenRect())) << "covers the list";
    }
  Screenshot("completion_member_list.png");

  sim.Char(WXK_RETURN);
  ASSERT_TRUE(kwtest::WaitFor([&] { return !editor->AutoCompActive(); }));
  EXPECT_EQ(editor->GetListHintWindow(), nullptr);
  EXPECT_EQ(Text(), "Page.Jump") << "the choice completes the name, no line break";
  EXPECT_FALSE(editor->IsMemberListMode());

  Type("(");
  ASSERT_TRUE(kwtest::WaitFor([&] { return editor->CallTipActive(); })) << "no argument tip";
  EXPECT_EQ(editor->GetTipKind(), CQXCodeEditorWnd::TipKind::Argument);
  // Arguments count from zero, so 0 is PageName.
  EXPECT_EQ(editor->GetTipArgument(), 0);
  EXPECT_EQ(QuickHelp(), "Page.Jump(string PageName)");
  Screenshot("completion_argument_tip.png");

  Type("\"Home\")");
  ASSERT_TRUE(kwtest::WaitFor([&] { return !editor->CallTipActive(); }))
      << "the closing parenthesis removes the tip";
  // The caret on the call keeps its prototype in the quick-help line; plain text does not.
  editor->GotoPos(3);
  // Position 3 is inside the word "Page", so the caret needn't be between the parentheses for the
  // prototype to show.
  ASSERT_TRUE(kwtest::WaitFor([&] { return QuickHelp() == "Page.Jump(string PageName)"; }));
  // Typing starts at position 3 and so splits the call: "Pag" stays on the first line and the
  // caret ends up behind "x = 1" on the third, where no known action name is left around it.
  Type("\r\rx = 1");
  ASSERT_TRUE(kwtest::WaitFor([&] { return QuickHelp() == kIdleTip; }));
}

TEST_F(UiCodeCompletion, ArgumentTipFollowsTheCallsOwnCommas) {
  Type("Dialog.Message(");
  ASSERT_TRUE(kwtest::WaitFor([&] { return editor->CallTipActive(); }));
  EXPECT_EQ(editor->GetTipArgument(), 0);
  // Three commas are typed but one is inside a string, so two count and the tip moves to index 2,
  // the argument Type.
  Type("\"a\", \"b, c\", ");
  ASSERT_TRUE(kwtest::WaitFor([&] { return editor->GetTipArgument() == 2; }))
      << "the comma in the string counted: " << editor->GetTipArgument();
  // Moving back before the call's "(" closes the tip.
  editor->GotoPos(5);
  // Position 5 is inside "Dialog", well before the parenthesis at 14.
  ASSERT_TRUE(kwtest::WaitFor([&] { return !editor->CallTipActive(); }));
  // Ctrl+Shift+Space brings it back inside the call.
  editor->DocumentEnd();
  sim.Char(WXK_SPACE, wxMOD_CONTROL | wxMOD_SHIFT);
  ASSERT_TRUE(kwtest::WaitFor([&] { return editor->CallTipActive(); }));
  // The argument is worked out again from the text before the caret; a tip that is reopened
  // doesn't start over at 0.
  EXPECT_EQ(editor->GetTipArgument(), 2);
}

TEST_F(UiCodeCompletion, TabAcceptsTheOnlyCompletion) {
  // With a single word left that fits, the editor offers it in a tip and opens no list; Tab then
  // writes the missing "g".
  Type("Dialo");
  ASSERT_TRUE(kwtest::WaitFor([&] { return editor->IsCompletionPending(); }));
  EXPECT_EQ(editor->GetPendingCompletion(), "Dialog");
  EXPECT_EQ(editor->GetTipKind(), CQXCodeEditorWnd::TipKind::Completion);
  sim.Char(WXK_TAB);
  ASSERT_TRUE(kwtest::WaitFor([&] { return Text() == "Dialog"; })) << Text();
  EXPECT_FALSE(editor->IsCompletionPending());
  // Ctrl+Space after an object's whole name lists its members; the choice adds the ".".
  sim.Char(WXK_SPACE, wxMOD_CONTROL);
  ASSERT_TRUE(kwtest::WaitFor([&] { return editor->AutoCompActive(); }));
  EXPECT_TRUE(editor->IsMemberListMode());
  // Input is selected first, so one step down reaches Message.
  sim.Char(WXK_DOWN);
  ASSERT_TRUE(kwtest::WaitFor([&] { return editor->AutoCompGetCurrentText() == "Message"; }));
  sim.Char(WXK_RETURN);
  ASSERT_TRUE(kwtest::WaitFor([&] { return Text() == "Dialog.Message"; })) << Text();
  editor->ClearAll();
  Type("Dialog");

  // Two words begin with "Dialog.": nothing is offered; Ctrl+Space shows Dialog's members.
  Type(".");
  ASSERT_TRUE(kwtest::WaitFor([&] { return editor->AutoCompActive(); }));
  sim.Char(WXK_ESCAPE);
  // Closing the list with Escape must not bring up a completion tip in its place, and the text
  // stays as typed.
  ASSERT_TRUE(kwtest::WaitFor([&] { return !editor->AutoCompActive(); }));
  EXPECT_FALSE(editor->IsCompletionPending());
  sim.Char(WXK_SPACE, wxMOD_CONTROL);
  ASSERT_TRUE(kwtest::WaitFor([&] { return editor->AutoCompActive(); }));
  EXPECT_TRUE(editor->IsMemberListMode());
  EXPECT_EQ(editor->AutoCompGetCurrentText(), "Input");
  sim.Char(WXK_ESCAPE);
  ASSERT_TRUE(kwtest::WaitFor([&] { return !editor->AutoCompActive(); }));
  EXPECT_EQ(Text(), "Dialog.");

  // On an empty line Ctrl+Space lists everything; typing narrows it to the global variable.
  Type("\r");
  sim.Char(WXK_SPACE, wxMOD_CONTROL);
  ASSERT_TRUE(kwtest::WaitFor([&] { return editor->AutoCompActive(); }));
  EXPECT_FALSE(editor->IsMemberListMode());
  // Letters typed while the list is open go into the text and move the selection too. Tab then
  // completes the "_S" already there instead of adding a second copy.
  Type("_S");
  ASSERT_TRUE(kwtest::WaitFor([&] { return editor->AutoCompGetCurrentText() == "_SourceFolder"; }));
  EXPECT_FALSE(editor->IsCompletionPending()) << "no tip over the open list";
  sim.Char(WXK_TAB);
  ASSERT_TRUE(kwtest::WaitFor([&] { return Text() == "Dialog.\r\n_SourceFolder"; })) << Text();
}

TEST_F(UiCodeCompletion, QuietInsideCommentsAndStrings) {
  // Each line typed in turn; none of them opens the list or offers a completion.
  for (const char* line : {"-- Page.", "x = \"Page.", "y = 'Dialo", "--[[ Page.Jump("}) {
    editor->ClearAll();
    Type(line);
    // There is no state to wait for when nothing is meant to happen, so pending events are
    // processed once and the checks follow.
    wxTheApp->Yield(true);
    EXPECT_FALSE(editor->AutoCompActive()) << line;
    EXPECT_FALSE(editor->CallTipActive()) << line;
    EXPECT_FALSE(editor->IsCompletionPending()) << line;
    // An explicit request must stay quiet here as well, not just the automatic one.
    sim.Char(WXK_SPACE, wxMOD_CONTROL);
    wxTheApp->Yield(true);
    EXPECT_FALSE(editor->AutoCompActive()) << line << " (Ctrl+Space)";
  }
  // The same without colouring, where the control tells no comments apart.
  editor->ClearAll();
  // Without a lexer the text carries no comment styles, so the editor has to recognise the comment
  // from the characters on the line.
  editor->SetLexer(wxSTC_LEX_NULL);
  Type("-- Page.");
  wxTheApp->Yield(true);
  EXPECT_FALSE(editor->AutoCompActive());
  // The next line shows both that the comment ends at the line break and that completion still
  // works without colouring.
  Type("\rPage.");
  ASSERT_TRUE(kwtest::WaitFor([&] { return editor->AutoCompActive(); }));
}

TEST_F(UiCodeCompletion, F1AsksForTheHelpOfTheActionAtTheCaret) {
  std::vector<std::string> asked;
  editor->SetHelpCallback([&](const std::string& name) { asked.push_back(name); });
  editor->SetText("Dialog.Message(\"a\", \"b\")\r\nx = 1");
  // Position 17 is inside the string "a", behind its letter, so the help comes from the call
  // around the caret and not from the word under it.
  editor->GotoPos(17);
  sim.Char(WXK_F1);
  ASSERT_TRUE(kwtest::WaitFor([&] { return !asked.empty(); }));
  EXPECT_EQ(asked, std::vector<std::string>{"Dialog.Message"});
  editor->DocumentEnd();
  sim.Char(WXK_F1);
  // The callback must stay silent for "x = 1", so events are processed once and the count has to
  // be still 1.
  wxTheApp->Yield(true);
  EXPECT_EQ(asked.size(), 1u) << "plain text is the general topic, not an action";
}

}  // namespace
