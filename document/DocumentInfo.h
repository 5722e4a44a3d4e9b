#pragma once
// The project's title, author and version notes ("DocInfo" of the project file), with the
// user's defaults from the profile section "UserInfo".
#include <string>

class CXmlDocument;

class CDocumentInfo {
 public:
  CDocumentInfo() { SetDefaults(); }
  virtual ~CDocumentInfo() = default;

  void SetDefaults();
  // Adds "DocInfo"; LastSavedVersion becomes this program's version first.
  [[nodiscard]] bool WriteXml(CXmlDocument& doc);
  // False, changing nothing, without a "DocInfo" child; a missing value keeps its field.
  bool ReadXml(CXmlDocument& doc);

  // "6.0.0.1 (Professional Edition Commercial)": the product version and the edition.
  static std::string GetProgramVersionString();

  std::string Title;
  std::string Author;
  std::string Company;
  std::string Copyright;
  std::string URL;
  std::string Email;
  std::string Comments;
  std::string CreatedVersion;
  std::string LastSavedVersion;
};
