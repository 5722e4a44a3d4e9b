/*
 * Serves the document's import requests by building a short-lived dialog or converter for each
 * one, running it to the end and handing back its result.
 */
#include "import/KivraImportServices.h"

#include "document/DesignDoc.h"
#include "import/ImportV3StatusDlg.h"
#include "import/ImportV4Dialogs.h"
#include "import/ProjectConverterV5.h"

bool CKivraImportServices::RunImportPrompt(const std::string& caption) {
  CImportV4PromptDlg dlg(nullptr);
  dlg.m_strCaption = caption;
  return dlg.DoModal() == wxID_OK;
}

bool CKivraImportServices::ConvertVersion4(const std::string& path, std::string& newPath) {
  CProjectConverterV4 converter;
  // The new path is passed on only after success; on failure the caller's newPath keeps its value.
  if (!converter.Convert(path)) return false;
  newPath = converter.m_strNewProjectPath;
  return true;
}

bool CKivraImportServices::ImportVersion3(const std::string& path, std::string& newPath) {
  if (!g_pDesignDoc) return false;
  CImportV3StatusDlg dlg(nullptr);
  return RunImportStatusDialog(dlg, path, newPath);
}

void CKivraImportServices::UpgradePluginScripts(CXmlDocument& doc,
                                                const std::vector<std::string>& comboBoxes,
                                                const std::vector<std::string>& progressObjects) {
  CProjectConverterV5 converter;
  converter.UpgradePluginScripts(doc, comboBoxes, progressObjects);
}

void InstallImportServices() {
  // Static, because SetImportServices gets its address and the object must outlive this call.
  static CKivraImportServices services;
  SetImportServices(&services);
}
