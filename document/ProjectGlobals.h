#pragma once
// The project's global functions: one Lua script that the runtime engine runs before any page.
#include <string>

#include "platform/framework/RuntimeClass.h"

class CXmlDocument;

class CProjectGlobals : public platform::Object {
  KW_DECLARE_SERIAL(CProjectGlobals)

 public:
  void Clear() { Script.clear(); }
  void Serialize(platform::Archive& ar) override;
  // False, keeping the script, when the current element has no "Globals" child.
  virtual bool ReadXml(CXmlDocument& doc);
  [[nodiscard]] virtual bool WriteXml(CXmlDocument& doc) const;

  std::string Script;
};
