#pragma once
// A scratch folder and a frame for the media windows' tests; clips are made by GStreamer's test
// sources (tests/common/VideoClipFixture.h).
#include <gtest/gtest.h>
#include <wx/frame.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/common/GuiTest.h"
#include "tests/common/VideoClipFixture.h"

namespace kwtest {

class MediaFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/kw-media36-XXXXXX";
    dir = mkdtemp(tmpl);
  }
  void TearDown() override {
    if (frame) frame->Destroy();
    frame = nullptr;
    if (wxTheApp) wxTheApp->Yield(true);
    std::filesystem::remove_all(dir);
  }
  wxFrame* Frame(const wxSize& size = wxSize(420, 360)) {
    if (!frame) {
      frame = new wxFrame(nullptr, wxID_ANY, "media", wxPoint(20, 20), size);
      frame->Show();
    }
    return frame;
  }
  std::string Path(const std::string& name) const { return dir + "/" + name; }
  void Write(const std::string& name, const std::string& bytes) const {
    std::ofstream(Path(name), std::ios::binary) << bytes;
  }

  std::string dir;
  wxFrame* frame = nullptr;
};

}  // namespace kwtest
