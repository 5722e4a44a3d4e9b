// The designer reaches libzip and libcrypto through the zip module, loaded by the first archive
// it opens or writes; this test program is linked the same way.
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "document/DesignDoc.h"
#include "platform/framework/Prompt.h"
#include "platform/module/Module.h"
#include "platform/zip/Zip.h"
#include "tests/common/TempConfigHome.h"

namespace {

namespace zip = platform::zip;

class ZipOnFirstUse : public kwtest::TempConfigHome {
 protected:
  // The missing mark is kept by the module code and not by the fixture, so it is cleared after
  // each test; otherwise it would reach the tests that run later.
  void TearDown() override {
    platform::module::SetMissingForTest("zip", false);
    TempConfigHome::TearDown();
  }
};

TEST_F(ZipOnFirstUse, AnEncryptedMemberWrittenAndReadBackThroughTheModule) {
  const std::string path = Dir() + "/a.zip";
  const std::string text = "The first archive brings the zip support in.";
  {
    // The writer is committed and gone before the reader opens the file.
    zip::Writer w;
    ASSERT_EQ(zip::kOk, w.Open(path));
    ASSERT_EQ(zip::kOk, w.AddBuffer("plain.txt", text.data(), text.size(), 6, ""));
    // AES: the member's check goes through libcrypto's HMAC and key derivation.
    ASSERT_EQ(zip::kOk, w.AddBuffer("secret.txt", text.data(), text.size(), 6, "pass"));
    ASSERT_EQ(zip::kOk, w.Commit());
  }
  zip::Reader r;
  ASSERT_EQ(zip::kOk, r.Open(path));
  ASSERT_EQ(2u, r.Entries().size());
  for (const zip::Entry& e : r.Entries()) {
    SCOPED_TRACE(e.name);
    // Eight bytes longer than the text, so n has to give the real length: a member that came back
    // slightly too long would still fit and then fail the comparison.
    std::string got(text.size() + 8, '\0');
    size_t n = 0;
    ASSERT_EQ(zip::kOk, r.ReadToBuffer(e.index, got.data(), got.size(), n, "pass"));
    EXPECT_EQ(text, got.substr(0, n));
  }
  const zip::Entry& secret = r.Entries()[1];
  std::string buf(64, '\0');
  size_t n = 0;
  // The buffer holds 64 bytes and the text has 44, so the failure is the password's and not the
  // buffer's.
  EXPECT_EQ(zip::kBadPassword, r.ReadToBuffer(secret.index, buf.data(), buf.size(), n, "wrong"));
}

TEST_F(ZipOnFirstUse, WithoutTheModuleAnArchiveFailsToOpenAndSaysWhy) {
  platform::module::SetMissingForTest("zip", true);
  const std::string path = Dir() + "/b.zip";
  zip::Writer w;
  EXPECT_EQ(zip::kOther, w.Open(path));
  EXPECT_FALSE(w.IsOpen());
  EXPECT_EQ("The zip support could not be loaded: The component kwmod_zip.so is not installed.",
            w.GetErrorText());
  // There is no system error behind this failure, so the error text alone carries the reason.
  EXPECT_EQ(0, w.GetSystemError());
  EXPECT_FALSE(std::filesystem::exists(path));
  zip::Reader r;
  EXPECT_EQ(zip::kOther, r.Open(path));
  EXPECT_TRUE(r.Entries().empty());
  EXPECT_EQ(w.GetErrorText(), r.GetErrorText());
}

// The author who opens a project archive is told why it cannot be read, not a bare code.
TEST_F(ZipOnFirstUse, WithoutTheModuleAProjectArchiveImportShowsWhy) {
  const std::string archive = Dir() + "/Show.kwz";
  {
    // Written while the module can still be loaded, so the archive itself is sound and the missing
    // module is the one reason left for the import to fail.
    zip::Writer w;
    ASSERT_EQ(zip::kOk, w.Open(archive));
    const std::string project = "<DocumentData/>";
    ASSERT_EQ(zip::kOk, w.AddBuffer("Show.kw6", project.data(), project.size(), 6, ""));
    ASSERT_EQ(zip::kOk, w.Commit());
  }
  platform::module::SetMissingForTest("zip", true);
  platform::ScriptedPrompt prompt;
  platform::ScopedPrompt scoped(prompt);
  std::string projectFile;
  EXPECT_FALSE(UnpackProjectArchive(archive, "Show", Dir() + "/Projects", projectFile));
  ASSERT_EQ(1u, prompt.messages.size());
  EXPECT_EQ("Kivra encountered an error parsing the archive: \r\n" + archive +
                "\r\n\r\nThe zip support could not be loaded: The component kwmod_zip.so is "
                "not installed.",
            prompt.messages[0].text);
  // The failed import leaves no project folder behind, not even an empty one.
  EXPECT_FALSE(std::filesystem::exists(Dir() + "/Projects/Show"));
}

}  // namespace
