#pragma once
// The importers as the project document reaches them.
#include "document/ImportServices.h"

class CKivraImportServices : public CImportServices {
 public:
  bool RunImportPrompt(const std::string& caption) override;
  bool ConvertVersion4(const std::string& path, std::string& newPath) override;
  bool ImportVersion3(const std::string& path, std::string& newPath) override;
  void UpgradePluginScripts(CXmlDocument& doc, const std::vector<std::string>& comboBoxes,
                            const std::vector<std::string>& progressObjects) override;
};

// Installs one instance for the program's lifetime.
void InstallImportServices();
