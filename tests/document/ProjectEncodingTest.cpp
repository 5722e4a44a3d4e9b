// Project files keep their encoding: a Windows-1252 project (as older versions wrote them) opens
// with its accented text in UTF-8, saves back byte for byte, and becomes UTF-8, with one notice,
// once it holds text the code page cannot hold.
#include <wx/dcmemory.h>

#include "objects/ObjectClipboard.h"
#include "tests/common/GuiTest.h"
#include "tests/document/ProjectEncodingFixture.h"

namespace kwtest {
namespace {

TEST_F(ProjectEncoding, UnchangedProjectsOpenAsUtf8AndSaveBackByteForByte) {
  struct Case {
    const char* name;
    std::string* bytes;
    int codePage;
  } cases[] = {{"w1252.kw6", &cp1252, 1252}, {"utf8.kw6", &utf8, textcodec::kUtf8CodePage}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = Fixture(c.name, *c.bytes);
    ASSERT_TRUE(doc->OnOpenDocument(path));
    EXPECT_EQ(doc->GetFileCodePage(), c.codePage);
    ExpectAccentedModel();
    prompt.messages.clear();
    ASSERT_TRUE(doc->OnSaveDocument(path));
    EXPECT_EQ(ReadFile(path), *c.bytes);
    EXPECT_TRUE(prompt.messages.empty());
  }
  // A new project is UTF-8 again.
  doc->DeleteContents();
  EXPECT_EQ(doc->GetFileCodePage(), textcodec::kUtf8CodePage);
}

// The whole file decides: bytes C3 A9 in a file that is not UTF-8 are the author's "Ã©".
TEST_F(ProjectEncoding, BytesThatLookLikeUtf8InAnOldFileStayTheAuthorsCharacters) {
  std::string bytes = cp1252;
  const std::string title = "<WindowTitle>Caf\xE9</WindowTitle>";
  const size_t at = bytes.find(title);
  ASSERT_NE(at, std::string::npos);
  bytes.replace(at, title.size(), "<WindowTitle>\xC3\xA9</WindowTitle>");
  const std::string path = Fixture("looks.kw6", bytes);
  ASSERT_TRUE(doc->OnOpenDocument(path));
  EXPECT_EQ(doc->m_projectInfo.WindowTitle, "\xC3\x83\xC2\xA9");
  EXPECT_EQ(Paragraph().Text, "First line\r\n" + kAccents);
  ASSERT_TRUE(doc->OnSaveDocument(path));
  EXPECT_EQ(ReadFile(path), bytes);
}

TEST_F(ProjectEncoding, TextTheCodePageCannotHoldMakesTheFileUtf8WithOneNotice) {
  const std::string path = Fixture("w1252.kw6", cp1252);
  ASSERT_TRUE(doc->OnOpenDocument(path));
  auto label = CreateObjectOfType(DOT_LABEL);
  label->Name = "Japan";
  static_cast<CKivraTextObject&>(*label).Text = kJapanese;
  doc->GetPage(0)->Objects.push_back(std::move(label));
  prompt.messages.clear();

  // An autosave copy on the way writes UTF-8 without asking anything of the author.
  const std::string copy = projects / "Show/copy.kw6";
  ASSERT_TRUE(doc->SaveProjectXml(copy, false));
  EXPECT_TRUE(prompt.messages.empty());
  EXPECT_TRUE(textcodec::IsValidUtf8(ReadFile(copy)));

  ASSERT_TRUE(doc->OnSaveDocument(path));
  ASSERT_EQ(prompt.messages.size(), 1u);
  EXPECT_NE(prompt.messages[0].text.find("UTF-8"), std::string::npos) << prompt.messages[0].text;
  EXPECT_EQ(doc->GetFileCodePage(), textcodec::kUtf8CodePage);
  const std::string saved = ReadFile(path);
  EXPECT_TRUE(textcodec::IsValidUtf8(saved));
  EXPECT_EQ(saved.find('?'), std::string::npos);
  ASSERT_TRUE(doc->OnSaveDocument(path));
  EXPECT_EQ(prompt.messages.size(), 1u) << "told once";

  ASSERT_TRUE(doc->OnOpenDocument(path));
  ExpectAccentedModel();
  ASSERT_EQ(doc->GetPage(0)->Objects.size(), 3u);
  EXPECT_EQ(static_cast<const CKivraTextObject&>(*doc->GetPage(0)->Objects[2]).Text, kJapanese);
  EXPECT_EQ(doc->GetFileCodePage(), textcodec::kUtf8CodePage);
}

// The fault that was seen: the paragraph's accented line drew nothing at all.
TEST_F(ProjectEncoding, TheDesignViewDrawsTheAccentedLineOfAnOldProject) {
  KW_REQUIRE_DISPLAY();
  ASSERT_TRUE(doc->OnOpenDocument(Fixture("w1252.kw6", cp1252)));
  auto& paragraph = const_cast<CKivraParagraphObject&>(Paragraph());
  paragraph.Left = 0, paragraph.Top = 0, paragraph.Right = 300, paragraph.Bottom = 200;
  paragraph.TransBG = 0;
  paragraph.BackColor = 0xFFFFFF;
  paragraph.Border = 0;
  const auto darkRows = [&](const std::string& text) {
    paragraph.Text = text;
    wxBitmap bmp(300, 200, 24);
    {
      wxMemoryDC dc(bmp);
      dc.SetBackground(*wxWHITE_BRUSH);
      dc.Clear();
      paragraph.Draw(nullptr, &dc, 0, 0);
    }
    const wxImage img = bmp.ConvertToImage();
    int rows = 0;
    for (int y = 0; y < img.GetHeight(); ++y) {
      bool dark = false;
      for (int x = 0; x < img.GetWidth() && !dark; ++x)
        dark = img.GetRed(x, y) + img.GetGreen(x, y) + img.GetBlue(x, y) < 3 * 128;
      rows += dark;
    }
    return rows;
  };
  const int oneLine = darkRows("First line");
  ASSERT_GT(oneLine, 0);
  EXPECT_GT(darkRows("First line\r\n" + kAccents), oneLine);
  // Raw code-page bytes that reach drawing anyway are decoded for display, not dropped.
  EXPECT_GT(darkRows("First line\r\n" + To1252(kAccents)), oneLine);
}

TEST_F(ProjectEncoding, ObjectsPastedAsCodePageTextArriveInUtf8) {
  ASSERT_TRUE(doc->OnOpenDocument(Fixture("utf8.kw6", utf8)));
  CKivraBaseObject* label = doc->GetPage(0)->Objects[1].get();
  const std::string text = BuildObjectClipboardText("A", doc->GetPathName(), {label});
  ASSERT_NE(text.find("\xC3\x89quipe"), std::string::npos);
  doc->PasteObjectsText(0, To1252(text));
  ASSERT_EQ(doc->GetPage(0)->Objects.size(), 3u);
  const auto& pasted = static_cast<const CKivraTextObject&>(*doc->GetPage(0)->Objects[2]);
  EXPECT_EQ(pasted.Text, "\xC3\x89quipe");
  EXPECT_EQ(pasted.Events[0]->Script, "-- d\xC3\xA9j\xC3\xA0 vu");
}

}  // namespace
}  // namespace kwtest
