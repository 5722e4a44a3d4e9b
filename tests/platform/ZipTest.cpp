/*
 * Writes archives with Writer, reads them back with Reader and compares bytes and result codes,
 * also against archives and programs of other makers. A Writer is opened, given members and then
 * committed, and the archive is in place only after a successful commit. A Reader is opened, lists
 * entries, and reads them by index into a buffer or a file. The tests share a fixture that gives
 * each one an empty folder of its own and removes it afterwards.
 */
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "platform/zip/Zip.h"

namespace fs = std::filesystem;
using namespace platform::zip;

namespace {

class ZipLayer : public ::testing::Test {
 protected:
  void SetUp() override {
    // Process id and test name together keep test processes that run side by side out of each
    // other's folders. Clearing the folder first removes what an earlier process with the same id
    // may have left.
    dir = fs::temp_directory_path() /
          ("kwzip_" + std::to_string(::getpid()) + "_" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  // Makes the parent folders, replaces a file of the same name and returns the full path, so a
  // call can stand directly as an argument. The unnamed stream is closed at the end of its
  // statement, so the bytes are on disk when the path is returned.
  std::string Write(const std::string& name, const std::string& data) {
    fs::path p = dir / name;
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << data;
    return p.string();
  }
  // An archive of one deflated member.
  void WriteArchive(const std::string& path, const std::string& member, const std::string& data) {
    Writer w;
    // A failed ASSERT leaves only this helper, not the calling test, which then goes on without a
    // complete archive.
    ASSERT_EQ(w.Open(path), kOk);
    ASSERT_EQ(w.AddBuffer(member, data.data(), data.size(), 5, ""), kOk);
    ASSERT_EQ(w.Commit(), kOk);
  }
  // The fixed seed gives the same bytes on each call, so Random(3000) is the start of Random(5000)
  // and failures can be repeated. Noise hardly shrinks under deflate, which keeps members large.
  static std::string Random(size_t n) {
    std::mt19937 rng(7);
    std::string s(n, '\0');
    for (char& c : s) c = char(rng());
    return s;
  }
  // Opens the archive afresh and reads the first entry with this name. rc receives the error of
  // the open, the result of the read, or kNoMatch if no entry has the name. After a failed read
  // the returned bytes are whatever got counted, so callers look at rc first.
  std::string Member(const std::string& archive, const std::string& name,
                     const std::string& password, int* rc) {
    Reader r;
    *rc = r.Open(archive);
    if (*rc) return {};
    for (const Entry& e : r.Entries()) {
      if (e.name == name) {
        // The entry's own size is the capacity, so the read cannot fail for lack of room as it
        // does in the capacity test below.
        std::string buf(e.size, '\0');
        size_t got = 0;
        *rc = r.ReadToBuffer(e.index, buf.data(), buf.size(), got, password);
        buf.resize(got);
        return buf;
      }
    }
    *rc = kNoMatch;
    return {};
  }
  fs::path dir;
};

TEST_F(ZipLayer, RoundTripWithAndWithoutPassword) {
  const std::string text(5000, 'a');
  const std::string noise = Random(3000);
  const std::string archive = (dir / "a.zip").string();
  Writer w;
  ASSERT_EQ(w.Open(archive), kOk);
  // Write runs while the arguments are evaluated, so the source exists before AddFile is called.
  // The three members differ in size, content, password and the number passed for compression (5,
  // 9 and 0).
  ASSERT_EQ(w.AddFile("plain.txt", Write("plain.txt", text), 5, ""), kOk);
  ASSERT_EQ(w.AddFile("sub/secret.bin", Write("secret.bin", noise), 9, "pw"), kOk);
  ASSERT_EQ(w.AddBuffer("mem.dat", "xyz", 3, 0, "pw"), kOk);
  ASSERT_EQ(w.Commit(), kOk);

  int rc = -1;
  EXPECT_EQ(Member(archive, "plain.txt", "", &rc), text);
  EXPECT_EQ(rc, kOk);
  EXPECT_EQ(Member(archive, "sub/secret.bin", "pw", &rc), noise);
  EXPECT_EQ(rc, kOk);
  EXPECT_EQ(Member(archive, "mem.dat", "pw", &rc), "xyz");
  EXPECT_EQ(rc, kOk);
  // Only the code matters here, so the returned bytes are ignored. A wrong password and an empty
  // one must give the same code, for a file member and for a buffer member.
  Member(archive, "sub/secret.bin", "wrong", &rc);
  EXPECT_EQ(rc, kBadPassword);
  Member(archive, "mem.dat", "", &rc);
  EXPECT_EQ(rc, kBadPassword);
}

TEST_F(ZipLayer, SecondCommitKeepsEarlierMembers) {
  const std::string archive = (dir / "a.zip").string();
  // Each pass uses a new Writer: the first creates the archive, the second opens the existing one
  // and must carry "one" over. Both names are three characters long, which is why 3 serves as the
  // size of either.
  for (const char* name : {"one", "two"}) {
    Writer w;
    ASSERT_EQ(w.Open(archive), kOk);
    ASSERT_EQ(w.AddBuffer(name, name, 3, 5, "k"), kOk);
    ASSERT_EQ(w.Commit(), kOk);
  }
  int rc = -1;
  EXPECT_EQ(Member(archive, "one", "k", &rc), "one");
  EXPECT_EQ(Member(archive, "two", "k", &rc), "two");
  EXPECT_EQ(rc, kOk);
}

TEST_F(ZipLayer, CancelledCommitLeavesPreviousArchiveAndNoTemporaryFile) {
  const std::string archive = (dir / "a.zip").string();
  WriteArchive(archive, "keep", "old");
  const auto before = fs::file_size(archive);
  // One MiB of noise gives the commit enough work for progress to be reported while it is still
  // under way.
  const std::string big = Write("big.bin", Random(1 << 20));
  // A progress callback that returns true cancels. The item callback lets the work run until more
  // than a tenth is done, so that cancel comes after the start; the overall callback cancels at
  // its first call. Both passes target the same archive, which must survive each of them.
  for (bool viaOverall : {false, true}) {
    Writer w;
    ASSERT_EQ(w.Open(archive), kOk);
    ASSERT_EQ(w.AddFile("big.bin", big, 5, "pw"), kOk);
    if (viaOverall)
      w.SetOverallProgress([](double) { return true; });
    else
      w.SetItemProgress([](const std::string&, double f) { return f > 0.1; });
    EXPECT_EQ(w.Commit(), kCancelled);
  }
  EXPECT_EQ(fs::file_size(archive), before);
  int rc = -1;
  EXPECT_EQ(Member(archive, "keep", "", &rc), "old");
  size_t files = 0;
  // Adds 1 for each folder entry other than the source file. Only a.zip may remain, so the sum is
  // 1, and any leftover temporary file raises it.
  for (auto& e : fs::directory_iterator(dir)) files += e.path().filename() != "big.bin";
  EXPECT_EQ(files, 1u) << "a temporary archive was left behind";

  // A new archive whose commit is cancelled is never created.
  const std::string fresh = (dir / "new.zip").string();
  Writer w;
  ASSERT_EQ(w.Open(fresh), kOk);
  ASSERT_EQ(w.AddFile("big.bin", big, 5, ""), kOk);
  w.SetItemProgress([](const std::string&, double) { return true; });
  EXPECT_EQ(w.Commit(), kCancelled);
  EXPECT_FALSE(fs::exists(fresh));
}

TEST_F(ZipLayer, SourceVanishingBeforeCommitFailsWithoutArchive) {
  const std::string archive = (dir / "a.zip").string();
  const std::string src = Write("gone.txt", "data");
  Writer w;
  ASSERT_EQ(w.Open(archive), kOk);
  ASSERT_EQ(w.AddFile("gone.txt", src, 5, ""), kOk);
  // The file is removed between a successful AddFile and the commit, so the loss can only come to
  // light in Commit, which must then create nothing.
  fs::remove(src);
  EXPECT_NE(w.Commit(), kOk);
  EXPECT_FALSE(fs::exists(archive));
}

// A failed open keeps libzip's reason, which callers show in place of the bare code.
TEST_F(ZipLayer, OpenErrorsMapToCallerCodesAndKeepLibzipsReason) {
  const std::string good = (dir / "good.zip").string();
  WriteArchive(good, "m.txt", "member data");
  std::string bytes;
  {
    std::ifstream in(good, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), {});
  }
  // The end record counts two entries where the directory holds one.
  std::string damaged = bytes;
  // The last signature in the file is that of the end record. Its two 16-bit entry counts, for
  // this disk and in total, lie at offsets 8 and 10. Setting both low bytes to 2 keeps them equal
  // to each other, so the one contradiction is with the directory's single entry.
  const size_t end = damaged.rfind("PK\5\6");
  damaged[end + 8] = damaged[end + 10] = 2;
  // cut.zip loses its second half and the end record with it, so it is no archive at all, while
  // damaged.zip still has a record that can be found but does not fit.
  struct Case {
    std::string path;
    int code;
    const char* words;  // how libzip's text begins (later versions add details)
  } const cases[] = {
      {(dir / "missing.zip").string(), kNotFoundOrLocked, "No such file"},
      {Write("junk.zip", std::string(200, 'j')), kNotAnArchive, "Not a zip archive"},
      {Write("cut.zip", bytes.substr(0, bytes.size() / 2)), kNotAnArchive, "Not a zip archive"},
      {Write("damaged.zip", damaged), kInconsistent, "Zip archive inconsistent"},
  };
  // One Reader serves all the cases, so a failed open always follows a state that a stale text or
  // handle could spoil.
  Reader r;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(r.Open(c.path), c.code);
    // rfind with position 0 can match only at the very start, so the result is 0 exactly when the
    // text begins with the expected words.
    EXPECT_EQ(r.GetErrorText().rfind(c.words, 0), 0u) << r.GetErrorText();
    // A later open that succeeds leaves no old reason behind.
    ASSERT_EQ(r.Open(good), kOk);
    EXPECT_EQ(r.GetErrorText(), "");
  }
  Writer w;
  // The writer tells two failures apart: an existing file that is no archive is refused, and a
  // path whose parent folder is missing cannot be created.
  EXPECT_EQ(w.Open(Write("junk2.zip", std::string(200, 'j'))), kNotAnArchive);
  EXPECT_EQ(w.Open((dir / "no" / "such" / "folder.zip").string()), kCreateFailed);
}

TEST_F(ZipLayer, BufferReadRefusesMemberLargerThanCapacity) {
  const std::string archive = (dir / "a.zip").string();
  WriteArchive(archive, "m", "0123456789");
  Reader r;
  ASSERT_EQ(r.Open(archive), kOk);
  char buf[4];
  size_t got = 0;
  // The member holds 10 bytes and the buffer 4; the read is refused with a code of its own instead
  // of giving a shortened result.
  EXPECT_EQ(r.ReadToBuffer(0, buf, sizeof buf, got, ""), kTooLarge);
}

TEST_F(ZipLayer, EncryptedArchiveIsReadByInfoZip) {
  if (std::system("command -v unzip >/dev/null 2>&1") != 0) GTEST_SKIP() << "unzip not installed";
  const std::string archive = (dir / "a.zip").string();
  // The noise barely compresses and the run of z compresses very well, so one member takes the
  // deflater through both kinds of data.
  const std::string payload = Random(20000) + std::string(20000, 'z');
  Writer w;
  ASSERT_EQ(w.Open(archive), kOk);
  ASSERT_EQ(w.AddFile("data.bin", Write("data.bin", payload), 5, "s3cret"), kOk);
  ASSERT_EQ(w.AddBuffer("stored.txt", "hello", 5, 0, "s3cret"), kOk);
  ASSERT_EQ(w.Commit(), kOk);
  const fs::path out = dir / "out";
  const std::string cmd = "unzip -q -P s3cret '" + archive + "' -d '" + out.string() + "'";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  std::ifstream in(out / "data.bin", std::ios::binary);
  std::string back((std::istreambuf_iterator<char>(in)), {});
  EXPECT_EQ(back, payload);
  // The first run has already extracted these names, so -o is needed: without it unzip would ask
  // about overwriting. A wrong password must give a nonzero status.
  EXPECT_NE(std::system(("unzip -qq -o -P wrong '" + archive + "' -d '" + out.string() +
                         "' >/dev/null 2>&1").c_str()),
            0);
}

// Archives made by other tools (tests/platform/data/zip/README.md says how): each member
// reads as unzip, 7z and python read it, or is refused with the real cause.
TEST_F(ZipLayer, ArchivesOfOtherMakersReadAsTheirOtherReadersReadThem) {
  const std::string data = std::string(KW_TEST_DATA_DIR) + "/zip/";
  std::ifstream in(data + "text.txt", std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // A file that cannot be opened reads as an empty string, so this stops the test here instead of
  // letting each comparison below fail against nothing.
  ASSERT_EQ(text.size(), 672u);
  struct Case {
    const char* archive;
    const char* member;
    const char* password;
    int result;
  } cases[] = {
      {"zip-fd.zip", "text.txt", "", kOk},
      {"zip-fd.zip", "note.txt", "", kOk},
      {"bsdtar.zip", "text.txt", "", kOk},
      {"bsdtar.zip", "note.txt", "", kOk},
      {"python-bzip2.zip", "text.txt", "", kOk},
      {"7z-aes256.zip", "text.txt", "secret", kOk},
      {"7z-aes256.zip", "note.txt", "secret", kOk},
      {"7z-aes256-stored.zip", "text.txt", "secret", kOk},
      {"7z-aes256.zip", "text.txt", "wrong", kBadPassword},
      {"7z-aes256.zip", "text.txt", "", kBadPassword},
      {"python-lzma.zip", "text.txt", "", kUnsupportedMethod},
      {"7z-deflate64.zip", "text.txt", "", kUnsupportedMethod},
      {"7z-ppmd.zip", "text.txt", "", kUnsupportedMethod},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.archive) + " " + c.member + " '" + c.password + "'");
    const std::string archive = data + c.archive;
    int rc = -1;
    const std::string got = Member(archive, c.member, c.password, &rc);
    EXPECT_EQ(rc, c.result) << ResultText(rc);
    if (c.result == kOk) {
      EXPECT_EQ(got, std::string(c.member) == "note.txt" ? "short\n" : text);
    }
    // Extraction to a file agrees, and a refused member leaves no file behind.
    Reader r;
    ASSERT_EQ(r.Open(archive), kOk);
    for (const Entry& e : r.Entries()) {
      if (e.name != c.member) continue;
      const std::string target = (dir / "out.txt").string();
      // The empty braces pass no progress callback. The extraction must end with the same code as
      // the read into memory.
      EXPECT_EQ(r.ExtractToFile(e.index, target, c.password, {}), c.result);
      EXPECT_EQ(fs::exists(target), c.result == kOk);
      // The next case uses the same target, and a file left from this one would make its existence
      // check wrong. Removing a file that is not there is no error.
      fs::remove(target);
    }
  }
  EXPECT_EQ(ResultText(kUnsupportedMethod), "Compression method not supported.");
}

// Bytes before the archive (a self-extractor's stub) are skipped as unzip and 7z skip them: the
// end record's offsets are taken as counted from the archive's own start.
TEST_F(ZipLayer, ArchivesWithBytesBeforeThemReadAsUnzipReadsThem) {
  // Each tool is looked up on its own, so a missing one drops only the checks that need it and the
  // rest still run.
  const bool haveUnzip = std::system("command -v unzip >/dev/null 2>&1") == 0;
  const bool havePython = std::system("command -v python3 >/dev/null 2>&1") == 0;
  const bool haveZip = std::system("command -v zip >/dev/null 2>&1") == 0;
  const std::string text = Random(5000);
  const std::string plain = (dir / "plain.zip").string();
  WriteArchive(plain, "dir/member.bin", text);
  const std::string locked = (dir / "locked.zip").string();
  {
    Writer w;
    ASSERT_EQ(w.Open(locked), kOk);
    ASSERT_EQ(w.AddBuffer("member.bin", text.data(), text.size(), 5, "pw"), kOk);
    ASSERT_EQ(w.Commit(), kOk);
  }
  // Zip64 end records: python writes them for more than 65535 members.
  const std::string many = (dir / "many.zip").string();
  // Without python this archive is never made, and the loop below skips the case that names it.
  if (havePython) {
    // The script travels inside double quotes on the shell's command line, so it may use only
    // single quotes itself. It writes 65536 empty members beside the real one, 65537 in all, which
    // is more than a 16-bit count can hold.
    const std::string script =
        "import zipfile,sys\n"
        "with zipfile.ZipFile(sys.argv[1], 'w') as z:\n"
        "  z.writestr('dir/member.bin', open(sys.argv[2], 'rb').read())\n"
        "  for i in range(65536): z.writestr('e%d' % i, '')\n";
    Write("text.bin", text);
    ASSERT_EQ(std::system(("python3 -c \"" + script + "\" '" + many + "' '" +
                           (dir / "text.bin").string() + "'")
                              .c_str()),
              0);
  }
  const auto read = [](const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  };
  // The prefix lengths are chosen: an end record lies at most 22 + 65535 = 65557 bytes before the
  // file's end, so a stub of 70000 bytes is longer than that whole range. The false signature in
  // another stub must not be taken for the real record.
  struct Case {
    const char* name;
    std::string archive;
    std::string prefix;
    const char* member;
    const char* password;
    bool adjust;  // offsets rewritten to count from the file's start (zip -A)
  } cases[] = {
      {"one byte", plain, "X", "dir/member.bin", "", false},
      {"a stub of 4 KiB", plain, Random(4096), "dir/member.bin", "", false},
      {"a stub larger than the end record's search", plain, Random(70000), "dir/member.bin", "",
       false},
      {"a stub that holds an end record's signature", plain, "PK\5\6" + Random(300),
       "dir/member.bin", "", false},
      {"encrypted member", locked, Random(1000), "member.bin", "pw", false},
      {"offsets adjusted by zip -A", plain, Random(1000), "dir/member.bin", "", true},
      {"zip64 end record", many, Random(2000), "dir/member.bin", "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.archive == many && !havePython) continue;
    if (c.adjust && !haveZip) continue;
    const std::string path = Write("sfx.bin", c.prefix + read(c.archive));
    // zip -A rewrites the stored offsets to include the stub, so here they count from the file's
    // start and the reader must not add the stub's length again.
    if (c.adjust) ASSERT_EQ(std::system(("zip -qA '" + path + "'").c_str()), 0);
    int rc = -1;
    // Comparing inside EXPECT_TRUE keeps a failure from printing 5000 random bytes.
    EXPECT_TRUE(Member(path, c.member, c.password, &rc) == text);
    EXPECT_EQ(rc, kOk) << ResultText(rc);
    if (haveUnzip) {
      // unzip warns of the extra bytes (status 1) and reads the member all the same.
      const std::string out = (dir / "unzipped").string();
      // The opening quote of the path comes from the conditional, giving -P pw 'path' or just
      // 'path'. The password is spelled out there, so another encrypted case must also use pw.
      const int status =
          std::system(("unzip -qq -o " + std::string(*c.password ? "-P pw '" : "'") + path +
                       "' '" + c.member + "' -d '" + out + "' 2>/dev/null")
                          .c_str());
      // The exit status has a meaning only if the process ended normally, hence WIFEXITED comes
      // first.
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) <= 1);
      EXPECT_TRUE(read(out + "/" + c.member) == text) << "unzip reads it otherwise";
      fs::remove_all(out);
    }
    Reader r;
    ASSERT_EQ(r.Open(path), kOk);
    for (const Entry& e : r.Entries()) {
      if (e.name != c.member) continue;
      const std::string target = (dir / "out.bin").string();
      EXPECT_EQ(r.ExtractToFile(e.index, target, c.password, {}), kOk);
      EXPECT_TRUE(read(target) == text);
    }
  }
  // A stub with no archive after it is still no archive.
  Reader r;
  // Random bytes alone hold no end record, so skipping a prefix must not turn them into an
  // archive.
  EXPECT_EQ(r.Open(Write("junk.zip", Random(3000))), kNotAnArchive);
}

// An AE-2 member has no CRC: its authentication code is what finds a changed byte.
TEST_F(ZipLayer, DamagedAesMembersFailTheirAuthenticationCode) {
  for (const char* name : {"7z-aes256.zip", "7z-aes256-stored.zip"}) {
    SCOPED_TRACE(name);
    std::ifstream in(std::string(KW_TEST_DATA_DIR) + "/zip/" + name, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // text.txt's local header: 30 bytes, its name, its extra fields, then salt (16 bytes),
    // password check (2) and the data; change a byte in the middle of the data.
    size_t local = bytes.find("PK\x03\x04");
    // Steps from one local header signature to the next until the name stored 30 bytes after it is
    // text.txt; the search resumes 4 bytes on, past the signature just seen.
    while (local != std::string::npos && bytes.compare(local + 30, 8, "text.txt") != 0)
      local = bytes.find("PK\x03\x04", local + 4);
    ASSERT_NE(local, std::string::npos);
    // Reads a little-endian 16-bit number: the bytes 08 00 give 8. Going through uint8_t matters
    // where char is signed, since a byte above 0x7F would otherwise turn negative.
    const auto u16 = [&](size_t at) { return unsigned(uint8_t(bytes[at])) | unsigned(uint8_t(bytes[at + 1])) << 8; };
    // Offsets 26 and 28 hold the lengths of the name and the extra fields. With an 8-byte name
    // and, say, 11 extra bytes, the data begins at local + 30 + 8 + 11 + 18 = local + 67.
    const size_t dataAt = local + 30 + u16(local + 26) + u16(local + 28) + 16 + 2;
    // XOR with 0x20 flips one bit, so the byte differs whatever its value was. The password is
    // left correct, so the result must be damage and not a bad password.
    bytes[dataAt + 100] ^= 0x20;
    const std::string damaged = Write("damaged.zip", bytes);
    int rc = -1;
    Member(damaged, "text.txt", "secret", &rc);
    EXPECT_EQ(rc, kDamagedData);
  }
}

}  // namespace
