#pragma once
// A check for any top-level dialog while it is shown: it has a usable size (at least what its
// sizer or its own minimum asks for, never a few pixels) and lies wholly on a screen.
#include <string>

#include <gtest/gtest.h>
#include <wx/dialog.h>
#include <wx/display.h>
#include <wx/sizer.h>
#include <wx/timer.h>

#include "tests/common/OnScreen.h"

namespace kwtest {

// The smallest size any dialog of the program may have; the one-pixel windows a dialog without
// a size gets are far below it.
inline constexpr int kSmallestDialogSide = 40;

inline ::testing::AssertionResult IsUsableTopLevel(const wxTopLevelWindow& window) {
  const wxSize client = window.GetClientSize();
  wxSize wanted(kSmallestDialogSide, kSmallestDialogSide);
  wanted.IncTo(window.GetMinClientSize());
  if (const wxSizer* sizer = window.GetSizer()) wanted.IncTo(const_cast<wxSizer*>(sizer)->GetMinSize());
  if (client.x < wanted.x || client.y < wanted.y)
    return ::testing::AssertionFailure()
           << window.GetName() << ": client " << client.x << "x" << client.y << " below "
           << wanted.x << "x" << wanted.y;
  const wxRect rect = window.GetScreenRect();
  const int index = wxDisplay::GetFromWindow(&window);
  const wxRect screen = wxDisplay(index == wxNOT_FOUND ? 0u : unsigned(index)).GetGeometry();
  if (!screen.Contains(rect))
    return ::testing::AssertionFailure()
           << window.GetName() << ": at " << rect.x << "," << rect.y << " " << rect.width << "x"
           << rect.height << " not wholly on the screen " << screen.width << "x"
           << screen.height;
  return ::testing::AssertionSuccess();
}

// Runs the dialog modally, checks it once it is on the screen and ends it with Cancel.
inline ::testing::AssertionResult ShowsUsable(wxDialog& dialog) {
  ::testing::AssertionResult result = ::testing::AssertionFailure() << "never shown";
  wxTimer timer;
  timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
    // Its size and place are final only once the window manager has placed and focused it.
    if (!dialog.IsModal() || !IsOnScreen(&dialog)) return;
    timer.Stop();
    result = IsUsableTopLevel(dialog);
    dialog.EndModal(wxID_CANCEL);
  });
  timer.Start(20);
  dialog.ShowModal();
  timer.Stop();
  return result;
}

}  // namespace kwtest
