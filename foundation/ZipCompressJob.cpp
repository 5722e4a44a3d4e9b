/*
 * Builds zip archives from lists of files, folders and wildcard masks, or from one block of
 * memory. The setters and the item lists must be filled before Run, which expands the items into
 * pairs of member name and source path, queues them on a writer and commits. During the commit the
 * writer's progress callbacks run the caller's pump, poll the cancel flag and update the gauges.
 * Exclusion patterns are kept in the stored, backslash form and matched while the items are
 * expanded. CZipBufferCompressor uses the same writer without progress or cancelling.
 */
#include "foundation/ZipCompressJob.h"

#include <algorithm>
#include <cerrno>

#include <sys/stat.h>

#include <wx/gauge.h>
#include <wx/window.h>

#include "foundation/FileEntry.h"
#include "foundation/Paths.h"
#include "foundation/SafeReplace.h"
#include "foundation/StringUtil.h"
#include "platform/zip/Zip.h"

namespace {

// Strips every quote at either end, paired or not, so text made only of quotes becomes empty.
std::string Unquote(std::string s) {
  while (!s.empty() && s.front() == '"') s.erase(0, 1);
  while (!s.empty() && s.back() == '"') s.pop_back();
  return s;
}

std::string MemberNameFromStored(const std::string& s) {
  // Leading slashes go so that the name in the archive is relative.
  std::string out = StoredToNativePath(s);
  while (!out.empty() && out.front() == '/') out.erase(0, 1);
  return out;
}

}  // namespace

void CZipCompressJob::SetPassword(int encrypt, const std::string& password) {
  m_bEncrypt = encrypt;
  m_strPassword = password;
}

// Out-of-range levels are clamped: 12 becomes 9 and -3 becomes 0.
void CZipCompressJob::SetCompressionLevel(int level) { m_nLevel = std::clamp(level, 0, 9); }

void CZipCompressJob::SetProgressControls(wxGauge* overall, wxWindow* itemText,
                                          wxGauge* itemBar) {
  // Plain pointers used throughout Run, so the controls must outlive it; a null one is skipped.
  m_pOverallBar = overall;
  m_pItemText = itemText;
  m_pItemBar = itemBar;
}

void CZipCompressJob::SetExclusionList(const std::string& patterns) {
  // Each call replaces the earlier patterns, whereas the item functions append to what is there.
  m_exclusions.clear();
  CDelimitedStringList list;
  list.SetText(patterns, " ", false);
  for (const std::string& p : list.GetTokens()) {
    const std::string u = Unquote(p);
    if (!u.empty()) m_exclusions.push_back(NativeToStoredPath(u));
  }
}

void CZipCompressJob::AddItems(const std::vector<std::string>& items) {
  m_items.insert(m_items.end(), items.begin(), items.end());
}

void CZipCompressJob::AddDelimitedItems(const std::string& text, const std::string& delimiter) {
  CDelimitedStringList list;
  list.SetText(text, delimiter, false);
  for (const std::string& t : list.GetTokens()) {
    // Quotes stay on here because CollectMembers strips them.
    if (!t.empty()) m_items.push_back(t);
  }
}

int CZipCompressJob::OnOverallProgress(const std::string&, int percent, CZipCompressJob* job) {
  if (!job) return 0;
  // The pump runs before the flag is read, so a cancel raised by an event it handles takes effect
  // in this same call. A return of 1 stops the writer, 0 lets it go on.
  if (job->m_pump) job->m_pump();
  if (job->m_pCancelFlag && *job->m_pCancelFlag) return 1;
  if (job->m_pOverallBar) SetJobGaugePos(job->m_pOverallBar, percent);
  return 0;
}

int CZipCompressJob::OnItemProgress(const std::string& item, int percent, CZipCompressJob* job) {
  if (!job) return 0;
  if (job->m_pump) job->m_pump();
  if (job->m_pCancelFlag && *job->m_pCancelFlag) return 1;
  if (job->m_pItemBar) SetJobGaugePos(job->m_pItemBar, percent);
  if (job->m_pItemText) SetJobWindowText(job->m_pItemText, item);
  return 0;
}

bool CZipCompressJob::IsExcluded(const std::string& relative) const {
  // The leading backslash gives a top-level folder the same form as a deeper one. For "src/a.txt",
  // a pattern containing a backslash is tested against "\src\a.txt", any other against "a.txt"
  // alone.
  const std::string stored = "\\" + NativeToStoredPath(relative);
  const std::string name = NameOfPath(relative);
  for (const std::string& p : m_exclusions) {
    const bool hasFolder = p.find('\\') != std::string::npos;
    if (WildcardMatchString(hasFolder ? stored : name, p)) return true;
  }
  return false;
}

int CZipCompressJob::CollectMembers(std::vector<Member>& out) const {
  for (const std::string& raw : m_items) {
    const std::string item = RemoveTrailingSeparators(StoredToNativePath(Unquote(raw)));
    if (item.empty()) continue;
    std::string folder = FolderOfPath(item);
    std::string mask = NameOfPath(item);
    struct stat st;
    const bool wild = HasWildcards(mask);
    if (!wild) {
      // A plain item that cannot be read ends the whole collection, but a mask is not checked and
      // may match nothing.
      if (::stat(item.c_str(), &st) != 0) return platform::zip::kNotFoundOrLocked;
      if (S_ISDIR(st.st_mode)) {
        folder = item;
        mask = "*";
      }
    }
    // The wildcard test must come first, since st is filled only for plain items. A single file is
    // stored under its bare name, whatever the folder setting.
    if (!wild && !S_ISDIR(st.st_mode)) {
      if (!IsExcluded(mask)) out.push_back({mask, item});
      continue;
    }
    CFileEntryArray scan;
    scan.m_bNoPump = 1;  // the scan's pump would run every event: the caller's pump runs later
    scan.AddDirectory(folder.empty() ? "/" : folder, mask, m_bRecurse != 0, 0,
                      m_nKeepFolders && m_bRecurse, nullptr, nullptr);
    const std::string base = RemoveTrailingSeparators(folder.empty() ? "/" : folder);
    for (int i = 0; i < scan.GetSize(); ++i) {
      const CFileEntry& e = scan.GetAt(i);
      // Cuts the scanned folder and its separator: with base "/data/in", nine characters go and
      // "/data/in/sub/a.txt" leaves "sub/a.txt". The root is itself the separator, so only one
      // goes.
      std::string rel = e.m_strPath.substr(base == "/" ? 1 : base.size() + 1);
      // Tested before the path is flattened, so patterns with folders still work when folders are
      // not kept.
      if (IsExcluded(rel)) continue;
      const bool isFolder = e.IsFolder();
      if (!m_nKeepFolders) {
        if (isFolder) continue;
        rel = NameOfPath(rel);
      }
      // An empty source marks a folder; Run chooses AddFolder by it.
      out.push_back({MemberNameFromStored(rel), isFolder ? std::string() : e.m_strPath});
    }
  }
  return platform::zip::kOk;
}

int CZipCompressJob::Run() {
  namespace kz = platform::zip;
  std::vector<Member> members;
  if (int rc = CollectMembers(members)) return rc;
  if (members.empty()) return kz::kNothingToDo;
  kz::Writer writer;
  m_strFailureText.clear();
  // Records the reason and hands the code back unchanged. A full disk, an exceeded quota and a
  // file too large get the system's reason, everything else the writer's own text.
  auto failed = [&](int rc) {
    const int system = writer.GetSystemError();
    if (system == ENOSPC || system == EDQUOT || system == EFBIG)
      m_strFailureText = safereplace::ReasonForError(system);
    else
      m_strFailureText = kz::ErrorSentence(writer.GetErrorText());
    return rc;
  };
  if (int rc = writer.Open(StoredToNativePath(m_strArchivePath))) return failed(rc);
  // A password left set while encryption is off is not used.
  const std::string password = m_bEncrypt ? m_strPassword : std::string();
  for (const Member& m : members) {
    int rc = m.source.empty() ? writer.AddFolder(m.name)
                              : writer.AddFile(m.name, m.source, m_nLevel, password);
    if (rc) return failed(rc);
  }
  std::string current;
  // Both callbacks capture locals by reference, which holds because Commit runs before this
  // function returns. Fractions are rounded to whole percent: 0.456 gives 46.
  writer.SetOverallProgress([&](double f) {
    return OnOverallProgress(current, int(f * 100.0 + 0.5), this) != 0;
  });
  writer.SetItemProgress([&](const std::string& item, double f) {
    current = item;
    return OnItemProgress(item, int(f * 100.0 + 0.5), this) != 0;
  });
  const int rc = writer.Commit();
  // A failure with the flag set counts as cancelled and leaves no failure text; a commit that
  // succeeded stays a success even if the flag was set late.
  if (rc != kz::kOk && m_pCancelFlag && *m_pCancelFlag) return kz::kCancelled;
  return rc == kz::kOk ? rc : failed(rc);
}

int CZipBufferCompressor::CompressBufferToArchive(const std::string& archivePath,
                                                  const std::string& memberName,
                                                  const void* data, size_t length,
                                                  const char* password) {
  namespace kz = platform::zip;
  const std::string name = MemberNameFromStored(Unquote(memberName));
  // Null data is accepted with length 0, which makes an empty member. A name of only quotes or
  // slashes is refused.
  if (name.empty() || (!data && length)) return kz::kBadArgument;
  kz::Writer writer;
  if (int rc = writer.Open(StoredToNativePath(archivePath))) return rc;
  if (int rc = writer.AddBuffer(name, data, length, 5, password ? password : "")) return rc;
  return writer.Commit();
}
