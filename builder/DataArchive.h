#pragma once
// The data archive that the runtime engine opens: a password-protected zip in the build root's
// "Kivra" folder, named after the executable with "cdd" in place of its extension. Its members
// are the data stream "_proj.dat", the fonts "_fonts.dat", the dependency data "_detect.dat" and
// the detector modules' images. Every member is added from memory in its own call, deflated at
// level 5 with traditional PKWARE encryption.
#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

class CBuildLogSink;
class CKivraMenuPage;
class CKivraProjectInfo;
namespace platform::zip {
class Writer;
}

namespace kwbuild {

// The password shared with the runtime engine: the setting "DataArchivePassword" (section
// "Settings"). Never logged or shown.
std::string GetDataArchivePassword();
inline constexpr const char* kDataArchivePasswordSection = "Settings";
inline constexpr const char* kDataArchivePasswordEntry = "DataArchivePassword";
inline constexpr const char* kDefaultDataArchivePassword = "k8Wm2Qx7Tz4Hn9Rb6Jc1Y";

// root + "\\Kivra\\" + the executable name, the name's extension replaced by "cdd" (a name
// without an extension gets ".cdd"). Stored (backslash) form when root is stored, native form
// when root is native: only the separators given are used.
std::string GetDataArchivePath(const std::string& root, const std::string& exeName);

// Adds one member (replacing one of that name) with the archive password, or with the given
// one; 0 or the zip result code, with the reason in words in *reason ("The disk is full.", or
// libzip's own text). The archive's folder is created when missing.
[[nodiscard]] int StoreDataArchiveMember(const std::string& archivePath,
                                         const std::string& memberName,
                                         const std::vector<uint8_t>& data,
                                         std::string* reason = nullptr);
[[nodiscard]] int StoreDataArchiveMember(const std::string& archivePath,
                                         const std::string& memberName,
                                         const std::vector<uint8_t>& data,
                                         const std::string& password, std::string* reason);

// A failed zip write in words: "The disk is full." for a full disk, a quota or a file size
// limit, else libzip's own text, else the result code.
std::string DescribeZipFailure(int result, const platform::zip::Writer& writer,
                               const std::string& path);

// Where a build puts its new data archive until the build is complete: beside the archive it
// replaces, under a name of this process that still ends in ".cdd", so that the obscured-name
// map skips it and the next build's clean-up removes one a crash left.
std::string GetStagingArchivePath(const std::string& archivePath);
// The archive a staging path stands for, as failures name it; any other path as it is.
std::string ArchiveOfStagingPath(const std::string& path);

// Stores the data stream as "_proj.dat"; false after "Error: Failed to add project data to the
// archive" with the archive's name and the reason.
[[nodiscard]] bool StoreProjectData(const std::string& archivePath,
                                    const std::vector<uint8_t>& stream, CBuildLogSink* log);
// Stores the serialised font list as "_fonts.dat" with the font reader's password (the setting
// "FontArchivePassword"); an empty buffer (no font used) stores
// nothing. False after "Error: Failed to add font data to the archive" and the name and reason.
[[nodiscard]] bool StoreFontData(const std::string& archivePath, const std::vector<uint8_t>& fonts,
                                 CBuildLogSink* log);

// What one build writes into "_proj.dat" besides the model.
struct SDataStreamHeader {
  std::string GlobalConstantsScript;
  int32_t IsPreview = 0;
  int32_t SinglePage = 0;
  int32_t PageIndex = 0;
  std::string DesignerVersion;  // "%d.%d.%d.%d"
  std::time_t BuildTime = 0;
  std::string DataFolderName = "Kivra";
  int32_t DebugFlag = 0;  // the preference AutoDebugPreview
};

inline constexpr const char* kDataStreamFormatId = "{5136EB8C-D071-4839-B0A0-B3923FC2C19F}";

// Writes the data stream: the header, the project settings, the page count and the pages of
// slots 0..pageCount-1 (a one-page build: count 1 and the page of slot PageIndex); an empty
// slot writes nothing. Strings go into the runtime's code page; each field holding text the
// code page cannot keep gets a WARNING line naming the object (or page, or the settings) and
// the field (counted in *warnings). False, with an "Error:" line and nothing written, when a
// one-page build names an empty or missing slot.
[[nodiscard]] bool WriteDataStream(const SDataStreamHeader& header,
                                   const CKivraProjectInfo& settings,
                                   const std::vector<const CKivraMenuPage*>& pages,
                                   int32_t pageCount, std::vector<uint8_t>& out, CBuildLogSink* log,
                                   int* warnings);

}  // namespace kwbuild
