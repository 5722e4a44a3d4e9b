#pragma once
// What the project document needs of the importers of version 4 and version 3 projects and of
// the version 5.0 script upgrade. Their owner installs an implementation at start-up; until
// then nothing is imported and scripts stay as they are.
#include <string>
#include <vector>

class CXmlDocument;

class CImportServices {
 public:
  virtual ~CImportServices() = default;

  // CImportV4PromptDlg with its caption (empty: the dialog's own); true for yes.
  virtual bool RunImportPrompt(const std::string& caption) { return false; }
  // CProjectConverterV4::Convert: newPath receives the new project file.
  virtual bool ConvertVersion4(const std::string& path, std::string& newPath) { return false; }
  // CImportV3StatusDlg run on the path: its success flag and the new project file.
  [[nodiscard]] virtual bool ImportVersion3(const std::string& path, std::string& newPath) {
    return false;
  }
  // CProjectConverterV5::UpgradePluginScripts.
  virtual void UpgradePluginScripts(CXmlDocument& doc, const std::vector<std::string>& comboBoxes,
                                    const std::vector<std::string>& progressObjects) {}
};

CImportServices& ImportServices();
void SetImportServices(CImportServices* services);
