#pragma once
// Fixtures of the property page tests: page services answered by a script (files chosen, copies
// into the project, help topics), a small Flash movie and a scripted message box.
#include <deque>
#include <string>
#include <vector>

#include "platform/framework/Prompt.h"
#include "properties/pages/PageServices.h"
#include "tests/objects/DrawFixtures.h"

namespace kwtest {

class CScriptedPageServices : public CPropertyPageServices {
 public:
  explicit CScriptedPageServices(std::string base) : m_base(std::move(base)) {}

  bool ChooseFile(wxWindow*, const std::string& resourceType, const std::string& subKey,
                  std::string& path, bool hideGalleryTab) override {
    askedTypes.push_back(resourceType + (subKey.empty() ? "" : "/" + subKey));
    galleryHidden.push_back(hideGalleryTab);
    if (chosen.empty()) return false;
    path = chosen.front();
    chosen.pop_front();
    return true;
  }
  // Files of the base folder are taken as they stand; failAdd makes every copy fail.
  bool AddFileToResources(const std::string& fullPath, std::string& relativePath,
                          std::string& error) override {
    if (failAdd) {
      error = "The disk is full.";
      return false;
    }
    relativePath = "Kivra\\" + fullPath.substr(fullPath.find_last_of('/') + 1);
    added.push_back(fullPath);
    return true;
  }
  std::string GetAbsolutePath(const std::string& relativePath) override {
    const std::size_t slash = relativePath.find_last_of('\\');
    return m_base + "/" + relativePath.substr(slash == std::string::npos ? 0 : slash + 1);
  }
  void ShowHelpTopic(const std::string& topic) override { topics.push_back(topic); }
  // Each run of the font dialog takes the next choice; none left: Cancel.
  bool RunFontDialog(wxWindow*, SLogFont& logFont, bool& antiAlias) override {
    fontDialogOpenedOn.push_back(logFont.lfFaceName);
    if (fontChoices.empty()) return false;
    logFont = fontChoices.front();
    fontChoices.pop_front();
    antiAlias = fontAntiAlias;
    return true;
  }

  std::deque<std::string> chosen;
  bool failAdd = false;
  std::vector<std::string> askedTypes, added, topics;
  // Per ask, whether the picker was to hide its Gallery tab.
  std::vector<bool> galleryHidden;
  std::deque<SLogFont> fontChoices;
  std::vector<std::string> fontDialogOpenedOn;
  bool fontAntiAlias = true;

 private:
  std::string m_base;
};

// Installs the services and a scripted prompt for a scope.
struct SPageServicesScope {
  CTempFolder dir;
  CScriptedPageServices services{dir.Path()};
  platform::ScriptedPrompt prompt;
  platform::ScopedPrompt promptScope{prompt};
  SPageServicesScope() { SetPropertyPageServices(&services); }
  ~SPageServicesScope() { SetPropertyPageServices(nullptr); }
};

// An uncompressed Flash movie whose frame is width by height pixels.
inline std::string FlashMovie(int width, int height) {
  std::vector<uint8_t> bits;
  int used = 0;
  auto put = [&](uint32_t value, int count) {
    for (int i = count - 1; i >= 0; --i) {
      if (used == 0) bits.push_back(0);
      if ((value >> i) & 1) bits.back() |= uint8_t(0x80 >> used);
      used = (used + 1) % 8;
    }
  };
  const int n = 16;
  put(n, 5);
  for (int v : {0, width * 20, 0, height * 20}) put(uint32_t(v) & ((1u << n) - 1), n);
  for (int i = 0; i < 16; ++i) bits.push_back(0);
  std::string out = "FWS";
  out += char(6);
  const uint32_t length = uint32_t(8 + bits.size());
  for (int i = 0; i < 4; ++i) out += char((length >> (8 * i)) & 0xFF);
  out.append(bits.begin(), bits.end());
  return out;
}

}  // namespace kwtest
