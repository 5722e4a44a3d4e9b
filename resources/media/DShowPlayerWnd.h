#pragma once
// A child window that plays one media file through a GStreamer playbin and paints its video.
// Frames arrive from GStreamer's threads into a one-frame slot and are painted on the UI thread;
// the end of the stream, errors and the end of an open arrive as events on the UI thread. A file
// without a video stream is refused: the window has no picture to show. BeginOpen opens without
// holding the UI thread; OpenFile waits for the first frame (design-time still frames).
#include <wx/event.h>
#include <wx/timer.h>
#include <wx/window.h>

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>

#include "platform/file/ReadFile.h"

class CRasterImage;
typedef struct _GstElement GstElement;
typedef struct _GstSample GstSample;

// Sent to the parent after the end of the stream has rewound the player.
wxDECLARE_EVENT(KW_EVT_PLAYER_COMPLETE, wxCommandEvent);
// Sent to the parent when playback fails; the event's string is the error text.
wxDECLARE_EVENT(KW_EVT_PLAYER_ERROR, wxCommandEvent);
// Sent to the parent when an open begun with BeginOpen ends: Int 1 opened, 0 failed (the
// string is then the error text).
wxDECLARE_EVENT(KW_EVT_PLAYER_OPENED, wxCommandEvent);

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
    kErrNoInterface = 0x80004002,       // a file without video: no video window to own
    kStateIntermediate = 0x00040237,    // the first frame did not come in time
    kVideoNotRendered = 0x00040257,     // no decoder for the video stream
    kAudioNotRendered = 0x00040258,     // no decoder for the sound of a file without video
  };
  static constexpr int kMinVolume = -10000;
  static constexpr int kMaxVolume = 0;

  CDShowPlayerWnd(wxWindow* parent, wxWindowID id = 5565, const wxPoint& pos = wxDefaultPosition,
                  const wxSize& size = wxDefaultSize, const wxString& name = "DSVideoWindow");
  ~CDShowPlayerWnd() override;

  // Closes what is open, then opens the file and waits until its first frame is ready
  // (paused, shown as stopped), at most the open timeout. False with the last error set.
  [[nodiscard]] bool OpenFile(const std::string& path);
  // Closes what is open and starts opening the file; the outcome comes as KW_EVT_PLAYER_OPENED.
  // False at once, with the last error set, for a file that cannot be read at all.
  bool BeginOpen(const std::string& path);
  bool IsOpening() const { return m_nOpenState == kOpening; }
  void Close();
  bool IsOpen() const { return m_nOpenState == kOpen; }
  // How long an open waits for the first frame (5 seconds).
  void SetOpenTimeout(int milliseconds) { m_nOpenTimeoutMs = milliseconds; }
  // Tests: a filter description put before the video output (GStreamer's "video-filter").
  void SetVideoFilterForTest(const std::string& description) { m_strVideoFilter = description; }
  // True at once when nothing is open or it already plays; while opening, it plays once open.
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
  enum OpenState { kClosed, kOpening, kOpen };
  [[nodiscard]] bool BuildPipeline(const std::string& uri, bool silentAudio);
  void SetError(uint32_t code) { m_strLastError = ErrorText(code); }
  bool StartOpen(const std::string& path);
  bool StartPipeline();
  // Ends the pipeline but keeps the file checked, for another pipeline on it.
  void ClosePipeline();
  // Looks at what GStreamer said of the open so far and ends it when it can.
  void PollOpen(bool timedOut);
  void FinishOpen();
  void FailOpen(uint32_t code);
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
  OpenState m_nOpenState = kClosed;
  bool m_bNotifyOpen = false;    // the open was begun with BeginOpen
  bool m_bSilentTry = false;     // opened again with a silent audio output
  bool m_bStateFailed = false;   // the change to paused failed at once
  bool m_bPlayWhenOpen = false;
  // The file as it was checked when opened: GStreamer reads it through the descriptor's name,
  // so that whatever comes to the path afterwards (a FIFO, another file) is never read.
  std::optional<platform::CFileDescriptor> m_file;
  std::string m_strUri;
  std::string m_strVideoFilter;
  int m_nOpenTimeoutMs = 5000;
  wxTimer m_openTimer;
  // The latest frame (RGB), written by GStreamer's threads.
  mutable std::mutex m_frameLock;
  GstSample* m_pFrame = nullptr;
  bool m_bFramePosted = false;
  // The first error GStreamer reported since the file was opened, and whether an audio or
  // video output reported it (under m_frameLock).
  uint32_t m_nPendingError = 0;
  bool m_bOutputError = false;
  bool m_bEndSeen = false;
  bool m_bPrerolled = false;
  int m_nMissing = 0;  // decoders GStreamer lacks: 1 video, 2 audio
  // Counts opens, so that events of a closed file are dropped.
  int m_nGeneration = 0;
};
