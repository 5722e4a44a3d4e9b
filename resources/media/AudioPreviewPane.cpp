/*
 * Plays a sound file for preview and draws the panel that controls it. The player holds one open
 * stream and passes requests to the sound kit; the pane maps its three buttons to the player and
 * paints the file's name, length, state and position. Loading a file closes the previous stream
 * before it opens the next. OnSize places the buttons and sets the two rectangles that the
 * painting and the refresh timer use.
 */
#include "resources/media/AudioPreviewPane.h"

#include <wx/dcbuffer.h>
#include <wx/dcmemory.h>
#include <wx/filename.h>
#include <wx/settings.h>

#include "document/DesignDoc.h"
#include "document/ProjectResourceManager.h"
#include "foundation/OwnerDrawnButton.h"
#include "platform/framework/Prompt.h"
#include "resources/media/MediaTime.h"

void CAudioPreviewPlayer::LoadFile(const std::string& path, bool autoPlay,
                                   const std::function<void(const std::string&)>& onError) {
  // When the new path is not an existing file, the path stays empty while the old stream stays
  // open. GetMainText then says that nothing could be loaded, yet the buttons still work on the
  // old sound.
  m_strPath.clear();
  if (!path.empty() && wxFileName::FileExists(wxString::FromUTF8(path))) m_strPath = path;
  // Another kind of selection (a folder, a vanished file) leaves the open sound as it is.
  if (m_strPath.empty()) return;
  Stop();
  if (!Ready()) return;
  m_pStream = Kit().OpenStream(m_strPath);
  // The path is kept here, but without a stream GetMainText still gives its failure text.
  if (!m_pStream) {
    if (onError) onError(SoundErrorText(Kit().LastError()));
    return;
  }
  m_nLength = Kit().GetLengthMs(m_pStream);
  if (autoPlay) Play();
}

void CAudioPreviewPlayer::Stop() {
  if (!Ready()) return;
  // The channel is silenced before the stream is closed, so nothing is playing from it when it
  // goes.
  if (Kit().IsPlaying()) Kit().StopChannel();
  if (m_pStream) {
    Kit().StopStream(m_pStream);
    Kit().CloseStream(m_pStream);
    m_pStream = nullptr;
  }
  m_nLength = 0;
}

int CAudioPreviewPlayer::Play() {
  if (!Ready() || !m_pStream) return 0;
  // Play on a running sound does not start it again; on a paused one it only lifts the pause.
  if (!Kit().IsPlaying()) return Kit().PlayStream(m_pStream);
  if (Kit().IsPaused()) Kit().SetPaused(false);
  return 0;
}

void CAudioPreviewPlayer::TogglePause() {
  if (!Ready() || !m_pStream || !Kit().IsPlaying()) return;
  Kit().SetPaused(!Kit().IsPaused());
}

int CAudioPreviewPlayer::SetPaused(bool paused) {
  if (!Ready() || !m_pStream) return 0;
  return Kit().SetPaused(paused);
}

void CAudioPreviewPlayer::StopStream() {
  // The pause is lifted first, so that the channel is not left paused for the next Play.
  SetPaused(false);
  if (Ready() && m_pStream) Kit().StopStream(m_pStream);
}

int CAudioPreviewPlayer::GetPositionMs() {
  return Ready() && m_pStream ? Kit().GetTimeMs(m_pStream) : 0;
}

std::string CAudioPreviewPlayer::GetStateText() {
  if (m_strPath.empty() || !m_pStream) return {};
  if (Kit().IsPaused()) return "Paused";
  if (!Kit().IsPlaying()) return "Stopped";
  return "Playing";
}

std::string CAudioPreviewPlayer::GetMainText(const std::string& displayPath) const {
  if (m_strPath.empty() || !m_pStream) return "Unable to load sound file.";
  return displayPath + " (Length: " + FormatMediaTime(m_nLength) + ")";
}

std::string CAudioPreviewPlayer::GetStatusText(
    int width, const std::function<int(const std::string&)>& measure) {
  const std::string time = FormatMediaTime(GetPositionMs());
  std::string text = GetStateText() + " (" + time + ")";
  // The caller measures, so the rule needs no window. If "Playing (01:05)" takes 90 pixels and
  // "(01:05)" takes 40, a width of 100 shows the first, 60 the second and 30 nothing.
  if (measure(text) > width) text = "(" + time + ")";
  return measure(text) <= width ? text : std::string();
}

std::string CAudioPreviewPlayer::DisplayPath(const std::string& path,
                                             CProjectResourceManager* project,
                                             CProjectResourceManager* gallery) {
  std::string relative;
  // The project is asked first, so a file that lies in the folders of both is shown relative to
  // the project.
  if (project && project->IsOpen() && project->IsInResourceFolders(path) &&
      project->GetRelativePath(path, relative))
    return relative;
  if (gallery && gallery->IsOpen() && gallery->IsInResourceFolders(path) &&
      gallery->GetRelativePath(path, relative))
    return "Gallery\\" + relative;
  return path;
}

namespace {

// The play, pause and stop glyphs, 16 by 16.
wxBitmap ButtonGlyph(int index) {
  wxBitmap bitmap(16, 16, 24);
  {
    // The inner block ends the memory DC before the bitmap is returned, because a bitmap should
    // not be used elsewhere while it is still selected into a DC.
    wxMemoryDC dc(bitmap);
    // This magenta must match the colour that the constructor passes to SetBitmapPair along with
    // the glyph.
    dc.SetBackground(wxBrush(wxColour(255, 0, 255)));
    dc.Clear();
    dc.SetPen(*wxBLACK_PEN);
    dc.SetBrush(*wxBLACK_BRUSH);
    if (index == 0) {
      const wxPoint play[] = {{5, 3}, {12, 8}, {5, 13}};
      dc.DrawPolygon(3, play);
    } else if (index == 1) {
      dc.DrawRectangle(4, 3, 3, 10);
      dc.DrawRectangle(9, 3, 3, 10);
    } else {
      dc.DrawRectangle(4, 4, 8, 8);
    }
  }
  return bitmap;
}

// Fills each line character by character and breaks at the last space once the text is too wide.
// With room for eight equal characters, "one two three" becomes "one two" and "three". A word
// longer than the line is cut between characters.
std::vector<wxString> WrapText(wxDC& dc, const wxString& text, int width) {
  std::vector<wxString> lines;
  wxString line;
  for (wxUniChar c : text) {
    if (c == '\n') {
      lines.push_back(line);
      line.clear();
      continue;
    }
    const wxString next = line + c;
    // A line takes at least one character even if that is too wide, so a tiny or negative width
    // still makes progress.
    if (!line.empty() && dc.GetTextExtent(next).x > width) {
      const int space = line.Find(' ', true);
      if (c != ' ' && space > 0) {
        lines.push_back(line.Left(size_t(space)));
        line = line.Mid(size_t(space) + 1) + c;
      } else {
        lines.push_back(line);
        // A space that no longer fits is dropped and does not indent the next line.
        line = c == ' ' ? wxString() : wxString(c);
      }
    } else {
      line = next;
    }
  }
  // The last line is added even when empty, so empty text gives one empty line.
  lines.push_back(line);
  return lines;
}

}  // namespace

CAudioPreviewPane::CAudioPreviewPane(wxWindow* parent, wxWindowID id, const wxString& name)
    : wxPanel(parent, id, wxDefaultPosition, wxDefaultSize,
              wxBORDER_NONE | wxTAB_TRAVERSAL | wxFULL_REPAINT_ON_RESIZE, name),
      m_timer(this, 1) {
  // wxAutoBufferedPaintDC needs this style; the background is then drawn in OnPaint alone.
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  static const char* const kTips[] = {"Play", "Pause", "Stop"};
  for (int i = 0; i < 3; ++i) {
    // Painted buttons: a themed one leaves no room for a 16-pixel glyph in 20 pixels.
    auto* button =
        new COwnerDrawButton(this, kCmdPlay + i, "", wxPoint(2 + 22 * i, 0), wxSize(20, 20));
    const wxBitmap glyph = ButtonGlyph(i);
    button->SetBitmapPair(glyph, wxColour(255, 0, 255), glyph, wxColour(255, 0, 255));
    button->SetTooltipText(kTips[i]);
  }
  // One binding covers the whole id range, so the three command ids must stay consecutive.
  Bind(wxEVT_BUTTON, &CAudioPreviewPane::OnButton, this, kCmdPlay, kCmdStop);
  Bind(wxEVT_SIZE, &CAudioPreviewPane::OnSize, this);
  Bind(wxEVT_PAINT, &CAudioPreviewPane::OnPaint, this);
  Bind(wxEVT_TIMER, [this](wxTimerEvent&) {
    // No erase is asked for, since OnPaint fills the background itself.
    RefreshRect(m_rcText, false);
    RefreshRect(m_rcStatus, false);
  });
  m_timer.Start(250);
}

CAudioPreviewPane::~CAudioPreviewPane() {
  m_timer.Stop();
  m_player.Stop();
}

void CAudioPreviewPane::LoadFile(const std::string& path) {
  // Without an open document the sound is loaded but not started.
  const bool autoPlay = g_pDesignDoc && g_pDesignDoc->m_preferences.PlayAudio != 0;
  m_player.LoadFile(path, autoPlay, [this](const std::string& text) {
    platform::ShowMessageBox(text, platform::MessageButtons::Ok, platform::MessageIcon::None, {},
                             this);
  });
  Refresh(false);
}

std::string CAudioPreviewPane::GetMainText() const {
  const std::string display = CAudioPreviewPlayer::DisplayPath(
      m_player.GetPath(), g_pDesignDoc ? &g_pDesignDoc->m_projectResources : nullptr,
      g_pDesignDoc ? &g_pDesignDoc->m_galleryResources : nullptr);
  return m_player.GetMainText(display);
}

void CAudioPreviewPane::OnSize(wxSizeEvent& event) {
  event.Skip();
  const wxSize client = GetClientSize();
  for (int i = 0; i < 3; ++i)
    if (wxWindow* button = FindWindow(kCmdPlay + i))
      button->SetSize(2 + 22 * i, client.y - 22, 20, 20);
  // In a client area of 300 by 100 the text gets 300 by 78, and the status starts at x 68, y 76
  // and is 232 wide. The last button ends at x 66, so the status text keeps clear of it.
  m_rcText = wxRect(0, 0, client.x, std::max(0, client.y - 22));
  m_rcStatus = wxRect(68, client.y - 24, std::max(0, client.x - 68), 24);
  Refresh(false);
}

void CAudioPreviewPane::OnButton(wxCommandEvent& event) {
  switch (event.GetId()) {
    case kCmdPlay:
      m_player.Play();
      break;
    case kCmdPause:
      m_player.TogglePause();
      break;
    case kCmdStop:
      m_player.StopStream();
      break;
  }
  Refresh(false);
}

void CAudioPreviewPane::OnPaint(wxPaintEvent&) {
  wxAutoBufferedPaintDC dc(this);
  dc.SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
  dc.SetBackground(*wxBLACK_BRUSH);
  dc.Clear();
  dc.SetTextForeground(*wxWHITE);
  // A copy: Deflate on the member itself would shrink the text's place at every repaint.
  const wxRect text = wxRect(m_rcText).Deflate(3);
  int y = text.y;
  for (const wxString& line : WrapText(dc, wxString::FromUTF8(GetMainText()), text.width)) {
    // A line that would cross the bottom edge is left out whole. GetBottom is the last row inside
    // the rectangle, hence the added 1.
    if (y + dc.GetCharHeight() > text.GetBottom() + 1) break;
    dc.DrawText(line, text.x, y);
    y += dc.GetCharHeight();
  }
  const std::string status = m_player.GetStatusText(m_rcStatus.width, [&](const std::string& s) {
    return dc.GetTextExtent(wxString::FromUTF8(s)).x;
  });
  if (!status.empty()) {
    const wxSize extent = dc.GetTextExtent(wxString::FromUTF8(status));
    // GetRight is the last column inside the rectangle, so two columns stay free on the right.
    // With a right edge of 299 and a text 80 wide, the text starts at 218 and ends at 297.
    dc.DrawText(wxString::FromUTF8(status), m_rcStatus.GetRight() - 2 - extent.x + 1,
                m_rcStatus.y + (m_rcStatus.height - extent.y) / 2);
  }
  dc.SetPen(*wxWHITE_PEN);
  // The line runs within the 3-pixel margin that Deflate left under the text: for a text rectangle
  // 78 high it lies at y 75.
  const int lineY = m_rcText.GetBottom() + 1 - 3;
  dc.DrawLine(0, lineY, GetClientSize().x, lineY);
}
