// Edit Action and the Action Wizard from a code editor, through the hooks the program installs:
// the sheets run for real and are driven while they are shown. Screenshots of the wizard's two
// pages and of the action sheet go to artifacts/ beside the test program for review.
#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/choice.h>
#include <wx/frame.h>
#include <wx/listbox.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "platform/framework/Prompt.h"
#include "properties/actions/ActionArgGrid.h"
#include "properties/actions/ActionEditing.h"
#include "properties/actions/ActionSettingsPage.h"
#include "properties/actions/ActionWizard.h"
#include "scripting/ActionLibrary.h"
#include "scripting/CodeEditorCommands.h"
#include "scripting/CodeEditorWnd.h"
#include "tests/common/GuiTest.h"
#include "tests/common/TempConfigHome.h"
#include "tests/shell/ScreenGrab.h"

namespace {

namespace fs = std::filesystem;

// Runs the action sheets modally against a small action library written to a temporary folder. The
// fixture swaps the process-wide sources, sheet runner, editor hooks and prompt for its own in
// SetUp and puts the saved ones back in TearDown. A test fills the editor, places the caret,
// stores its steps in drive and runs an editor command. The command opens a sheet through the
// runner, which queues drive to run inside the modal loop, so RunCommand returns after the sheet
// has closed and the test can then compare the text.
std::string Arg(const std::string& name, const std::string& type, const std::string& easyDefault,
                const std::string& dataType, const std::string& constraints = "none") {
  return "<Arg><Name>" + name + "</Name><Description>The " + name + ".</Description><Type>" + type +
         "</Type><Default></Default><Required>1</Required><EasyMode><Default>" + easyDefault +
         "</Default><DataType>" + dataType + "</DataType><Constraints>" + constraints +
         "</Constraints></EasyMode></Arg>";
}

// The args string is finished XML, the Arg results joined together, and nothing is escaped, so
// values must already be valid element text. An empty returns string makes an action without a
// result, whose call is inserted without an assignment.
std::string Action(const std::string& name, const std::string& returns, const std::string& args) {
  return "<Action><Name>" + name + "</Name><Description>What " + name +
         " does.</Description><ReturnValueType>" + returns + "</ReturnValueType><Arguments>" +
         args + "</Arguments></Action>";
}

class UiActionEditing : public kwtest::TempConfigHome {
 protected:
  void SetUp() override {
    TempConfigHome::SetUp();
    KW_REQUIRE_DISPLAY();
    // Validation messages end up in prompt.messages, where the tests read their caption and text.
    previousPrompt = platform::SetPrompt(&prompt);
    fs::create_directories(Dir() + "/Actions");
    // The three actions cover the cases the wizard tells apart: arguments with a result, one
    // argument without a result, and neither. The stream is a temporary, so the file is flushed
    // and closed at the end of this statement, before Load reads it.
    std::ofstream(Dir() + "/Actions/_at_test.xml")
        << "<?xml version=\"1.0\" encoding=\"utf-8\"?><ActionTemplates>"
        << Action("Dialog.Message", "number",
                  Arg("Title", "string", "\"Notice\"", "string") +
                      Arg("Text", "string", "\"Hi\"", "string", "0,10") +
                      Arg("Type", "number", "MB_OK", "combo", "MB_OK,MB_YESNO"))
        << Action("Page.Jump", "", Arg("PageName", "string", "\"Main\"", "pagename"))
        << Action("Application.Exit", "", "") << "</ActionTemplates>";
    ASSERT_TRUE(library.Load(Dir() + "/Actions"));
    // The whole set is copied before single fields are replaced, so TearDown can restore it in one
    // assignment.
    previousSources = ActionEditingSources();
    ActionEditingSources().library = [this] { return &library; };
    ActionEditingSources().wizardImagePath = [] {
      return std::string(KW_APP_DIR) + "/Data/act_wiz.jpi";
    };
    ActionEditingSources().help = [this](const std::string& name) { helped.push_back(name); };
    previousRunner = ActionSheetRunner();
    ActionSheetRunner() = [this](wxDialog& sheet) {
      sheet.SetPosition(wxPoint(wxGetDisplaySize().x - sheet.GetSize().x - 20, 40));
      // ShowModal blocks, so the steps have to be queued before it is called; its event loop then
      // runs them with the sheet on screen.
      sheet.CallAfter([this, &sheet] {
        ASSERT_TRUE(kwtest::WaitFor([&] { return sheet.IsShownOnScreen(); }));
        // A failing ASSERT inside drive returns from drive alone, so the check below still runs
        // and ends the modal loop.
        drive(sheet);
        // A sheet the test left open is cancelled.
        if (sheet.IsModal()) sheet.EndModal(wxID_CANCEL);
      });
      return sheet.ShowModal();
    };
    // The hooks must be saved before the install call, or TearDown would put back the ones under
    // test.
    previousHooks = CodeEditorHooks();
    InstallActionEditingHooks();
    installed = true;
    // The category outlives a sheet and decides where the next wizard starts. Left over from an
    // earlier test, it would break the first-run expectations.
    LastActionCategory().clear();

    frame = new wxFrame(nullptr, wxID_ANY, "editor", wxPoint(kwtest::UiWindowLeft(), 40),
                        wxSize(500, 300));
    // The editor becomes a child of the frame, which destroys it, so TearDown deletes neither of
    // them directly.
    editor = new CQXCodeEditorWnd;
    editor->Create(0, wxRect(0, 0, 480, 260), frame, wxID_ANY);
    editor->RegisterLanguage();
    frame->Show();
    ASSERT_TRUE(kwtest::WaitFor([&] { return frame->IsShownOnScreen(); }));
  }
  void TearDown() override {
    // SetUp can stop before the globals are saved; restoring then would overwrite them with empty
    // values.
    if (installed) {
      ActionSheetRunner() = previousRunner;
      ActionEditingSources() = previousSources;
      CodeEditorHooks() = previousHooks;
    }
    // Destroy on a top-level window is deferred until the event loop is idle, so the wait that
    // follows lets the deletion happen, for two seconds at most.
    if (frame) frame->Destroy();
    kwtest::WaitFor([] { return wxTopLevelWindows.IsEmpty(); }, std::chrono::seconds(2));
    platform::SetPrompt(previousPrompt);
    TempConfigHome::TearDown();
  }

  std::string Text() const { return editor->GetText().ToStdString(wxConvUTF8); }
  void SetCaret(int pos) { editor->SetSelection(pos, pos); }

  // Saves what the screen shows of the window once the screen has stopped changing there.
  void Screenshot(wxWindow& window, const std::string& name) {
    // The picture is taken from the screen, not from the window, so the window has to be in front
    // and fully repainted.
    window.Raise();
    window.Layout();
    window.Refresh();
    window.Update();
    const wxRect area = window.GetScreenRect();
    wxImage last;
    int stable = 0;
    // Two grabs are equal when all their RGB bytes match, three per pixel. One difference sets the
    // count back to 0, and the first grab has nothing to match, so 20 matches take at least 21
    // grabs. The result of the wait is ignored: after a timeout the latest grab is still saved.
    kwtest::WaitFor([&] {
      wxImage now = kwtest::GrabScreen(area);
      const bool same = last.IsOk() && now.IsOk() &&
                        std::equal(now.GetData(), now.GetData() + 3 * area.width * area.height,
                                   last.GetData());
      stable = same ? stable + 1 : 0;
      last = now;
      return stable >= 20;
    });
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
    if (last.IsOk())
      last.SaveFile(wxString::FromUTF8(kwtest::ArtifactPath(name)), wxBITMAP_TYPE_PNG);
  }

  // The event is processed before this returns, so a test can check messages or the modal state on
  // the next line. It goes straight to the handler and does not prove that a user could click the
  // button.
  static void Press(wxWindow& sheet, int id) {
    wxWindow* button = sheet.FindWindow(id);
    ASSERT_TRUE(button);
    wxCommandEvent event(wxEVT_BUTTON, id);
    event.SetEventObject(button);
    button->GetEventHandler()->ProcessEvent(event);
  }

  // The library source hands out a pointer to this member, so it has to live as long as that
  // source is installed.
  CActionLibrary library;
  SActionEditingSources previousSources;
  CCodeEditorHooks previousHooks;
  bool installed = false;
  std::function<int(wxDialog&)> previousRunner;
  std::function<void(wxDialog&)> drive = [](wxDialog&) {};
  std::vector<std::string> helped;
  platform::ScriptedPrompt prompt;
  platform::IPrompt* previousPrompt = nullptr;
  wxFrame* frame = nullptr;
  CQXCodeEditorWnd* editor = nullptr;
};

TEST_F(UiActionEditing, WizardPicksAnActionSetsItsArgumentsAndInsertsTheCallLine) {
  // The text ends with a line break, so the caret stands on an empty last line and the wizard
  // inserts a whole line with its own break.
  editor->SetText("x = 1\r\n");
  SetCaret(editor->GetLength());
  ASSERT_TRUE(editor->IsCommandEnabled(edcmd::kActionWizard));
  drive = [this](wxDialog& dialog) {
    auto& sheet = dynamic_cast<CActionWizardSheet&>(dialog);
    EXPECT_EQ(sheet.GetTitle(), "Action Properties: ");
    CActWizSelectActionPage& select = *sheet.SelectPage();
    // First run: the alphabetically first category and its first action.
    EXPECT_EQ(select.Categories()->GetStringSelection(), "All Actions");
    EXPECT_EQ(select.Actions()->GetStringSelection(), "Application.Exit");
    EXPECT_TRUE(sheet.FinishButton()->IsShown()) << "no arguments and no result";
    EXPECT_FALSE(sheet.NextButton()->IsShown());
    // Choosing a category also selects its first action, which is why no action is picked by hand.
    select.SelectCategory(select.Categories()->FindString("Dialog"));
    EXPECT_EQ(select.Actions()->GetStringSelection(), "Dialog.Message");
    EXPECT_TRUE(sheet.NextButton()->IsShown());
    Screenshot(sheet, "action_wizard_select.png");

    sheet.Next();
    ASSERT_EQ(sheet.GetActivePage(), 1);
    CActionArgGrid* grid = sheet.SettingsPage()->GetGrid();
    ASSERT_TRUE(grid);
    EXPECT_EQ(grid->FindArgumentItem(0)->GetValueAsString(), "\"Notice\"");
    EXPECT_EQ(grid->FindResultItem()->GetValueAsString(), "result");
    // Argument 1 is the second one, Text; the other two keep their defaults and show up unchanged
    // in the inserted call.
    grid->FindArgumentItem(1)->SetValueFromString("\"Hello\"");
    Screenshot(sheet, "action_wizard_settings.png");

    // Back and the same action again keeps what was typed.
    sheet.Back();
    ASSERT_EQ(sheet.GetActivePage(), 0);
    sheet.Next();
    EXPECT_EQ(sheet.SettingsPage()->GetGrid()->FindArgumentItem(1)->GetValueAsString(),
              "\"Hello\"");
    sheet.Finish();
  };
  editor->RunCommand(edcmd::kActionWizard);
  EXPECT_EQ(Text(), "x = 1\r\nresult = Dialog.Message(\"Notice\", \"Hello\", MB_OK);\r\n");
  EXPECT_EQ(editor->GetCurrentPos(), editor->GetLength()) << "the caret on the next line";
  EXPECT_EQ(LastActionCategory(), "Dialog");

  // The next run starts in the category chosen last; in the middle of a line no line break.
  editor->SetText("a  b");
  // The caret sits between the two spaces. The inserted call has 18 characters, so it ends at 2 +
  // 18 = 20, the position expected below.
  SetCaret(2);
  drive = [](wxDialog& dialog) {
    auto& sheet = dynamic_cast<CActionWizardSheet&>(dialog);
    CActWizSelectActionPage& select = *sheet.SelectPage();
    EXPECT_EQ(select.Categories()->GetStringSelection(), "Dialog");
    select.SelectCategory(select.Categories()->FindString("Page"));
    sheet.Next();
    sheet.Finish();
  };
  editor->RunCommand(edcmd::kActionWizard);
  EXPECT_EQ(Text(), "a Page.Jump(\"Main\"); b");
  EXPECT_EQ(editor->GetCurrentPos(), 20);
}

TEST_F(UiActionEditing, WizardCancelAndInvalidValuesChangeNothing) {
  editor->SetText("x = 1");
  SetCaret(5);
  drive = [this](wxDialog& dialog) {
    auto& sheet = dynamic_cast<CActionWizardSheet&>(dialog);
    CActWizSelectActionPage& select = *sheet.SelectPage();
    select.SelectCategory(select.Categories()->FindString("Dialog"));
    sheet.Next();
    // The text between the quotes has 12 characters, and the library allows 0 to 10 for this
    // argument.
    sheet.SettingsPage()->GetGrid()->FindArgumentItem(1)->SetValueFromString("\"far too long\"");
    sheet.Finish();
    ASSERT_EQ(prompt.messages.size(), 1u);
    EXPECT_EQ(prompt.messages[0].caption, "Data Validation Error");
    EXPECT_EQ(prompt.messages[0].text, "String must not exceed 10 characters in length");
    EXPECT_TRUE(sheet.IsModal()) << "the author stays on the page";
    Press(sheet, wxID_CANCEL);
  };
  editor->RunCommand(edcmd::kActionWizard);
  EXPECT_EQ(Text(), "x = 1");
}

TEST_F(UiActionEditing, EditActionChangesOneArgumentAndKeepsTheOthers) {
  // The first argument holds a nested call with a comma inside a string, so splitting at every
  // comma would break it. The indent, the missing semicolon and the trailing note must all survive
  // the edit.
  const std::string before = "  r = Dialog.Message(String.Upper(\"a, b\"), \"x\", MB_OK) -- note";
  editor->SetText(before);
  // Position 10 lies inside the word Dialog, so the call is found from a caret within its name.
  SetCaret(10);
  ASSERT_TRUE(editor->IsCommandEnabled(edcmd::kEditAction));
  drive = [this](wxDialog& sheet) {
    EXPECT_EQ(sheet.GetTitle(), "Action Properties: Dialog.Message");
    auto* grid = dynamic_cast<CActionArgGrid*>(sheet.FindWindow(CZUBActionSettingsPage::IDC_GRID));
    ASSERT_TRUE(grid);
    EXPECT_EQ(grid->FindArgumentItem(0)->GetValueAsString(), "String.Upper(\"a, b\")");
    EXPECT_EQ(grid->FindArgumentItem(2)->GetValueAsString(), "MB_OK");
    EXPECT_EQ(grid->FindResultItem()->GetValueAsString(), "r");
    grid->FindArgumentItem(1)->SetValueFromString("\"y\"");
    // The picture has to come before OK, which closes the sheet.
    Screenshot(sheet, "action_sheet.png");
    Press(sheet, wxID_OK);
  };
  editor->RunCommand(edcmd::kEditAction);
  EXPECT_EQ(Text(), "  r = Dialog.Message(String.Upper(\"a, b\"), \"y\", MB_OK) -- note");
  EXPECT_EQ(editor->GetCurrentPos(), 10) << "the caret back where it was";

  // A failing value keeps the sheet open; Cancel then leaves the text as it was.
  drive = [this](wxDialog& sheet) {
    auto* grid = dynamic_cast<CActionArgGrid*>(sheet.FindWindow(CZUBActionSettingsPage::IDC_GRID));
    ASSERT_TRUE(grid);
    grid->FindArgumentItem(1)->SetValueFromString("\"far too long\"");
    Press(sheet, wxID_OK);
    EXPECT_TRUE(sheet.IsModal());
    // The prompt collects messages for the whole test, so a count of one also shows that the
    // first, valid edit raised none.
    ASSERT_EQ(prompt.messages.size(), 1u);
    EXPECT_EQ(prompt.messages[0].caption, "Data Validation Error");
    Press(sheet, wxID_CANCEL);
  };
  const std::string edited = Text();
  editor->RunCommand(edcmd::kEditAction);
  EXPECT_EQ(Text(), edited);
}

TEST_F(UiActionEditing, EditActionWithoutAKnownCompleteCallOpensNothing) {
  bool opened = false;
  drive = [&opened](wxDialog&) { opened = true; };
  // In turn: a misspelled name, a call without its closing bracket, a call inside a comment, and
  // no call at all.
  for (const char* line :
       {"Dialog.Mesage(\"T\", \"x\")", "Dialog.Message(\"T\",", "-- Page.Jump(\"A\")", "x = 1"}) {
    editor->SetText(line);
    SetCaret(3);
    EXPECT_FALSE(editor->IsCommandEnabled(edcmd::kEditAction)) << line;
    // Called directly as well, since the disabled command alone would not show that the function
    // itself refuses.
    EXPECT_FALSE(EditActionAtCaret(*editor)) << line;
    EXPECT_EQ(Text(), line);
  }
  EXPECT_FALSE(opened);
}

}  // namespace
