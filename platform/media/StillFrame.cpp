/*
 * Decodes the first picture of a movie file into packed RGB rows. CaptureStillFrame builds a
 * pipeline, brings it to PAUSED and waits on the bus for the message that settles the outcome.
 * Meanwhile OnPadAdded completes the link between decoder and converter, and OnNoMorePads posts a
 * message if that link was not made. The output is reset at the start and filled only after the
 * last check, so a failed call leaves an empty frame and an error text.
 */
#include "platform/media/StillFrame.h"

#include <cstring>
#include <memory>

#include <gst/app/gstappsink.h>
#include <gst/gst.h>
#include <gst/video/video.h>

#include "platform/file/ReadFile.h"

namespace platform::media {
namespace {

constexpr const char* kNoVideoMessage = "kw-no-video-stream";

bool InitGStreamer(std::string& error) {
  // The static initialiser runs once per process: a failed start is remembered, and later calls
  // report it again without a new try.
  static bool ok = [] {
    GError* err = nullptr;
    const bool done = gst_init_check(nullptr, nullptr, &err);
    if (err) g_error_free(err);
    return done;
  }();
  if (!ok) error = "The media system (GStreamer) could not be started.";
  return ok;
}

struct PipelineDeleter {
  void operator()(GstElement* p) const {
    // An element must be back in the NULL state before its last reference goes; this also ends the
    // streaming threads.
    gst_element_set_state(p, GST_STATE_NULL);
    gst_object_unref(p);
  }
};

// decodebin's streams: the video one goes to the converter, others end in a fake sink so that
// an unlinked audio stream cannot stop the pipeline.
void OnPadAdded(GstElement* decoder, GstPad* pad, gpointer data) {
  auto* convert = static_cast<GstElement*>(data);
  GstCaps* caps = gst_pad_get_current_caps(pad);
  // The pad may not have negotiated its caps yet; the query then gives those it could produce.
  if (!caps) caps = gst_pad_query_caps(pad, nullptr);
  const GstStructure* s = caps ? gst_caps_get_structure(caps, 0) : nullptr;
  // Decided before the unref below, since the structure and its name belong to the caps.
  const bool video = s && g_str_has_prefix(gst_structure_get_name(s), "video/");
  if (caps) gst_caps_unref(caps);
  GstPad* sinkPad = gst_element_get_static_pad(convert, "sink");
  // The converter has one input, so a second video stream finds it linked and goes to a fake sink
  // as audio does.
  if (video && !gst_pad_is_linked(sinkPad)) {
    gst_pad_link(pad, sinkPad);
  } else if (GstElement* bin = GST_ELEMENT(gst_element_get_parent(decoder))) {
    GstElement* fake = gst_element_factory_make("fakesink", nullptr);
    if (fake) {
      gst_bin_add(GST_BIN(bin), fake);
      // A new element starts in the NULL state and would refuse data in a pipeline that is already
      // starting.
      gst_element_sync_state_with_parent(fake);
      GstPad* fakePad = gst_element_get_static_pad(fake, "sink");
      gst_pad_link(pad, fakePad);
      gst_object_unref(fakePad);
    }
    gst_object_unref(bin);
  }
  gst_object_unref(sinkPad);
}

// Once decodebin has shown every stream, a movie without a video stream can never preroll
// the frame sink: say so on the bus instead of letting the caller wait for its timeout.
void OnNoMorePads(GstElement* decoder, gpointer data) {
  auto* convert = static_cast<GstElement*>(data);
  GstPad* sinkPad = gst_element_get_static_pad(convert, "sink");
  const bool linked = gst_pad_is_linked(sinkPad);
  gst_object_unref(sinkPad);
  if (linked) return;
  gst_element_post_message(
      decoder, gst_message_new_application(GST_OBJECT(decoder),
                                           gst_structure_new_empty(kNoVideoMessage)));
}

// Empties the bus of error messages and returns the text of the first, or an empty string if there
// was none.
std::string BusError(GstElement* pipeline) {
  std::string text;
  GstBus* bus = gst_element_get_bus(pipeline);
  while (GstMessage* msg = gst_bus_pop_filtered(bus, GST_MESSAGE_ERROR)) {
    GError* err = nullptr;
    gst_message_parse_error(msg, &err, nullptr);
    if (err && text.empty()) text = err->message;
    if (err) g_error_free(err);
    gst_message_unref(msg);
  }
  gst_object_unref(bus);
  return text;
}

}  // namespace

bool CaptureStillFrame(const std::string& path, StillFrame& out, std::string& error,
                       int timeoutMs) {
  out = StillFrame();
  error.clear();
  if (!InitGStreamer(error)) return false;
  // Opened here first, so that a FIFO or a device never holds the pipeline's start; the
  // source reads the file checked through the descriptor's name.
  const CFileDescriptor checked(OpenRegularFile(path));
  if (!checked.IsOpen()) {
    error = "The movie could not be opened.";
    return false;
  }
  GstElement* src = gst_element_factory_make("filesrc", nullptr);
  GstElement* decode = gst_element_factory_make("decodebin", nullptr);
  GstElement* convert = gst_element_factory_make("videoconvert", nullptr);
  GstElement* sink = gst_element_factory_make("appsink", nullptr);
  // Declared after the checked descriptor and so destroyed before it: the descriptor stays open
  // until the pipeline has stopped reading.
  std::unique_ptr<GstElement, PipelineDeleter> pipeline(gst_pipeline_new(nullptr));
  // No bin owns the elements yet, so they are released one by one here. Once gst_bin_add_many has
  // run, the pipeline owns them and its deleter covers the later returns.
  if (!src || !decode || !convert || !sink || !pipeline) {
    for (GstElement* e : {src, decode, convert, sink})
      if (e) gst_object_unref(e);
    error = "The media system lacks the elements to decode movies.";
    return false;
  }
  gst_bin_add_many(GST_BIN(pipeline.get()), src, decode, convert, sink, nullptr);
  // A plain element property: the path is never parsed as a pipeline description.
  g_object_set(src, "location", DescriptorPath(checked.Get()).c_str(), nullptr);
  GstCaps* caps = gst_caps_new_simple("video/x-raw", "format", G_TYPE_STRING, "RGB", nullptr);
  g_object_set(sink, "caps", caps, "sync", FALSE, "max-buffers", 1, "drop", TRUE, nullptr);
  gst_caps_unref(caps);
  if (!gst_element_link(src, decode) || !gst_element_link(convert, sink)) {
    error = "The movie pipeline could not be built.";
    return false;
  }
  // Connected before the state change, because decodebin finds its streams and adds their pads
  // only while it starts.
  g_signal_connect(decode, "pad-added", G_CALLBACK(OnPadAdded), convert);
  g_signal_connect(decode, "no-more-pads", G_CALLBACK(OnNoMorePads), convert);

  if (gst_element_set_state(pipeline.get(), GST_STATE_PAUSED) == GST_STATE_CHANGE_FAILURE) {
    error = BusError(pipeline.get());
    if (error.empty()) error = "The movie could not be opened.";
    return false;
  }
  // Counted in nanoseconds in 64 bits: 5000 ms become 5,000,000,000, more than 32 bits can hold.
  const GstClockTime timeout = GstClockTime(timeoutMs) * GST_MSECOND;
  // Prerolled (a frame waits in the sink), failed, ended or without video: whichever comes
  // first.
  GstBus* bus = gst_element_get_bus(pipeline.get());
  // Null when the timeout passes first; no sample is pulled then, and the error text is chosen
  // below.
  GstMessage* msg = gst_bus_timed_pop_filtered(
      bus, timeout,
      static_cast<GstMessageType>(GST_MESSAGE_ASYNC_DONE | GST_MESSAGE_ERROR | GST_MESSAGE_EOS |
                                  GST_MESSAGE_APPLICATION));
  gst_object_unref(bus);
  const bool prerolled = msg && GST_MESSAGE_TYPE(msg) == GST_MESSAGE_ASYNC_DONE;
  if (msg && GST_MESSAGE_TYPE(msg) == GST_MESSAGE_APPLICATION &&
      gst_message_has_name(msg, kNoVideoMessage))
    error = "The movie has no video stream.";
  if (msg && GST_MESSAGE_TYPE(msg) == GST_MESSAGE_ERROR) {
    GError* err = nullptr;
    gst_message_parse_error(msg, &err, nullptr);
    if (err) error = err->message, g_error_free(err);
  }
  if (msg) gst_message_unref(msg);
  GstSample* sample =
      prerolled ? gst_app_sink_try_pull_preroll(GST_APP_SINK(sink), GST_SECOND) : nullptr;
  if (!sample) {
    // The most exact reason wins: a text set from the message above, then an error still waiting
    // on the bus, then the general sentence.
    if (error.empty()) error = BusError(pipeline.get());
    if (error.empty()) error = "The movie holds no picture that can be shown.";
    return false;
  }
  GstVideoInfo info;
  GstBuffer* buffer = gst_sample_get_buffer(sample);
  GstMapInfo map;
  bool ok = false;
  // Mapping comes last in the condition, so the buffer is mapped whenever the block is entered and
  // the unmap at its end always has its partner.
  if (gst_video_info_from_caps(&info, gst_sample_get_caps(sample)) && buffer &&
      GST_VIDEO_INFO_WIDTH(&info) > 0 && GST_VIDEO_INFO_HEIGHT(&info) > 0 &&
      GST_VIDEO_INFO_WIDTH(&info) <= kMaxFrameSide &&
      GST_VIDEO_INFO_HEIGHT(&info) <= kMaxFrameSide && gst_buffer_map(buffer, &map, GST_MAP_READ)) {
    const int w = GST_VIDEO_INFO_WIDTH(&info);
    const int h = GST_VIDEO_INFO_HEIGHT(&info);
    const size_t stride = static_cast<size_t>(GST_VIDEO_INFO_PLANE_STRIDE(&info, 0));
    const size_t row = static_cast<size_t>(w) * 3;
    // Rows may be padded: 5 pixels take 15 bytes but can have a stride of 16. The last row needs
    // no padding, so 2 such rows need 16 * 1 + 15 = 31 bytes.
    if (stride >= row && map.size >= stride * (h - 1) + row) {
      out.width = w;
      out.height = h;
      out.rgb.resize(row * h);
      for (int y = 0; y < h; ++y) std::memcpy(&out.rgb[row * y], map.data + stride * y, row);
      ok = true;
    }
    gst_buffer_unmap(buffer, &map);
  }
  gst_sample_unref(sample);
  if (!ok) error = "The movie's picture has a size that cannot be shown.";
  return ok;
}

}  // namespace platform::media
