// Typing right after a dialog opens arrives in its first field: the dialogs the commands open,
// chosen in the real frame, take the author's keys at once, a space among them, and stay open;
// Enter then presses their default button.
#include <gtest/gtest.h>
#include <wx/combobox.h>
#include <wx/odcombo.h>
#include <wx/spinctrl.h>
#include <wx/textctrl.h>
#include <wx/weakref.h>

#include <string>
#include <vector>

#include "shell/CommandIds.h"
#include "shell/CommandTable.h"
#include "tests/shell/UiSweepFixture.h"

namespace {

// The first control on the screen that takes typing, in the dialog's child order.
wxWindow* FirstTypingField(wxWindow* parent) {
  for (wxWindow* child : parent->GetChildren()) {
    if (child->IsTopLevel() || !child->IsShownOnScreen() || !child->IsEnabled()) continue;
    if (auto* text = dynamic_cast<wxTextCtrl*>(child); text && text->IsEditable()) return child;
    if (auto* combo = dynamic_cast<wxComboBox*>(child); combo && !combo->HasFlag(wxCB_READONLY))
      return child;
    // A drawn combo (Goto Page's) takes the typing in its text field, and counts as focused.
    if (auto* combo = dynamic_cast<wxComboCtrl*>(child); combo && !combo->HasFlag(wxCB_READONLY))
      return child;
    if (dynamic_cast<wxSpinCtrl*>(child)) return child;
    if (wxWindow* found = FirstTypingField(child)) return found;
  }
  return nullptr;
}

wxString ValueOf(wxWindow* field) {
  if (auto* text = dynamic_cast<wxTextCtrl*>(field)) return text->GetValue();
  if (auto* combo = dynamic_cast<wxComboBox*>(field)) return combo->GetValue();
  if (auto* combo = dynamic_cast<wxComboCtrl*>(field)) return combo->GetValue();
  return {};
}

bool Within(wxWindow* w, wxWindow* top) {
  for (; w; w = w->GetParent())
    if (w == top) return true;
  return false;
}

struct SCase {
  int command;
  const char* object;  // the object selected first, or null
};

class UiTypingArrives : public kwtest::UiSweepFixture {
 protected:
  struct SSeen {
    std::string title;
    bool active = false;
    bool inFirstField = false;
    std::string value;
    bool openAfterTyping = false;
    bool multiLine = false;
  };

  // Chooses the command and types at once in the dialog it opens; the dialog is cancelled.
  SSeen TypeInto(CMainFrame& frame, const SCase& c) {
    SSeen seen;
    bool handled = false;
    closer->answer = [&](wxDialog& dialog) {
      if (handled) return true;
      handled = true;
      seen.title = dialog.GetTitle().ToStdString(wxConvUTF8);
      dialog.Raise();
      seen.active = kwtest::WaitFor([&] { return dialog.IsActive(); });
      // No SetFocus here: the keys go where the dialog put the keyboard itself.
      wxWindow* first = FirstTypingField(&dialog);
      kwtest::WaitFor([&] { return first && wxWindow::FindFocus() == first; });
      wxWindow* focus = wxWindow::FindFocus();
      seen.inFirstField = first && focus == first;
      if (auto* text = dynamic_cast<wxTextCtrl*>(first)) seen.multiLine = text->IsMultiLine();
      // A space that pressed a button closes the dialog under the typing.
      wxWeakRef<wxDialog> open(&dialog);
      wxWeakRef<wxWindow> field(first);
      if (focus && Within(focus, &dialog)) {
        wxUIActionSimulator().Text("typed here");
        kwtest::WaitFor([&] { return !open || !field || ValueOf(field).Contains("typed here"); });
        Drain();
        if (field) seen.value = ValueOf(field).ToStdString(wxConvUTF8);
      }
      seen.openAfterTyping = open && open->IsModal() && open->IsShown();
      if (open && open->IsModal()) open->EndModal(wxID_CANCEL);
      return true;
    };
    if (c.object) Doc().SetPrimarySelection(c.object, -1);
    {
      kwtest::CSweepStep step(watchdog,
                              "type into the dialog of command " + std::to_string(c.command));
      wxCommandEvent chosen(wxEVT_MENU, ToWxId(c.command));
      chosen.SetEventObject(&frame);
      frame.ProcessWindowEvent(chosen);
      Drain();
    }
    closer->answer = nullptr;
    while (Doc().GetUndoList().size() > m_steps) Doc().Undo();
    return seen;
  }
  size_t m_steps = 0;
};

TEST_F(UiTypingArrives, EveryDialogTakesTypingInItsFirstFieldAtOnce) {
  CMainFrame* frame = Start();
  ASSERT_NE(frame, nullptr);
  m_steps = Doc().GetUndoList().size();
  // The dialogs a new author types into first: names, titles, texts, addresses.
  const SCase cases[] = {
      {cmd::kPageProperties, nullptr}, {cmd::kProjectSettings, nullptr}, {cmd::kGoToPage, nullptr},
      {cmd::kSaveAs, nullptr},         {cmd::kProperties, "Paragraph1"}, {cmd::kProperties, "Play"},
  };
  for (const SCase& c : cases) {
    SelectEverything();
    const SSeen seen = TypeInto(*frame, c);
    SCOPED_TRACE("command " + std::to_string(c.command) + " (" + seen.title + ")");
    ASSERT_FALSE(seen.title.empty()) << "no dialog came up";
    EXPECT_TRUE(seen.active);
    EXPECT_TRUE(seen.inFirstField) << "the keyboard did not start in the first field";
    // A one-line field's text was selected, so the typing replaced it; a paragraph keeps its
    // text after the typing.
    if (seen.multiLine)
      EXPECT_EQ(seen.value.substr(0, 10), "typed here");
    else
      EXPECT_EQ(seen.value, "typed here");
    EXPECT_TRUE(seen.openAfterTyping) << "the space pressed a button";
  }
  // Cancelled, each changed nothing.
  EXPECT_EQ(Doc().GetUndoList().size(), m_steps);
}

// Go To Page jumps on Enter in its box: the page's name typed at once, then Enter.
TEST_F(UiTypingArrives, EnterInGoToPageJumpsToTheTypedPage) {
  CMainFrame* frame = Start();
  ASSERT_NE(frame, nullptr);
  Doc().SetCurrentPage(0, true);
  bool typed = false;
  closer->answer = [&](wxDialog& dialog) {
    dialog.Raise();
    wxWeakRef<wxDialog> open(&dialog);
    if (!kwtest::WaitFor([&] {
          return dialog.IsActive() && dynamic_cast<wxOwnerDrawnComboBox*>(wxWindow::FindFocus());
        }))
      return true;
    typed = true;
    wxUIActionSimulator sim;
    sim.Text("Install");
    sim.Char(WXK_RETURN);
    kwtest::WaitFor([&] { return !open || !open->IsModal(); });
    return true;
  };
  {
    kwtest::CSweepStep step(watchdog, "go to a page by its typed name");
    wxCommandEvent chosen(wxEVT_MENU, ToWxId(cmd::kGoToPage));
    chosen.SetEventObject(frame);
    frame->ProcessWindowEvent(chosen);
    Drain();
  }
  closer->answer = nullptr;
  EXPECT_TRUE(typed) << "the keyboard did not start in the page box";
  EXPECT_EQ(Doc().GetCurrentPageIndex(), 2);
}

// Tab goes from the first field through the page to OK and Cancel, as a mouse reaches them.
TEST_F(UiTypingArrives, TabReachesOkAndCancelOfASheet) {
  CMainFrame* frame = Start();
  ASSERT_NE(frame, nullptr);
  SelectEverything();
  bool reachedOk = false, reachedCancel = false;
  std::vector<std::string> path;
  closer->answer = [&](wxDialog& dialog) {
    dialog.Raise();
    if (!kwtest::WaitFor([&] { return dialog.IsActive(); })) return true;
    wxUIActionSimulator sim;
    for (int i = 0; i < 40 && !(reachedOk && reachedCancel); ++i) {
      wxWindow* before = wxWindow::FindFocus();
      sim.Char(WXK_TAB);
      kwtest::WaitFor([&] { return wxWindow::FindFocus() != before; });
      wxWindow* focus = wxWindow::FindFocus();
      path.push_back(focus ? wxString(focus->GetClassInfo()->GetClassName()).ToStdString() + ":" +
                                 std::to_string(focus->GetId())
                           : "none");
      if (focus && focus->GetId() == wxID_OK) reachedOk = true;
      if (focus && focus->GetId() == wxID_CANCEL) reachedCancel = true;
    }
    if (dialog.IsModal()) dialog.EndModal(wxID_CANCEL);
    return true;
  };
  {
    kwtest::CSweepStep step(watchdog, "tab through the page's sheet");
    wxCommandEvent chosen(wxEVT_MENU, ToWxId(cmd::kPageProperties));
    chosen.SetEventObject(frame);
    frame->ProcessWindowEvent(chosen);
    Drain();
  }
  closer->answer = nullptr;
  std::string walked;
  for (const std::string& p : path) walked += p + " ";
  EXPECT_TRUE(reachedOk) << walked;
  EXPECT_TRUE(reachedCancel) << walked;
}

}  // namespace
