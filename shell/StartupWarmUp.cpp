#include "shell/StartupWarmUp.h"

#include <fontconfig/fontconfig.h>

#ifdef KW_HAVE_GTK3
#include <gdk-pixbuf/gdk-pixbuf.h>
#endif

namespace {

// The toolkit draws the arrows of choice boxes and tree rows from symbolic SVG icons, and
// loading the SVG reader (a large library with its own start) and the file-type database that
// picks it took a tenth of the first paint. A small picture read here, its type guessed as the
// toolkit guesses it, loads and starts both; the toolkit finds them loaded.
void WarmUpSvgReader() {
#ifdef KW_HAVE_GTK3
  static const char kSvg[] =
      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"16\" height=\"16\">"
      "<path d=\"M4 6l4 4 4-4z\" fill=\"#2e3436\"/></svg>";
  GdkPixbufLoader* loader = gdk_pixbuf_loader_new();
  if (!loader) return;
  gdk_pixbuf_loader_write(loader, reinterpret_cast<const guchar*>(kSvg), sizeof kSvg - 1, nullptr);
  gdk_pixbuf_loader_close(loader, nullptr);
  g_object_unref(loader);
#endif
}

}  // namespace

void CStartupWarmUp::Start() {
  if (m_thread.joinable()) return;
  m_thread = std::thread([] {
    // The font configuration, read once for the process: the first font the frame makes waited
    // for the toolkit's own thread to read it, which starts only when the first font is wanted.
    FcInit();
    WarmUpSvgReader();
  });
}

void CStartupWarmUp::Join() {
  if (m_thread.joinable()) m_thread.join();
}
