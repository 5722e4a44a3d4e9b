/*
 * Opens a window over a built project's pages and paints the current one through the objects' own
 * Draw methods. RunStandinWindow checks for a display, starts the toolkit, installs the media path
 * service, builds the frame and runs the event loop. The canvas keeps the current index: keys
 * change it through ShowPage, and the repaint that follows hands it to DrawStandinPage. Settings
 * and pages are held by reference, so both must outlive the frame.
 */
#include "standin/StandinWindow.h"

#include <wx/app.h>
#include <wx/dcbuffer.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/panel.h>
#include <wx/statusbr.h>

#include "document/KivraMenuPage.h"
#include "document/KivraProjectInfo.h"
#include "foundation/Paths.h"
#include "objects/DesignDocServices.h"
#include "objects/DesignObjectType.h"
#include "objects/KivraBaseObject.h"

namespace {

// The built project names its media relative to the folder the executable lies in.
class CStandinMedia : public CDesignDocServices {
 public:
  explicit CStandinMedia(std::string root) : m_root(std::move(root)) {}
  std::string GetAbsolutePath(const std::string& relativePath) override {
    // An empty name stays empty instead of turning into the root folder itself. A name that
    // matches nothing in any letter case comes back as the plain joined path.
    if (relativePath.empty()) return {};
    const std::string path = m_root + "/" + StoredToNativePath(relativePath);
    const std::string found = FindExistingPathNoCase(path);
    return found.empty() ? path : found;
  }

 private:
  std::string m_root;
};

const CKivraMenuPage* FindPage(const StandinPages& pages, const std::string& name) {
  // The comparison is exact, and with duplicate names the first page wins. The pointer still
  // belongs to the list.
  for (const auto& p : pages)
    if (p->Name == name) return p.get();
  return nullptr;
}

// The design view's order: inherited objects first (windowed kinds of the master page from the
// front), then the page's own, Flash last.
bool InheritedFirst(int32_t kind) {
  return kind != DOT_FLASH && kind != DOT_INPUT && kind != DOT_LISTBOX && kind != DOT_VIDEO;
}

class CStandinCanvas : public wxPanel {
 public:
  CStandinCanvas(wxWindow* parent, const CKivraProjectInfo& settings, const StandinPages& pages)
      : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxSize(settings.Width, settings.Height),
                wxWANTS_CHARS),
        m_settings(settings),
        m_pages(pages) {
    // wxAutoBufferedPaintDC needs this style, which also stops the separate background erase that
    // would flicker.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, [this](wxPaintEvent&) {
      wxAutoBufferedPaintDC dc(this);
      dc.SetBackground(*wxBLACK_BRUSH);
      dc.Clear();
      DrawStandinPage(dc, this, m_settings, m_pages, m_index);
    });
    // The hook travels up from the focused window, so the page keys also work while a child window
    // has the focus.
    Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& e) { OnKey(e); });
  }

  void OnKey(wxKeyEvent& e) {
    switch (e.GetKeyCode()) {
      case WXK_ESCAPE: GetParent()->Close(); return;
      case WXK_PAGEDOWN: case WXK_NUMPAD_PAGEDOWN: ShowPage(m_index + 1); return;
      case WXK_PAGEUP: case WXK_NUMPAD_PAGEUP: if (m_index > 0) ShowPage(m_index - 1); return;
      // Without Skip the hook would swallow every other key.
      default: e.Skip();
    }
  }

  void ShowPage(size_t index) {
    // Page Down relies on this check: with two pages, index 1 asks for 2 and nothing changes.
    if (index >= m_pages.size() || index == m_index) return;
    m_index = index;
    if (auto* frame = wxDynamicCast(GetParent(), wxFrame)) frame->SetTitle(Title());
    Refresh();
  }

  wxString Title() const {
    std::string title = m_settings.WindowTitle.empty() ? "Kivra" : m_settings.WindowTitle;
    if (m_index < m_pages.size()) title += " - " + m_pages[m_index]->Name;
    return wxString::FromUTF8(title + " " + kStandinTitleMark);
  }

 private:
  const CKivraProjectInfo& m_settings;
  const StandinPages& m_pages;
  size_t m_index = 0;
};

class CStandinApp : public wxApp {
 public:
  // The base version parses the command line and would reject options it does not know.
  bool OnInit() override { return true; }
};

}  // namespace

void DrawStandinPage(wxDC& dc, wxWindow* window, const CKivraProjectInfo& settings,
                     const StandinPages& pages, size_t index) {
  if (index >= pages.size()) return;
  CKivraMenuPage& page = *pages[index];
  const wxRect pageRect(0, 0, settings.Width, settings.Height);
  // An inherited background whose page is not found gives null, and then none is drawn.
  const CKivraMenuPage* background = page.InheritBG.empty() ? &page : FindPage(pages, page.InheritBG);
  if (background) {
    const_cast<CKivraMenuPage*>(background)->DrawBackground(dc, pageRect);
    // A clipping region still set by the background would cut off the objects.
    dc.DestroyClippingRegion();
  }
  if (!page.InheritObs.empty()) {
    if (const CKivraMenuPage* master = FindPage(pages, page.InheritObs)) {
      for (const auto& o : master->Objects)
        if (InheritedFirst(o->Type)) o->Draw(window, &dc, 0, 0);
      for (auto it = master->Objects.rbegin(); it != master->Objects.rend(); ++it)
        if (!InheritedFirst((*it)->Type)) (*it)->Draw(window, &dc, 0, 0);
    }
  }
  for (const auto& o : page.Objects)
    if (o->Type != DOT_FLASH) o->Draw(window, &dc, 0, 0);
  for (const auto& o : page.Objects)
    if (o->Type == DOT_FLASH) o->Draw(window, &dc, 0, 0);
}

wxFrame* CreateStandinFrame(const CKivraProjectInfo& settings, const StandinPages& pages) {
  auto* frame = new wxFrame(nullptr, wxID_ANY, "Kivra", wxDefaultPosition, wxDefaultSize,
                            wxDEFAULT_FRAME_STYLE & ~(wxRESIZE_BORDER | wxMAXIMIZE_BOX));
  auto* canvas = new CStandinCanvas(frame, settings, pages);
  frame->SetTitle(canvas->Title());
  // Below the page, so that an author does not wait for a click to do something.
  frame->CreateStatusBar(1, wxSTB_DEFAULT_STYLE & ~wxSTB_SIZEGRIP)
      ->SetStatusText(wxString::FromUTF8(kStandinNotice));
  // Set once the status bar exists: the client size leaves the bar out, so the page keeps its full
  // height.
  frame->SetClientSize(settings.Width, settings.Height);
  canvas->SetFocus();
  return frame;
}

int RunStandinWindow(int argc, char** argv, const CKivraProjectInfo& settings,
                     const StandinPages& pages, const std::string& rootFolder) {
  if (!CanOpenDisplay()) return -1;
  // Must come before wxEntryStart, which would otherwise create an application object of its own.
  wxApp::SetInstance(new CStandinApp);
  if (!wxEntryStart(argc, argv) || !wxTheApp || !wxTheApp->CallOnInit()) {
    wxEntryCleanup();
    return -1;
  }
  // Until the handlers are registered, wxImage reads only BMP.
  wxInitAllImageHandlers();
  CStandinMedia media(rootFolder);
  SetDesignDocServices(&media);
  wxFrame* frame = CreateStandinFrame(settings, pages);
  frame->Centre();
  frame->Show();
  frame->Raise();
  const int result = wxTheApp->OnRun();
  // The service lives on this stack frame, so the global pointer is withdrawn before it goes.
  SetDesignDocServices(nullptr);
  wxEntryCleanup();
  return result;
}
