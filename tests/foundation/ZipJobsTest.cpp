/*
 * Exercises the zip jobs, the buffer calls, the item list and the memory inflater through their
 * public calls. Most tests write files to a temporary folder, pack them with CZipCompressJob or
 * CZipBufferCompressor, then check the archive through CZipItemList or the unpacked bytes on disk.
 * A job is configured through its setters first and reports its outcome as the result of Run, zero
 * for success, so failures are compared with the codes of platform::zip. The inflater tests need
 * no archive: they pass memory blocks, and the last one calls the stream callback directly.
 */
#include <cstdlib>
#include <filesystem>
#include <cstring>
#include <fcntl.h>
#include <random>

#include <gtest/gtest.h>
#include <zip.h>
#include <zlib.h>

#include "foundation/UnzipJob.h"
#include "foundation/ZipCompressJob.h"
#include "platform/zip/Zip.h"
#include "tests/foundation/FileTestSupport.h"

namespace fs = std::filesystem;
namespace zr = platform::zip;

namespace {

// Returns the names sorted, so the tests don't depend on the order in which members were written.
// A failed read is recorded as a failure but doesn't stop the caller, which then compares whatever
// the list holds.
std::vector<std::string> Members(const std::string& archive) {
  CZipItemList list;
  EXPECT_EQ(list.Read(archive, "*", 1), 0);
  std::vector<std::string> names;
  for (int i = 0; i < list.GetCount(); ++i) names.push_back(list.GetAt(i).GetName());
  std::sort(names.begin(), names.end());
  return names;
}

// An archive holding what an outside archive may hold: raw names and a link member.
std::string HostileArchive(const kwtest::TempDir& dir, const char* name, bool link) {
  const std::string path = dir / "hostile.zip";
  // The path is the same for every call. Without the removal ZIP_CREATE would open the archive of
  // the previous case and add to it.
  fs::remove(path);
  int err = 0;
  zip_t* za = zip_open(path.c_str(), ZIP_CREATE, &err);
  // With a last argument of 0 libzip neither copies nor frees the buffer, and it reads it only in
  // zip_close; string literals live long enough. This good member goes in first, so a job that
  // wrote while it checked would leave it behind.
  zip_file_add(za, "fine.txt", zip_source_buffer(za, "ok", 2, 0), 0);
  zip_int64_t idx = zip_file_add(za, name, zip_source_buffer(za, "/etc", 4, 0), 0);
  // The upper 16 bits of the external attributes carry the Unix mode. Octal 0120777 is a symbolic
  // link with all permissions, which turns the member's content, "/etc", into the target of the
  // link.
  if (link) zip_file_set_external_attributes(za, zip_uint64_t(idx), 0, ZIP_OPSYS_UNIX, (0120777u << 16));
  zip_close(za);
  return path;
}

}  // namespace

TEST(ZipJobs, RoundTripWithAndWithoutPassword) {
  kwtest::TempDir dir;
  dir.Write("proj/page.xml", "<page/>");
  dir.Write("proj/media/a.png", std::string(3000, 'p'));
  dir.Write("proj/media/deep/b.ogg", "ogg");
  // The password is part of the archive and output folder names, so the second pass can't succeed
  // on files left by the first.
  for (const char* password : {"", "s3cret"}) {
    const std::string archive = dir / (std::string("a") + password + ".zip");
    CZipCompressJob job;
    job.SetArchivePath(archive);
    // The item is given in the Windows manner, quoted and with backslashes, after a folder path of
    // the host. The job has to cope with this mix.
    job.AddItem("\"" + dir.str() + "\\proj\\*.*\"");
    job.SetRecurse(1);
    job.SetPathOption(2);  // any non-zero keeps folders
    job.SetPassword(*password != 0, password);
    ASSERT_EQ(job.Run(), 0);
    // Names start below the folder of the pattern, so "proj/" is absent, and the subfolders have
    // entries of their own.
    EXPECT_EQ(Members(archive),
              (std::vector<std::string>{"media/", "media/a.png", "media/deep/", "media/deep/b.ogg",
                                        "page.xml"}));

    CUnzipJob unzip;
    unzip.SetArchivePath(archive);
    unzip.AddItem("*.*");
    // The folder ends in two backslashes. The read below uses the plain name, so they must not
    // become part of it.
    unzip.SetDestinationFolder(dir / (std::string("out") + password) + "\\\\");
    unzip.SetOverwriteMode(2);
    unzip.SetRecurse(1);
    unzip.SetPassword(*password != 0, password);
    ASSERT_EQ(unzip.Run(), 0);
    // The archive has five entries, but the two folders don't count as extracted names.
    EXPECT_EQ(unzip.GetExtractedNames().size(), 3u);
    EXPECT_EQ(kwtest::TempDir::Read(dir / (std::string("out") + password) + "/media/deep/b.ogg"),
              "ogg");
    if (*password) {
      // The copy takes over archive, items, destination and overwrite mode. Mode 2 matters here:
      // the files exist from the run above, and a mode that skips them might never need the
      // password.
      CUnzipJob wrong = unzip;
      wrong.SetPassword(1, "nope");
      EXPECT_EQ(wrong.Run(), zr::kBadPassword);
      CUnzipJob none = unzip;
      // The password is right but the flag is 0, so it must not be used: the flag decides, not the
      // text.
      none.SetPassword(0, "s3cret");
      EXPECT_EQ(none.Run(), zr::kBadPassword);
    }
  }
}

TEST(ZipJobs, BareNamesExclusionsAndLevels) {
  kwtest::TempDir dir;
  dir.Write("proj/Autorun.exe", "x");
  // Ten thousand equal bytes deflate to far less than the 1000 checked below, while a stored
  // member would fail that check.
  dir.Write("proj/keep.txt", std::string(10000, 'k'));
  dir.Write("proj/Autosave/old.kw6", "x");
  dir.Write("proj/sub/inner.txt", "x");
  const std::string archive = dir / "a.zip";
  CZipCompressJob job;
  job.SetArchivePath(archive);
  // The list ends in two delimiters. The empty pieces after them must not count as items that
  // can't be found, or the run would fail.
  job.AddDelimitedItems(dir.str() + "/proj/*.*||", "|");
  job.SetRecurse(1);
  // Patterns are separated by spaces and ignore case: "autorun.EXE" drops Autorun.exe. The last
  // one drops what lies in the Autosave folder.
  job.SetExclusionList("Autorun.cdd autorun.EXE Autorun.inf \\Autosave\\*");
  // Levels are clamped to 0 through 9, so -3 becomes 0 and 12 becomes 9. The run below uses the 9
  // set last.
  job.SetCompressionLevel(-3);
  EXPECT_EQ(job.GetCompressionLevel(), 0);
  job.SetCompressionLevel(12);
  EXPECT_EQ(job.GetCompressionLevel(), 9);
  ASSERT_EQ(job.Run(), 0);
  // No path option was set, so sub/inner.txt is stored under its bare name and no folder entries
  // appear.
  EXPECT_EQ(Members(archive), (std::vector<std::string>{"inner.txt", "keep.txt"}));
  CZipItemList list;
  ASSERT_EQ(list.Read(archive, "keep.txt", 0), 0);
  ASSERT_EQ(list.GetCount(), 1);
  EXPECT_LT(list.GetAt(0).m_nCompressedSize, 1000u);

  // A job without items and a job whose item doesn't exist have different results. The first must
  // also leave no empty archive behind.
  CZipCompressJob empty;
  empty.SetArchivePath(dir / "empty.zip");
  EXPECT_EQ(empty.Run(), zr::kNothingToDo);
  EXPECT_FALSE(fs::exists(dir / "empty.zip"));
  CZipCompressJob missing;
  missing.SetArchivePath(dir / "m.zip");
  missing.AddItem(dir / "nope.txt");
  EXPECT_EQ(missing.Run(), zr::kNotFoundOrLocked);
}

TEST(ZipJobs, BuffersAddToOneArchiveAndReadBack) {
  kwtest::TempDir dir;
  const std::string archive = dir / "data.cdd";
  CZipBufferCompressor c;
  const std::string stream(70000, 's');
  // Each call adds one member to the archive and keeps the earlier ones. The quotes around the
  // name are not stored, as the later lookups without them show. A null password adds a plain
  // member, so one archive can mix both kinds.
  ASSERT_EQ(c.CompressBufferToArchive(archive, "\"_proj.dat\"", stream.data(), stream.size(), "pw"), 0);
  ASSERT_EQ(c.CompressBufferToArchive(archive, "_fonts.dat", "fonts", 5, "pw"), 0);
  ASSERT_EQ(c.CompressBufferToArchive(archive, "Plain.txt", "plain", 5, nullptr), 0);

  CZipItemList list;
  ASSERT_EQ(list.Read(archive, "\"*.dat\"", 0), 0);
  EXPECT_EQ(list.GetCount(), 2);
  const CZipItemInfo* item = list.FindItem("_PROJ.DAT");
  ASSERT_NE(item, nullptr);
  // One byte more than the member needs: the buffer may be larger than the content, and only the
  // first 70000 bytes are compared.
  std::string buf(size_t(item->GetUncompressedSize()) + 1, '\0');
  CZipBufferExtractor x;
  EXPECT_EQ(x.ExtractMemberToBuffer(archive, "_proj.dat", buf.data(), buf.size(), "pw"), 0);
  EXPECT_EQ(buf.substr(0, stream.size()), stream);
  EXPECT_EQ(x.ExtractMemberToBuffer(archive, "_proj.dat", buf.data(), buf.size(), "bad"),
            zr::kBadPassword);
  // A buffer of 100 bytes can't take 70000, and the call reports that instead of returning a cut
  // result. The string call does the same with its limit of 1000.
  EXPECT_EQ(x.ExtractMemberToBuffer(archive, "_proj.dat", buf.data(), 100, "pw"), zr::kTooLarge);
  std::string s;
  EXPECT_EQ(x.ExtractMemberToString(archive, "_fonts.dat", s, "pw"), 0);
  EXPECT_EQ(s, "fonts");
  EXPECT_EQ(x.ExtractMemberToString(archive, "_proj.dat", s, "pw", 1000), zr::kTooLarge);
  EXPECT_EQ(x.ExtractMemberToString(archive, "plain.txt", s, nullptr), 0);
  EXPECT_EQ(s, "plain");
  EXPECT_EQ(x.ExtractMemberToString(archive, "absent", s, nullptr), zr::kNoMatch);
}

TEST(ZipJobs, InfoZipReadsEncryptedJobArchive) {
  // The shell returns non-zero when the command isn't found, and the test is then skipped rather
  // than failed.
  if (std::system("command -v unzip >/dev/null 2>&1") != 0) GTEST_SKIP() << "unzip not installed";
  kwtest::TempDir dir;
  dir.Write("in/a.txt", "alpha");
  CZipCompressJob job;
  job.SetArchivePath(dir / "a.zip");
  job.AddItem(dir / "in/a.txt");
  job.SetPassword(1, "Tq2Wx7Kp_91m6_8zn45");
  ASSERT_EQ(job.Run(), 0);
  // The -p option sends the member's bytes to standard output, which the shell redirects to a
  // file. The single quotes keep the paths whole.
  const std::string cmd = "unzip -qq -P Tq2Wx7Kp_91m6_8zn45 -p '" + (dir / "a.zip") + "' a.txt > '" +
                          (dir / "back.txt") + "'";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  EXPECT_EQ(kwtest::TempDir::Read(dir / "back.txt"), "alpha");
}

TEST(ZipJobs, CancelReturns48AndKeepsThePreviousArchive) {
  kwtest::TempDir dir;
  const std::string archive = dir / "a.zip";
  CZipBufferCompressor c;
  ASSERT_EQ(c.CompressBufferToArchive(archive, "first", "1", 1, nullptr), 0);
  const auto before = fs::file_size(archive);
  dir.Write("in/big.bin", std::string(1 << 20, 'b'));
  int cancel = 1;
  // The callback gets its job through the last argument and must accept null, which means no
  // cancelling.
  EXPECT_EQ(CZipCompressJob::OnOverallProgress("x", 5, nullptr), 0);
  CZipCompressJob job;
  job.SetArchivePath(archive);
  job.AddItem(dir / "in/big.bin");
  // The job keeps a pointer, not the value. The variable must outlive the job's runs, and changing
  // it later affects the next Run without another call.
  job.m_pCancelFlag = &cancel;
  EXPECT_EQ(CZipCompressJob::OnOverallProgress("x", 5, &job), 1);
  EXPECT_EQ(job.Run(), zr::kCancelled);
  EXPECT_EQ(fs::file_size(archive), before);
  EXPECT_EQ(Members(archive), std::vector<std::string>{"first"});
  // Two entries, the archive and the folder "in", prove that the cancelled run left no temporary
  // file beside the archive.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 2);

  // A second member added to the existing archive keeps the first.
  cancel = 0;
  ASSERT_EQ(job.Run(), 0);
  EXPECT_EQ(Members(archive), (std::vector<std::string>{"big.bin", "first"}));

  CUnzipJob unzip;
  unzip.SetArchivePath(archive);
  unzip.AddItem("*");
  unzip.SetDestinationFolder(dir / "out");
  unzip.m_pCancelFlag = &cancel;
  cancel = 1;
  EXPECT_EQ(CUnzipJob::OnItemProgress("x", 0, &unzip), 1);
  // The number is written out here, so a change to the value of the cancel code is noticed.
  EXPECT_EQ(unzip.Run(), 48);
}

TEST(ZipJobs, ExtractionRefusesMembersThatLeaveTheDestination) {
  kwtest::TempDir dir;
  // The names climb directly, start at the root, climb after first going down (one step into "a",
  // two steps up) or carry a drive letter. The last name is harmless and must be refused because
  // the member is a link.
  struct Case {
    const char* name;
    bool link;
  } cases[] = {{"../escape.txt", false}, {"/abs.txt", false}, {"a/../../x.txt", false},
               {"C:\\win.txt", false}, {"link", true}};
  for (const Case& c : cases) {
    const std::string archive = HostileArchive(dir, c.name, c.link);
    CUnzipJob job;
    job.SetArchivePath(archive);
    job.AddItem("*");
    job.SetRecurse(1);
    job.SetDestinationFolder(dir / "out");
    EXPECT_EQ(job.Run(), zr::kUnsafeMember) << c.name;
    EXPECT_FALSE(fs::exists(dir / "out/fine.txt")) << "nothing is written from a bad archive";
    EXPECT_FALSE(fs::exists(dir / "escape.txt"));
  }
  CUnzipJob junk;
  junk.SetArchivePath(dir.Write("junk.zip", "not a zip at all, just text"));
  junk.AddItem("*");
  junk.SetDestinationFolder(dir / "out");
  EXPECT_EQ(junk.Run(), zr::kNotAnArchive);
}

TEST(ZipJobs, ExistingFileModesAndBareNames) {
  kwtest::TempDir dir;
  const std::string archive = dir / "a.zip";
  CZipBufferCompressor c;
  ASSERT_EQ(c.CompressBufferToArchive(archive, "top.txt", "new", 3, nullptr), 0);
  ASSERT_EQ(c.CompressBufferToArchive(archive, "sub/inner.txt", "inner", 5, nullptr), 0);
  // Mode 2 replaces even a newer file, mode 1 only an older one, and modes 0 and 3 keep what is
  // there. The time an hour ahead is newer than the member just packed; 1000000000 seconds falls
  // in 2001 and is older. Skipping a file still counts as success.
  struct Case {
    int mode;
    std::time_t existingTime;
    const char* expected;
  } cases[] = {{2, std::time(nullptr) + 3600, "new"}, {1, std::time(nullptr) + 3600, "old"},
               {1, 1000000000, "new"}, {0, 1000000000, "old"}, {3, 1000000000, "old"}};
  for (const Case& c : cases) {
    // The file is written anew for each case, as the previous one may have replaced it, and before
    // its time is set, since writing would change the time again.
    const std::string top = dir.Write("out/top.txt", "old");
    struct timespec t[2] = {{c.existingTime, 0}, {c.existingTime, 0}};
    ::utimensat(AT_FDCWD, top.c_str(), t, 0);
    CUnzipJob job;
    job.SetArchivePath(archive);
    job.AddItem("top.txt");
    job.SetDestinationFolder(dir / "out");
    job.SetOverwriteMode(c.mode);
    EXPECT_EQ(job.Run(), 0);
    EXPECT_EQ(kwtest::TempDir::Read(top), c.expected) << "mode " << c.mode;
  }
  CUnzipJob flat;
  flat.SetArchivePath(archive);
  flat.AddItem("*.txt");
  flat.SetDestinationFolder(dir / "flat/");
  EXPECT_EQ(flat.GetDestinationFolder(), dir / "flat/");
  flat.SetRecurse(1);
  // Without folder names sub/inner.txt lands directly in the destination.
  flat.SetUseFolderNames(0);
  EXPECT_EQ(flat.Run(), 0);
  EXPECT_EQ(kwtest::TempDir::Read(dir / "flat/inner.txt"), "inner");
  // Without recursion a bare name matches only members at the top of the archive, so the one under
  // "sub/" isn't found.
  CUnzipJob topOnly;
  topOnly.SetArchivePath(archive);
  topOnly.AddItem("inner.txt");
  topOnly.SetDestinationFolder(dir / "x");
  EXPECT_EQ(topOnly.Run(), zr::kNoMatch);
}

// A user's .kwz, .kwt or .xpg may be packed by another tool: the jobs read what the zip layer
// reads (the archives of tests/platform/data/zip, made by those tools).
TEST(ZipJobs, ArchivesOfOtherToolsUnpackThroughTheJobs) {
  const fs::path data = fs::path(KW_TEST_DATA_DIR).parent_path().parent_path() / "platform/data/zip";
  const std::string text = kwtest::TempDir::Read(data / "text.txt");
  struct Case {
    const char* archive;
    const char* password;
    int result;
  } cases[] = {{"zip-fd.zip", "", 0},
               {"bsdtar.zip", "", 0},
               {"7z-aes256.zip", "secret", 0},
               {"python-lzma.zip", "", zr::kUnsupportedMethod}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.archive);
    kwtest::TempDir dir;
    CUnzipJob job;
    job.SetArchivePath(data / c.archive);
    job.AddItem("*.*");
    job.SetDestinationFolder(dir / "out");
    job.SetOverwriteMode(2);
    job.SetRecurse(1);
    if (*c.password) job.SetPassword(1, c.password);
    EXPECT_EQ(job.Run(), c.result);
    if (c.result == 0) {
      EXPECT_EQ(kwtest::TempDir::Read(dir / "out/text.txt"), text);
    }
    std::string member;
    CZipBufferExtractor extractor;
    // The buffer route must give the same result as the job for each archive, including the
    // refusal of the unsupported method.
    EXPECT_EQ(extractor.ExtractMemberToString(data / c.archive, "text.txt", member,
                                              *c.password ? c.password : nullptr),
              c.result);
    if (c.result == 0) {
      EXPECT_EQ(member, text);
    }
  }
}

TEST(ZipItemList, FindsByNameAndPattern) {
  kwtest::TempDir dir;
  const std::string archive = dir / "a.zip";
  CZipBufferCompressor c;
  // Two names differ only in case. FindItem ignores case and gives the one added later,
  // README.TXT, while FindFirstMatching gives the earliest match.
  for (const char* name : {"Readme.txt", "first.kw5", "README.TXT", "second.kw5"})
    ASSERT_EQ(c.CompressBufferToArchive(archive, name, name, std::strlen(name), nullptr), 0);
  CZipItemList list;
  ASSERT_EQ(list.Read(archive, "*", 0), 0);
  ASSERT_NE(list.FindItem("readme.txt"), nullptr);
  EXPECT_EQ(list.FindItem("readme.txt")->GetName(), "README.TXT");
  ASSERT_NE(list.FindFirstMatching("*.kw5"), nullptr);
  EXPECT_EQ(list.FindFirstMatching("*.kw5")->GetName(), "first.kw5");
  EXPECT_EQ(list.FindItem("none"), nullptr);
  // A failed read must also clear the items held from the successful one before.
  EXPECT_NE(list.Read(dir / "missing.zip", "*", 0), 0);
  EXPECT_EQ(list.GetCount(), 0);
}

TEST(ZipMemoryInflater, InflatesAfterTheEntryHeaderAndCutsTheOutput) {
  std::string plain;
  for (int i = 0; i < 5000; ++i) plain += "frame " + std::to_string(i) + ";";
  uLongf zlen = compressBound(plain.size());
  std::string z(zlen, '\0');
  ASSERT_EQ(compress(reinterpret_cast<Bytef*>(z.data()), &zlen,
                     reinterpret_cast<const Bytef*>(plain.data()), plain.size()),
            Z_OK);
  // compress has set zlen to the real size. The unused rest of the bound must go, or it would
  // stand between the stream and the final zero.
  z.resize(zlen);
  // The block the Flash reader builds: 44 bytes of entry header, the zlib stream, a zero.
  std::string input(44, '\0');
  input[0] = 'P', input[1] = 'K', input[2] = 1, input[3] = 2, input[4] = 10, input[10] = 8;
  input += z;
  input += '\0';
  CZipMemoryInflater inf;
  std::string out(plain.size(), '\0');
  EXPECT_EQ(inf.Inflate(input.data(), input.size(), out.data(), out.size()), 0);
  EXPECT_EQ(out, plain);
  // An output buffer shorter than the data is no error: the first 13 bytes are delivered and the
  // result is still 0.
  std::string head(13, '\0');
  EXPECT_EQ(inf.Inflate(input.data(), input.size(), head.data(), head.size()), 0);
  EXPECT_EQ(head, plain.substr(0, 13));
  std::string damaged = input.substr(0, 44) + std::string(100, '\xff');
  EXPECT_NE(inf.Inflate(damaged.data(), damaged.size(), out.data(), out.size()), 0);
}

TEST(ZipMemoryInflater, StreamRequestsStopAtTheEnds) {
  unsigned char in[10] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
  unsigned char out[4] = {};
  CZipMemoryInflater inf;
  // The inflater keeps pointers to both arrays: the requests below read from "in" and write to
  // "out" after this call has returned.
  inf.Inflate(in, sizeof in, out, sizeof out);  // sets the buffers; the data is no stream
  unsigned char buf[16] = {};
  uint32_t len = 4;
  int status = -1;
  // Reading 4 bytes at offset 2 leaves input behind them, giving status 3. At offset 6 the request
  // ends exactly at byte 10 and the status is 0. At offset 8 only 2 of the 8 bytes exist, and the
  // length is reduced to 2.
  CZipMemoryInflater::OnStreamRequest(0, buf, &len, 2, 0, 0, 0, &inf, &status);
  EXPECT_EQ(status, 3);
  EXPECT_EQ(buf[0], 2);
  len = 4;
  CZipMemoryInflater::OnStreamRequest(0, buf, &len, 6, 0, 0, 0, &inf, &status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(len, 4u);
  len = 8;
  CZipMemoryInflater::OnStreamRequest(0, buf, &len, 8, 0, 0, 0, &inf, &status);
  EXPECT_EQ(len, 2u);
  unsigned char src[8] = {9, 9, 9, 9, 9, 9, 9, 9};
  len = 8;
  // Writing 8 bytes at offset 2 of a 4-byte buffer must stop after out[3]; out[1], before the
  // offset, stays untouched.
  CZipMemoryInflater::OnStreamRequest(1, src, &len, 0, 0, 2, 0, &inf, &status);
  EXPECT_EQ(status, 3);
  EXPECT_EQ(out[1], 0);
  EXPECT_EQ(out[2], 9);
  EXPECT_EQ(out[3], 9);
}
