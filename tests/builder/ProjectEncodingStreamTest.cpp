// The build puts a project's text into the runtime's code page once, whatever the encoding of
// the project file: a Windows-1252 project and its UTF-8 twin give the same data stream.
#include "builder/DataArchive.h"
#include "foundation/BuildLog.h"
#include "tests/document/ProjectEncodingFixture.h"

namespace kwtest {
namespace {

class ProjectEncodingStream : public ProjectEncoding {
 protected:
  std::string Stream(const std::string& name, const std::string& bytes, int& warnings,
                     std::string& log) {
    EXPECT_TRUE(doc->OnOpenDocument(Fixture(name, bytes)));
    kwbuild::SDataStreamHeader header;
    header.DataFolderName = "Kivra";
    std::vector<const CKivraMenuPage*> pages;
    for (int i = 0; i < doc->GetPageCount(); ++i) pages.push_back(doc->GetPage(i));
    std::vector<uint8_t> out;
    CStringBuildLog sink;
    warnings = 0;
    EXPECT_TRUE(kwbuild::WriteDataStream(header, doc->m_projectInfo, pages,
                                         int32_t(pages.size()), out, &sink, &warnings));
    log = sink.GetText();
    return std::string(out.begin(), out.end());
  }
};

TEST_F(ProjectEncodingStream, OldAndNewFilesGiveTheSameCodePageBytesWithoutWarnings) {
  int warnings = -1;
  std::string log;
  const std::string stream = Stream("w1252.kw6", cp1252, warnings, log);
  EXPECT_EQ(warnings, 0) << log;
  for (const char* text : {"\xE9, \xE8, \xE0, \xE7", "\xC9quipe", "-- d\xE9j\xE0 vu", "Caf\xE9"})
    EXPECT_NE(stream.find(text), std::string::npos) << text;
  EXPECT_EQ(Stream("utf8.kw6", utf8, warnings, log), stream);
  EXPECT_EQ(warnings, 0) << log;

  // Bytes that happen to form UTF-8 in the old file reach the runtime as the author wrote them.
  std::string looks = cp1252;
  const std::string title = "<WindowTitle>Caf\xE9</WindowTitle>";
  ASSERT_NE(looks.find(title), std::string::npos);
  looks.replace(looks.find(title), title.size(), "<WindowTitle>Caf\xC3\xA9</WindowTitle>");
  const std::string kept = Stream("looks.kw6", looks, warnings, log);
  EXPECT_EQ(warnings, 0) << log;
  EXPECT_NE(kept.find("Caf\xC3\xA9"), std::string::npos);
}

}  // namespace
}  // namespace kwtest
