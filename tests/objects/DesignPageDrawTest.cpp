// A page with one object of every kind drawn into a bitmap, back to front as the design view
// draws it. The picture is kept under the build tree (tests/artifacts/design_page.png) for
// review.
#include <filesystem>

#include <gtest/gtest.h>
#include <wx/image.h>
#include <wx/stdpaths.h>

#include "objects/DesignObjectFactory.h"
#include "objects/KivraButtonObject.h"
#include "objects/KivraComboBoxObject.h"
#include "objects/KivraEditFieldObject.h"
#include "objects/KivraHotspotObject.h"
#include "objects/KivraImageObject.h"
#include "objects/KivraListBoxObject.h"
#include "objects/KivraParagraphObject.h"
#include "objects/KivraProgressObject.h"
#include "objects/KivraTextObject.h"
#include "objects/KivraTreeObject.h"
#include "objects/KivraVideoObject.h"
#include "tests/common/GuiTest.h"
#include "tests/common/VideoClipFixture.h"
#include "tests/objects/DrawFixtures.h"
#include "tests/objects/DrawTestSupport.h"

namespace {

constexpr int32_t kAllKinds[] = {DOT_BUTTON,  DOT_LABEL,   DOT_PARAGRAPH, DOT_IMAGE,   DOT_FLASH,
                                 DOT_VIDEO,   DOT_WEB,     DOT_INPUT,     DOT_HOTSPOT, DOT_LISTBOX,
                                 DOT_COMBOBOX, DOT_PROGRESS, DOT_TREE,    DOT_PLUGIN};

void Place(CKivraBaseObject& o, int x, int y, int w, int h) {
  o.Left = x, o.Top = y, o.Right = x + w, o.Bottom = y + h;
}

std::string ArtifactPath() {
  const std::filesystem::path exe(wxStandardPaths::Get().GetExecutablePath().ToStdString());
  const std::filesystem::path dir = exe.parent_path() / "artifacts";
  std::filesystem::create_directories(dir);
  return (dir / "design_page.png").string();
}

}  // namespace

TEST(DesignPageDraw, EveryKindOnOnePage) {
  KW_REQUIRE_DISPLAY();
  kwtest::CTempFolder dir;
  kwtest::CFolderServices services(dir.Path());
  kwtest::CScopedServices scope(services);
  // A face for the button and a half-transparent picture (larger than its object) whose
  // bottom-left quarter is the key colour.
  {
    std::map<std::string, std::string> files;
    files["face.png"] = kwtest::SolidPng(60, 20, 0xFF2050A0);
    files["_manifest.xml"] = kwtest::ButtonManifest(
        {"face.png", "face.png", "face.png", "face.png", "face.png", "face.png"});
    kwtest::WriteZip(dir.Path("blue.btn"), files);
    CRasterImage pic;
    kwtest::FillPicture(pic, 400, 300, 0xFFE03030);
    for (int y = 150; y < 300; ++y)
      for (int x = 0; x < 200; ++x) {
        uint8_t* p = pic.GetPixels() + 4 * (size_t(y) * 400 + x);
        p[0] = 0, p[1] = 255, p[2] = 0;
      }
    kwtest::WriteFile(dir.Path("photo.png"), kwtest::EncodePng(pic));
  }
  // Red frames for the video; without GStreamer's encoders the video shows its placeholder.
  const bool haveClip = kwtest::MakeTestClip(dir.Path("clip.avi"), 64, 48);

  std::vector<std::unique_ptr<CKivraBaseObject>> page;
  int slot = 0;
  for (int32_t kind : kAllKinds) {
    auto o = CreateObjectOfType(kind);
    ASSERT_TRUE(o) << kind;
    Place(*o, 10 + (slot % 4) * 200, 10 + (slot / 4) * 150, 180, 120);
    ++slot;
    page.push_back(std::move(o));
  }
  auto& button = static_cast<CKivraButtonObject&>(*page[0]);
  button.Filename = "blue.btn";
  button.Caption = "Start";
  button.Font.Height = -18;
  auto& label = static_cast<CKivraTextObject&>(*page[1]);
  label.Text = "Label\ntwo lines";
  label.NormalColor = 0x000080;
  auto& paragraph = static_cast<CKivraParagraphObject&>(*page[2]);
  paragraph.TransBG = 0;
  paragraph.BackColor = 0xE0FFFF;
  paragraph.Border = 1;
  paragraph.Text = std::string(CKivraParagraphObject::kDefaultText) + " " + paragraph.Text;
  auto& image = static_cast<CKivraImageObject&>(*page[3]);
  image.Filename = "photo.png";
  image.UseTransColor = 1;
  image.TransClr = 0x00FF00;
  image.Opacity = 50;
  auto& video = static_cast<CKivraVideoObject&>(*page[5]);
  video.MovieFile = "clip.avi";
  video.SizeMode = 0;
  auto& input = static_cast<CKivraEditFieldObject&>(*page[7]);
  input.BackgroundColor = 0xFFE0C0;
  auto& list = static_cast<CKivraListBoxObject&>(*page[9]);
  list.BackgroundColor = 0xC0FFC0;
  auto& combo = static_cast<CKivraComboBoxObject&>(*page[10]);
  combo.BackgroundColor = 0xFFFF00;
  auto& tree = static_cast<CKivraTreeObject&>(*page[12]);
  tree.BackgroundColor = 0xF0E0D0;
  // A second button and image whose files are missing show placeholders.
  auto missingButton = std::make_unique<CKivraButtonObject>();
  missingButton->Filename = "buttons\\missing.btn";
  Place(*missingButton, 410, 460, 180, 60);
  auto missingImage = std::make_unique<CKivraImageObject>();
  missingImage->Filename = "images\\missing.png";
  Place(*missingImage, 610, 460, 180, 60);
  page.push_back(std::move(missingButton));
  page.push_back(std::move(missingImage));

  kwtest::CCanvas canvas(820, 600, wxColour(200, 200, 200));
  for (auto& o : page) o->Draw(nullptr, &canvas.DC(), 0, 0);
  const wxImage img = canvas.Image();
  if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
  ASSERT_TRUE(img.SaveFile(wxString::FromUTF8(ArtifactPath()), wxBITMAP_TYPE_PNG));

  auto px = [&](int x, int y) { return kwtest::CCanvas::PixelOf(img, x, y); };
  // Button: its face fills the object.
  EXPECT_EQ(px(15, 15), 0x2050A0u);
  // Label: fitted to its text at its top-left corner.
  EXPECT_EQ(label.Left, 210);
  EXPECT_LT(label.Right - label.Left, 180);
  // Paragraph: background inside, border at the edge.
  EXPECT_EQ(px(420, 125), 0xFFFFE0u);
  EXPECT_EQ(px(410, 60), 0x000000u);
  // Image: red at half opacity over the grey page; the keyed quarter shows the page.
  const uint32_t faded = px(620, 20);
  EXPECT_NEAR(int(faded >> 16), (0xE0 * 127 + 200 * 128) / 255, 3);
  EXPECT_NEAR(int(faded & 0xFF), (0x30 * 127 + 200 * 128) / 255, 3);
  EXPECT_EQ(px(620, 120), 0xC8C8C8u) << "keyed out";
  // Hotspot (slot 8: third row, first column): dotted outline, inside untouched.
  EXPECT_EQ(px(100, 370), 0xC8C8C8u);
  int dark = 0;
  for (int x = 10; x < 190; ++x) dark += px(x, 310) == 0;
  EXPECT_GT(dark, 60);
  // Flash and web objects without a player, and the plug-in object without its plug-in: the
  // white placeholder box over the whole object.
  for (const wxPoint at : {wxPoint(20, 270), wxPoint(420, 270), wxPoint(220, 570)})
    EXPECT_EQ(px(at.x, at.y), 0xFFFFFFu) << at.x << "," << at.y;
  // Video (210, 160): the still frame above the control bar of 16 + 12 rows.
  if (haveClip) {
    const uint32_t frame = px(300, 200);
    EXPECT_GT(int(frame >> 16), 180);
    EXPECT_LT(int((frame >> 8) & 0xFF), 80);
    EXPECT_NE(px(300, 270), frame) << "the control bar";
  }
  // Input (610, 160): its own background inside the frame, the page outside it.
  EXPECT_EQ(px(780, 270), 0xC0E0FFu);
  EXPECT_EQ(px(605, 200), 0xC8C8C8u);
  // List box (210, 310) in its background colour.
  EXPECT_EQ(px(300, 420), 0xC0FFC0u);
  // Combo box (410, 310): as high as its font asks, not as the object; the page shows below.
  EXPECT_NE(px(500, 315), 0xC8C8C8u);
  EXPECT_EQ(px(500, 400), 0xC8C8C8u);
  // Progress (610, 310) at half range: blocks in the bar colour on the left, white on the right.
  EXPECT_EQ(px(615, 370), 0x28D22Bu);
  EXPECT_EQ(px(780, 370), 0xFFFFFFu);
  // Tree (10, 460): its background, and the first node's text near the top.
  EXPECT_EQ(px(150, 570), 0xD0E0F0u);
  EXPECT_GT(kwtest::CCanvas::DarkPixels(img, wxRect(14, 462, 170, 20)), 10);
  // Placeholders of the missing files: white boxes with their icon.
  EXPECT_EQ(px(420, 512), 0xFFFFFFu);
  EXPECT_EQ(px(620, 512), 0xFFFFFFu);
  EXPECT_EQ(px(624, 478), 0x228B22u) << "the image icon's hill";
}
