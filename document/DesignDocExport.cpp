// Project export: the whole project folder as one zip archive (".kwz") or template (".kwt"
// with its descriptor "_template.xml").
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <system_error>

#include <wx/stattext.h>

#include "document/DesignDoc.h"
#include "foundation/FileEntry.h"
#include "foundation/Paths.h"
#include "foundation/ProgressDialog.h"
#include "foundation/ShellServices.h"
#include "foundation/XmlDocument.h"
#include "foundation/XmlValues.h"
#include "foundation/ZipCompressJob.h"
#include "platform/framework/Prompt.h"
#include "platform/zip/Zip.h"

namespace {

// Build output in the project folder and the autosave copies never go into an archive.
constexpr const char* kExportExclusions = "Autorun.cdd Autorun.exe Autorun.inf \\Autosave\\*";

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

void RemoveFile(const std::string& path) {
  ::chmod(path.c_str(), 0644);
  std::error_code ec;
  std::filesystem::remove(path, ec);
}

}  // namespace

bool CDesignDoc::ExportProject(const std::string& archivePath, const std::string& descriptor,
                               const std::string& furtherFile) {
  const std::string archive = StoredToNativePath(archivePath);
  RemoveFile(archive);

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

  CZipCompressJob job;
  job.SetArchivePath(archive);
  job.AddItem(RemoveTrailingSeparators(FolderOfPath(StoredToNativePath(GetPathName()))) +
              "/*.*");
  if (!furtherFile.empty()) job.AddItem(furtherFile);
  job.SetRecurse(1);
  job.SetPathOption(1);
  job.SetExclusionList(kExportExclusions);
  if (dlg) {
    job.SetProgressControls(dlg->GetProgressCtrl(), dlg->GetDetailStatic(), nullptr);
    job.m_pCancelFlag = &dlg->m_nCancel;
    dlg->SetMainText("Compressing files...");
  }

  bool result = true;
  const int rc = job.Run();
  if (rc == 0 && !descriptor.empty()) {
    CZipBufferCompressor adder;
    if (adder.CompressBufferToArchive(archive, "_template.xml", descriptor.data(),
                                      descriptor.size(), nullptr) != 0)
      result = false;
  }
  if (rc != 0) {
    if (rc == platform::zip::kCancelled) {
      platform::ShowMessageBox("Operation aborted.", platform::MessageButtons::Ok,
                               platform::MessageIcon::Warning, "Status");
    } else {
      if (shell) shell->HideProgressDialog();
      platform::ShowMessageBox(
          "Kivra encountered an error while creating the zip file.\r\n" + ZipFailureReason(rc),
          platform::MessageButtons::Ok, platform::MessageIcon::Warning,
          "Warning - Error Creating Zip Archive");
    }
    result = false;
  }
  // A failed or cancelled export leaves no archive that looks complete.
  if (!result) RemoveFile(archive);
  if (shell) shell->HideProgressDialog();
  return result;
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
