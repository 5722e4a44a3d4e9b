// Every fuzz target run without the engine: over the inputs this system's own writers produce
// (the targets' seeds, which must read back) and over every input that once failed, kept in
// tests/fuzz/regressions/<target>/. With KW_FUZZ_SEED_DIR set the seeds are also written there,
// one folder per target, as the corpora scripts/fuzz starts from.
#include <zlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>

#include <gtest/gtest.h>

#include "builder/DataArchive.h"
#include "document/DesignDoc.h"
#include "document/KivraMenuPage.h"
#include "document/KivraProjectInfo.h"
#include "import/V3Records.h"
#include "objects/DesignObjectFactory.h"
#include "platform/image/ImageCodec.h"
#include "platform/resedit/PeResources.h"
#include "platform/zip/Zip.h"
#include "tests/common/PeFixture.h"
#include "tests/fuzz/FuzzTarget.h"
#include "tests/objects/DrawFixtures.h"

namespace fs = std::filesystem;

namespace {

using Seeds = std::map<std::string, std::vector<std::string>>;

// A file that can't be opened gives an empty string, not an error, so callers that need content
// must check for it.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Returns null for an unknown name; callers must check before calling the entry.
kwfuzz::Entry EntryOf(const std::string& name) {
  for (const kwfuzz::Target& t : kwfuzz::Targets())
    if (name == t.name) return t.entry;
  return nullptr;
}

// Runs one input and ignores what the target returns: a fault shows as a crash or a sanitizer
// report. The assertion leaves only this function, so the calling test goes on after an unknown
// target.
void RunTarget(const std::string& target, const std::string& bytes) {
  const kwfuzz::Entry entry = EntryOf(target);
  ASSERT_NE(entry, nullptr) << target;
  entry(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

// Packs the members and returns the archive's bytes. A name ending in a slash becomes a folder,
// and names must not be empty because the last character is read. The file on disk is shared by
// all calls and replaced by the next one.
std::string ZipOf(const std::vector<std::pair<std::string, std::string>>& members,
                  const std::string& password = {}) {
  const std::string path = kwfuzz::TempDir() + "/seed.zip";
  fs::remove(path);
  platform::zip::Writer w;
  EXPECT_EQ(w.Open(path), platform::zip::kOk);
  for (const auto& [name, bytes] : members) {
    if (name.back() == '/') {
      w.AddFolder(name);
    } else {
      // The size picks the method: an even number of bytes is stored at level 0, an odd number
      // deflated at level 6. So "stored" with 6 bytes is stored and "deflated!" with 9 is
      // deflated; changing a seed's length by one switches its method.
      EXPECT_EQ(w.AddBuffer(name, bytes.data(), bytes.size(), bytes.size() % 2 ? 6 : 0, password),
                platform::zip::kOk);
    }
  }
  // Commit has to come before the file is read back, as it completes the archive.
  EXPECT_EQ(w.Commit(), platform::zip::kOk);
  return ReadAll(path);
}

void AddXmlSeeds(Seeds& seeds) {
  // The first text packs many constructs into one input: a document type with an entity, both
  // quote styles, a comment, decimal and hexadecimal character references, CDATA, an empty element
  // and a processing instruction.
  seeds["xml"] = {
      "<?xml version=\"1.0\"?>\r\n<!DOCTYPE r [<!ENTITY e \"x\">]>\r\n<r a=\"1\" b='&amp;'>"
      "<!-- c --><x>t&lt;&#233;&#xE9;</x><![CDATA[<y>]]><z/><?pi x?></r>",
      "<DocumentData><ProjectInfo><Name>P</Name></ProjectInfo></DocumentData>",
  };
  // Objects of every kind, as the project target writes them back.
  std::string objects;
  for (const auto& kind : DesignObjectKinds())
    objects += "<Object><Type>" + std::to_string(kind.Code) + "</Type><Name>O" +
               std::to_string(kind.Code) + "</Name></Object>\r\n";
  // The \xE9 is a single byte, not UTF-8, so the reader also meets text in a one-byte code page.
  const std::string project =
      "<DocumentData>\r\n<ProductID>" + std::string(kProjectFormatId) +
      "</ProductID>\r\n<ProjectInfo>\r\n<WindowTitle>Caf\xE9</WindowTitle>\r\n</ProjectInfo>\r\n"
      "<Page>\r\n<Name>Main</Name>\r\n" + objects + "</Page>\r\n</DocumentData>\r\n";
  seeds["project"] = {project};
  // Running the target is what produces again.kw6, the project as saved again, so this must come
  // before the read.
  RunTarget("project", project);
  const std::string saved = ReadAll(kwfuzz::TempDir() + "/again.kw6");
  // ReadAll gives an empty string for a missing file. This check keeps a failed save, or one that
  // lost its objects, from silently becoming a seed.
  EXPECT_NE(saved.find("<Object>"), std::string::npos);
  seeds["project"].push_back(saved);
  // One plugin object carries custom data, which is XML escaped inside XML and so needs a second
  // parse; the other has none.
  seeds["v5"] = {
      "<DocumentData><ProjectInfo><Events><Event><Name>On Startup</Name><Script>"
      "ComboBox_GetText(\"C\");</Script></Event></Events><ActionPlugins><Plugin>Crypto.lmd"
      "</Plugin></ActionPlugins></ProjectInfo><Page><Name>P</Name>"
      "<Object><Type>40</Type><Name>C</Name><PLUGIN><DLLFile>ComboBox.kwo</DLLFile>"
      "<CustomData>&lt;ComboBox&gt;&lt;Items&gt;&lt;Item&gt;a&lt;/Item&gt;&lt;/Items&gt;"
      "&lt;/ComboBox&gt;</CustomData></PLUGIN></Object>"
      "<Object><Type>40</Type><Name>B</Name><PLUGIN><DLLFile>Progress.kwo</DLLFile>"
      "</PLUGIN></Object></Page></DocumentData>",
  };
  // This must follow the assignment to "xml" at the top, which would replace the list.
  seeds["xml"].push_back(saved);
}

void AddBinarySeeds(Seeds& seeds) {
  // The data stream, with an object of every kind.
  kwbuild::SDataStreamHeader header;
  CKivraProjectInfo settings;
  CKivraMenuPage page;
  page.Name = "Main";
  // The objects come from the same factory and list of kinds that the project seed uses, so a
  // newly added kind enters both seeds by itself.
  for (const auto& kind : DesignObjectKinds()) page.Objects.push_back(CreateObjectOfType(kind.Code));
  std::vector<uint8_t> stream;
  ASSERT_TRUE(kwbuild::WriteDataStream(header, settings, {&page}, 1, stream, nullptr, nullptr));
  seeds["datastream"] = {std::string(stream.begin(), stream.end())};

  // A version 3 project whose last pages are as small as the writer makes them.
  CV3Project v3;
  v3.Version = 3;
  v3.Signature = "Kivra Menuworks";
  auto first = std::make_unique<CPageInfo>();
  first->Name = "Main";
  auto button = std::make_unique<CMenuButton>();
  button->Name = "Go";
  button->OnClick.push_back(std::make_unique<CActionData>());
  first->Objects.push_back(std::move(button));
  v3.Pages.push_back(std::move(first));
  // With the first page this makes four, the count the test expects after loading.
  for (int i = 0; i < 3; ++i) {
    v3.Pages.push_back(std::make_unique<CPageInfo>());
    v3.Pages.back()->Title.clear();
  }
  const std::vector<uint8_t> v3Bytes = StoreV3Project(v3);
  seeds["v3"] = {std::string(v3Bytes.begin(), v3Bytes.end())};

  // Pictures in every format the codecs write, behind the target's choice byte.
  const std::vector<uint8_t> rgb(4 * 3 * 3, 0x80);
  // The second value goes in front of the picture as the target's choice byte. JPEG is listed
  // twice to reach two different choices with the same kind of data.
  const std::pair<platform::ImageType, char> formats[] = {
      {platform::ImageType::Bmp, 0}, {platform::ImageType::Gif, 1},
      {platform::ImageType::Jpeg, 2}, {platform::ImageType::Png, 3},
      {platform::ImageType::Pcx, 4}, {platform::ImageType::Tiff, 5},
      {platform::ImageType::Tga, 8}, {platform::ImageType::Wmf, 9},
      {platform::ImageType::Emf, 10}, {platform::ImageType::Jpeg, 46}};
  for (const auto& [type, choice] : formats) {
    platform::EncodeParams params;
    // The encoder gets a plain pointer to 36 bytes: 4 by 3 pixels of 3 bytes each. Width and
    // height must stay in step with that buffer.
    params.pixels = rgb.data();
    params.width = 4;
    params.height = 3;
    std::vector<uint8_t> out;
    // A format whose encoder fails is left out without an error; the check after the loop only
    // makes sure that some format worked.
    if (platform::EncodeImage(type, params, out) == 0)
      seeds["image"].push_back(std::string(1, choice) + std::string(out.begin(), out.end()));
  }
  EXPECT_FALSE(seeds["image"].empty());

  // A Flash header, plain and zlib-compressed (550 x 400 pixels).
  const std::string body("\x78\x00\x05\x5F\x00\x00\x0F\xA0\x00\x00\x18\x01\x00", 13);
  // Builds the 8-byte start of a movie: kind, "WS", version and total length, low byte first. The
  // length is that of the uncompressed movie for both kinds, here 8 + 13 = 21, even when the
  // payload is packed.
  auto swf = [&](char kind, const std::string& payload) {
    std::string s = {kind, 'W', 'S', 6};
    const uint32_t length = uint32_t(8 + body.size());
    for (int i = 0; i < 4; ++i) s += char(length >> (8 * i));
    return s + payload;
  };
  std::string packed(compressBound(uLong(body.size())), '\0');
  uLongf packedSize = uLongf(packed.size());
  compress(reinterpret_cast<Bytef*>(packed.data()), &packedSize,
           reinterpret_cast<const Bytef*>(body.data()), uLong(body.size()));
  // Cuts the buffer from the worst-case bound to the bytes actually written, so no padding follows
  // the stream.
  packed.resize(packedSize);
  seeds["flash"] = {swf('F', body), swf('C', packed)};

  // Zip archives: stored, deflated, empty and encrypted members and a folder.
  seeds["zip"] = {ZipOf({{"a.txt", "stored"}, {"b.txt", "deflated!"}, {"empty", ""}, {"d/", ""}}),
                  ZipOf({{"_proj.dat", "secret data"}}, "password")};
  // The manifest and the members are made from this one list, so every picture the manifest names
  // is in the archive.
  const std::vector<std::string> faces = {"u1.png", "u2.png", "u3.png",
                                          "d1.png", "d2.png", "d3.png"};
  std::vector<std::pair<std::string, std::string>> button_members = {
      {"_manifest.xml", kwtest::ButtonManifest(faces)}};
  for (const std::string& face : faces)
    button_members.push_back({face, kwtest::SolidPng(4, 2, 0xFF336699)});
  seeds["button"] = {ZipOf(button_members)};
  seeds["detector"] = {ZipOf({{"_config.xml",
                               "<MissingTechConfig><Name>Flash</Name><ScriptFile>f.lua"
                               "</ScriptFile><ScriptFcn>F</ScriptFcn><Image>f.png</Image>"
                               "<DefMinVer>1</DefMinVer><DefMessage>m</DefMessage><DefLink>l"
                               "</DefLink></MissingTechConfig>"}})};

  // An engine file with icon and version resources, when the PE tools are there.
  if (kwtest::HavePeTools()) {
    const std::string script =
        kwtest::VersionScript("1,0,0,0", "1,0,0,0", "      VALUE \"InternalName\", \"e\\0\"\n",
                              "    VALUE \"Translation\", 0x409, 1200\n");
    // Without the tools or after a failed build there is no "pe" entry, and the seed test passes
    // without running that target.
    if (kwtest::BuildPeFromResourceScript(kwfuzz::TempDir(), "engine.dll", script))
      seeds["pe"] = {ReadAll(kwfuzz::TempDir() + "/engine.dll")};
  }
}

// Registry editor files of both formats with every kind of value, a continued line, a deleted
// value and key, and quotes, backslashes and line breaks inside names and data.
void AddRegSeeds(Seeds& seeds) {
  // The types in parentheses are those of the registry file format: 2 for an expandable string, 7
  // for a list of strings and b for a 64-bit number. The backslash at the end of the "Bytes" line
  // continues it on the next.
  const std::string body =
      "\r\n[HKEY_CURRENT_USER\\Software\\Kivra \"Test\"]\r\n"
      "@=\"default\"\r\n\"Name\"=\"a \\\"quoted\\\" \\\\ value\"\r\n"
      "\"Count\"=dword:0000002a\r\n\"Bytes\"=hex:01,02,ff,\\\r\n  0a,0d\r\n"
      "\"Path\"=hex(2):25,00,54,00,4d,00,50,00,25,00,00,00\r\n"
      "\"List\"=hex(7):61,00,00,00,62,00,00,00,00,00\r\n\"Gone\"=-\r\n"
      "\"Wide\"=hex(b):01,00,00,00,00,00,00,00\r\n\r\n[-HKEY_LOCAL_MACHINE\\Software\\Old]\r\n"
      "[HKEY_CLASSES_ROOT\\.kw6]\r\n\"a=b\"=\"line\\r\\nbreak\"\r\n";
  // The newer format is UTF-16 with the low byte first, opened by this byte order mark. Adding a
  // zero byte to each character is a correct conversion because header and body are pure ASCII.
  std::string wide = "\xFF\xFE";
  for (const char c : "Windows Registry Editor Version 5.00" + body) {
    wide += c;
    wide += '\0';
  }
  // Only the older format gets the accented key: its text is in a one-byte code page, where \xE9
  // stands alone.
  seeds["reg"] = {"REGEDIT4" + body + "[HKEY_USERS\\S-1]\r\n\"Caf\xE9\"=\"\xE9t\xE9\"\r\n", wide};
}

class FuzzTargets : public ::testing::Test {
 protected:
  // Runs once before the first test of the suite, not before each, so the tests share what it
  // prepares.
  static void SetUpTestSuite() { kwfuzz::Setup(); }
};

TEST_F(FuzzTargets, WhatTheWritersProduceIsReadBackWithoutFault) {
  Seeds seeds;
  AddXmlSeeds(seeds);
  AddBinarySeeds(seeds);
  AddRegSeeds(seeds);
  const char* out = std::getenv("KW_FUZZ_SEED_DIR");
  for (const auto& [target, inputs] : seeds) {
    SCOPED_TRACE(target);
    // Numbers the seed files of one target from 0, as seed0, seed1 and so on. It moves only when
    // files are written.
    int n = 0;
    for (const std::string& input : inputs) {
      RunTarget(target, input);
      if (out) {
        const fs::path dir = fs::path(out) / target;
        fs::create_directories(dir);
        // The unnamed stream closes at the end of the statement, so the seed is complete on disk
        // before the next input runs.
        std::ofstream(dir / ("seed" + std::to_string(n++)), std::ios::binary) << input;
      }
    }
  }
  // Minimal version 3 pages are what the writer makes: the reader takes them.
  CV3Project loaded;
  const std::string& v3 = seeds["v3"].front();
  ASSERT_EQ(LoadV3Project(kwfuzz::WriteTemp("min.kw3", reinterpret_cast<const uint8_t*>(v3.data()),
                                            v3.size()),
                          loaded),
            V3_LOAD_OK)
      << loaded.ErrorText;
  EXPECT_EQ(loaded.Pages.size(), 4u);

  // A wide string holding a lone surrogate (Windows allows them) reads as U+FFFD.
  std::string wide = v3;
  // The name as stored: a length byte of 4 and the four letters. Searching with the length avoids
  // a hit on other text containing "Main".
  const std::string name("\x04Main", 5);
  ASSERT_NE(wide.find(name), std::string::npos);
  // The replacement is a wide string: the three-byte marker, a count of 2 units, the lone high
  // surrogate D83D and an "x". The size of 8 is given because the data holds a zero byte. The
  // record grows by 3 bytes, which the reader must accept.
  wide.replace(wide.find(name), name.size(), std::string("\xFF\xFE\xFF\x02\x3D\xD8x\0", 8));
  RunTarget("v3", wide);
  ASSERT_EQ(LoadV3Project(kwfuzz::WriteTemp("lone.kw3", reinterpret_cast<const uint8_t*>(wide.data()),
                                            wide.size()),
                          loaded),
            V3_LOAD_OK)
      << loaded.ErrorText;
  // The surrogate alone becomes the three UTF-8 bytes of U+FFFD, and the "x" after it survives.
  // The object was loaded before, so this also shows that the second load replaced the first page.
  EXPECT_EQ(loaded.Pages[0]->Name, "\xEF\xBF\xBDx");
}

TEST_F(FuzzTargets, InputsThatOnceFailedRunCleanly) {
  const fs::path root = fs::path(KW_FUZZ_DIR) / "regressions";
  ASSERT_TRUE(fs::is_directory(root));
  for (const auto& folder : fs::directory_iterator(root)) {
    // Loose files beside the target folders are ignored.
    if (!folder.is_directory()) continue;
    const std::string target = folder.path().filename().string();
    // The folder's name selects the target. Failing here stops a renamed target from leaving its
    // old inputs unused, and it ends the test, which the check inside RunTarget can't do.
    ASSERT_NE(EntryOf(target), nullptr) << "no target " << target;
    for (const auto& file : fs::directory_iterator(folder.path())) {
      SCOPED_TRACE(file.path().string());
      RunTarget(target, ReadAll(file.path().string()));
    }
  }
}

// A member whose headers claim strong encryption is refused before libzip opens it (libzip
// 1.7.3 leaks while it refuses one itself).
TEST_F(FuzzTargets, StronglyEncryptedMembersAreRefused) {
  std::string bytes = ZipOf({{"a.txt", "stored"}});
  // The flags are stored twice, in the local header and in the central directory, and both copies
  // are changed so that they agree.
  for (const char* header : {"PK\x03\x04", "PK\x01\x02"}) {
    const size_t at = bytes.find(header);
    ASSERT_NE(at, std::string::npos);
    // The flags sit at offset 6 of a local header and 8 of a central one, told apart by the third
    // signature byte. 0x41 sets bit 0 for encrypted and bit 6 for strong encryption.
    bytes[at + (header[2] == 3 ? 6 : 8)] = 0x41;  // encrypted, strong encryption
  }
  RunTarget("zip", bytes);
  platform::zip::Reader reader;
  // Opening and listing still work; the refusal comes only when the member is read, and giving a
  // password doesn't change it.
  ASSERT_EQ(reader.Open(kwfuzz::WriteTemp("strong.zip", reinterpret_cast<const uint8_t*>(bytes.data()),
                                          bytes.size())),
            platform::zip::kOk);
  ASSERT_EQ(reader.Entries().size(), 1u);
  char buffer[16];
  size_t got = 0;
  EXPECT_EQ(reader.ReadToBuffer(0, buffer, sizeof buffer, got, "pw"),
            platform::zip::kUnsupportedEncryption);
}

// Engine files with crafted section alignments: one asked the writer for gigabytes, one
// wrapped its arithmetic and left an empty file while reporting success, one made a file that
// was no longer an image. Each is now refused with the file unchanged, or stamped into a file
// that reads back.
TEST_F(FuzzTargets, CraftedAlignmentsNeverBreakTheEngineFile) {
  if (!kwtest::HavePeTools()) GTEST_SKIP() << "no mingw tools";
  const std::string dir = kwfuzz::TempDir();
  ASSERT_TRUE(kwtest::BuildPeFromResourceScript(
      dir, "crafted.dll", kwtest::VersionScript("1,0,0,0", "1,0,0,0", "", "")));
  const std::string original = ReadAll(dir + "/crafted.dll");
  // Each byte is made unsigned before it is widened. Otherwise a byte of 0x80 or more could be
  // sign-extended and spoil the higher bits.
  const auto u32 = [&](const std::string& b, size_t at) {
    return uint32_t(uint8_t(b[at])) | uint32_t(uint8_t(b[at + 1])) << 8 |
           uint32_t(uint8_t(b[at + 2])) << 16 | uint32_t(uint8_t(b[at + 3])) << 24;
  };
  const auto put32 = [](std::string& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = char(v >> (8 * i));
  };
  // The value at 0x3C locates the PE signature. The signature's 4 bytes and the 20 of the file
  // header come before the optional header. The file header gives the optional header's size, and
  // the section table follows directly after it.
  const size_t optional = u32(original, 0x3C) + 24;
  const size_t sections = optional + (uint8_t(original[u32(original, 0x3C) + 20]) |
                                      uint8_t(original[u32(original, 0x3C) + 21]) << 8);
  struct Case {
    const char* name;
    std::function<void(std::string&)> craft;
  } cases[] = {
      {"huge file alignment", [&](std::string& b) { put32(b, optional + 36, 0xC0000000u); }},
      {"wrapping section alignment",
       [&](std::string& b) {
         // Offset 32 is the section alignment, 36 the file alignment. Rounding 0xFFFFF000 up to a
         // multiple of 0x80000000 gives 0x100000000, which is 0 in 32 bits.
         put32(b, optional + 32, 0x80000000u);
         put32(b, sections + 8, 0xFFFFF000u);  // first section's virtual size
       }},
      {"alignment that is no power of two", [&](std::string& b) { put32(b, optional + 36, 0x300); }},
      {"no raw sections", [&](std::string& b) {
         // Section headers are 40 bytes long, with the raw size at offset 16. The walk ends at an
         // empty name or at the header size stored at offset 60, so it can't run into section
         // data.
         for (size_t s = sections; s + 40 <= u32(b, optional + 60) && b[s]; s += 40) put32(b, s + 16, 0);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string bytes = original;
    c.craft(bytes);
    RunTarget("pe", bytes);
    const std::string path = dir + "/stamp.exe";
    // Each case starts from a fresh copy under the same name; the stream closes here, before the
    // resource writer opens the file.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    platform::resedit::VersionValues values;
    values.strings = {{"CompanyName", "Crafted"}};
    std::string error;
    // Both outcomes are allowed, but each has its duty: success must leave a readable image, and
    // refusal must give an error text and leave every byte as it was.
    if (platform::resedit::ReplaceVersionResource(path, values, error)) {
      platform::resedit::ResourceTree tree;
      EXPECT_TRUE(platform::resedit::ReadResourceTree(path, tree, error)) << error;
      EXPECT_TRUE(platform::resedit::IsPeImage(path));
    } else {
      EXPECT_FALSE(error.empty());
      EXPECT_EQ(ReadAll(path), bytes);
    }
  }
}

}  // namespace
