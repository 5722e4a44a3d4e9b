// The toolkit's own message boxes answered on the real keyboard: Escape is the box's Cancel, or
// No where it has none, and Enter still presses the default button.
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <wx/frame.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

#include "platform/framework/Prompt.h"
#include "tests/common/GuiTest.h"
#include "tests/common/OnScreen.h"
#include "tests/common/TempConfigHome.h"

namespace {

using platform::MessageAnswer;
using platform::MessageButtons;

// The message box on the screen; with active, only once it has the keyboard.
GtkWidget* ShownMessageBox(bool active) {
  GtkWidget* found = nullptr;
  GList* tops = gtk_window_list_toplevels();
  for (GList* l = tops; l; l = l->next) {
    auto* widget = static_cast<GtkWidget*>(l->data);
    if (GTK_IS_MESSAGE_DIALOG(widget) && gtk_widget_get_mapped(widget) &&
        (!active || gtk_window_is_active(GTK_WINDOW(widget))))
      found = widget;
  }
  g_list_free(tops);
  return found;
}

struct SKeyCase {
  const char* name;
  MessageButtons buttons;
  int key;
  MessageAnswer expected;
  bool closeAnswersCancel = false;
};

class UiMessageBoxKeys : public kwtest::TempConfigHome {
 protected:
  void SetUp() override {
    TempConfigHome::SetUp();
    if (!kwtest::HaveDisplay()) GTEST_SKIP() << "needs a display";
    // The toolkit's own box runs a loop of its own and takes the keyboard only from a window
    // manager, as on every desktop.
    if (!kwtest::HaveWindowManager()) GTEST_SKIP() << "needs a window manager";
    frame = new wxFrame(nullptr, wxID_ANY, "Owner", wxPoint(kwtest::UiWindowLeft(), 60),
                        wxSize(480, 300));
    ASSERT_TRUE(kwtest::ShowOnScreen(frame));
  }
  void TearDown() override {
    if (frame) frame->Destroy();
    TempConfigHome::TearDown();
  }

  // Shows the native box and types the key into it once it is up and active.
  MessageAnswer Answer(const SKeyCase& c, bool& typed, bool& forced) {
    int ticks = 0;
    wxTimer timer;
    timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
      // The box runs the toolkit's own loop: only timers reach in.
      GtkWidget* box = ShownMessageBox(true);
      ++ticks;
      if (box && !typed) {
        typed = true;
        wxUIActionSimulator().Char(c.key);
      } else if (ticks == 200 || (box && ticks % 50 == 0)) {
        // Not answered in time: ended with a response no button gives, so the run goes on.
        forced = true;
        if (GtkWidget* any = box ? box : ShownMessageBox(false))
          gtk_dialog_response(GTK_DIALOG(any), GTK_RESPONSE_HELP);
      }
    });
    timer.Start(30);
    const MessageAnswer answer = platform::WxPrompt().ShowMessage(
        {std::string("Escape or Enter: ") + c.name, "Keys", c.buttons,
         platform::MessageIcon::Question, frame, c.closeAnswersCancel});
    timer.Stop();
    return answer;
  }

  wxFrame* frame = nullptr;
};

TEST_F(UiMessageBoxKeys, EscapeAnswersCancelOrNoAndEnterPressesTheDefault) {
  const SKeyCase cases[] = {
      {"Yes/No", MessageButtons::YesNo, WXK_ESCAPE, MessageAnswer::No},
      {"Yes/No/Cancel", MessageButtons::YesNoCancel, WXK_ESCAPE, MessageAnswer::Cancel},
      {"OK/Cancel", MessageButtons::OkCancel, WXK_ESCAPE, MessageAnswer::Cancel},
      {"Retry/Cancel", MessageButtons::RetryCancel, WXK_ESCAPE, MessageAnswer::Cancel},
      {"OK", MessageButtons::Ok, WXK_ESCAPE, MessageAnswer::Ok},
      {"Yes/No by Enter", MessageButtons::YesNo, WXK_RETURN, MessageAnswer::Yes},
      {"OK/Cancel by Enter", MessageButtons::OkCancel, WXK_RETURN, MessageAnswer::Ok},
      {"Abort/Retry/Ignore", MessageButtons::AbortRetryIgnore, WXK_ESCAPE, MessageAnswer::Abort},
      {"Abort/Retry/Ignore by Enter", MessageButtons::AbortRetryIgnore, WXK_RETURN,
       MessageAnswer::Abort},
      {"Yes/No left for later", MessageButtons::YesNo, WXK_ESCAPE, MessageAnswer::Cancel, true},
      {"Yes/No left for later, by Enter", MessageButtons::YesNo, WXK_RETURN, MessageAnswer::Yes,
       true},
  };
  for (const SKeyCase& c : cases) {
    SCOPED_TRACE(c.name);
    bool typed = false, forced = false;
    const MessageAnswer answer = Answer(c, typed, forced);
    EXPECT_TRUE(typed) << "the box never had the keyboard";
    EXPECT_FALSE(forced) << "the key did not close the box";
    if (typed && !forced) {
      EXPECT_EQ(answer, c.expected);
    }
    // The owner has the keyboard back before the next box opens.
    frame->Raise();
    EXPECT_TRUE(kwtest::WaitFor([&] { return frame->IsActive(); }));
  }
}

}  // namespace
