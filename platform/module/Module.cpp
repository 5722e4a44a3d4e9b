/*
 * Loads the program's optional shared libraries on demand and looks up functions in them. Load
 * tries a module once and keeps the outcome, handle or reason, for the rest of the process; Find
 * goes through Load for each lookup. The folder override, the test list and the table of outcomes
 * are shared state under one lock. SetFolder must therefore come before the first Load of a module
 * it is meant to affect.
 */
#include "platform/module/Module.h"

#include <dlfcn.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "platform/module/LibraryCalls.h"
#include "platform/module/ModuleExport.h"

namespace platform::module {
namespace {

struct SLoaded {
  void* handle = nullptr;
  std::string why;
};

// Guards the three statics below. It is not recursive, so Folders and Open rely on their caller
// holding it and must not call Load, SetFolder or PathOf.
std::mutex g_lock;
std::map<std::string, SLoaded, std::less<>>& Loaded() {
  static std::map<std::string, SLoaded, std::less<>> loaded;
  return loaded;
}
std::set<std::string, std::less<>>& MissingForTest() {
  static std::set<std::string, std::less<>> missing;
  return missing;
}
std::string& FolderOverride() {
  static std::string folder;
  return folder;
}

std::string ProgramFolder() {
  char buf[PATH_MAX];
  const ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return {};
  return std::filesystem::path(std::string(buf, size_t(n))).parent_path().string();
}

std::string FileName(const char* name) { return std::string("kwmod_") + name + ".so"; }

// The folders to look in, in order.
std::vector<std::string> Folders() {
  // An override replaces the usual folders instead of being searched before them.
  if (!FolderOverride().empty()) return {FolderOverride()};
  std::vector<std::string> folders{ProgramFolder() + "/lib"};
#ifdef KW_MODULE_BUILD_DIR
  folders.push_back(KW_MODULE_BUILD_DIR);
#endif
  return folders;
}

SLoaded Open(const char* name) {
  SLoaded result;
  std::error_code ec;
  std::string path;
  for (const std::string& folder : Folders()) {
    path = folder + "/" + FileName(name);
    if (std::filesystem::exists(path, ec)) break;
    path.clear();
  }
  if (path.empty()) {
    result.why = "The component " + FileName(name) + " is not installed.";
    return result;
  }
  // RTLD_LOCAL: a module's libraries stay out of the program's symbol scope; stubs bind to
  // them through the handle. RTLD_NODELETE: handles are never closed, and toolkit classes a
  // module registers must outlive any unload.
  void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
  if (!handle) {
    const char* why = dlerror();
    result.why = "The component " + FileName(name) + " cannot be loaded: " + (why ? why : path);
    return result;
  }
  using AbiFn = int (*)();
  const auto abi = reinterpret_cast<AbiFn>(dlsym(handle, "kwmod_abi"));
  // Checked before the handle is stored, so no function of a module with a different interface
  // number can be found through Find.
  if (!abi || abi() != kAbi) {
    result.why = "The component " + FileName(name) + " belongs to another version of the program.";
    return result;
  }
  result.handle = handle;
  return result;
}

}  // namespace

void* Load(const char* name, std::string* why) {
  std::lock_guard lock(g_lock);
  // Asked before the table and without changing it, so a module already loaded is available again
  // once the test mark is removed.
  if (MissingForTest().count(name)) {
    if (why) *why = "The component " + FileName(name) + " is not installed.";
    return nullptr;
  }
  auto it = Loaded().find(name);
  // Failures are stored as well: a file installed after a failed try is not noticed until the
  // program restarts.
  if (it == Loaded().end()) it = Loaded().emplace(name, Open(name)).first;
  if (why) *why = it->second.why;
  return it->second.handle;
}

void* Find(const char* name, const char* symbol) {
  // Load has released the lock by the time dlsym runs; the handle stays usable because it is not
  // closed.
  void* handle = Load(name);
  return handle ? dlsym(handle, symbol) : nullptr;
}

void SetFolder(const std::string& folder) {
  std::lock_guard lock(g_lock);
  FolderOverride() = folder;
}

std::string PathOf(const char* name) {
  std::lock_guard lock(g_lock);
  // Names the first folder's path whether or not the file exists there, even if Open found the
  // module in a later folder.
  return Folders().front() + "/" + FileName(name);
}

void SetMissingForTest(const char* name, bool missing) {
  std::lock_guard lock(g_lock);
  if (missing)
    MissingForTest().insert(name);
  else
    MissingForTest().erase(name);
}

void MissingLibraryFunction(const char* module, const char* function) {
  std::fprintf(stderr, "%s called without its component %s\n", function, FileName(module).c_str());
  std::abort();
}

}  // namespace platform::module
