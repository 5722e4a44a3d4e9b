// Project export: the whole project folder as one zip archive (".kwz") or template (".kwt"
// with its descriptor "_template.xml").
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include <sys/stat.h>

#include <wx/stattext.h>

#include "document/DesignDoc.h"
#include "foundation/FileEntry.h"
#include "foundation/FileJobs.h"
#include "foundation/Paths.h"
#include "foundation/ProgressDialog.h"
#include "foundation/SafeReplace.h"
#include "foundation/ShellServices.h"
#include "foundation/XmlDocument.h"
#include "foundation/XmlValues.h"
#include "foundation/ZipCompressJob.h"
#include "platform/framework/Prompt.h"
#include "platform/zip/Zip.h"

namespace {

// Build output in the project folder, the autosave copies, a designer's lock file and the
// temporaries of every writer (and the ISO images and self-extractor folders of older runs)
// never go into an archive.
constexpr const char* kExportExclusions =
    "Autorun.cdd Autorun.exe Autorun.inf \\Autosave\\* *.kwlock *.kwtmp* *.kwold* *.kwiso-* "
    "\\*.kwtmp*\\* \\*.kwold*\\* \\.kwsfx-*\\*";
// With cleaning, the files it moved aside ("?" stands for the blank the list splits at).
constexpr const char* kRemovedResourcesExclusion = " \\Removed?Resources\\*";

// The exclusions that hold at any depth (name masks), for the link check over the folder.
std::string ExportedNameExclusions() {
  std::string names;
  const std::string all = kExportExclusions;
  for (std::size_t at = 0; at < all.size();) {
    const std::size_t end = std::min(all.find(' ', at), all.size());
    const std::string mask = all.substr(at, end - at);
    if (!mask.empty() && mask.find('\\') == std::string::npos)
      names += (names.empty() ? "" : " ") + mask;
    at = end + 1;
  }
  return names;
}

std::string ZipFailureReason(int code) {
  switch (code) {
    case 2:
    case 3:
    case 8:
      return "The zip file appears to have been corrupted.";
    case 15:
      return "Could not create the zip file.";
    case 18:
      return "The zip file was not found, or the zip file is locked.";
    case 19:
      return "The disk was not ready, or a hardware error occured.";
    default:
      return "Please try again.";
  }
}

}  // namespace

bool CDesignDoc::ExportProject(const std::string& archivePath, const std::string& descriptor,
                               const std::string& furtherFile, bool withoutRemovedResources) {
  m_bExportFailureShown = false;
  m_strLastFileError.clear();
  const std::string archive = StoredToNativePath(archivePath);
  const std::string projectFolder =
      RemoveTrailingSeparators(FolderOfPath(StoredToNativePath(GetPathName())));

  // What a link out of the project points to never goes into the archive, nor is a FIFO
  // waited on: the export is refused by the name at fault, as a publish is.
  if (const std::string refusal = FindUncopyableEntry(projectFolder, ExportedNameExclusions());
      !refusal.empty()) {
    m_strLastFileError = refusal;
    platform::ShowMessageBox(
        "Kivra encountered an error while creating the zip file.\r\n" + refusal,
        platform::MessageButtons::Ok, platform::MessageIcon::Warning,
        "Warning - Error Creating Zip Archive");
    m_bExportFailureShown = true;
    return false;
  }

  IShellServices* shell = Frame().HasMainFrame() ? GetShellServices() : nullptr;
  CProgressDialog* dlg = nullptr;
  if (shell) {
    shell->ShowProgressDialog();
    dlg = shell->GetProgressDialog();
  }
  if (dlg) {
    dlg->SetTitle("Exporting Project");
    dlg->SetMainText("");
    dlg->SetDetailText("");
    dlg->SetRange(0, 100);
    dlg->SetPos(0);
    dlg->SetMainText("Collecting file names...");
  }

  // The archive is written beside the old one, which it replaces only once it is complete;
  // what killed exports left there goes first.
  safereplace::RemoveStaleTemporaries(FolderOfPath(archive));
  int rc = 0;
  const safereplace::Result written =
      safereplace::ReplaceFile(archive, [&](const std::string& temp) {
        CZipCompressJob job;
        job.SetArchivePath(temp);
        job.AddItem(projectFolder + "/*.*");
        if (!furtherFile.empty()) job.AddItem(furtherFile);
        job.SetRecurse(1);
        job.SetPathOption(1);
        job.SetExclusionList(std::string(kExportExclusions) +
                             (withoutRemovedResources ? kRemovedResourcesExclusion : ""));
        if (dlg) {
          job.SetProgressControls(dlg->GetProgressCtrl(), dlg->GetDetailStatic(), nullptr);
          job.m_pCancelFlag = &dlg->m_nCancel;
          job.SetPump([dlg] { dlg->PumpIfDue(); });
          dlg->SetMainText("Compressing files...");
        }
        rc = job.Run();
        if (rc != 0) {
          int system = platform::zip::LastSystemError();
          // The zip kit does not always keep the system's word for a folder that is not there.
          struct stat st;
          if (!system && ::stat(FolderOfPath(archive).c_str(), &st) != 0) system = errno;
          else if (!system && !S_ISDIR(st.st_mode)) system = ENOTDIR;
          return system ? safereplace::Result::Failure(system)
                        : safereplace::Result::Failure(EIO, ZipFailureReason(rc));
        }
        if (!descriptor.empty()) {
          CZipBufferCompressor adder;
          if (const int added = adder.CompressBufferToArchive(temp, "_template.xml",
                                                              descriptor.data(),
                                                              descriptor.size(), nullptr)) {
            const int system = platform::zip::LastSystemError();
            return system ? safereplace::Result::Failure(system)
                          : safereplace::Result::Failure(EIO, ZipFailureReason(added));
          }
        }
        return safereplace::Result{};
      });

  if (!written) m_strLastFileError = written.reason;
  if (rc == platform::zip::kCancelled) {
    platform::ShowMessageBox("Operation aborted.", platform::MessageButtons::Ok,
                             platform::MessageIcon::Warning, "Status");
    m_bExportFailureShown = true;
  } else if (rc != 0) {
    if (shell) shell->HideProgressDialog();
    // The zip kit's reason, and the system's where it knows one ("The disk is full.").
    std::string text = "Kivra encountered an error while creating the zip file.\r\n" + archive +
                       "\r\n" + ZipFailureReason(rc);
    if (written.reason != ZipFailureReason(rc)) text = platform::WithReason(text, written.reason);
    platform::ShowMessageBox(text, platform::MessageButtons::Ok, platform::MessageIcon::Warning,
                             "Warning - Error Creating Zip Archive");
    m_bExportFailureShown = true;
  }
  if (shell) shell->HideProgressDialog();
  return written.ok();
}

std::string CDesignDoc::GetTemplateInfoXml(const CProjectTemplateInfo& info) const {
  CXmlDocument doc;
  if (!doc.AddElement("KWS60_ProjTemplate")) return {};
  XmlWriteString(doc, "TemplateName", info.Name);
  XmlWriteString(doc, "Author", info.Author);
  XmlWriteString(doc, "Contact", info.Contact);
  XmlWriteString(doc, "Web", info.Web);
  XmlWriteString(doc, "Copyright", info.Copyright);
  XmlWriteString(doc, "Description", info.Description);
  char dims[32];
  std::snprintf(dims, sizeof dims, "%dx%d", m_projectInfo.Width, m_projectInfo.Height);
  XmlWriteString(doc, "Dims", dims);
  const bool thumbnail =
      !info.Thumbnail.empty() && IsExistingFile(FindExistingPathNoCase(info.Thumbnail));
  XmlWriteString(doc, "Thumbnail", thumbnail ? NameOfPath(info.Thumbnail) : std::string());
  XmlWriteString(doc, "ProjectFile", NameOfPath(GetPathName()));
  XmlWriteString(doc, "InAllCategories", std::to_string(info.InAllCategories));
  XmlWriteStringList(doc, &info.Categories, "Categories", "Category");
  return doc.GetDocText();
}

bool CProjectTemplateInfo::ReadXml(CXmlDocument& doc) {
  if (!doc.FindElement("KWS60_ProjTemplate") && !doc.FindElement("KWS50_ProjTemplate"))
    return false;
  // Each value is looked up from the first child, so the order of the children does not matter.
  const auto read = [&doc](const char* name, std::string& value) {
    doc.ResetChildPosition();
    return XmlReadString(doc, name, value);
  };
  if (!read("TemplateName", Name) || !read("ProjectFile", ProjectFile)) return false;
  read("Author", Author);
  read("Contact", Contact);
  read("Web", Web);
  read("Copyright", Copyright);
  read("Description", Description);
  read("Dims", Dims);
  read("Thumbnail", Thumbnail);
  std::string all;
  InAllCategories = read("InAllCategories", all) ? int32_t(XmlParseUInt32(all)) : 1;
  doc.ResetChildPosition();
  Categories.clear();
  XmlReadStringList(doc, &Categories, "Categories", "Category");
  return true;
}

int CompareTemplateNames(const std::string& first, const std::string& second) {
  const std::string blank = "Blank Project";
  const bool firstBlank = first == blank, secondBlank = second == blank;
  if (firstBlank || secondBlank) return firstBlank == secondBlank ? 0 : (firstBlank ? -1 : 1);
  return first.compare(second) < 0 ? -1 : (first == second ? 0 : 1);
}
