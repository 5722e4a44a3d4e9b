/*
 * Shows error underlines at byte ranges of an edit's text, in one of two ways. Multi-line edits
 * get text styles, for which the byte offsets are first turned into character positions. Other
 * edits get a Pango attribute list, which counts in bytes, provided the build has Pango and the
 * native widget is a GTK entry.
 */
#include "foundation/TextUnderline.h"

#include <string>

#include <wx/textctrl.h>

#if defined(__WXGTK3__) && defined(KW_HAVE_PANGOCAIRO)
#include <dlfcn.h>
#include <glib-object.h>
#include <pango/pango.h>
#define KW_ENTRY_ATTRIBUTES 1
#endif

namespace {

// Multi-line edits count positions in characters.
long CharPosition(const std::string& utf8, std::size_t byteOffset) {
  long chars = 0;
  // UTF-8 continuation bytes (10xxxxxx) are not counted: in "aéb" byte offset 3 gives character 2.
  // An offset past the end gives the full character count.
  for (std::size_t i = 0; i < utf8.size() && i < byteOffset; ++i)
    if ((static_cast<unsigned char>(utf8[i]) & 0xC0) != 0x80) ++chars;
  return chars;
}

}  // namespace

bool UnderlineTextRanges(wxTextCtrl& edit,
                         const std::vector<std::pair<std::size_t, std::size_t>>& ranges) {
  if (edit.IsMultiLine()) {
    const std::string text(edit.GetValue().utf8_str());
    wxTextAttr plain;
    plain.SetFontUnderlined(wxTEXT_ATTR_UNDERLINE_NONE);
    // Earlier underlines are cleared first, as styles would otherwise add up from call to call.
    bool ok = edit.SetStyle(0, edit.GetLastPosition(), plain);
    wxTextAttr wave;
    wave.SetFontUnderlined(wxTEXT_ATTR_UNDERLINE_SPECIAL, *wxRED);
    for (const auto& [offset, length] : ranges)
      ok = edit.SetStyle(CharPosition(text, offset), CharPosition(text, offset + length), wave) &&
           ok;
    return ok;
  }
#ifdef KW_ENTRY_ATTRIBUTES
  // The toolkit is linked with GTK already; the two entry calls are looked up in it.
  using SetAttributes = void (*)(void* entry, PangoAttrList* list);
  using EntryType = GType (*)();
  static const auto setAttributes =
      reinterpret_cast<SetAttributes>(dlsym(RTLD_DEFAULT, "gtk_entry_set_attributes"));
  static const auto entryType =
      reinterpret_cast<EntryType>(dlsym(RTLD_DEFAULT, "gtk_entry_get_type"));
  auto* widget = static_cast<GTypeInstance*>(static_cast<void*>(edit.GetHandle()));
  if (!setAttributes || !entryType || !widget || !G_TYPE_CHECK_INSTANCE_TYPE(widget, entryType()))
    return false;
  // Setting a new list replaces the old one, so no ranges means no marks.
  PangoAttrList* list = pango_attr_list_new();
  for (const auto& [offset, length] : ranges) {
    for (PangoAttribute* a : {pango_attr_underline_new(PANGO_UNDERLINE_ERROR),
                              pango_attr_underline_color_new(0xFFFF, 0, 0)}) {
      a->start_index = static_cast<guint>(offset);
      a->end_index = static_cast<guint>(offset + length);
      // The list takes ownership of the attribute, so it is not freed here.
      pango_attr_list_insert(list, a);
    }
  }
  setAttributes(widget, list);
  // The entry holds its own reference; this drops ours.
  pango_attr_list_unref(list);
  return true;
#else
  return false;
#endif
}
