#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/mstream.h>

#include "foundation/HoverButton.h"
#include "platform/framework/Prompt.h"
#include "platform/zip/Zip.h"
#include "shell/InstallFolder.h"
#include "shell/SplashWnd.h"
#include "shell/WelcomeDlg.h"
#include "tests/common/GuiTest.h"
#include "tests/common/OnScreen.h"
#include "tests/common/TempConfigHome.h"

namespace fs = std::filesystem;

namespace {

std::string PngBytes(int w, int h, unsigned char shade) {
  if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
  wxImage image(w, h);
  image.SetRGB(wxRect(0, 0, w, h), shade, shade, shade);
  wxMemoryOutputStream out;
  image.SaveFile(out, wxBITMAP_TYPE_PNG);
  std::string bytes(out.GetSize(), '\0');
  out.CopyTo(bytes.data(), bytes.size());
  return bytes;
}

class WelcomeDialog : public kwtest::TempConfigHome {
 protected:
  // An image archive like the installation's, without the members named in `leaveOut`.
  std::string MakeArchive(const std::string& password, const std::string& leaveOut = "",
                          const std::string& name = "intro.qzp") {
    // Made the way the installation's archive is made: zip -P (traditional encryption).
    const std::string path = Dir() + "/" + name, pics = Dir() + "/pics";
    fs::remove(path);
    fs::remove_all(pics);
    fs::create_directories(pics);
    std::vector<std::string> names = {"BG.PNG"};  // found without regard to case
    for (const char* b : {"create", "open", "restore", "exit"})
      for (const char* s : {"norm", "over", "down", "disabled"})
        names.push_back(std::string(b) + "_" + s + ".png");
    for (const auto& n : names) {
      if (n == leaveOut) continue;
      const std::string png = n == "BG.PNG" ? PngBytes(502, 320, 40) : PngBytes(464, 42, 200);
      std::ofstream(pics + "/" + n, std::ios::binary) << png;
    }
    const std::string command = "cd '" + pics + "' && zip -q -P '" + password + "' '" + path + "' *";
    EXPECT_EQ(std::system(command.c_str()), 0);
    return path;
  }
};

TEST_F(WelcomeDialog, LoadsItsPicturesFromTheProtectedArchive) {
  KW_REQUIRE_DISPLAY();
  platform::ScriptedPrompt prompt;
  platform::ScopedPrompt scoped(prompt);
  CWelcomeDlg dlg(nullptr);
  dlg.m_strArchivePath = MakeArchive(CWelcomeDlg::ArchivePassword());
  ASSERT_TRUE(dlg.LoadImages());
  EXPECT_TRUE(prompt.messages.empty());
  EXPECT_EQ(dlg.GetBackground().GetWidth(), 502);  // found without regard to case
  EXPECT_EQ(dlg.GetButton(3)->m_disabled.GetHeight(), 42);
  EXPECT_TRUE(dlg.LoadImages());  // loaded once
  dlg.Destroy();
}

TEST_F(WelcomeDialog, MissingOrUnreadablePicturesAreNamed) {
  KW_REQUIRE_DISPLAY();
  struct Case {
    std::string archive;
    const char* message;
  };
  const Case cases[] = {
      {Dir() + "/none.qzp", "Failed to init archive image: bg.png\r\n\r\nNo such file."},
      {MakeArchive("quabrix", "open_over.png"), "Failed to find image: open_over.png"},
      {MakeArchive("wrong password", "", "wrong.qzp"), "Failed to extract image: bg.png"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    platform::ScriptedPrompt prompt;
    platform::ScopedPrompt scoped(prompt);
    CWelcomeDlg dlg(nullptr);
    dlg.m_strArchivePath = c.archive;
    EXPECT_FALSE(dlg.LoadImages());
    ASSERT_EQ(prompt.messages.size(), 1u);
    EXPECT_EQ(prompt.messages[0].text, c.message);
    dlg.Destroy();
  }
}

// Escape ends the dialog with the action still Create; the keys walk over the enabled buttons.
TEST_F(WelcomeDialog, KeysAndButtonsChoose) {
  KW_REQUIRE_DISPLAY();
  const std::string archive = MakeArchive("quabrix");
  struct Case {
    std::vector<int> keys;  // empty: a click on `button`
    int button;
    int action;
    int result;
  };
  const Case cases[] = {{{WXK_ESCAPE}, -1, CWelcomeDlg::kCreate, wxID_CANCEL},
                        {{}, 1, CWelcomeDlg::kOpen, wxID_OK},
                        {{}, 3, CWelcomeDlg::kExit, wxID_OK},
                        {{WXK_RETURN}, -1, CWelcomeDlg::kCreate, wxID_OK},
                        {{WXK_TAB, WXK_SPACE}, -1, CWelcomeDlg::kOpen, wxID_OK},
                        // Restore is disabled: skipped both ways.
                        {{WXK_DOWN, WXK_DOWN, WXK_RETURN}, -1, CWelcomeDlg::kExit, wxID_OK},
                        {{WXK_UP, WXK_UP, WXK_RETURN}, -1, CWelcomeDlg::kOpen, wxID_OK}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.action);
    CWelcomeDlg dlg(nullptr);
    dlg.m_strArchivePath = archive;
    dlg.m_bRestoreDisabled = true;
    dlg.CallAfter([&dlg, &c] {
      for (int code : c.keys) {
        wxKeyEvent key(wxEVT_CHAR_HOOK);
        key.m_keyCode = code;
        dlg.GetEventHandler()->ProcessEvent(key);
      }
      if (c.button >= 0) {
        wxCommandEvent click(wxEVT_BUTTON, dlg.GetButton(c.button)->GetId());
        dlg.GetButton(c.button)->GetEventHandler()->ProcessEvent(click);
      }
    });
    EXPECT_EQ(dlg.ShowModal(), c.result);
    EXPECT_EQ(dlg.GetAction(), c.action);
    // Without a recent project Restore shows its disabled picture.
    EXPECT_EQ(dlg.GetButton(2)->GetState(), CImageHoverStates::kDisabled);
    dlg.Destroy();
  }
}

// The button Enter presses carries the keyboard's mark, and only that one.
TEST_F(WelcomeDialog, TheKeyboardButtonAloneCarriesTheMark) {
  KW_REQUIRE_DISPLAY();
  const std::string archive = MakeArchive("quabrix");
  CWelcomeDlg dlg(nullptr);
  dlg.m_strArchivePath = archive;
  dlg.m_bRestoreDisabled = true;
  std::vector<std::vector<bool>> marks;
  dlg.CallAfter([&] {
    auto note = [&] {
      std::vector<bool> row;
      for (int i = 0; i < 4; ++i) row.push_back(dlg.GetButton(i)->HasKeyboardMark());
      marks.push_back(row);
    };
    note();
    for (int code : {WXK_DOWN, WXK_DOWN, WXK_UP}) {
      wxKeyEvent key(wxEVT_CHAR_HOOK);
      key.m_keyCode = code;
      dlg.GetEventHandler()->ProcessEvent(key);
      note();
    }
    dlg.EndModal(wxID_CANCEL);
  });
  dlg.ShowModal();
  // Restore is disabled: Down skips it.
  const std::vector<std::vector<bool>> expected = {{true, false, false, false},
                                                   {false, true, false, false},
                                                   {false, false, false, true},
                                                   {false, true, false, false}};
  EXPECT_EQ(marks, expected);
  dlg.Destroy();
}

// Centred on the main window, also when the window manager places that window only after the
// Welcome window came up.
TEST_F(WelcomeDialog, OpensCentredOnTheMainWindowAndFollowsItsPlacing) {
  KW_REQUIRE_DISPLAY();
  auto* frame = new wxFrame(nullptr, wxID_ANY, "Kivra Workshop 6.0", wxPoint(320, 180),
                            wxSize(1000, 700));
  frame->Show();
  ASSERT_TRUE(kwtest::WaitFor([&] { return frame->IsShownOnScreen(); }));
  CWelcomeDlg dlg(frame);
  dlg.m_strArchivePath = MakeArchive("quabrix");
  auto offCentre = [&] {
    const wxRect owner = frame->GetRect(), shown = dlg.GetRect();
    return wxPoint(shown.x + shown.width / 2 - (owner.x + owner.width / 2),
                   shown.y + shown.height / 2 - (owner.y + owner.height / 2));
  };
  auto centred = [&] {
    const wxPoint d = offCentre();
    return std::abs(d.x) <= 2 && std::abs(d.y) <= 2;
  };
  bool first = false, followed = false;
  wxPoint missed;
  dlg.CallAfter([&] {
    first = kwtest::WaitFor(centred);
    frame->Move(frame->GetPosition() + wxPoint(140, 90));
    followed = kwtest::WaitFor([&] { return centred() && frame->GetPosition() != wxPoint(); });
    missed = offCentre();
    dlg.EndModal(wxID_CANCEL);
  });
  dlg.ShowModal();
  EXPECT_TRUE(first);
  EXPECT_TRUE(followed) << missed.x << "," << missed.y;
  dlg.Destroy();
  frame->Destroy();
}

// The start shows the Welcome window from inside one of the main window's handlers; the main
// window's later nested events (a dialog's focus change passing on to another) must still go
// through its handler table cleanly.
TEST_F(WelcomeDialog, ShownFromAMainWindowHandlerLeavesItsHandlersWhole) {
  KW_REQUIRE_DISPLAY();
  auto* frame = new wxFrame(nullptr, wxID_ANY, "Kivra Workshop 6.0", wxPoint(320, 180),
                            wxSize(1000, 700));
  frame->Show();
  ASSERT_TRUE(kwtest::WaitFor([&] { return frame->IsShownOnScreen(); }));
  const std::string archive = MakeArchive("quabrix");
  const wxEventTypeTag<wxCommandEvent> startup(wxNewEventType()), outer(wxNewEventType()),
      inner(wxNewEventType());
  int innerSeen = 0;
  frame->Bind(inner, [&](wxCommandEvent& e) {
    e.Skip();
    ++innerSeen;
  });
  frame->Bind(outer, [&](wxCommandEvent& e) {
    e.Skip();
    wxCommandEvent next(inner);
    frame->ProcessWindowEvent(next);
  });
  frame->Bind(startup, [&](wxCommandEvent&) {
    CWelcomeDlg dlg(frame);
    dlg.m_strArchivePath = archive;
    dlg.CallAfter([&dlg] { dlg.EndModal(wxID_CANCEL); });
    dlg.ShowModal();
    wxCommandEvent next(outer);
    frame->ProcessWindowEvent(next);
  });
  wxCommandEvent start(startup);
  frame->ProcessWindowEvent(start);
  EXPECT_EQ(innerSeen, 1);
  frame->Destroy();
}

TEST(SplashWindow, StepsAsideWhileADialogOfTheStartIsUp) {
  KW_REQUIRE_DISPLAY();
  SetInstallFolder(KW_APP_DIR);
  auto* splash = new CSplashWnd(nullptr, 0, "6.0.0.0");
  // On the screen first, as the start's splash is long before a note comes up.
  ASSERT_TRUE(kwtest::ShowOnScreen(splash));
  wxDialog note(nullptr, wxID_ANY, "Missing Components");
  bool hiddenWhileUp = false, ending = false;
  // A window manager can show the note twice (shown, then mapped): it is ended once.
  note.Bind(wxEVT_SHOW, [&](wxShowEvent& e) {
    if (!e.IsShown() || ending) return;
    ending = true;
    hiddenWhileUp = !splash->IsShown();
    note.CallAfter([&] { note.EndModal(wxID_OK); });
  });
  note.ShowModal();
  EXPECT_TRUE(hiddenWhileUp);
  EXPECT_TRUE(splash->IsShown()) << "back once the note is closed";
  splash->Destroy();
  // Gone with its splash, the hook no longer touches it.
  wxDialog later(nullptr, wxID_ANY, "later");
  later.CallAfter([&] { later.EndModal(wxID_OK); });
  later.ShowModal();
}

TEST(SplashWindow, PictureFromTheDataFolderAndClickRules) {
  KW_REQUIRE_DISPLAY();
  SetInstallFolder(KW_APP_DIR);
  {
    CSplashWnd splash(nullptr, 0, "6.0.0.0");
    EXPECT_TRUE(splash.IsPictureLoaded());
    EXPECT_EQ(splash.GetTextBlock().rfind("Version 6.0.0.0", 0), 0u);
    splash.Destroy();
  }
  EXPECT_EQ(CSplashWnd::LayoutFor(0).rect, wxRect(wxPoint(10, 266), wxPoint(359, 295)));
  EXPECT_TRUE(CSplashWnd::LayoutFor(1).centred);
  // Without its picture the window keeps its own size and shows nothing.
  char tmpl[] = "/tmp/kw-install-XXXXXX";
  SetInstallFolder(mkdtemp(tmpl));
  CSplashWnd about(nullptr, 1, "6.0.0.0");
  EXPECT_FALSE(about.IsPictureLoaded());
  // A click ends the About box.
  about.CallAfter([&about] {
    wxMouseEvent up(wxEVT_LEFT_UP);
    about.GetEventHandler()->ProcessEvent(up);
  });
  EXPECT_EQ(about.ShowModal(), wxID_OK);
  about.Destroy();
  fs::remove_all(tmpl);
  SetInstallFolder(KW_APP_DIR);
}

}  // namespace
