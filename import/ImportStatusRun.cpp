/*
 * Drives one import from the source path to a finished project folder. Run takes the name and
 * parent folder from the import dialog, then builds inside a staged folder that ReplaceFolder puts
 * in place, with the derived class's ConvertProject called between two saves of the open document.
 * m_bResult carries any failure through to the closing log line and the return value, so later
 * steps test it instead of returning early. m_strNewProjectPath points into the staged folder
 * during the build and at the final file afterwards.
 */
#include "import/ImportStatusRun.h"

#include <cerrno>
#include <filesystem>

#include "document/DesignDoc.h"
#include "document/NewProjectServices.h"
#include "foundation/BuildLog.h"
#include "foundation/Paths.h"
#include "foundation/SafeReplace.h"

namespace fs = std::filesystem;

// With "Page1", "Button1" and "Events" the first line reads * WARNING:
// [Location="Page1"-"Button1", Events]; the detail follows on a second line.
std::string FormatImportWarning(const std::string& where, const std::string& part,
                                const std::string& item, const std::string& text,
                                const std::string& extra) {
  return "* WARNING: [Location=\"" + where + "\"-\"" + part + "\", " + item +
         "]\r\n* Warning Detail: " + text + " " + extra + "\r\n";
}

void CImportStatusRun::LogWarning(const std::string& where, const std::string& part,
                                  const std::string& item, const std::string& text,
                                  const std::string& extra) {
  m_log.AppendLine(FormatImportWarning(where, part, item, text, extra));
}

bool CImportStatusRun::Run() {
  m_bResult = 1;
  m_log.AppendFormat("Converting Kivra Workshop %s Project...", m_strVersion.c_str());
  const std::string native = FindExistingPathNoCase(m_strSourcePath);
  // When no file matches, the converted path still yields a folder and a name; the conversion
  // reports the load failure later.
  const std::string source = native.empty() ? StoredToNativePath(m_strSourcePath) : native;
  m_strSourceFolder = FolderOfPath(source) + "/";
  std::string name = NameOfPath(source);
  // Cuts at the last dot only, so "menu.v2.kw4" gives "menu.v2" as the starting name.
  if (const size_t dot = name.rfind('.'); dot != std::string::npos) name.resize(dot);
  std::string parent;
  if (!NewProjectServices().RunImportProjectDlg({}, false, name, parent)) m_bResult = 0;
  m_strProjectName = name;

  if (m_bResult) {
    // The name becomes one folder below the chosen folder, nothing else; the project is built
    // beside it and swapped in once written, so a project that was there stays until then.
    std::string folder;
    if (name.empty() || name.find_first_of("\\/") != std::string::npos ||
        !ResolveConfinedPath(RemoveTrailingSeparators(StoredToNativePath(parent)), name, folder)) {
      m_strNewProjectPath = RemoveTrailingSeparators(parent) + "\\" + name;
      m_log.AppendFormat("ERROR: Failed to create new project folder: %s",
                         m_strNewProjectPath.c_str());
      m_bResult = 0;
    } else {
      const std::string finalPath = folder + "/" + name + ".kw6";
      m_log.AppendFormat("\r\nFrom %s Project: %s", m_strVersion.c_str(), m_strSourcePath.c_str());
      m_log.AppendFormat("To 6.0 Project: %s", finalPath.c_str());
      const safereplace::Result made =
          safereplace::ReplaceFolder(folder, [&](const std::string& staged) {
            // ConvertProject and the resource manager must work on the staged copy, while log
            // lines name finalPath, where the user will look.
            m_strNewProjectPath = staged + "/" + name + ".kw6";
            if (!m_doc.SaveProjectXml(m_strNewProjectPath, true)) {
              m_log.AppendFormat("ERROR: Failed to save project file: %s (%s)", finalPath.c_str(),
                                 m_doc.GetLastFileError().c_str());
              m_bResult = 0;
              return safereplace::Result::Failure(EIO, m_doc.GetLastFileError());
            }
            m_log.AppendFormat("Creating resource folders.");
            // A failure here only clears the flag: the conversion is skipped, but the second save
            // below still runs.
            if (!m_doc.m_projectResources.Open(m_strNewProjectPath)) {
              m_log.AppendFormat("ERROR: Failed to create resource folders: %s",
                                 m_doc.m_projectResources.GetLastErrorText().c_str());
              m_bResult = 0;
            }
            if (m_bResult) m_bResult = ConvertProject() ? 1 : 0;
            // A conversion with errors still leaves the project it wrote.
            if (!m_doc.SaveProjectXml(m_strNewProjectPath, true))
              return safereplace::Result::Failure(EIO, m_doc.GetLastFileError());
            return safereplace::Result{};
          });
      // Set whether or not the swap worked, so the member no longer names the staged folder.
      m_strNewProjectPath = finalPath;
      // The resources were opened in the staged folder, which now lies at the final name.
      if (made) m_doc.m_projectResources.Open(finalPath);
      if (!made) {
        m_log.AppendFormat("ERROR: Failed to create new project folder: %s (%s)", folder.c_str(),
                           made.reason.c_str());
        m_bResult = 0;
      }
    }
  }
  m_log.AppendFormat(m_bResult ? "\r\nFINISHED: The conversion has completed successfully."
                               : "\r\nFINISHED: The conversion has completed with errors.");
  m_doc.Frame().InvalidateMainWindow(true);
  return m_bResult != 0;
}
