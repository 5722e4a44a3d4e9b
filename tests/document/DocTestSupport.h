#pragma once
// Shared helpers of the project-model tests.
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "foundation/XmlDocument.h"
#include "tests/objects/ObjectTestSupport.h"

namespace kwtest {

// The XML tests need the real document class; skip them while only its placeholder is built.
#define KW_REQUIRE_XML()                                                       \
  do {                                                                         \
    CXmlDocument probe_;                                                       \
    if (!probe_.SetDocText("<a/>")) GTEST_SKIP() << "XML document not built"; \
  } while (0)

// A record's element written under a root "Test".
template <class Record>
std::string WriteUnderRoot(Record& record) {
  CXmlDocument doc;
  EXPECT_TRUE(doc.AddElement("Test"));
  EXPECT_TRUE(record.WriteXml(doc));
  return doc.GetDocText();
}

// A document positioned inside the root "Test" of the text, no child current.
inline void OpenUnderRoot(CXmlDocument& doc, const std::string& text) {
  ASSERT_TRUE(doc.SetDocText(text)) << text;
  ASSERT_TRUE(doc.FindElement("Test"));
}

// "<Test>\r\n" + children + "</Test>\r\n".
inline std::string UnderRoot(const std::string& children) {
  return "<Test>\r\n" + children + "</Test>\r\n";
}

// A fresh folder for one test, removed afterwards.
class TempFolder {
 public:
  TempFolder() {
    char tmpl[] = "/tmp/kw-doc-XXXXXX";
    path_ = mkdtemp(tmpl);
  }
  ~TempFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  const std::string& Path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

}  // namespace kwtest
