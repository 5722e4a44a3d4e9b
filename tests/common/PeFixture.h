#pragma once
#include <fstream>
#include <string>
#include <vector>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace kwtest {

inline int RunTool(const std::vector<std::string>& argv) {
  std::vector<char*> args;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid = 0;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", 01 /*O_WRONLY*/, 0);
  const int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return -1;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

inline bool HaveTool(const std::string& name) {
  return RunTool({name, "--version"}) == 0;
}

// The Windows binutils (binutils-mingw-w64-i686) that build PE fixtures.
inline bool HavePeTools() {
  return HaveTool("i686-w64-mingw32-windres") && HaveTool("i686-w64-mingw32-ld");
}

// Builds dir/name (a DLL) from a resource script; false when a tool fails.
inline bool BuildPeFromResourceScript(const std::string& dir, const std::string& name,
                                      const std::string& script) {
  const std::string rc = dir + "/" + name + ".rc";
  const std::string obj = dir + "/" + name + ".o";
  std::ofstream(rc) << script;
  // cat as the preprocessor: the scripts use no macros, and no C compiler is needed.
  if (RunTool({"i686-w64-mingw32-windres", "--preprocessor=cat", "-i", rc, "-o", obj}) != 0)
    return false;
  return RunTool({"i686-w64-mingw32-ld", "--dll", "-e", "0", "-o", dir + "/" + name, obj}) == 0;
}

// A version resource script: file and product version numbers, and the optional blocks.
inline std::string VersionScript(const std::string& fileVersion, const std::string& productVersion,
                                 const std::string& stringBlock, const std::string& varBlock) {
  std::string s = "1 VERSIONINFO\nFILEVERSION " + fileVersion + "\nPRODUCTVERSION " +
                  productVersion + "\nBEGIN\n";
  if (!stringBlock.empty())
    s += "  BLOCK \"StringFileInfo\"\n  BEGIN\n    BLOCK \"040904b0\"\n    BEGIN\n" + stringBlock +
         "    END\n  END\n";
  if (!varBlock.empty()) s += "  BLOCK \"VarFileInfo\"\n  BEGIN\n" + varBlock + "  END\nEND\n";
  else s += "END\n";
  return s;
}

}  // namespace kwtest
