#pragma once
// The obscured file names of a folder publish: the data folder "Kivra" takes the name chosen in
// the publish options and every file of its typed resource folders (Audio, Buttons, Images,
// Flash, Videos) becomes "dat01\\ap<n>.dat" in it. The build fills the map from the root folder
// and rewrites the references of its own copies of the settings and the pages; the publish
// engine then copies the root's files to their mapped paths.
#include <memory>
#include <string>
#include <vector>

#include "builder/MissingTech.h"
#include "document/DesignDoc.h"
#include "platform/framework/RuntimeClass.h"

class CBuildLogSink;

// The media file names (stored, root-relative) that a page's or the settings' record carries:
// the fields the map rewrites, so that a published tree can be checked against them.
std::vector<std::string> PageMediaFiles(CKivraMenuPage& page);
std::vector<std::string> SettingsMediaFiles(CKivraProjectInfo& settings);

// One file or folder below the root; paths relative to it in stored (backslash) form.
class CBuildFileMap : public platform::Object {
  KW_DECLARE_SERIAL(CBuildFileMap)

 public:
  // Writes and reads nothing: the map lives for one publish only.
  void Serialize(platform::Archive& ar) override {}

  std::string OriginalPath;
  std::string MappedPath;
  std::string OriginalPathEscaped;  // backslashes doubled, as inside Lua strings
  std::string MappedPathEscaped;
  bool IsFolder = false;
};

class CBuildFileMapList : public CDetectLinkMapper {
 public:
  // Fills the map from the root's content (each call starts again from ap1.dat). False, with
  // "\tError: CD_ROOT does not exist.", for a missing root; false without a log.
  bool GenerateMappings(const std::string& root, const std::string& dataFolderName,
                        CBuildLogSink* log);
  // Rewrites every file reference of the build's copies; nothing unless all three are given.
  void ReplaceMappedNames(CKivraProjectInfo* settings, CPageTable* pages, CBuildLogSink* log);
  // The text with the map applied, ignoring case: the files first, then the folders (the data
  // folder itself never as a bare word). Escaped: the paths as written inside Lua strings.
  std::string ReplaceInText(const std::string& text, bool escaped) const;
  std::string ReplaceInText(const std::string& text) const override {
    return ReplaceInText(text, false);
  }
  void ReplaceInPage(CKivraMenuPage& page) const;
  void ReplaceInEvents(CEventList& events) const;

  // The path relative to the root when it lies below it, else unchanged (native form).
  std::string MakeRelative(const std::string& fullPath) const;

  const std::vector<std::unique_ptr<CBuildFileMap>>& GetEntries() const { return m_entries; }
  const std::string& GetRootFolder() const { return m_strRootFolder; }
  const std::string& GetDataFolderName() const { return m_strDataFolderName; }

 private:
  void ScanProjectFolders();
  void MapFilenames();
  void MapEntry(CBuildFileMap& entry);
  void Replace(std::string& text, bool escaped) const { text = ReplaceInText(text, escaped); }

  std::vector<std::unique_ptr<CBuildFileMap>> m_entries;
  std::string m_strRootFolder;  // native, with one trailing separator
  std::string m_strDataFolderName;
  int m_nNameCounter = 0;
  CBuildLogSink* m_pLog = nullptr;
};
