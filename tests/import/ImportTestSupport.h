#pragma once
// What the import tests share: the project name dialog answered without a window, and small
// pictures for the old projects' media.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "document/NewProjectServices.h"
#include "foundation/RasterImage.h"

namespace kwtest {

// Answers the name dialog with the parent folder (and the name when one is set); remembers the
// name it was offered.
class CFakeNameDialog : public CNewProjectServices {
 public:
  CFakeNameDialog() { SetNewProjectServices(this); }
  ~CFakeNameDialog() override { SetNewProjectServices(nullptr); }
  bool RunImportProjectDlg(const std::string&, bool, std::string& n, std::string& folder) override {
    offered = n;
    if (!confirm) return false;
    if (!name.empty()) n = name;
    folder = parent;
    return true;
  }
  bool confirm = true;
  std::string name, parent, offered;
};

// A square PNG of one colour (0x00BBGGRR).
inline void WritePng(const std::string& path, uint32_t colour = 0, int side = 4) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  CRasterImage image;
  ASSERT_EQ(KITERR_NONE, image.Allocate(uint32_t(side), uint32_t(side), 24));
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x) {
      uint8_t* p = image.GetPixels() + y * image.GetRowBytes() + x * 3;
      p[0] = colour & 0xFF;
      p[1] = (colour >> 8) & 0xFF;
      p[2] = (colour >> 16) & 0xFF;
    }
  ASSERT_EQ(KITERR_NONE, image.SaveToFile(path, IMGFMT_PNG));
}

}  // namespace kwtest
