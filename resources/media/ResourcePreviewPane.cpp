/*
 * Shows one selected file in whichever child window suits its resource type, or paints a
 * checkerboard and Flash facts itself. SetPreviewFile stores the path; UpdatePreview turns it into
 * a type, the type into a kind, and the kind into the child to show and load. Work is put off
 * while the view is not on screen: m_bPending remembers it, and OnShow or OnPaint carries it out
 * later through CallAfter. The children share one rectangle below the caption strip, so HideAllBut
 * runs before another one is shown, and it also stops playback in the video and sound children it
 * hides.
 */
#include "resources/media/ResourcePreviewPane.h"

#include <wx/dcbuffer.h>
#include <wx/filename.h>
#include <wx/settings.h>

#include "document/DesignDoc.h"
#include "document/ProjectResourceManager.h"
#include "foundation/ComponentInfo.h"
#include "foundation/FlashMovieInfo.h"
#include "foundation/OffscreenDC.h"
#include "objects/ButtonPreviewWnd.h"
#include "platform/framework/Prompt.h"
#include "resources/media/AudioPreviewPane.h"
#include "resources/media/FileDetailsList.h"
#include "resources/media/ImagePreviewCtrl.h"
#include "resources/media/VideoWnd.h"

namespace {

// Where the children start: the caption strip's last two rows lie under them.
constexpr int kClientTop = 20;

bool SameNoCase(const std::string& a, const char* b) {
  return wxString::FromUTF8(a).IsSameAs(b, false);
}

// The installed types' extensions, for a view with neither a gallery nor a document.
std::string TypeByExtension(const std::string& path) {
  static const std::pair<const char*, const char*> kTypes[] = {
      {"jpg", "Images"},  {"jpeg", "Images"}, {"png", "Images"},  {"gif", "Images"},
      {"bmp", "Images"},  {"tif", "Images"},  {"tiff", "Images"}, {"pcx", "Images"},
      {"tga", "Images"},  {"psd", "Images"},  {"wmf", "Images"},  {"wbmp", "Images"},
      {"btn", "Buttons"}, {"ogg", "Audio"},   {"mp3", "Audio"},   {"wav", "Audio"},
      {"wma", "Audio"},   {"mid", "Audio"},   {"midi", "Audio"},  {"avi", "Videos"},
      {"mpg", "Videos"},  {"mpeg", "Videos"}, {"wmv", "Videos"},  {"mp4", "Videos"},
      {"ogv", "Videos"},  {"mov", "Videos"},  {"swf", "Flash"},   {"flv", "Flash"},
      {"lua", "Scripts"}, {"ico", "Icons"},   {"kwo", "Plugins"}, {"tns", "Plugins"},
      {"lmd", "Plugins"}, {"dll", "Plugins"},
  };
  // GetExt gives the part after the last dot without the dot, so "Clip.MP4" is compared as "MP4"
  // and, case being ignored, gives "Videos". A name with no extension matches no row and ends as
  // "Docs".
  const wxString ext = wxFileName(wxString::FromUTF8(path)).GetExt();
  for (const auto& [e, type] : kTypes)
    if (ext.IsSameAs(e, false)) return type;
  return "Docs";
}

std::string FlashFacts(const std::string& path) {
  CFlashMovieInfo info;
  if (!info.Open(path)) return "The file is not a Flash movie.";
  int height = 0, width = 0;
  std::string facts = wxString::Format("Flash movie, version %d", info.GetVersion()).ToStdString();
  // GetFrameSize takes the height first, while the text gives the width before the height.
  if (info.GetFrameSize(&height, &width))
    facts += wxString::Format("\n%d x %d pixels", width, height).ToStdString();
  if (info.IsCompressed()) facts += "\ncompressed";
  return facts;
}

}  // namespace

CResPreviewView::CResPreviewView(wxWindow* parent, wxWindowID id, const wxString& name)
    : wxPanel(parent, id, wxDefaultPosition, wxDefaultSize, wxBORDER_SUNKEN | wxTAB_TRAVERSAL,
              name) {
  // wxAutoBufferedPaintDC in OnPaint requires this style; it also keeps the system from erasing
  // the background before each paint.
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  Bind(wxEVT_PAINT, &CResPreviewView::OnPaint, this);
  Bind(wxEVT_SIZE, &CResPreviewView::OnSize, this);
  Bind(wxEVT_SHOW, &CResPreviewView::OnShow, this);
  // A docking pane hides and shows its slot, not the view inside it.
  if (parent) parent->Bind(wxEVT_SHOW, &CResPreviewView::OnShow, this);
  Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent& e) {
    SetFocus();
    e.Skip();
  });
  CreateChildren();
}

CResPreviewView::~CResPreviewView() { StopPlayback(); }

void CResPreviewView::CreateChildren() {
  auto failed = [this](const char* text) {
    platform::ShowMessageBox(text, platform::MessageButtons::Ok, platform::MessageIcon::Error, {},
                             this);
  };
  // CVideoWnd is made in two steps because Create reads fields such as these when it builds the
  // slider and the first layout; they have to be set before it.
  m_pVideo = new CVideoWnd();
  m_pVideo->m_nSizeMode = 1;
  m_pVideo->m_bShowControls = true;
  m_pVideo->m_bShowSlider = true;
  m_pVideo->m_nTimeDisplayMode = 3;
  m_pVideo->m_clrBack = 0;
  m_pVideo->m_clrCtrlBack = 0;
  m_pVideo->m_clrCtrlFore = 0xFFFFFF;
  if (!m_pVideo->Create(this, 8282, "DSPlayerWnd", true)) {
    delete m_pVideo;
    // The null pointer left behind is what the other methods test before they touch the video.
    m_pVideo = nullptr;
    failed("Failed to create Video Preview control.");
  }
  // A Flash control is made only over a player newer than 6; this platform has no control to
  // host one, so a player that reports itself cannot be used either.
  if (CComponentInfo().IsFlashPlayerNewerThan("6.0.0.0")) failed("Failed to create Flash control.");
  m_pImage = new CImagePreviewCtrl(this, 8284, "Preview");
  m_pImage->Hide();
  m_pButton = new CButtonPreviewWnd(this, 9887);
  m_pButton->SetName("ButtonPreview");
  m_pButton->Hide();
  m_pAudio = new CAudioPreviewPane(this, 9888, "FMODPreview");
  m_pAudio->Hide();
  m_pDetails = new CFileDetailsList(this, 9889, "DocPreview");
  m_pDetails->Hide();
}

// Types set through SetResourceTypes win, then the open design document's gallery, and only
// without both the built-in extension table.
std::string CResPreviewView::GetResourceType(const std::string& path) const {
  CProjectResourceManager* types = m_pTypes;
  if (!types && g_pDesignDoc && g_pDesignDoc->m_galleryResources.IsOpen())
    types = &g_pDesignDoc->m_galleryResources;
  return types ? types->GetResourceTypeForFile(path) : TypeByExtension(path);
}

int CResPreviewView::KindForType(const std::string& type) {
  if (SameNoCase(type, "Images")) return kKindPicture;
  if (SameNoCase(type, "Videos")) return kKindVideo;
  if (SameNoCase(type, "Audio")) return kKindSound;
  if (SameNoCase(type, "Flash")) return kKindFlashMissing;
  if (SameNoCase(type, "Buttons")) return kKindButton;
  if (SameNoCase(type, "Docs") || SameNoCase(type, "Scripts") || SameNoCase(type, "Icons"))
    return kKindDocument;
  // A type such as "Plugins" ends here, and UpdatePreview then returns before it touches the
  // children or m_nKind.
  return -1;
}

void CResPreviewView::SetPreviewFile(const std::string& path) {
  if (path == m_strFile) return;
  m_strFile = path;
  if (IsShownOnScreen())
    UpdatePreview();
  else
    m_bPending = true;
}

void CResPreviewView::Clear() {
  StopPlayback();
  HideAllBut(nullptr);
  m_strFile.clear();
  m_nKind = kKindNone;
  m_bPending = false;
  Refresh(false);
}

// Passing null hides every child, as Clear and the Flash case do. Playback is stopped as well as
// hidden, or a sound would go on with nothing on screen to stop it.
void CResPreviewView::HideAllBut(wxWindow* keep) {
  if (m_pVideo && m_pVideo != keep) {
    m_pVideo->Stop();
    m_pVideo->Hide();
  }
  for (wxWindow* w : std::initializer_list<wxWindow*>{m_pImage, m_pButton, m_pDetails})
    if (w && w != keep) w->Hide();
  if (m_pAudio && m_pAudio != keep) {
    m_pAudio->Hide();
    m_pAudio->Stop();
  }
}

void CResPreviewView::UpdatePreview() {
  // Cleared first, so that a deferred call queued by OnPaint finds the work done and does not load
  // the file again.
  m_bPending = false;
  if (m_strFile.empty()) {
    m_nKind = kKindNone;
    Refresh(false);
    return;
  }
  const int kind = KindForType(GetResourceType(m_strFile));
  auto show = [this](wxWindow* child) {
    HideAllBut(child);
    if (!child) return false;
    // Layout comes before Show and before the caller loads the file: the picture is fitted to its
    // control's size at load time, so that size has to be right by then.
    LayoutChildren();
    child->Show();
    return true;
  };
  switch (kind) {
    case kKindPicture:
      if (show(m_pImage)) m_pImage->SetImageFile(m_strFile);
      break;
    case kKindVideo:
      if (show(m_pVideo)) {
        m_pVideo->Stop();
        m_pVideo->LoadMovie(m_strFile);
        if (g_pDesignDoc && g_pDesignDoc->m_preferences.PlayVideos) m_pVideo->Play();
      }
      break;
    case kKindSound:
      if (show(m_pAudio)) m_pAudio->LoadFile(m_strFile);
      break;
    case kKindButton:
      if (show(m_pButton)) m_pButton->LoadButtonFile(m_strFile);
      break;
    case kKindFlashMissing:
      // There is no Flash player on this platform: the view tells so over its own background,
      // so no earlier preview may stay on top of it.
      show(nullptr);
      m_strFlashFacts = FlashFacts(m_strFile);
      break;
    case kKindDocument:
      if (show(m_pDetails)) m_pDetails->SetFile(m_strFile);
      break;
    default:
      return;
  }
  m_nKind = kind;
  Refresh(false);
}

void CResPreviewView::StopPlayback() {
  if (m_pVideo) m_pVideo->Stop();
  if (m_pAudio) m_pAudio->Stop();
}

std::string CResPreviewView::GetCaptionText() const {
  // The file is looked up on each call, so a path whose file has since gone reads as no selection.
  if (m_strFile.empty() || !wxFileName::FileExists(wxString::FromUTF8(m_strFile)))
    return "No File Selected";
  return wxFileName(wxString::FromUTF8(m_strFile)).GetFullName().ToStdString(wxConvUTF8);
}

void CResPreviewView::LayoutChildren() {
  const wxSize client = GetClientSize();
  const wxRect area(0, kClientTop, client.x, std::max(0, client.y - kClientTop));
  // Hidden children are sized too, and one already in place is left alone.
  for (wxWindow* w :
       std::initializer_list<wxWindow*>{m_pVideo, m_pImage, m_pButton, m_pAudio, m_pDetails})
    if (w && w->GetRect() != area) w->SetSize(area);
}

void CResPreviewView::OnSize(wxSizeEvent& event) {
  event.Skip();
  LayoutChildren();
  Refresh(false);
}

void CResPreviewView::OnShow(wxShowEvent& event) {
  event.Skip();
  if (event.IsShown()) {
    // Deferred because the show event can arrive before the whole chain of parents is visible;
    // IsShownOnScreen is asked once the event loop is back.
    CallAfter([this] {
      if (IsShownOnScreen()) UpdatePreview();
    });
  } else {
    StopPlayback();
    // Being hidden marks the preview as due, so the file is loaded anew at the next showing.
    m_bPending = true;
  }
}

void CResPreviewView::OnPaint(wxPaintEvent&) {
  wxAutoBufferedPaintDC dc(this);
  const wxSize client = GetClientSize();
  if (m_bPending)
    CallAfter([this] {
      // Children should not be shown or resized from inside a paint, hence the deferral; the flag
      // is tested again since an earlier queued call may have done the work.
      if (m_bPending && IsShownOnScreen()) UpdatePreview();
    });
  dc.SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
  if (m_nKind == kKindNone || m_nKind == kKindFlashMissing) {
    CCheckerBackground checker;
    checker.Draw(dc, wxRect(0, kClientTop, client.x, client.y - kClientTop));
    // Clipping is lifted so the caption strip, above the checkerboard's area, is not cut off.
    dc.DestroyClippingRegion();
    if (m_nKind == kKindFlashMissing) {
      dc.SetTextForeground(*wxBLACK);
      dc.DrawText("Flash not installed.", 10, kClientTop + 10);
      dc.DrawLabel(wxString::FromUTF8(m_strFlashFacts),
                   wxRect(10, kClientTop + 10 + 2 * dc.GetCharHeight(), client.x - 20,
                          client.y - kClientTop - 20),
                   wxALIGN_LEFT | wxALIGN_TOP);
    }
  }
  const std::string caption = GetCaptionText();
  dc.SetPen(*wxTRANSPARENT_PEN);
  dc.SetBrush(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE)));
  dc.DrawRectangle(0, 0, client.x, kCaptionHeight);
  dc.SetBrush(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNSHADOW)));
  dc.DrawRectangle(2, 2, client.x - 4, kCaptionHeight - 4);
  dc.SetTextForeground(*wxWHITE);
  dc.DrawText(wxString::FromUTF8(caption), 5, 3);
}
