#pragma once
// Small movies made for the test with GStreamer's test sources: frames of one colour (red unless
// asked), Motion JPEG in an AVI file, and a tone in a WAV file (gstreamer1.0-plugins-base and
// -good).
#include <string>

#include <gst/gst.h>

namespace kwtest {

// Plays a linked pipeline that writes a file to its end and frees it; false when it failed.
inline bool RunClipPipeline(GstElement* pipeline, bool linked) {
  bool ok = linked;
  if (ok) {
    gst_element_set_state(pipeline, GST_STATE_PLAYING);
    GstBus* bus = gst_element_get_bus(pipeline);
    GstMessage* msg = gst_bus_timed_pop_filtered(
        bus, 20 * GST_SECOND, static_cast<GstMessageType>(GST_MESSAGE_EOS | GST_MESSAGE_ERROR));
    ok = msg && GST_MESSAGE_TYPE(msg) == GST_MESSAGE_EOS;
    if (msg) gst_message_unref(msg);
    gst_object_unref(bus);
  }
  gst_element_set_state(pipeline, GST_STATE_NULL);
  gst_object_unref(pipeline);
  return ok;
}

// videotestsrc's patterns of one colour.
enum ClipColour { kClipRed = 4, kClipGreen = 5, kClipBlue = 6 };

// Writes `frames` frames of width x height to path; false when GStreamer cannot make them.
inline bool MakeTestClip(const std::string& path, int width = 64, int height = 48,
                         int frames = 5, ClipColour colour = kClipRed) {
  if (!gst_init_check(nullptr, nullptr, nullptr)) return false;
  GstElement* src = gst_element_factory_make("videotestsrc", nullptr);
  GstElement* filter = gst_element_factory_make("capsfilter", nullptr);
  GstElement* encode = gst_element_factory_make("jpegenc", nullptr);
  GstElement* mux = gst_element_factory_make("avimux", nullptr);
  GstElement* sink = gst_element_factory_make("filesink", nullptr);
  GstElement* pipeline = gst_pipeline_new(nullptr);
  if (!src || !filter || !encode || !mux || !sink || !pipeline) return false;
  g_object_set(src, "num-buffers", frames, "pattern", int(colour), nullptr);
  // GST_TYPE_FRACTION names a variable of the library, which the program's calls do not reach.
  GstCaps* caps = gst_caps_new_simple("video/x-raw", "width", G_TYPE_INT, width, "height",
                                      G_TYPE_INT, height, "framerate", gst_fraction_get_type(), 10, 1,
                                      nullptr);
  g_object_set(filter, "caps", caps, nullptr);
  gst_caps_unref(caps);
  g_object_set(sink, "location", path.c_str(), nullptr);
  gst_bin_add_many(GST_BIN(pipeline), src, filter, encode, mux, sink, nullptr);
  return RunClipPipeline(pipeline, gst_element_link_many(src, filter, encode, mux, sink, nullptr));
}

// A WAV file of a short tone (audiotestsrc, wavenc): a movie file without any video stream.
inline bool MakeAudioOnlyClip(const std::string& path) {
  if (!gst_init_check(nullptr, nullptr, nullptr)) return false;
  GstElement* src = gst_element_factory_make("audiotestsrc", nullptr);
  GstElement* encode = gst_element_factory_make("wavenc", nullptr);
  GstElement* sink = gst_element_factory_make("filesink", nullptr);
  GstElement* pipeline = gst_pipeline_new(nullptr);
  if (!src || !encode || !sink || !pipeline) return false;
  g_object_set(src, "num-buffers", 5, nullptr);
  g_object_set(sink, "location", path.c_str(), nullptr);
  gst_bin_add_many(GST_BIN(pipeline), src, encode, sink, nullptr);
  return RunClipPipeline(pipeline, gst_element_link_many(src, encode, sink, nullptr));
}

}  // namespace kwtest
