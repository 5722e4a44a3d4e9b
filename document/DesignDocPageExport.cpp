// Page export and import: chosen pages with their media as one ".xpg" zip archive, and such
// an archive added to the open project.
#include <strings.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <utility>

#include "document/DesignDoc.h"
#include "document/KivraMenuPage.h"
#include "foundation/FileEntry.h"
#include "foundation/FileJobs.h"
#include "foundation/Paths.h"
#include "foundation/ProgressDialog.h"
#include "foundation/ShellServices.h"
#include "foundation/UnzipJob.h"
#include "foundation/XmlDocument.h"
#include "objects/ObjectClipboard.h"
#include "platform/framework/Prompt.h"
#include "platform/zip/Zip.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kPageDataName = "ac_page_data.xml";
constexpr const char* kPagesRoot = "QX_PAGES_LIST";
constexpr const char* kPagesFullText =
    "Maximum number of pages reached.  Cannot continue adding pages.";

// The model's fields that name media files the archive carries.
constexpr const char* kMediaFieldTags[] = {"Filename", "MouseClickSound", "MouseOverSound",
                                           "MovieFile"};

bool SameNoCase(const std::string& a, const std::string& b) {
  return strcasecmp(a.c_str(), b.c_str()) == 0;
}

void RemoveExistingFile(const std::string& path) {
  ::chmod(path.c_str(), 0644);
  std::error_code ec;
  fs::remove(path, ec);
}

// A fresh private folder below the temporary-files folder: a fixed name there could be
// prepared by someone else sharing the folder.
std::string MakeWorkingFolder(const std::string& tempFolder, const std::string& prefix) {
  std::string base = RemoveTrailingSeparators(StoredToNativePath(tempFolder));
  if (base.empty()) base = fs::temp_directory_path().string();
  std::error_code ec;
  fs::create_directories(base, ec);
  std::string pattern = base + "/" + prefix + "XXXXXX";
  if (!::mkdtemp(pattern.data())) return {};
  // The unzip job names what it wrote below the canonical folder.
  const fs::path canonical = fs::weakly_canonical(pattern, ec);
  return ec ? pattern : canonical.string();
}

void RemoveWorkingFolder(const std::string& folder) {
  std::error_code ec;
  if (!folder.empty()) fs::remove_all(folder, ec);
}

// The member of a media file: its path below the project's root folder, so that files of the
// same name in different folders stay apart; the bare name for a file outside it.
std::string MediaMemberName(const CProjectResourceManager& resources, const std::string& full) {
  std::string relative;
  resources.MakeRelativePath(full, relative);
  std::string member = StoredToNativePath(relative);
  std::string confined;
  if (member.empty() || !ResolveConfinedPath(resources.GetBaseFolder(), member, confined))
    return NameOfPath(full);
  return member;
}

// The progress dialog of the main frame, shown; null without a main frame.
CProgressDialog* ShowProgress(CDocFrameServices& frame, const std::string& title) {
  IShellServices* shell = frame.HasMainFrame() ? GetShellServices() : nullptr;
  if (!shell) return nullptr;
  shell->ShowProgressDialog();
  CProgressDialog* dlg = shell->GetProgressDialog();
  if (dlg) {
    dlg->SetTitle(title);
    dlg->SetMainText("");
    dlg->SetDetailText("");
    dlg->SetRange(0, 100);
    dlg->SetPos(0);
  }
  return dlg;
}

void HideProgress(CDocFrameServices& frame) {
  if (IShellServices* shell = frame.HasMainFrame() ? GetShellServices() : nullptr)
    shell->HideProgressDialog();
}

void SetMainText(CProgressDialog* dlg, const std::string& text) {
  if (dlg) dlg->SetMainText(text);
}

// Points the pages' media fields at the names the files got in this project. A member
// without a folder (older archives) stands for every reference to a file of its name.
void RemapMediaPaths(CXmlDocument& xml,
                     const std::vector<std::pair<std::string, std::string>>& renames) {
  if (renames.empty()) return;
  for (int i = 1; i < xml.GetElementCount(); ++i) {
    const std::string tag = xml.GetTagNameAt(i);
    bool media = false;
    for (const char* t : kMediaFieldTags) media = media || tag == t;
    if (!media) continue;
    const std::string value = xml.GetElementDataAt(i);
    if (value.empty()) continue;
    for (const auto& [from, to] : renames) {
      const bool bare = from.find('\\') == std::string::npos;
      if (SameNoCase(bare ? NameOfPath(StoredToNativePath(value)) : value, from)) {
        xml.SetElementDataAt(i, to);
        break;
      }
    }
  }
}

// The media files the pages of the page data use, as stored paths: what export lists for a
// page, less the project's own window picture, which an imported page does not bring along.
std::vector<std::string> PageMediaReferences(CXmlDocument& xml) {
  std::vector<std::string> references;
  xml.SetPosition(0, 0, 0);
  if (!xml.FindElement(kPagesRoot)) return references;
  xml.ResetChildPosition();
  while (xml.FindChildElement("Page")) {
    int parent, element, child;
    xml.GetPosition(parent, element, child);
    CKivraMenuPage page;
    const bool read = page.ReadXml(xml, false);
    xml.SetPosition(parent, element, child);
    if (!read) continue;
    if (page.BackgroundType == 2 && !page.ImageFile.empty()) references.push_back(page.ImageFile);
    for (const auto& object : page.Objects) GetObjectMediaFiles(*object, references);
  }
  return references;
}

// A member of the archive that one of the references names: the same path below the root
// folder, or for a member without a folder (older archives) a reference of that file name.
bool IsReferencedMember(const std::string& member, const std::vector<std::string>& references) {
  std::string stored = NativeToStoredPath(member);
  const bool bare = stored.find('\\') == std::string::npos;
  for (std::string reference : references) {
    while (!reference.empty() && IsPathSeparator(reference.front())) reference.erase(0, 1);
    const std::string compared = bare ? NameOfPath(StoredToNativePath(reference)) : reference;
    if (SameNoCase(NativeToStoredPath(compared), stored)) return true;
  }
  return false;
}

}  // namespace

bool CDesignDoc::WritePagesXml(CXmlDocument* xml, const int* indices, int count) {
  if (!xml) return false;
  *xml = CXmlDocument();
  if (!xml->AddElement(kPagesRoot)) return false;
  count = std::clamp(count, 0, kMaxPages);
  bool ok = true;
  for (int i = 0; i < count && indices; ++i) {
    const int index = indices[i];
    if (index < 0 || index >= kMaxPages || !m_pages[size_t(index)]) continue;
    ok = m_pages[size_t(index)]->WriteXml(*xml, false) && ok;
  }
  return ok;
}

void CDesignDoc::CollectPageMediaFiles(std::vector<std::string>* list, const int* indices,
                                       int count) {
  if (!list) return;
  list->clear();
  count = std::clamp(count, 0, kMaxPages);
  auto add = [&](const std::string& relative) {
    if (!relative.empty()) list->push_back(m_projectResources.GetAbsolutePath(relative));
  };
  for (int i = 0; i < count && indices; ++i) {
    const int index = indices[i];
    if (index < 0 || index >= kMaxPages || !m_pages[size_t(index)]) continue;
    CKivraMenuPage& page = *m_pages[size_t(index)];
    if (page.BackgroundType == 2) add(page.ImageFile);
    if (m_projectInfo.WindowStyle == 4) add(m_projectInfo.TransparentImage);
    for (const auto& object : page.Objects) {
      std::vector<std::string> media;
      GetObjectMediaFiles(*object, media);
      for (const std::string& relative : media) add(relative);
    }
  }
}

bool CDesignDoc::ExportPages(const std::string& zipPath, const int* indices, int count) {
  const std::string archive = StoredToNativePath(zipPath);
  RemoveExistingFile(archive);
  CProgressDialog* dlg = ShowProgress(Frame(), "Exporting Pages");
  const std::string work = MakeWorkingFolder(m_preferences.TempFilesFolder, "ac_page_export_");
  bool result = false;
  CXmlDocument xml;
  SetMainText(dlg, "Gathering page data...");
  if (!work.empty() && WritePagesXml(&xml, indices, count)) {
    SetMainText(dlg, "Saving page data...");
    const std::string dataFile = work + "/" + kPageDataName;
    if (xml.SaveToFile(dataFile)) {
      SetMainText(dlg, "Collecting file names...");
      std::vector<std::string> files;
      CollectPageMediaFiles(&files, indices, count);
      SetMainText(dlg, "Compressing Files");
      namespace kz = platform::zip;
      kz::Writer writer;
      int rc = writer.Open(archive);
      if (rc == kz::kOk) rc = writer.AddFile(kPageDataName, dataFile, 5, {});
      std::vector<std::string> members{kPageDataName};
      for (const std::string& file : files) {
        // A file used twice goes in once; a missing one cannot go in at all.
        const std::string member = MediaMemberName(m_projectResources, file);
        bool listed = false;
        for (const std::string& m : members) listed = listed || SameNoCase(m, member);
        if (rc != kz::kOk || listed || !IsExistingFile(file)) continue;
        members.push_back(member);
        rc = writer.AddFile(member, file, 5, {});
      }
      if (dlg) {
        writer.SetOverallProgress([dlg](double f) {
          SetJobGaugePos(dlg->GetProgressCtrl(), int(f * 100.0 + 0.5));
          return dlg->m_nCancel != 0;
        });
        writer.SetItemProgress([dlg](const std::string& member, double) {
          SetJobWindowText(dlg->GetDetailStatic(), member);
          return dlg->m_nCancel != 0;
        });
      }
      if (rc == kz::kOk) rc = writer.Commit();
      result = rc == kz::kOk;
    }
  }
  RemoveWorkingFolder(work);
  HideProgress(Frame());
  return result;
}

int CDesignDoc::ImportPages(const std::string& zipPath, int position, bool before) {
  CProgressDialog* dlg = ShowProgress(Frame(), "Importing Pages");
  SetMainText(dlg, "Deleting Temporary Files");
  const std::string work = MakeWorkingFolder(m_preferences.TempFilesFolder, "ac_unzip_tmp_");
  if (work.empty()) {
    HideProgress(Frame());
    return 0;
  }

  SetMainText(dlg, "Extracting Data Files");
  CUnzipJob unzip;
  unzip.SetArchivePath(StoredToNativePath(zipPath));
  unzip.AddItem("*.*");
  unzip.SetDestinationFolder(work);
  // Members keep their folders; one that would land outside the folder refuses the archive.
  unzip.SetUseFolderNames(1);
  unzip.SetRecurse(1);
  unzip.SetOverwriteMode(0);
  if (dlg) {
    unzip.SetProgressControls(dlg->GetProgressCtrl(), dlg->GetDetailStatic());
    unzip.m_pCancelFlag = &dlg->m_nCancel;
  }
  int added = 0;
  if (unzip.Run() != 0) {
    platform::ShowMessageBox(
        platform::WithReason("Page import operation failed.", unzip.GetFailureText()),
        platform::MessageButtons::Ok, platform::MessageIcon::Warning, "Status");
  } else {
    CXmlDocument xml;
    const std::string dataFile = FindExistingPathNoCase(work + "/" + kPageDataName);
    if (!dataFile.empty() && xml.LoadFromFile(dataFile)) {
      // Only what the pages use joins the project: an archive may carry more.
      const std::vector<std::string> references = PageMediaReferences(xml);
      std::vector<std::pair<std::string, std::string>> renames;
      for (const std::string& extracted : unzip.GetExtractedNames()) {
        const bool below = extracted.compare(0, work.size() + 1, work + "/") == 0;
        const std::string member =
            below ? extracted.substr(work.size() + 1) : NameOfPath(extracted);
        if (SameNoCase(member, kPageDataName) || !IsReferencedMember(member, references)) continue;
        std::string stored;
        if (!m_projectResources.AddFileToResources(extracted, stored)) continue;
        const std::string original = NativeToStoredPath(member);
        if (!SameNoCase(original, stored)) renames.emplace_back(original, stored);
      }
      RemapMediaPaths(xml, renames);
      added = AddPagesFromXml(&xml, position, before, {});
    }
  }

  SetMainText(dlg, "Deleting Temporary Files");
  CFileDeleteJob cleanup;
  cleanup.m_strSource = work + "/*.*";
  cleanup.m_bIncludeSubFolders = 1;
  cleanup.m_bContinueOnError = 1;
  if (dlg) {
    cleanup.m_pProgress = dlg->GetProgressCtrl();
    cleanup.m_pText = dlg->GetDetailStatic();
  }
  cleanup.Run(1);
  RemoveWorkingFolder(work);

  HideProgress(Frame());
  RefreshPageTabs();
  if (Frame().HasMainFrame()) Frame().UpdateProjectExplorer(0);
  InvalidateDesignView();
  return added;
}

int CDesignDoc::AddPagesFromXml(CXmlDocument* xml, int position, bool before,
                                const std::string& firstName) {
  if (!xml) return 0;
  xml->SetPosition(0, 0, 0);
  if (!xml->FindElement(kPagesRoot) || !xml->FindChildElement("Page")) return 0;
  xml->ResetChildPosition();
  int count = GetPageCount();
  if (position < 0 || position >= count) position = 0;
  if (count >= kMaxPages) {
    platform::ShowMessageBox(kPagesFullText);
    return 0;
  }
  int slot = position;
  int added = 0;
  bool ok = true;
  while (xml->FindChildElement("Page")) {
    auto page = std::make_unique<CKivraMenuPage>();
    int parent, element, child;
    xml->GetPosition(parent, element, child);
    ok = page->ReadXml(*xml, false) && ok;
    xml->SetPosition(parent, element, child);
    if (ok) {
      page->Name = added == 0 && !firstName.empty() ? firstName : MakeUniquePageName("Page");
      // An empty table has no page to follow: the first page takes the first slot.
      const int target = std::min(before ? slot : slot + 1, count);
      for (int i = count; i > target; --i) m_pages[size_t(i)] = std::move(m_pages[size_t(i - 1)]);
      m_pages[size_t(target)] = std::move(page);
      slot = before ? target + 1 : target;
      ++count;
      ++added;
    }
    if (count >= kMaxPages) {
      platform::ShowMessageBox(kPagesFullText);
      break;
    }
  }
  if (Frame().HasMainFrame()) Frame().UpdateProjectExplorer(0);
  return added;
}
