// Stands in for the Windows runtime engine so that a build can be previewed here: it opens the
// data archive beside itself (Kivra/<name>.cdd) with the archive password, reads the whole data
// stream as the engine would, and prints what it found. Any inconsistency ends it with exit
// code 1 and a line on stderr. Then it shows the pages in a window (StandinWindow.h); with the
// argument "/check" it ends after printing, and without a display it says so and ends with
// code 3. "--check-media" also fails on any media file the stream names that the published
// tree does not hold under exactly that name.
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "builder/DataArchive.h"
#include "builder/MediaReferences.h"
#include "document/KivraMenuPage.h"
#include "document/KivraProjectInfo.h"
#include "foundation/Paths.h"
#include "foundation/TextCodec.h"
#include "foundation/UnzipJob.h"
#include "objects/DesignObjectFactory.h"
#include "objects/KivraBaseObject.h"
#include "platform/framework/Archive.h"
#include "platform/profile/ProfileFile.h"
#include "standin/StandinWindow.h"

#include "scripting/RuntimeFunctions.h"

namespace {

// The project was read, but there was nowhere to show it.
constexpr int kNoDisplayExitCode = 3;

int Fail(const std::string& message) {
  std::fprintf(stderr, "kivra runtime: %s\n", message.c_str());
  return 1;
}

std::filesystem::path SelfPath(const char* argv0) {
  std::error_code ec;
  std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::filesystem::absolute(argv0) : self;
}

// The engine stops a script at a function it does not have; the stand-in names them.
void WarnUnknownCalls(const std::string& owner, const CEventList& events) {
  for (const auto& event : events)
    for (const std::string& call : FindUnknownRuntimeCalls(event->Script))
      std::printf("WARNING: %s, %s: unknown function %s\n", owner.c_str(), event->Name.c_str(),
                  call.c_str());
}

}  // namespace

int main(int argc, char** argv) {
  RegisterDesignObjectClasses();
  const std::filesystem::path self = SelfPath(argc > 0 ? argv[0] : "autorun.exe");
  std::string archive =
      kwbuild::GetDataArchivePath(self.parent_path().string(), self.filename().string());
  // A publish with obscured names puts the archive beside the program.
  if (!std::filesystem::exists(archive))
    archive = (self.parent_path() / std::filesystem::path(archive).filename()).string();
  // --check-media: every media file the data stream names must be a file below the program,
  // under exactly that name: a published tree is whole only when no reference needs the
  // leniency of a case-insensitive lookup.
  const bool checkMedia = argc > 1 && std::string(argv[1]) == "--check-media";
  const std::string here = self.parent_path().string();
  std::vector<std::string> missing;
  std::size_t mediaCount = 0;
  auto checkFiles = [&](const std::vector<SMediaReference>& refs) {
    for (const SMediaReference& ref : refs) {
      if (!NamesFile(ref)) continue;
      ++mediaCount;
      std::string path;
      std::error_code ec;
      // The confined look-up may settle on another case; the name itself must be there.
      if (!ResolveConfinedPath(here, *ref.Path, path) ||
          !std::filesystem::is_regular_file(path, ec) ||
          !std::filesystem::is_regular_file(here + "/" + StoredToNativePath(*ref.Path), ec))
        missing.push_back(*ref.Path);
    }
  };
  std::string stream;
  CZipBufferExtractor extractor;
  // The setting is read from the profile's file: the toolkit's config wants an application.
  const std::string password = platform::profile::ReadStringFromFile(
      kwbuild::kDataArchivePasswordSection, kwbuild::kDataArchivePasswordEntry,
      kwbuild::kDefaultDataArchivePassword);
  if (extractor.ExtractMemberToString(archive, "_proj.dat", stream, password.c_str()) != 0)
    return Fail("cannot read \"_proj.dat\" from \"" + archive + "\"");

  platform::Archive ar(std::span<const uint8_t>(
      reinterpret_cast<const uint8_t*>(stream.data()), stream.size()));
  // The stream's texts are in the runtime's code page; names are looked up as UTF-8.
  int codePage = platform::profile::ReadIntFromFile("Settings", "RuntimeCodePage",
                                                    textcodec::kDefaultAnsiCodePage);
  if (codePage <= 0) codePage = textcodec::kDefaultAnsiCodePage;
  ar.SetTextConverter(
      [codePage](std::string_view text) { return textcodec::DecodeCodePage(text, codePage); });
  if (ar.ReadInt32() != 1) return Fail("unknown data stream version");
  ar.ReadString();  // the global constants script
  const int32_t preview = ar.ReadInt32();
  const int32_t singlePage = ar.ReadInt32();
  const std::string designer = ar.ReadString();
  ar.ReadUInt32();  // build time
  ar.ReadInt32();
  if (ar.ReadString() != kwbuild::kDataStreamFormatId) return Fail("unknown data stream format");
  const std::string dataFolder = ar.ReadString();
  ar.ReadInt32();  // debug flag
  CKivraProjectInfo settings;
  settings.Serialize(ar);
  if (checkMedia) checkFiles(SettingsMediaReferences(settings));
  const int32_t pageCount = ar.ReadInt32();
  if (!ar.IsOk() || pageCount < 0) return Fail("damaged project settings: " + ar.GetErrorText());

  std::printf("Kivra runtime stand-in (designer %s)\n", designer.c_str());
  std::printf("Window: %d x %d, data folder \"%s\"%s%s\n", settings.Width, settings.Height,
              dataFolder.c_str(), preview ? ", preview" : "", singlePage ? ", one page" : "");
  std::printf("Pages: %d\n", pageCount);
  StandinPages pages;
  for (int32_t i = 0; i < pageCount; ++i) {
    auto& page = *pages.emplace_back(std::make_unique<CKivraMenuPage>());
    page.Serialize(ar);
    if (!ar.IsOk()) return Fail("damaged page " + std::to_string(i + 1) + ": " + ar.GetErrorText());
    std::printf("Page \"%s\": %zu objects\n", page.Name.c_str(), page.Objects.size());
    if (checkMedia) {
      checkFiles(PageMediaReferences(page));
      for (const auto& object : page.Objects) checkFiles(ObjectMediaReferences(*object));
    }
    for (const auto& object : page.Objects)
      std::printf("  %s (kind %d)\n", object->Name.c_str(), int(object->Type));
    WarnUnknownCalls(page.Name, page.Events);
    for (const auto& object : page.Objects) WarnUnknownCalls(object->Name, object->Events);
  }
  if (ar.ReadInt32() != 0 || !ar.IsOk() || !ar.IsAtEnd())
    return Fail("unexpected data after the pages");
  if (checkMedia) {
    for (const std::string& file : missing) std::fprintf(stderr, "missing media file \"%s\"\n", file.c_str());
    if (!missing.empty()) return Fail(std::to_string(missing.size()) + " media files missing");
    std::printf("Media: %zu files found\n", mediaCount);
  }
  std::fflush(stdout);
  if (checkMedia) return 0;
  for (int i = 1; i < argc; ++i)
    if (std::strcmp(argv[i], "/check") == 0) return 0;
  const int shown = RunStandinWindow(argc, argv, settings, pages, self.parent_path().string());
  if (shown >= 0) return shown;
  std::fprintf(stderr,
               "kivra runtime: no display to show the pages on (DISPLAY is not set or cannot be "
               "opened); the project was read without faults. Start with /check to read it "
               "without a window.\n");
  return kNoDisplayExitCode;
}
