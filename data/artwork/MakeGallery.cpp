// Writes the installation's gallery, data/Gallery: a few buttons, pictures and sounds of our
// own drawing and synthesis, small enough to ship in the repository; with a second folder, the
// File Layout window's two pictures (mycomputer.png, myproject.png) there. Run from the
// repository root after a build, with a display:
//   cmake --build out --target kw_make_gallery &&
//   xvfb-run -a out/data/kw_make_gallery data/Gallery data/Data
#include <wx/app.h>
#include <wx/dcmemory.h>
#include <wx/graphics.h>
#include <wx/image.h>
#include <wx/mstream.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "objects/ButtonFile.h"
#include "platform/zip/Zip.h"

namespace fs = std::filesystem;

namespace {

// A transparent canvas drawn through a graphics context, saved as PNG.
class Canvas {
 public:
  // The pixels are zeroed before the context is created, because the context takes its starting
  // contents from the image. Alpha holds one byte per pixel and colour three, so a 64 by 64 canvas
  // clears 4096 and 12288 bytes.
  Canvas(int w, int h) : m_image(w, h) {
    m_image.InitAlpha();
    std::fill_n(m_image.GetAlpha(), w * h, 0);
    std::fill_n(m_image.GetData(), w * h * 3, 0);
    m_gc = wxGraphicsContext::Create(m_image);
  }
  // Covers a canvas dropped without Finish; after Finish the pointer is null and nothing is
  // deleted. This body runs before the members are destroyed, so the image outlives the context
  // that writes to it.
  ~Canvas() { delete m_gc; }
  wxGraphicsContext& gc() { return *m_gc; }
  // Deleting the context is what copies the drawing back into the image, so it has to come before
  // the return. gc() must not be used afterwards, since the pointer is then null.
  wxImage Finish() {
    delete m_gc;
    m_gc = nullptr;
    return m_image;
  }

 private:
  wxImage m_image;
  wxGraphicsContext* m_gc = nullptr;
};

// Encodes in memory, so that WriteButton can put a face into the archive without a temporary file.
// It needs the PNG handler that main registers.
std::string PngBytes(const wxImage& image) {
  wxMemoryOutputStream out;
  image.SaveFile(out, wxBITMAP_TYPE_PNG);
  std::string bytes(out.GetLength(), '\0');
  out.CopyTo(bytes.data(), bytes.size());
  return bytes;
}

void Save(const wxImage& image, const fs::path& path, wxBitmapType type) {
  fs::create_directories(path.parent_path());
  if (type == wxBITMAP_TYPE_JPEG) {
    // SetOption changes the image, and the caller's is const, so the quality is set on a copy.
    wxImage copy = image;
    copy.SetOption(wxIMAGE_OPTION_QUALITY, 82);
    copy.SaveFile(wxString::FromUTF8(path.string()), type);
  } else {
    image.SaveFile(wxString::FromUTF8(path.string()), type);
  }
}

// ---- Pictures ----

wxImage Arrow(bool right, const wxColour& colour) {
  Canvas c(64, 64);
  wxGraphicsPath p = c.gc().CreatePath();
  // Both directions share one list of points. For the right arrow x stays as written; for the left
  // one it becomes 64 - x, so the tip moves from 58 to 6 and the tail from 8 to 56.
  const double s = right ? 1 : -1, o = right ? 0 : 64;
  p.MoveToPoint(o + s * 8, 24);
  p.AddLineToPoint(o + s * 34, 24);
  p.AddLineToPoint(o + s * 34, 10);
  p.AddLineToPoint(o + s * 58, 32);
  p.AddLineToPoint(o + s * 34, 54);
  p.AddLineToPoint(o + s * 34, 40);
  p.AddLineToPoint(o + s * 8, 40);
  p.CloseSubpath();
  // The gradient spans y 10 to 54, the full height of the arrow head. ChangeLightness lightens
  // above 100 and darkens below it, which gives a lit top edge and a darker outline from the same
  // colour.
  c.gc().SetBrush(c.gc().CreateLinearGradientBrush(0, 10, 0, 54, colour.ChangeLightness(140),
                                                   colour));
  c.gc().SetPen(wxPen(colour.ChangeLightness(60), 2));
  c.gc().DrawPath(p);
  return c.Finish();
}

wxImage Star(const wxColour& colour) {
  Canvas c(64, 64);
  wxGraphicsPath p = c.gc().CreatePath();
  for (int i = 0; i < 10; ++i) {
    // Ten corners lie 36 degrees apart, the even ones at radius 29 and the odd ones at 12.
    // Starting at -90 degrees puts the first tip on top, as y grows downwards: i = 0 gives (32,
    // 4), and i = 5 gives the inner corner (32, 45).
    const double r = i % 2 ? 12 : 29, a = -M_PI / 2 + i * M_PI / 5;
    const double x = 32 + r * std::cos(a), y = 33 + r * std::sin(a);
    if (i == 0) p.MoveToPoint(x, y);
    else p.AddLineToPoint(x, y);
  }
  p.CloseSubpath();
  // The light starts at (28, 26), up and left of the circle's centre (32, 33), so the star looks
  // lit from that side.
  c.gc().SetBrush(c.gc().CreateRadialGradientBrush(28, 26, 32, 33, 30,
                                                   colour.ChangeLightness(160), colour));
  c.gc().SetPen(wxPen(colour.ChangeLightness(60), 2));
  c.gc().DrawPath(p);
  return c.Finish();
}

wxImage Bullet(const wxColour& colour) {
  Canvas c(32, 32);
  c.gc().SetBrush(c.gc().CreateRadialGradientBrush(12, 11, 16, 16, 14,
                                                   colour.ChangeLightness(175), colour));
  c.gc().SetPen(wxPen(colour.ChangeLightness(55), 1));
  // The circle runs from 3 to 29 in both directions, so its centre is (16, 16), the same as the
  // gradient's, with a margin of 3 left for the outline.
  c.gc().DrawEllipse(3, 3, 26, 26);
  return c.Finish();
}

wxImage Background(const wxColour& top, const wxColour& bottom, bool rings) {
  wxBitmap bitmap(320, 240, 24);
  {
    // The memory DC lives only in this block, so that the bitmap is released from it before
    // ConvertToImage reads the pixels.
    wxMemoryDC dc(bitmap);
    dc.GradientFillLinear(wxRect(0, 0, 320, 240), top, bottom, wxSOUTH);
    if (rings) {
      dc.SetBrush(*wxTRANSPARENT_BRUSH);
      // Radii go 30, 58, 86 and so on up to 394. The centre lies near the lower right corner, so
      // the larger rings are cut off by the picture's edges.
      for (int r = 30; r < 400; r += 28) {
        dc.SetPen(wxPen(bottom.ChangeLightness(112), 2));
        dc.DrawCircle(260, 200, r);
      }
    } else {
      dc.SetPen(*wxTRANSPARENT_PEN);
      dc.SetBrush(wxBrush(wxColour(255, 214, 120)));
      // The sun covers y 124 to 216, and the dark ground drawn after it starts at 180. Drawn in
      // the other order, the whole disc would lie in front of the ground.
      dc.DrawCircle(160, 170, 46);
      dc.SetBrush(wxBrush(wxColour(40, 24, 48)));
      dc.DrawRectangle(0, 180, 320, 60);
    }
  }
  return bitmap.ConvertToImage();
}

// ---- Buttons ----

struct ButtonLook {
  const char* file;
  const char* name;
  const char* desc;
  wxColour base;
  double radius;  // corner radius; half the height makes a pill
};

// One face: 0 normal, 1 highlight, 2 disabled, for the up (false) or down (true) group.
wxImage ButtonFace(const ButtonLook& look, int state, bool down) {
  const int w = 140, h = 40;
  Canvas c(w, h);
  // The disabled face drops the button's own colour for grey; the lightening below applies to
  // state 1 alone.
  wxColour base = state == 2 ? wxColour(150, 150, 150) : look.base;
  if (state == 1) base = base.ChangeLightness(118);
  // An up face runs from light at the top (150) to dark at the bottom (80). A down face runs the
  // other way, 90 to 120, which makes it look pressed in.
  const wxColour light = base.ChangeLightness(down ? 90 : 150), dark = base.ChangeLightness(down ? 120 : 80);
  c.gc().SetBrush(c.gc().CreateLinearGradientBrush(0, 1, 0, h - 2, light, dark));
  c.gc().SetPen(wxPen(base.ChangeLightness(50), 1));
  c.gc().DrawRoundedRectangle(1, 1, w - 3, h - 3, look.radius);
  // The glass highlight over the upper half.
  c.gc().SetPen(*wxTRANSPARENT_PEN);
  c.gc().SetBrush(c.gc().CreateLinearGradientBrush(0, 2, 0, h / 2, wxColour(255, 255, 255, 120),
                                                   wxColour(255, 255, 255, 20)));
  // The gloss sits inside the face, so its corners are 3 tighter: radius 8 becomes 5. The lower
  // bound matters for the square button, whose radius 1 would otherwise become -2.
  c.gc().DrawRoundedRectangle(4, 3, w - 9, h / 2 - 3, std::max(0.0, look.radius - 3));
  return c.Finish();
}

// Builds one button archive: six face pictures followed by the manifest that names them. It gives
// up at the first archive call that does not return 0, and main reports the file.
bool WriteButton(const ButtonLook& look, const fs::path& folder) {
  CButtonFile button;
  button.Type = 0;
  button.Name = look.name;
  button.Desc = look.desc;
  button.Author = "Kivra Workshop";
  button.Text = "Button";
  button.Face = "Sans";
  button.Size = 11;
  button.Bold = 1;
  // The order is fixed by the loop below: index % 3 is the state passed to ButtonFace, and indexes
  // from 3 up are the down group. Index 4 is therefore state 1, down, which is down_highlight.png.
  const char* members[CButtonFile::kFaceCount] = {"up_normal.png",   "up_highlight.png",
                                                  "up_disabled.png", "down_normal.png",
                                                  "down_highlight.png", "down_disabled.png"};
  fs::create_directories(folder);
  const std::string path = (folder / look.file).string();
  // A button left by an earlier run is removed, so the archive starts from nothing.
  fs::remove(path);
  platform::zip::Writer zip;
  if (zip.Open(path) != 0) return false;
  for (int f = 0; f < CButtonFile::kFaceCount; ++f) {
    button.States[f].Image = members[f];
    // Indexes 2 and 5 are the disabled faces and get a greyer label than the white of the others.
    button.States[f].FontColor = f % 3 == 2 ? 0xD0D0D0 : 0xFFFFFF;
    button.States[f].DeltaY = f >= 3 ? 2 : 0;
    const std::string png = PngBytes(ButtonFace(look, f % 3, f >= 3));
    if (zip.AddBuffer(members[f], png.data(), png.size(), 9, "") != 0) return false;
  }
  // The manifest can only be made after the loop, which fills in the picture name, label colour
  // and shift of each state.
  const std::string manifest = button.WriteManifest();
  if (zip.AddBuffer("_manifest.xml", manifest.data(), manifest.size(), 9, "") != 0) return false;
  return zip.Commit() == 0;
}

// ---- Sounds: 8-bit mono PCM ----

void WriteWav(const fs::path& path, int rate, const std::vector<double>& samples) {
  fs::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary);
  auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
  auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
  const uint32_t n = uint32_t(samples.size());
  out.write("RIFF", 4);
  // The RIFF size counts what follows this field: 4 bytes for WAVE, 24 for the format chunk, 8 for
  // the data chunk's header, then one byte per sample.
  u32(36 + n);
  out.write("WAVEfmt ", 8);
  u32(16);
  u16(1);
  u16(1);
  u32(uint32_t(rate));
  // Bytes per second equal the sample rate only because a frame is one byte: one channel of 8
  // bits. Another sample format would change this field, the two after it and both sizes.
  u32(uint32_t(rate));
  u16(1);
  u16(8);
  out.write("data", 4);
  u32(n);
  // 8-bit WAV samples are unsigned with silence at 128. The factor 100 keeps the result between 28
  // and 228, and the clamp catches overlapping notes that add up to more than 1.
  for (double s : samples) out.put(char(uint8_t(std::lround(128 + 100 * std::clamp(s, -1.0, 1.0)))));
}

// Notes (frequency, start and length in seconds) with a soft attack and a decay.
std::vector<double> Tones(int rate, double length,
                          const std::vector<std::array<double, 3>>& notes) {
  // The fraction is cut off: 0.3 seconds at 11025 gives 3307 samples. Times that no note covers
  // stay at 0, which is silence.
  std::vector<double> samples(size_t(rate * length), 0.0);
  for (const auto& [freq, start, len] : notes)
    for (size_t i = size_t(start * rate); i < samples.size() && i < size_t((start + len) * rate);
         ++i) {
      // Time is counted from the note's own start, so the envelope and both sine waves begin at
      // zero for every note.
      const double t = double(i) / rate - start;
      // The level rises over the first 5 milliseconds to avoid a click, and falls to about 3
      // percent (e to the -3.5) by the note's end, so stopping there is hardly heard.
      const double envelope = std::min(1.0, t / 0.005) * std::exp(-3.5 * t / len);
      // Adding lets notes ring into each other. A note is its base tone plus the octave above at
      // 0.3, so it stays within 0.65, and two at once may reach 1.3 before WriteWav clamps them.
      samples[i] += 0.5 * envelope *
                    (std::sin(2 * M_PI * freq * t) + 0.3 * std::sin(4 * M_PI * freq * t));
    }
  return samples;
}

// The File Layout window's pictures: a screen for the computer, a disc in a box for the project.
wxImage ComputerPicture() {
  Canvas c(24, 24);
  auto& g = c.gc();
  // Shapes are placed on half coordinates so that the one-pixel outline, centred on its path,
  // fills whole pixels instead of blurring over two.
  g.SetPen(wxPen(wxColour(60, 60, 70), 1));
  g.SetBrush(wxBrush(wxColour(90, 96, 110)));
  g.DrawRoundedRectangle(1.5, 2.5, 21, 15, 2);
  g.SetBrush(g.CreateLinearGradientBrush(0, 4, 0, 16, wxColour(120, 190, 250), wxColour(30, 90, 180)));
  g.DrawRectangle(3.5, 4.5, 17, 11);
  g.SetBrush(wxBrush(wxColour(90, 96, 110)));
  g.DrawRectangle(9.5, 17.5, 5, 3);
  g.DrawRoundedRectangle(5.5, 20.5, 13, 2.5, 1);
  return c.Finish();
}

wxImage ProjectPicture() {
  Canvas c(24, 24);
  auto& g = c.gc();
  g.SetPen(wxPen(wxColour(150, 110, 30), 1));
  g.SetBrush(g.CreateLinearGradientBrush(0, 6, 0, 22, wxColour(250, 214, 120), wxColour(220, 160, 50)));
  g.DrawRoundedRectangle(1.5, 6.5, 21, 15, 2);
  g.DrawRoundedRectangle(1.5, 4.5, 9, 4, 1.5);
  g.SetPen(wxPen(wxColour(110, 110, 120), 1));
  g.SetBrush(g.CreateRadialGradientBrush(13, 12, 14, 14, 7, wxColour(250, 250, 255), wxColour(170, 180, 200)));
  // Disc, hole and gradient share the centre (14, 14): 8.5 + 5.5 here and 12.5 + 1.5 for the hole.
  // The hole is painted in the box's darker colour, so the box seems to show through.
  g.DrawEllipse(8.5, 8.5, 11, 11);
  g.SetBrush(wxBrush(wxColour(220, 160, 50)));
  g.DrawEllipse(12.5, 12.5, 3, 3);
  return c.Finish();
}

}  // namespace

// Returns 2 when no gallery folder is given, 1 when the toolkit cannot start or a button cannot be
// written, and 0 otherwise.
int main(int argc, char** argv) {
  if (argc < 2) return 2;
  // The toolkit is told of the program name alone, so it does not try to read the folder arguments
  // as its own options.
  int toolkitArgc = 1;
  // The application object has to be in place before wxEntryStart. No event loop is run; the
  // toolkit is started just for drawing and image files.
  wxApp::SetInstance(new wxApp);
  if (!wxEntryStart(toolkitArgc, argv)) return 1;
  // Without the handlers no PNG or JPEG could be saved.
  wxInitAllImageHandlers();
  const fs::path gallery = argv[1];

  const fs::path elements = gallery / "Images" / "Elements";
  Save(Arrow(true, wxColour(38, 110, 200)), elements / "Arrow Right.png", wxBITMAP_TYPE_PNG);
  Save(Arrow(false, wxColour(38, 110, 200)), elements / "Arrow Left.png", wxBITMAP_TYPE_PNG);
  Save(Star(wxColour(230, 170, 20)), elements / "Star.png", wxBITMAP_TYPE_PNG);
  Save(Bullet(wxColour(40, 160, 70)), elements / "Green Bullet.png", wxBITMAP_TYPE_PNG);
  const fs::path backgrounds = gallery / "Images" / "Backgrounds";
  Save(Background(wxColour(22, 38, 66), wxColour(28, 122, 140), true), backgrounds / "Ocean.jpg",
       wxBITMAP_TYPE_JPEG);
  Save(Background(wxColour(250, 140, 60), wxColour(120, 40, 90), false),
       backgrounds / "Sunset.jpg", wxBITMAP_TYPE_JPEG);

  // The radius is measured against the drawn face, which is 37 high, so 19 rounds the ends
  // completely.
  const ButtonLook looks[] = {
      {"Blue Glass.btn", "Blue Glass", "A blue glass button with rounded corners.",
       wxColour(40, 100, 190), 8},
      {"Green Pill.btn", "Green Pill", "A green pill-shaped button.", wxColour(40, 150, 70), 19},
      {"Orange Square.btn", "Orange Square", "An orange button with square corners.",
       wxColour(220, 110, 30), 1},
  };
  // A failed button is counted and the rest are still written, so one run names each button that
  // failed.
  int failures = 0;
  for (const ButtonLook& look : looks)
    if (!WriteButton(look, gallery / "Buttons")) {
      std::fprintf(stderr, "cannot write %s\n", look.file);
      ++failures;
    }

  const int rate = 11025;
  const fs::path effects = gallery / "Audio" / "Sound Effects";
  WriteWav(effects / "Click.wav", rate, Tones(rate, 0.06, {{{1800, 0, 0.05}}}));
  WriteWav(effects / "Beep.wav", rate, Tones(rate, 0.3, {{{880, 0, 0.28}}}));
  WriteWav(effects / "Chime.wav", rate, Tones(rate, 0.8, {{{1046.5, 0, 0.5}, {1318.5, 0.18, 0.6}}}));
  // Notes start before the previous one has ended, such as the second at 0.25 while the first
  // lasts to 0.45. The last ends at 1.4 + 0.6, exactly the tune's 2 seconds.
  WriteWav(gallery / "Audio" / "Music" / "Little Tune.wav", rate,
           Tones(rate, 2.0, {{{523.25, 0, 0.45},
                              {659.25, 0.25, 0.45},
                              {783.99, 0.5, 0.45},
                              {1046.5, 0.75, 0.6},
                              {783.99, 1.15, 0.4},
                              {523.25, 1.4, 0.6}}}));

  fs::create_directories(gallery / "Scripts");
  std::ofstream(gallery / "Scripts" / "Confirm Exit.lua")
      << "-- Asks before the application closes; put it in a button's On Click event.\n"
         "local answer = Dialog.Message(\"Exit\", \"Do you really want to exit?\",\n"
         "    MB_YESNO, MB_ICONQUESTION);\n"
         "if answer == IDYES then\n"
         "\tApplication.Exit();\n"
         "end\n";
  if (argc > 2) {
    const fs::path data = argv[2];
    Save(ComputerPicture(), data / "mycomputer.png", wxBITMAP_TYPE_PNG);
    Save(ProjectPicture(), data / "myproject.png", wxBITMAP_TYPE_PNG);
  }
  wxEntryCleanup();
  return failures == 0 ? 0 : 1;
}
