// Draws the designer's splash, About, error-report, wizard and Welcome pictures into data/Data.
// Build and run from the repository root (the Welcome archive needs zip):
//   g++ -std=c++20 data/artwork/MakeArtwork.cpp $(wx-config --cxxflags --libs core,base) \
//       -o /tmp/make-artwork && /tmp/make-artwork data/Data
#include <cstdlib>
#include <memory>
#include <string>

#include <wx/app.h>
#include <wx/dcgraph.h>
#include <wx/dcmemory.h>
#include <wx/graphics.h>
#include <wx/image.h>

namespace {

// The palette the pictures share: navy to teal for backgrounds, paper for the light strip and the
// accent for lines and marks.
const wxColour kNavy(22, 38, 66), kTeal(28, 122, 140), kPaper(246, 244, 239), kAccent(222, 96, 42);

// With 24 bits there is no alpha channel, so translucent shapes blend into what is already
// painted. Callers therefore cover the whole canvas first.
wxBitmap Canvas(int w, int h) { return wxBitmap(w, h, 24); }

// The end point is the opposite corner, so the colours run diagonally from top left to bottom
// right. The transparent pen stays set afterwards; callers that need an outline set their own.
void Gradient(wxGraphicsContext* gc, double x, double y, double w, double h, wxColour a,
              wxColour b) {
  gc->SetPen(*wxTRANSPARENT_PEN);
  gc->SetBrush(gc->CreateLinearGradientBrush(x, y, x + w, y + h, a, b));
  gc->DrawRectangle(x, y, w, h);
}

// A stylised disc: the product makes autorun CDs.
void Disc(wxGraphicsContext* gc, double cx, double cy, double r, int alpha) {
  // alpha is the strength of the outline and the hub, 0 to 255; the body gets a quarter of it, so
  // 110 gives 27.
  gc->SetPen(wxPen(wxColour(255, 255, 255, alpha), 2));
  gc->SetBrush(wxBrush(wxColour(255, 255, 255, alpha / 4)));
  gc->DrawEllipse(cx - r, cy - r, 2 * r, 2 * r);
  gc->SetBrush(*wxTRANSPARENT_BRUSH);
  // Two inner rings at 78 and 56 percent of the radius: 45.24 and 32.48 for a radius of 58.
  for (double f : {0.78, 0.56}) gc->DrawEllipse(cx - r * f, cy - r * f, 2 * r * f, 2 * r * f);
  gc->SetBrush(wxBrush(wxColour(255, 255, 255, alpha)));
  gc->DrawEllipse(cx - r * 0.16, cy - r * 0.16, r * 0.32, r * 0.32);
}

// Draws the name in white and the version in the accent colour behind it. The name is measured
// while its font is still set, and its width places the version; the leading space makes the gap.
void Title(wxGraphicsContext* gc, double x, double y, double size) {
  gc->SetFont(wxFont(wxFontInfo(size).Family(wxFONTFAMILY_SWISS).Bold()), *wxWHITE);
  gc->DrawText("Kivra Workshop", x, y);
  double w, h, d, e;
  gc->GetTextExtent("Kivra Workshop", &w, &h, &d, &e);
  gc->SetFont(wxFont(wxFontInfo(size).Family(wxFONTFAMILY_SWISS).Bold()), kAccent);
  gc->DrawText(" 6.0", x + w, y);
}

// The type is passed explicitly because the .jpi ending does not tell the toolkit the format. A
// JPEG picture also gets a PNG copy for viewing: splash.jpi becomes /tmp/preview-splash.jpi.png,
// made from the image before compression.
void Save(const wxBitmap& bmp, const std::string& path, wxBitmapType type) {
  wxImage image = bmp.ConvertToImage();
  if (type == wxBITMAP_TYPE_JPEG) image.SetOption(wxIMAGE_OPTION_QUALITY, 92);
  image.SaveFile(path, type);
  if (type == wxBITMAP_TYPE_JPEG) image.SaveFile("/tmp/preview-" + path.substr(path.rfind('/') + 1) + ".png", wxBITMAP_TYPE_PNG);
}

// Splash and About share one look: a dark banner above a light strip that holds the version.
void DrawBox(const std::string& path, bool about) {
  const int w = about ? 460 : 370, h = about ? 300 : 310;
  wxBitmap bmp = Canvas(w, h);
  wxMemoryDC dc(bmp);
  std::unique_ptr<wxGraphicsContext> gc(wxGraphicsContext::Create(dc));
  // The banner ends here and the light strip takes the rest: 300 - 236 = 64 pixels for About, 310
  // - 254 = 56 for the splash.
  const int band = about ? 236 : 254;
  Gradient(gc.get(), 0, 0, w, band, kNavy, kTeal);
  Disc(gc.get(), w - 70, 70, 58, 110);
  Disc(gc.get(), w - 36, 176, 22, 70);
  Title(gc.get(), 24, about ? 92 : 110, about ? 24 : 20);
  gc->SetFont(wxFont(wxFontInfo(10).Family(wxFONTFAMILY_SWISS)), wxColour(210, 228, 236));
  gc->DrawText("Autorun menus and multimedia applications", 26, about ? 136 : 148);
  gc->SetPen(*wxTRANSPARENT_PEN);
  gc->SetBrush(wxBrush(kPaper));
  gc->DrawRectangle(0, band, w, h - band);
  gc->SetBrush(wxBrush(kAccent));
  gc->DrawRectangle(0, band, w, 3);
  if (about) {
    gc->SetFont(wxFont(wxFontInfo(8).Family(wxFONTFAMILY_SWISS)), wxColour(110, 110, 110));
    gc->DrawText("Copyright Corvana. All rights reserved.", 23, 282);
  } else {
    gc->SetFont(wxFont(wxFontInfo(8).Family(wxFONTFAMILY_SWISS)), wxColour(110, 110, 110));
    gc->DrawText("Starting...", w - 70, 296);
  }
  // The order matters: the graphics context draws through the device context and must finish
  // first, then the bitmap is released, and only then can Save convert it. The other drawing
  // functions end the same way.
  gc.reset();
  dc.SelectObject(wxNullBitmap);
  Save(bmp, path, wxBITMAP_TYPE_JPEG);
}

void DrawErrorBanner(const std::string& path) {
  wxBitmap bmp = Canvas(480, 56);
  wxMemoryDC dc(bmp);
  std::unique_ptr<wxGraphicsContext> gc(wxGraphicsContext::Create(dc));
  Gradient(gc.get(), 0, 0, 480, 56, kNavy, kTeal);
  Disc(gc.get(), 440, 28, 22, 100);
  gc->SetFont(wxFont(wxFontInfo(13).Family(wxFONTFAMILY_SWISS).Bold()), *wxWHITE);
  gc->DrawText("Error Report", 18, 16);
  gc->SetBrush(wxBrush(kAccent));
  gc->SetPen(*wxTRANSPARENT_PEN);
  // The accent line fills the last three rows, 53 + 3 = 56.
  gc->DrawRectangle(0, 53, 480, 3);
  gc.reset();
  dc.SelectObject(wxNullBitmap);
  Save(bmp, path, wxBITMAP_TYPE_JPEG);
}

// Writes bg.png and then sixteen button pictures, four buttons in four states, into a folder that
// must exist. The background comes first because the buttons are cut from it.
void DrawWelcome(const std::string& folder) {
  const int w = 502, h = 320;
  {
    wxBitmap bmp = Canvas(w, h);
    wxMemoryDC dc(bmp);
    std::unique_ptr<wxGraphicsContext> gc(wxGraphicsContext::Create(dc));
    Gradient(gc.get(), 0, 0, w, h, kNavy, kTeal);
    Disc(gc.get(), w - 60, 40, 48, 90);
    Title(gc.get(), 20, 18, 20);
    gc->SetFont(wxFont(wxFontInfo(9).Family(wxFONTFAMILY_SWISS)), wxColour(210, 228, 236));
    gc->DrawText("What would you like to do?", 22, 54);
    gc.reset();
    dc.SelectObject(wxNullBitmap);
    Save(bmp, folder + "/bg.png", wxBITMAP_TYPE_PNG);
  }
  const char* names[] = {"create", "open", "restore", "exit"};
  const char* labels[] = {"Create a new project", "Open an existing project",
                          "Restore the last project", "Exit"};
  const char* states[] = {"norm", "over", "down", "disabled"};
  for (int b = 0; b < 4; ++b)
    for (int s = 0; s < 4; ++s) {
      wxBitmap bmp = Canvas(464, 42);
      wxMemoryDC dc(bmp);
      std::unique_ptr<wxGraphicsContext> gc(wxGraphicsContext::Create(dc));
      // The button's own backdrop is the background behind it (x 19, y 81 + 54 b).
      wxImage bg(folder + "/bg.png");
      // The last button's piece ends at y 81 + 162 + 42 = 285 and x 19 + 464 = 483, inside the 502
      // by 320 background. Changing the sizes must keep it inside.
      gc->DrawBitmap(wxBitmap(bg.GetSubImage(wxRect(19, 81 + 54 * b, 464, 42))), 0, 0, 464, 42);
      // Over lightens the backdrop more than normal and down darkens it. Disabled shares the
      // normal fill and differs by its fainter outline, grey dot and grey text.
      const wxColour fill = s == 1   ? wxColour(255, 255, 255, 70)
                            : s == 2 ? wxColour(0, 0, 0, 60)
                                     : wxColour(255, 255, 255, 34);
      gc->SetBrush(wxBrush(fill));
      gc->SetPen(wxPen(wxColour(255, 255, 255, s == 3 ? 40 : 120), 1));
      gc->DrawRoundedRectangle(1, 1, 461, 39, 7);
      gc->SetBrush(wxBrush(s == 3 ? wxColour(150, 150, 150) : kAccent));
      gc->SetPen(*wxTRANSPARENT_PEN);
      gc->DrawEllipse(14, 13, 16, 16);
      gc->SetFont(wxFont(wxFontInfo(11).Family(wxFONTFAMILY_SWISS).Bold()),
                  s == 3 ? wxColour(170, 180, 190) : *wxWHITE);
      // Only the text moves by a pixel when pressed; the dot stays in place.
      gc->DrawText(labels[b], 42 + (s == 2 ? 1 : 0), 11 + (s == 2 ? 1 : 0));
      gc.reset();
      dc.SelectObject(wxNullBitmap);
      Save(bmp, folder + "/" + names[b] + "_" + states[s] + ".png", wxBITMAP_TYPE_PNG);
    }
}
// The Publish wizard's banner over the top of every page.
void DrawPublishBanner(const std::string& path) {
  const int w = 620, h = 60;
  wxBitmap bmp = Canvas(w, h);
  wxMemoryDC dc(bmp);
  std::unique_ptr<wxGraphicsContext> gc(wxGraphicsContext::Create(dc));
  Gradient(gc.get(), 0, 0, w, h, kNavy, kTeal);
  Disc(gc.get(), w - 44, 30, 24, 110);
  Disc(gc.get(), w - 84, 30, 16, 60);
  gc->SetFont(wxFont(wxFontInfo(15).Family(wxFONTFAMILY_SWISS).Bold()), *wxWHITE);
  gc->DrawText("Publish Project", 18, 10);
  gc->SetFont(wxFont(wxFontInfo(9).Family(wxFONTFAMILY_SWISS)), wxColour(220, 232, 236));
  gc->DrawText("Build and deliver to a folder, a disc, an ISO image or one executable", 18, 36);
  gc->SetBrush(wxBrush(kAccent));
  gc->SetPen(*wxTRANSPARENT_PEN);
  gc->DrawRectangle(0, h - 3, w, 3);
  gc.reset();
  dc.SelectObject(wxNullBitmap);
  Save(bmp, path, wxBITMAP_TYPE_JPEG);
}

// The Action Wizard's strip on the left of both pages.
void DrawActionWizardStrip(const std::string& path) {
  const int w = 140, h = 330;
  wxBitmap bmp = Canvas(w, h);
  wxMemoryDC dc(bmp);
  std::unique_ptr<wxGraphicsContext> gc(wxGraphicsContext::Create(dc));
  Gradient(gc.get(), 0, 0, w, h, kNavy, kTeal);
  // This disc is cut by the strip's edges on purpose of its numbers: centre 30, 290 with radius 46
  // reaches x -16 and y 336.
  Disc(gc.get(), 30, h - 40, 46, 70);
  Disc(gc.get(), 112, h - 110, 22, 50);
  gc->SetFont(wxFont(wxFontInfo(16).Family(wxFONTFAMILY_SWISS).Bold()), *wxWHITE);
  gc->DrawText("Action", 14, 18);
  gc->DrawText("Wizard", 14, 42);
  // A call being assembled: a name and its argument slots.
  gc->SetFont(wxFont(wxFontInfo(9).Family(wxFONTFAMILY_TELETYPE)), wxColour(220, 232, 236));
  gc->DrawText("Page.Jump(", 14, 92);
  gc->SetPen(*wxTRANSPARENT_PEN);
  for (int i = 0; i < 3; ++i) {
    gc->SetBrush(wxBrush(i == 0 ? kAccent : wxColour(255, 255, 255, 60)));
    // The slots shrink by 14 pixels each, to widths 86, 72 and 58, at y 114, 136 and 158. The last
    // ends at 172, just above the closing bracket at 178.
    gc->DrawRoundedRectangle(24, 114 + 22 * i, 86 - 14 * i, 14, 3);
  }
  gc->DrawText(")", 14, 178);
  gc->SetBrush(wxBrush(kAccent));
  gc->DrawRectangle(w - 3, 0, 3, h);
  gc.reset();
  dc.SelectObject(wxNullBitmap);
  Save(bmp, path, wxBITMAP_TYPE_JPEG);
}

// Does all its work in OnInit, once the toolkit is up, and returns false there so that no event
// loop starts.
class App : public wxApp {
 public:
  bool OnInit() override {
    wxInitAllImageHandlers();
    const std::string out = argc > 1 ? std::string(argv[1].utf8_str()) : "data/Data";
    DrawBox(out + "/splash.jpi", false);
    DrawBox(out + "/about.jpi", true);
    DrawErrorBanner(out + "/err_dlg.jpi");
    DrawPublishBanner(out + "/publish_wiz.jpi");
    DrawActionWizardStrip(out + "/act_wiz.jpi");
    const std::string tmp = "/tmp/kw-intro";
    // Starting with an empty folder matters because the archive takes every PNG found in it.
    std::system(("rm -rf " + tmp + " && mkdir -p " + tmp).c_str());
    DrawWelcome(tmp);
    std::system(("rm -f " + out + "/intro.qzp && cd " + tmp + " && zip -q -P quabrix " + out +
                 "/intro.qzp *.png")
                    .c_str());
    return false;
  }
};

}  // namespace

// Supplies main, which starts the toolkit before OnInit draws anything.
wxIMPLEMENT_APP(App);
