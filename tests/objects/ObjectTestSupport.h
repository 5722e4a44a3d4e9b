#pragma once
// Shared helpers of the design-object tests: XML text in and out, a quick action of the tests'
// own, document services fakes and the annotated hex fixtures of binary records.
#include <cstdint>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/XmlDocument.h"
#include "foundation/XmlValues.h"
#include "objects/DesignDocServices.h"
#include "objects/KivraBaseObject.h"
#include "objects/QuickAction.h"
#include "platform/framework/Archive.h"

namespace kwtest {

// The object's "Object" element written under a root element "Test".
inline std::string WriteObjectXml(CKivraBaseObject& object) {
  CXmlDocument doc;
  EXPECT_TRUE(doc.AddElement("Test"));
  EXPECT_TRUE(object.WriteXml(doc));
  return doc.GetDocText();
}

// Reads the first "Object" child of the root of the text.
inline bool ReadObjectXml(CKivraBaseObject& object, const std::string& text) {
  CXmlDocument doc;
  EXPECT_TRUE(doc.SetDocText(text)) << text;
  EXPECT_TRUE(doc.FindElement("Test"));
  EXPECT_TRUE(doc.FindChildElement("Object"));
  return object.ReadXml(doc);
}

// "<Test>\r\n<Object>\r\n" + children + "</Object>\r\n</Test>" for hand-made inputs.
inline std::string ObjectXml(const std::string& children) {
  return "<Test>\r\n<Object>\r\n" + children + "</Object>\r\n</Test>\r\n";
}

// A quick action of type 1 whose script names its text.
class CFakeQuickAction : public CQuickAction {
 public:
  std::string GetScript() const override { return "Fake(\"" + Text + "\");"; }
  bool WriteXml(CXmlDocument& doc) const override {
    if (!doc.AddElement("Action", {}, false, true) || !doc.EnterElement()) return false;
    XmlWriteInt(doc, "Type", 1);
    XmlWriteString(doc, "Text", Text);
    doc.LeaveElement();
    return true;
  }
  bool ReadXml(CXmlDocument& doc) override {
    if (doc.GetTagNameAt(doc.GetCurrentElementIndex()) != "Action") return false;
    XmlReadString(doc, "Text", Text);
    return true;
  }
  std::string Text;
};

// Installs the fake quick actions for the lifetime of the object.
class CFakeQuickActions {
 public:
  CFakeQuickActions() {
    SetQuickActionFactory([](int32_t type) -> std::unique_ptr<CQuickAction> {
      if (type == 1) return std::make_unique<CFakeQuickAction>();
      return nullptr;
    });
  }
  ~CFakeQuickActions() { SetQuickActionFactory(nullptr); }
};

// Installs document services for the lifetime of the object.
template <class Services>
class CInstalled {
 public:
  CInstalled() { SetDesignDocServices(&services); }
  ~CInstalled() { SetDesignDocServices(nullptr); }
  Services services;
};

// The bytes of an annotated hex fixture: hex byte pairs, "#" starts a comment, and
// "'text'" stands for the bytes of the text.
inline std::vector<uint8_t> LoadHexFixture(const std::string& name) {
  std::ifstream in(std::string(KW_TEST_DATA_DIR) + "/" + name);
  EXPECT_TRUE(in.good()) << name;
  std::vector<uint8_t> bytes;
  std::string line;
  while (std::getline(in, line)) {
    for (size_t i = 0; i < line.size();) {
      const char c = line[i];
      if (c == '#') break;
      if (c == '\'') {
        const size_t end = line.find('\'', i + 1);
        for (size_t k = i + 1; k < end && k < line.size(); ++k)
          bytes.push_back(static_cast<uint8_t>(line[k]));
        i = end == std::string::npos ? line.size() : end + 1;
        continue;
      }
      if (std::isxdigit(static_cast<unsigned char>(c)) && i + 1 < line.size()) {
        bytes.push_back(static_cast<uint8_t>(std::stoi(line.substr(i, 2), nullptr, 16)));
        i += 2;
        continue;
      }
      ++i;
    }
  }
  return bytes;
}

inline std::string Hex(const std::vector<uint8_t>& bytes) {
  std::ostringstream out;
  for (size_t i = 0; i < bytes.size(); ++i) {
    static const char* digits = "0123456789abcdef";
    out << digits[bytes[i] >> 4] << digits[bytes[i] & 15] << ((i % 16 == 15) ? "\n" : " ");
  }
  return out.str();
}

// The object's own record (without the class reference that precedes it in a list).
inline std::vector<uint8_t> StoreRecord(platform::Object& object) {
  platform::Archive ar;
  object.Serialize(ar);
  EXPECT_TRUE(ar.IsOk()) << ar.GetErrorText();
  return ar.TakeBuffer();
}

}  // namespace kwtest
