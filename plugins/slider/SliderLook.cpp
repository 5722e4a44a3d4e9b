/*
 * Turns a slider's state into a bitmap without placing a window. RenderTrackbarLook is the entry:
 * it turns away empty sizes, orders the range and clamps the position, so the helper below it gets
 * consistent values. With __WXGTK3__ that helper lets GTK draw a real scale into a cairo surface
 * and copies the pixels out; otherwise it paints a simple trough and thumb with wx. No state is
 * kept between calls.
 */
#include "plugins/slider/SliderLook.h"

#include <wx/dcmemory.h>
#include <wx/image.h>
#include <wx/settings.h>

#include <algorithm>

#ifdef __WXGTK3__
#include <gtk/gtk.h>
#endif

namespace {

#ifndef __WXGTK3__
// Without the toolkit's scale: a track and a thumb in the system colours.
wxBitmap PlainLook(const wxSize& size, double fraction, bool enabled) {
  wxBitmap bitmap(size);
  wxMemoryDC dc(bitmap);
  dc.SetBackground(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE)));
  dc.Clear();
  const int mid = size.y / 2;
  dc.SetPen(wxPen(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNSHADOW)));
  dc.SetBrush(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW)));
  dc.DrawRectangle(6, mid - 2, std::max(0, size.x - 12), 4);
  // The 22 is the 6 pixel margin on both sides plus the 10 pixel thumb, so the thumb stays within
  // the trough. At width 100, fraction 0.5 gives 45 and 1.0 gives 84, whose right edge 94 is the
  // trough's too.
  const int thumb = 6 + int(fraction * std::max(0, size.x - 22));
  dc.SetBrush(wxBrush(wxSystemSettings::GetColour(enabled ? wxSYS_COLOUR_HIGHLIGHT
                                                          : wxSYS_COLOUR_GRAYTEXT)));
  dc.DrawRoundedRectangle(thumb, mid - 8, 10, 16, 2);
  // The bitmap has to be released from the DC before it is used elsewhere.
  dc.SelectObject(wxNullBitmap);
  return bitmap;
}
#endif

#ifdef __WXGTK3__
// The scale the toolkit's slider control is (horizontal, no value text), put into an off-screen
// window so that it draws without ever being on the screen.
wxBitmap ToolkitLook(const wxSize& size, int32_t low, int32_t high, int32_t position,
                     bool enabled) {
  GtkWidget* window = gtk_offscreen_window_new();
  // The page size is 0 because GTK stops the value at upper minus page size; a larger one would
  // keep the thumb from reaching high.
  GtkAdjustment* range = gtk_adjustment_new(position, low, high, 1, 10, 0);
  GtkWidget* scale = gtk_scale_new(GTK_ORIENTATION_HORIZONTAL, range);
  gtk_scale_set_draw_value(GTK_SCALE(scale), FALSE);
  gtk_widget_set_sensitive(scale, enabled);
  gtk_widget_set_size_request(scale, size.x, size.y);
  gtk_container_add(GTK_CONTAINER(window), scale);
  gtk_widget_show_all(window);
  GtkRequisition minimum, natural;
  gtk_widget_get_preferred_size(window, &minimum, &natural);
  // GTK expects at least the minimum size, so a smaller request is widened here. The surface keeps
  // the requested size and cuts off the rest.
  GtkAllocation place{0, 0, std::max(size.x, minimum.width), std::max(size.y, minimum.height)};
  gtk_widget_size_allocate(window, &place);

  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, size.x, size.y);
  cairo_t* cr = cairo_create(surface);
  const wxColour face = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE);
  cairo_set_source_rgb(cr, face.Red() / 255.0, face.Green() / 255.0, face.Blue() / 255.0);
  cairo_paint(cr);
  gtk_widget_draw(scale, cr);
  cairo_destroy(cr);
  // Cairo requires a flush before its pixels are read directly.
  cairo_surface_flush(surface);

  wxImage image(size.x, size.y);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  unsigned char* rgb = image.GetData();
  for (int y = 0; y < size.y; ++y)
    for (int x = 0; x < size.x; ++x) {
      // An RGB24 pixel is a native 32-bit word, so shifts find the colours in either byte order:
      // 0x00336699 gives 0x33, 0x66, 0x99. Source rows are stride bytes apart, while wxImage rows
      // are packed at 3 bytes a pixel.
      const uint32_t pixel = *reinterpret_cast<const uint32_t*>(data + y * stride + 4 * x);
      unsigned char* out = rgb + 3 * (y * size.x + x);
      out[0] = (pixel >> 16) & 0xFF;
      out[1] = (pixel >> 8) & 0xFF;
      out[2] = pixel & 0xFF;
    }
  cairo_surface_destroy(surface);
  // Destroying the window also destroys the scale inside it.
  gtk_widget_destroy(window);
  return wxBitmap(image);
}
#endif

}  // namespace

wxBitmap RenderTrackbarLook(const wxSize& size, int32_t minimum, int32_t maximum,
                            int32_t position, bool enabled) {
  if (size.x <= 0 || size.y <= 0) return wxBitmap();
  const int32_t low = std::min(minimum, maximum), high = std::max(minimum, maximum);
  // std::clamp needs low <= high, hence the ordering first: range 100 to 0 with position 120 gives
  // low 0, high 100 and at 100.
  const int32_t at = std::clamp(position, low, high);
#ifdef __WXGTK3__
  // The toolkit wants a range wider than one value, as the slider control does.
  return ToolkitLook(size, low, low == high ? high + 1 : high, at, enabled);
#else
  return PlainLook(size, high > low ? double(at - low) / double(high - low) : 0.0, enabled);
#endif
}
