#pragma once
// Project files for shell tests, written as the program writes them: a 400 x 300 window and
// pages with solid backgrounds, each page's colour in the file's 0x00BBGGRR form.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "document/DesignDoc.h"

namespace kwtest {

inline constexpr uint32_t kMainPageColour = 0x336699;    // red 0x99, green 0x66, blue 0x33
inline constexpr uint32_t kSecondPageColour = 0x20C040;  // red 0x40, green 0xC0, blue 0x20

// folder/<name>.kw6 with its empty CD_Root; the pages are (name, colour) pairs.
inline std::string WriteProjectFixture(const std::string& folder, const std::string& name,
                                       const std::vector<std::pair<std::string, uint32_t>>& pages) {
  std::filesystem::create_directories(folder + "/CD_Root");
  std::string text = std::string("<DocumentData>\r\n<ProductID>") + kProjectFormatId +
                     "</ProductID>\r\n<ProjectInfo>\r\n<WindowStyles>\r\n<Width>400</Width>\r\n"
                     "<Height>300</Height>\r\n</WindowStyles>\r\n</ProjectInfo>\r\n";
  for (const auto& [pageName, colour] : pages)
    text += "<Page>\r\n<Name>" + pageName +
            "</Name>\r\n<Background>\r\n<Type>0</Type>\r\n"
            "<BottomColor>" +
            std::to_string(colour) +
            "</BottomColor>\r\n</Background>\r\n"
            "</Page>\r\n";
  text += "</DocumentData>\r\n";
  const std::string path = folder + "/" + name + ".kw6";
  std::ofstream(path, std::ios::binary) << text;
  return path;
}

// The two-page "Demo" project (pages "Main" and "Second") in root/Demo, as most shell tests use.
inline std::string WriteDemoProject(const std::string& root) {
  return WriteProjectFixture(root + "/Demo", "Demo",
                             {{"Main", kMainPageColour}, {"Second", kSecondPageColour}});
}

inline std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace kwtest
