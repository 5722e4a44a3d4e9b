// The project file: the "DocumentData" tree, its writer and reader, and the opening of a file.
#include <sys/stat.h>
#include <cerrno>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <system_error>

#include "document/DesignDoc.h"
#include "document/ImportServices.h"
#include "document/ModelXml.h"
#include "document/NewProjectServices.h"
#include "document/ProjectPrefetch.h"
#include "foundation/Paths.h"
#include "foundation/SafeReplace.h"
#include "foundation/TextCodec.h"
#include "foundation/TextFile.h"
#include "foundation/XmlDocument.h"
#include "platform/file/ReadFile.h"
#include "platform/framework/Prompt.h"

namespace {

// Pages beyond which the page tabs are switched off when a project opens.
constexpr int kPageTabsLimit = 250;

// Whether two paths name one file (links resolved; the files need not exist).
bool SamePath(const std::string& a, const std::string& b) {
  std::error_code ec1, ec2;
  const auto ca = std::filesystem::weakly_canonical(StoredToNativePath(a), ec1);
  const auto cb = std::filesystem::weakly_canonical(StoredToNativePath(b), ec2);
  if (ec1 || ec2) return StoredToNativePath(a) == StoredToNativePath(b);
  return ca == cb;
}

bool WriteTopLevel(CXmlDocument& doc, const std::string& version) {
  if (!doc.AddElement("DocumentData")) return false;
  XmlWriteString(doc, "ProductVersion", version);
  XmlWriteString(doc, "ProductID", kProjectFormatId);
  XmlWriteString(doc, "QXProductName", kProductName);
  XmlWriteString(doc, "ProductType", "Commercial");
  return true;
}

}  // namespace

bool WritePages(const CPageTable& pages, CXmlDocument& doc, int count) {
  count = std::min(count, kMaxPages);
  for (int i = 0; i < count; ++i) {
    const CKivraMenuPage* page = pages[size_t(i)].get();
    if (page && !page->WriteXml(doc, false)) return false;
  }
  return true;
}

bool ReadPages(CPageTable& pages, CXmlDocument& doc) {
  doc.ResetChildPosition();
  bool ok = true;
  int index = 0;
  while (doc.FindChildElement("Page")) {
    if (index >= kMaxPages) return false;
    auto page = std::make_unique<CKivraMenuPage>();
    if (ok) {
      int parent, element, child;
      doc.GetPosition(parent, element, child);
      ok = page->ReadXml(doc, false);
      // A failed read may leave the cursor anywhere; the next page follows this one.
      doc.SetPosition(parent, element, child);
    }
    pages[size_t(index++)] = std::move(page);
  }
  return ok;
}

bool ReadProjectInfo(CKivraProjectInfo& info, CXmlDocument& doc) {
  doc.ResetChildPosition();
  if (!doc.FindChildElement("ProjectInfo")) return false;
  return info.ReadXml(doc);
}

bool CDesignDoc::WriteProjectXml(CXmlDocument& doc) {
  doc.SetDocText("");
  if (!WriteTopLevel(doc, m_strProgramVersion)) return false;
  bool ok = m_docInfo.WriteXml(doc);
  ok = m_projectInfo.WriteXml(doc) && ok;
  ok = WritePages(m_pages, doc, GetPageCount()) && ok;
  ok = m_missingTech.WriteXml(doc, &m_requiredTechs) && ok;
  ok = m_publishSettings.WriteXml(doc) && ok;
  return ok;
}

// The text WriteProjectXml builds, made faster: each page is written into a small document of
// its own and the texts are joined, instead of growing one large tree element by element.
std::string CDesignDoc::BuildProjectText(bool& ok) {
  CXmlDocument doc;
  ok = WriteTopLevel(doc, m_strProgramVersion);
  ok = m_docInfo.WriteXml(doc) && ok;
  ok = m_projectInfo.WriteXml(doc) && ok;
  const size_t head = doc.DocText().rfind("</DocumentData>");
  ok = m_missingTech.WriteXml(doc, &m_requiredTechs) && ok;
  ok = m_publishSettings.WriteXml(doc) && ok;
  const std::string& text = doc.DocText();
  if (head == std::string::npos) return text;
  // The pages go between the project information and the dependency settings.
  size_t pagesAt = text.find("<MissingTechs", head);
  if (pagesAt == std::string::npos) pagesAt = text.find("<ProgramPrefs", head);
  if (pagesAt == std::string::npos) pagesAt = text.rfind("</DocumentData>");

  std::string out;
  out.reserve(text.size() + size_t(GetPageCount()) * 8192);
  out.append(text, 0, pagesAt);
  const int count = GetPageCount();
  constexpr std::string_view kOpen = "<R>\r\n", kClose = "</R>\r\n";
  for (int i = 0; i < count && ok; ++i) {
    CXmlDocument page;
    page.AddElement("R");
    ok = m_pages[size_t(i)]->WriteXml(page, false);
    const std::string& pageText = page.DocText();
    if (pageText.size() < kOpen.size() + kClose.size() || pageText.compare(0, kOpen.size(), kOpen) != 0) {
      ok = false;
      break;
    }
    out.append(pageText, kOpen.size(), pageText.size() - kOpen.size() - kClose.size());
  }
  out.append(text, pagesAt, std::string::npos);
  return out;
}

bool CDesignDoc::SaveProjectXml(const std::string& path, bool clearModified) {
  m_lastSaveFailure = SaveFailure::None;
  m_strLastFileError.clear();
  const bool frame = Frame().HasMainFrame();
  if (frame) Frame().SetStatusText("Saving document...");
  bool built = false;
  std::string text = BuildProjectText(built);
  // A project file missing a page would lose it at the next open: nothing is written.
  if (!built) {
    m_lastSaveFailure = SaveFailure::TextNotBuilt;
    m_strLastFileError = "A page of the project could not be written, so the project file was "
                         "left as it was.";
    if (frame) Frame().SetStatusText("The project could not be saved: " + m_strLastFileError);
    return false;
  }
  // The file keeps the code page it was read in until the project holds a character that code
  // page cannot hold; then it becomes UTF-8 rather than lose that character.
  const int codePage =
      textcodec::EncodeFileText(text, m_nFileCodePage) ? m_nFileCodePage : textcodec::kUtf8CodePage;
  // The file is replaced only once the new text is complete on disk, and only then is the
  // project no longer modified.
  std::string reason;
  if (WriteTextFile(path, text, &reason) != 0) {
    m_lastSaveFailure = SaveFailure::WriteFailed;
    m_strLastFileError = reason;
    if (frame) Frame().SetStatusText("The project could not be saved: " + reason);
    return false;
  }
  if (clearModified) {
    SetModifiedFlag(false);
    ForgetOwnRecoveryNote();
  }
  if (HasProjectFile() && SamePath(path, m_strPathName)) RecordFileStamp();
  if (frame) Frame().ShowIdlePrompt();
  if (clearModified && codePage != m_nFileCodePage) {
    platform::ShowMessageBox(
        "This project now holds characters that code page " + std::to_string(m_nFileCodePage) +
            ", in which it was saved until now, cannot hold. It has been saved as UTF-8 so that "
            "nothing is lost; older versions of Kivra Workshop may show some of its characters "
            "differently.",
        platform::MessageButtons::Ok, platform::MessageIcon::Information, "Notice");
    m_nFileCodePage = codePage;
  }
  return true;
}

bool CDesignDoc::ReadProjectXml(CXmlDocument& doc, std::unique_ptr<CPageTable> pagesRead,
                                bool pagesReadWell) {
  std::string id;
  if (!doc.FindElement("/DocumentData") || !XmlReadString(doc, "ProductID", id)) return false;
  m_docInfo.ReadXml(doc);
  if (!ReadProjectInfo(m_projectInfo, doc)) return false;
  if (pagesRead) {
    for (size_t i = 0; i < m_pages.size(); ++i)
      if ((*pagesRead)[i]) m_pages[i] = std::move((*pagesRead)[i]);
    if (!pagesReadWell) return false;
  } else if (!ReadPages(m_pages, doc)) {
    return false;
  }
  doc.ResetChildPosition();
  m_missingTech.ReadXml(doc, &m_requiredTechs);
  doc.ResetChildPosition();
  m_publishSettings.ReadXml(doc);
  return true;
}

// Why a project file could not be taken in, as one sentence for the load message.
static std::string LoadFailureReason(const std::string& file, const CXmlDocument& doc) {
  if (file.empty()) return "The file does not exist.";
  if (doc.GetErrorLine() > 0)
    return "Line " + std::to_string(doc.GetErrorLine()) + ": " + doc.GetErrorText() + ".";
  struct stat st {};
  if (::stat(file.c_str(), &st) != 0) return safereplace::ReasonForError(errno);
  if (!S_ISREG(st.st_mode)) return "It is not a file.";
  if (static_cast<uint64_t>(st.st_size) > CXmlDocument::kMaxTextSize) return "The file is too large.";
  if (FILE* f = platform::OpenRegularFileStream(file)) {
    std::fclose(f);
  } else {
    return errno == EISDIR || errno == ENXIO ? "It is not a file."
                                             : safereplace::ReasonForError(errno);
  }
  // The reader's own reason when it has one without a line (an encoding it does not read).
  if (!doc.GetErrorText().empty()) return doc.GetErrorText() + ".";
  return "The file holds no XML element.";
}

bool CDesignDoc::LoadProjectXml(const std::string& path, std::string& openedPath) {
  openedPath.clear();
  if (Frame().HasMainFrame()) Frame().SetStatusText("Loading document...");
  const auto idle = [this] {
    if (!Frame().IsDeferredOpen()) Frame().ShowIdlePrompt();
  };
  // A file that cannot be taken in says why, so that a damaged project can be mended by hand.
  const auto fail = [&](const std::string& reason) {
    ShowLoadMessage("Error: couldn't load " + path + "\r\n\r\n" + reason);
    idle();
    return false;
  };
  const std::string file = FindExistingPathNoCase(path);
  int codePage = textcodec::kUtf8CodePage;
  std::unique_ptr<CProjectPrefetch> ahead = std::move(m_pPrefetch);
  std::unique_ptr<CXmlDocument> owned = ahead ? ahead->Take(file, codePage) : nullptr;
  bool pagesReadWell = false;
  std::unique_ptr<CPageTable> pagesRead = ahead ? ahead->TakePages(pagesReadWell) : nullptr;
  const bool prefetched = owned != nullptr;
  if (!prefetched) owned = std::make_unique<CXmlDocument>();
  CXmlDocument& doc = *owned;
  if (!prefetched &&
      (file.empty() || !textcodec::LoadXmlFile(file, doc, &codePage) || !doc.HasRootElement()))
    return fail(LoadFailureReason(file, doc));
  std::string id;
  if (!doc.FindElement("DocumentData"))
    return fail("The file is not a Kivra Workshop project: it has no DocumentData element.");
  if (!XmlReadString(doc, "ProductID", id))
    return fail("The DocumentData element has no ProductID.");
  if (id != kProjectFormatId) {
    std::string text = "Not a valid Kivra Workshop 6.0 file: Unrecognized file format.";
    std::string writer;
    if (XmlReadString(doc, "QXProductName", writer))
      text += "\r\nThis file was created in: " + writer;
    ShowLoadMessage(text);
    idle();
    return false;
  }
  if (!ReadProjectXml(doc, std::move(pagesRead), pagesReadWell))
    return fail("Its project information or its pages are damaged.");
  m_nFileCodePage = codePage;
  Frame().ShowIdlePrompt();
  if (ahead) {
    ahead->Discard(std::move(owned));
    m_pPrefetchSpent = std::move(ahead);
  }
  return true;
}

bool CDesignDoc::HasProjectFile() const {
  return !m_strPathName.empty() && m_strPathName != "Untitled" &&
         m_strPathName.find_first_of("\\/") != std::string::npos;
}

void CDesignDoc::RecordFileStamp() {
  m_fileStamp = SFileStamp();
  struct stat st {};
  if (::stat(StoredToNativePath(m_strPathName).c_str(), &st) != 0) return;
  m_fileStamp.valid = true;
  m_fileStamp.device = uint64_t(st.st_dev);
  m_fileStamp.inode = uint64_t(st.st_ino);
  m_fileStamp.size = uint64_t(st.st_size);
  m_fileStamp.seconds = int64_t(st.st_mtim.tv_sec);
  m_fileStamp.nanoseconds = int64_t(st.st_mtim.tv_nsec);
}

bool CDesignDoc::HasFileChangedOnDisk() const {
  if (!m_fileStamp.valid || !HasProjectFile()) return false;
  struct stat st {};
  // A file that went is written again without a question: nothing of it can be lost.
  if (::stat(StoredToNativePath(m_strPathName).c_str(), &st) != 0) return false;
  SFileStamp now;
  now.valid = true;
  now.device = uint64_t(st.st_dev);
  now.inode = uint64_t(st.st_ino);
  now.size = uint64_t(st.st_size);
  now.seconds = int64_t(st.st_mtim.tv_sec);
  now.nanoseconds = int64_t(st.st_mtim.tv_nsec);
  return !(now == m_fileStamp);
}

std::string CDesignDoc::SaveFailureMessage(const std::string& path) const {
  return platform::WithReason("The project could not be saved to\r\n" + path, m_strLastFileError);
}

bool CDesignDoc::OnSaveDocument(const std::string& path) {
  m_lastSaveFailure = SaveFailure::None;
  m_strLastFileError.clear();
  const bool ownFile = HasProjectFile() && SamePath(path, m_strPathName);
  if (ownFile && m_bOpenedReadOnly) {
    m_lastSaveFailure = SaveFailure::ReadOnly;
    m_strLastFileError = "The project was opened read-only, as another designer has it open.";
    return false;
  }
  // The author's read-only mark is kept: such a file is saved only under another name.
  const std::string target = safereplace::ResolveTarget(StoredToNativePath(path));
  if (safereplace::IsReadOnlyFile(target)) {
    m_lastSaveFailure = SaveFailure::ReadOnly;
    m_strLastFileError = safereplace::kReadOnlyReason;
    return false;
  }
  if (ownFile && HasFileChangedOnDisk()) {
    const auto answer = platform::ShowMessageBox(
        "The project file\r\n\r\n" + path +
            "\r\n\r\nhas been changed on disk since you opened or last saved it, perhaps by "
            "another designer or program. Saving now replaces those changes with yours.\r\n\r\n"
            "Do you want to overwrite it?",
        platform::MessageButtons::YesNo, platform::MessageIcon::Warning,
        "Project Changed on Disk");
    if (answer != platform::MessageAnswer::Yes) {
      m_lastSaveFailure = SaveFailure::Declined;
      return false;
    }
  }
  return SaveProjectXml(path, true);
}

bool CDesignDoc::CheckProjectLock(const std::string& path, bool& readOnly,
                                  std::string& recovered) {
  readOnly = false;
  recovered.clear();
  SProjectLockOwner owner;
  const std::string file = FindExistingPathNoCase(path);
  if (file.empty() || !CProjectLock::ReadOwner(file, owner)) return true;
  // A lock this designer holds is simply kept.
  if (owner.IsThisProcess()) return true;
  if (owner.IsStale()) {
    // The designer that left it ended without closing the project (killed, crashed, the power
    // went): its newest autosave copy may hold work the file lacks. The lock is taken over.
    SRecoveryCopy copy;
    if (m_strContentSource.empty() && FindCopyBesideDeadLock(file, copy) &&
        copy.copyPath != m_strRecoveryCopyLeft &&
        platform::ShowMessageBox(RecoveryOfferText(copy), platform::MessageButtons::YesNo,
                                 platform::MessageIcon::Question, "Restore Unsaved Changes") ==
            platform::MessageAnswer::Yes)
      recovered = copy.copyPath;
    return true;
  }
  const auto answer = platform::ShowMessageBox(
      "The project\r\n\r\n" + path + "\r\n\r\nis open in another designer: " +
          owner.Describe() +
          ".\r\n\r\nClick Yes to open it read-only: your changes can then only be saved under "
          "another name (Save As).\r\nClick No to open it anyway: whichever designer saves last "
          "replaces the other's changes.\r\nClick Cancel to leave it closed.",
      platform::MessageButtons::YesNoCancel, platform::MessageIcon::Warning, "Project In Use");
  if (answer == platform::MessageAnswer::Cancel) return false;
  readOnly = answer == platform::MessageAnswer::Yes;
  return true;
}

struct CDesignDoc::SKeptProject {
  // Everything of the project file but its pages, as the file holds it.
  CXmlDocument head;
  bool headKept = false;
  CPageTable pages;
  std::deque<std::unique_ptr<CCheckPointInfo>> undo, redo;
  std::string path, title;
  bool modified = false, readOnly = false;
  SFileStamp stamp;
  int codePage = textcodec::kUtf8CodePage;
  int currentPage = 0;
  platform::media::MaskRegion mask;
};

std::shared_ptr<CDesignDoc::SKeptProject> CDesignDoc::KeepOpenProject() {
  auto kept = std::make_shared<SKeptProject>();
  // The pages move as they are; the rest is small and goes through its own file form.
  CXmlDocument& head = kept->head;
  bool ok = WriteTopLevel(head, m_strProgramVersion);
  ok = ok && m_docInfo.WriteXml(head);
  ok = ok && m_projectInfo.WriteXml(head);
  ok = ok && m_missingTech.WriteXml(head, &m_requiredTechs);
  ok = ok && m_publishSettings.WriteXml(head);
  kept->headKept = ok;
  for (size_t i = 0; i < m_pages.size(); ++i) kept->pages[i] = std::move(m_pages[i]);
  kept->undo = std::move(m_undoList);
  kept->redo = std::move(m_redoList);
  kept->path = m_strPathName;
  kept->title = m_strTitle;
  kept->modified = m_bModified;
  kept->readOnly = m_bOpenedReadOnly;
  kept->stamp = m_fileStamp;
  kept->codePage = m_nFileCodePage;
  kept->currentPage = m_nCurrentPage;
  kept->mask = m_windowMask;
  m_undoList.clear();
  m_redoList.clear();
  m_bOpenedReadOnly = false;
  m_fileStamp = SFileStamp();
  DeleteContents();
  return kept;
}

void CDesignDoc::RestoreKeptProject(SKeptProject& kept) {
  // Whatever the failed load left goes first.
  DeleteContents();
  if (kept.headKept) {
    // Read back from what was written a moment ago; no page in it, so none is read.
    CXmlDocument head;
    if (head.SetDocText(kept.head.DocText())) (void)ReadProjectXml(head);
  }
  for (size_t i = 0; i < m_pages.size(); ++i) m_pages[i] = std::move(kept.pages[i]);
  m_undoList = std::move(kept.undo);
  m_redoList = std::move(kept.redo);
  SetPathName(kept.path, false);
  m_strTitle = kept.title;
  m_bModified = kept.modified;
  m_bOpenedReadOnly = kept.readOnly;
  m_fileStamp = kept.stamp;
  m_nFileCodePage = kept.codePage;
  m_nCurrentPage = kept.currentPage;
  m_windowMask = kept.mask;
}

void CDesignDoc::ShowLoadMessage(const std::string& text) {
  if (m_bHoldLoadMessages)
    m_heldLoadMessages.push_back(text);
  else
    platform::ShowMessageBox(text);
}

void CDesignDoc::ShowHeldLoadMessages() {
  m_bHoldLoadMessages = false;
  std::vector<std::string> held;
  held.swap(m_heldLoadMessages);
  for (const std::string& text : held) platform::ShowMessageBox(text);
}

bool CDesignDoc::OnOpenDocument(const std::string& path) {
  if (Frame().IsDeferredOpen()) return true;
  // Asked before anything closes, so that Cancel leaves the open project as it is.
  bool readOnly = false;
  std::string recovered;
  if (!CheckProjectLock(path, readOnly, recovered)) return false;

  const std::string native = FindExistingPathNoCase(path);
  if (!native.empty() && safereplace::IsReadOnlyFile(native))
    platform::ShowMessageBox("The file that you are opening:\n\n" + path +
                                 "\n\nis read-only.  You will not be able to save changes that "
                                 "you make to this file without saving it with a different "
                                 "filename.",
                             platform::MessageButtons::Ok, platform::MessageIcon::Information,
                             "Notice: Read-Only File");

  // The open project is only set aside: a load that fails (a damaged file, a folder in its
  // place, an import that stops half way) puts it back, with its changes, before saying why.
  // An open inside this one (a converted or unpacked project) holds its messages for this one.
  const bool outermost = !m_bHoldLoadMessages;
  m_bHoldLoadMessages = true;
  std::shared_ptr<SKeptProject> kept = KeepOpenProject();
  const auto refresh = [this] {
    RefreshPageTabs();
    if (Frame().HasMainFrame()) {
      Frame().UpdateProjectExplorer(0);
      Frame().UpdateProjectExplorer(4);
      Frame().RefreshPageSelector();
    }
  };
  const auto failed = [&] {
    RestoreKeptProject(*kept);
    // Without a project to go back to, the start-up action is asked for again.
    if (!HasProjectFile()) {
      if (m_strPathName.empty()) SetPathName("Untitled", false);
      m_bStartupActionPending = 1;
    }
    Frame().InvalidateMainWindow(true);
    refresh();
    if (outermost) ShowHeldLoadMessages();
    return false;
  };

  std::string openedPath;
  bool handled = false;
  bool result = false;
  if (OpenOlderOrArchive(path, openedPath, handled, result)) {
    if (!result) return failed();
    kept.reset();
    if (outermost) ShowHeldLoadMessages();
    return true;
  }
  if (!handled) {
    const std::string& source =
        !recovered.empty() ? recovered : m_strContentSource.empty() ? path : m_strContentSource;
    result = LoadProjectXml(source, openedPath);
  }
  if (!result) return failed();
  kept.reset();
  // The project that was open is closed cleanly now.
  ForgetOwnRecoveryNote();
  const std::string opened = openedPath.empty() ? path : openedPath;

  // The project still opens; adding media fails later, so the reason is shown now.
  if (!m_projectResources.Open(opened))
    Frame().SetStatusText("The project's media folders could not be prepared: " +
                          m_projectResources.GetLastErrorText());
  Frame().AddToRecentFileList(opened);
  ReloadPluginActions();
  Frame().ResetProjectBrowser();
  LoadWindowMask();
  SetCurrentPage(0, true);
  SetPathName(opened, false);
  // Restored from a recovery copy, the changes are still to be saved.
  SetModifiedFlag(!recovered.empty());
  RecordFileStamp();
  m_bOpenedReadOnly = readOnly;
  // The project that was open is closed now: its lock goes, the new one's comes. A folder that
  // takes no lock (read-only, full) still opens; it just stays unlocked.
  m_lock.Release();
  if (!readOnly) (void)m_lock.Acquire(StoredToNativePath(opened));
  // What killed saves of earlier runs left beside the project goes now.
  const std::string folder = FolderOfPath(StoredToNativePath(opened));
  safereplace::RemoveStaleTemporaries(folder.empty() ? "." : folder);
  safereplace::RemoveStaleTemporaries(GetAutoSaveFolder());
  Frame().StartProjectThreads(m_projectResources.GetBaseFolder());
  Frame().ResetDesignView();
  if (m_preferences.AutoSaveEnabled) Frame().SetAutoSaveTimer(m_preferences.AutoSaveInterval);

  // Too many pages turn the tabs off for this project alone: the next one has them again as the
  // author's preference says.
  const bool tabsWanted = m_preferences.ShowPageTabs != 0;
  if (tabsWanted && GetPageCount() > kPageTabsLimit) {
    platform::ShowMessageBox(
        "The project that you are opening has more than 250 pages.\r\nThe page tabs will be "
        "automatically turned off since they\r\nwill cause the design environment will run to "
        "slowly with\r\nthis many pages. You can turn the page tabs back on at any\r\ntime by "
        "selecting View | Page Tabs from the menu.",
        platform::MessageButtons::Ok, platform::MessageIcon::Warning, "Notice");
  }
  Frame().ShowPageTabsForProject(tabsWanted && GetPageCount() <= kPageTabsLimit);
  refresh();
  if (!recovered.empty()) {
    SRecoveryCopy noted;
    if (FindRecoveryCopy(noted) && SamePath(noted.projectPath, opened)) ForgetRecoveryCopy();
  }
  if (outermost) ShowHeldLoadMessages();
  return true;
}
