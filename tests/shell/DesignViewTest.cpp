// The design view in a frame of its own: what it paints (read back from the display), and
// its mouse, key, menu and drop handling driven through the view's handlers. The suites hold
// the display, so they are Ui suites.
#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/settings.h>
#include <wx/uiaction.h>

#include <filesystem>
#include <fstream>

#include <wx/dcmemory.h>
#include <wx/weakref.h>

#include <set>

#include "document/KivraProjectInfo.h"
#include "platform/framework/Archive.h"
#include "objects/KivraImageObject.h"
#include "objects/KivraPluginObject.h"
#include "objects/KivraVideoObject.h"
#include "resources/media/VideoWndDesignPreview.h"
#include "shell/DesignView.h"
#include "standin/StandinWindow.h"
#include "tests/common/GuiTest.h"
#include "tests/common/VideoClipFixture.h"
#include "tests/shell/DesignViewFixture.h"
#include "tests/shell/ScreenGrab.h"

namespace {

constexpr uint32_t Rgb(uint32_t bgr) {
  return ((bgr & 0xFF) << 16) | (bgr & 0xFF00) | ((bgr >> 16) & 0xFF);
}

class UiDesignView : public kwtest::DesignViewDoc {
 protected:
  void SetUp() override {
    DesignViewDoc::SetUp();
    if (!kwtest::HaveDisplay()) return;
    frame = new wxFrame(nullptr, wxID_ANY, "Design view", wxPoint(kwtest::UiWindowLeft(), 60),
                        wxSize(500, 430));
    area = CDesignView::CreateInArea(frame);
    view = g_pDesignView;
    view->SetClock([this] { return now; });
    frame->Show();
    frame->Raise();
    ASSERT_TRUE(kwtest::WaitFor([&] { return PagePixel(200, 150) == Rgb(kwtest::kMainPageColour); }));
  }
  void TearDown() override {
    if (frame) frame->Destroy();
    kwtest::WaitFor([] { return g_pDesignView == nullptr; });
    DesignViewDoc::TearDown();
  }
  // The client point of a page point.
  wxPoint Client(int x, int y) const {
    return wxPoint(x + doc->m_pageOriginX, y + doc->m_pageOriginY) - view->ScrollPosition();
  }
  uint32_t PagePixel(int x, int y) const {
    return kwtest::ScreenPixelAt(view->ClientToScreen(Client(x, y)));
  }
  // Repaints and waits until the page point shows the colour.
  bool Shows(int x, int y, uint32_t rgb) {
    view->Refresh(false);
    return kwtest::WaitFor([&] { return PagePixel(x, y) == rgb; });
  }

  wxFrame* frame = nullptr;
  wxWindow* area = nullptr;
  CDesignView* view = nullptr;
  int64_t now = 1000;
};

TEST_F(UiDesignView, PaintsPageFramesGridGuidelinesAndMenuStrip) {
  KW_REQUIRE_DISPLAY();
  const CAppPreferences& p = doc->m_preferences;
  EXPECT_EQ(g_pDesignView, view);
  EXPECT_EQ(PagePixel(-4, 150), Rgb(p.PageAreaBackground));
  // The rulers take the top and left band of the area.
  EXPECT_EQ(view->GetPosition(), wxPoint(view->Rulers().Thickness(), view->Rulers().Thickness()));

  CKivraBaseObject* a = Add("A", 100, 100, 200, 150);
  CKivraBaseObject* locked = Add("Locked", 250, 100, 300, 150);
  doc->SetPrimarySelection("A", -1);
  locked->Locked = 1;
  doc->SelectObject(locked, -1);
  // The frame lies one pixel outside the object; the handle is white inside its border.
  EXPECT_TRUE(Shows(99, 125, Rgb(p.SelectedObjectBorderColor)));
  EXPECT_EQ(PagePixel(96, 96), 0xFFFFFFu);
  EXPECT_EQ(PagePixel(249, 125), Rgb(kwtest::kMainPageColour));
  // A pinned primary object: a solid frame without handles in the locked colour.
  a->Pin = 1;
  EXPECT_TRUE(Shows(99, 125, Rgb(p.LockedObjectBorderColor)));
  EXPECT_EQ(PagePixel(96, 96), Rgb(kwtest::kMainPageColour));

  // Grid: block lines over cell lines.
  doc->m_preferences.GridSettings.Show = 1;
  EXPECT_TRUE(Shows(20, 5, Rgb(p.GridSettings.CellColor)));
  EXPECT_EQ(PagePixel(100, 5), Rgb(p.GridSettings.BlockColor));

  // Guidelines over the objects with DrawOnTop (A's dotted edge lies on x = 100 and is black
  // at y = 101); none at all while hidden, whatever DrawOnTop says.
  doc->AddGuideline(100, true, 0, false, false);
  EXPECT_TRUE(Shows(100, 101, Rgb(p.PageGuidelineNormalColor)));
  doc->m_preferences.GuidelinesDrawOnTop = 0;
  EXPECT_TRUE(Shows(100, 101, 0x000000u));
  EXPECT_EQ(PagePixel(100, 60), Rgb(p.PageGuidelineNormalColor));
  doc->m_preferences.GuidelinesDrawOnTop = 1;
  doc->m_preferences.GuidelinesVisible = 0;
  doc->m_preferences.GridSettings.Show = 0;
  EXPECT_TRUE(Shows(100, 60, Rgb(kwtest::kMainPageColour)));

  // The menu strip moves the page down and shows above it.
  doc->m_projectInfo.MenuBar.Enabled = 1;
  view->Refresh(false);
  ASSERT_TRUE(kwtest::WaitFor(
      [&] { return doc->m_pageOriginY >= CDesignView::GetMenuBarStripHeight() + 10; }));
  const wxColour face = wxSystemSettings::GetColour(wxSYS_COLOUR_3DFACE);
  EXPECT_TRUE(Shows(10, -5, (uint32_t(face.Red()) << 16) | (face.Green() << 8) | face.Blue()));
}

// The paint keeps its buffer: a partial repaint through the larger buffer, and the frames after
// the window grew and shrank, show the page as it is now, never what an earlier frame left.
TEST_F(UiDesignView, KeptBufferShowsTheCurrentPageAfterPartialRepaintsAndResizes) {
  KW_REQUIRE_DISPLAY();
  const uint32_t page = Rgb(kwtest::kMainPageColour);
  const uint32_t area = Rgb(doc->m_preferences.PageAreaBackground);
  // A hotspot's outline starts with a black run at its top-left corner.
  CKivraBaseObject* a = Add("A", 100, 100, 200, 150);
  ASSERT_TRUE(Shows(100, 100, 0x000000u));
  view->SnapshotObjects();
  a->Left += 60, a->Right += 60;
  view->InvalidateChanged(false);
  EXPECT_TRUE(kwtest::WaitFor(
      [&] { return PagePixel(160, 100) == 0x000000u && PagePixel(100, 100) == page; }));
  EXPECT_EQ(PagePixel(130, 125), page);
  for (int width : {760, 430}) {
    frame->SetSize(wxSize(width, 430));
    ASSERT_TRUE(kwtest::WaitFor([&] {
      return wxPoint(doc->m_pageOriginX, doc->m_pageOriginY) == view->ComputePageOrigin() &&
             PagePixel(160, 100) == 0x000000u;
    })) << width;
    EXPECT_EQ(PagePixel(100, 100), page) << width;
    EXPECT_EQ(PagePixel(-4, 150), area) << width;
    EXPECT_EQ(PagePixel(300, 250), page) << width;
  }
}

// Objects drawn anew are painted directly; once the view rests it paints again by itself,
// which makes their pictures, and that paint asks for no other.
TEST_F(UiDesignView, PaintsOnceMoreWhenItRestsAfterDrawingObjectsAnew) {
  KW_REQUIRE_DISPLAY();
  int paints = 0;
  view->Bind(wxEVT_PAINT, [&](wxPaintEvent& e) {
    ++paints;
    e.Skip();
  });
  Add("A", 100, 100, 200, 150);
  Add("B", 220, 100, 300, 150, DOT_LABEL);
  view->Refresh(false);
  ASSERT_TRUE(kwtest::WaitFor([&] { return paints > 0 && view->IsRestPaintPending(); }));
  const int asked = paints;
  ASSERT_TRUE(kwtest::WaitFor([&] { return paints > asked && !view->IsRestPaintPending(); }));
  EXPECT_EQ(PagePixel(100, 100), 0x000000u);
  // Now every object copies its picture: a paint draws nothing anew.
  const int rested = paints;
  view->Refresh(false);
  ASSERT_TRUE(kwtest::WaitFor([&] { return paints > rested; }));
  EXPECT_FALSE(view->IsRestPaintPending());
  EXPECT_EQ(PagePixel(100, 100), 0x000000u);
}

TEST_F(UiDesignView, ShortQuickDragsAreTakenBackButHeldOnesAndResizesStay) {
  KW_REQUIRE_DISPLAY();
  CKivraBaseObject* a = Add("A", 100, 100, 200, 150);
  view->Refresh(false);
  view->Update();
  const size_t steps = doc->GetUndoList().size();

  view->LeftDown(Client(150, 125), false, false);
  view->MouseMove(Client(160, 125), false, false);
  now += 200;
  view->LeftUp(Client(160, 125));
  EXPECT_EQ(a->Left, 100);
  EXPECT_EQ(doc->GetUndoList().size(), steps);
  EXPECT_EQ(doc->GetPrimarySelectedName(-1), "A");

  view->LeftDown(Client(150, 125), false, false);
  view->MouseMove(Client(160, 125), false, false);
  now += 300;
  view->LeftUp(Client(160, 125));
  EXPECT_EQ(a->Left, 110);
  ASSERT_EQ(doc->GetUndoList().size(), steps + 1);
  EXPECT_EQ(doc->GetUndoList().front()->UndoName, "object move/resize");
  EXPECT_TRUE(doc->IsModified());

  // A resize by the bottom-right handle stays however short.
  view->LeftDown(Client(211, 151), false, false);
  view->MouseMove(Client(216, 153), false, false);
  view->LeftUp(Client(216, 153));
  EXPECT_EQ(a->Right, 215);
  EXPECT_EQ(a->Bottom, 152);

  // Escape (or the right button) ends a drag with everything back.
  view->LeftDown(Client(150, 125), false, false);
  view->MouseMove(Client(190, 165), false, false);
  view->CancelTracking();
  EXPECT_EQ(a->Left, 110);
  EXPECT_FALSE(view->IsTracking());
}

TEST_F(UiDesignView, ClicksToggleAndTheBandSelects) {
  KW_REQUIRE_DISPLAY();
  Add("A", 100, 100, 200, 150);
  Add("B", 250, 100, 300, 150);
  view->LeftDown(Client(150, 125), false, false);
  view->LeftUp(Client(150, 125));
  // Ctrl+click adds B as the new primary; Ctrl+Shift+click is a plain click.
  view->LeftDown(Client(275, 125), true, false);
  view->LeftUp(Client(275, 125));
  EXPECT_EQ(Page().Selected.size(), 2u);
  EXPECT_EQ(doc->GetPrimarySelectedName(-1), "B");
  view->LeftDown(Client(275, 125), false, true);
  EXPECT_FALSE(doc->IsObjectNameSelected("B", -1));
  view->LeftDown(Client(150, 125), true, true);
  view->LeftUp(Client(150, 125));
  EXPECT_EQ(Page().Selected, std::vector<std::string>{"A"});

  // A band from empty space over both.
  view->LeftDown(Client(50, 50), false, false);
  view->MouseMove(Client(310, 160), false, false);
  view->LeftUp(Client(310, 160));
  EXPECT_EQ(Page().Selected.size(), 2u);
  EXPECT_EQ(doc->GetPrimarySelectedName(-1), "B");
  EXPECT_EQ(view->GetSelectedCount(), 2);
}

TEST_F(UiDesignView, ArrowKeysNudgeAsOneStepPerPress) {
  KW_REQUIRE_DISPLAY();
  CKivraBaseObject* a = Add("A", 100, 100, 200, 150);
  doc->SelectObject(a, -1);
  const size_t steps = doc->GetUndoList().size();
  EXPECT_TRUE(view->KeyDown(WXK_RIGHT, false, true));
  EXPECT_TRUE(view->KeyDown(WXK_RIGHT, false, true));
  EXPECT_EQ(a->Left, 120);
  EXPECT_EQ(doc->GetUndoList().size(), steps + 1);
  view->KeyUp();
  EXPECT_TRUE(view->KeyDown(WXK_UP, false, false));
  EXPECT_EQ(a->Top, 99);
  EXPECT_EQ(doc->GetUndoList().size(), steps + 2);
  // Ctrl leaves the keys to the accelerators; other keys end the run.
  EXPECT_FALSE(view->KeyDown(WXK_UP, true, false));
  EXPECT_EQ(a->Top, 99);
  EXPECT_FALSE(view->KeyDown('A', false, false));
  EXPECT_FALSE(view->m_bNudgeStepOpen);
}

TEST_F(UiDesignView, RightClicksChooseTheMenuAndThePendingInsertPoint) {
  KW_REQUIRE_DISPLAY();
  CKivraBaseObject* locked = Add("Locked", 100, 100, 200, 150);
  locked->Locked = 1;
  doc->SelectObject(locked, -1);
  EXPECT_EQ(view->RightDown(Client(150, 125), false), 1);
  EXPECT_FALSE(doc->IsObjectNameSelected("Locked", -1));
  EXPECT_EQ(view->RightDown(Client(30, 40), false), 0);
  EXPECT_EQ(doc->m_bPendingInsert, 1);
  EXPECT_EQ(wxPoint(doc->m_pendingInsertX, doc->m_pendingInsertY), wxPoint(30, 40));
  EXPECT_EQ(view->RightDown(Client(-5, 40), false), 5);
}

TEST_F(UiDesignView, DroppedFilesThatCannotBeAddedAreListedInOneMessage) {
  KW_REQUIRE_DISPLAY();
  std::vector<std::string> files;
  for (const char* name : {"a.xyz", "b.xyz", "c.xyz"}) {
    files.push_back(Dir() + "/" + name);
    std::ofstream(files.back()) << "x";
  }
  // Without the assistant, files of a known type (unknown extensions are documents) go into
  // the project's resources.
  view->DropFiles({files[0]}, Client(10, 10));
  EXPECT_TRUE(prompt.messages.empty());
  EXPECT_FALSE(doc->m_projectResources.GetResourceTypeForFile(files[0]).empty());

  // The handler decides for each file.
  std::vector<std::string> added;
  bool refuseAll = true;
  view->SetDropHandler([&](const std::string& path, const std::string&, wxPoint) {
    added.push_back(path);
    return !refuseAll && path != files[1];
  });
  view->DropFiles(files, Client(10, 10));
  ASSERT_EQ(prompt.messages.size(), 1u);
  EXPECT_EQ(prompt.messages[0].caption, "Could Not Add Files");
  EXPECT_EQ(prompt.messages[0].text,
            "The following 3 dropped files could not be added to the project\nbecause they are "
            "unsupported or invalid files:\n\n" + files[0] + "\n" + files[1] + "\n" + files[2]);
  added.clear();
  refuseAll = false;
  view->DropFiles(files, Client(10, 10));
  EXPECT_EQ(added.size(), 3u);
  ASSERT_EQ(prompt.messages.size(), 2u);
  EXPECT_EQ(prompt.messages[1].text,
            "The following dropped file could not be added to the project\nbecause it is an "
            "unsupported or invalid file:\n\n" + files[1]);
}

// The pointer drags an object and clicks the top ruler; leaves the view with a selection and
// the rulers in out/tests/artifacts/design_view.png for review.
TEST_F(UiDesignView, PointerDragsAnObjectAndClicksARuler) {
  KW_REQUIRE_DISPLAY();
  CKivraBaseObject* a = Add("A", 100, 100, 200, 150);
  Add("B", 230, 60, 330, 200);
  view->Refresh(false);
  ASSERT_TRUE(kwtest::WaitFor([&] { return view->GetSelectedCount() == 0; }));
  view->SetClock([] { return int64_t(wxGetLocalTimeMillis().GetValue()); });
  wxUIActionSimulator sim;
  auto screen = [&](int x, int y) { return view->ClientToScreen(Client(x, y)); };
  sim.MouseMove(screen(150, 125));
  kwtest::WaitFor([] { return false; }, std::chrono::milliseconds(50));
  sim.MouseDown();
  for (int i = 1; i <= 8; ++i) {
    sim.MouseMove(screen(150 + 5 * i, 125 + 2 * i));
    kwtest::WaitFor([] { return false; }, std::chrono::milliseconds(20));
  }
  sim.MouseUp();
  ASSERT_TRUE(kwtest::WaitFor([&] { return !view->IsTracking() && a->Left == 140; }))
      << a->Left << "," << a->Top;
  EXPECT_EQ(a->Top, 116);

  // A click on the top ruler above page x 60 adds a vertical guideline there.
  wxWindow* top = view->Rulers().GetTopRuler();
  const wxPoint onRuler = top->ClientToScreen(wxPoint(doc->m_pageOriginX + 60 - view->ScrollPosition().x, 6));
  sim.MouseMove(onRuler);
  kwtest::WaitFor([] { return false; }, std::chrono::milliseconds(50));
  sim.MouseClick();
  ASSERT_TRUE(kwtest::WaitFor([&] { return Page().Guidelines.Exists(60, true); }));

  doc->SelectObject(Page().FindObjectByName("B"), -1);
  EXPECT_TRUE(Shows(139, 120, Rgb(doc->m_preferences.SelectedObjectBorderColor)));
  kwtest::WaitFor([] { return false; }, std::chrono::milliseconds(100));
  EXPECT_TRUE(kwtest::SaveScreenArtifact(area->GetScreenRect(), "design_view.png"));
}

// An image of one colour, in the project's CD_Root, for an image object at the rectangle.
CKivraImageObject* AddSolidImage(const std::string& cdRoot, CKivraMenuPage& page,
                                 const std::string& name, const wxRect& r, unsigned char red,
                                 unsigned char green, unsigned char blue) {
  if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
  const std::string folder = cdRoot + "/Images";
  std::filesystem::create_directories(folder);
  wxImage picture(r.width, r.height);
  picture.SetRGB(wxRect(0, 0, r.width, r.height), red, green, blue);
  picture.SaveFile(wxString::FromUTF8(folder + "/" + name + ".png"), wxBITMAP_TYPE_PNG);
  auto image = std::make_unique<CKivraImageObject>();
  image->Name = name;
  image->Filename = "Images\\" + name + ".png";
  image->Left = r.x, image->Top = r.y, image->Right = r.GetRight() + 1,
  image->Bottom = r.GetBottom() + 1;
  CKivraImageObject* raw = image.get();
  page.Objects.push_back(std::move(image));
  return raw;
}

// The design view keeps its order over a plug-in object: an image in front of a Slider and
// the image's selection handles are drawn over the trackbar, which is painted, not a window.
TEST_F(UiDesignView, ObjectsInFrontOfASliderAndTheirHandlesStayVisible) {
  KW_REQUIRE_DISPLAY();
  const CObjectPluginFile* slider = nullptr;
  for (size_t i = 0; i < doc->m_objectPluginFiles.GetCount(); ++i)
    if (doc->m_objectPluginFiles.GetAt(i).Name == "Slider") slider = &doc->m_objectPluginFiles.GetAt(i);
  ASSERT_NE(slider, nullptr) << "the Slider plug-in is not installed in " << KW_APP_DIR;
  auto plugin = std::make_unique<CKivraPluginObject>();
  plugin->Name = "Slider1";
  plugin->DLLFile = slider->DllFile;
  plugin->Left = 40, plugin->Top = 60, plugin->Right = 340, plugin->Bottom = 110;
  Page().Objects.push_back(std::move(plugin));
  CKivraImageObject* front = AddSolidImage(doc->m_projectResources.GetBaseFolder(), Page(), "Front", wxRect(150, 70, 60, 80), 0xE0, 0x10, 0x80);
  doc->SelectObject(front, -1);

  const uint32_t image = 0xE01080;
  ASSERT_TRUE(Shows(180, 80, image)) << std::hex << PagePixel(180, 80);
  for (wxWindow* child : view->GetChildren()) EXPECT_FALSE(child->IsShown()) << child->GetName();
  // The handle at the image's top-left corner is white inside its border.
  EXPECT_EQ(PagePixel(147, 67), 0xFFFFFFu);
  EXPECT_EQ(PagePixel(180, 100), image);
  // Left of the image the trackbar shows: trough and thumb, not one flat colour and not the
  // page showing through.
  const wxImage shot = kwtest::GrabScreen(
      wxRect(view->ClientToScreen(Client(40, 60)), wxSize(100, 50)));
  ASSERT_TRUE(shot.IsOk());
  std::set<uint32_t> colours;
  int page = 0;
  for (int y = 0; y < shot.GetHeight(); ++y)
    for (int x = 0; x < shot.GetWidth(); ++x) {
      const uint32_t rgb = (uint32_t(shot.GetRed(x, y)) << 16) |
                           (uint32_t(shot.GetGreen(x, y)) << 8) | shot.GetBlue(x, y);
      colours.insert(rgb);
      page += rgb == Rgb(kwtest::kMainPageColour);
    }
  EXPECT_GE(colours.size(), 3u);
  EXPECT_EQ(page, 0);
}

// A video object shows its movie's still frame above the player window's control bar, under
// its selection handles; the picture is saved as out/tests/artifacts/design_view_video.png.
TEST_F(UiDesignView, VideoObjectShowsThePlayerWindowsDesignLookUnderItsHandles) {
  KW_REQUIRE_DISPLAY();
  const std::string clip = doc->m_projectResources.GetBaseFolder() + "/clip.avi";
  if (!kwtest::MakeTestClip(clip, 160, 120)) GTEST_SKIP() << "GStreamer cannot make the clip";
  InstallVideoWndDesignPreview();
  auto* video = static_cast<CKivraVideoObject*>(Add("Video1", 60, 50, 300, 250, DOT_VIDEO));
  video->MovieFile = "clip.avi";
  video->CtrlBackColor = 0x00603010;
  video->CtrlForeColor = 0x00FFFFFF;
  doc->SelectObject(video, -1);
  const uint32_t bar = Rgb(video->CtrlBackColor);
  // The movie opens in the background (this view has no frame to be told through): once it
  // has, the next paint shows the frame.
  bool refreshed = false;
  const bool shown = Shows(298, 248, bar) && kwtest::WaitFor([&] {
    const IVideoDesignPreview* preview = video->GetPreviewWindow();
    if (!refreshed && preview && !preview->IsLoading()) view->Refresh(false), refreshed = true;
    const uint32_t frame = PagePixel(180, 120);
    return (frame >> 16) > 180u && (frame & 0xFFFF) < 0x5050u;
  });
  kwtest::SaveScreenArtifact(view->GetScreenRect(), "design_view_video.png");
  SetVideoDesignPreviewFactory(nullptr);
  ASSERT_TRUE(shown) << std::hex << PagePixel(298, 248);
  ASSERT_NE(nullptr, GetDesignPreviewVideoWnd(video->GetPreviewWindow()));
  // The red still frame, the play glyph in the fore colour, no child window over the page.
  const uint32_t frame = PagePixel(180, 120);
  EXPECT_GT(frame >> 16, 180u) << std::hex << frame;
  EXPECT_LT(frame & 0xFFFF, 0x5050u) << std::hex << frame;
  EXPECT_EQ(PagePixel(60 + 4 + 8, 250 - 24 + 12), 0xFFFFFFu);
  for (wxWindow* child : view->GetChildren()) EXPECT_FALSE(child->IsShown()) << child->GetName();
  // The handle at the object's top-left corner is drawn over the picture.
  EXPECT_EQ(PagePixel(57, 47), 0xFFFFFFu);
}

// The runtime stand-in draws a page with the designer's own object drawing: what it draws is
// what the design view shows of the page, point for point.
TEST_F(UiDesignView, StandinDrawsThePageWhereTheViewDrawsIt) {
  KW_REQUIRE_DISPLAY();
  AddSolidImage(doc->m_projectResources.GetBaseFolder(), Page(), "Back", wxRect(30, 40, 200, 120), 0x10, 0xA0, 0x30);
  AddSolidImage(doc->m_projectResources.GetBaseFolder(), Page(), "Over", wxRect(150, 100, 120, 100), 0xF0, 0xD0, 0x20);
  Add("Spot", 300, 200, 380, 280);
  ASSERT_TRUE(Shows(200, 150, 0xF0D020u));

  const int W = doc->m_projectInfo.Width, H = doc->m_projectInfo.Height;
  const wxImage viewShot = kwtest::GrabScreen(wxRect(view->ClientToScreen(Client(0, 0)), wxSize(W, H)));
  ASSERT_TRUE(viewShot.IsOk());
  StandinPages pages;
  pages.push_back(std::make_unique<CKivraMenuPage>());
  {
    // Through the binary record, as the built data stream carries it.
    platform::Archive out;
    Page().Serialize(out);
    platform::Archive in(out.TakeBuffer());
    pages[0]->Serialize(in);
    ASSERT_TRUE(in.IsOk());
  }
  ASSERT_EQ(pages[0]->Objects.size(), 3u);
  wxBitmap bitmap(W, H);
  {
    wxMemoryDC dc(bitmap);
    DrawStandinPage(dc, nullptr, doc->m_projectInfo, pages, 0);
  }
  const wxImage drawn = bitmap.ConvertToImage();
  int same = 0, total = 0;
  for (int y = 0; y < H; y += 4)
    for (int x = 0; x < W; x += 4) {
      ++total;
      same += viewShot.GetRed(x, y) == drawn.GetRed(x, y) &&
              viewShot.GetGreen(x, y) == drawn.GetGreen(x, y) &&
              viewShot.GetBlue(x, y) == drawn.GetBlue(x, y);
    }
  EXPECT_GE(same, total * 99 / 100) << same << " of " << total;
  EXPECT_EQ(drawn.GetRed(200, 150), 0xF0);   // the object in front
  EXPECT_EQ(drawn.GetGreen(60, 60), 0xA0);   // the one behind it
}

// The stand-in's window: the project's size, the first page; Page Down and Page Up move
// between the pages and stop at the ends; Escape closes it.
TEST_F(UiDesignView, StandinWindowPagesAndCloses) {
  KW_REQUIRE_DISPLAY();
  CKivraProjectInfo settings;
  settings.Width = 320, settings.Height = 200;
  settings.WindowTitle = "Menu";
  StandinPages pages;
  for (const char* name : {"One", "Two"}) {
    pages.push_back(std::make_unique<CKivraMenuPage>());
    pages.back()->Name = name;
  }
  wxFrame* standin = CreateStandinFrame(settings, pages);
  standin->Move(kwtest::UiWindowLeft(), 560);
  standin->Show();
  ASSERT_TRUE(kwtest::WaitFor([&] { return standin->IsShownOnScreen(); }));
  EXPECT_EQ(standin->GetClientSize(), wxSize(320, 200));
  const std::string mark = std::string(" ") + kStandinTitleMark;
  EXPECT_EQ(standin->GetTitle(), "Menu - One" + mark);
  wxWindow* canvas = standin->GetChildren().front();
  auto press = [&](int code) {
    wxKeyEvent key(wxEVT_CHAR_HOOK);
    key.m_keyCode = code;
    key.SetEventObject(canvas);
    canvas->GetEventHandler()->ProcessEvent(key);
  };
  const struct {
    int key;
    const char* title;
  } steps[] = {{WXK_PAGEDOWN, "Menu - Two"}, {WXK_PAGEDOWN, "Menu - Two"},
               {WXK_PAGEUP, "Menu - One"},   {WXK_PAGEUP, "Menu - One"}};
  for (const auto& s : steps) {
    press(s.key);
    EXPECT_EQ(standin->GetTitle(), s.title + mark);
  }
  wxWeakRef<wxFrame> alive(standin);
  press(WXK_ESCAPE);
  EXPECT_TRUE(kwtest::WaitFor([&] { return !alive; }));
}

}  // namespace
