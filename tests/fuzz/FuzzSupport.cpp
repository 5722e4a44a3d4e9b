/*
 * Holds the list of fuzz targets and what they share: a scratch folder, a way to put input bytes
 * into a file there, and a one-time preparation of the process. Setup builds on TempDir in an
 * engine build, where the settings folder is placed inside the scratch folder.
 */
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include <wx/debug.h>
#include <wx/init.h>
#include <wx/string.h>

#include "platform/framework/Prompt.h"
#include "tests/fuzz/FuzzTarget.h"

namespace kwfuzz {

// The list is built on the first call, so a Registrar in another source file can add to it during
// static initialisation, whatever the order of the files.
std::vector<Target>& Targets() {
  static std::vector<Target> targets;
  return targets;
}

const std::string& TempDir() {
  static const std::string dir = [] {
    char tmpl[] = "/tmp/kw-fuzz-XXXXXX";
    const char* made = mkdtemp(tmpl);
    return std::string(made ? made : "/tmp");
  }();
  return dir;
}

std::string WriteTemp(const std::string& name, const uint8_t* data, size_t size) {
  const std::string path = TempDir() + "/" + name;
  // The stream is a temporary: it is flushed and closed at the end of this statement, before a
  // loader gets the path.
  std::ofstream(path, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), std::streamsize(size));
  return path;
}

namespace {

#ifdef KW_FUZZ_ENGINE
void AbortOnAssert(const wxString& file, int line, const wxString& func, const wxString& cond,
                   const wxString& msg) {
  std::fprintf(stderr, "wx assertion %s:%d %s: %s %s\n", static_cast<const char*>(file.utf8_str()),
               line, static_cast<const char*>(func.utf8_str()),
               static_cast<const char*>(cond.utf8_str()), static_cast<const char*>(msg.utf8_str()));
  std::abort();
}
#endif

// Message boxes are answered Cancel and never shown; nothing is kept of them.
class CQuietPrompt : public platform::IPrompt {
 public:
  platform::MessageAnswer ShowMessage(const platform::MessageRequest&) override {
    return platform::MessageAnswer::Cancel;
  }
  bool PromptText(const platform::TextPromptRequest&, std::string&) override { return false; }
};

}  // namespace

void Setup() {
  static bool done = false;
  if (done) return;
  done = true;
#ifdef KW_FUZZ_ENGINE
  // The designer always has an application object (the settings store needs one).
  static wxInitializer toolkit;
  wxSetAssertHandler(AbortOnAssert);
  // The engine's own runs keep their settings away from the person's.
  const std::string config = TempDir() + "/config";
  std::filesystem::create_directories(config);
  setenv("XDG_CONFIG_HOME", config.c_str(), 1);
#endif
  static CQuietPrompt prompt;
  // Destroyed before prompt, which was constructed first, so the object it refers to outlives it.
  static platform::ScopedPrompt scoped(prompt);
}

}  // namespace kwfuzz
