// The button preview window: the face centred and fitted, faces following the mouse.
#include <gtest/gtest.h>
#include <wx/frame.h>

#include "objects/ButtonPreviewWnd.h"
#include "tests/common/GuiTest.h"
#include "tests/objects/DrawFixtures.h"

namespace {

void SendMouse(wxWindow* w, wxEventType type, int x, int y, bool leftDown) {
  wxMouseEvent e(type);
  e.SetEventObject(w);
  e.m_x = x, e.m_y = y;
  e.m_leftDown = leftDown;
  w->GetEventHandler()->ProcessEvent(e);
}

}  // namespace

TEST(ButtonPreviewWnd, FitsTheFaceAndFollowsTheMouse) {
  KW_REQUIRE_DISPLAY();
  kwtest::CTempFolder dir;
  std::map<std::string, std::string> files;
  files["big.png"] = kwtest::SolidPng(400, 100, 0xFF3060C0);
  files["_manifest.xml"] = kwtest::ButtonManifest(
      {"big.png", "big.png", "big.png", "big.png", "big.png", "big.png"});
  kwtest::WriteZip(dir.Path("big.btn"), files);

  wxFrame frame(nullptr, wxID_ANY, "preview", wxPoint(300, 300), wxSize(260, 260));
  auto* wnd = new CButtonPreviewWnd(&frame, wxID_ANY, wxPoint(0, 0), wxSize(200, 200));
  frame.SetClientSize(200, 200);  // the only child fills the frame
  frame.Show();
  EXPECT_FALSE(wnd->LoadButtonFile(dir.Path("none.btn")));
  EXPECT_EQ(wnd->GetFileName(), "");
  ASSERT_TRUE(wnd->LoadButtonFile(dir.Path("big.btn")));
  ASSERT_TRUE(kwtest::WaitFor([&] { return wnd->GetClientSize() == wxSize(200, 200); }));
  wnd->Refresh();
  wnd->Update();
  ASSERT_TRUE(kwtest::WaitFor([&] { return !wnd->GetFaceRect().IsEmpty(); }));
  EXPECT_EQ(wnd->GetFaceRect(), wxRect(0, 75, 200, 50));

  EXPECT_EQ(wnd->GetFace(), 0);
  SendMouse(wnd, wxEVT_MOTION, 100, 100, false);
  EXPECT_EQ(wnd->GetFace(), 1) << "highlighted under the mouse";
  SendMouse(wnd, wxEVT_LEFT_DOWN, 100, 100, true);
  EXPECT_EQ(wnd->GetFace(), 3) << "pressed";
  SendMouse(wnd, wxEVT_LEFT_UP, 100, 100, false);
  EXPECT_EQ(wnd->GetFace(), 1);
  SendMouse(wnd, wxEVT_MOTION, 100, 10, false);
  EXPECT_EQ(wnd->GetFace(), 0) << "outside the face";
  SendMouse(wnd, wxEVT_LEFT_DOWN, 100, 10, true);
  EXPECT_EQ(wnd->GetFace(), 0);
}
