/*
 * Extracts and lists zip members through platform::zip::Reader, and inflates deflate data held in
 * memory. An extraction job is set up first with archive, destination and item patterns; Run then
 * plans all targets before it writes, and reports progress through two static callbacks that also
 * carry the cancel flag. The item list copies entry details out of the reader, so they can be
 * searched after the archive is closed. The buffer extractor opens the archive anew for each call.
 * The memory inflater works without a reader: it drives zlib and moves its data through a stream
 * callback with 64-bit offsets split into halves.
 */
#include "foundation/UnzipJob.h"

#include <cstring>
#include <set>
#include <strings.h>
#include <sys/stat.h>

#include <zlib.h>

#include <wx/gauge.h>
#include <wx/window.h>

#include "foundation/FileEntry.h"
#include "foundation/Paths.h"
#include "foundation/StringUtil.h"
#include "platform/shell/TemporaryNames.h"
#include "platform/zip/Zip.h"

namespace kz = platform::zip;

namespace {

std::string Unquote(std::string s) {
  while (!s.empty() && s.front() == '"') s.erase(0, 1);
  while (!s.empty() && s.back() == '"') s.pop_back();
  return s;
}

std::string Normalize(const std::string& s) {
  // Leading slashes go because member names are compared as relative paths.
  std::string out = StoredToNativePath(Unquote(s));
  while (!out.empty() && out.front() == '/') out.erase(0, 1);
  return out;
}

std::string Basename(std::string name) {
  while (!name.empty() && name.back() == '/') name.pop_back();
  return NameOfPath(name);
}

bool EqualNoCase(const std::string& a, const std::string& b) {
  return a.size() == b.size() && ::strncasecmp(a.c_str(), b.c_str(), a.size()) == 0;
}

// Opens the archive; failureText, when given, gets the reason it could not be opened.
int ReadEntries(kz::Reader& reader, const std::string& archive,
                std::string* failureText = nullptr) {
  const int rc = reader.Open(StoredToNativePath(archive));
  if (failureText) *failureText = kz::ErrorSentence(reader.GetErrorText());
  return rc;
}

}  // namespace

bool ZipMemberMatches(const std::string& member, const std::string& pattern, bool recurse) {
  const std::string p = Normalize(pattern);
  std::string m = member;
  while (!m.empty() && m.back() == '/') m.pop_back();
  if (p.empty() || m.empty()) return false;
  // A pattern with a slash is matched against the whole member path, whatever recurse says.
  // Without one only the last name counts: "b.txt" is what gets tested for "a/b.txt", and only
  // with recurse.
  if (p.find('/') != std::string::npos) return MatchFileMask(m, p);
  if (!recurse && m.find('/') != std::string::npos) return false;
  return MatchFileMask(NameOfPath(m), p);
}

// ---------------------------------------------------------------------------------------------

void CUnzipJob::SetDestinationFolder(const std::string& folder) {
  std::string f = folder;
  while (!f.empty() && IsPathSeparator(f.back())) f.pop_back();
  // The result ends in one separator, a backslash when the trimmed folder still contains one, else
  // a slash.
  m_strDestination = f + (f.find('\\') != std::string::npos ? "\\" : "/");
}

void CUnzipJob::SetPassword(int flag, const std::string& password) {
  m_bPassword = flag;
  m_strPassword = password;
}

void CUnzipJob::SetProgressControls(wxGauge* bar, wxWindow* itemText) {
  m_pProgress = bar;
  m_pItemText = itemText;
}

void CUnzipJob::AddItems(const std::vector<std::string>& items) {
  // Items add up over calls, and Run does not clear them.
  m_items.insert(m_items.end(), items.begin(), items.end());
}

void CUnzipJob::AddDelimitedItems(const std::string& text, const std::string& delimiter) {
  CDelimitedStringList list;
  list.SetText(text, delimiter, false);
  for (const std::string& t : list.GetTokens()) {
    if (!t.empty()) m_items.push_back(t);
  }
}

int CUnzipJob::OnOverallProgress(const std::string&, int percent, CUnzipJob* job) {
  if (!job) return 0;
  // A nonzero result asks the caller to stop; without a job or a cancel flag the work goes on.
  if (job->m_pCancelFlag && *job->m_pCancelFlag) return 1;
  if (job->m_pProgress) SetJobGaugePos(job->m_pProgress, percent);
  return 0;
}

int CUnzipJob::OnItemProgress(const std::string& item, int, CUnzipJob* job) {
  if (!job) return 0;
  if (job->m_pCancelFlag && *job->m_pCancelFlag) return 1;
  if (job->m_pItemText) SetJobWindowText(job->m_pItemText, item);
  return 0;
}

int CUnzipJob::Run() {
  m_extractedNames.clear();
  kz::Reader reader;
  if (int rc = ReadEntries(reader, m_strArchivePath, &m_strFailureText)) return rc;
  const std::string dest = RemoveTrailingSeparators(StoredToNativePath(m_strDestination));
  if (dest.empty()) return kz::kBadArgument;

  struct Job {
    // Points into the reader's entries, so the reader has to outlive the job list.
    const kz::Entry* entry;
    std::string target;
  };
  std::vector<Job> jobs;
  uint64_t total = 0;
  for (const kz::Entry& e : reader.Entries()) {
    bool match = false;
    // However many items match, an entry is planned once and its size counted once.
    for (const std::string& item : m_items) match = match || ZipMemberMatches(e.name, item, m_bRecurse);
    if (!match) continue;
    if (m_bNoFolderNames && e.isFolder) continue;
    // Archives come from outside: every target is checked before anything is written.
    if (e.isLink) return kz::kUnsafeMember;
    std::string target;
    // Without folder names, members such as "a/x" and "b/x" get the same target. The second then
    // meets the first one's file below, and the existing-file mode decides which stays.
    if (!ResolveConfinedPath(dest, m_bNoFolderNames ? Basename(e.name) : e.name, target))
      return kz::kUnsafeMember;
    jobs.push_back({&e, target});
    total += e.size;
  }
  // Checked before the destination is created, so a run without matches leaves no folder behind.
  if (jobs.empty()) return kz::kNoMatch;
  if (!CreateFolderPath(dest)) return kz::kCreateFailed;

  const std::string password = m_bPassword ? m_strPassword : std::string();
  uint64_t done = 0;
  std::set<std::string> swept;
  for (const Job& j : jobs) {
    const kz::Entry& e = *j.entry;
    if (OnItemProgress(e.name, 0, this)) return kz::kCancelled;
    if (e.isFolder) {
      if (!CreateFolderPath(j.target)) return kz::kCreateFailed;
      continue;
    }
    const std::string folder = FolderOfPath(j.target);
    // An empty folder part stands for a target directly under the root.
    if (!CreateFolderPath(folder.empty() ? "/" : folder)) return kz::kCreateFailed;
    // Each member is written beside its place first: what killed extractions left there goes.
    if (swept.insert(folder).second) platform::temporary::RemoveStale(folder.empty() ? "/" : folder);
    struct stat st;
    // lstat looks at the name itself, so a link there counts as existing even when its target is
    // gone.
    if (::lstat(j.target.c_str(), &st) == 0) {
      // Mode 2 replaces, mode 1 replaces only when the member is newer than the file, and other
      // values keep the file. A folder is never replaced by a file.
      const bool replace = m_nExistingMode == 2 || (m_nExistingMode == 1 && e.modified > st.st_mtime);
      if (!replace || S_ISDIR(st.st_mode)) {
        // Skipped members count as done, or the percentage would fall short of the total.
        done += e.size;
        continue;
      }
    }
    const int rc = reader.ExtractToFile(
        e.index, j.target, password, [&](const std::string&, double f) {
          // With total 400, done 100 and a member of 200 half extracted, this is (100 + 100) * 100
          // / 400 = 50. A total of 0 would divide by zero and is shown as 100.
          const int pct = total ? int((double(done) + f * double(e.size)) * 100.0 / double(total)) : 100;
          return OnOverallProgress(e.name, pct, this) != 0;
        });
    if (rc) return rc;
    done += e.size;
    // Added only after success, so when a later member fails or the run is cancelled the list
    // still names the files written so far.
    m_extractedNames.push_back(j.target);
  }
  OnOverallProgress({}, 100, this);
  return kz::kOk;
}

// ---------------------------------------------------------------------------------------------

int CZipItemList::Read(const std::string& archivePath, const std::string& pattern, int recurse) {
  Clear();
  kz::Reader reader;
  if (int rc = ReadEntries(reader, archivePath, &m_strFailureText)) return rc;
  const std::string p = Unquote(pattern);
  for (const kz::Entry& e : reader.Entries()) {
    // An empty pattern lists all members.
    if (!p.empty() && !ZipMemberMatches(e.name, p, recurse != 0)) continue;
    auto info = std::make_unique<CZipItemInfo>();
    info->m_strName = e.name;
    info->m_nUncompressedSize = e.size;
    info->m_nCompressedSize = e.compressedSize;
    info->m_nCrc = e.crc;
    info->m_time = e.modified;
    info->m_bEncrypted = e.encrypted;
    m_items.push_back(std::move(info));
  }
  return kz::kOk;
}

const CZipItemInfo* CZipItemList::FindItem(const std::string& name) const {
  const std::string wanted = Normalize(name);
  const CZipItemInfo* found = nullptr;
  for (const auto& item : m_items) {
    // The search does not stop at a match, so among names equal without regard to case the last
    // one wins.
    if (EqualNoCase(item->m_strName, wanted)) found = item.get();
  }
  return found;
}

const CZipItemInfo* CZipItemList::FindFirstMatching(const std::string& pattern) const {
  for (const auto& item : m_items) {
    // The pattern is compared with the full member name as given, without the unquoting and slash
    // trimming that FindItem does.
    if (WildcardMatchString(item->m_strName, pattern)) return item.get();
  }
  return nullptr;
}

// ---------------------------------------------------------------------------------------------

namespace {

// The member of that name: an exact match first, else the last equal without regard to case.
const kz::Entry* FindMember(const kz::Reader& reader, const std::string& name) {
  const kz::Entry* noCase = nullptr;
  for (const kz::Entry& e : reader.Entries()) {
    if (e.name == name) return &e;
    if (EqualNoCase(e.name, name)) noCase = &e;
  }
  return noCase;
}

}  // namespace

int CZipBufferExtractor::ExtractMemberToBuffer(const std::string& archivePath,
                                               const std::string& memberName, void* buffer,
                                               size_t bufferSize, const char* password) {
  kz::Reader reader;
  if (int rc = ReadEntries(reader, archivePath)) return rc;
  const kz::Entry* e = FindMember(reader, Normalize(memberName));
  if (!e) return kz::kNoMatch;
  // A null buffer is accepted only together with size 0.
  if (!buffer && bufferSize) return kz::kBadArgument;
  size_t got = 0;
  return reader.ReadToBuffer(e->index, buffer, bufferSize, got, password ? password : "");
}

int CZipBufferExtractor::ExtractMemberToString(const std::string& archivePath,
                                               const std::string& memberName, std::string& out,
                                               const char* password, uint64_t maxSize) {
  kz::Reader reader;
  if (int rc = ReadEntries(reader, archivePath)) return rc;
  const kz::Entry* e = FindMember(reader, Normalize(memberName));
  if (!e) return kz::kNoMatch;
  // The limit is applied to the size the archive declares, before memory of that size is
  // allocated.
  if (e->size > maxSize) return kz::kTooLarge;
  std::string data(size_t(e->size), '\0');
  size_t got = 0;
  if (int rc = reader.ReadToBuffer(e->index, data.data(), data.size(), got, password ? password : ""))
    return rc;
  data.resize(got);
  // Reached only on success, so a failed call leaves out untouched.
  out = std::move(data);
  return kz::kOk;
}

// ---------------------------------------------------------------------------------------------

void CZipMemoryInflater::OnStreamRequest(int kind, unsigned char* buffer, uint32_t* length,
                                         uint32_t readLow, uint32_t readHigh, uint32_t writeLow,
                                         uint32_t writeHigh, void* userData, int* status) {
  auto* self = static_cast<CZipMemoryInflater*>(userData);
  if (!self || !length) return;
  if (kind == 0) {
    const uint64_t offset = uint64_t(readHigh) << 32 | readLow;
    // A request that reaches the end exactly already counts as the last. For 20000 input bytes
    // read in blocks of 16384, the first read sets status 3, and the second returns 3616 bytes
    // with status 0.
    if (offset + *length < self->m_nInputSize) {
      std::memcpy(buffer, self->m_pInput + offset, *length);
      if (status) *status = 3;
    } else {
      const uint64_t left = offset < self->m_nInputSize ? self->m_nInputSize - offset : 0;
      *length = uint32_t(left);
      if (left) std::memcpy(buffer, self->m_pInput + offset, size_t(left));
      if (status) *status = 0;
    }
  } else if (kind == 1) {
    const uint64_t offset = uint64_t(writeHigh) << 32 | writeLow;
    if (offset < self->m_nOutputSize) {
      // Bytes beyond the output's end are dropped; the write still reports status 3.
      const uint64_t n = std::min<uint64_t>(*length, self->m_nOutputSize - offset);
      std::memcpy(self->m_pOutput + offset, buffer, size_t(n));
    }
    if (status) *status = 3;
  }
}

int CZipMemoryInflater::Inflate(const void* input, uint64_t inSize, void* output,
                                uint64_t outSize) {
  m_pInput = static_cast<const unsigned char*>(input);
  m_nInputSize = inSize;
  m_pOutput = static_cast<unsigned char*>(output);
  m_nOutputSize = outSize;
  if (!input || !output) return kz::kBadArgument;

  const unsigned char* in = m_pInput;
  uint64_t offset = 0;
  // The signatures are compared as numbers: as text they would stand in the program's data,
  // where a zip reader scanning a self-extractor's stub for an archive takes them for one.
  const auto signature = [in] {
    return uint32_t(in[0]) | uint32_t(in[1]) << 8 | uint32_t(in[2]) << 16 | uint32_t(in[3]) << 24;
  };
  // The size test comes first because signature reads four bytes. Behind the 30 fixed bytes of a
  // local header follow the name and the extra field, with their lengths at 26 and 28: a 5-byte
  // name and no extra field put the data at 35.
  if (inSize >= 30 && signature() == 0x04034b50u) {
    offset = 30 + (in[26] | in[27] << 8) + (in[28] | in[29] << 8);
  } else if (inSize >= 44 && signature() == 0x02014b50u) {
    offset = 44;
  }
  if (offset + 2 <= inSize) {
    const unsigned cmf = in[offset], flg = in[offset + 1];
    // Recognises a zlib header: method 8, a window of at most 32 KB, and both bytes as one number
    // divisible by 31. 0x78 0x9C is 30876 = 31 * 996. It is skipped because inflate runs in raw
    // mode below.
    if ((cmf & 0x0F) == 8 && (cmf >> 4) <= 7 && ((cmf << 8) | flg) % 31 == 0) offset += 2;
  }

  z_stream zs{};
  // Negative window bits select raw deflate, without header or checksum.
  if (inflateInit2(&zs, -MAX_WBITS) != Z_OK) return kz::kOther;
  unsigned char inBuf[16384], outBuf[16384];
  uint64_t written = 0;
  // Stays the result unless the loop reaches the stream's end or fills the output.
  int rc = kz::kDamagedData;
  bool lastInput = false;
  for (;;) {
    if (zs.avail_in == 0 && !lastInput) {
      uint32_t len = sizeof inBuf;
      int status = 0;
      OnStreamRequest(0, inBuf, &len, uint32_t(offset), uint32_t(offset >> 32), 0, 0, this,
                      &status);
      // The callback may have shortened len, so the offset advances by what was really delivered.
      offset += len;
      lastInput = status == 0;
      zs.next_in = inBuf;
      zs.avail_in = len;
    }
    zs.next_out = outBuf;
    zs.avail_out = sizeof outBuf;
    const int z = ::inflate(&zs, Z_NO_FLUSH);
    const uint32_t produced = uint32_t(sizeof outBuf - zs.avail_out);
    if (produced) {
      uint32_t len = produced;
      int status = 0;
      OnStreamRequest(1, outBuf, &len, 0, 0, uint32_t(written), uint32_t(written >> 32), this,
                      &status);
      written += produced;
    }
    // A full output counts as success even when the stream would go on; the surplus was dropped by
    // the callback.
    if (z == Z_STREAM_END || written >= outSize) {
      rc = kz::kOk;
      break;
    }
    // Z_BUF_ERROR only says that zlib could not progress. It is tolerated while more input can be
    // fetched; other codes end the loop as damaged data.
    if (z != Z_OK && !(z == Z_BUF_ERROR && zs.avail_in == 0 && !lastInput)) break;
    // While output still appears the loop goes round again, since zlib may hold more than one
    // block of it after taking the last input.
    if (zs.avail_in == 0 && lastInput && produced == 0) break;  // input ended early
  }
  // Every way out of the loop passes here, so zlib's state is freed on failure too.
  inflateEnd(&zs);
  return rc;
}
