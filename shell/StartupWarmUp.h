#pragma once
#include <memory>
#include <thread>
#include <vector>

class wxFont;

// Work of the start that runs on a thread of its own while the main thread builds the frame:
// the font configuration, the fonts the frame's first paint uses, the toolkit's SVG reader.
class CStartupWarmUp {
 public:
  CStartupWarmUp() = default;
  ~CStartupWarmUp() { Join(); }
  CStartupWarmUp(const CStartupWarmUp&) = delete;
  CStartupWarmUp& operator=(const CStartupWarmUp&) = delete;

  // On the main thread, once the toolkit is up and before the frame is made.
  void Start();
  // Waits for the thread; the program's end must not cut it off inside the dynamic loader.
  void Join();

  struct SFonts;

 private:
  std::thread m_thread;
};

// The toolkit keeps one font map per thread, so fonts loaded on the warm-up's thread would be
// looked up again on the main thread. The warm-up loads them into a map of its own instead; this
// waits for those fonts (not for the rest of the warm-up) and makes that map the calling
// thread's. Without a running warm-up it does nothing. On the main thread, before its first
// use of a font: the frame's pane manager is that first use.
void AdoptStartupFonts();

// Which fonts the first paint used (the toolkit's interface font and the pane captions' font)
// and the widgets' font options, kept in the profile for the next start's warm-up: before the
// frame has loaded the toolkit's settings, nothing says what they are. Written only when they
// changed.
void RememberStartupFonts(const wxFont& captionFont);
// The same for the fonts of the page the start showed first, as its objects draw them: the
// next start loads them ahead too, for the offscreen image the page is drawn in. Nothing is
// written for none.
void RememberStartupPageFonts(const std::vector<wxFont>& fonts);

// Declared before the frame's pane manager: its constructor adopts the warm-up's fonts.
struct SStartupFontsAdopted {
  SStartupFontsAdopted() { AdoptStartupFonts(); }
};
