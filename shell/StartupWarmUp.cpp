#include "shell/StartupWarmUp.h"

#include <fontconfig/fontconfig.h>
#include <wx/font.h>
#include <wx/fontutil.h>
#include <wx/settings.h>

#include <algorithm>
#include <condition_variable>
#include <initializer_list>
#include <mutex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/profile/Profile.h"

#ifdef KW_HAVE_GTK3
#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gtk/gtk.h>
#include <pango/pangocairo.h>
#endif

#ifdef KW_HAVE_GTK3
struct CStartupWarmUp::SFonts {
  // Set on the main thread before the thread starts; the thread only reads them.
  std::string gui;
  std::string caption;
  std::vector<std::string> page;
  cairo_font_options_t* widgetOptions = nullptr;
  double widgetDpi = 0;
  cairo_font_options_t* windowOptions = nullptr;

  std::mutex lock;
  std::condition_variable loadedChanged;
  bool loaded = false;
  PangoFontMap* map = nullptr;  // the thread's until loaded, then the adopter's

  SFonts() = default;
  SFonts(const SFonts&) = delete;
  SFonts& operator=(const SFonts&) = delete;
  ~SFonts() {
    if (widgetOptions) cairo_font_options_destroy(widgetOptions);
    if (windowOptions) cairo_font_options_destroy(windowOptions);
    if (map) g_object_unref(map);
  }
};
#else
struct CStartupWarmUp::SFonts {};
#endif

namespace {

constexpr char kFontsSection[] = "Startup Fonts";
constexpr char kGuiEntry[] = "Interface";
constexpr char kCaptionEntry[] = "Captions";
constexpr char kWidgetOptionsEntry[] = "Widget Options";
constexpr char kPageFontEntry[] = "Page Font ";  // numbered from 1
constexpr int kPageFontsKept = 8;
constexpr int kLargestKeptPoints = 96;

// The warm-up whose fonts the main thread has not adopted yet; used on the main thread only.
std::shared_ptr<CStartupWarmUp::SFonts>& PendingFonts() {
  static std::shared_ptr<CStartupWarmUp::SFonts> pending;
  return pending;
}

#ifdef KW_HAVE_GTK3

// The toolkit draws the arrows of choice boxes and tree rows from symbolic SVG icons, and
// loading the SVG reader (a large library with its own start) and the file-type database that
// picks it took a tenth of the first paint. A small picture read here, its type guessed as the
// toolkit guesses it, loads and starts both; the toolkit finds them loaded.
void WarmUpSvgReader() {
  static const char kSvg[] =
      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"16\" height=\"16\">"
      "<path d=\"M4 6l4 4 4-4z\" fill=\"#2e3436\"/></svg>";
  GdkPixbufLoader* loader = gdk_pixbuf_loader_new();
  if (!loader) return;
  gdk_pixbuf_loader_write(loader, reinterpret_cast<const guchar*>(kSvg), sizeof kSvg - 1, nullptr);
  gdk_pixbuf_loader_close(loader, nullptr);
  g_object_unref(loader);
}

// The widgets' font options as the profile keeps them: antialias, subpixel order, hint style,
// hint metrics, resolution.
std::string FormatWidgetOptions(const cairo_font_options_t* options, double dpi) {
  std::ostringstream out;
  out << cairo_font_options_get_antialias(options) << ' '
      << cairo_font_options_get_subpixel_order(options) << ' '
      << cairo_font_options_get_hint_style(options) << ' '
      << cairo_font_options_get_hint_metrics(options) << ' ' << dpi;
  return out.str();
}

// Null for a value that is not five numbers in range: the widgets' fonts then load as they are
// first used.
cairo_font_options_t* ParseWidgetOptions(const std::string& text, double& dpi) {
  std::istringstream in(text);
  int antialias = -1, subpixel = -1, hintStyle = -1, hintMetrics = -1;
  if (!(in >> antialias >> subpixel >> hintStyle >> hintMetrics >> dpi)) return nullptr;
  if (antialias < CAIRO_ANTIALIAS_DEFAULT || antialias > CAIRO_ANTIALIAS_BEST ||
      subpixel < CAIRO_SUBPIXEL_ORDER_DEFAULT || subpixel > CAIRO_SUBPIXEL_ORDER_VBGR ||
      hintStyle < CAIRO_HINT_STYLE_DEFAULT || hintStyle > CAIRO_HINT_STYLE_FULL ||
      hintMetrics < CAIRO_HINT_METRICS_DEFAULT || hintMetrics > CAIRO_HINT_METRICS_ON ||
      !(dpi > 0 && dpi < 10000))
    return nullptr;
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_antialias(options, cairo_antialias_t(antialias));
  cairo_font_options_set_subpixel_order(options, cairo_subpixel_order_t(subpixel));
  cairo_font_options_set_hint_style(options, cairo_hint_style_t(hintStyle));
  cairo_font_options_set_hint_metrics(options, cairo_hint_metrics_t(hintMetrics));
  return options;
}

// The widgets' options and resolution as the toolkit sets them on a widget's text, from its
// settings; the settings exist once the first window has been made.
std::string CurrentWidgetOptions() {
  GdkScreen* screen = gdk_screen_get_default();
  const cairo_font_options_t* options = screen ? gdk_screen_get_font_options(screen) : nullptr;
  if (!options) return std::string();
  const double dpi = gdk_screen_get_resolution(screen);
  return FormatWidgetOptions(options, dpi > 0 ? dpi : 96.0);
}

std::string DescriptionOf(const wxFont& font) {
  if (!font.IsOk() || !font.GetNativeFontInfo()) return std::string();
  char* text = pango_font_description_to_string(font.GetNativeFontInfo()->description);
  std::string desc = text ? text : "";
  g_free(text);
  return desc;
}

// A font description as the profile keeps it, or null unless it names a family at a size in
// points that an interface could use: a damaged size (FreeType fails on one of thousands of
// points) left an error in the toolkit's font that then failed every later drawing of the frame.
PangoFontDescription* KeptFont(const std::string& text) {
  if (text.empty()) return nullptr;
  PangoFontDescription* desc = pango_font_description_from_string(text.c_str());
  if (!desc) return nullptr;
  const PangoFontMask set = pango_font_description_get_set_fields(desc);
  const int size = pango_font_description_get_size(desc);
  const char* family = pango_font_description_get_family(desc);
  if (!family || !*family || !(set & PANGO_FONT_MASK_SIZE) ||
      pango_font_description_get_size_is_absolute(desc) || size < PANGO_SCALE ||
      size > kLargestKeptPoints * PANGO_SCALE || (set & PANGO_FONT_MASK_VARIATIONS) ||
      (set & PANGO_FONT_MASK_GRAVITY)) {
    pango_font_description_free(desc);
    return nullptr;
  }
  return desc;
}

// Lays a line out in each font on a context of the map with these options (null: the map's
// own), as the drawing of one kind of surface measures: the map then holds each font's fontset,
// font and shaping data, and the glyphs' extents are kept with the font.
void LayOut(PangoFontMap* map, const cairo_font_options_t* options, double dpi,
            std::initializer_list<const PangoFontDescription*> fonts) {
  static const char kSample[] = "AaBbCcDdEeGgHhIiLlMmNnOoPpRrSsTtUuWwYy 0123456789.,:%";
  PangoContext* context = pango_font_map_create_context(map);
  if (options) pango_cairo_context_set_font_options(context, options);
  if (dpi > 0) pango_cairo_context_set_resolution(context, dpi);
  PangoLayout* layout = pango_layout_new(context);
  pango_layout_set_text(layout, kSample, -1);
  for (const PangoFontDescription* font : fonts) {
    if (!font) continue;
    pango_layout_set_font_description(layout, font);
    int width = 0, height = 0;
    pango_layout_get_pixel_size(layout, &width, &height);
  }
  g_object_unref(layout);
  g_object_unref(context);
}

// The fonts the frame measures and draws before its first paint, in the three kinds of
// context whose options make them different fonts to the toolkit: widgets (the status bar, the
// property grid's bold), window drawing (the frame's lettering, the property grid, the rulers'
// and the size meter's six points, the pane captions) and offscreen images (the page's
// placeholders, and the fonts of the page the last start showed first). A font missing here is
// only looked up where it is first used.
PangoFontMap* LoadFirstPaintFonts(const CStartupWarmUp::SFonts& f) {
  PangoFontDescription* gui = KeptFont(f.gui);
  if (!gui) return nullptr;
  PangoFontDescription* bold = pango_font_description_copy(gui);
  pango_font_description_set_weight(bold, PANGO_WEIGHT_BOLD);
  PangoFontDescription* small = pango_font_description_copy(gui);
  pango_font_description_set_size(small, 6 * PANGO_SCALE);
  PangoFontDescription* caption = KeptFont(f.caption);
  PangoFontMap* map = pango_cairo_font_map_new();
  if (f.widgetOptions) LayOut(map, f.widgetOptions, f.widgetDpi, {gui, bold});
  if (f.windowOptions) LayOut(map, f.windowOptions, 0, {gui, bold, small, caption});
  cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
  cairo_font_options_t* imageOptions = cairo_font_options_create();
  cairo_surface_get_font_options(image, imageOptions);
  LayOut(map, imageOptions, 0, {gui});
  for (const std::string& text : f.page)
    if (PangoFontDescription* desc = KeptFont(text)) {
      LayOut(map, imageOptions, 0, {desc});
      pango_font_description_free(desc);
    }
  cairo_font_options_destroy(imageOptions);
  cairo_surface_destroy(image);
  for (PangoFontDescription* desc : {gui, bold, small, caption})
    if (desc) pango_font_description_free(desc);
  return map;
}

// What the last start remembered, and the options of the window surfaces, which the display
// gives at once.
std::shared_ptr<CStartupWarmUp::SFonts> FontsToLoad() {
  auto fonts = std::make_shared<CStartupWarmUp::SFonts>();
  fonts->gui = platform::profile::GetString(kFontsSection, kGuiEntry, "");
  // Nothing kept (a first start): nothing to load, nor any options to ask the display for.
  if (fonts->gui.empty()) return fonts;
  fonts->caption = platform::profile::GetString(kFontsSection, kCaptionEntry, "");
  for (int i = 1; i <= kPageFontsKept; ++i) {
    std::string page = platform::profile::GetString(kFontsSection, kPageFontEntry + std::to_string(i), "");
    if (page.empty()) break;
    fonts->page.push_back(std::move(page));
  }
  fonts->widgetOptions = ParseWidgetOptions(
      platform::profile::GetString(kFontsSection, kWidgetOptionsEntry, ""), fonts->widgetDpi);
  if (GdkWindow* root = gdk_get_default_root_window()) {
    if (cairo_surface_t* surface =
            gdk_window_create_similar_surface(root, CAIRO_CONTENT_COLOR_ALPHA, 1, 1)) {
      fonts->windowOptions = cairo_font_options_create();
      cairo_surface_get_font_options(surface, fonts->windowOptions);
      cairo_surface_destroy(surface);
    }
  }
  return fonts;
}

#endif  // KW_HAVE_GTK3

}  // namespace

void CStartupWarmUp::Start() {
  if (m_thread.joinable()) return;
#ifdef KW_HAVE_GTK3
  std::shared_ptr<SFonts> fonts = FontsToLoad();
  PendingFonts() = fonts;
  m_thread = std::thread([fonts] {
    // The font configuration, read once for the process: the first font the frame makes waited
    // for the toolkit's own thread to read it, which starts only when the first font is wanted.
    FcInit();
    PangoFontMap* map = LoadFirstPaintFonts(*fonts);
    {
      std::lock_guard<std::mutex> lock(fonts->lock);
      fonts->map = map;
      fonts->loaded = true;
    }
    fonts->loadedChanged.notify_all();
    WarmUpSvgReader();
  });
#else
  m_thread = std::thread([] { FcInit(); });
#endif
}

void CStartupWarmUp::Join() {
  if (m_thread.joinable()) m_thread.join();
}

void AdoptStartupFonts() {
  std::shared_ptr<CStartupWarmUp::SFonts> fonts = std::exchange(PendingFonts(), nullptr);
#ifdef KW_HAVE_GTK3
  if (!fonts) return;
  PangoFontMap* map = nullptr;
  {
    std::unique_lock<std::mutex> lock(fonts->lock);
    fonts->loadedChanged.wait(lock, [&] { return fonts->loaded; });
    map = std::exchange(fonts->map, nullptr);
  }
  if (!map) return;
  // The thread is done with the map: it is only handed over once loaded.
  pango_cairo_font_map_set_default(PANGO_CAIRO_FONT_MAP(map));
  g_object_unref(map);
#endif
}

void RememberStartupFonts(const wxFont& captionFont) {
#ifdef KW_HAVE_GTK3
  const std::pair<const char*, std::string> kept[] = {
      {kGuiEntry, DescriptionOf(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT))},
      {kCaptionEntry, DescriptionOf(captionFont)},
      {kWidgetOptionsEntry, CurrentWidgetOptions()}};
  const platform::profile::CRememberBatch batch;
  for (const auto& [entry, value] : kept)
    if (platform::profile::GetString(kFontsSection, entry, "") != value)
      platform::profile::RememberString(kFontsSection, entry, value);
#else
  (void)captionFont;
#endif
}

void RememberStartupPageFonts(const std::vector<wxFont>& fonts) {
#ifdef KW_HAVE_GTK3
  std::vector<std::string> descs;
  for (const wxFont& font : fonts) {
    std::string desc = DescriptionOf(font);
    if (!desc.empty() && std::find(descs.begin(), descs.end(), desc) == descs.end())
      descs.push_back(std::move(desc));
    if (int(descs.size()) == kPageFontsKept) break;
  }
  // A start that showed no text leaves the last start's fonts for the next one.
  if (descs.empty()) return;
  descs.resize(kPageFontsKept);
  const platform::profile::CRememberBatch batch;
  for (int i = 0; i < kPageFontsKept; ++i) {
    const std::string entry = kPageFontEntry + std::to_string(i + 1);
    if (platform::profile::GetString(kFontsSection, entry, "") != descs[size_t(i)])
      platform::profile::RememberString(kFontsSection, entry, descs[size_t(i)]);
  }
#else
  (void)fonts;
#endif
}
