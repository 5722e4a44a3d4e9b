/*
 * Builds the input of a drawing test on disk and lets design objects find it by relative name. A
 * picture is filled, encoded to PNG bytes and written either as a plain file or as a member of a
 * button archive beside its manifest. The services then resolve names against the temporary
 * folder. Create the folder first, the services next and the scope last, so that destruction in
 * reverse order uninstalls the services before they and their files go.
 */
#pragma once
// Pictures, button files and document services made by the drawing tests.
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <unistd.h>

#include "foundation/RasterImage.h"
#include "objects/DesignDocServices.h"
#include "platform/zip/Zip.h"

namespace kwtest {

// A fresh folder removed with the object.
class CTempFolder {
 public:
  CTempFolder() {
    static std::atomic<int> counter{0};
    // The process id keeps test programs running side by side apart, and the counter separates
    // several folders within one process.
    m_path = std::filesystem::temp_directory_path() /
             ("kw_draw_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
    std::filesystem::create_directories(m_path);
  }
  ~CTempFolder() {
    std::error_code ec;
    // The error_code form reports a failed removal in ec, which is ignored, rather than throwing
    // out of a destructor.
    std::filesystem::remove_all(m_path, ec);
  }
  std::string Path(const std::string& name = {}) const {
    return name.empty() ? m_path.string() : (m_path / name).string();
  }

 private:
  std::filesystem::path m_path;
};

// A 32-bit picture filled with one colour (0xAARRGGBB).
inline void FillPicture(CRasterImage& pic, int w, int h, uint32_t argb) {
  // A failed assertion returns from this helper only; the calling test runs on with the failure
  // recorded.
  ASSERT_EQ(pic.Allocate(uint32_t(w), uint32_t(h), 32), KITERR_NONE);
  uint8_t* p = pic.GetPixels();
  for (int i = 0; i < w * h; ++i, p += 4) {
    // The bytes lie in memory as red, green, blue, alpha: 0xFF2050A0 is stored as 20 50 A0 FF.
    p[0] = uint8_t(argb >> 16), p[1] = uint8_t(argb >> 8), p[2] = uint8_t(argb),
    p[3] = uint8_t(argb >> 24);
  }
}

inline std::string EncodePng(CRasterImage& pic) {
  // Room for 5 bytes a pixel plus 4096, so 60 x 20 pixels get 10096 bytes; the string is cut to
  // the written length afterwards.
  std::string out(size_t(pic.GetWidth()) * pic.GetHeight() * 5 + 4096, '\0');
  size_t written = 0;
  EXPECT_EQ(pic.SaveToMemory(out.data(), out.size(), IMGFMT_PNG_ALPHA, "x.png", &written),
            KITERR_NONE);
  out.resize(written);
  return out;
}

inline std::string SolidPng(int w, int h, uint32_t argb) {
  CRasterImage pic;
  FillPicture(pic, w, h, argb);
  return EncodePng(pic);
}

inline void WriteFile(const std::string& path, const std::string& bytes) {
  // The stream is a temporary, so the file is closed by the end of the statement and can be read
  // at once.
  std::ofstream(path, std::ios::binary) << bytes;
}

// A zip archive with the members given (name -> bytes).
inline void WriteZip(const std::string& path, const std::map<std::string, std::string>& members) {
  platform::zip::Writer w;
  ASSERT_EQ(w.Open(path), 0);
  for (const auto& [name, bytes] : members)
    ASSERT_EQ(w.AddBuffer(name, bytes.data(), bytes.size(), 6, ""), 0);
  ASSERT_EQ(w.Commit(), 0);
}

// A manifest with one member per face (empty names leave the face's "Image" out).
inline std::string ButtonManifest(const std::vector<std::string>& images, int centerX = 50,
                                  int centerY = 50, const std::string& extraUpNormal = {}) {
  // images needs six entries, the three states of Up and then those of Down: Down's Highlight is 1
  // * 3 + 1 = 4.
  const char* states[] = {"Normal", "Highlight", "Disabled"};
  std::string s = "<QX_Button><Version>1.0</Version><Type>2</Type><Info><Name>Test</Name>"
                  "</Info><HitThreshold>150</HitThreshold><Caption><Text>Go</Text><Font>"
                  "<Face>Verdana</Face><Size>9</Size><Bold>1</Bold></Font><CenterX>" +
                  std::to_string(centerX) + "</CenterX><CenterY>" + std::to_string(centerY) +
                  "</CenterY></Caption>";
  for (int g = 0; g < 2; ++g) {
    s += g == 0 ? "<Up>" : "<Down>";
    for (int i = 0; i < 3; ++i) {
      const std::string& img = images[size_t(g * 3 + i)];
      s += std::string("<") + states[i] + ">";
      // The name "-" is what omits the element; an empty name writes an empty one.
      if (img != "-") s += "<Image>" + img + "</Image>";
      if (g == 0 && i == 0) s += extraUpNormal;
      s += std::string("</") + states[i] + ">";
    }
    s += g == 0 ? "</Up>" : "</Down>";
  }
  return s + "</QX_Button>";
}

// Project resources in a folder; skins by name.
class CFolderServices : public CDesignDocServices {
 public:
  explicit CFolderServices(std::string base) : m_base(std::move(base)) {}
  std::string GetAbsolutePath(const std::string& relative) override {
    return relative.empty() ? std::string() : m_base + "/" + relative;
  }
  std::string GetSkinFile(const std::string& name) override {
    auto it = skins.find(name);
    // Values are returned as stored, without the base folder; an unknown name gives an empty
    // string.
    return it == skins.end() ? std::string() : it->second;
  }
  std::map<std::string, std::string> skins;

 private:
  std::string m_base;
};

// Installs services for the scope.
class CScopedServices {
 public:
  // Only the address is handed over, so s must outlive this object. The destructor installs null,
  // not whatever was set before, so scopes do not nest.
  explicit CScopedServices(CDesignDocServices& s) { SetDesignDocServices(&s); }
  ~CScopedServices() { SetDesignDocServices(nullptr); }
};

}  // namespace kwtest
