#include "builder/PublishEngine.h"

#include <strings.h>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <map>
#include <cstdio>
#include <filesystem>

#include "builder/BuildDriver.h"
#include "builder/BuildFileMap.h"
#include "builder/DataArchive.h"
#include "builder/SfxExeWriter.h"
#include "document/BuildRequest.h"
#include "document/DesignDoc.h"
#include "document/DocUtils.h"
#include "document/ProjectLock.h"
#include "foundation/FileEntry.h"
#include "foundation/FileJobs.h"
#include "foundation/Paths.h"
#include "foundation/SafeReplace.h"
#include "foundation/ZipCompressJob.h"
#include "platform/disc/DiscWriter.h"
#include "platform/framework/Prompt.h"
#include "platform/profile/Profile.h"

namespace fs = std::filesystem;

namespace {

constexpr std::array<const char*, 54> kDeviceErrors = {
    "No additional error data was reported",
    "Abnormal I/O Termination",
    "The drive is not ready",
    "Communication with drive unit failed",
    "The drive could not track properly",
    "Writing error of unknown origin",
    "Writing occurred, but recovery is needed",
    "Recovery attempt failed",
    "A buffer under-run has occurred",
    "The disc could not be read",
    "The drive's attempts at reading retries failed",
    "The read timed out",
    "While reading, the LEC was not recovered",
    "The CIRC could not be validated",
    "Reading of the UPC failed",
    "Reading of the ISRC failed",
    "Streaming while reading was interrupted",
    "Drive could not position media",
    "An incompatible parameter length was sent to the drive",
    "A transfer error occurred to the drive",
    "An invalid command was sent to the drive",
    "Error trying to write past the end of the media",
    "Invalid command field",
    "An incompatible parameter field was sent to the drive",
    "A command parameter is not supported",
    "A command parameter had an invalid value",
    "The SCSI/ATAPI bus was reset and caused a write failure",
    "A command parameter changed while in progress",
    "The disc is not compatible with the drive mode",
    "The drive does not recognize the format of the disc",
    "The disc format is not compatible with the drive",
    "The disc is of an unknown format",
    "The drive cannot write because of an incompatible format",
    "A disc is not present",
    "The drive had an unknown failure",
    "The drive has timed out while completing a command",
    "The disc could not be erased",
    "The Table of Contents is unrecoverable",
    "Error trying to write past the user area of the media",
    "Packet recording is not configured correctly",
    "The current track mode is incompatible with the disc format",
    "Packet recording has incorrect size",
    "A generic session closing error occurred",
    "Error closing Lead-in area",
    "Error closing Lead-out area",
    "While closing, the track was never completed",
    "Error attempting to write to a reserved track",
    "Power calibration area is full",
    "A flaw exists in the Power calibration area",
    "The disc's PMA could not be updated",
    "The disc's PMA is full",
    "Unknown error - use extended data for more information",
    "No Error Reported",
    "A seek command was interrupted by another command",
};

std::string Normalised(const std::string& path) {
  std::error_code ec;
  fs::path p = fs::weakly_canonical(fs::path(StoredToNativePath(path)), ec);
  if (ec) p = fs::path(StoredToNativePath(path)).lexically_normal();
  std::string s = p.string();
  while (s.size() > 1 && s.back() == '/') s.pop_back();
  return s;
}

using safereplace::ReasonForError;

// Whether any part of a stored path ("a\\b") is one of the scratch names.
bool HasScratchPart(const std::string& stored) {
  static const std::string names = PublishScratchNames();
  for (std::size_t at = 0; at <= stored.size();) {
    const std::size_t end = std::min(stored.find('\\', at), stored.size());
    if (MatchAnyFileMask(stored.substr(at, end - at), names)) return true;
    at = end + 1;
  }
  return false;
}

// The folder that holds a native path; a backslash belongs to a name.
std::string NativeParent(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : slash == 0 ? "/" : path.substr(0, slash);
}

std::string WithTrailingSeparator(const std::string& folder) {
  std::string f = RemoveTrailingSeparators(folder);
  return f == "/" ? f : f + "/";
}

// Why the tree below root cannot go on a disc whose Windows names (Joliet) keep every name
// whole: the first file or folder, relative to root, whose name is longer than they hold.
// Joliet cuts such a name, and every reference to it breaks on Windows. Names the publish
// leaves out are not looked at; empty when every name fits.
std::string FindNameDiscCannotHold(const std::string& root, const std::string& excluded) {
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (MatchAnyFileMask(name, excluded)) {
      it.disable_recursion_pending();
      continue;
    }
    if (WindowsNameLength(name) > kJolietNameLimit)
      return "The file \"" + it->path().lexically_relative(root).string() +
             "\" cannot be held by a disc for Windows: its name is longer than " +
             std::to_string(kJolietNameLimit) + " characters.";
  }
  return {};
}

// The copy job of a publish: each file it reports lets the engine see a Cancel.
class CPublishCopyJob : public CFileCopyJob {
 public:
  explicit CPublishCopyJob(const std::function<void()>& onStep) : m_onStep(onStep) {}
  void OnProgressText(const std::string& text) override {
    if (m_onStep && text.rfind("Copying ", 0) == 0) m_onStep();
  }

 private:
  const std::function<void()>& m_onStep;
};

}  // namespace

std::string PublishScratchNames() {
  return std::string(safereplace::kTemporaryPatterns) + " " + kProjectLockPattern;
}

std::string PublishScratchExclusions() {
  std::string list;
  const std::string names = PublishScratchNames();
  for (std::size_t at = 0; at < names.size();) {
    const std::size_t end = std::min(names.find(' ', at), names.size());
    if (end > at) {
      const std::string mask = names.substr(at, end - at);
      list += (list.empty() ? "" : " ") + mask + " \\" + mask + "\\*";
    }
    at = end + 1;
  }
  return list;
}

std::string GetSfxPassword() {
  return platform::profile::GetString("Settings", "SfxPassword", "Tq2Wx7Kp_91m6_8zn45");
}

std::string GetDiscWriterErrorText(long code) {
  const std::string text =
      code >= 1000 && code <= 1053 ? kDeviceErrors[std::size_t(code - 1000)] : "Unknown error";
  return text + "(" + std::to_string(code) + ")";
}

std::string FormatElapsedTime(long seconds) {
  char text[64];
  std::snprintf(text, sizeof text, "Elapsed Time: %02ld:%02ld", (seconds / 60) % 60, seconds % 60);
  return text;
}

int EraseAnimationPos(long seconds, bool dvd) {
  return int(double(seconds) / (dvd ? 180.0 : 120.0) * 100.0) % 100;
}

int ClosingAnimationPos(long seconds, bool dvd) {
  return std::min(100, int(double(seconds) / (dvd ? 120.0 : 90.0) * 100.0));
}

bool IsSameFolder(const std::string& a, const std::string& b) {
  if (a.empty() || b.empty()) return false;
  std::error_code ec;
  if (fs::equivalent(StoredToNativePath(a), StoredToNativePath(b), ec)) return true;
  return strcasecmp(Normalised(a).c_str(), Normalised(b).c_str()) == 0;
}

bool IsInsideFolder(const std::string& folder, const std::string& parent) {
  if (folder.empty() || parent.empty()) return false;
  const std::string f = Normalised(folder), p = WithTrailingSeparator(Normalised(parent));
  return f.size() > p.size() && strncasecmp(f.c_str(), p.c_str(), p.size()) == 0;
}

std::string WithExeExtension(const std::string& path) {
  if (path.size() > 4 && strcasecmp(path.c_str() + path.size() - 4, ".exe") == 0) return path;
  return path + ".exe";
}

CPublishEngine::CPublishEngine(CDesignDoc& doc, IPublishView& view) : m_doc(doc), m_view(view) {
  m_sink.SetSheet(this);
}

CPublishEngine::~CPublishEngine() {
  if (m_pWriter && m_bConnectedEvents) m_pWriter->SetEventTarget(nullptr);
}

void CPublishEngine::SetDiscWriter(platform::IDiscWriter* writer, bool connectEvents) {
  if (m_pWriter && m_bConnectedEvents) m_pWriter->SetEventTarget(nullptr);
  m_pWriter = writer;
  m_bWriterReady = writer ? 1 : 0;
  m_bConnectedEvents = writer && connectEvents;
  if (writer) {
    if (connectEvents) writer->SetEventTarget(&m_sink);
    writer->Initialize();
  }
}

std::string CPublishEngine::Root() const {
  return RemoveTrailingSeparators(StoredToNativePath(m_doc.m_projectResources.GetBaseFolder()));
}

void CPublishEngine::Fail(const std::string& title, const std::string& message,
                          const std::string& detail) {
  m_strResultTitle = title;
  m_strResultMessage = message;
  m_strResultDetail = detail;
}

void CPublishEngine::UpdateElapsed() {
  m_view.SetElapsedText(FormatElapsedTime(long(m_clock() - m_startTime)));
}

void CPublishEngine::Run() {
  m_bFinished = false;
  m_bSucceeded = 0;
  m_publishLog.clear();
  switch (m_nTargetKind) {
    case kTargetFolder: PublishToFolder(); break;
    case kTargetCompressedExe: PublishToCompressedExe(); break;
    case kTargetIso: PublishToIsoImage(); break;
    default: PublishToDisc(); break;
  }
}

bool CPublishEngine::Build(bool obscure, CBuildFileMapList* map) {
  CBuildRequest request;
  request.WriteAutorunInf = m_bAutorunEnabled;
  request.ExeName = m_strExeName.empty() ? "autorun.exe" : m_strExeName;
  if (obscure) {
    request.ObscureNames = 1;
    request.DataFolderName = m_strObscuredDataFolder;
    request.FileMapList = map;
  }
  return DoBuildDialog(&request);
}

void CPublishEngine::GoToFinishPage() {
  if (m_bFinished) return;  // a write error after the end of a run finishes nothing twice
  m_bFinished = true;
  m_bRunning = 0;
  m_bClosingTimerActive = 0;
  m_bEraseAnimation = 0;
  m_view.SetBusyCursor(false);
  if (m_pWriter && !m_pWriter->IsBusy()) m_pWriter->Initialize();
  m_view.EnableCancel(true);
  m_view.ShowFinishPage();
}

bool CPublishEngine::LayoutRoot() {
  const std::string root = Root();
  m_strLayoutError = FindUnlistableLink(root, PublishScratchNames());
  if (m_strLayoutError.empty()) m_strLayoutError = FindNameDiscCannotHold(root, PublishScratchNames());
  if (!m_strLayoutError.empty()) return false;
  m_pWriter->SetExcludedNames(PublishScratchNames());
  if (!m_pWriter->AddFiles("\\", root + "/*.*")) {
    m_strLayoutError = m_pWriter->GetLastError();
    return false;
  }
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(root, ec))
    if (e.is_regular_file(ec) && strcasecmp(e.path().filename().c_str(), "thumbs.db") == 0)
      (void)m_pWriter->RemoveFile("\\" + e.path().filename().string());  // harmless if left
  return true;
}

void CPublishEngine::TakeWriterNotes() {
  if (!m_pWriter) return;
  for (const std::string& note : m_pWriter->GetNotes()) m_publishLog.push_back(note);
}

void CPublishEngine::PublishToDisc() {
  m_bIsoMode = 0;
  m_bCopyCancelled = 0;
  if (!m_pWriter) {
    Fail("Build Failed", "The build process failed.", "CD Writer could not be started.");
    return GoToFinishPage();
  }
  if (!Build(false, nullptr)) {
    Fail("Build Failed", "Failed to generate project.", "");
    return GoToFinishPage();
  }
  if (!LayoutRoot()) {
    Fail("Build Failed", "The build process failed.", m_strLayoutError);
    return GoToFinishPage();
  }
  m_view.SetProgressRange(100);
  m_view.SetProgressPos(0);
  m_view.SetStatusText("Creating Disc...");
  m_view.EnableNavigation(false);
  m_startTime = m_clock();
  m_bRunning = 1;
  if (m_bEraseFirst && !EraseDisc()) {
    Fail("Build Failed", "The build process failed.", "The disc could not be erased.");
    return GoToFinishPage();
  }
  m_view.EnableProgressDetails(true, true, true);
  const bool started = m_pWriter->StartWrite();
  TakeWriterNotes();
  if (!started) {
    Fail("Build Failed", "The build process failed.",
         "Disc Write could not be started.\n" + m_pWriter->GetLastError());
    return GoToFinishPage();
  }
  // The sink ends the run.
}

bool CPublishEngine::EraseDisc() {
  m_view.EnableCancel(false);
  m_view.EnableProgressDetails(true, false, false);
  m_bEraseFirst = 0;
  m_bEraseDone = 0;
  if (!m_pWriter->Erase(true)) return false;
  m_bEraseAnimation = 1;
  m_view.SetStatusText("Erasing Disc...");
  while (!m_bEraseDone && m_pWriter->IsBusy())
    if (!m_view.Pump()) break;
  m_bEraseAnimation = 0;
  m_view.SetProgressPos(100);
  m_view.EnableCancel(true);
  return m_bEraseDone != 0;
}

void CPublishEngine::OnAnimationTick() {
  if (m_bEraseAnimation) {
    m_view.SetProgressRange(100);
    m_view.SetProgressPos(EraseAnimationPos(long(m_clock() - m_startTime), m_bDvdMedium));
    UpdateElapsed();
  } else if (m_bClosingTimerActive) {
    m_view.EnableProgressDetails(true, false, false);
    m_view.SetProgressPos(ClosingAnimationPos(long(m_clock() - m_closingStartTime), m_bDvdMedium));
    UpdateElapsed();
  }
}

void CPublishEngine::PublishToIsoImage() {
  m_nIsoFileCount = 0;
  m_bIsoMode = 1;
  m_bCopyCancelled = 0;
  if (!m_pWriter) {
    Fail("Build Failed", "The build process failed.", "CD Writer could not be started.");
    m_bIsoMode = 0;
    return GoToFinishPage();
  }
  if (!Build(false, nullptr)) {
    Fail("Build Failed", "Failed to generate project.", "");
    m_bIsoMode = 0;
    return GoToFinishPage();
  }
  const bool laidOut = LayoutRoot();
  m_view.SetProgressRange(100);
  m_view.SetProgressPos(0);
  m_view.SetStatusText("Creating ISO Image");
  m_view.EnableNavigation(false);
  m_startTime = m_clock();
  m_view.EnableProgressDetails(true, true, false);
  if (m_strIsoImagePath.empty()) {
    Fail("Build Failed", "The build process failed.", "No ISO Image destination has been specified.");
    m_bIsoMode = 0;
    return GoToFinishPage();
  }
  // Cancel stays available: the writer then removes what it had written of the image.
  m_bRunning = 1;
  m_view.EnableCancel(true);
  const bool ok = laidOut && m_pWriter->WriteIsoImage(m_strIsoImagePath);
  if (laidOut) TakeWriterNotes();
  m_bIsoMode = 0;
  if (ok) {
    Fail("Build Complete", "The build process completed successfully.", "");
    m_bSucceeded = 1;
  } else {
    Fail("Build Failed", "The build process failed.",
         m_bCopyCancelled ? "The build was cancelled."
                          : "The ISO Image could not be created.\n" +
                                (laidOut ? m_pWriter->GetLastError() : m_strLayoutError));
  }
  GoToFinishPage();
}

int CPublishEngine::CopyFiles(const std::string& source, const std::string& destination,
                              bool recurse, bool literal) {
  CPublishCopyJob job(m_onStep);
  job.m_strSource = source;
  job.m_strDestination = destination;
  job.m_bLiteralSource = literal ? 1 : 0;
  job.m_bRecurse = recurse ? 1 : 0;
  job.m_bOverwrite = 1;
  job.m_bContinueOnError = 1;
  job.m_bIncludeHiddenSystem = 1;
  job.m_fileArray.m_strExcludedNames = PublishScratchNames();
  job.m_bStampTime = m_bTimeStampFiles;
  job.m_pAbortFlag = &m_bCopyCancelled;
  job.m_pProgress = m_view.GetProgressGauge();
  job.m_pSourceText = m_view.GetBlocksWindow();
  job.m_pDestText = m_view.GetTrackWindow();
  const int rc = job.Run();
  if (rc != 0) {
    static const char* const kTexts[] = {"", "The source folder is not valid: ",
                                         "The output folder is not valid: ",
                                         "No files were found to copy: ",
                                         "The output folder does not exist: ",
                                         "These files could not be copied: "};
    m_strResultDetail = std::string(kTexts[rc >= 1 && rc <= 5 ? rc : 5]) + job.m_strErrorPath;
    if (job.m_nErrorCode) m_strResultDetail += "\n" + ReasonForError(job.m_nErrorCode);
  }
  return rc;
}

namespace {

// The native paths (relative to root) that a stored path of the obscured-name map can stand
// for: the map keeps paths in the stored form, where a backslash inside a name reads as a
// separator, so each split that names something on disk is one.
void ResolveStored(const std::string& folder, const std::vector<std::string>& parts, std::size_t at,
                   const std::string& relative, bool wantFolder, std::vector<std::string>& out) {
  std::string name;
  for (std::size_t end = at; end < parts.size(); ++end) {
    name += (end == at ? "" : "\\") + parts[end];
    struct stat st;
    if (::stat((folder + "/" + name).c_str(), &st) != 0) continue;
    if (end + 1 == parts.size()) {
      if (bool(S_ISDIR(st.st_mode)) == wantFolder) out.push_back(relative + name);
    } else if (S_ISDIR(st.st_mode)) {
      ResolveStored(folder + "/" + name, parts, end + 1, relative + name + "/", wantFolder, out);
    }
  }
}

std::vector<std::string> NativeCandidates(const std::string& root, const std::string& stored, bool folder) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= stored.size(); ++i)
    if (i == stored.size() || stored[i] == '\\') {
      parts.push_back(stored.substr(start, i - start));
      start = i + 1;
    }
  std::vector<std::string> out;
  ResolveStored(root, parts, 0, "", folder, out);
  return out;
}

// The mapped path in native form: the part the map renamed (folder names it made, which hold no
// backslash) from the mapped path, the rest from the original's native form.
std::string MappedNative(const std::string& original, const std::string& mapped,
                         const std::string& originalNative) {
  if (mapped == original) return originalNative;
  std::size_t same = 0;
  while (same < original.size() && same < mapped.size() &&
         original[original.size() - 1 - same] == mapped[mapped.size() - 1 - same])
    ++same;
  return StoredToNativePath(mapped.substr(0, mapped.size() - same)) +
         originalNative.substr(originalNative.size() - same);
}

// The old output's own files, linked into the new output so that what the publish does not
// overwrite stays as it was, without a second copy of its data. Links stay links; a folder
// of another disk inside the output cannot move with it.
safereplace::Result MirrorFolder(const std::string& from, const std::string& to, dev_t device) {
  DIR* dir = ::opendir(from.c_str());
  if (!dir) return safereplace::Result::Failure(errno);
  safereplace::Result result;
  while (const dirent* e = ::readdir(dir)) {
    const std::string name = e->d_name;
    if (name == "." || name == ".." || safereplace::IsTemporaryName(name)) continue;
    const std::string a = from + "/" + name, b = to + "/" + name;
    struct stat st;
    if (::lstat(a.c_str(), &st) != 0) {
      result = safereplace::Result::Failure(errno);
      break;
    }
    if (S_ISDIR(st.st_mode)) {
      if (st.st_dev != device) {
        result = safereplace::Result::Failure(
            EXDEV, "The output folder holds the folder of another disk \"" + a + "\".");
        break;
      }
      if (::mkdir(b.c_str(), 0700) != 0) {
        result = safereplace::Result::Failure(errno);
        break;
      }
      result = MirrorFolder(a, b, device);
      ::chmod(b.c_str(), st.st_mode & 07777);
      if (!result) break;
    } else if (S_ISLNK(st.st_mode)) {
      std::string target(std::size_t(st.st_size > 0 ? st.st_size : 4096) + 1, '\0');
      const ssize_t n = ::readlink(a.c_str(), target.data(), target.size());
      if (n < 0 || ::symlink(target.substr(0, std::size_t(n)).c_str(), b.c_str()) != 0) {
        result = safereplace::Result::Failure(errno);
        break;
      }
    } else if (S_ISREG(st.st_mode) && ::link(a.c_str(), b.c_str()) != 0) {
      // Where the disk has no hard links (or may not link this file) the file is copied.
      CFileCopyJob copy;
      copy.m_strSource = a;
      copy.m_strDestination = b;
      copy.m_bLiteralSource = 1;
      copy.m_bOverwrite = 1;
      copy.m_bIncludeHiddenSystem = 1;
      if (copy.Run() != 0) {
        result = safereplace::Result::Failure(copy.m_nErrorCode ? copy.m_nErrorCode : EIO);
        break;
      }
    }
  }
  ::closedir(dir);
  return result;
}

// Whether the output folder can be replaced as a whole: built beside it and swapped in. A
// disk's top folder (a memory stick) or one in a folder that may not be written cannot.
bool CanReplaceWhole(const std::string& folder) {
  const std::string parent = NativeParent(folder);
  struct stat self, above;
  if (::stat(parent.empty() ? "/" : parent.c_str(), &above) != 0) return false;
  if (::stat(folder.c_str(), &self) == 0 && self.st_dev != above.st_dev) return false;
  return ::access(parent.empty() ? "/" : parent.c_str(), W_OK | X_OK) == 0;
}

}  // namespace

bool CPublishEngine::DeliverFolder(const std::string& root, const std::string& into,
                                   const CBuildFileMapList* map) {
  if (!map) return CopyFiles(root + "/*.*", into + "/", true, false) == 0 && !m_bCopyCancelled;
  // Each stored path the map names is taken in turn by the entries that share it.
  std::map<std::string, std::vector<std::string>> candidates;
  std::map<std::string, std::size_t> taken;
  auto native = [&](const CBuildFileMap& entry) -> std::string {
    auto found = candidates.find(entry.OriginalPath);
    if (found == candidates.end())
      found = candidates.emplace(entry.OriginalPath, NativeCandidates(root, entry.OriginalPath, entry.IsFolder)).first;
    const std::size_t n = taken[entry.OriginalPath]++;
    return n < found->second.size() ? found->second[n] : StoredToNativePath(entry.OriginalPath);
  };
  for (const auto& entry : map->GetEntries()) {
    if (!entry->IsFolder || HasScratchPart(entry->OriginalPath)) continue;
    const std::string folder = into + "/" + MappedNative(entry->OriginalPath, entry->MappedPath, native(*entry));
    if (!CreateNativeFolderPath(folder)) {
      const int error = errno;
      m_strResultDetail = "The folder \"" + folder + "\" could not be created.\n" + ReasonForError(error);
      return false;
    }
  }
  if (CopyFiles(root + "/*.*", into + "/", false, false) != 0 || m_bCopyCancelled) return false;
  // The runtime finds the data archive beside itself when the data folder is obscured.
  const std::string archive =
      kwbuild::GetDataArchivePath(root, m_strExeName.empty() ? "autorun.exe" : m_strExeName);
  if (CopyFiles(archive, into + "/" + NameOfPath(archive), false, true) != 0 || m_bCopyCancelled)
    return false;
  for (const auto& entry : map->GetEntries()) {
    if (entry->IsFolder || HasScratchPart(entry->OriginalPath)) continue;
    const std::string from = native(*entry);
    if (CopyFiles(root + "/" + from, into + "/" + MappedNative(entry->OriginalPath, entry->MappedPath, from),
                  false, true) != 0 ||
        m_bCopyCancelled)
      return false;
  }
  return true;
}

bool CPublishEngine::FlushFolder(const std::string& folder) {
  // The replace flushes every file before the swap, which takes as long as the disk needs;
  // done here first, the window stays alive and Cancel is seen, and the replace's own flush
  // then finds nothing left to write.
  std::vector<std::string> files;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(folder, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec))
    if (it->is_regular_file(ec) && !it->is_symlink(ec)) files.push_back(it->path().string());
  m_view.SetStatusText("Writing To Disk...");
  m_view.SetProgressRange(100);
  for (std::size_t i = 0; i < files.size(); ++i) {
    const int fd = ::open(files[i].c_str(), O_RDONLY | O_CLOEXEC);
    const int error = fd < 0 ? errno : ::fsync(fd) != 0 ? errno : 0;
    if (fd >= 0) ::close(fd);
    if (error) {
      m_strResultDetail = "These files could not be written to the disk: " + files[i] + "\n" + ReasonForError(error);
      return false;
    }
    m_view.SetProgressPos(int((i + 1) * 100 / files.size()));
    m_view.Pump();
    if (m_bCopyCancelled) return false;
  }
  return true;
}

void CPublishEngine::PublishToFolder() {
  m_bRunning = 1;
  m_view.SetProgressRange(100);
  m_view.SetProgressPos(0);
  m_view.SetStatusText("Building To Folder");
  m_view.SetElapsedText("Processing Files...");
  m_view.EnableNavigation(false);
  m_view.EnableCancel(true);
  m_startTime = m_clock();
  m_bCopyCancelled = 0;

  CBuildFileMapList map;
  const bool obscure = m_bObscureNames != 0;
  const std::string root = Root();
  const std::string dest = RemoveTrailingSeparators(m_strDestinationFolder);
  // Copying into the root, or into a folder of its own, would publish into the project.
  if (IsSameFolder(dest, root) && obscure) {
    Fail("Build Failed", "The build process did not complete.",
         "Cannot obscure filenames if building to CD_ROOT folder.");
    return GoToFinishPage();
  }
  if (IsInsideFolder(dest, root)) {
    Fail("Build Failed", "The build process did not complete.",
         "The output folder cannot lie inside the CD_ROOT folder.");
    return GoToFinishPage();
  }
  if (!Build(obscure, obscure ? &map : nullptr)) {
    Fail("Build Failed", "Failed to generate project.", "");
    return GoToFinishPage();
  }
  if (IsSameFolder(dest, root)) {
    Fail("Build Complete", "The build process completed successfully.", "");
    m_bSucceeded = 1;
    return GoToFinishPage();
  }
  if (const std::string link = FindUnlistableLink(root, PublishScratchNames()); !link.empty()) {
    Fail("Build Failed", "The build process did not complete.", link);
    return GoToFinishPage();
  }
  auto failed = [&] {
    const std::string detail = m_strResultDetail;
    Fail("Build Failed", "The build process did not complete.",
         m_bCopyCancelled ? "The build was cancelled." : detail);
    GoToFinishPage();
  };
  // The new output is built beside the old one, which it replaces only once it is complete:
  // a failed or cancelled run leaves the old output as it was.
  const std::string target = safereplace::ResolveTarget(dest);
  if (!CreateNativeFolderPath(NativeParent(target))) {
    const int error = errno;
    m_strResultDetail = "The output folder could not be created.\n" + ReasonForError(error);
    return failed();
  }
  // What killed publishes left beside the output (and in it, when it is written in place) goes.
  safereplace::RemoveStaleTemporaries(NativeParent(target));
  safereplace::RemoveStaleTemporaries(target);
  // The folder that holds the open project is never swapped under it; nor can a disk's top
  // folder be. Each file is then still written beside its old copy and renamed over it.
  const bool holdsProject = IsInsideFolder(root, target);
  if (holdsProject || !CanReplaceWhole(target)) {
    m_publishLog.push_back("The output folder \"" + target + "\" " +
                           (holdsProject ? "holds the project" : "could not be replaced as a whole") +
                           ", so its files were replaced one by one.");
    if (!CreateNativeFolderPath(target)) {
      const int error = errno;
      m_strResultDetail = "The output folder could not be created.\n" + ReasonForError(error);
      return failed();
    }
    DeletePreviewLeftovers(target);
    if (!DeliverFolder(root, target, obscure ? &map : nullptr)) return failed();
  } else {
    m_strResultDetail.clear();
    const safereplace::Result replaced =
        safereplace::ReplaceFolder(target, [&](const std::string& staged) {
          struct stat old;
          if (::stat(target.c_str(), &old) == 0) {
            if (safereplace::Result kept = MirrorFolder(target, staged, old.st_dev); !kept) {
              m_strResultDetail = "The files of the old output could not be kept.\n" + kept.reason;
              return kept;
            }
          }
          DeletePreviewLeftovers(staged);
          if (!DeliverFolder(root, staged, obscure ? &map : nullptr) || !FlushFolder(staged)) {
            // The user knows the output by its own name, not the one it was built under.
            for (std::size_t at; (at = m_strResultDetail.find(staged)) != std::string::npos;)
              m_strResultDetail.replace(at, staged.size(), target);
            return safereplace::Result::Failure(m_bCopyCancelled ? ECANCELED : EIO,
                                                m_strResultDetail);
          }
          return safereplace::Result();
        });
    if (!replaced) {
      if (m_strResultDetail.empty())
        m_strResultDetail = "The output folder \"" + target + "\" could not be replaced.\n" + replaced.reason;
      return failed();
    }
  }
  Fail("Build Complete", "The build process completed successfully.", "");
  m_bSucceeded = 1;
  GoToFinishPage();
}

bool CPublishEngine::CreateInitialZip(const std::string& zipPath) {
  m_view.EnableNavigation(false);
  CBuildRequest request;
  request.ExeName = "autorun.exe";
  if (!DoBuildDialog(&request)) {
    Fail("Build Failed", "Failed to generate project.", "");
    return false;
  }
  if (const std::string link = FindUnlistableLink(Root(), PublishScratchNames()); !link.empty()) {
    Fail("Build Failed", "An error occured while creating the inital zip file.", link);
    return false;
  }
  CZipCompressJob job;
  job.SetArchivePath(zipPath);
  job.ClearItems();
  job.AddItem(Root() + "/*.*");
  job.SetRecurse(1);
  job.SetPathOption(1);
  job.SetCompressionLevel(5);
  job.SetExclusionList(PublishScratchExclusions());
  if (m_bEncrypt) job.SetPassword(1, GetSfxPassword());
  m_view.SetProgressRange(100);
  m_view.SetProgressPos(0);
  job.SetProgressControls(m_view.GetProgressGauge(), m_view.GetBlocksWindow(), nullptr);
  m_view.SetStatusText("Creating Initial Zip File");
  m_view.SetElapsedText("Processing Files...");
  m_view.SetTrackText("");
  m_bZipCancelled = 0;
  job.m_pCancelFlag = &m_bZipCancelled;
  if (m_onStep) m_onStep();
  const int rc = m_bZipCancelled ? 48 : job.Run();
  m_view.EnableCancel(true);
  if (rc == 0 && !m_bZipCancelled) return true;
  std::string detail;
  switch (rc) {
    case 2: case 3: case 8: detail = "The zip file appears to have been corrupted."; break;
    case 15: detail = "Could not create the zip file."; break;
    case 18: detail = "The zip file was not found, or the zip file is locked."; break;
    case 19: detail = "The disk was not ready, or a hardware error occured."; break;
    default: detail = m_bZipCancelled ? "The process was cancelled." : "Please try again."; break;
  }
  // The system's or libzip's own words: in place of a guess, after a fixed text.
  if (const std::string& why = job.GetFailureText(); !m_bZipCancelled && !why.empty())
    detail = rc == 19 || detail == "Please try again." ? why : detail + " " + why;
  Fail("Build Failed", "An error occured while creating the inital zip file.", detail);
  return false;
}

void CPublishEngine::PublishToCompressedExe() {
  m_strCompressedOutputPath = WithExeExtension(m_strCompressedOutputPath);
  const std::string output = StoredToNativePath(m_strCompressedOutputPath);
  m_bRunning = 1;
  m_startTime = m_clock();
  // The archive and the executable are made in a private folder beside the output, which the
  // finished executable replaces only at the end: a failed or cancelled run leaves the
  // previous file and no part of the new one.
  // Its name carries the process id, so that the next run removes what a killed one left.
  const std::string work = safereplace::TemporaryPathFor(output);
  if (CreateFolderPath(FolderOfPath(work))) {
    safereplace::RemoveStaleTemporaries(FolderOfPath(work));
    std::error_code gone;
    fs::remove_all(work, gone);  // a leftover of a process that had this id before
  }
  // The reason is taken where the failing call returns: any call after it may change errno.
  int error = CreateFolderPath(FolderOfPath(work)) ? 0 : (errno ? errno : ENOTDIR);
  if (!error && ::mkdir(work.c_str(), 0700) != 0) error = errno;
  if (error) {
    // Said by the output's name: the work folder is a temporary the user never chose.
    Fail("Build Failed", "An error occured while creating the inital zip file.",
         "\"" + output + "\": " + safereplace::ReasonForError(error));
    return GoToFinishPage();
  }
  const std::string zipPath = work + "/SEZip.zip";
  const std::string partial = work + "/" + NameOfPath(output);
  auto cleanUp = [&] {
    std::error_code ec;
    fs::remove_all(work, ec);
  };
  if (!CreateInitialZip(zipPath)) {
    // The archive is a part of the executable that failed: the user knows that by its name.
    // A failed build has said why in its own log, and leaves no reason here to name it with.
    if (!m_bZipCancelled && !m_strResultDetail.empty())
      m_strResultDetail = "\"" + output + "\": " + m_strResultDetail;
    cleanUp();
    return GoToFinishPage();
  }
  CSfxExeWriter writer;
  writer.m_strStubPath = RemoveTrailingSeparators(m_doc.GetProgramFolder()) + "/Data/sfe.dat";
  writer.m_strZipPath = zipPath;
  writer.m_strOutputPath = partial;
  writer.Message = m_strWindowTitle;
  writer.Run = "autorun.exe";
  writer.Prog = m_bShowProgressWindow;
  writer.UsePW = m_bEncrypt;
  writer.m_pProgress = m_view.GetProgressGauge();
  m_view.SetProgressRange(100);
  m_view.SetProgressPos(0);
  m_view.SetStatusText("Creating Executable File");
  m_view.SetElapsedText("Appending data...");
  m_view.SetBlocksText(zipPath);
  m_view.EnableCancel(false);
  bool ok = writer.Write();
  std::error_code ec;
  if (ok) {
    if (const int fault = safereplace::StepFault(safereplace::Step::Rename, output))
      ec.assign(fault, std::generic_category());
    else
      fs::rename(partial, output, ec);
    if (ec) {
      ok = false;
      writer.m_strLastError = "Failed to create \"" + output + "\": " + ec.message();
    }
  }
  if (!ok) {
    // The executable is written under a temporary name: the user knows it by its own.
    std::string why = writer.m_strLastError;
    for (std::size_t at; (at = why.find(partial)) != std::string::npos;)
      why.replace(at, partial.size(), output);
    Fail("Build Failed", "The Compressed Executable file could not be created.", why);
  } else {
    const std::string inf = FolderOfPath(output) + "/autorun.inf";
    std::string infError;
    if (m_bAutorunEnabled) {
      if (!CBuildDriver::WriteProfileEntry(inf, "AutoRun", "OPEN", NameOfPath(output), &infError))
        infError = "Failed to write \"" + inf + "\": " + infError;
    } else {
      fs::remove(inf, ec);
    }
    if (!infError.empty()) {
      Fail("Build Failed", "An error occured generating the script file.", infError);
    } else {
      Fail("Build Successful", "The Compressed Executable file has been created properly.", "");
      m_bSucceeded = 1;
    }
  }
  cleanUp();
  m_view.EnableCancel(true);
  GoToFinishPage();
}

bool CPublishEngine::RequestCancel() {
  // A second press while the question or the pump below runs asks nothing more.
  if (!m_bRunning || m_bCancelAsked) return false;
  struct Asked {
    bool& flag;
    explicit Asked(bool& f) : flag(f) { flag = true; }
    ~Asked() { flag = false; }
  } asked(m_bCancelAsked);
  if (platform::ShowMessageBox("Are you sure you want to cancel this operation?",
                               platform::MessageButtons::YesNo, platform::MessageIcon::Question,
                               "Cancel Write") != platform::MessageAnswer::Yes)
    return false;
  switch (m_nTargetKind) {
    case kTargetFolder:
      m_view.SetStatusText("Cancelling...");
      m_bCopyCancelled = 1;
      break;
    case kTargetCompressedExe:
      m_view.SetBusyCursor(true);
      m_view.SetStatusText("Cancelling...");
      m_view.SetElapsedText("Please Wait...");
      m_view.EnableCancel(false);
      m_bZipCancelled = 1;
      break;
    default:
      m_view.SetStatusText("Cancelling Burn...");
      m_view.EnableCancel(false);
      m_bCopyCancelled = 1;
      if (m_pWriter) m_pWriter->Abort();
      break;
  }
  m_view.Pump();
  return true;
}

void CPublishEngine::OnSystemClose() {
  if (m_bRunning && m_pWriter) m_pWriter->Abort();
}
