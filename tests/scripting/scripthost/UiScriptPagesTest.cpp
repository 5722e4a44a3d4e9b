// The script pages in a real sheet: tabs per event, the syntax rule, Cancel's question and the
// keys that must not close the sheet.
#include <gtest/gtest.h>
#include <wx/bookctrl.h>
#include <wx/button.h>
#include <wx/notebook.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include "document/DesignDoc.h"
#include "foundation/ResizePropSheet.h"
#include "platform/framework/Prompt.h"
#include "scripting/CodeEditorWnd.h"
#include "scripting/KivraActionCatalogue.h"
#include "scripting/scripthost/ScriptEditorEmbedded.h"
#include "scripting/scripthost/ScriptPages.h"
#include "scripting/scripthost/ScriptSheets.h"
#include "tests/common/GuiTest.h"
#include "tests/common/TempConfigHome.h"
#include "tests/common/OnScreen.h"

namespace kwtest {
namespace {

// Fixture with three events, a document whose preferences the pages follow, and a sheet that each
// test fills through OpenSheet. The prompt is scripted, so syntax errors and Cancel questions are
// recorded and answered without a user.
class UiScriptPages : public TempConfigHome {
 protected:
  void SetUp() override {
    TempConfigHome::SetUp();
    KW_REQUIRE_DISPLAY();
    InstallActionServices();
    doc = std::make_unique<CDesignDoc>(std::string(KW_APP_DIR));
    events.push_back(std::make_unique<CQXEvent>("On Click", "", "a = 1"));
    events.push_back(std::make_unique<CQXEvent>("On Key", "number e_Key, table e_Modifiers", "b = 2"));
    events.push_back(std::make_unique<CQXEvent>("On Focus", "", "c = 3"));
    // The hooks are shared by the editors, so the wizard is remembered here for TearDown to
    // restore after a test that replaces it.
    savedWizard = CodeEditorHooks().actionWizard;
  }
  void TearDown() override {
    if (sheet) sheet->Destroy();
    // The sheet is deleted some time after Destroy, and its pages write their scripts back as they
    // go. Waiting here keeps the document alive until they are done; the events, being members,
    // live longer still.
    WaitFor([] { return wxTopLevelWindows.IsEmpty(); }, std::chrono::seconds(2));
    CodeEditorHooks().actionWizard = savedWizard;
    doc.reset();
    TempConfigHome::TearDown();
  }
  // A sheet with the pages, wired as the hosts wire theirs, shown without a modal loop.
  void OpenSheet(const std::vector<std::pair<CScriptSheetPage*, const char*>>& pages) {
    sheet = new CQXResizePropSheet("Script", nullptr);
    std::vector<CScriptSheetPage*> wired;
    for (const auto& [page, title] : pages) {
      // The book becomes the page's parent and owns it from here on, which is why the tests make
      // pages with new and never delete them.
      ASSERT_TRUE(page->Create(sheet->GetBookCtrl()));
      sheet->GetBookCtrl()->AddPage(page, title);
      wired.push_back(page);
    }
    sheet->CreateSheetButtons(wxOK | wxCANCEL | wxHELP);
    // Comes after the pages and the buttons, so that everything to be wired already exists.
    WireScriptSheet(*sheet, wired);
    const wxRect place(UiWindowLeft() - 200, 40, 700, 500);
    sheet->SetSize(place);
    ASSERT_TRUE(ShowOnScreen(sheet));
    ASSERT_TRUE(PlaceOnScreen(sheet, place));
  }
  // Runs the sheet modally while act drives it; the end code.
  int RunModal(std::function<void()> act) {
    // The sheet is already on screen without a modal loop, so it is hidden first and ShowModal
    // brings it up anew. The act is queued before that call because ShowModal returns only when
    // the sheet ends. The sheet is not destroyed by ending, so a test can run it several times.
    sheet->Hide();
    sheet->CallAfter([act] { act(); });
    return sheet->ShowModal();
  }
  // Hands the click straight to the button's handler, so its effect can be checked on the next
  // line, with no pointer movement or focus involved. The id must belong to a window of the sheet.
  void Click(int id) {
    wxCommandEvent click(wxEVT_BUTTON, id);
    click.SetEventObject(sheet->FindWindow(id));
    sheet->FindWindow(id)->GetEventHandler()->ProcessEvent(click);
  }
  static std::string Text(CScriptEditorEmbedded* e) { return e->GetScript(); }

  std::unique_ptr<CDesignDoc> doc;
  CEventList events;
  CQXResizePropSheet* sheet = nullptr;
  platform::ScriptedPrompt prompt;
  platform::ScopedPrompt scoped{prompt};
  std::function<void(CQXCodeEditorWnd&)> savedWizard;
};

TEST_F(UiScriptPages, TabsAreTheEventsOpeningOnTheGivenTabAndWritingBackWhenDestroyed) {
  auto* page = new CScriptMultiTabsPage;
  page->SetEvents(&events);
  // Set before the page is created, so the page opens on the third tab instead of switching to it
  // later.
  page->SetCurrentTab(2);
  OpenSheet({{page, "Script"}});
  wxNotebook* tabs = page->GetTabs();
  ASSERT_EQ(tabs->GetPageCount(), 3u);
  EXPECT_EQ(tabs->GetPageText(0), "On Click");
  EXPECT_EQ(tabs->GetPageText(1), "On Key");
  EXPECT_EQ(tabs->GetPageText(2), "On Focus");
  EXPECT_EQ(tabs->GetSelection(), 2);
  EXPECT_EQ(page->GetCurrentTab(), 2);
  // The focus arrives through the event loop, so it is waited for.
  EXPECT_TRUE(WaitFor([&] { return page->GetEmbeddedEditor(2)->GetEditor()->HasFocus(); }));
  EXPECT_EQ(Text(page->GetEmbeddedEditor(1)), "b = 2");
  EXPECT_EQ(page->GetEmbeddedEditor(1)->GetEventVariablesBox()->GetValue(),
            "number e_Key, table e_Modifiers");
  // An event without variables shows None instead of an empty box.
  EXPECT_EQ(page->GetEmbeddedEditor(0)->GetEventVariablesBox()->GetValue(), "None");

  tabs->SetSelection(0);
  EXPECT_EQ(page->GetCurrentTab(), 0);
  page->GetEmbeddedEditor(0)->GetEditor()->SetText("a = 10");
  page->GetEmbeddedEditor(2)->GetEditor()->SetText("c = 30");
  EXPECT_EQ(events[0]->Script, "a = 1") << "the scripts go back only when the page closes";
  sheet->Destroy();
  // Cleared so that TearDown does not destroy the sheet a second time.
  sheet = nullptr;
  // The write-back happens when the page is really deleted, so the scripts can be compared only
  // after this wait.
  EXPECT_TRUE(WaitFor([] { return wxTopLevelWindows.IsEmpty(); }));
  EXPECT_EQ(events[0]->Script, "a = 10");
  EXPECT_EQ(events[1]->Script, "b = 2");
  EXPECT_EQ(events[2]->Script, "c = 30");
}

TEST_F(UiScriptPages, AnObjectWithManyEventsGetsATabForEach) {
  // With the fixture's three events this makes 36, so the last tab has index 35.
  for (int i = 0; i < 33; ++i)
    events.push_back(std::make_unique<CQXEvent>("On Extra " + std::to_string(i), "", ""));
  auto* page = new CScriptMultiTabsPage;
  page->SetEvents(&events);
  page->SetCurrentTab(35);
  OpenSheet({{page, "Script"}});
  ASSERT_EQ(page->GetTabs()->GetPageCount(), 36u);
  EXPECT_EQ(page->GetTabs()->GetSelection(), 35);
  page->GetEmbeddedEditor(35)->GetEditor()->SetText("last()");
  // Called directly, this stores the scripts while the sheet stays open.
  page->WriteBack();
  EXPECT_EQ(events[35]->Script, "last()");
}

TEST_F(UiScriptPages, WithAutoSyntaxCheckASyntaxErrorKeepsTheTabAndThePage) {
  doc->m_preferences.AutoSyntaxCheck = 1;
  events[0]->Script = "x = = 1";
  auto* page = new CScriptMultiTabsPage;
  page->SetEvents(&events);
  auto* second = new CScriptPage;
  second->SetScript("y = 2");
  OpenSheet({{page, "Script"}, {second, "Other"}});

  page->GetTabs()->SetSelection(1);
  // The tab change is turned back, so the selection ends on the faulty script again.
  EXPECT_TRUE(WaitFor([&] { return page->GetTabs()->GetSelection() == 0; }));
  ASSERT_EQ(prompt.messages.size(), 1u);
  EXPECT_EQ(prompt.messages[0].caption, "Syntax Error");
  EXPECT_EQ(prompt.messages[0].text, "Line=1: unexpected symbol near '='");
  // Asked directly, the page refuses to be left and shows the error a second time. The attempt to
  // change the sheet's page below makes it the third.
  EXPECT_FALSE(page->OnKillActive());
  sheet->GetBookCtrl()->SetSelection(1);
  EXPECT_TRUE(WaitFor([&] { return sheet->GetBookCtrl()->GetSelection() == 0; }))
      << "the sheet's other page is not reached";

  // OK is refused as well; once the script is mended it closes the sheet.
  int clicks = 0;
  const int code = RunModal([&] {
    Click(wxID_OK);
    ++clicks;
    // Still modal after the first click, so OK was refused. That refusal raised the fourth
    // message.
    EXPECT_TRUE(sheet->IsModal());
    page->GetEmbeddedEditor(0)->GetEditor()->SetText("x = 1");
    Click(wxID_OK);
    ++clicks;
  });
  EXPECT_EQ(clicks, 2);
  EXPECT_EQ(code, wxID_OK);
  // One message each for the tab change, the direct call, the page change and the refused OK. The
  // second OK finds a correct script and adds none.
  EXPECT_EQ(prompt.messages.size(), 4u);

  doc->m_preferences.AutoSyntaxCheck = 0;
  // The faulty script now sits on the second tab, so it is leaving that tab for the third that
  // would be refused if the check were on.
  page->GetEmbeddedEditor(1)->GetEditor()->SetText("y = = 2");
  page->GetTabs()->SetSelection(1);
  page->GetTabs()->SetSelection(2);
  EXPECT_EQ(page->GetTabs()->GetSelection(), 2) << "without the preference nothing is checked";
  EXPECT_EQ(prompt.messages.size(), 4u);
}

TEST_F(UiScriptPages, CancelAsksAboutChangedScriptsOnlyWithThePreferenceOn) {
  // Both pages record their scripts in this one list, so a Cancel is judged over the two of them
  // together.
  CScriptChangeList shared;
  auto* startup = new CScriptPage;
  startup->SetScript("a()");
  startup->SetChangeList(&shared);
  auto* shutdown = new CScriptPage;
  shutdown->SetScript("b()");
  shutdown->SetChangeList(&shared);
  OpenSheet({{startup, "On Startup"}, {shutdown, "On Shutdown"}});
  CQXCodeEditorWnd* editor = shutdown->GetEmbeddedEditor().GetEditor();

  // Typed and undone back: nothing to ask.
  editor->AddText("x");
  editor->Undo();
  // The page shown is the other one, yet its Cancel goes by the shared list, which finds each text
  // equal to its start.
  EXPECT_EQ(RunModal([&] { Click(wxID_CANCEL); }), wxID_CANCEL);
  EXPECT_TRUE(prompt.messages.empty());

  // From here on the script stays changed, so the remaining differences come from the preference
  // and the answers alone.
  editor->AddText("x");
  doc->m_preferences.ConfirmScriptCancel = 1;
  // Taken in order: No answers the first Cancel and keeps the sheet, Yes answers the second and
  // lets it close.
  prompt.answers = {platform::MessageAnswer::No, platform::MessageAnswer::Yes};
  bool keptOpen = false;
  EXPECT_EQ(RunModal([&] {
              Click(wxID_CANCEL);
              keptOpen = sheet->IsModal();
              Click(wxID_CANCEL);
            }),
            wxID_CANCEL);
  EXPECT_TRUE(keptOpen) << "No keeps the sheet";
  // Two clicks, two questions. If each page asked for itself there would be more.
  ASSERT_EQ(prompt.messages.size(), 2u) << "the pages share one question";
  EXPECT_EQ(prompt.messages[0].text, kConfirmScriptCancelText);

  doc->m_preferences.ConfirmScriptCancel = 0;
  // The text is still changed, but with the preference off the sheet closes unasked and the count
  // stays at 2.
  EXPECT_EQ(RunModal([&] { Click(wxID_CANCEL); }), wxID_CANCEL);
  EXPECT_EQ(prompt.messages.size(), 2u);
}

TEST_F(UiScriptPages, GlobalFunctionsPageShowsItsLabelInPlaceOfTheEventVariables) {
  auto* globals = new CScriptPage;
  globals->SetHelpTopic("GLOBAL_FUNCTIONS");
  globals->SetScript("function F() end");
  CQXEvent event("Global Functions", "", "");
  // The event is set before the sheet is built, so the controls are laid out for it from the
  // start.
  globals->GetEmbeddedEditor().SetEvent(&event);
  OpenSheet({{globals, "Global Functions"}});
  CScriptEditorEmbedded& embedded = globals->GetEmbeddedEditor();
  EXPECT_FALSE(embedded.GetEventVariablesBox()->IsShown());
  EXPECT_EQ(embedded.GetEventLabel()->GetLabel(), "Global functions:");
  // The command for the global functions is disabled on the page that edits them.
  EXPECT_FALSE(embedded.GetEditor()->IsCommandEnabled(edcmd::kGlobalFunctions));
  EXPECT_EQ(globals->GetScript(), "function F() end");

  embedded.m_strCollapsedText = "Select an event to edit.";
  embedded.ShowEditorControls(false);
  EXPECT_FALSE(embedded.GetEditor()->IsShown());
  EXPECT_EQ(embedded.GetEventLabel()->GetLabel(), "Select an event to edit.");
  // With the other controls hidden the label has to carry a whole sentence, so it is widened to
  // more than half of the window.
  EXPECT_GT(embedded.GetEventLabel()->GetSize().x, embedded.GetClientSize().x / 2);
  embedded.ShowEditorControls(true);
  EXPECT_TRUE(embedded.GetEditor()->IsShown());
  EXPECT_EQ(embedded.GetEventLabel()->GetLabel(), "Global functions:") << "as the page opened";
  // Showing the controls again must not bring out the box that this page had hidden from the
  // beginning.
  EXPECT_FALSE(embedded.GetEventVariablesBox()->IsShown());
}

TEST_F(UiScriptPages, TheDoubleClickOptionToggledInAnEditorStaysInThePreferences) {
  doc->m_preferences.DblClickEditsAction = 1;
  // Stores 1 first, so that a 0 read later can only have come from the toggle.
  EXPECT_TRUE(doc->m_preferences.Save());
  auto* page = new CScriptPage;
  OpenSheet({{page, "Script"}});
  page->GetEmbeddedEditor().GetEditor()->RunCommand(edcmd::kToggleDoubleClick);
  EXPECT_EQ(doc->m_preferences.DblClickEditsAction, 0);
  sheet->Destroy();
  sheet = nullptr;
  ASSERT_TRUE(WaitFor([] { return wxTopLevelWindows.IsEmpty(); }));
  // The value in memory is deliberately set wrong; only a Load that finds the toggled value in
  // storage can turn it back to 0.
  doc->m_preferences.DblClickEditsAction = 1;
  doc->m_preferences.Load();
  EXPECT_EQ(doc->m_preferences.DblClickEditsAction, 0);
}

TEST_F(UiScriptPages, EnterAndEscapeOutsideTheEditorDoNotCloseTheSheet) {
  int wizards = 0;
  // Counts how often the wizard is started, which tells a button that was pressed from one that
  // merely received the key.
  CodeEditorHooks().actionWizard = [&wizards](CQXCodeEditorWnd&) { ++wizards; };
  auto* page = new CScriptPage;
  page->SetScript("a = 1");
  OpenSheet({{page, "Script"}});
  CScriptEditorEmbedded& embedded = page->GetEmbeddedEditor();
  CQXCodeEditorWnd* editor = embedded.GetEditor();
  wxWindow* wizard = embedded.FindWindow(CScriptEditorEmbedded::IDC_ACTION_WIZARD);
  ASSERT_TRUE(wizard);
  int code = -1;
  std::string text;
  bool stillOpen = false;
  sheet->Hide();
  sheet->CallAfter([&] {
    wxUIActionSimulator sim;
    // Keys go where the toolkit last reported the focus: wait for that each time. The sheet
    // gives its editor the focus when it comes up; then the button takes it.
    auto focusOn = [](wxWindow* w) {
      w->SetFocus();
      return WaitFor([w] { return wxWindow::FindFocus() == w; });
    };
    WaitFor([&] { return wxWindow::FindFocus() == editor; });
    // The keys arrive later: each is waited for where it was aimed.
    int seen = 0;
    // Counts the keys that reach a window and passes them on with Skip, so the sheet's own
    // handling still takes place.
    auto spy = [&seen](wxKeyEvent& e) {
      ++seen;
      e.Skip();
    };
    wizard->Bind(wxEVT_CHAR_HOOK, spy);
    embedded.GetEventVariablesBox()->Bind(wxEVT_CHAR_HOOK, spy);
    ASSERT_TRUE(focusOn(wizard));
    sim.Char(WXK_RETURN);
    sim.Char(WXK_ESCAPE);
    // Both keys must have arrived before the focus moves, or a late one would go to the next
    // window and test the wrong place.
    ASSERT_TRUE(WaitFor([&] { return seen == 2; }));
    ASSERT_TRUE(focusOn(embedded.GetEventVariablesBox()));
    sim.Char(WXK_RETURN);
    ASSERT_TRUE(WaitFor([&] { return seen == 3; }));
    ASSERT_TRUE(focusOn(editor));
    editor->DocumentEnd();
    sim.Char(WXK_RETURN);
    sim.Text("b");
    // The editor has no counter bound to it, so the letter typed after Enter serves as the sign
    // that both keys were handled.
    WaitFor([&] { return editor->GetText().EndsWith("b"); });
    text = Text(&embedded);
    // Read before EndModal, which would make the answer false whatever the keys had done.
    stillOpen = sheet->IsModal();
    sheet->EndModal(wxID_CANCEL);
  });
  code = sheet->ShowModal();
  EXPECT_TRUE(stillOpen);
  EXPECT_EQ(code, wxID_CANCEL);
  EXPECT_EQ(wizards, 0) << "Enter on the button is swallowed, not pressed";
  EXPECT_EQ(text, "a = 1\r\nb") << "Enter in the editor is a line break";
}

// The quick-help line is a line of the sheet: Enter there presses OK as in any other line, while
// Escape there still closes nothing.
TEST_F(UiScriptPages, EnterInTheQuickHelpLinePressesTheSheetsOk) {
  auto* page = new CScriptPage;
  page->SetScript("a = 1");
  OpenSheet({{page, "Script"}});
  CScriptEditorEmbedded& embedded = page->GetEmbeddedEditor();
  wxTextCtrl* help = embedded.GetQuickHelpBox();
  int seen = 0;
  help->Bind(wxEVT_CHAR_HOOK, [&seen](wxKeyEvent& e) {
    ++seen;
    e.Skip();
  });
  bool keptByEscape = false;
  const int code = RunModal([&] {
    wxUIActionSimulator sim;
    help->SetFocus();
    // On failure the sheet has to be ended by hand: merely leaving this function would keep the
    // modal loop running and ShowModal would not return.
    if (!WaitUntilOnScreen(sheet) || !WaitFor([&] { return wxWindow::FindFocus() == help; })) {
      ADD_FAILURE() << "the quick-help line never had the focus";
      sheet->EndModal(wxID_CANCEL);
      return;
    }
    sim.Char(WXK_ESCAPE);
    // Waits until the Escape has been received, so the modal state read next already reflects it.
    WaitFor([&] { return seen == 1; });
    keptByEscape = sheet->IsModal();
    sim.Char(WXK_RETURN);
    // Enter should have ended the sheet. If it did not, Cancel ends it, and the mismatch shows up
    // in the end code instead of as a run that hangs.
    if (!WaitFor([&] { return !sheet->IsModal(); })) sheet->EndModal(wxID_CANCEL);
  });
  EXPECT_EQ(seen, 2);
  EXPECT_TRUE(keptByEscape);
  EXPECT_EQ(code, wxID_OK);
  EXPECT_EQ(page->GetScript(), "a = 1");
}

TEST_F(UiScriptPages, TheActionAtTheCaretGivesTheQuickHelpAndTheActionHelp) {
  std::vector<std::string> opened;
  // Collects the path of each help page in place of a viewer, so nothing opens on the screen and
  // the test can see what would have been shown.
  GetActionCatalogue(*doc)->HelpMap().SetViewer([&opened](const std::string& path) {
    opened.push_back(path);
    return true;
  });
  auto* page = new CScriptPage;
  page->SetScript("x = 1\r\nDialog.Message(\"Hello\", \"World\");");
  OpenSheet({{page, "Script"}});
  CScriptEditorEmbedded& embedded = page->GetEmbeddedEditor();
  CQXCodeEditorWnd* editor = embedded.GetEditor();
  // Column 3 lies inside Dialog, yet the action name expected is the whole dotted Dialog.Message.
  editor->GotoPos(editor->PositionFromLine(1) + 3);
  EXPECT_EQ(embedded.GetActionNameAtCaret(), "Dialog.Message");
  // The quick help is filled in a little later, hence the wait. The action may open the line or
  // follow something else and a space, so both forms are accepted.
  EXPECT_TRUE(WaitFor([&] {
    return embedded.GetQuickHelpBox()->GetValue().StartsWith("Dialog.Message(") ||
           embedded.GetQuickHelpBox()->GetValue().Contains(" Dialog.Message(");
  }));
  Click(CScriptEditorEmbedded::IDC_ACTION_HELP);
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_NE(opened[0].find("Dialog.Message"), std::string::npos) << opened[0];

  // Position 2 is the equals sign of x = 1, where no action stands. The name is then empty and the
  // help button opens nothing more.
  editor->GotoPos(2);
  EXPECT_EQ(embedded.GetActionNameAtCaret(), "");
  Click(CScriptEditorEmbedded::IDC_ACTION_HELP);
  EXPECT_EQ(opened.size(), 1u) << "no action, no help";
}

}  // namespace
}  // namespace kwtest
