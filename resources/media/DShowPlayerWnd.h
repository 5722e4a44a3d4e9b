#pragma once
// A child window that plays one media file through a GStreamer playbin and paints its video.
// Frames arrive from GStreamer's threads into a one-frame slot and are painted on the UI thread;
// the end of the stream and errors arrive as events on the UI thread. A file without a video
// stream opens and plays (sound only; the window then stays black).
#include <wx/event.h>
#include <wx/window.h>

#include <cstdint>
#include <mutex>
#include <string>

class CRasterImage;
typedef struct _GstElement GstElement;
typedef struct _GstSample GstSample;

// Sent to the parent after the end of the stream has rewound the player.
wxDECLARE_EVENT(KW_EVT_PLAYER_COMPLETE, wxCommandEvent);
// Sent to the parent when playback fails; the event's string is the error text.
wxDECLARE_EVENT(KW_EVT_PLAYER_ERROR, wxCommandEvent);

class CDShowPlayerWnd : public wxWindow {
 public:
  // Result codes whose texts the player gives (a failed call reports "text (0xcode)").
  enum : uint32_t {
    kErrUnknown = 0x80004005,          // any failure without a better code
    kErrNotFound = 0x80040216,         // the file does not exist or cannot be read
    kErrCannotRender = 0x80040218,     // an element the file needs is not installed
    kErrWrongState = 0x80040227,       // a state change failed
    kErrTimeout = 0x8004022E,          // the file did not open in time
    kErrInvalidFormat = 0x8004022F,    // damaged content
    kErrUnknownFileType = 0x80040240,  // not a media file
    kErrUnsupportedStream = 0x80040265,
    kErrNoAudioHardware = 0x80040256,
  };
  static constexpr int kMinVolume = -10000;
  static constexpr int kMaxVolume = 0;

  CDShowPlayerWnd(wxWindow* parent, wxWindowID id = 5565, const wxPoint& pos = wxDefaultPosition,
                  const wxSize& size = wxDefaultSize, const wxString& name = "DSVideoWindow");
  ~CDShowPlayerWnd() override;

  // Closes what is open, then opens the file and waits until its first frame is ready
  // (paused, shown as stopped). False with the last error set.
  [[nodiscard]] bool OpenFile(const std::string& path);
  void Close();
  bool IsOpen() const { return m_pPipeline != nullptr; }
  // True at once when nothing is open or it already plays.
  bool Play();
  // False when nothing is open.
  bool Pause();
  // Stops and goes back to the start, showing the first frame; the flag changes nothing.
  bool Stop(bool rewind);
  // 0 stopped, 1 paused, 2 running.
  int GetState() const;
  bool CanSeek() const;
  // Seconds; ignored where the media cannot seek. Always true.
  bool SetPosition(double seconds);
  double GetDuration() const;
  double GetPosition() const;
  // Hundredths of a decibel, kept within -10000..0.
  void SetVolume(int volume);
  int GetVolume() const { return m_nVolume; }
  // The source size of the video; 100 by 100 without one.
  void GetVideoSize(int& width, int& height) const;
  bool HasVideo() const { return m_bHasVideo; }
  // Copies the frame on view into a 24-bit picture; false (picture untouched) without one.
  bool CaptureFrame(CRasterImage& image) const;
  const std::string& GetLastError() const { return m_strLastError; }

  // "text (0xcode)"; "Unknown Error." for codes without a text of their own.
  static std::string ErrorText(uint32_t code);

 private:
  friend struct PlayerCallbacks;
  [[nodiscard]] bool BuildPipeline(const std::string& uri, bool silentAudio);
  void SetError(uint32_t code) { m_strLastError = ErrorText(code); }
  bool WaitForState(int timeoutMs);
  void OnFrame(wxThreadEvent& event);
  void OnBusEvent(wxThreadEvent& event);
  void OnPaint(wxPaintEvent& event);
  void ApplyVolume();

  std::string m_strLastError;
  GstElement* m_pPipeline = nullptr;
  int m_nVolume = 0;
  int m_nState = 0;
  bool m_bHasVideo = false;
  bool m_bCanSeek = false;
  int m_nVideoWidth = 100;
  int m_nVideoHeight = 100;
  // The latest frame (RGB), written by GStreamer's threads.
  mutable std::mutex m_frameLock;
  GstSample* m_pFrame = nullptr;
  bool m_bFramePosted = false;
  // The first error GStreamer reported since the file was opened, and whether an audio or
  // video output reported it (under m_frameLock).
  uint32_t m_nPendingError = 0;
  bool m_bOutputError = false;
  bool m_bEndSeen = false;
  // Counts opens, so that events of a closed file are dropped.
  int m_nGeneration = 0;
};
