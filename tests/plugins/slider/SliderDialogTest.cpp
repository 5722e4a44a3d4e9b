/*
 * Runs the slider plug-in's real properties dialog and checks what it stores, refuses and opens.
 * Showing the dialog blocks the test, so a script of steps is set up first and then driven by a
 * timer inside the dialog's own event loop. Each step finds the windows afresh, types or presses,
 * and the test checks the outcome once the dialog has returned. For the help button a substitute
 * program on PATH records the page, and since it runs as a separate process its log has to be
 * waited for.
 */
#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/msgdlg.h>
// After the message dialog header, on which it builds.
#include <wx/generic/msgdlgg.h>
#include <wx/spinbutt.h>
#include <wx/textctrl.h>
#include <wx/timer.h>

#include <sys/wait.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <vector>

#include "tests/common/GuiTest.h"
#include "tests/plugins/host/PluginTestFolder.h"
#include "tests/plugins/slider/SliderTestSupport.h"

namespace {

using kwtest::SliderHost;

// Hidden windows are skipped, so a dialog that has closed but is not yet destroyed does not count
// as open. Gives null when none matches.
wxDialog* FindDialog(const wxString& title) {
  for (wxWindow* window : wxTopLevelWindows) {
    auto* dialog = dynamic_cast<wxDialog*>(window);
    if (dialog && dialog->IsShown() && dialog->GetTitle() == title) return dialog;
  }
  return nullptr;
}

// Searches by type and not by title, so it finds whichever message box is shown. Closing one must
// therefore be awaited before the next is looked for.
wxGenericMessageDialog* FindMessage() {
  for (wxWindow* window : wxTopLevelWindows) {
    auto* message = dynamic_cast<wxGenericMessageDialog*>(window);
    if (message && message->IsShown()) return message;
  }
  return nullptr;
}

wxDialog* SliderDialog() { return FindDialog("Slider Properties"); }

// Valid only while the slider dialog is open, as the result of the search is used unchecked. The
// steps ensure this by waiting for DialogOpen or by acting while the dialog is still up.
wxTextCtrl* Edit(int id) { return dynamic_cast<wxTextCtrl*>(SliderDialog()->FindWindow(id)); }

// The event is copied into the queued call because the local one is gone by the time it runs. The
// handler has thus not yet run when Press returns.
void Press(wxWindow* dialog, int id) {
  auto* button = dynamic_cast<wxButton*>(dialog->FindWindow(id));
  ASSERT_NE(button, nullptr) << id;
  wxCommandEvent click(wxEVT_BUTTON, id);
  click.SetEventObject(button);
  // Later: the press may run a modal loop of its own, which must not start inside the timer.
  button->CallAfter([button, click]() mutable { button->GetEventHandler()->ProcessEvent(click); });
}

// Drives modal windows from outside: each step runs once its condition holds, polled by a
// timer in whatever event loop is running.
class ModalScript {
 public:
  struct Step {
    std::function<bool()> ready;
    std::function<void()> act;
  };
  explicit ModalScript(std::vector<Step> steps) : m_steps(std::move(steps)) {
    m_timer.Bind(wxEVT_TIMER, [this](wxTimerEvent&) {
      // At most one step runs per tick. The index moves on before act is entered, so a tick
      // arriving while the action is still running looks at the next step and does not repeat this
      // one.
      if (m_next < m_steps.size() && m_steps[m_next].ready()) m_steps[m_next++].act();
    });
    m_timer.Start(10);
  }
  // The timer's handler uses this object, so no tick may arrive once its members start to go.
  ~ModalScript() { m_timer.Stop(); }
  // Tests check this after the dialog returns, since a dialog closed too early would otherwise
  // leave later steps silently unrun.
  bool Done() const { return m_next == m_steps.size(); }

 private:
  std::vector<Step> m_steps;
  std::size_t m_next = 0;
  wxTimer m_timer;
};

bool DialogOpen() { return SliderDialog() != nullptr; }

// A program named xdg-open, first on PATH, that writes down what it was asked to open.
class FakeOpener {
 public:
  FakeOpener() : m_folder("opener") {
    m_log = m_folder.Path("opened.txt");
    const std::string script =
        m_folder.Write("bin/xdg-open", "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" + m_log + "'\n");
    // A freshly written file has no execute permission, and without it the search along PATH would
    // pass over the script.
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    const char* path = std::getenv("PATH");
    // Copied into a string at once, because the setenv below may invalidate the pointer that
    // getenv returned.
    m_oldPath = path ? path : "";
    setenv("PATH", (m_folder.Path("bin") + ":" + m_oldPath).c_str(), 1);
  }
  // The toolkit keeps what it needs for each program it starts until it has seen that one end:
  // no opener may outlive the test, or the test program ends with that record lost.
  ~FakeOpener() {
    EXPECT_TRUE(kwtest::WaitFor([] {
      siginfo_t info{};
      // WNOWAIT looks at ended children without collecting them, which leaves their exit status to
      // the toolkit. The wait is over only when the call fails with ECHILD, meaning that no child
      // is left, running or ended.
      return ::waitid(P_ALL, 0, &info, WEXITED | WNOHANG | WNOWAIT) != 0 && errno == ECHILD;
    })) << "an opener is still running or not yet seen to end";
    setenv("PATH", m_oldPath.c_str(), 1);
  }
  // Gives an empty text while no opener has run, because the log file does not exist until the
  // first one writes to it.
  std::string Opened() const {
    std::ifstream in(m_log);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }

 private:
  kwtest::PluginFolder m_folder;
  std::string m_log;
  std::string m_oldPath;
};

class SliderDialogTest : public testing::Test {
 protected:
  void SetUp() override {
    KW_REQUIRE_DISPLAY();
    instance = host.NewInstance();
    ASSERT_TRUE(instance);
  }
  SliderHost host;
  // Declared after host, so it is destroyed first, while the host that made it still exists.
  std::unique_ptr<CPluginInstance> instance;
};

TEST_F(SliderDialogTest, OkStoresTypedValuesEvenBeyondTheArrowsRange) {
  instance->SetProperties("3,40");
  std::string shownMinimum, shownMaximum;
  ModalScript script({
      {DialogOpen,
       [&] {
         shownMinimum = Edit(1000)->GetValue().ToStdString();
         shownMaximum = Edit(1002)->GetValue().ToStdString();
         Edit(1000)->SetValue("-20");
         Edit(1002)->SetValue("5000");
         Press(SliderDialog(), wxID_OK);
       }},
  });
  // Blocks until the script's press on OK ends the dialog; true means the values were accepted.
  // The 5000 lies beyond the arrows' limit of 1000 and is stored as typed.
  EXPECT_TRUE(instance->ShowPropertiesDialog());
  EXPECT_TRUE(script.Done());
  EXPECT_EQ(shownMinimum, "3");
  EXPECT_EQ(shownMaximum, "40");
  EXPECT_EQ(instance->GetProperties(), "-20,5000");
}

TEST_F(SliderDialogTest, CancelKeepsTheValuesAfterTyping) {
  ModalScript script({
      {DialogOpen,
       [&] {
         Edit(1000)->SetValue("7");
         Edit(1002)->SetValue("8");
         Press(SliderDialog(), wxID_CANCEL);
       }},
  });
  EXPECT_FALSE(instance->ShowPropertiesDialog());
  // The starting values of a new instance are still there: neither typed number was written before
  // the dialog was confirmed.
  EXPECT_EQ(instance->GetProperties(), "0,100");
}

TEST_F(SliderDialogTest, TextThatIsNoIntegerIsRefusedAndTheDialogStays) {
  std::vector<std::string> messages;
  bool stayedOpen = false;
  // The message box runs its own modal loop inside the dialog's, and the timer keeps ticking in
  // both. Steps alternate between waiting for a message and waiting for it to go, so the second
  // message cannot be mistaken for the first.
  ModalScript script({
      {DialogOpen,
       [&] {
         Edit(1002)->SetValue("12abc");
         Press(SliderDialog(), wxID_OK);
       }},
      {[] { return FindMessage() != nullptr; },
       [&] {
         messages.push_back(FindMessage()->GetMessage().ToStdString());
         FindMessage()->EndModal(wxID_OK);
       }},
      {[] { return FindMessage() == nullptr; },
       [&] {
         stayedOpen = DialogOpen();
         Edit(1002)->SetValue("99999999999");  // out of 32 bits: no integer either
         Press(SliderDialog(), wxID_OK);
       }},
      {[] { return FindMessage() != nullptr; },
       [&] {
         messages.push_back(FindMessage()->GetMessage().ToStdString());
         FindMessage()->EndModal(wxID_OK);
       }},
      {[] { return FindMessage() == nullptr && DialogOpen(); },
       [&] {
         // Blanks around the number are accepted and dropped, so the stored maximum is 7.
         Edit(1002)->SetValue(" 7 ");
         Press(SliderDialog(), wxID_OK);
       }},
  });
  EXPECT_TRUE(instance->ShowPropertiesDialog());
  EXPECT_TRUE(script.Done());
  EXPECT_TRUE(stayedOpen);
  EXPECT_EQ(messages,
            (std::vector<std::string>{"Please enter an integer.", "Please enter an integer."}));
  EXPECT_EQ(instance->GetProperties(), "0,7");
}

TEST_F(SliderDialogTest, ArrowsWriteTheirNumberAndFollowTyping) {
  ModalScript script({
      {DialogOpen,
       [&] {
         auto* spin = dynamic_cast<wxSpinButton*>(SliderDialog()->FindWindow(1001));
         ASSERT_NE(spin, nullptr);
         EXPECT_EQ(spin->GetMin(), -1000);
         EXPECT_EQ(spin->GetMax(), 1000);
         Edit(1000)->SetValue("998");
         // The arrows follow as soon as the text is set, with no return to the event loop in
         // between.
         EXPECT_EQ(spin->GetValue(), 998);
         Edit(1000)->SetValue("5000");
         EXPECT_EQ(spin->GetValue(), 1000);  // the arrows stop at their limit
         // The arrows' step, as the control reports it.
         wxSpinEvent step(wxEVT_SPIN, 1001);
         step.SetPosition(999);
         step.SetEventObject(spin);
         // The arrows themselves still stand at 1000; the 999 exists only in the event. Finding it
         // in the stored values shows that the field takes its number from the event.
         spin->GetEventHandler()->ProcessEvent(step);
         Press(SliderDialog(), wxID_OK);
       }},
  });
  EXPECT_TRUE(instance->ShowPropertiesDialog());
  EXPECT_EQ(instance->GetProperties(), "999,100");
}

TEST_F(SliderDialogTest, HelpOpensThePageBesideTheLibraryWhenItExists) {
  FakeOpener opener;
  const std::string page = std::string(KW_APP_DIR) + "/Plugins/Objects/Slider/Slider_Help.htm";
  // Checked first, so that a missing page fails here and not as a script that waits without end
  // for the opener.
  ASSERT_TRUE(std::filesystem::exists(page));

  bool stayedOpen = false;
  ModalScript script({
      {DialogOpen, [&] { Press(SliderDialog(), wxID_HELP); }},
      {[&] { return !opener.Opened().empty(); },
       [&] {
         stayedOpen = DialogOpen();
         Press(SliderDialog(), wxID_CANCEL);
       }},
  });
  // False because the dialog was left through Cancel; the help button itself does not close it.
  EXPECT_FALSE(instance->ShowPropertiesDialog());
  EXPECT_TRUE(stayedOpen);
  EXPECT_EQ(opener.Opened(), page + "\n");

  // The help exports open the same page.
  CObjectPluginDll* dll = host.Dll();
  ASSERT_NE(dll, nullptr);
  EXPECT_TRUE(dll->ShowHelpForPlugin(nullptr));
  EXPECT_TRUE(dll->ShowHelpForAction("Slider.SetRange", nullptr));
  // The openers run on their own and write when they get there. Three lines are expected: one from
  // the dialog's button and one from each of the two exports.
  EXPECT_TRUE(kwtest::WaitFor([&] {
    return opener.Opened() == page + "\n" + page + "\n" + page + "\n";
  })) << opener.Opened();
}

TEST_F(SliderDialogTest, MissingHelpPageOpensNothing) {
  FakeOpener opener;
  kwtest::PluginFolder folder("nohelp");
  // Only the library is copied, so no help page lies beside it. The page is looked for next to the
  // loaded file, not in the application's own folder.
  folder.Add("Slider/Slider.kwo", std::string(KW_APP_DIR) + "/Plugins/Objects/Slider/Slider.kwo");
  CObjectPluginFileList files;
  files.Scan(folder.Path());
  CObjectPluginDllList dlls(&files);
  CObjectPluginDll* dll = dlls.GetPluginDllForFile(kwtest::kSliderDllFile);
  ASSERT_NE(dll, nullptr);
  EXPECT_FALSE(dll->ShowHelpForPlugin(nullptr));
  EXPECT_FALSE(dll->ShowHelpForAction("Slider.SetRange", nullptr));

  auto other = CreateHostedPluginInstance(dlls, kwtest::kSliderDllFile);
  ASSERT_TRUE(other);
  // Nothing will be opened that the second step could wait for, so both steps wait for the dialog
  // alone and Cancel is pressed on a later tick than Help.
  ModalScript script({
      {DialogOpen, [&] { Press(SliderDialog(), wxID_HELP); }},
      {DialogOpen, [&] { Press(SliderDialog(), wxID_CANCEL); }},
  });
  EXPECT_FALSE(other->ShowPropertiesDialog());
  EXPECT_EQ(opener.Opened(), "");
}

}  // namespace
