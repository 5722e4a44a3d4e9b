/*
 * Builds the contents of the runtime's data archive in memory and stores them as encrypted zip
 * members. WriteDataStream serialises the header, the settings and the pages into one buffer,
 * converting strings to the runtime's code page and warning about text that does not survive.
 * StoreProjectData and StoreFontData then pass finished buffers to StoreDataArchiveMember, which
 * opens, fills and commits the zip in one call. Failures travel up as a result code with a reason
 * in words, and become log lines that name the final archive even while a staging file is being
 * written.
 */
#include "builder/DataArchive.h"

#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <set>
#include <utility>

#include "builder/RuntimeText.h"
#include "document/KivraMenuPage.h"
#include "document/KivraProjectInfo.h"
#include "foundation/BuildLog.h"
#include "foundation/Paths.h"
#include "foundation/SafeReplace.h"
#include "foundation/XmlDocument.h"
#include "foundation/ZipCompressJob.h"
#include "objects/EmbeddedFont.h"
#include "platform/framework/Archive.h"
#include "platform/profile/Profile.h"
#include "platform/zip/Zip.h"

namespace kwbuild {

std::string GetDataArchivePassword() {
  return platform::profile::GetString(kDataArchivePasswordSection, kDataArchivePasswordEntry,
                                      kDefaultDataArchivePassword);
}

std::string GetDataArchivePath(const std::string& root, const std::string& exeName) {
  // A root with any backslash, or with no separator at all, counts as stored: "C:\out" and "out"
  // are joined with backslashes, "/home/out" with slashes.
  const bool stored = root.find('\\') != std::string::npos || root.find('/') == std::string::npos;
  const char sep = stored ? '\\' : '/';
  std::string name = exeName;
  const size_t dot = name.rfind('.');
  // A dot counts as the start of an extension only when no separator follows it: "my.app.exe"
  // gives "my.app.cdd", while "v1.2\setup" keeps its folder name and gives "v1.2\setup.cdd".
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
                           const std::vector<uint8_t>& data, std::string* reason) {
  return StoreDataArchiveMember(archivePath, memberName, data, GetDataArchivePassword(), reason);
}

int StoreDataArchiveMember(const std::string& archivePath, const std::string& memberName,
                           const std::vector<uint8_t>& data, const std::string& password,
                           std::string* reason) {
  namespace kz = platform::zip;
  const std::string path = StoredToNativePath(archivePath);
  const std::filesystem::path folder = std::filesystem::path(path).parent_path();
  std::error_code ec;
  // The folder is tested first because create_directories also returns false for one that already
  // exists. It can fail without an error code, hence the second wording below.
  if (!folder.empty() && !std::filesystem::is_directory(folder, ec) &&
      !std::filesystem::create_directories(folder, ec)) {
    if (reason)
      *reason = "The folder \"" + folder.string() + "\" could not be created: " +
                (ec ? ec.message() : "it is not a folder") + ".";
    return kz::kCreateFailed;
  }
  std::string name = memberName;
  // Zip member names use forward slashes, so "a\b.dat" is stored as "a/b.dat".
  for (char& c : name)
    if (c == '\\') c = '/';
  kz::Writer writer;
  int rc = writer.Open(path);
  // Each step runs only if the one before succeeded, so rc holds the first failure and nothing is
  // committed after a failed add.
  if (rc == kz::kOk) rc = writer.AddBuffer(name, data.data(), data.size(), 5, password);
  if (rc == kz::kOk) rc = writer.Commit();
  if (rc != kz::kOk && reason) *reason = DescribeZipFailure(rc, writer, path);
  return rc;
}

std::string DescribeZipFailure(int result, const platform::zip::Writer& writer,
                               const std::string& path) {
  const int system = writer.GetSystemError();
  // Looked at before libzip's text, so that running out of space, quota or file size gets its
  // plain sentence even when libzip has words of its own.
  if (system == ENOSPC || system == EDQUOT || system == EFBIG)
    return safereplace::ReasonForError(system);
  if (!writer.GetErrorText().empty()) return platform::zip::ErrorSentence(writer.GetErrorText());
  return "The archive \"" + path + "\" could not be written (zip error " +
         std::to_string(result) + ").";
}

// In process 123, "setup.cdd" becomes "setup.kwbuild-123.cdd". ArchiveOfStagingPath undoes exactly
// this pattern, so the two must change together.
std::string GetStagingArchivePath(const std::string& archivePath) {
  std::string path = archivePath;
  const std::size_t dot = path.rfind('.');
  if (dot != std::string::npos && path.find_first_of("\\/", dot) == std::string::npos)
    path.erase(dot);
  return path + ".kwbuild-" + std::to_string(::getpid()) + ".cdd";
}

std::string ArchiveOfStagingPath(const std::string& path) {
  const std::string mark = ".kwbuild-";
  const std::size_t at = path.rfind(mark);
  // The 5 stands for at least one digit and the four characters of ".cdd".
  if (at == std::string::npos || path.size() < at + mark.size() + 5 ||
      path.compare(path.size() - 4, 4, ".cdd") != 0)
    return path;
  // Everything between the mark and the extension must be digits: "setup.kwbuild-123.cdd" gives
  // "setup.cdd", but "setup.kwbuild-12a.cdd" comes back as it is.
  for (std::size_t i = at + mark.size(); i < path.size() - 4; ++i)
    if (path[i] < '0' || path[i] > '9') return path;
  return path.substr(0, at) + ".cdd";
}

bool StoreProjectData(const std::string& archivePath, const std::vector<uint8_t>& stream,
                      CBuildLogSink* log) {
  std::string reason;
  if (StoreDataArchiveMember(archivePath, "_proj.dat", stream, &reason) == 0) return true;
  if (log)
    log->AppendLine("Error: Failed to add project data to the archive \"" +
                    ArchiveOfStagingPath(archivePath) + "\": " + reason);
  return false;
}

bool StoreFontData(const std::string& archivePath, const std::vector<uint8_t>& fonts,
                   CBuildLogSink* log) {
  // No fonts is a success: no member is written, and the archive is not even opened.
  if (fonts.empty()) return true;
  std::string reason;
  if (StoreDataArchiveMember(archivePath, "_fonts.dat", fonts, GetFontArchivePassword(),
                             &reason) == 0)
    return true;
  if (log)
    log->AppendLine("Error: Failed to add font data to the archive \"" +
                    ArchiveOfStagingPath(archivePath) + "\": " + reason);
  return false;
}

namespace {

// The text of the child element of that tag, or "".
std::string ChildText(const CXmlDocument& doc, int parent, std::string_view tag) {
  // Looks at direct children only and takes the first match; index 0 ends the sibling chain.
  for (int c = doc.ElementAt(parent).firstChild; c > 0; c = doc.ElementAt(c).nextSibling)
    if (doc.GetTagNameAt(c) == tag) return doc.GetElementDataAt(c);
  return {};
}

// Text that the code page could not hold, gathered while one record is written, and named
// afterwards by the fields of the record's XML form that hold it: one warning per field, said
// of the object that holds the field (its "Object" element) or of the record itself.
class CLostTextReport {
 public:
  // The converter is held by reference and must outlive the report; log and warnings may both be
  // null.
  CLostTextReport(const CRuntimeTextConverter& converter, CBuildLogSink* log, int* warnings)
      : m_converter(converter), m_log(log), m_warnings(warnings) {}

  std::string Convert(std::string_view s) {
    bool lost = false;
    std::string out = m_converter.Convert(s, lost);
    // Keeps the text as it was before conversion, because ReportFields finds its field by
    // comparing it with the XML form.
    if (lost) m_lost.emplace(s);
    return out;
  }

  // For a record without fields of its own (a header string).
  void ReportWhole(const std::string& what) {
    if (m_lost.empty()) return;
    // Emptied for each record, or its text would be blamed on the next one.
    m_lost.clear();
    Warn(what);
  }

  // record: "Project settings" or "Page \"name\""; pageName names the page of its objects.
  void ReportFields(const std::string& record, const std::string& pageName,
                    const std::function<void(CXmlDocument&)>& writeXml) {
    // The XML form is built only after a loss, so a record that converts fully costs nothing more.
    if (m_lost.empty()) return;
    CXmlDocument doc;
    doc.AddElement("Record");
    writeXml(doc);
    std::set<std::string> found;
    std::set<std::pair<int, std::string>> reported;
    for (int i = 1; i < doc.GetElementCount(); ++i) {
      // Only elements without children carry a field's text.
      if (doc.ElementAt(i).firstChild) continue;
      const std::string text = doc.GetElementDataAt(i);
      // Matching goes by the text alone, so two fields that hold the same lost text are both
      // named.
      if (!m_lost.count(text)) continue;
      found.insert(text);
      const int parent = doc.ElementAt(i).parent;
      const std::string tag = doc.GetTagNameAt(i);
      std::string field = "field \"" + tag + "\"";
      // Many events share the tag "Script", so a script is named after its event's "Name" element
      // instead.
      if (tag == "Script" && parent > 0 && doc.GetTagNameAt(parent) == "Event")
        field = "the \"" + ChildText(doc, parent, "Name") + "\" script";
      // Climbs to the nearest enclosing "Object"; reaching 0 means the field belongs to the page
      // or the settings themselves.
      int owner = parent;
      while (owner > 0 && doc.GetTagNameAt(owner) != "Object") owner = doc.ElementAt(owner).parent;
      // Repeated elements of one tag in one object give a single warning. The key holds the
      // element index, not the name, so two objects of the same name are still reported apart.
      if (!reported.emplace(owner, field).second) continue;
      if (owner > 0)
        Warn("Object \"" + ChildText(doc, owner, "Name") + "\" on page \"" + pageName +
             "\": " + field);
      else
        Warn(record + ": " + field);
    }
    // What no field shows (a record that its XML form does not hold the same way).
    const bool unnamed = found.size() < m_lost.size();
    m_lost.clear();
    if (unnamed) Warn(record);
  }

 private:
  void Warn(const std::string& what) {
    if (m_log)
      m_log->AppendFormat(
          "WARNING: %s holds characters that code page %d cannot hold; they become \"?\".",
          what.c_str(), m_converter.GetCodePage());
    // Counts even when there is no log to write to.
    if (m_warnings) ++*m_warnings;
  }

  const CRuntimeTextConverter& m_converter;
  CBuildLogSink* m_log;
  int* m_warnings;
  std::set<std::string> m_lost;
};

}  // namespace

bool WriteDataStream(const SDataStreamHeader& header, const CKivraProjectInfo& settings,
                     const std::vector<const CKivraMenuPage*>& pages, int32_t pageCount,
                     std::vector<uint8_t>& out, CBuildLogSink* log, int* warnings) {
  // Emptied first and filled only at the very end, so a failed call leaves no partial stream
  // behind.
  out.clear();
  // Gives null both for an empty slot and for an index outside the list, so callers need a single
  // test.
  auto slot = [&](int32_t i) -> const CKivraMenuPage* {
    return i >= 0 && size_t(i) < pages.size() ? pages[size_t(i)] : nullptr;
  };
  // Checked before anything is written; the one-page branch below relies on it when it uses the
  // slot without a test.
  if (header.SinglePage && !slot(header.PageIndex)) {
    if (log) log->AppendFormat("Error: Page %d to preview does not exist.", header.PageIndex + 1);
    return false;
  }

  CRuntimeTextConverter converter;
  CLostTextReport lost(converter, log, warnings);
  platform::Archive ar;
  // Strings written through the archive pass through the report, which collects losses until the
  // next Report call. Each record must therefore be reported right after it is written, before the
  // next one starts.
  ar.SetTextConverter([&](std::string_view s) { return lost.Convert(s); });

  // The order and width of these writes are the stream's format: moving, adding or dropping one
  // shifts all that follows for the reader.
  ar.WriteInt32(1);
  ar.WriteString(header.GlobalConstantsScript);
  lost.ReportWhole("The global constants script");
  ar.WriteInt32(header.IsPreview);
  ar.WriteInt32(header.SinglePage);
  ar.WriteString(header.DesignerVersion);
  // Stored as 32 unsigned bits, which hold seconds since 1970 until the year 2106.
  ar.WriteUInt32(static_cast<uint32_t>(header.BuildTime));
  ar.WriteInt32(0);
  ar.WriteString(kDataStreamFormatId);
  ar.WriteString(header.DataFolderName);
  lost.ReportWhole("The data folder name");
  ar.WriteInt32(header.DebugFlag);
  // Serialize is not a const method, so the cast is needed to call it on the const settings; the
  // pages below need the same.
  const_cast<CKivraProjectInfo&>(settings).Serialize(ar);
  // The text only names the fields of a warning: one that is cut short names fewer.
  lost.ReportFields("Project settings", {},
                    [&](CXmlDocument& doc) { (void)settings.WriteXml(doc); });

  auto writePage = [&](const CKivraMenuPage* page) {
    const_cast<CKivraMenuPage*>(page)->Serialize(ar);
    lost.ReportFields("Page \"" + page->Name + "\"", page->Name,
                      [&](CXmlDocument& doc) { (void)page->WriteXml(doc, false); });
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
  // Write errors are looked at once, after the last write. Warnings given by then stay logged and
  // counted even when the stream is dropped.
  if (!ar.IsOk()) {
    if (log) log->AppendFormat("Error: %s", ar.GetErrorText().c_str());
    return false;
  }
  out = ar.TakeBuffer();
  return true;
}

}  // namespace kwbuild
