/*
 * Plays a video in a window through a GStreamer playbin, whose app sink delivers RGB frames that
 * OnPaint stretches over the client area. Opening is asynchronous: StartOpen checks the file and
 * starts a pipeline, callbacks on GStreamer's threads set flags under m_frameLock, and PollOpen on
 * the window's thread turns the flags into FinishOpen or FailOpen. BeginOpen reports the outcome
 * to the parent by an event, while OpenFile waits for it. Closing raises a generation number, so
 * that messages still queued from an earlier pipeline are ignored.
 */
#include "resources/media/DShowPlayerWnd.h"

#include <gst/app/gstappsink.h>
#include <gst/gst.h>
#include <gst/video/video.h>
#include <wx/dcbuffer.h>
#include <wx/image.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <utility>

#include "foundation/RasterImage.h"

wxDEFINE_EVENT(KW_EVT_PLAYER_COMPLETE, wxCommandEvent);
wxDEFINE_EVENT(KW_EVT_PLAYER_ERROR, wxCommandEvent);
wxDEFINE_EVENT(KW_EVT_PLAYER_OPENED, wxCommandEvent);

namespace {

// These two events carry news from GStreamer's threads to this window; the three above go from the
// window to its parent.
wxDEFINE_EVENT(KW_EVT_PLAYER_FRAME, wxThreadEvent);
wxDEFINE_EVENT(KW_EVT_PLAYER_BUS, wxThreadEvent);

// The kind travels as the event's integer; 0 is left for messages that are not passed on.
enum BusKind { kBusEnd = 1, kBusError = 2, kBusPrerolled = 3 };
constexpr int kOpenTimerId = 7;

bool InitGStreamer() {
  // The static runs the initialisation once; a failure is remembered and not tried again.
  static const bool ok = gst_init_check(nullptr, nullptr, nullptr);
  return ok;
}

// missing: the decoders GStreamer said it lacks (1 video, 2 audio).
uint32_t CodeOfError(const GError* err, int missing) {
  if (!err) return CDShowPlayerWnd::kErrUnknown;
  const bool noDecoder =
      (err->domain == GST_STREAM_ERROR && err->code == GST_STREAM_ERROR_CODEC_NOT_FOUND) ||
      (err->domain == GST_CORE_ERROR && err->code == GST_CORE_ERROR_MISSING_PLUGIN);
  // The bits decide before the error code, which alone does not say which stream lacked its
  // decoder. With both bits set (3) the video is reported; with none, the code falls through to
  // the general cases below.
  if (noDecoder && (missing & 1)) return CDShowPlayerWnd::kVideoNotRendered;
  if (noDecoder && (missing & 2)) return CDShowPlayerWnd::kAudioNotRendered;
  if (err->domain == GST_RESOURCE_ERROR) {
    switch (err->code) {
      case GST_RESOURCE_ERROR_NOT_FOUND:
      case GST_RESOURCE_ERROR_OPEN_READ:
      case GST_RESOURCE_ERROR_READ:
        return CDShowPlayerWnd::kErrNotFound;
      // Failures to open something for writing, or to get a busy device, are put down to the sound
      // output, since the file itself is only read.
      case GST_RESOURCE_ERROR_OPEN_WRITE:
      case GST_RESOURCE_ERROR_OPEN_READ_WRITE:
      case GST_RESOURCE_ERROR_BUSY:
        return CDShowPlayerWnd::kErrNoAudioHardware;
      default:
        return CDShowPlayerWnd::kErrUnknown;
    }
  }
  if (err->domain == GST_STREAM_ERROR) {
    switch (err->code) {
      case GST_STREAM_ERROR_TYPE_NOT_FOUND:
      case GST_STREAM_ERROR_WRONG_TYPE:
        return CDShowPlayerWnd::kErrUnknownFileType;
      case GST_STREAM_ERROR_CODEC_NOT_FOUND:
        return CDShowPlayerWnd::kErrUnsupportedStream;
      case GST_STREAM_ERROR_DEMUX:
      case GST_STREAM_ERROR_DECODE:
      case GST_STREAM_ERROR_FORMAT:
        return CDShowPlayerWnd::kErrInvalidFormat;
      default:
        return CDShowPlayerWnd::kErrUnknown;
    }
  }
  if (err->domain == GST_CORE_ERROR && err->code == GST_CORE_ERROR_MISSING_PLUGIN)
    return CDShowPlayerWnd::kErrCannotRender;
  return CDShowPlayerWnd::kErrUnknown;
}

}  // namespace

// GStreamer's callbacks run on its threads: they only fill the frame slot and queue events.
struct PlayerCallbacks {
  // Takes over the caller's reference to the sample and releases the frame it replaces. At most
  // one frame event waits at a time: if three frames arrive before the window handles the event,
  // one event is posted and the last frame is the one painted.
  static void StoreFrame(CDShowPlayerWnd* self, GstSample* sample) {
    if (!sample) return;
    bool post = false;
    {
      // The inner block releases the lock before the event is queued.
      std::lock_guard<std::mutex> lock(self->m_frameLock);
      if (self->m_pFrame) gst_sample_unref(self->m_pFrame);
      self->m_pFrame = sample;
      post = !self->m_bFramePosted;
      self->m_bFramePosted = true;
    }
    if (post) wxQueueEvent(self, new wxThreadEvent(KW_EVT_PLAYER_FRAME));
  }
  static GstFlowReturn OnSample(GstAppSink* sink, gpointer data) {
    StoreFrame(static_cast<CDShowPlayerWnd*>(data), gst_app_sink_pull_sample(sink));
    return GST_FLOW_OK;
  }
  // A preroll sample comes while the pipeline is paused, after opening or after a seek, so the
  // window can show a picture without playing.
  static GstFlowReturn OnPreroll(GstAppSink* sink, gpointer data) {
    StoreFrame(static_cast<CDShowPlayerWnd*>(data), gst_app_sink_pull_preroll(sink));
    return GST_FLOW_OK;
  }
  // 1 for a missing video decoder, 2 for audio, 0 for other messages.
  static int MissingDecoder(GstMessage* msg) {
    const GstStructure* s = gst_message_get_structure(msg);
    if (!s || !gst_structure_has_name(s, "missing-plugin")) return 0;
    const GValue* detail = gst_structure_get_value(s, "detail");
    // The detail holds caps only when a decoder or similar element is missing; a missing element
    // given by name has a string here and counts as 0.
    if (!detail || !GST_VALUE_HOLDS_CAPS(detail)) return 0;
    const GstCaps* caps = gst_value_get_caps(detail);
    if (!caps || gst_caps_get_size(caps) == 0) return 0;
    // The media type of the first structure decides: "video/x-h265" gives 1 and "audio/x-ac3"
    // gives 2.
    const char* name = gst_structure_get_name(gst_caps_get_structure(caps, 0));
    if (g_str_has_prefix(name, "video/") || g_str_has_prefix(name, "image/")) return 1;
    return g_str_has_prefix(name, "audio/") ? 2 : 0;
  }
  // Runs on the thread that posts the message, so it must not touch the window. It records the
  // facts under the lock first and queues the event after that, so that PollOpen finds the flags
  // set when the event arrives.
  static GstBusSyncReply OnBus(GstBus*, GstMessage* msg, gpointer data) {
    auto* self = static_cast<CDShowPlayerWnd*>(data);
    int kind = 0;
    uint32_t code = 0;
    if (GST_MESSAGE_TYPE(msg) == GST_MESSAGE_ELEMENT) {
      if (const int missing = MissingDecoder(msg)) {
        std::lock_guard<std::mutex> lock(self->m_frameLock);
        // The bits add up over several messages, so a file that lacks both decoders ends with 3.
        // They are read when an error message is turned into a code and again in FinishOpen.
        self->m_nMissing |= missing;
      }
    } else if (GST_MESSAGE_TYPE(msg) == GST_MESSAGE_ASYNC_DONE) {
      // Only the pipeline's own: the first frame of every output is ready.
      if (GST_MESSAGE_SRC(msg) == GST_OBJECT(self->m_pPipeline)) {
        kind = kBusPrerolled;
        std::lock_guard<std::mutex> lock(self->m_frameLock);
        self->m_bPrerolled = true;
      }
    } else if (GST_MESSAGE_TYPE(msg) == GST_MESSAGE_EOS) {
      kind = kBusEnd;
      std::lock_guard<std::mutex> lock(self->m_frameLock);
      self->m_bEndSeen = true;
    } else if (GST_MESSAGE_TYPE(msg) == GST_MESSAGE_ERROR) {
      GError* err = nullptr;
      gst_message_parse_error(msg, &err, nullptr);
      {
        std::lock_guard<std::mutex> lock(self->m_frameLock);
        // The lock is needed here for m_nMissing, which another streaming thread may be changing.
        code = CodeOfError(err, self->m_nMissing);
      }
      if (err) g_error_free(err);
      // An output that cannot be opened (no sound device) is told apart from a bad file.
      const bool output = GST_MESSAGE_SRC(msg) &&
                          GST_OBJECT_FLAG_IS_SET(GST_MESSAGE_SRC(msg), GST_ELEMENT_FLAG_SINK);
      std::lock_guard<std::mutex> lock(self->m_frameLock);
      // A failing pipeline can post several errors. The first one is kept, together with its
      // output flag, so that the two describe the same failure.
      if (!self->m_nPendingError) {
        self->m_nPendingError = code;
        self->m_bOutputError = output;
      }
      kind = kBusError;
    }
    if (kind) {
      auto* event = new wxThreadEvent(KW_EVT_PLAYER_BUS);
      event->SetInt(kind);
      event->SetExtraLong(long(code));
      // The generation lets OnBusEvent tell this pipeline's messages from those of one closed in
      // the meantime.
      event->SetPayload(self->m_nGeneration);
      wxQueueEvent(self, event);
    }
    return GST_BUS_DROP;
  }
};

CDShowPlayerWnd::CDShowPlayerWnd(wxWindow* parent, wxWindowID id, const wxPoint& pos,
                                 const wxSize& size, const wxString& name)
    : wxWindow(parent, id, pos, size, wxBORDER_NONE | wxFULL_REPAINT_ON_RESIZE, name),
      m_openTimer(this, kOpenTimerId) {
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  Bind(wxEVT_PAINT, &CDShowPlayerWnd::OnPaint, this);
  Bind(KW_EVT_PLAYER_FRAME, &CDShowPlayerWnd::OnFrame, this);
  Bind(KW_EVT_PLAYER_BUS, &CDShowPlayerWnd::OnBusEvent, this);
  Bind(wxEVT_TIMER, [this](wxTimerEvent&) { PollOpen(true); }, kOpenTimerId);
}

CDShowPlayerWnd::~CDShowPlayerWnd() {
  // The pipeline must be down before the members go, because its callbacks hold a bare pointer to
  // this window.
  Close();
  if (HasCapture()) ReleaseMouse();
}

std::string CDShowPlayerWnd::ErrorText(uint32_t code) {
  static const std::map<uint32_t, const char*> kTexts = {
      {kErrNotFound, "An object or name was not found."},
      {kErrCannotRender, "No combination of filters could be found to render the stream."},
      {kErrWrongState,
       "The operation could not be performed because the filter is in the wrong state."},
      {kErrTimeout, "A time-out has expired."},
      {kErrInvalidFormat, "The file format is invalid."},
      {kErrUnknownFileType, "The media type of this file is not recognized."},
      {kErrUnsupportedStream, "Cannot play back the file.  The format is not supported."},
      {kErrNoAudioHardware,
       "Cannot play back the audio stream: no audio hardware is available, or the hardware is "
       "not responding."},
      {kStateIntermediate, "The state transition is not complete."},
      {kVideoNotRendered, "Cannot play back the video stream: could not find a suitable renderer."},
      {kAudioNotRendered, "Cannot play back the audio stream: could not find a suitable renderer."},
  };
  auto it = kTexts.find(code);
  // A code without a text of its own is still shown as a number after the general words.
  return wxString::Format("%s (0x%2x)", it != kTexts.end() ? it->second : "Unknown Error.", code)
      .ToStdString();
}

// Builds the playbin and its outputs without starting it. On failure no pipeline is left behind,
// and the error is set.
bool CDShowPlayerWnd::BuildPipeline(const std::string& uri, bool silentAudio) {
  m_pPipeline = gst_element_factory_make("playbin", nullptr);
  GstElement* video = gst_element_factory_make("appsink", nullptr);
  // The fake sink takes the place of the sound device for the silent try.
  GstElement* audio = gst_element_factory_make(silentAudio ? "fakesink" : "autoaudiosink", nullptr);
  if (!m_pPipeline || !video || !audio) {
    // Elements not yet placed in a pipeline belong to nobody else, so those that were made are
    // released here.
    for (GstElement* e : {m_pPipeline, video, audio})
      if (e) gst_object_unref(e);
    m_pPipeline = nullptr;
    SetError(kErrCannotRender);
    return false;
  }
  // Turns the new element's floating reference into one that this window owns; ClosePipeline
  // releases it.
  gst_object_ref_sink(m_pPipeline);
  // Fixing the format to RGB lets the frame code count on three bytes per pixel in a single plane.
  GstCaps* caps = gst_caps_new_simple("video/x-raw", "format", G_TYPE_STRING, "RGB", nullptr);
  // With one buffer and dropping allowed, a slow window skips frames and does not hold up the
  // pipeline.
  g_object_set(video, "caps", caps, "max-buffers", 1, "drop", TRUE, nullptr);
  gst_caps_unref(caps);
  GstAppSinkCallbacks callbacks{};
  callbacks.new_sample = &PlayerCallbacks::OnSample;
  callbacks.new_preroll = &PlayerCallbacks::OnPreroll;
  gst_app_sink_set_callbacks(GST_APP_SINK(video), &callbacks, this, nullptr);
  // Without this a fake sink takes sound as fast as it comes; with it, sound is used up at the
  // pace of the clock.
  if (silentAudio) g_object_set(audio, "sync", TRUE, nullptr);
  // A plain property: the path is never parsed as a pipeline description.
  g_object_set(m_pPipeline, "uri", uri.c_str(), "video-sink", video, "audio-sink", audio, nullptr);
  // The filter is optional: if its description gives no element, the video plays without it.
  if (!m_strVideoFilter.empty())
    if (GstElement* filter =
            gst_parse_bin_from_description(m_strVideoFilter.c_str(), TRUE, nullptr))
      g_object_set(m_pPipeline, "video-filter", filter, nullptr);
  GstBus* bus = gst_element_get_bus(m_pPipeline);
  // The handler is installed before the first state change, so that it sees the messages of the
  // opening.
  gst_bus_set_sync_handler(bus, &PlayerCallbacks::OnBus, this, nullptr);
  gst_object_unref(bus);
  ApplyVolume();
  return true;
}

bool CDShowPlayerWnd::StartOpen(const std::string& path) {
  Close();
  m_strLastError.clear();
  if (!InitGStreamer()) {
    SetError(kErrCannotRender);
    return false;
  }
  // A folder, a FIFO, a socket or a device is refused before anything waits on it.
  platform::CFileDescriptor checked(path.empty() ? -1 : platform::OpenRegularFile(path));
  if (!checked.IsOpen()) {
    SetError(kErrNotFound);
    return false;
  }
  // The URI is made from the open descriptor, so the pipeline is given the file that was checked
  // and not the name, which could since point at another one.
  gchar* uri = gst_filename_to_uri(platform::DescriptorPath(checked.Get()).c_str(), nullptr);
  if (!uri) {
    SetError(kErrNotFound);
    return false;
  }
  // The descriptor has to stay open as long as the URI is in use. That includes the silent try,
  // which builds a second pipeline from the same URI.
  m_file.emplace(checked.Release());
  m_strUri = uri;
  g_free(uri);
  m_bSilentTry = false;
  return StartPipeline();
}

// Returns false only when the pipeline could not be built. A failed state change still returns
// true and is settled later by PollOpen.
bool CDShowPlayerWnd::StartPipeline() {
  if (!BuildPipeline(m_strUri, m_bSilentTry)) return false;
  m_nOpenState = kOpening;
  m_bStateFailed = false;
  // GStreamer's threads read the file and make the first frame; the bus tells when it is there.
  const GstStateChangeReturn rc = gst_element_set_state(m_pPipeline, GST_STATE_PAUSED);
  // These results come without the wait that a finished preroll message would end, so the flag is
  // set by hand.
  if (rc == GST_STATE_CHANGE_SUCCESS || rc == GST_STATE_CHANGE_NO_PREROLL) {
    std::lock_guard<std::mutex> lock(m_frameLock);
    m_bPrerolled = true;
  }
  // A failed change may come back before its element has posted the reason.
  m_bStateFailed = rc == GST_STATE_CHANGE_FAILURE;
  // On the first start the flag is still false and BeginOpen sets the timer itself. It is true
  // here when PollOpen has restored it for the silent try.
  if (m_bNotifyOpen) {
    // A change that failed at once waits one second at most for its reason; otherwise the full
    // open time applies.
    m_openTimer.StartOnce(m_bStateFailed ? std::min(1000, m_nOpenTimeoutMs) : m_nOpenTimeoutMs);
    if (rc != GST_STATE_CHANGE_ASYNC && rc != GST_STATE_CHANGE_FAILURE)
      CallAfter([this] { PollOpen(false); });
  }
  return true;
}

// Decides how an opening ends, in a fixed order: an error, then a finished preroll, then an early
// end, then the time-out. The timer, the bus events and OpenFile all come here, and the first call
// to reach a decision takes the state out of kOpening, so later ones do nothing.
void CDShowPlayerWnd::PollOpen(bool timedOut) {
  if (m_nOpenState != kOpening) return;
  uint32_t code = 0;
  bool output = false, ended = false, prerolled = false;
  {
    // The flags are copied and the lock released, because the branches below reach ClosePipeline,
    // which takes the same non-recursive mutex.
    std::lock_guard<std::mutex> lock(m_frameLock);
    code = m_nPendingError;
    output = m_bOutputError;
    ended = m_bEndSeen;
    prerolled = m_bPrerolled;
  }
  if (code) {
    // Without a sound device the file still plays, silently.
    if (output && !m_bSilentTry) {
      // ClosePipeline clears both wishes, so they are saved and put back for the second pipeline.
      const bool notify = m_bNotifyOpen, play = m_bPlayWhenOpen;
      ClosePipeline();
      // Set before the restart, so that a second output error fails the opening and does not start
      // a third try.
      m_bSilentTry = true;
      m_bNotifyOpen = notify;
      m_bPlayWhenOpen = play;
      if (!StartPipeline()) FailOpen(code);
      return;
    }
    FailOpen(code);
  } else if (prerolled) {
    // Checked before the end flag, because a very short file may have set both by now.
    FinishOpen();
  } else if (ended) {
    FailOpen(kErrInvalidFormat);  // an end before any picture: a cut file
  } else if (timedOut) {
    // A refused state change and one that is merely unfinished get different codes.
    FailOpen(m_bStateFailed ? kErrWrongState : kStateIntermediate);
  }
}

void CDShowPlayerWnd::FinishOpen() {
  m_openTimer.Stop();
  gint videoStreams = 0;
  g_object_get(m_pPipeline, "n-video", &videoStreams, nullptr);
  int missing = 0;
  {
    // The lock keeps the frame alive while its caps are read; a streaming thread could otherwise
    // replace and release it.
    std::lock_guard<std::mutex> lock(m_frameLock);
    missing = m_nMissing;
    GstVideoInfo info;
    if (videoStreams > 0 && m_pFrame &&
        gst_video_info_from_caps(&info, gst_sample_get_caps(m_pFrame))) {
      m_bHasVideo = true;
      m_nVideoWidth = GST_VIDEO_INFO_WIDTH(&info);
      m_nVideoHeight = GST_VIDEO_INFO_HEIGHT(&info);
    }
  }
  // A file with pictures that could not be shown, or whose video decoder is missing, is told apart
  // from one that has no pictures at all.
  if (!m_bHasVideo) {
    // Sound alone leaves the video window nothing to own.
    FailOpen(videoStreams > 0 || (missing & 1) ? kVideoNotRendered : kErrNoInterface);
    return;
  }
  GstQuery* query = gst_query_new_seeking(GST_FORMAT_TIME);
  // If the query is not answered, seeking stays off, as ClosePipeline left it.
  if (gst_element_query(m_pPipeline, query)) {
    gboolean seekable = FALSE;
    gst_query_parse_seeking(query, nullptr, &seekable, nullptr, nullptr);
    m_bCanSeek = seekable != FALSE;
  }
  gst_query_unref(query);
  m_nState = 0;
  m_nOpenState = kOpen;
  ApplyVolume();
  Refresh(false);
  // Both wishes are cleared before the parent hears of the opening, since its handler may close
  // this file or open another and set them anew.
  const bool play = std::exchange(m_bPlayWhenOpen, false);
  if (std::exchange(m_bNotifyOpen, false)) {
    wxCommandEvent done(KW_EVT_PLAYER_OPENED, GetId());
    done.SetEventObject(this);
    done.SetInt(1);
    if (GetParent()) GetParent()->GetEventHandler()->ProcessEvent(done);
  }
  // The state is checked again because the handler may have closed the file or begun another.
  if (play && m_nOpenState == kOpen) Play();
}

void CDShowPlayerWnd::FailOpen(uint32_t code) {
  // Close clears the flag, so it is read first. Without it no event is sent, and OpenFile sees the
  // failure from the open state.
  const bool notify = m_bNotifyOpen;
  Close();
  SetError(code);
  if (!notify) return;
  wxCommandEvent failed(KW_EVT_PLAYER_OPENED, GetId());
  failed.SetEventObject(this);
  failed.SetInt(0);
  failed.SetString(wxString::FromUTF8(m_strLastError));
  if (GetParent()) GetParent()->GetEventHandler()->ProcessEvent(failed);
}

// A false result means that nothing was started, and no opened event follows. After true the
// outcome arrives by that event, unless the file is closed first.
bool CDShowPlayerWnd::BeginOpen(const std::string& path) {
  if (!StartOpen(path)) return false;
  m_bNotifyOpen = true;
  m_openTimer.StartOnce(m_bStateFailed ? std::min(1000, m_nOpenTimeoutMs) : m_nOpenTimeoutMs);
  bool prerolled = false;
  {
    std::lock_guard<std::mutex> lock(m_frameLock);
    prerolled = m_bPrerolled;
  }
  // The call is put off so that the parent is not told before BeginOpen returns. A bus event for
  // the same preroll may also be waiting; whichever comes second finds the opening settled.
  if (prerolled) CallAfter([this] { PollOpen(false); });
  return true;
}

// Blocks the window's thread until the file is open, has failed or has run out of time.
bool CDShowPlayerWnd::OpenFile(const std::string& path) {
  if (!StartOpen(path)) return false;
  // The caller needs the first frame now: wait for it, a slice at a time, so that an error or an
  // end ends the wait early.
  const gint64 deadline = g_get_monotonic_time() + gint64(m_nOpenTimeoutMs) * 1000;
  gint64 failDeadline = m_bStateFailed ? g_get_monotonic_time() + 1000 * 1000 : deadline;
  while (m_nOpenState == kOpening) {
    const bool failedBefore = m_bStateFailed;
    // Waits up to 20 ms for the state change. The pipeline is read from the member on each round,
    // because PollOpen may have replaced it with the silent one.
    gst_element_get_state(m_pPipeline, nullptr, nullptr, 20 * GST_MSECOND);
    const gint64 now = g_get_monotonic_time();
    PollOpen(now >= std::min(deadline, failDeadline));
    if (m_nOpenState == kOpening && m_bStateFailed && !failedBefore)
      failDeadline = now + 1000 * 1000;  // the silent try failed at once
  }
  return m_nOpenState == kOpen;
}

// The file goes last, as the pipeline reads through its descriptor. PollOpen calls ClosePipeline
// alone where it needs the file again.
void CDShowPlayerWnd::Close() {
  ClosePipeline();
  m_file.reset();
}

void CDShowPlayerWnd::ClosePipeline() {
  // From here on, bus events already queued by this pipeline no longer match and are dropped in
  // OnBusEvent.
  ++m_nGeneration;
  m_openTimer.Stop();
  m_nOpenState = kClosed;
  m_bNotifyOpen = false;
  m_bPlayWhenOpen = false;
  if (m_pPipeline) {
    // Going to the null state stops the streaming threads. It is done without m_frameLock, because
    // a callback may be waiting for that lock and the two would block each other.
    gst_element_set_state(m_pPipeline, GST_STATE_NULL);
    GstBus* bus = gst_element_get_bus(m_pPipeline);
    gst_bus_set_sync_handler(bus, nullptr, nullptr, nullptr);
    gst_object_unref(bus);
    gst_object_unref(m_pPipeline);
    m_pPipeline = nullptr;
  }
  {
    std::lock_guard<std::mutex> lock(m_frameLock);
    if (m_pFrame) gst_sample_unref(m_pFrame);
    m_pFrame = nullptr;
    // The flags are cleared after the pipeline is down, so that its last messages cannot mark the
    // next opening. m_bFramePosted is left alone: a frame event may still be queued, and OnFrame
    // clears it.
    m_nPendingError = 0;
    m_bOutputError = false;
    m_bEndSeen = false;
    m_bPrerolled = false;
    m_nMissing = 0;
  }
  m_nState = 0;
  m_bHasVideo = false;
  m_bCanSeek = false;
  m_nVideoWidth = m_nVideoHeight = 100;
  if (GetHandle()) Refresh(false);
}

bool CDShowPlayerWnd::Play() {
  // During the opening only the wish is kept, and FinishOpen carries it out.
  if (m_nOpenState == kOpening) {
    m_bPlayWhenOpen = true;
    return true;
  }
  // State 2 is playing, 1 is paused and 0 is stopped. Without a pipeline the call does nothing and
  // still returns true.
  if (!m_pPipeline || m_nState == 2) return true;
  if (gst_element_set_state(m_pPipeline, GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE) {
    SetError(kErrWrongState);
    return false;
  }
  m_nState = 2;
  return true;
}

bool CDShowPlayerWnd::Pause() {
  if (m_nOpenState == kOpening) {
    // A pause during the opening withdraws an earlier Play; the file then opens and stays on its
    // first frame.
    m_bPlayWhenOpen = false;
    return true;
  }
  if (!m_pPipeline) return false;
  if (m_nState == 1) return true;
  if (gst_element_set_state(m_pPipeline, GST_STATE_PAUSED) == GST_STATE_CHANGE_FAILURE) {
    SetError(kErrWrongState);
    return false;
  }
  m_nState = 1;
  return true;
}

bool CDShowPlayerWnd::Stop(bool) {
  if (m_nOpenState == kOpening) {
    m_bPlayWhenOpen = false;
    return true;
  }
  if (!m_pPipeline) return false;
  if (m_nState == 0) return true;
  // The pipeline is only paused, not shut down, so Play can start again without a new opening.
  if (gst_element_set_state(m_pPipeline, GST_STATE_PAUSED) == GST_STATE_CHANGE_FAILURE) {
    SetError(kErrWrongState);
    return false;
  }
  // Paused at the start, so that the first frame shows.
  gst_element_seek_simple(m_pPipeline, GST_FORMAT_TIME,
                          GstSeekFlags(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_ACCURATE), 0);
  m_nState = 0;
  return true;
}

int CDShowPlayerWnd::GetState() const { return m_pPipeline ? m_nState : 0; }

bool CDShowPlayerWnd::CanSeek() const { return m_pPipeline && m_bCanSeek; }

bool CDShowPlayerWnd::SetPosition(double seconds) {
  // A file that cannot seek is left where it is, and the call still counts as done.
  if (!CanSeek()) return true;
  // In 100-nanosecond steps, truncated.
  const gint64 ticks = gint64(seconds * 10000000.0);
  gst_element_seek_simple(m_pPipeline, GST_FORMAT_TIME,
                          GstSeekFlags(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_ACCURATE),
                          std::max<gint64>(0, ticks) * 100);
  return true;
}

double CDShowPlayerWnd::GetDuration() const {
  gint64 value = 0;
  // An unknown length gives 0, the same as no open file.
  if (!m_pPipeline || !gst_element_query_duration(m_pPipeline, GST_FORMAT_TIME, &value) ||
      value < 0)
    return 0;
  return double(value) / GST_SECOND;
}

double CDShowPlayerWnd::GetPosition() const {
  gint64 value = 0;
  if (!m_pPipeline || !gst_element_query_position(m_pPipeline, GST_FORMAT_TIME, &value) ||
      value < 0)
    return 0;
  return double(value) / GST_SECOND;
}

void CDShowPlayerWnd::SetVolume(int volume) {
  // The clamped value is kept even with no file open; BuildPipeline applies it to the next
  // pipeline.
  m_nVolume = std::clamp(volume, kMinVolume, kMaxVolume);
  ApplyVolume();
}

void CDShowPlayerWnd::ApplyVolume() {
  if (!m_pPipeline) return;
  // Hundredths of a decibel to an amplitude factor; the bottom of the range is silence.
  const double factor = m_nVolume <= kMinVolume ? 0.0 : std::pow(10.0, m_nVolume / 2000.0);
  g_object_set(m_pPipeline, "volume", factor, nullptr);
}

void CDShowPlayerWnd::GetVideoSize(int& width, int& height) const {
  width = m_nVideoWidth;
  height = m_nVideoHeight;
}

namespace {

// The frame's rows as tightly packed RGB; false when the sample cannot be read.
template <typename Fn>
bool ReadFrame(GstSample* sample, Fn&& fn) {
  GstVideoInfo info;
  GstBuffer* buffer = sample ? gst_sample_get_buffer(sample) : nullptr;
  if (!buffer || !gst_video_info_from_caps(&info, gst_sample_get_caps(sample))) return false;
  const int w = GST_VIDEO_INFO_WIDTH(&info), h = GST_VIDEO_INFO_HEIGHT(&info);
  // Rows may be padded: 101 pixels need 303 bytes, but the usual RGB stride is 304. The callback
  // therefore gets the stride and must step by it.
  const size_t stride = size_t(GST_VIDEO_INFO_PLANE_STRIDE(&info, 0));
  const size_t row = size_t(w) * 3;
  GstMapInfo map;
  if (w <= 0 || h <= 0 || stride < row || !gst_buffer_map(buffer, &map, GST_MAP_READ)) return false;
  // The last row needs no padding, so two such rows are complete with 304 + 303 = 607 bytes.
  const bool ok = map.size >= stride * size_t(h - 1) + row;
  if (ok) fn(w, h, map.data, stride);
  gst_buffer_unmap(buffer, &map);
  return ok;
}

}  // namespace

bool CDShowPlayerWnd::CaptureFrame(CRasterImage& image) const {
  // The lock is held for the whole copy, so the sample cannot be replaced and released while its
  // bytes are read.
  std::lock_guard<std::mutex> lock(m_frameLock);
  if (!m_bHasVideo || !m_pFrame) return false;
  // The copy goes into a separate image first, so the caller's image is not touched when the frame
  // cannot be read.
  CRasterImage frame;
  bool ok = false;
  ReadFrame(m_pFrame, [&](int w, int h, const uint8_t* data, size_t stride) {
    if (frame.Allocate(uint32_t(w), uint32_t(h), 24) != KITERR_NONE) return;
    const size_t row = size_t(w) * 3;
    for (int y = 0; y < h; ++y) std::memcpy(frame.GetPixels() + row * y, data + stride * y, row);
    ok = true;
  });
  return ok && image.TakeOver(frame) == KITERR_NONE;
}

void CDShowPlayerWnd::OnFrame(wxThreadEvent&) {
  {
    std::lock_guard<std::mutex> lock(m_frameLock);
    // Cleared before the repaint, so that a frame stored from now on posts a new event.
    m_bFramePosted = false;
  }
  Refresh(false);
}

void CDShowPlayerWnd::OnBusEvent(wxThreadEvent& event) {
  if (event.GetPayload<int>() != m_nGeneration || !m_pPipeline) return;
  // While opening, the recorded flags decide and not the kind of this event, so the order in which
  // events arrive does not matter.
  if (m_nOpenState == kOpening) {
    PollOpen(false);
    return;
  }
  if (event.GetInt() == kBusEnd) {
    // The film is back at its start and stopped before the parent is told, so a handler may call
    // Play to repeat it.
    Stop(false);
    SetPosition(0);
    wxCommandEvent done(KW_EVT_PLAYER_COMPLETE, GetId());
    done.SetEventObject(this);
    if (GetParent()) GetParent()->GetEventHandler()->ProcessEvent(done);
  } else if (event.GetInt() == kBusError) {
    SetError(uint32_t(event.GetExtraLong()));
    // The pipeline is kept after an error, so the last picture stays. State 0 lets a later Play
    // try again.
    gst_element_set_state(m_pPipeline, GST_STATE_PAUSED);
    m_nState = 0;
    wxCommandEvent failed(KW_EVT_PLAYER_ERROR, GetId());
    failed.SetEventObject(this);
    failed.SetString(wxString::FromUTF8(m_strLastError));
    if (GetParent()) GetParent()->GetEventHandler()->ProcessEvent(failed);
  }
}

void CDShowPlayerWnd::OnPaint(wxPaintEvent&) {
  wxAutoBufferedPaintDC dc(this);
  const wxSize client = GetClientSize();
  dc.SetBackground(*wxBLACK_BRUSH);
  dc.Clear();
  if (client.x <= 0 || client.y <= 0) return;
  // The pixels are copied under the lock, but scaling and drawing come after it, so a slow repaint
  // does not hold up the streaming thread.
  wxImage picture;
  {
    std::lock_guard<std::mutex> lock(m_frameLock);
    if (m_bHasVideo)
      ReadFrame(m_pFrame, [&](int w, int h, const uint8_t* data, size_t stride) {
        picture.Create(w, h, false);
        const size_t row = size_t(w) * 3;
        for (int y = 0; y < h; ++y)
          std::memcpy(picture.GetData() + row * y, data + stride * y, row);
      });
  }
  // With no readable frame the window stays black.
  if (!picture.IsOk()) return;
  // The picture is stretched to fill the window, and its proportions are not kept.
  if (picture.GetWidth() != client.x || picture.GetHeight() != client.y)
    picture.Rescale(client.x, client.y, wxIMAGE_QUALITY_NORMAL);
  dc.DrawBitmap(wxBitmap(picture), 0, 0);
}
