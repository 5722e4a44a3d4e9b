// Objects that copy a kept picture of themselves frame after frame: after any change of a
// property, of the size, of the file or of the page beneath, the next frame must show what a
// newly made object shows, and leave the same state behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

#include "objects/KivraButtonObject.h"
#include "objects/KivraHotspotObject.h"
#include "objects/KivraImageObject.h"
#include "objects/KivraParagraphObject.h"
#include "objects/KivraTextObject.h"
#include "tests/common/GuiTest.h"
#include "tests/objects/DrawFixtures.h"
#include "tests/objects/DrawTestSupport.h"

namespace {

// Member order matters: the services are built from the folder's path and the scope from the
// services, and they are torn down in reverse, so the folder outlives both.
struct SPageFixture {
  kwtest::CTempFolder dir;
  kwtest::CFolderServices services{dir.Path()};
  kwtest::CScopedServices scope{services};
  // Writes a button archive with two plain pictures. The manifest has six entries, the first three
  // using the up picture and the last three the down picture, so two colours are enough to tell
  // the halves apart. Calling it again with the same name replaces the button's content, which the
  // reload test depends on.
  void WriteButtonFile(const std::string& name, uint32_t up, uint32_t down) {
    kwtest::WriteZip(
        dir.Path(name),
        {{"up.png", kwtest::SolidPng(30, 10, up)},
         {"down.png", kwtest::SolidPng(30, 10, down)},
         {"_manifest.xml", kwtest::ButtonManifest({"up.png", "up.png", "up.png", "down.png",
                                                   "down.png", "down.png"})}});
  }
};

// The page beneath is not white, so that a picture kept over the wrong background shows.
wxImage Frame(CKivraBaseObject& o, const wxColour& page = wxColour(20, 120, 90)) {
  // Every frame gets a new canvas, so nothing left over from an earlier frame can hide a part that
  // was not painted. At 260 by 160 it holds the whole rectangle from PlaceAt, even after the
  // changes that move an object a few pixels.
  kwtest::CCanvas canvas(260, 160, page);
  canvas.DC().SetPen(*wxBLACK_PEN);
  o.Draw(nullptr, &canvas.DC(), 0, 0);
  return canvas.Image();
}

// The sizes are compared first because std::equal reads as many bytes from b as a has. Each pixel
// counts three bytes, red, green and blue; alpha is not compared.
bool SamePixels(const wxImage& a, const wxImage& b) {
  return a.GetSize() == b.GetSize() &&
         std::equal(a.GetData(), a.GetData() + size_t(a.GetWidth()) * a.GetHeight() * 3,
                    b.GetData());
}

// Wraps a change written for kind K so that it fits the common list of changes. The cast is
// unchecked, so a change may be applied only to objects made by the maker of the same SKind.
template <class K>
std::function<void(CKivraBaseObject&)> On(std::function<void(K&)> change) {
  return [change](CKivraBaseObject& o) { change(static_cast<K&>(o)); };
}

// One kind of object with its maker and the changes to try on it. The test applies each change to
// two separate objects and expects equal results, so a change must depend on nothing but the
// object it is given. The strings serve the failure messages.
struct SKind {
  const char* name;
  std::function<std::unique_ptr<CKivraBaseObject>()> make;
  std::vector<std::pair<const char*, std::function<void(CKivraBaseObject&)>>> changes;
};

// Gives a rectangle of 180 by 110 with its corner at (30, 20). The pixels sampled further down,
// (40, 30) and (40, 100), lie inside it.
void PlaceAt(CKivraBaseObject& o) { o.Left = 30, o.Top = 20, o.Right = 210, o.Bottom = 130; }

// A maker of an object of kind K in that place, then set up.
template <class K>
std::function<std::unique_ptr<CKivraBaseObject>()> Placed(std::function<void(K&)> setup = {}) {
  // Captures setup by value, so the maker still works after Placed has returned. An empty setup is
  // skipped, since calling an empty std::function throws.
  return [setup] {
    auto o = std::make_unique<K>();
    PlaceAt(*o);
    if (setup) setup(*o);
    return std::unique_ptr<CKivraBaseObject>(std::move(o));
  };
}

using Btn = CKivraButtonObject;
using Par = CKivraParagraphObject;

// Every kind that keeps a picture, each with the changes its picture must follow.
std::vector<SKind> Kinds() {
  // A property that affects the picture of one of these kinds needs an entry here, otherwise the
  // comparison tests never vary it after a frame has been kept.
  return {
      {"button",
       Placed<Btn>([](Btn& b) {
         b.Filename = "face.btn";
         b.Caption = "Go";
       }),
       {{"caption", On<Btn>([](Btn& b) { b.Caption = "Stop"; })},
        {"caption colour", On<Btn>([](Btn& b) { b.UpColor = 0x0000FF; })},
        {"font", On<Btn>([](Btn& b) { b.Font.Height = -30; })},
        {"down", On<Btn>([](Btn& b) { b.Style = 1, b.State = 1; })},
        {"disabled", On<Btn>([](Btn& b) { b.Enabled = 0; })},
        {"caption offset", On<Btn>([](Btn& b) { b.CapXOff = 9; })},
        {"size", On<Btn>([](Btn& b) { b.Right = 150; })},
        {"place", On<Btn>([](Btn& b) { b.Left += 7, b.Right += 7; })},
        {"missing file", On<Btn>([](Btn& b) {
           // The new name and the reload belong together in this case; the image kind below covers
           // a changed name alone.
           b.Filename = "gone.btn";
           b.ReloadResources();
         })}}},
      {"paragraph",
       Placed<Par>([](Par& p) {
         p.TransBG = 0;
         p.Border = 1;
         p.BackColor = 0xE0F0FF;
       }),
       {{"text", On<Par>([](Par& p) { p.Text = "Short."; })},
        {"back colour", On<Par>([](Par& p) { p.BackColor = 0x00FFFF; })},
        {"border", On<Par>([](Par& p) { p.Border = 0; })},
        {"alignment", On<Par>([](Par& p) { p.Alignment = 1; })},
        {"scroll position", On<Par>([](Par& p) { p.VScroll.Position = 3; })},
        {"scroll state the painting makes", On<Par>([](Par& p) {
           // Upsets values that painting works out itself. A frame that just copied the kept
           // picture would leave 999 and the flipped flags in place, while the new object computes
           // them in its first painting, and the bar comparison would show the difference.
           p.VScroll.Total = 999, p.VScroll.ThumbShown = !p.VScroll.ThumbShown;
           p.HScroll.Shown = !p.HScroll.Shown;
         })},
        {"both bars", On<Par>([](Par& p) { p.VSMode = 1, p.HSMode = 1; })},
        {"see-through", On<Par>([](Par& p) { p.TransBG = 1; })},
        {"size", On<Par>([](Par& p) { p.Bottom = 70; })}}},
      {"hotspot",
       Placed<CKivraHotspotObject>(),
       {{"size", [](CKivraBaseObject& o) { o.Right = 100; }},
        {"hidden", [](CKivraBaseObject& o) { o.VisibleAtDesignTime = 0; }}}},
      {"label",
       Placed<CKivraTextObject>([](CKivraTextObject& l) { l.Text = "Label\nsecond line"; }),
       {{"text", On<CKivraTextObject>([](CKivraTextObject& l) { l.Text = "Other"; })},
        {"text of the same size",
         On<CKivraTextObject>([](CKivraTextObject& l) { l.Text = "second line\nLabel"; })},
        {"colour", On<CKivraTextObject>([](CKivraTextObject& l) { l.NormalColor = 0xFFFFFF; })},
        {"font", On<CKivraTextObject>([](CKivraTextObject& l) { l.Font.Italic = 1; })},
        {"turned", On<CKivraTextObject>([](CKivraTextObject& l) { l.Orientation = 90; })},
        {"centred", On<CKivraTextObject>([](CKivraTextObject& l) { l.Alignment = 1; })},
        {"place", [](CKivraBaseObject& o) { o.Left += 3, o.Right += 3; }}}},
      {"missing image",
       Placed<CKivraImageObject>([](CKivraImageObject& i) { i.Filename = "nowhere.png"; }),
       {{"file name", On<CKivraImageObject>([](CKivraImageObject& i) { i.Filename = "x.png"; })},
        {"size", [](CKivraBaseObject& o) { o.Bottom = 60; }}}},
  };
}

}  // namespace

// Compares two objects that receive the same change, one after it has been drawn twice and one
// before its first frame. Their only difference is that drawing history, so unequal pixels mean
// that a stale picture was used.
TEST(KeptDrawing, NextFrameAfterAnyChangeShowsWhatANewObjectShows) {
  KW_REQUIRE_DISPLAY();
  SPageFixture fx;
  fx.WriteButtonFile("face.btn", 0xFF2040C0, 0xFFC04020);
  for (const SKind& kind : Kinds()) {
    for (const auto& [what, change] : kind.changes) {
      std::unique_ptr<CKivraBaseObject> drawn = kind.make();
      Frame(*drawn);
      Frame(*drawn);  // copied from the kept picture
      change(*drawn);
      const wxImage after = Frame(*drawn);
      std::unique_ptr<CKivraBaseObject> fresh = kind.make();
      change(*fresh);
      EXPECT_TRUE(SamePixels(after, Frame(*fresh))) << kind.name << ": " << what;
      // By now both objects have been drawn since the change, so this also covers a picture kept
      // after it.
      EXPECT_TRUE(SamePixels(Frame(*drawn), Frame(*fresh)))
          << kind.name << ": " << what << ", frame after";
      // The cast gives null for the other kinds, which skip the scroll bar checks. For a
      // paragraph, the unchecked cast of fresh is valid because the same maker produced both
      // objects.
      if (auto* p = dynamic_cast<Par*>(drawn.get())) {
        const auto* q = static_cast<Par*>(fresh.get());
        const std::pair<const SParagraphScrollBar*, const SParagraphScrollBar*> bars[] = {
            {&p->VScroll, &q->VScroll}, {&p->HScroll, &q->HScroll}};
        for (const auto& [a, b] : bars) {
          EXPECT_EQ(a->Shown, b->Shown) << what;
          EXPECT_EQ(a->ThumbShown, b->ThumbShown) << what;
          EXPECT_EQ(a->Thumb, b->Thumb) << what;
          EXPECT_EQ(a->Total, b->Total) << what;
          EXPECT_EQ(a->Position, b->Position) << what;
        }
      }
    }
  }
}

TEST(KeptDrawing, CopiesFollowThePageBeneath) {
  KW_REQUIRE_DISPLAY();
  SPageFixture fx;
  fx.WriteButtonFile("face.btn", 0xFF2040C0, 0xFFC04020);
  // The repeated white lets the second frame reuse a kept picture. The later colours then demand a
  // new background, and the last white must not bring back an outdated one.
  const wxColour pages[] = {wxColour(255, 255, 255), wxColour(255, 255, 255),
                            wxColour(200, 30, 160), wxColour(0, 0, 0), wxColour(255, 255, 255)};
  for (const SKind& kind : Kinds()) {
    std::unique_ptr<CKivraBaseObject> drawn = kind.make();
    for (const wxColour& page : pages) {
      const wxImage kept = Frame(*drawn, page);
      // A new object for each page supplies the expected picture, since it has never been drawn
      // over another colour.
      std::unique_ptr<CKivraBaseObject> fresh = kind.make();
      EXPECT_TRUE(SamePixels(kept, Frame(*fresh, page)))
          << kind.name << " over " << page.GetAsString();
    }
  }
}

TEST(KeptDrawing, FilesAreReadAgainAfterReloadOrAnotherName) {
  KW_REQUIRE_DISPLAY();
  SPageFixture fx;
  // Up and down share one colour, so the sampled pixel does not depend on the button's state.
  fx.WriteButtonFile("face.btn", 0xFF2040C0, 0xFF2040C0);
  CKivraButtonObject button;
  PlaceAt(button);
  button.Filename = "face.btn";
  // The first frame gives the button a picture to keep; the next one is sampled.
  Frame(button);
  EXPECT_EQ(kwtest::CCanvas::PixelOf(Frame(button), 40, 30), 0x2040C0u);
  // The file replaced on disk shows once the resources are reloaded.
  fx.WriteButtonFile("face.btn", 0xFFC04020, 0xFFC04020);
  button.ReloadResources();
  EXPECT_EQ(kwtest::CCanvas::PixelOf(Frame(button), 40, 30), 0xC04020u);

  // A picture that was missing is read once it is there and the image is freed or renamed.
  CKivraImageObject image;
  PlaceAt(image);
  image.Filename = "late.png";
  EXPECT_EQ(kwtest::CCanvas::PixelOf(Frame(image), 40, 100), 0xFFFFFFu) << "placeholder";
  EXPECT_EQ(image.Loaded, 0);
  // SolidPng takes alpha in the top byte, so 0xFF00FF00 is opaque green and is read back from the
  // canvas as 0x00FF00.
  kwtest::WriteFile(fx.dir.Path("late.png"), kwtest::SolidPng(8, 8, 0xFF00FF00));
  kwtest::WriteFile(fx.dir.Path("other.png"), kwtest::SolidPng(8, 8, 0xFF0000FF));
  // The file name has not changed, so this call is what asks for another attempt at loading.
  image.FreeImage();
  EXPECT_EQ(kwtest::CCanvas::PixelOf(Frame(image), 40, 100), 0x00FF00u);
  image.Filename = "other.png";
  image.FreeImage();
  EXPECT_EQ(kwtest::CCanvas::PixelOf(Frame(image), 40, 100), 0x0000FFu);
  image.Filename = "gone.png";
  image.FreeImage();
  // Draws once with a missing file, so the rename that follows starts from a failed load.
  Frame(image);
  image.Filename = "late.png";
  EXPECT_EQ(kwtest::CCanvas::PixelOf(Frame(image), 40, 100), 0x00FF00u)
      << "a new name is tried without FreeImage";
}
