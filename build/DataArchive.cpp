/*
 * Builds the data stream that describes a project and stores it, the fonts and other members in
 * one password-protected archive. WriteDataStream turns a header, the settings and the pages into
 * bytes; StoreProjectData and StoreFontData put such bytes into the archive under fixed member
 * names. Both go through StoreDataArchiveMember, where 0 means success, and turn its result into a
 * bool plus a log line.
 */
#include "build/DataArchive.h"

#include <filesystem>

#include "foundation/BuildLog.h"
#include "build/RuntimeText.h"
#include "document/KivraMenuPage.h"
#include "document/KivraProjectInfo.h"
#include "foundation/Paths.h"
#include "foundation/ZipCompressJob.h"
#include "objects/EmbeddedFont.h"
#include "platform/framework/Archive.h"
#include "platform/profile/Profile.h"

namespace kwbuild {

std::string GetDataArchivePassword() {
  return platform::profile::GetString("Settings", "DataArchivePassword", "k8Vb7Aq7Kr2Pf7Je9Af4Z");
}

std::string GetDataArchivePath(const std::string& root, const std::string& exeName) {
  // A backslash anywhere in the root wins, and so does a root with no separator at all: "C:" gives
  // '\', "/home/a" gives '/'.
  const bool stored = root.find('\\') != std::string::npos || root.find('/') == std::string::npos;
  const char sep = stored ? '\\' : '/';
  std::string name = exeName;
  const size_t dot = name.rfind('.');
  // The dot counts only when no separator follows it. "Setup.v2.exe" becomes "Setup.v2.cdd", while
  // the dot in "My.App\Setup" belongs to the folder and stays.
  if (dot != std::string::npos && name.find_first_of("\\/", dot) == std::string::npos)
    name.erase(dot);
  name += ".cdd";
  std::string path = RemoveTrailingSeparators(root);
  path += sep;
  path += "Kivra";
  path += sep;
  path += name;
  return path;
}

int StoreDataArchiveMember(const std::string& archivePath, const std::string& memberName,
                           const std::vector<uint8_t>& data) {
  return StoreDataArchiveMember(archivePath, memberName, data, GetDataArchivePassword());
}

int StoreDataArchiveMember(const std::string& archivePath, const std::string& memberName,
                           const std::vector<uint8_t>& data, const std::string& password) {
  std::error_code ec;
  // The folder is made through the native form of the path, while the compressor gets the stored
  // form. With ec a failure does not throw; the caller learns the outcome from the compressor's
  // result alone.
  std::filesystem::create_directories(
      std::filesystem::path(StoredToNativePath(archivePath)).parent_path(), ec);
  CZipBufferCompressor compressor;
  return compressor.CompressBufferToArchive(archivePath, memberName, data.data(), data.size(),
                                            password.c_str());
}

bool StoreProjectData(const std::string& archivePath, const std::vector<uint8_t>& stream,
                      CBuildLogSink* log) {
  if (StoreDataArchiveMember(archivePath, "_proj.dat", stream) == 0) return true;
  if (log) log->AppendLine("Error: Failed to add project data to archive.");
  return false;
}

bool StoreFontData(const std::string& archivePath, const std::vector<uint8_t>& fonts,
                   CBuildLogSink* log) {
  // An empty font buffer counts as success and leaves the archive untouched. Otherwise the member
  // gets the font password, not the one used for project data.
  if (fonts.empty() || StoreDataArchiveMember(archivePath, "_fonts.dat", fonts,
                                                     GetFontArchivePassword()) == 0) return true;
  if (log) log->AppendLine("Error: Failed to add font data to archive.");
  return false;
}

bool WriteDataStream(const SDataStreamHeader& header, const CKivraProjectInfo& settings,
                     const std::vector<const CKivraMenuPage*>& pages, int32_t pageCount,
                     std::vector<uint8_t>& out, CBuildLogSink* log, int* warnings) {
  // Emptied first and filled only at the very end, so each failure return leaves the caller with
  // an empty buffer.
  out.clear();
  auto slot = [&](int32_t i) -> const CKivraMenuPage* {
    return i >= 0 && size_t(i) < pages.size() ? pages[size_t(i)] : nullptr;
  };
  // Checked before anything is written. PageIndex counts from zero but the message from one: index
  // 4 is reported as page 5.
  if (header.SinglePage && !slot(header.PageIndex)) {
    if (log) log->AppendFormat("Error: Page %d to preview does not exist.", header.PageIndex + 1);
    return false;
  }

  CRuntimeTextConverter converter;
  bool lost = false;
  platform::Archive ar;
  ar.SetTextConverter([&](std::string_view s) { return converter.Convert(s, lost); });
  // Lossy text is reported per record: the settings, or a page by name.
  auto report = [&](const std::string& where) {
    // Convert only ever sets the flag, so it is cleared here; otherwise one lossy record would
    // make the later ones warn too.
    if (!lost) return;
    lost = false;
    if (log)
      log->AppendFormat(
          "WARNING: %s holds characters that code page %d cannot hold; they become \"?\".",
          where.c_str(), converter.GetCodePage());
    if (warnings) ++*warnings;
  };

  // The sequence of writes from here on is the stream's layout, so adding, dropping or moving one
  // changes what a reader must expect. Call report right after a record's text, or its loss is
  // blamed on the next record.
  ar.WriteInt32(1);
  ar.WriteString(header.GlobalConstantsScript);
  report("The global constants script");
  ar.WriteInt32(header.IsPreview);
  ar.WriteInt32(header.SinglePage);
  ar.WriteString(header.DesignerVersion);
  ar.WriteUInt32(static_cast<uint32_t>(header.BuildTime));
  ar.WriteInt32(0);
  ar.WriteString(kDataStreamFormatId);
  ar.WriteString(header.DataFolderName);
  report("The data folder name");
  ar.WriteInt32(header.DebugFlag);
  // The cast is needed because Serialize is not const; the archive is only being written here.
  const_cast<CKivraProjectInfo&>(settings).Serialize(ar);
  report("Project Settings");

  auto writePage = [&](const CKivraMenuPage* page) {
    const_cast<CKivraMenuPage*>(page)->Serialize(ar);
    report("Page \"" + page->Name + "\"");
  };
  if (header.SinglePage) {
    ar.WriteInt32(1);
    writePage(slot(header.PageIndex));
  } else {
    ar.WriteInt32(pageCount);
    for (int32_t i = 0; i < pageCount; ++i)
      if (const CKivraMenuPage* page = slot(i)) writePage(page);
  }
  ar.WriteInt32(0);
  // Write errors are not checked one by one; the archive's state is asked once, before its buffer
  // is handed over.
  if (!ar.IsOk()) {
    if (log) log->AppendFormat("Error: %s", ar.GetErrorText().c_str());
    return false;
  }
  out = ar.TakeBuffer();
  return true;
}

}  // namespace kwbuild
