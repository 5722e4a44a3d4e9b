// GStreamer as the program calls it: one stub per function, bound to the GStreamer module
// (kwmod_gstreamer) on its first call, so that GStreamer loads with the first video or still
// frame rather than at start. gst_init_check fails while the module is missing, and every
// caller starts GStreamer with it before anything else. A new GStreamer call needs its line
// here (the link says which).
#include <gst/app/gstappsink.h>
#include <gst/gst.h>
#include <gst/video/video.h>

#include <cstdarg>

#include "platform/module/LibraryCalls.h"

namespace {
// The one name passed both to Load and to each binding, which keeps all the stubs on the same
// module.
constexpr const char* kModule = "gstreamer";
}  // namespace

extern "C" {
// Stays 0, GLib's invalid type, until gst_init_check succeeds, so GST_TYPE_CAPS has no usable
// value before that. The GStreamer headers declare this variable, hence the exact name and the C
// linkage.
GType _gst_caps_type = 0;
}

// Unlike the plain stubs, this one loads the module explicitly so that a missing module becomes an
// ordinary GError rather than a failed call. It can therefore fail in two ways: the module does
// not load, or GStreamer itself refuses to start. The result is FALSE in both cases, and an error
// that was set is the caller's to free.
extern "C" gboolean gst_init_check(int* argc, char** argv[], GError** error) {
  std::string why;
  if (!platform::module::Load(kModule, &why)) {
    // The literal form takes the text as it is, so a percent sign in the loader's message is not
    // read as a format. GLib must be usable without the module, since this runs exactly when
    // loading has failed.
    g_set_error_literal(error, g_quark_from_static_string("kw-module"), 1, why.c_str());
    return FALSE;
  }
  // The static is set up the first time control gets here, which is only after a successful Load.
  // A failed load thus leaves nothing cached, and a later call can try again. decltype takes the
  // signature from the GStreamer header, so the pointer cannot drift from the declared type.
  static const auto fn =
      platform::module::BindLibraryFunction<decltype(&::gst_init_check)>(kModule, "gst_init_check");
  // On this path GStreamer has filled in the error itself, and the caps type is left as it was.
  if (!fn(argc, argv, error)) return FALSE;
  // The type variables that GStreamer's macros read (GST_TYPE_CAPS) are the program's own copies,
  // filled once GStreamer has registered its types.
  _gst_caps_type = gst_caps_get_type();
  return TRUE;
}

// The variadic calls go through their list-taking forms.
extern "C" GstCaps* gst_caps_new_simple(const char* media_type, const char* fieldname, ...) {
  va_list args;
  va_start(args, fieldname);
  // Consumes the arguments as name, type and value groups up to a closing NULL. For example
  // "format", G_TYPE_STRING, "BGRA", NULL makes a structure with one field. Leaving out the NULL
  // would read beyond the arguments passed.
  GstStructure* structure = gst_structure_new_valist(media_type, fieldname, args);
  va_end(args);
  GstCaps* caps = gst_caps_new_empty();
  // The caps take ownership of the structure, so it is not freed here. The caller owns the
  // returned caps and must unref them.
  gst_caps_append_structure(caps, structure);
  return caps;
}

extern "C" void gst_bin_add_many(GstBin* bin, GstElement* element_1, ...) {
  va_list args;
  va_start(args, element_1);
  // The list ends at the first null pointer, so the caller must close it with NULL. An element
  // that could not be created, and so is null, ends the list early too, and those after it are not
  // added. The result of each gst_bin_add is dropped.
  for (GstElement* e = element_1; e; e = va_arg(args, GstElement*)) gst_bin_add(bin, e);
  va_end(args);
}

// Links neighbours in order: a, b, c, NULL links a to b, then b to c. GStreamer expects the
// elements to share a bin, so they are added to it before being linked.
extern "C" gboolean gst_element_link_many(GstElement* element_1, GstElement* element_2, ...) {
  va_list args;
  va_start(args, element_2);
  // Starting from TRUE means that a list with a null second element counts as success, with
  // nothing linked.
  gboolean ok = TRUE;
  // The step moves src on before dest is overwritten; the other order would try to link an element
  // to itself. A failed link ends the loop, and the links made before it remain in place. The step
  // still reads one more argument after a failure, which the closing NULL guarantees is there.
  for (GstElement *src = element_1, *dest = element_2; dest && ok;
       src = dest, dest = va_arg(args, GstElement*))
    ok = gst_element_link(src, dest);
  // Reached on success and failure alike, because the loop ends through its condition rather than
  // an early return.
  va_end(args);
  return ok;
}

// clang-format off
KW_LIBRARY_CALL(kModule, GType, gst_app_sink_get_type, (void), ())
KW_LIBRARY_CALL(kModule, GstSample*, gst_app_sink_pull_preroll, (GstAppSink* s), (s))
KW_LIBRARY_CALL(kModule, GstSample*, gst_app_sink_pull_sample, (GstAppSink* s), (s))
KW_LIBRARY_CALL(kModule, GstSample*, gst_app_sink_try_pull_preroll, (GstAppSink* s, GstClockTime t), (s, t))
KW_LIBRARY_CALL(kModule, void, gst_app_sink_set_callbacks,
                (GstAppSink* s, GstAppSinkCallbacks* c, gpointer d, GDestroyNotify n), (s, c, d, n))
KW_LIBRARY_CALL(kModule, gboolean, gst_bin_add, (GstBin* b, GstElement* e), (b, e))
KW_LIBRARY_CALL(kModule, GType, gst_bin_get_type, (void), ())
KW_LIBRARY_CALL(kModule, gboolean, gst_buffer_map, (GstBuffer* b, GstMapInfo* i, GstMapFlags f), (b, i, f))
KW_LIBRARY_CALL(kModule, void, gst_buffer_unmap, (GstBuffer* b, GstMapInfo* i), (b, i))
KW_LIBRARY_CALL(kModule, GstMessage*, gst_bus_pop_filtered, (GstBus* b, GstMessageType t), (b, t))
KW_LIBRARY_CALL(kModule, GstMessage*, gst_bus_timed_pop_filtered,
                (GstBus* b, GstClockTime timeout, GstMessageType t), (b, timeout, t))
KW_LIBRARY_CALL(kModule, void, gst_bus_set_sync_handler,
                (GstBus* b, GstBusSyncHandler f, gpointer d, GDestroyNotify n), (b, f, d, n))
KW_LIBRARY_CALL(kModule, void, gst_caps_append_structure, (GstCaps* c, GstStructure* s), (c, s))
KW_LIBRARY_CALL(kModule, GstStructure*, gst_caps_get_structure, (const GstCaps* c, guint i), (c, i))
KW_LIBRARY_CALL(kModule, guint, gst_caps_get_size, (const GstCaps* c), (c))
KW_LIBRARY_CALL(kModule, GType, gst_caps_get_type, (void), ())
KW_LIBRARY_CALL(kModule, GstCaps*, gst_caps_new_empty, (void), ())
KW_LIBRARY_CALL(kModule, GQuark, gst_core_error_quark, (void), ())
KW_LIBRARY_CALL(kModule, GstElement*, gst_element_factory_make, (const gchar* f, const gchar* n), (f, n))
KW_LIBRARY_CALL(kModule, GstBus*, gst_element_get_bus, (GstElement* e), (e))
KW_LIBRARY_CALL(kModule, GstStateChangeReturn, gst_element_get_state,
                (GstElement* e, GstState* s, GstState* p, GstClockTime t), (e, s, p, t))
KW_LIBRARY_CALL(kModule, GstPad*, gst_element_get_static_pad, (GstElement* e, const gchar* n), (e, n))
KW_LIBRARY_CALL(kModule, GType, gst_element_get_type, (void), ())
KW_LIBRARY_CALL(kModule, GType, gst_fraction_get_type, (void), ())
KW_LIBRARY_CALL(kModule, gboolean, gst_element_link, (GstElement* s, GstElement* d), (s, d))
KW_LIBRARY_CALL(kModule, gboolean, gst_element_post_message, (GstElement* e, GstMessage* m), (e, m))
KW_LIBRARY_CALL(kModule, gboolean, gst_element_query, (GstElement* e, GstQuery* q), (e, q))
KW_LIBRARY_CALL(kModule, gboolean, gst_element_query_duration, (GstElement* e, GstFormat f, gint64* d), (e, f, d))
KW_LIBRARY_CALL(kModule, gboolean, gst_element_query_position, (GstElement* e, GstFormat f, gint64* c), (e, f, c))
KW_LIBRARY_CALL(kModule, gboolean, gst_element_seek_simple,
                (GstElement* e, GstFormat f, GstSeekFlags s, gint64 p), (e, f, s, p))
KW_LIBRARY_CALL(kModule, GstStateChangeReturn, gst_element_set_state, (GstElement* e, GstState s), (e, s))
KW_LIBRARY_CALL(kModule, gboolean, gst_element_sync_state_with_parent, (GstElement* e), (e))
KW_LIBRARY_CALL(kModule, gchar*, gst_filename_to_uri, (const gchar* f, GError** e), (f, e))
KW_LIBRARY_CALL(kModule, const GstStructure*, gst_message_get_structure, (GstMessage* m), (m))
KW_LIBRARY_CALL(kModule, gboolean, gst_message_has_name, (GstMessage* m, const gchar* n), (m, n))
KW_LIBRARY_CALL(kModule, GstMessage*, gst_message_new_application, (GstObject* o, GstStructure* s), (o, s))
KW_LIBRARY_CALL(kModule, void, gst_message_parse_error, (GstMessage* m, GError** e, gchar** d), (m, e, d))
KW_LIBRARY_CALL(kModule, void, gst_mini_object_unref, (GstMiniObject* o), (o))
KW_LIBRARY_CALL(kModule, GstObject*, gst_object_get_parent, (GstObject* o), (o))
KW_LIBRARY_CALL(kModule, GType, gst_object_get_type, (void), ())
KW_LIBRARY_CALL(kModule, gpointer, gst_object_ref_sink, (gpointer o), (o))
KW_LIBRARY_CALL(kModule, void, gst_object_unref, (gpointer o), (o))
KW_LIBRARY_CALL(kModule, GstCaps*, gst_pad_get_current_caps, (GstPad* p), (p))
KW_LIBRARY_CALL(kModule, gboolean, gst_pad_is_linked, (GstPad* p), (p))
KW_LIBRARY_CALL(kModule, GstPadLinkReturn, gst_pad_link, (GstPad* s, GstPad* d), (s, d))
KW_LIBRARY_CALL(kModule, GstCaps*, gst_pad_query_caps, (GstPad* p, GstCaps* f), (p, f))
KW_LIBRARY_CALL(kModule, GstElement*, gst_parse_bin_from_description,
                (const gchar* d, gboolean g, GError** e), (d, g, e))
KW_LIBRARY_CALL(kModule, GstElement*, gst_pipeline_new, (const gchar* n), (n))
KW_LIBRARY_CALL(kModule, GstQuery*, gst_query_new_seeking, (GstFormat f), (f))
KW_LIBRARY_CALL(kModule, void, gst_query_parse_seeking,
                (GstQuery* q, GstFormat* f, gboolean* s, gint64* a, gint64* b), (q, f, s, a, b))
KW_LIBRARY_CALL(kModule, GQuark, gst_resource_error_quark, (void), ())
KW_LIBRARY_CALL(kModule, GstBuffer*, gst_sample_get_buffer, (GstSample* s), (s))
KW_LIBRARY_CALL(kModule, GstCaps*, gst_sample_get_caps, (GstSample* s), (s))
KW_LIBRARY_CALL(kModule, GQuark, gst_stream_error_quark, (void), ())
KW_LIBRARY_CALL(kModule, const gchar*, gst_structure_get_name, (const GstStructure* s), (s))
KW_LIBRARY_CALL(kModule, const GValue*, gst_structure_get_value, (const GstStructure* s, const gchar* f), (s, f))
KW_LIBRARY_CALL(kModule, gboolean, gst_structure_has_name, (const GstStructure* s, const gchar* n), (s, n))
KW_LIBRARY_CALL(kModule, GstStructure*, gst_structure_new_empty, (const gchar* n), (n))
KW_LIBRARY_CALL(kModule, GstStructure*, gst_structure_new_valist,
                (const gchar* n, const gchar* f, va_list a), (n, f, a))
KW_LIBRARY_CALL(kModule, const GstCaps*, gst_value_get_caps, (const GValue* v), (v))
KW_LIBRARY_CALL(kModule, gboolean, gst_video_info_from_caps, (GstVideoInfo* i, const GstCaps* c), (i, c))
// clang-format on
