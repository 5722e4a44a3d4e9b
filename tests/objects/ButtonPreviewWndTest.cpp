// The button preview window: the face centred and fitted, faces following the mouse.
#include <gtest/gtest.h>
#include <functional>
#include <vector>

#include <wx/dnd.h>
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

// Records the drags it is asked for instead of running the toolkit's.
class CRecordingPreviewWnd : public CButtonPreviewWnd {
 public:
  using CButtonPreviewWnd::CButtonPreviewWnd;

  struct SDrag {
    wxArrayString files;
    int flags = 0;
    int faceDuring = -1;
  };
  std::vector<SDrag> drags;
  // Where the pointer ends the drag, and a move made while it runs.
  wxPoint endAt;
  std::function<void()> during;

 protected:
  wxPoint RunFileDrag(wxDataObject& data, int flags) override {
    SDrag drag;
    if (auto* files = dynamic_cast<wxFileDataObject*>(&data)) drag.files = files->GetFilenames();
    drag.flags = flags;
    drag.faceDuring = GetFace();
    drags.push_back(drag);
    if (during) during();
    return endAt;
  }
};

// A face of 200 x 50 at (0, 75) in a 200 x 200 window.
std::string MakeBigButton(kwtest::CTempFolder& dir) {
  std::map<std::string, std::string> files;
  files["big.png"] = kwtest::SolidPng(400, 100, 0xFF3060C0);
  files["_manifest.xml"] = kwtest::ButtonManifest(
      {"big.png", "big.png", "big.png", "big.png", "big.png", "big.png"});
  kwtest::WriteZip(dir.Path("big.btn"), files);
  return dir.Path("big.btn");
}

}  // namespace

TEST(ButtonPreviewWnd, FitsTheFaceAndFollowsTheMouse) {
  KW_REQUIRE_DISPLAY();
  kwtest::CTempFolder dir;
  MakeBigButton(dir);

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

TEST(ButtonPreviewWnd, DraggingTheFaceOffersTheFileForCopying) {
  KW_REQUIRE_DISPLAY();
  kwtest::CTempFolder dir;
  const std::string path = MakeBigButton(dir);
  wxFrame frame(nullptr, wxID_ANY, "preview", wxPoint(300, 300), wxSize(260, 260));
  auto* wnd = new CRecordingPreviewWnd(&frame, wxID_ANY, wxPoint(0, 0), wxSize(200, 200));
  frame.SetClientSize(200, 200);
  frame.Show();
  ASSERT_TRUE(wnd->LoadButtonFile(path));
  ASSERT_TRUE(kwtest::WaitFor([&] { return wnd->GetClientSize() == wxSize(200, 200); }));
  wnd->Refresh();
  wnd->Update();
  ASSERT_TRUE(kwtest::WaitFor([&] { return !wnd->GetFaceRect().IsEmpty(); }));

  // Moving with the button held outside the face, or inside without it, drags nothing.
  SendMouse(wnd, wxEVT_MOTION, 100, 10, true);
  SendMouse(wnd, wxEVT_MOTION, 100, 100, false);
  EXPECT_TRUE(wnd->drags.empty());

  // Held over the face: one drag of the file, copy only; moves while it runs start no other.
  SendMouse(wnd, wxEVT_LEFT_DOWN, 100, 100, true);
  wnd->during = [&] { SendMouse(wnd, wxEVT_MOTION, 110, 100, true); };
  wnd->endAt = wxPoint(100, 10);
  SendMouse(wnd, wxEVT_MOTION, 105, 100, true);
  ASSERT_EQ(wnd->drags.size(), 1u);
  ASSERT_EQ(wnd->drags[0].files.size(), 1u);
  EXPECT_EQ(wnd->drags[0].files[0].ToStdString(wxConvUTF8), path);
  EXPECT_EQ(wnd->drags[0].flags, wxDrag_CopyOnly);
  EXPECT_EQ(wnd->drags[0].faceDuring, 3) << "pressed while dragged";
  EXPECT_EQ(wnd->GetFace(), 0) << "the drag ended away from the face";

  // A drag that ends over the face leaves it highlighted.
  wnd->during = nullptr;
  wnd->endAt = wxPoint(50, 90);
  SendMouse(wnd, wxEVT_LEFT_DOWN, 100, 100, true);
  SendMouse(wnd, wxEVT_MOTION, 105, 100, true);
  ASSERT_EQ(wnd->drags.size(), 2u);
  EXPECT_EQ(wnd->GetFace(), 1);

  // Without a file there is nothing to drag.
  EXPECT_FALSE(wnd->LoadButtonFile(dir.Path("none.btn")));
  SendMouse(wnd, wxEVT_LEFT_DOWN, 100, 100, true);
  SendMouse(wnd, wxEVT_MOTION, 105, 100, true);
  EXPECT_EQ(wnd->drags.size(), 2u);
}
