#pragma once
// The preview's sound panel: plays one file on the sound kit's channel 0 with play, pause and
// stop buttons, shows the file's name with its length and a status line with the state and the
// position, refreshed four times a second. CAudioPreviewPlayer holds the rules without a window.
#include <wx/panel.h>
#include <wx/timer.h>

#include <functional>
#include <string>

#include "resources/media/SoundChannel.h"

class CProjectResourceManager;

class CAudioPreviewPlayer {
 public:
  // A null kit: the installed one (GetSoundChannel) at each use.
  explicit CAudioPreviewPlayer(ISoundChannel* kit = nullptr) : m_pKit(kit) {}
  ~CAudioPreviewPlayer() { Stop(); }
  CAudioPreviewPlayer(const CAudioPreviewPlayer&) = delete;
  CAudioPreviewPlayer& operator=(const CAudioPreviewPlayer&) = delete;

  // Opens the file (a missing file only clears the path) and plays it when autoPlay is set. A
  // file the kit cannot open calls onError with the kit's text.
  void LoadFile(const std::string& path, bool autoPlay,
                const std::function<void(const std::string&)>& onError = {});
  // Stops playback and closes the stream.
  void Stop();
  // The buttons: play (or resume), pause toggles while playing, stop keeps the stream open.
  int Play();
  void TogglePause();
  int SetPaused(bool paused);
  void StopStream();

  bool HasStream() const { return m_pStream != nullptr; }
  const std::string& GetPath() const { return m_strPath; }
  int GetLengthMs() const { return m_nLength; }
  int GetPositionMs();
  // "Playing", "Paused" or "Stopped"; empty without a stream.
  std::string GetStateText();
  // "Unable to load sound file." or "<display path> (Length: mm:ss)".
  std::string GetMainText(const std::string& displayPath) const;
  // The status line for a rectangle width: "state (mm:ss)", else "(mm:ss)", else nothing.
  std::string GetStatusText(int width, const std::function<int(const std::string&)>& measure);

  // The path as the author knows it: project-relative in the project's resource folders,
  // "Gallery\\" and the gallery-relative path in the gallery's, else the full path.
  static std::string DisplayPath(const std::string& path, CProjectResourceManager* project,
                                 CProjectResourceManager* gallery);

 private:
  ISoundChannel& Kit() const { return m_pKit ? *m_pKit : GetSoundChannel(); }
  bool Ready() const { return Kit().IsReady(); }

  ISoundChannel* m_pKit;
  std::string m_strPath;
  SoundStream* m_pStream = nullptr;
  int m_nLength = 0;
};

class CAudioPreviewPane : public wxPanel {
 public:
  enum { kCmdPlay = 115, kCmdPause = 116, kCmdStop = 117 };

  CAudioPreviewPane(wxWindow* parent, wxWindowID id = 9888, const wxString& name = "FMODPreview");
  ~CAudioPreviewPane() override;

  // Plays at once when "PlayAudio" is set.
  void LoadFile(const std::string& path);
  void Stop() {
    m_player.Stop();
    Refresh(false);
  }
  CAudioPreviewPlayer& Player() { return m_player; }
  std::string GetMainText() const;
  const wxRect& GetTextRect() const { return m_rcText; }
  const wxRect& GetStatusRect() const { return m_rcStatus; }

 private:
  void OnSize(wxSizeEvent& event);
  void OnPaint(wxPaintEvent& event);
  void OnButton(wxCommandEvent& event);

  CAudioPreviewPlayer m_player;
  wxTimer m_timer;
  wxRect m_rcText;
  wxRect m_rcStatus;
};
