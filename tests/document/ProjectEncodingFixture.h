#pragma once
// A project with accented text in a paragraph, a label, a script and the window title, saved by
// the designer as UTF-8, and the same file recoded to Windows-1252 as older versions wrote it.
#include <utility>

#include "foundation/TextCodec.h"
#include "objects/DesignObjectFactory.h"
#include "objects/KivraParagraphObject.h"
#include "objects/KivraTextObject.h"
#include "tests/document/DesignDocTestSupport.h"

namespace kwtest {

inline const std::string kAccents = "\xC3\xA9, \xC3\xA8, \xC3\xA0, \xC3\xA7";  // é, è, à, ç
inline const std::string kJapanese = "\xE6\x97\xA5\xE6\x9C\xAC";              // 日本

// The UTF-8 text in Windows-1252, for the few letters these projects use.
inline std::string To1252(std::string text) {
  const std::pair<const char*, const char*> letters[] = {
      {"\xC3\xA9", "\xE9"}, {"\xC3\xA8", "\xE8"}, {"\xC3\xA0", "\xE0"},
      {"\xC3\xA7", "\xE7"}, {"\xC3\x89", "\xC9"}};
  for (const auto& [utf8, cp] : letters)
    for (size_t at = text.find(utf8); at != std::string::npos; at = text.find(utf8, at + 1))
      text.replace(at, std::string(utf8).size(), cp);
  return text;
}

class ProjectEncoding : public DesignDocTest {
 protected:
  // A project with accents in a paragraph, a label, a script and the window title, written
  // by the designer as UTF-8; its 1252 twin is the same bytes recoded.
  void SetUp() override {
    DesignDocTest::SetUp();
    if (HasFatalFailure()) return;
    MakePages("A");
    auto paragraph = CreateObjectOfType(DOT_PARAGRAPH);
    paragraph->Name = "Para";
    static_cast<CKivraParagraphObject&>(*paragraph).Text = "First line\r\n" + kAccents;
    auto label = CreateObjectOfType(DOT_LABEL);
    label->Name = "Title";
    static_cast<CKivraTextObject&>(*label).Text = "\xC3\x89quipe";  // Équipe
    ASSERT_FALSE(label->Events.empty());
    label->Events[0]->Script = "-- d\xC3\xA9j\xC3\xA0 vu";
    doc->GetPage(0)->Objects.push_back(std::move(paragraph));
    doc->GetPage(0)->Objects.push_back(std::move(label));
    doc->m_projectInfo.WindowTitle = "Caf\xC3\xA9";
    const std::string path = SaveAndOpenProject();
    utf8 = ReadFile(path);
    cp1252 = To1252(utf8);
    ASSERT_NE(cp1252, utf8);
    ASSERT_FALSE(textcodec::IsValidUtf8(cp1252));
  }
  std::string Fixture(const std::string& name, const std::string& bytes) {
    const std::string path = projects / ("Show/" + name);
    WriteFile(path, bytes);
    return path;
  }
  const CKivraParagraphObject& Paragraph() {
    return static_cast<const CKivraParagraphObject&>(*doc->GetPage(0)->Objects[0]);
  }
  const CKivraTextObject& Label() {
    return static_cast<const CKivraTextObject&>(*doc->GetPage(0)->Objects[1]);
  }
  void ExpectAccentedModel() {
    ASSERT_EQ(doc->GetPageCount(), 1);
    ASSERT_GE(doc->GetPage(0)->Objects.size(), 2u);
    EXPECT_EQ(Paragraph().Text, "First line\r\n" + kAccents);
    EXPECT_EQ(Label().Text, "\xC3\x89quipe");
    EXPECT_EQ(Label().Events[0]->Script, "-- d\xC3\xA9j\xC3\xA0 vu");
    EXPECT_EQ(doc->m_projectInfo.WindowTitle, "Caf\xC3\xA9");
  }
  std::string utf8, cp1252;
};

}  // namespace kwtest
