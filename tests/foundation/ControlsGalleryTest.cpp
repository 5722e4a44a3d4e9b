// Shows every shared control in one window and writes a picture of it into the build tree
// (out/screenshots/controls.png) so that their look can be reviewed.
#include <dlfcn.h>

#include <cstring>
#include <set>

#include <gtest/gtest.h>

#include <wx/dcmemory.h>
#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/imagpng.h>
#include <wx/panel.h>
#include <wx/stattext.h>

#include "foundation/ColorSampler.h"
#include "foundation/CustomSliderCtrl.h"
#include "foundation/EditControls.h"
#include "foundation/HoverButton.h"
#include "foundation/ImageFileStatic.h"
#include "foundation/ImageListBox.h"
#include "foundation/OwnerDrawnButton.h"
#include "foundation/ProjectSizeMeter.h"
#include "foundation/RasterImage.h"
#include "foundation/StaticControls.h"
#include "foundation/VisualStyles.h"
#include "tests/common/GuiTest.h"
#include "tests/common/OnScreen.h"

namespace {

// Renders the window and its children through the toolkit's own drawing (gtk_widget_draw into
// a cairo image), found in the running process: unlike reading the screen back, this shows the
// controls whether or not a compositor keeps the window's pixels.
wxImage RenderWindow(wxWindow* window) {
  using SurfaceFn = void* (*)(int, int, int);
  using CreateFn = void* (*)(void*);
  using DrawFn = void (*)(void*, void*);
  using VoidFn = void (*)(void*);
  using DataFn = unsigned char* (*)(void*);
  using IntFn = int (*)(void*);
  using PaintFn = void (*)(void*, double, double, double);
  // Looking the functions up among the libraries already loaded needs neither their headers nor
  // extra link options. The casts must match the C signatures, with every object pointer passed as
  // void*.
  auto surfaceCreate =
      reinterpret_cast<SurfaceFn>(dlsym(RTLD_DEFAULT, "cairo_image_surface_create"));
  auto create = reinterpret_cast<CreateFn>(dlsym(RTLD_DEFAULT, "cairo_create"));
  auto setRgb = reinterpret_cast<PaintFn>(dlsym(RTLD_DEFAULT, "cairo_set_source_rgb"));
  auto paint = reinterpret_cast<VoidFn>(dlsym(RTLD_DEFAULT, "cairo_paint"));
  auto draw = reinterpret_cast<DrawFn>(dlsym(RTLD_DEFAULT, "gtk_widget_draw"));
  auto flush = reinterpret_cast<VoidFn>(dlsym(RTLD_DEFAULT, "cairo_surface_flush"));
  auto data = reinterpret_cast<DataFn>(dlsym(RTLD_DEFAULT, "cairo_image_surface_get_data"));
  auto stride = reinterpret_cast<IntFn>(dlsym(RTLD_DEFAULT, "cairo_image_surface_get_stride"));
  auto destroy = reinterpret_cast<VoidFn>(dlsym(RTLD_DEFAULT, "cairo_destroy"));
  auto surfaceDestroy = reinterpret_cast<VoidFn>(dlsym(RTLD_DEFAULT, "cairo_surface_destroy"));
  // One missing function is enough to give up. The invalid image returned here makes the caller's
  // IsOk assertion fail instead of calling a null pointer.
  if (!surfaceCreate || !create || !setRgb || !paint || !draw || !flush || !data || !stride ||
      !destroy || !surfaceDestroy)
    return wxImage();
  // Lays out a pending size change first; a widget waiting for one does not draw.
  if (auto checkResize = reinterpret_cast<VoidFn>(dlsym(RTLD_DEFAULT, "gtk_container_check_resize")))
    checkResize(window->GetHandle());
  const wxSize size = window->GetSize();
  constexpr int kCairoFormatRgb24 = 1;
  void* surface = surfaceCreate(kCairoFormatRgb24, size.x, size.y);
  void* cr = create(surface);
  // A new image surface starts out as zeros, which is black in this format. White is painted first
  // so that areas no widget draws come out white.
  setRgb(cr, 1, 1, 1);
  paint(cr);
  draw(window->GetHandle(), cr);
  // The context is released and the surface flushed before the pixels are read, so that all
  // drawing has reached the memory.
  destroy(cr);
  flush(surface);
  wxImage image(size.x, size.y);
  const unsigned char* pixels = data(surface);
  // Rows may be padded, so the row step is taken from cairo and not computed as four times the
  // width.
  const int rowBytes = stride(surface);
  for (int y = 0; y < size.y; ++y)
    for (int x = 0; x < size.x; ++x) {
      // Native-endian 0x00RRGGBB words.
      uint32_t word;
      // Copying the four bytes avoids reading through a cast pointer. A word of 0x00FF8000 then
      // splits into red 255, green 128 and blue 0.
      std::memcpy(&word, pixels + y * rowBytes + x * 4, 4);
      image.SetRGB(x, y, (word >> 16) & 0xFF, (word >> 8) & 0xFF, word & 0xFF);
    }
  // The pixel pointer refers to memory owned by the surface, so the surface goes only after the
  // last pixel has been copied.
  surfaceDestroy(surface);
  return image;
}

// How many distinct colours a picture holds, up to a limit: a blank capture has one or two.
int CountColours(const wxImage& image, int limit) {
  std::set<uint32_t> seen;
  // The limit is tested once per row, so the result can exceed it by the new colours of the last
  // row scanned. That suits a caller that only asks whether there are more than a given number.
  for (int y = 0; y < image.GetHeight() && int(seen.size()) < limit; ++y)
    for (int x = 0; x < image.GetWidth(); ++x)
      seen.insert(uint32_t(image.GetRed(x, y)) << 16 | image.GetGreen(x, y) << 8 |
                  image.GetBlue(x, y));
  return int(seen.size());
}

// Draws an ellipse with a black outline. With a key colour the corners outside the ellipse hold
// the key, so a button told to treat that colour as transparent has something to leave out;
// without one the whole square has the fill colour.
wxBitmap Swatch(int w, int h, const wxColour& fill, const wxColour& key = wxNullColour) {
  wxBitmap bitmap(w, h, 24);
  wxMemoryDC dc(bitmap);
  dc.SetBackground(wxBrush(key.IsOk() ? key : fill));
  dc.Clear();
  dc.SetBrush(wxBrush(fill));
  dc.SetPen(*wxBLACK_PEN);
  dc.DrawEllipse(1, 1, w - 2, h - 2);
  return bitmap;
}

// Gives the picture a new size and one solid colour, which is enough to tell the states of a
// skinned control apart.
void FillPicture(CRasterImage& image, int w, int h, uint8_t r, uint8_t g, uint8_t b) {
  image.Allocate(w, h, 24);
  image.Fill(CRasterImage::MakeColour(r, g, b));
}

// The controls belong to the panel and go with the frame. Pictures, styles and the image list are
// passed by pointer and are static, because the frame's destruction is deferred and the controls
// may outlive this function. Positions are set by hand in two columns, starting at x = 10 and x =
// 460, so a new control needs a free spot.
TEST(UiControlsGallery, WritesAScreenshotOfEveryControl) {
  KW_REQUIRE_DISPLAY();
  // SaveFile needs a PNG handler. It is added only if none is registered, and wxImage then owns
  // it.
  if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
  auto* frame = new wxFrame(nullptr, wxID_ANY, "Shared controls", wxPoint(300, 100),
                            wxSize(900, 640));
  auto* panel = new wxPanel(frame);
  auto label = [&](const char* text, int x, int y) {
    new wxStaticText(panel, wxID_ANY, text, wxPoint(x, y));
  };

  label("Project size meter", 10, 8);
  auto* meter = new CProjectSizeMeter(panel, wxID_ANY, wxPoint(10, 26), wxSize(420, 34));
  meter->SetSize(700.0);

  label("Mark-up static", 10, 70);
  new CMarkupStatic(panel, wxID_ANY,
                    "Plain <b>bold</b> <i>italic</i> <u>under</u> <strike>struck</strike><br>"
                    "<font color=\"red\" size=\"2\">red and larger</font> then "
                    "<a href=\"https://example.org\">a link</a> in the flow.",
                    wxPoint(10, 88), wxSize(420, 56));
  new CHyperlinkStatic(panel, wxID_ANY, "Hyperlink static", wxPoint(10, 150));

  label("Owner-drawn buttons: flat (hovered), standard, themed, split, check", 10, 176);
  auto* flat = new COwnerDrawButton(panel, wxID_ANY, "Flat", wxPoint(10, 194), wxSize(80, 30));
  flat->SetIconPair(Swatch(16, 16, *wxGREEN), wxNullBitmap, true);
  auto* standard = new COwnerDrawButton(panel, wxID_ANY, "Standard", wxPoint(96, 194),
                                        wxSize(90, 30), ODB_DEFPUSHBUTTON);
  standard->SetDrawOption(false);
  // Both the themed and the split button receive a pointer to this one object.
  static CVisualStyles styles;
  auto* themed = new CThemedButton(panel, wxID_ANY, "Themed", wxPoint(192, 194), wxSize(80, 30));
  themed->SetVisualStyles(&styles);
  themed->SetDrawOption(false);
  themed->SetBitmapPair(Swatch(16, 16, *wxBLUE, wxColour(255, 0, 255)), wxColour(255, 0, 255),
                        wxNullBitmap, wxColour(255, 0, 255));
  auto* split = new CSplitArrowButton(panel, wxID_ANY, "Split", wxPoint(278, 194), wxSize(90, 30));
  split->SetVisualStyles(&styles);
  split->SetBitmapPair(Swatch(16, 16, *wxRED), *wxWHITE, wxNullBitmap, *wxWHITE);
  auto* check = new COwnerDrawButton(panel, wxID_ANY, "Check", wxPoint(374, 194), wxSize(70, 30),
                                     ODB_CHECKBOX);
  check->SetDrawOption(false);
  check->SetCheckState(true);
  auto* disabled = new COwnerDrawButton(panel, wxID_ANY, "Off", wxPoint(450, 194), wxSize(60, 30));
  disabled->SetDrawOption(false);
  disabled->Disable();

  label("Image hover, arrow and toggle buttons", 10, 232);
  static CRasterImage background;
  // The size equals the frame's, so the background covers the place of the hover button that
  // points to it.
  FillPicture(background, 900, 640, 240, 240, 240);
  auto* hover = new CImageHoverButton(panel, wxID_ANY, wxPoint(10, 250), wxSize(80, 28));
  FillPicture(hover->m_normal, 80, 28, 70, 130, 180);
  FillPicture(hover->m_hover, 80, 28, 100, 160, 210);
  FillPicture(hover->m_pressed, 80, 28, 40, 90, 140);
  FillPicture(hover->m_disabled, 80, 28, 160, 160, 160);
  hover->m_pOwnerBackground = &background;
  auto* arrow = new CArrowButton(panel, wxID_ANY, "Add Code", wxPoint(100, 250), wxSize(120, 26));
  arrow->SetImage(Swatch(16, 16, *wxCYAN));
  new CToggleButton(panel, wxID_ANY, "Toggle", wxPoint(230, 250));

  label("Image list box (second item disabled, first selected)", 10, 286);
  static wxImageList images(32, 32);
  // The list keeps its contents if the test runs again in the same process. Emptying it keeps
  // index 0 green and index 1 red, as the items below expect.
  images.RemoveAll();
  images.Add(Swatch(32, 32, *wxGREEN));
  images.Add(Swatch(32, 32, *wxRED));
  auto* list = new CImageListBox(panel, wxID_ANY, wxPoint(10, 304), wxSize(300, 160),
                                 wxBORDER_SUNKEN);
  list->SetImageList(&images);
  list->AddItem("Web browser control\nMinimum version 4.72", 0);
  list->AddItem("Flash Player: not available on this platform", 1);
  list->AddItem("A third item whose text is long enough to wrap onto a second line", 0);
  list->EnableItem(1, false, true);
  list->SetSelection(0);

  label("Sliders: plain and image mode", 10, 474);
  new CCustomSliderCtrl(panel, wxID_ANY, 30, 0, 100, wxPoint(10, 492), wxSize(300, 26));
  auto* skinned = new CCustomSliderCtrl(panel, wxID_ANY, 70, 0, 100, wxPoint(10, 524),
                                        wxSize(300, 26));
  // The slider is given only pointers to these pictures, so they must stay alive as long as it may
  // paint.
  static CRasterImage left, middle, right, thumb, thumbHot, thumbPressed;
  FillPicture(left, 16, 16, 90, 90, 90);
  FillPicture(middle, 16, 16, 150, 150, 150);
  FillPicture(right, 16, 16, 90, 90, 90);
  FillPicture(thumb, 16, 16, 200, 60, 60);
  FillPicture(thumbHot, 16, 16, 230, 90, 90);
  FillPicture(thumbPressed, 16, 16, 150, 30, 30);
  skinned->m_pChannelLeft = &left;
  skinned->m_pChannelMiddle = &middle;
  skinned->m_pChannelRight = &right;
  skinned->m_pThumb = &thumb;
  skinned->m_pThumbHot = &thumbHot;
  skinned->m_pThumbPressed = &thumbPressed;
  // Image mode is switched on once all six pictures are in place.
  skinned->m_bImageMode = true;

  label("Number edit and select-all edit", 460, 8);
  auto* number = new CNumberEdit(panel, wxID_ANY, "2500", wxPoint(460, 26), wxSize(120, -1));
  number->m_bRangeCheck = true;
  new CSelectAllEdit(panel, wxID_ANY, "Select all with Ctrl+A", wxPoint(590, 26), wxSize(200, -1));

  label("Colour sampler (picture smaller than the window)", 460, 232);
  static CRasterImage sample;
  // The picture is smaller than the 200 x 130 window, so the capture also shows how the sampler
  // looks around it.
  FillPicture(sample, 120, 80, 255, 128, 0);
  auto* sampler = new CColorSamplerWnd(panel, wxID_ANY, wxPoint(460, 250), wxSize(200, 130));
  sampler->SetImage(&sample);

  label("Image file static", 460, 390);
  const wxString picturePath = wxFileName::CreateTempFileName("kwgallery") + ".png";
  {
    wxImage picture(100, 60);
    // The largest values are 99 * 2 = 198 and 59 * 4 = 236, so neither product overflows a colour
    // byte.
    for (int y = 0; y < 60; ++y)
      for (int x = 0; x < 100; ++x) picture.SetRGB(x, y, x * 2, y * 4, 160);
    ASSERT_TRUE(picture.SaveFile(picturePath, wxBITMAP_TYPE_PNG));
  }
  auto* file = new CImageFileStatic(panel, wxID_ANY, wxPoint(460, 408), wxSize(200, 120));
  file->m_strPath = picturePath.ToStdString(wxConvUTF8);

  ASSERT_TRUE(kwtest::ShowOnScreen(frame));
  // The path must be set before this call. The temporary file has to exist until here and is
  // removed at the end of the test.
  file->ReadPictureFile();
  EXPECT_TRUE(file->IsLoaded());
  frame->Update();
  // Lets queued events run before the capture. The result is ignored, so a queue that stays busy
  // does not fail the test by itself.
  kwtest::WaitFor([&] { return !wxTheApp->Pending(); });

  const wxImage shot = RenderWindow(frame);
  ASSERT_TRUE(shot.IsOk());
  // The limit of 50 lies above the threshold of 20, so the early stop cannot change the outcome.
  EXPECT_GT(CountColours(shot, 50), 20) << "the picture shows no controls";
  const wxString dir = wxString(KW_APP_DIR) + "/../screenshots";
  // Creates missing parent directories too, since a fresh build tree may have none of them.
  wxFileName::Mkdir(dir, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
  EXPECT_TRUE(shot.SaveFile(dir + "/controls.png", wxBITMAP_TYPE_PNG));
  wxRemoveFile(picturePath);
  frame->Destroy();
}

}  // namespace
