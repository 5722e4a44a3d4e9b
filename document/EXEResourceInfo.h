#pragma once
// What a build changes in the executable it copies from the runtime engine: the icon and the
// version resource with its numbers and strings.
#include <array>
#include <cstdint>
#include <string>

#include "platform/framework/RuntimeClass.h"

class CXmlDocument;

class CEXEResourceInfo : public platform::Object {
  KW_DECLARE_SERIAL(CEXEResourceInfo)

 public:
  CEXEResourceInfo() { SetDefaults(); }

  void SetDefaults();
  void Serialize(platform::Archive& ar) override;
  // Resets to the defaults, then reads the "EXEResourceInfo" child when there is one.
  virtual bool ReadXml(CXmlDocument& doc);
  [[nodiscard]] virtual bool WriteXml(CXmlDocument& doc) const;

  uint32_t ReplaceIcon = 0;
  std::string IconFilename;
  uint32_t ReplaceVersionInfo = 0;
  std::array<int32_t, 4> FileVer{1, 0, 0, 0};
  std::array<int32_t, 4> ProductVer{1, 0, 0, 0};
  std::string Comments;
  std::string Company;
  std::string FileDescription;
  std::string LegalCopyright;
  std::string LegalTrademarks;
  std::string PrivateBuild;
  std::string ProductName;
  std::string SpecialBuild;
};
