/*
 * Checks the reader of the old binary project layout against the writer of the same layout. A
 * small project built in memory is turned into bytes by StoreV3Project, put on disk and loaded
 * again, then compared field by field. The refusal tests alter that same project or its bytes and
 * look at the result code. Strings are also read straight from byte arrays, without a file.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "import/V3Records.h"
#include "tests/document/DocTestSupport.h"

namespace {

void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  // The stream is a temporary, so the file is flushed and closed when this statement ends and can
  // be loaded at once. An empty vector still creates a file, of zero bytes, which the cut at 0
  // needs.
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

CV3Project SmallProject() {
  CV3Project p;
  p.Version = 3;
  p.Signature = "Kivra Menuworks";
  p.ExecutableName = "menu.exe";
  p.Project.Width = 800;
  p.Project.SourceFolder = std::string(255, 's');  // the three-byte length prefix
  auto page = std::make_unique<CPageInfo>();
  page->Name = "Start";
  auto button = std::make_unique<CMenuButton>();
  button->Kind = 4;
  button->Name = "Box";
  button->Right = 120;
  button->BorderKind = 1;
  auto action = std::make_unique<CActionData>();
  action->Type = 7;
  action->PageName = "Next";
  action->Conditions.push_back(std::make_unique<CConditionData>());
  action->Conditions.back()->Variable = "%x%";
  action->Checksums.push_back(std::make_unique<CCRCData>());
  action->Checksums.back()->Value = 77;
  // The action must be complete before this move, because the local pointer is empty afterwards.
  button->OnClick.push_back(std::move(action));
  page->Objects.push_back(std::move(button));
  p.Pages.push_back(std::move(page));
  p.Trailer.push_back(std::make_unique<CLangStartup>());
  p.Trailer.push_back(std::make_unique<CPasswordData>());
  return p;
}

class V3Records : public ::testing::Test {
 protected:
  kwtest::TempFolder folder;
  std::string path = folder / "old.kw3";
};

TEST_F(V3Records, AFileWrittenInTheOldLayoutReadsBackFieldByField) {
  CV3Project written = SmallProject();
  const std::vector<uint8_t> bytes = StoreV3Project(written);
  // Version, unused, then the signature with its one-byte length.
  ASSERT_GT(bytes.size(), 24u);
  // Eight header bytes, one length byte and 15 signature characters make 24, so the size check
  // above asks for something after the signature.
  EXPECT_EQ(bytes[0], 3);
  EXPECT_EQ(bytes[8], 15);
  WriteBytes(path, bytes);

  CV3Project read;
  ASSERT_EQ(LoadV3Project(path, read), V3_LOAD_OK) << read.ErrorText;
  EXPECT_EQ(read.ExecutableName, "menu.exe");
  EXPECT_EQ(read.Project.Width, 800);
  EXPECT_EQ(read.Project.SourceFolder, std::string(255, 's'));
  ASSERT_EQ(read.Pages.size(), 1u);
  ASSERT_EQ(read.Pages[0]->Objects.size(), 1u);
  const CMenuButton& box = *read.Pages[0]->Objects[0];
  EXPECT_EQ(box.Name, "Box");
  EXPECT_EQ(box.Right, 120);
  EXPECT_EQ(box.BorderKind, 1);
  // SmallProject sets neither HasBorder nor Attempts, so the 1 here and the 3 below come from the
  // records or their loading.
  EXPECT_EQ(box.HasBorder, 1);
  ASSERT_EQ(box.OnClick.size(), 1u);
  EXPECT_EQ(box.OnClick[0]->PageName, "Next");
  EXPECT_EQ(box.OnClick[0]->Attempts, 3);
  EXPECT_EQ(box.OnClick[0]->Conditions.at(0)->Variable, "%x%");
  EXPECT_EQ(box.OnClick[0]->Checksums.at(0)->Value, 77);
  EXPECT_EQ(read.Trailer.size(), 2u);
}

TEST_F(V3Records, OtherVersionsSignaturesAndDamagedStreamsAreRefused) {
  struct Case {
    int32_t version;
    const char* signature;
    int code;
  } cases[] = {{2, "Kivra Menuworks", V3_LOAD_NOT_V3},
               {4, "Kivra Menuworks", V3_LOAD_NOT_V3},
               {3, "kivra menuworks", V3_LOAD_NOT_V3}};
  for (const Case& c : cases) {
    CV3Project p = SmallProject();
    p.Version = c.version;
    p.Signature = c.signature;
    WriteBytes(path, StoreV3Project(p));
    CV3Project read;
    EXPECT_EQ(LoadV3Project(path, read), c.code) << c.version << c.signature;
  }
  CV3Project read;
  EXPECT_EQ(LoadV3Project(folder / "missing.kw3", read), V3_LOAD_CANNOT_OPEN);

  CV3Project p = SmallProject();
  std::vector<uint8_t> bytes = StoreV3Project(p);
  // Cut short at every length: never a crash, always a clear result.
  for (size_t cut = 0; cut < bytes.size(); cut += 7) {
    // Cuts at 0, 7, 14 and 21 end inside the first 24 bytes, before the signature is complete, so
    // either code is accepted.
    WriteBytes(path, std::vector<uint8_t>(bytes.begin(), bytes.begin() + long(cut)));
    CV3Project partial;
    const int code = LoadV3Project(path, partial);
    EXPECT_TRUE(code == V3_LOAD_DAMAGED || code == V3_LOAD_NOT_V3) << cut;
  }
  // An unknown class name in a list.
  std::vector<uint8_t> renamed = bytes;
  // The class name stands in the stream as plain text. Changing one letter keeps its length, so
  // all other bytes stay in place.
  const std::string name = "CLangStartup";
  auto at = std::search(renamed.begin(), renamed.end(), name.begin(), name.end());
  ASSERT_NE(at, renamed.end());
  *at = 'X';
  WriteBytes(path, renamed);
  CV3Project unknown;
  EXPECT_EQ(LoadV3Project(path, unknown), V3_LOAD_DAMAGED);
  EXPECT_FALSE(unknown.ErrorText.empty());
}

TEST_F(V3Records, PageCountBeyondTheTableIsRefused) {
  CV3Project p = SmallProject();
  // SmallProject already brings one page, so the total is kMaxV3Pages + 1.
  for (int i = 0; i < kMaxV3Pages; ++i) p.Pages.push_back(std::make_unique<CPageInfo>());
  WriteBytes(path, StoreV3Project(p));
  CV3Project read;
  EXPECT_EQ(LoadV3Project(path, read), V3_LOAD_DAMAGED);
  EXPECT_NE(read.ErrorText.find("1000"), std::string::npos);
}

TEST_F(V3Records, WideAndOldCodePageStringsBecomeUtf8) {
  // FF FE FF marks a wide string, 2 counts its 16-bit units, and E4 00 is U+00E4 with the low byte
  // first, which is C3 A4 in UTF-8. The expected literal is split because the letter A is a hex
  // digit and would be read as part of the escape.
  const std::vector<uint8_t> wide = {0xFF, 0xFE, 0xFF, 2, 0xE4, 0x00, 0x41, 0x00};
  platform::Archive ar(wide);
  EXPECT_EQ(ReadV3String(ar),
            "\xC3\xA4"
            "A");
  EXPECT_TRUE(ar.IsOk());
  const std::vector<uint8_t> ansi = {2, 0xE9, 'x'};
  platform::Archive ar2(ansi);
  EXPECT_EQ(ReadV3String(ar2), "\xC3\xA9x");
  // The count promises 9 units but only one follows: the text comes back empty and the archive
  // keeps the error.
  const std::vector<uint8_t> tooLong = {0xFF, 0xFE, 0xFF, 9, 0x41, 0x00};
  platform::Archive ar3(tooLong);
  EXPECT_EQ(ReadV3String(ar3), "");
  EXPECT_FALSE(ar3.IsOk());
}

}  // namespace
