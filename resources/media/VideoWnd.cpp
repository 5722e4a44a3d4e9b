/*
 * Shows a video with its own control bar of three buttons, a slider and a time text. Live, a child
 * player opens files in the background and reports back by events, while a 100 ms timer moves the
 * slider and the time. In design mode there is no such player: a hidden probe in an unseen frame
 * opens the file, gives its size and a still picture, and is then thrown away. ComputeLayout is
 * the one source of positions for painting, mouse hits and child windows. The fields that Create
 * reads must be set before it is called, since it builds the player and slider from them.
 */
#include "resources/media/VideoWnd.h"

#include <wx/dcbuffer.h>
#include <wx/frame.h>
#include <wx/renderer.h>
#include <wx/settings.h>

#include <algorithm>
#include <cstring>

#include "document/DesignDoc.h"
#include "foundation/CustomSliderCtrl.h"
#include "platform/framework/Prompt.h"
#include "resources/media/DShowPlayerWnd.h"
#include "resources/media/MediaTime.h"

namespace {

constexpr int kTimerId = 1;
constexpr int kSkinImages = 15;
constexpr int kMaxSkinHeight = 49;

// The low byte is red: 0x00FF0000 gives pure blue.
wxColour Colour(uint32_t c) { return wxColour(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

bool EndsWithNoCase(const std::string& s, const char* tail) {
  const size_t n = std::strlen(tail);
  return s.size() > n && wxString::FromUTF8(s.substr(s.size() - n)).IsSameAs(tail, false);
}

}  // namespace

CVideoWnd::CVideoWnd() : m_timer(this, kTimerId) {}

CVideoWnd::~CVideoWnd() {
  m_timer.Stop();
  EndProbe();
  if (m_pPlayer) m_pPlayer->Destroy();
  m_pPlayer = nullptr;
}

bool CVideoWnd::Create(wxWindow* parent, wxWindowID id, const wxString& name, bool hidden) {
  // Hiding before the window exists makes wxWidgets create it hidden, so it never flashes up.
  if (hidden) Hide();
  if (!wxWindow::Create(parent, id, wxDefaultPosition, wxDefaultSize,
                        wxBORDER_NONE | wxFULL_REPAINT_ON_RESIZE, name))
    return false;
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  // The player starts as a small window outside the visible area; UpdateLayout puts it in place.
  if (!m_bDesignMode)
    m_pPlayer = new CDShowPlayerWnd(this, kPlayerId, wxPoint(-10, -10), wxSize(10, 10));
  m_pSlider = new CCustomSliderCtrl(this, kSliderId, 0, 0, 0);
  m_pSlider->SetThumbLength(16);
  m_pSlider->m_clrFill = Colour(m_clrCtrlBack);
  m_pSlider->m_clrFore = Colour(m_clrCtrlFore);
  if (!m_bShowSlider) m_pSlider->Hide();
  Bind(wxEVT_PAINT, &CVideoWnd::OnPaint, this);
  Bind(wxEVT_SIZE, &CVideoWnd::OnSize, this);
  Bind(wxEVT_TIMER, &CVideoWnd::OnTimer, this, kTimerId);
  Bind(wxEVT_MOTION, &CVideoWnd::OnMouse, this);
  Bind(wxEVT_LEFT_DOWN, &CVideoWnd::OnMouse, this);
  Bind(wxEVT_LEFT_UP, &CVideoWnd::OnMouse, this);
  Bind(wxEVT_LEAVE_WINDOW, &CVideoWnd::OnMouse, this);
  Bind(wxEVT_SCROLL_PAGEUP, &CVideoWnd::OnScroll, this, kSliderId);
  Bind(wxEVT_SCROLL_PAGEDOWN, &CVideoWnd::OnScroll, this, kSliderId);
  Bind(wxEVT_SCROLL_THUMBTRACK, &CVideoWnd::OnScroll, this, kSliderId);
  Bind(wxEVT_MENU, &CVideoWnd::OnCommand, this, kCmdPlay, kCmdStop);
  Bind(KW_EVT_PLAYER_COMPLETE, &CVideoWnd::OnPlayerComplete, this);
  Bind(KW_EVT_PLAYER_OPENED, &CVideoWnd::OnPlayerOpened, this);
  Bind(KW_EVT_PLAYER_ERROR, [this](wxCommandEvent& e) {
    m_strError = e.GetString().ToStdString(wxConvUTF8);
    Refresh(false);
  });
  if (m_bDesignMode)
    Disable();
  else
    m_timer.Start(100);
  UpdateLayout();
  return true;
}

// Resets the results of an earlier load and makes a silent, hidden player for one file. An earlier
// probe is ended first, and a callback still waiting on it is dropped uncalled. The returned
// pointer is valid until EndProbe. m_strFileName keeps the full path here, which DrawPlaceholder
// hands to GetRelativePath; the live branch of LoadMovie keeps the name alone.
CDShowPlayerWnd* CVideoWnd::StartProbe(const std::string& path) {
  EndProbe();
  m_bLoadFailed = false;
  m_stillFrame.Free();
  m_scaledFrame.Free();
  m_strError.clear();
  m_strFileName = path;
  m_pProbeHost = std::make_unique<wxFrame>(nullptr, wxID_ANY, wxEmptyString, wxDefaultPosition,
                                           wxDefaultSize, wxFRAME_NO_TASKBAR);
  m_pProbeHost->Bind(KW_EVT_PLAYER_OPENED, &CVideoWnd::OnProbeOpened, this);
  m_pProbe = new CDShowPlayerWnd(m_pProbeHost.get(), wxID_ANY, wxPoint(-10, -10), wxSize(10, 10));
  m_pProbe->Hide();
  m_pProbe->SetVolume(CDShowPlayerWnd::kMinVolume);
  if (!m_strProbeFilterForTest.empty()) m_pProbe->SetVideoFilterForTest(m_strProbeFilterForTest);
  return m_pProbe;
}

// Has to run before EndProbe, since it reads the size and the still from m_pProbe.
void CVideoWnd::TakeProbeResult(bool opened, const std::string& error) {
  if (opened) {
    m_pProbe->GetVideoSize(m_nVideoWidth, m_nVideoHeight);
    // Windows Media files give no frame to capture here either: the placeholder tells so.
    const std::string& path = m_strFileName;
    // The frame is taken from the paused probe, and the result is ignored because PaintLook tests
    // m_stillFrame itself and falls back to the placeholder.
    if (path.size() > 4 && !EndsWithNoCase(path, "wmv") && !EndsWithNoCase(path, "asf")) {
      (void)m_pProbe->Pause();
      (void)m_pProbe->CaptureFrame(m_stillFrame);
    }
  } else {
    m_bLoadFailed = true;
    m_strError = "Failed to load movie:\r\n" + error;
  }
}

void CVideoWnd::EndProbe() {
  if (!m_pProbeHost) return;
  m_onLoaded = nullptr;
  // The probe may be the caller of this (its open's end is being told): it stops now and goes
  // with its frame once the event loop is back.
  m_pProbe->Close();
  // Unbound first, so an event still queued in the probe cannot reach this object after it is
  // gone.
  m_pProbeHost->Unbind(KW_EVT_PLAYER_OPENED, &CVideoWnd::OnProbeOpened, this);
  m_pProbe = nullptr;
  // The unique_ptr gives up the frame because Destroy deletes it later by itself; otherwise it
  // would be deleted at once, under a probe that may still be running.
  m_pProbeHost.release()->Destroy();
}

void CVideoWnd::OnProbeOpened(wxCommandEvent& event) {
  if (!m_pProbe || event.GetEventObject() != m_pProbe) return;
  TakeProbeResult(event.GetInt() != 0, event.GetString().ToStdString(wxConvUTF8));
  // EndProbe clears m_onLoaded, so the callback is moved out first. It runs last, when the probe
  // is gone and the results are stored, so it may start another load.
  const std::function<void()> loaded = std::move(m_onLoaded);
  EndProbe();
  if (GetHandle()) Refresh(false);
  if (loaded) loaded();
}

// For design mode only. True means that the open has begun and loaded will be called when it ends,
// whether it succeeds or not, unless another load or the destructor ends the probe first; when
// false is returned loaded is not called.
bool CVideoWnd::BeginLoadMovie(const std::string& path, std::function<void()> loaded) {
  if (!m_bDesignMode) return false;
  CDShowPlayerWnd* probe = StartProbe(path);
  if (!probe->BeginOpen(path)) {
    TakeProbeResult(false, probe->GetLastError());
    EndProbe();
    if (GetHandle()) Refresh(false);
    return false;
  }
  m_onLoaded = std::move(loaded);
  if (GetHandle()) Refresh(false);
  return true;
}

// In design mode the file is opened before the call returns and the result is final. With a live
// player true means only that the open has begun; a later failure comes through OnPlayerOpened.
bool CVideoWnd::LoadMovie(const std::string& path) {
  if (m_bDesignMode) {
    CDShowPlayerWnd* probe = StartProbe(path);
    const bool opened = probe->OpenFile(path);
    TakeProbeResult(opened, probe->GetLastError());
    EndProbe();
    if (GetHandle()) Refresh(false);
    return !m_bLoadFailed;
  }
  if (!m_pPlayer) return false;
  const size_t slash = path.find_last_of("\\/");
  m_strFileName = slash == std::string::npos ? path : path.substr(slash + 1);
  // Each movie starts afresh: an earlier failure does not hide the next one.
  m_bLoadFailed = false;
  m_strError.clear();
  m_pPlayer->SetVolume(m_nVolume);
  // The player opens in the background; OnPlayerOpened takes the outcome.
  if (m_pPlayer->BeginOpen(path)) return true;
  LoadFailed(m_pPlayer->GetLastError());
  return false;
}

void CVideoWnd::OnPlayerOpened(wxCommandEvent& event) {
  if (!event.GetInt()) {
    LoadFailed(event.GetString().ToStdString(wxConvUTF8));
    return;
  }
  if (m_bShowSlider) {
    // Slider values are milliseconds and player times are seconds: 12.5 seconds gives a range of 0
    // to 12500.
    m_pSlider->SetRange(0, int(m_pPlayer->GetDuration() * 1000.0));
    m_pSlider->SetPageSize(1);
  }
  m_pSlider->SetValue(0);
  m_pPlayer->GetVideoSize(m_nVideoWidth, m_nVideoHeight);
  UpdateLayout();
  Refresh(false);
}

void CVideoWnd::LoadFailed(const std::string& error) {
  m_bLoadFailed = true;
  m_strError = "Failed to load movie:\r\n" + error;
  UpdateLayout();
  Refresh(false);
  platform::ShowMessageBox(m_strError, platform::MessageButtons::Ok, platform::MessageIcon::Warning,
                           "Video Load Error", this);
}

bool CVideoWnd::Play() { return m_pPlayer && m_pPlayer->Play(); }
bool CVideoWnd::Pause() { return m_pPlayer && m_pPlayer->Pause(); }

void CVideoWnd::Stop() {
  if (!m_pPlayer) return;
  m_pPlayer->Stop(true);
  if (m_pSlider) m_pSlider->SetValue(0);
  Refresh(false);
}

double CVideoWnd::GetPosition() const { return m_pPlayer ? m_pPlayer->GetPosition() : 0; }
double CVideoWnd::GetDuration() const { return m_pPlayer ? m_pPlayer->GetDuration() : 0; }
void CVideoWnd::SetPosition(double seconds) {
  if (m_pPlayer) m_pPlayer->SetPosition(seconds);
}
bool CVideoWnd::CanSeek() const { return m_pPlayer && m_pPlayer->CanSeek(); }

// Loads one strip of 15 square pictures and cuts it up. With a height of 24 the strip must be 360
// wide, and picture 2 is the cut from x 48 to 72. Pictures 0 to 8 are the three buttons in three
// states each, 9 to 11 the slider's channel, 12 to 14 its thumb. The button size follows the
// strip's height, but a strip 49 or more high is refused and the default size restored.
bool CVideoWnd::LoadSkin() {
  FreeSkin();
  std::string file;
  if (m_pSkinFileFor)
    file = m_pSkinFileFor(m_strSkinName);
  else if (g_pDesignDoc)
    file = g_pDesignDoc->m_transportSkins.GetSkinFile(m_strSkinName);
  CRasterImage strip;
  if (file.empty() || strip.LoadFromFile(file, true) != KITERR_NONE) return false;
  if (strip.m_nBitsPerPixel < 24 && strip.ConvertTo24Bit() != KITERR_NONE) return false;
  const int h = strip.GetHeight();
  m_nButtonSize = h;
  if (h >= kMaxSkinHeight) {
    m_nButtonSize = kDefaultButtonSize;
    return false;
  }
  if (h <= 0 || strip.GetWidth() != kSkinImages * h) return false;
  for (int i = 0; i < kSkinImages; ++i) {
    if (m_skin[size_t(i)].CopyFrom(strip) != KITERR_NONE ||
        m_skin[size_t(i)].Crop({i * h, 0, (i + 1) * h, h}) != KITERR_NONE) {
      // A skin is all or nothing: pictures cut so far are dropped, so m_bSkinLoaded stands for all
      // fifteen.
      FreeSkin();
      return false;
    }
  }
  m_bSkinLoaded = true;
  return true;
}

void CVideoWnd::FreeSkin() {
  m_bSkinLoaded = false;
  for (auto& image : m_skin) image.Free();
  // The slider only borrows pointers into m_skin, so they go together with the pictures.
  if (m_pSlider) {
    m_pSlider->m_bImageMode = false;
    m_pSlider->m_pChannelLeft = m_pSlider->m_pChannelMiddle = m_pSlider->m_pChannelRight = nullptr;
    m_pSlider->m_pThumb = m_pSlider->m_pThumbHot = m_pSlider->m_pThumbPressed = nullptr;
  }
}

// Mode 3 turns 5000 and 90000 into "00:05/01:30"; a mode outside 1 to 3 gives an empty text, which
// GetLayout and PaintLook take as no time display.
std::string CVideoWnd::GetTimeText(int positionMs, int durationMs) const {
  switch (m_nTimeDisplayMode) {
    case 1:
      return FormatMediaTime(positionMs);
    case 2:
      return FormatMediaTime(durationMs);
    case 3:
      return FormatMediaTime(positionMs) + "/" + FormatMediaTime(durationMs);
    default:
      return {};
  }
}

// Mode 1 keeps the video's shape, centred, at the whole per cent that fits both sides; otherwise
// the area is filled. A 640x480 video in a 320x200 area gets the smaller of 41 and 50 per cent:
// 641 * 41 / 100 = 262 wide and 481 * 41 / 100 = 197 high, placed at 29, 1. Below one per cent the
// video's own size is used.
wxRect CVideoWnd::FitVideo(const wxRect& area, int videoWidth, int videoHeight, int sizeMode) {
  if (sizeMode != 1 || videoWidth <= 0 || videoHeight <= 0) return area;
  const int s = std::min(int(double(area.height) / videoHeight * 100.0),
                         int(double(area.width) / videoWidth * 100.0));
  wxSize size(videoWidth, videoHeight);
  if (s > 0) size = wxSize((videoWidth + 1) * s / 100, (videoHeight + 1) * s / 100);
  return wxRect(area.x + (area.width - size.x) / 2, area.y + (area.height - size.y) / 2, size.x,
                size.y);
}

int CVideoWnd::SeekTarget(int x, const wxRect& channel, int maxValue) {
  if (channel.width <= 0 || maxValue <= 0) return 0;
  // The pointer may be outside the channel, so the fraction is held to 0..1. With the channel at x
  // 10, 200 wide, and a maximum of 8000, a pointer at 60 gives 0.25 and so 2000.
  const double fraction = std::clamp(double(x - channel.x) / channel.width, 0.0, 1.0);
  return int(fraction * maxValue);
}

// Positions are relative to the view's corner. With a client of 300x200, a button size of 24, a
// time text 60 wide and everything shown, the bar is 32 high at y 168, the buttons stand at x 4,
// 30 and 56, the time at x 238, and the slider takes what is left from 82 to 236. Buttons and time
// text that are switched off keep empty rectangles, so no mouse position falls in them.
VideoWndLayout CVideoWnd::ComputeLayout(const wxSize& client, const wxSize& timeText) const {
  VideoWndLayout l;
  const int b = m_nButtonSize;
  l.bar = m_bControlBar ? wxRect(0, client.y - (b + 8), client.x, b + 8)
                        : wxRect(0, client.y, client.x, 0);
  if (m_bControlBar && m_nTimeDisplayMode >= 1 && m_nTimeDisplayMode <= 3)
    l.time = wxRect(client.x - 2 - timeText.x, l.bar.y + (l.bar.height - timeText.y) / 2,
                    timeText.x, timeText.y);
  l.video = wxRect(0, 0, client.x, std::max(0, l.bar.y));
  l.frame = FitVideo(l.video, m_nVideoWidth, m_nVideoHeight, m_nSizeMode);
  const bool buttons = m_bShowControls && m_bControlBar;
  if (buttons)
    for (int i = 0; i < 3; ++i)
      l.buttons[i] = wxRect(4 + i * (b + 2), l.bar.y + (l.bar.height - b) / 2, b, b);
  const int left = buttons ? l.buttons[2].GetRight() + 1 + 2 : 2;
  const int right = l.time.width > 0 ? l.time.x - 2 : client.x - 2;
  l.slider = wxRect(left, l.bar.y + 2, std::max(0, right - left), std::max(0, l.bar.height - 4));
  return l;
}

VideoWndLayout CVideoWnd::GetLayout() const {
  const int position = m_pPlayer ? int(m_pPlayer->GetPosition() * 1000.0) : 0;
  const int duration = m_pPlayer ? int(m_pPlayer->GetDuration() * 1000.0) : 0;
  wxSize text(0, 0);
  const std::string time = GetTimeText(position, duration);
  if (!time.empty()) {
    // Measured in the font PaintLook uses, so that mouse hits and child windows agree with what is
    // painted.
    wxClientDC dc(const_cast<CVideoWnd*>(this));
    dc.SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
    text = dc.GetTextExtent(wxString::FromUTF8(time));
  }
  return ComputeLayout(GetClientSize(), text);
}

void CVideoWnd::ApplySkinToSlider() {
  if (!m_pSlider) return;
  if (m_strSkinName.empty()) {
    if (m_bSkinLoaded) FreeSkin();
    m_pSlider->m_bImageMode = false;
  } else if (!m_bSkinLoaded) {
    if (LoadSkin()) {
      m_pSlider->m_pChannelLeft = &m_skin[9];
      m_pSlider->m_pChannelMiddle = &m_skin[10];
      m_pSlider->m_pChannelRight = &m_skin[11];
      m_pSlider->m_pThumb = &m_skin[12];
      m_pSlider->m_pThumbHot = &m_skin[13];
      m_pSlider->m_pThumbPressed = &m_skin[14];
      m_pSlider->m_bImageMode = true;
      m_pSlider->SetThumbLength(m_skin[12].GetHeight());
    } else {
      m_pSlider->m_bImageMode = false;
    }
  }
  m_pSlider->m_clrFill = Colour(m_clrCtrlBack);
  m_pSlider->m_clrFore = Colour(m_clrCtrlFore);
}

void CVideoWnd::UpdateLayout() {
  if (!GetHandle()) return;
  ApplySkinToSlider();
  const VideoWndLayout l = GetLayout();
  if (m_pPlayer) {
    if (m_bLoadFailed || l.frame.IsEmpty()) {
      m_pPlayer->Hide();
    } else {
      // The frame may start left of or above the area (it is centred), at -1 too.
      if (m_pPlayer->GetRect() != l.frame)
        m_pPlayer->SetSize(l.frame.x, l.frame.y, l.frame.width, l.frame.height,
                           wxSIZE_ALLOW_MINUS_ONE);
      m_pPlayer->Show();
    }
  }
  if (m_pSlider) {
    if (m_pSlider->GetRect() != l.slider)
      m_pSlider->SetSize(l.slider.x, l.slider.y, l.slider.width, l.slider.height,
                         wxSIZE_ALLOW_MINUS_ONE);
    // While the user drags, the thumb is left alone, or the timer would pull it back to the
    // playing position.
    if (!m_pSlider->IsDragging())
      m_pSlider->SetValue(m_bDesignMode || !m_pPlayer ? 0 : int(m_pPlayer->GetPosition() * 1000.0));
  }
}

void CVideoWnd::OnSize(wxSizeEvent& event) {
  event.Skip();
  UpdateLayout();
  Refresh(false);
}

void CVideoWnd::OnTimer(wxTimerEvent&) {
  if (!IsShownOnScreen() || !m_pPlayer || !m_pPlayer->IsShown()) return;
  // The text's width can change with its digits, so the old and new rectangles are repainted
  // together to leave no remains.
  const wxRect before = GetLayout().time;
  UpdateLayout();
  if (m_pSlider && m_pSlider->IsShown() && m_nTimeDisplayMode == 0 && !m_bDesignMode)
    Refresh(false);
  const wxRect after = GetLayout().time;
  RefreshRect(before.Union(after), false);
}

// Button states are 0 for idle, 1 for the pointer over it and 2 for pressed, the order of the skin
// pictures. A button acts when the left button is released over it while its state is 2, so
// sliding off before the release cancels the click.
void CVideoWnd::OnMouse(wxMouseEvent& event) {
  event.Skip();
  const VideoWndLayout l = GetLayout();
  const bool leaving = event.GetEventType() == wxEVT_LEAVE_WINDOW;
  const bool released = event.LeftUp();
  for (int i = 0; i < 3; ++i) {
    const bool inside = !leaving && l.buttons[i].Contains(event.GetPosition());
    const int state = !inside ? 0 : event.LeftIsDown() && !released ? 2 : 1;
    if (released && inside && m_nButtonState[i] == 2) {
      CallAfter([this, i] {
        if (i == 0)
          Play();
        else if (i == 1)
          Pause();
        else
          Stop();
      });
    }
    if (state != m_nButtonState[i]) {
      m_nButtonState[i] = state;
      RefreshRect(l.buttons[i], false);
    }
  }
}

void CVideoWnd::OnScroll(wxScrollEvent& event) {
  if (!CanSeek() || !m_pSlider) return;
  if (m_bSkipNextScroll) {
    m_bSkipNextScroll = false;
    return;
  }
  const wxEventType type = event.GetEventType();
  if (type == wxEVT_SCROLL_PAGEUP || type == wxEVT_SCROLL_PAGEDOWN) {
    // A click on the channel goes to the time under the pointer, not one page further.
    const int x = m_pSlider->ScreenToClient(wxGetMousePosition()).x;
    const int target = SeekTarget(x, m_pSlider->GetChannelRect(), m_pSlider->GetMax());
    // Stopping and restarting the timer puts its next tick a full 100 ms after the seek, so no
    // tick falls between setting the position and the slider.
    m_timer.Stop();
    SetPosition(target / 1000.0);
    m_pSlider->SetValue(target);
    if (!m_bDesignMode) m_timer.Start(100);
  } else if (type == wxEVT_SCROLL_THUMBTRACK) {
    SetPosition(m_pSlider->GetValue() / 1000.0);
  }
  Refresh(false);
}

void CVideoWnd::OnCommand(wxCommandEvent& event) {
  switch (event.GetId()) {
    case kCmdPlay:
      Play();
      break;
    case kCmdPause:
      Pause();
      break;
    case kCmdStop:
      Stop();
      break;
    default:
      event.Skip();
      break;
  }
}

void CVideoWnd::OnPlayerComplete(wxCommandEvent&) {
  if (m_pSlider) m_pSlider->SetValue(0);
  Refresh(false);
}

void CVideoWnd::DrawButton(wxDC& dc, int index, const wxRect& rect) const {
  const int state = m_nButtonState[index];
  if (m_bSkinLoaded) {
    // Button 1 pressed takes picture 1 * 3 + 2 = 5.
    m_skin[size_t(index * 3 + std::clamp(state, 0, 2))].Draw(dc, rect.x, rect.y);
    return;
  }
  const bool pressed = state == 2;
  dc.SetPen(*wxTRANSPARENT_PEN);
  dc.SetBrush(wxBrush(Colour(m_clrCtrlBack)));
  dc.DrawRectangle(rect);
  const wxColour light = Colour(m_clrCtrlBack).ChangeLightness(160);
  const wxColour dark = Colour(m_clrCtrlBack).ChangeLightness(50);
  // Light left and top edges with dark right and bottom ones make the button stand out; pressed,
  // the two swap and the sign moves one pixel down and right.
  dc.SetPen(wxPen(pressed ? dark : light));
  dc.DrawLine(rect.x, rect.GetBottom(), rect.x, rect.y);
  dc.DrawLine(rect.x, rect.y, rect.GetRight(), rect.y);
  dc.SetPen(wxPen(pressed ? light : dark));
  dc.DrawLine(rect.GetRight(), rect.y, rect.GetRight(), rect.GetBottom());
  // DrawLine leaves out its end point, so the line runs to one pixel left of the button to include
  // the corner.
  dc.DrawLine(rect.GetRight(), rect.GetBottom(), rect.x - 1, rect.GetBottom());
  const int off = pressed ? 1 : 0;
  const int b = rect.width;
  const int x = rect.x + off, y = rect.y + off;
  dc.SetPen(wxPen(Colour(m_clrCtrlFore)));
  dc.SetBrush(wxBrush(Colour(m_clrCtrlFore)));
  if (index == 0) {
    const wxPoint play[] = {
        {x + b / 3, y + b / 4}, {x + b * 3 / 4, y + b / 2}, {x + b / 3, y + b * 3 / 4}};
    dc.DrawPolygon(3, play);
  } else if (index == 1) {
    dc.DrawRectangle(x + b / 4 + 1, y + b / 4, b / 6 + 1, b / 2 + 1);
    dc.DrawRectangle(x + b * 3 / 4 - b / 6 - 1, y + b / 4, b / 6 + 1, b / 2 + 1);
  } else {
    dc.DrawRectangle(x + b / 4 + 1, y + b / 4 + 1, b / 2 - 1, b / 2 - 1);
  }
}

void CVideoWnd::DrawPlaceholder(wxDC& dc, const wxRect& rect) const {
  dc.SetPen(wxPen(wxColour(67, 247, 253)));
  dc.SetBrush(*wxWHITE_BRUSH);
  dc.DrawRectangle(rect);
  std::string relative;
  if (g_pDesignDoc && !g_pDesignDoc->m_projectResources.GetRelativePath(m_strFileName, relative))
    relative.clear();
  const std::string text =
      m_bLoadFailed ? "Could not properly load video: \"" + relative + "\".\r\n" + m_strError
                    : "Could not capture still image for video: \"" + relative +
                          "\"\r\nThe video will display properly at run time.";
  dc.SetTextForeground(*wxBLACK);
  wxString shown = wxString::FromUTF8(text);
  // DrawLabel breaks lines at "\n" alone, so the carriage returns are taken out of the text.
  shown.Replace("\r\n", "\n");
  dc.DrawLabel(shown,
               wxRect(rect.x + 26, rect.y + 5, std::max(0, rect.width - 31), rect.height - 10),
               wxALIGN_LEFT | wxALIGN_TOP);
}

void CVideoWnd::OnPaint(wxPaintEvent&) {
  wxAutoBufferedPaintDC dc(this);
  // The slider is a child window that paints itself.
  PaintLook(dc, wxRect(GetClientSize()), false);
}

// Draws the whole look into a given DC, slider included, since no child window paints itself
// there.
void CVideoWnd::Draw(wxDC& dc, const wxRect& rect) { PaintLook(dc, rect, true); }

void CVideoWnd::PaintLook(wxDC& dc, const wxRect& rect, bool withSlider) {
  if (rect.IsEmpty()) return;
  dc.SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
  const int position = m_pPlayer ? int(m_pPlayer->GetPosition() * 1000.0) : 0;
  const int duration = m_pPlayer ? int(m_pPlayer->GetDuration() * 1000.0) : 0;
  const wxString time = wxString::FromUTF8(GetTimeText(position, duration));
  const wxSize text = time.empty() ? wxSize(0, 0) : dc.GetTextExtent(time);
  const VideoWndLayout l = ComputeLayout(rect.GetSize(), text);
  m_timeRect = l.time;
  const wxPoint o = rect.GetTopLeft();
  auto at = [&o](wxRect r) { return r.Offset(o), r; };
  wxDCClipper clip(dc, rect);
  dc.SetPen(*wxTRANSPARENT_PEN);
  dc.SetBrush(wxBrush(Colour(m_clrBack)));
  dc.DrawRectangle(rect);
  if (m_bControlBar) {
    dc.SetBrush(wxBrush(Colour(m_clrCtrlBack)));
    dc.DrawRectangle(at(l.bar));
    if (l.time.width > 0) {
      dc.SetTextForeground(Colour(m_clrCtrlFore));
      dc.DrawText(time, o.x + l.time.x, o.y + l.time.y);
    }
  }
  if (m_bDesignMode && !l.frame.IsEmpty() && !l.video.IsEmpty()) {
    // A frame that keeps its shape may be a pixel larger than the area it is centred in.
    wxDCClipper area(dc, at(l.video));
    if (m_stillFrame.IsValid()) {
      // Resampling is done only when the fitted size changes; StartProbe empties m_scaledFrame, so
      // a new file is never drawn from the old copy. If it fails nothing is drawn and the next
      // paint tries again.
      if (m_scaledFrame.GetWidth() != l.frame.width ||
          m_scaledFrame.GetHeight() != l.frame.height) {
        m_scaledFrame.Free();
        if (m_scaledFrame.Resample(m_stillFrame, uint32_t(l.frame.width),
                                   uint32_t(l.frame.height)) != KITERR_NONE)
          m_scaledFrame.Free();
      }
      if (m_scaledFrame.IsValid()) m_scaledFrame.Draw(dc, o.x + l.frame.x, o.y + l.frame.y);
    } else {
      DrawPlaceholder(dc, at(l.frame));
    }
  }
  if (m_bShowControls && m_bControlBar)
    for (int i = 0; i < 3; ++i) DrawButton(dc, i, at(l.buttons[i]));
  if (withSlider && m_bShowSlider && !l.slider.IsEmpty()) {
    SliderLook look;
    look.geometry.clientWidth = l.slider.width;
    look.geometry.clientHeight = l.slider.height;
    // An empty range: the drawn slider is only a picture and shows no playing position.
    look.geometry.minValue = look.geometry.maxValue = 0;
    look.fill = Colour(m_clrCtrlBack);
    if (m_bSkinLoaded && !m_strSkinName.empty()) {
      look.imageMode = true;
      look.geometry.thumbWidth = look.geometry.thumbLength = m_skin[12].GetHeight();
      look.channelLeft = &m_skin[9];
      look.channelMiddle = &m_skin[10];
      look.channelRight = &m_skin[11];
      for (int i = 0; i < 3; ++i) look.thumbPictures[i] = &m_skin[size_t(12 + i)];
    }
    DrawSliderLook(dc, at(l.slider).GetTopLeft(), look);
  }
}
