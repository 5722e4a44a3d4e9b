#pragma once
// Temporary folders and a fake shell pump for the file, zip and text tests.
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include <gtest/gtest.h>
#include <unistd.h>

#include "foundation/ShellServices.h"

namespace kwtest {

class TempDir {
 public:
  TempDir() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    path_ = std::filesystem::temp_directory_path() /
            ("kwf_" + std::to_string(::getpid()) + "_" + info->test_suite_name() + "_" +
             info->name());
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(path_, ec);
  }
  const std::filesystem::path& path() const { return path_; }
  std::string str() const { return path_.string(); }
  std::string operator/(const std::string& rel) const { return (path_ / rel).string(); }
  std::string Write(const std::string& rel, const std::string& data) const {
    const auto p = path_ / rel;
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << data;
    return p.string();
  }
  static std::string Read(const std::string& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
  }

 private:
  std::filesystem::path path_;
};

// Counts pump calls and runs a hook on each, as a handler run by the pump would.
class FakeShell : public IShellServices {
 public:
  FakeShell() { SetShellServices(this); }
  ~FakeShell() override { SetShellServices(nullptr); }
  bool HasWaitingMessage() override { return waiting > 0; }
  bool PumpMessage() override {
    --waiting;
    ++pumped;
    if (onPump) onPump();
    return true;
  }
  bool OnIdle(long count) override {
    if (keepBusy) waiting = 1;  // one more event arrives before the next pump
    return false;
  }
  void ShowProgressDialog() override {}
  void HideProgressDialog() override {}
  CProgressDialog* GetProgressDialog() override { return nullptr; }

  int waiting = 0;  // events the fake queue holds
  int pumped = 0;
  bool keepBusy = false;
  std::function<void()> onPump;
};

inline bool RunningAsRoot() { return ::geteuid() == 0; }

}  // namespace kwtest
