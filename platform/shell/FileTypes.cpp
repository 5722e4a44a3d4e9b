/*
 * Asks GIO for a file's type, description and icon names, or to trash it, copying results into
 * standard strings and releasing the GLib objects before returning.
 */
#include "platform/shell/FileTypes.h"

#include <gio/gio.h>

namespace platform::shell {

FileType LookupFileType(const std::string& fileName, bool isFolder) {
  FileType t;
  gchar* type = nullptr;
  if (isFolder) {
    type = g_strdup("inode/directory");
  } else {
    gboolean uncertain = FALSE;
    // No file data is passed, so the name alone decides; the uncertainty flag is not used.
    type = g_content_type_guess(fileName.c_str(), nullptr, 0, &uncertain);
  }
  if (!type) return t;
  t.contentType = type;
  if (gchar* d = g_content_type_get_description(type)) {
    t.description = d;
    g_free(d);
  }
  if (GIcon* icon = g_content_type_get_icon(type)) {
    if (G_IS_THEMED_ICON(icon))
      if (const gchar* const* names = g_themed_icon_get_names(G_THEMED_ICON(icon)))
        for (; *names; ++names) t.iconNames.emplace_back(*names);
    g_object_unref(icon);
  }
  g_free(type);
  return t;
}

bool MoveToTrash(const std::string& path, std::string* error) {
  GFile* file = g_file_new_for_path(path.c_str());
  GError* err = nullptr;
  const bool ok = g_file_trash(file, nullptr, &err) != FALSE;
  // The reason must be copied before err is freed; error may be null.
  if (!ok && error) *error = err && err->message ? err->message : "unknown error";
  if (err) g_error_free(err);
  g_object_unref(file);
  return ok;
}

}  // namespace platform::shell
