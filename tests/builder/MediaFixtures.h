#pragma once
// Small media files that the build's checks accept, made by the tests: a picture, a button file
// (a zip with its manifest and six faces), a sound, a video and a Flash movie header.
#include <cstdint>
#include <string>

#include "foundation/RasterImage.h"
#include "platform/zip/Zip.h"

namespace kwtest {

inline std::string Le32Bytes(uint32_t v) {
  std::string s;
  for (int i = 0; i < 4; ++i) s += char((v >> (8 * i)) & 0xFF);
  return s;
}

inline std::string TinyPng(uint32_t rgb = 0x336699) {
  CRasterImage picture;
  if (picture.Allocate(4, 4, 24) != KITERR_NONE) return {};
  uint8_t* p = picture.GetPixels();
  for (int i = 0; i < 16; ++i, p += 3)
    p[0] = uint8_t(rgb >> 16), p[1] = uint8_t(rgb >> 8), p[2] = uint8_t(rgb);
  std::string out(4096, '\0');
  size_t written = 0;
  if (picture.SaveToMemory(out.data(), out.size(), IMGFMT_PNG, "x.png", &written) != KITERR_NONE)
    return {};
  out.resize(written);
  return out;
}

// 16-bit mono PCM, a few samples of silence.
inline std::string TinyWav() {
  const std::string samples(64, '\0');
  std::string fmt = "fmt " + Le32Bytes(16) + std::string("\x01\x00\x01\x00", 4) +
                    Le32Bytes(8000) + Le32Bytes(16000) + std::string("\x02\x00\x10\x00", 4);
  std::string data = "data" + Le32Bytes(uint32_t(samples.size())) + samples;
  return "RIFF" + Le32Bytes(uint32_t(4 + fmt.size() + data.size())) + "WAVE" + fmt + data;
}

// The head of an AVI file: what a player looks at first.
inline std::string TinyAvi() {
  return "RIFF" + Le32Bytes(200) + "AVI " + "LIST" + Le32Bytes(4) + "hdrl" +
         std::string(180, '\0');
}

// An uncompressed Flash movie header of version 6, 320 x 240.
inline std::string TinySwf() {
  // The frame rectangle: 5-bit field size 15, then 0, 6400, 0, 4800 twips.
  return std::string("FWS\x06", 4) + Le32Bytes(40) +
         std::string("\x78\x00\x05\x00\x00\x0F\xA0\x00\x00\x18\x01\x00", 12) +
         std::string(20, '\0');
}

// A button file whose six faces are small pictures.
inline bool WriteButtonFile(const std::string& path) {
  std::string manifest = "<QX_Button><Version>1.0</Version><Type>2</Type><Info><Name>Test</Name>"
                         "</Info><Caption><Text>Go</Text></Caption>";
  for (const char* group : {"Up", "Down"}) {
    manifest += std::string("<") + group + ">";
    for (const char* state : {"Normal", "Highlight", "Disabled"})
      manifest += std::string("<") + state + "><Image>face.png</Image></" + state + ">";
    manifest += std::string("</") + group + ">";
  }
  manifest += "</QX_Button>";
  const std::string face = TinyPng();
  platform::zip::Writer zip;
  return zip.Open(path) == 0 &&
         zip.AddBuffer("_manifest.xml", manifest.data(), manifest.size(), 6, "") == 0 &&
         zip.AddBuffer("face.png", face.data(), face.size(), 6, "") == 0 && zip.Commit() == 0;
}

}  // namespace kwtest
