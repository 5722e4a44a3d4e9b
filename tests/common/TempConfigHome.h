#pragma once
#include <cstdlib>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "platform/profile/Registry.h"

namespace kwtest {

// Points $XDG_CONFIG_HOME at a fresh folder for one test, so that the profile and registry
// stores start empty, and puts everything back afterwards.
class TempConfigHome : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const char* old = std::getenv("XDG_CONFIG_HOME")) old_ = old, hadOld_ = true;
    char tmpl[] = "/tmp/kw-config-XXXXXX";
    dir_ = mkdtemp(tmpl);
    setenv("XDG_CONFIG_HOME", dir_.c_str(), 1);
    platform::registry::CloseAll();
  }
  void TearDown() override {
    platform::registry::CloseAll();
    if (hadOld_) setenv("XDG_CONFIG_HOME", old_.c_str(), 1);
    else unsetenv("XDG_CONFIG_HOME");
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  // What a new start of the program sees: the stores read again from their files.
  static void Restart() { platform::registry::CloseAll(); }
  const std::string& Dir() const { return dir_; }

 private:
  std::string dir_, old_;
  bool hadOld_ = false;
};

}  // namespace kwtest
