#pragma once
// The project's dependency settings ("MissingTechs" of the project file): the texts of the
// runtime engine's dialog of missing technologies and the technologies the project declares.
// The detector modules and the build's "_detect.dat" step work on these records from the build
// subsystem.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CXmlDocument;

// One declared technology ("MissingTechItem").
class CMissingTechnologyItem {
 public:
  virtual ~CMissingTechnologyItem() = default;
  // Reads the current "MissingTechItem" element's children; absent ones stay empty.
  virtual bool ReadXml(CXmlDocument& doc);
  // Adds "MissingTechItem" under the current element.
  [[nodiscard]] virtual bool WriteXml(CXmlDocument& doc) const;

  std::string FileName;
  std::string TechName;
  std::string MinVer;
  std::string Message;
  std::string Link;
  std::string Variable;
  int32_t Required = 0;
};

using CMissingTechnologyList = std::vector<std::unique_ptr<CMissingTechnologyItem>>;

class CMissingTechManager {
 public:
  // The address the help button of the runtime's dialog opens by default.
  static constexpr const char* kDefaultHelpUrl = "https://www.corvana.com/support/missingtech.html";

  CMissingTechManager() { SetDefaultTexts(); }
  virtual ~CMissingTechManager() = default;

  void SetDefaultTexts();
  // Empties the list, then reads the "MissingTechs" child of the current element into the
  // texts and the list; false without a list or without the element.
  virtual bool ReadXml(CXmlDocument& doc, CMissingTechnologyList* items);
  // Adds "MissingTechs" with the texts and one "MissingTechItem" per item; false without a list.
  [[nodiscard]] virtual bool WriteXml(CXmlDocument& doc, const CMissingTechnologyList* items) const;

  std::string DlgTitle;
  std::string DlgMsg;
  std::string BtnAbort;
  std::string BtnCancel;
  std::string BtnHelp;
  int32_t ShowHelpBtn = 0;
  std::string HelpURL;
};
