// The code editor window driven as its user drives it: keys, menus, the find dialog, drops.
#include <gtest/gtest.h>
#include <wx/fdrepdlg.h>
#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/uiaction.h>

#include <filesystem>
#include <fstream>

#include "tests/common/GuiTest.h"
#include "tests/common/TempConfigHome.h"
#include "foundation/XmlDocument.h"
#include "platform/framework/Prompt.h"
#include "platform/spell/SpellChecker.h"
#include "scripting/CodeEditorWnd.h"
#include "scripting/CodeTemplates.h"
#include "tests/common/OnScreen.h"

namespace {

namespace fs = std::filesystem;

// Fixture with one focused editor in a shown frame, inside a temporary configuration home. Dialog
// answers and messages go through the scripted prompt, so a test reads prompt.messages instead of
// facing a message box.
class UiCodeEditor : public kwtest::TempConfigHome {
 protected:
  void SetUp() override {
    TempConfigHome::SetUp();
    KW_REQUIRE_DISPLAY();
    // Installed before the editor is made, so a message it raises is recorded instead of blocking
    // the run. The returned prompt is kept because TearDown has to put it back before this
    // fixture's own prompt is destroyed.
    previousPrompt = platform::SetPrompt(&prompt);
    frame = new wxFrame(nullptr, wxID_ANY, "editor", wxPoint(kwtest::UiWindowLeft(), 40),
                        wxSize(500, 400));
    editor = MakeEditor(frame);
    ASSERT_TRUE(kwtest::ShowOnScreen(frame));
    // Simulated keys go to the window that has the focus, so typing before this point could land
    // elsewhere.
    ASSERT_TRUE(kwtest::FocusOnScreen(editor));
  }
  void TearDown() override {
    if (frame) frame->Destroy();
    // Destroy on a top-level window only schedules its deletion. The wait lets the editors really
    // go while the scripted prompt and the temporary home still exist.
    kwtest::WaitFor([] { return wxTopLevelWindows.IsEmpty(); }, std::chrono::seconds(2));
    platform::SetPrompt(previousPrompt);
    TempConfigHome::TearDown();
  }
  // Gives a ready editor owned by its parent window. The preferences path has to be set before
  // LoadPreferences, and it names a file that the fixture never writes. Tests call this a second
  // time to see what a fresh editor reads back from the same home.
  CQXCodeEditorWnd* MakeEditor(wxWindow* parent) {
    auto* e = new CQXCodeEditorWnd;
    e->Create(0, wxRect(0, 0, 480, 360), parent, wxID_ANY);
    e->RegisterLanguage();
    e->SetPreferencesPath(Dir() + "/no-install-copy.xml");
    e->LoadPreferences();
    return e;
  }
  // Returns UTF-8 with the line ends as the editor holds them, which is why the expected strings
  // spell out \r\n.
  std::string Text() const { return editor->GetText().ToStdString(wxConvUTF8); }
  std::string WriteFile(const std::string& name, const std::string& text) {
    const std::string path = Dir() + "/" + name;
    // Binary mode keeps the bytes as given; in text mode Windows would turn each \n into \r\n and
    // hide what the editor does with line ends.
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }

  platform::ScriptedPrompt prompt;
  platform::IPrompt* previousPrompt = nullptr;
  wxFrame* frame = nullptr;
  CQXCodeEditorWnd* editor = nullptr;
};

TEST_F(UiCodeEditor, F12OnATypedScriptShowsTheErrorLineAndPutsTheCaretThere) {
  wxUIActionSimulator sim;
  // Each \r is typed as Enter, and the editor stores it as \r\n, as the later comparison of the
  // whole text shows.
  sim.Text("a = 1\rb = 2\rc = = 3\rd = 4");
  ASSERT_TRUE(kwtest::WaitFor([&] { return Text().ends_with("d = 4"); }));
  // The caret starts on the first line, so finding it on the faulty line afterwards can only be
  // the work of the check.
  editor->GotoPos(0);
  sim.Char(WXK_F12);
  ASSERT_TRUE(kwtest::WaitFor([&] { return !prompt.messages.empty(); }));
  EXPECT_EQ(prompt.messages[0].text, "Line=3: unexpected symbol near '='");
  EXPECT_EQ(prompt.messages[0].caption, "Syntax Error");
  EXPECT_EQ(editor->GetCurrentLine(), 2);
  EXPECT_EQ(Text(), "a = 1\r\nb = 2\r\nc = = 3\r\nd = 4") << "the check changes nothing";

  editor->SetText("x = 1");
  // RunCommand works at once, unlike a simulated key, so its message can be checked without a
  // wait.
  EXPECT_TRUE(editor->RunCommand(edcmd::kSyntaxCheck));
  ASSERT_EQ(prompt.messages.size(), 2u);
  EXPECT_EQ(prompt.messages[1].text, "Script OK - No syntax errors were found.");
  EXPECT_TRUE(editor->CheckSyntax(false));
  EXPECT_EQ(prompt.messages.size(), 2u) << "the quiet check shows nothing on success";
}

TEST_F(UiCodeEditor, RecordedMacroReplaysTheTypedKeys) {
  int asked = 0;
  auto saved = CQXCodeEditorWnd::s_chooseMacroSlot;
  // Stands in for the question about the slot: it counts the call and, through the comma operator,
  // returns slot 2. It is a static that now refers to the local counter, so the saved function has
  // to be back before this test returns.
  CQXCodeEditorWnd::s_chooseMacroSlot = [&](wxWindow*) { return ++asked, 2; };
  wxUIActionSimulator sim;
  sim.Char('R', wxMOD_CONTROL | wxMOD_SHIFT);
  ASSERT_TRUE(kwtest::WaitFor([&] { return editor->IsRecordingMacro(); }));
  sim.Text("ab");
  // The caret steps from 2 back to 1, so X lands between the letters and gives aXb. A recording
  // that lost the arrow key would replay as abX.
  sim.Char(WXK_LEFT);
  sim.Text("X");
  ASSERT_TRUE(kwtest::WaitFor([&] { return Text() == "aXb"; }));
  sim.Char('R', wxMOD_CONTROL | wxMOD_SHIFT);
  ASSERT_TRUE(kwtest::WaitFor([&] { return !editor->IsRecordingMacro(); }));
  CQXCodeEditorWnd::s_chooseMacroSlot = saved;
  EXPECT_EQ(asked, 1);
  EXPECT_FALSE(editor->GetMacro(2).empty());

  editor->DocumentEnd();
  // Slots count from 0 and the menu from 1, so slot 2 is Macro 3, with command id 32996 + 2 =
  // 32998. Played at the end of aXb, the keys add ab, step left and insert X, giving aXbaXb.
  editor->RunCommand(32996 + 2);  // Play Macro 3
  EXPECT_EQ(Text(), "aXbaXb");
  editor->Undo();
  EXPECT_EQ(Text(), "aXb") << "a replay is one undo step";

  // The recorded macro is kept for the next editor.
  auto* second = MakeEditor(frame);
  // The second editor loaded its preferences in MakeEditor and no test line saved them, so the
  // macro must have been stored when the recording was finished.
  EXPECT_EQ(second->GetMacro(2), editor->GetMacro(2));
  second->Destroy();
}

TEST_F(UiCodeEditor, FindAndReplaceThroughTheDialogsEvents) {
  editor->SetText("local a = 1\r\nlocal A = a + a\r\n");
  editor->GotoPos(0);
  wxUIActionSimulator sim;
  sim.Char('H', wxMOD_CONTROL);
  wxFindReplaceDialog* dialog = nullptr;
  // The key opens the dialog later and hands back no pointer, so the top-level windows are
  // searched until one of the right type turns up.
  ASSERT_TRUE(kwtest::WaitFor([&] {
    for (wxWindow* w : wxTopLevelWindows)
      if (auto* d = dynamic_cast<wxFindReplaceDialog*>(w)) dialog = d;
    return dialog != nullptr;
  }));
  EXPECT_TRUE(dialog->GetWindowStyle() & wxFR_REPLACEDIALOG) << "Ctrl+H opens Replace";

  // The dialog's events are built by hand and given to the editor, with the dialog as their
  // source, so the test needs no clicks on the toolkit's own controls.
  wxFindDialogEvent find(wxEVT_FIND, dialog->GetId());
  find.SetEventObject(dialog);
  find.SetFindString("a");
  find.SetFlags(wxFR_DOWN | wxFR_MATCHCASE | wxFR_WHOLEWORD);
  editor->GetEventHandler()->ProcessEvent(find);
  EXPECT_EQ(editor->GetSelectedText(), "a");
  // Whole-word matching passes over the a at position 3 inside local, so the first hit is the
  // variable at position 6.
  EXPECT_EQ(editor->GetSelectionStart(), 6);

  wxFindDialogEvent all(wxEVT_FIND_REPLACE_ALL, dialog->GetId());
  all.SetEventObject(dialog);
  all.SetFindString("a");
  all.SetReplaceString("count");
  all.SetFlags(wxFR_DOWN | wxFR_MATCHCASE | wxFR_WHOLEWORD);
  editor->GetEventHandler()->ProcessEvent(all);
  // Three lone lower-case letters are replaced. The a inside local stays because of the whole-word
  // flag, and the capital A because of the match-case flag.
  EXPECT_EQ(Text(), "local count = 1\r\nlocal A = count + count\r\n");
  editor->Undo();
  EXPECT_EQ(Text(), "local a = 1\r\nlocal A = a + a\r\n") << "replace all is one undo step";

  // The earlier event is used again with its flags; only the search text changes. The last message
  // is read because only the newest one matters here.
  find.SetFindString("missing");
  editor->GetEventHandler()->ProcessEvent(find);
  ASSERT_FALSE(prompt.messages.empty());
  EXPECT_EQ(prompt.messages.back().text, "Cannot find \"missing\".");
}

TEST_F(UiCodeEditor, DroppedLuaFilesAppendInOrderAndOthersAreSkipped) {
  const std::string one = WriteFile("one.lua", "x = 1");
  const std::string two = WriteFile("two.LUA", "y = 2\ny = 3");
  const std::string txt = WriteFile("notes.txt", "not a script");
  // Neither path qualifies: one has another extension and the other names no file. The result is
  // then false and the text stays empty.
  EXPECT_FALSE(editor->DropFiles({txt, Dir() + "/missing.lua"}));
  EXPECT_EQ(Text(), "");
  EXPECT_TRUE(editor->DropFiles({one, txt, two}));
  // The extension matches in capitals too, a line break is put between the two scripts, and the
  // bare \n inside the second file becomes \r\n.
  EXPECT_EQ(Text(), "x = 1\r\ny = 2\r\ny = 3");
  EXPECT_EQ(editor->GetCurrentPos(), editor->GetLength());
}

TEST_F(UiCodeEditor, ImportAndExportKeepTheScript) {
  // The accented letter is two bytes in UTF-8, so the round trip through the file checks the
  // encoding as well as the line ends. FromUTF8 keeps the literal independent of the current
  // locale.
  editor->SetText(wxString::FromUTF8("-- caf\xC3\xA9\r\nx = 1"));
  const std::string path = Dir() + "/out.lua";
  ASSERT_TRUE(editor->ExportScriptFile(path));
  editor->SetText("");
  ASSERT_TRUE(editor->ImportScriptFile(path));
  EXPECT_EQ(Text(), "-- caf\xC3\xA9\r\nx = 1");
  EXPECT_FALSE(editor->ImportScriptFile(Dir() + "/missing.lua"));
  EXPECT_EQ(Text(), "-- caf\xC3\xA9\r\nx = 1") << "a failed import changes nothing";
}

TEST_F(UiCodeEditor, BookmarksShowTheMarginOnlyWhileThereAreAny) {
  editor->SetText("a\r\nb\r\nc");
  // A width of 0 is how the margin is hidden, so the width tells whether it shows.
  EXPECT_EQ(editor->GetMarginWidth(CQXCodeEditorWnd::kBookmarkMargin), 0);
  editor->GotoLine(1);
  editor->RunCommand(edcmd::kToggleBookmark);
  EXPECT_GT(editor->GetMarginWidth(CQXCodeEditorWnd::kBookmarkMargin), 0);
  editor->GotoLine(2);
  editor->RunCommand(edcmd::kNextBookmark);
  EXPECT_EQ(editor->GetCurrentLine(), 1) << "next wraps to the first";
  editor->RunCommand(edcmd::kClearBookmarks);
  EXPECT_EQ(editor->GetMarginWidth(CQXCodeEditorWnd::kBookmarkMargin), 0);
}

TEST_F(UiCodeEditor, ContextMenuShowsTheFirstHotKeyOfEachCommand) {
  std::unique_ptr<wxMenu> menu = editor->BuildContextMenu(0);
  auto caption = [&](int id) {
    // Ids from 32768 up do not fit the signed 16-bit range of menu ids, so the menu holds them
    // moved down to start at 10000; 32996, for example, becomes 10228. Smaller ids are looked up
    // unchanged.
    wxMenuItem* item = menu->FindItem(id >= 32768 ? id - 32768 + 10000 : id);
    return item ? item->GetItemLabel().ToStdString() : std::string("<none>");
  };
  // The text after the tab is the hot key. The double-click entry below has no such part, so its
  // caption ends with the words.
  EXPECT_EQ(caption(edcmd::kSyntaxCheck), "&Syntax Check\tF12");
  EXPECT_EQ(caption(edcmd::kCut), "Cu&t\tCtrl+X");
  EXPECT_EQ(caption(edcmd::kToggleDoubleClick), "&Double-click Edits Action");
  EXPECT_EQ(caption(edcmd::kInsertPageReference), "P&age Reference...\tCtrl+B");
  // The same shift as in the lambda, done by hand because the item itself is needed for its
  // enabled state.
  wxMenuItem* copy = menu->FindItem(edcmd::kCopy - 32768 + 10000);
  ASSERT_TRUE(copy);
  EXPECT_FALSE(copy->IsEnabled()) << "nothing selected";
}

TEST_F(UiCodeEditor, CodeTemplateWrapsTheSelectedLines) {
  editor->SetText("a = 1\r\nb = 2\r\nc = 3");
  // The selection runs from column 2 of the first line to column 3 of the second, cutting through
  // both. Wrapping works on whole lines, so Top goes above all of a = 1 and Bottom below all of b
  // = 2, and the third line stays outside.
  editor->SetSelection(editor->PositionFromLine(0) + 2, editor->PositionFromLine(1) + 3);
  CCodeTemplate t;
  t.Name = "Loop";
  t.m_bWrap = true;
  t.Top = "for i = 1, 2 do";
  t.Bottom = "end";
  editor->InsertCodeTemplate(t);
  EXPECT_EQ(Text(), "for i = 1, 2 do\r\na = 1\r\nb = 2\r\nend\r\nc = 3");
  // A single undo takes out both added lines, so the wrap is one step.
  editor->Undo();
  EXPECT_EQ(Text(), "a = 1\r\nb = 2\r\nc = 3");
}

TEST_F(UiCodeEditor, InsertingTemplateGoesInAtTheCaret) {
  editor->SetText("a = 1\r\nb = 2");
  // Column 5 is the end of b = 2, so the inserted text follows directly after the 2.
  editor->GotoPos(editor->PositionFromLine(1) + 5);
  CCodeTemplate t;
  t.Name = "Call";
  t.Top = "x()";
  editor->InsertCodeTemplate(t);
  // With no Bottom set, Top goes in without a break before it and with one after it.
  EXPECT_EQ(Text(), "a = 1\r\nb = 2x()\r\n");
  editor->Undo();
  EXPECT_EQ(Text(), "a = 1\r\nb = 2");
}

TEST_F(UiCodeEditor, ShiftTypesCapitalsWhileCtrlCWithNothingSelectedCopiesNothing) {
  editor->SetText("");
  editor->SetFocus();
  ASSERT_TRUE(kwtest::WaitFor([&] { return editor->HasFocus(); }));
  wxUIActionSimulator sim;
  // Capitals and the underscore are typed with Shift held, so this shows that such keys reach the
  // text as characters and are not taken for commands.
  sim.Text("CHANNEL_BACKGROUND");
  ASSERT_TRUE(kwtest::WaitFor([&] { return Text() == "CHANNEL_BACKGROUND"; })) << Text();
}

TEST_F(UiCodeEditor, CopyWithNothingSelectedKeepsTheClipboard) {
  editor->SetText("keep");
  editor->SelectAll();
  // Puts the word on the clipboard while it is selected; the GotoPos that follows drops the
  // selection and leaves the caret at the start.
  editor->RunCommand(edcmd::kCopy);
  editor->GotoPos(0);
  wxUIActionSimulator sim;
  // This copy has nothing to take. Had it emptied the clipboard, the paste after it would add
  // nothing and the text would stay keep instead of becoming keepkeep.
  sim.Char('C', wxMOD_CONTROL);
  sim.Char('V', wxMOD_CONTROL);
  ASSERT_TRUE(kwtest::WaitFor([&] { return Text() == "keepkeep"; }));
}

TEST_F(UiCodeEditor, SpellingIsCheckedInCommentsAndStringsOnly) {
  if (!CQXCodeEditorWnd::Speller()) GTEST_SKIP() << "no dictionary";
  editor->SetText("recieved = 1 -- recieved\r\nDialog.Message(\"recieved\", recieved)");
  editor->CheckSpelling(0, 1);
  std::vector<int> marked;
  // Collects where each marked run begins: a marked position whose predecessor is not marked. The
  // test for 0 comes first so that position -1 is never asked for.
  for (int pos = 0; pos < editor->GetLength(); ++pos)
    if (editor->IndicatorValueAt(CQXCodeEditorWnd::kSpellIndicator, pos) &&
        (pos == 0 || !editor->IndicatorValueAt(CQXCodeEditorWnd::kSpellIndicator, pos - 1)))
      marked.push_back(pos);
  const std::string text = Text();
  // The misspelt word occurs four times, but the first and the last are identifiers, so only the
  // ones in the comment and in the string are marked.
  ASSERT_EQ(marked.size(), 2u);
  // Searching from 5 skips the identifier at 0 and finds the word in the comment at 16. For the
  // second mark, the + 1 steps over the opening quote.
  EXPECT_EQ(marked[0], static_cast<int>(text.find("recieved", 5)));
  EXPECT_EQ(marked[1], static_cast<int>(text.find("\"recieved\"") + 1));
  // Two characters into the marked word, so the menu is built for that word and its suggestion
  // comes first.
  std::unique_ptr<wxMenu> menu = editor->BuildContextMenu(marked[0] + 2);
  ASSERT_GT(menu->GetMenuItemCount(), 0u);
  EXPECT_EQ(menu->FindItemByPosition(0)->GetItemLabelText(), "received");
}

TEST_F(UiCodeEditor, FirstSaveWritesAllSevenSectionsThatASecondEditorReads) {
  editor->SetTabWidth(4);
  ASSERT_EQ(editor->SavePreferences(), 1);
  CXmlDocument doc;
  ASSERT_TRUE(doc.LoadFromFile(UserCodePreferencesPath()));
  for (const char* section : {"WindowProperties", "ColorInfo", "FontStyleInfo", "Font",
                              "LineNumbering", "Macros", "HotKeys"}) {
    EXPECT_TRUE(doc.FindElement(std::string("CodePreferences/") + section)) << section;
    // Puts the document back to its start before the next lookup, so that the order of the names
    // in this list does not matter.
    doc.SetPosition(0, 0, 0);
  }
  auto* second = MakeEditor(frame);
  EXPECT_EQ(second->HotKeys().Serialize(), editor->HotKeys().Serialize());
  // Equal texts alone could mean two empty tables; one known key shows that the second editor
  // really has its hot keys.
  EXPECT_EQ(second->HotKeys().Find({HK_CTRL, 'E'}), codecmd::kEditAction);
  second->Destroy();
}

}  // namespace
