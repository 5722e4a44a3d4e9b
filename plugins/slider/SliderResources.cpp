/*
 * Serves the slider's embedded text from a table compiled into the library, and hands its help
 * page to the desktop. A lookup needs both type and id to match, and the text reaches the caller
 * as a zero-terminated copy.
 */
#include "plugins/slider/SliderResources.h"

#include <wx/utils.h>

#include <cstring>
#include <filesystem>

extern const unsigned char kSliderActionTemplates[];
extern const std::size_t kSliderActionTemplatesSize;

namespace {

struct TextResource {
  const char* type;
  int id;
  const unsigned char* data;
  const std::size_t* size;
};

// Stored without a terminating zero, as the resource compiler keeps a text file.
const TextResource kTextResources[] = {
    {kTextFileResourceType, kActionTemplatesResourceId, kSliderActionTemplates,
     &kSliderActionTemplatesSize},
};

}  // namespace

bool LoadTextResource(const char* type, int id, char* buffer, std::size_t size) {
  if (!buffer || size == 0) return false;
  std::memset(buffer, 0, size);
  if (!type) return false;
  for (const TextResource& resource : kTextResources) {
    if (resource.id != id || std::strcmp(resource.type, type) != 0) continue;
    // The text must be strictly shorter than the buffer: with 10000 bytes, 9999 fit and the last
    // byte keeps the zero from memset, while 10000 are refused.
    if (*resource.size >= size) return false;
    std::memcpy(buffer, resource.data, *resource.size);
    return true;
  }
  return false;
}

bool OpenHelpPage(const std::string& path) {
  // With an error_code the file test reports failure as false instead of throwing.
  std::error_code error;
  if (path.empty() || !std::filesystem::is_regular_file(path, error)) return false;
  // An argument vector: the path never passes through a shell.
  const char* argv[] = {"xdg-open", path.c_str(), nullptr};
  wxExecute(argv, wxEXEC_ASYNC);
  return true;
}
