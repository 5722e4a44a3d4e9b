#pragma once
// The obscured file names of a folder publish: the data folder "Kivra" takes the name chosen in
// the publish options and every file of its typed resource folders (Audio, Buttons, Images,
// Flash, Videos) becomes "dat01\\ap<n>.dat" in it. The build fills the map from the root folder
// and rewrites the references of its own copies of the settings and the pages; the publish
// engine then copies the root's files to their mapped paths.
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "builder/MissingTech.h"
#include "document/DesignDoc.h"
#include "platform/framework/RuntimeClass.h"

class CBuildLogSink;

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
  // "\tError: CD_ROOT does not exist.", for a missing root; false without a log; false, with
  // an error naming both, when two entries would be delivered under one name.
  bool GenerateMappings(const std::string& root, const std::string& dataFolderName,
                        CBuildLogSink* log);
  // Rewrites every file reference of the build's copies; nothing unless all three are given.
  void ReplaceMappedNames(CKivraProjectInfo* settings, CPageTable* pages, CBuildLogSink* log);
  // The text with the map applied to whole names: a plain text is one stored path (a field), an
  // escaped one a script whose string literals hold paths with doubled backslashes. A name
  // matches where it starts (the field's start; in scripts also after a quote or a separator)
  // and ends (the field's end; in scripts also at a quote; a folder also before a separator);
  // the longest name wins, its exact case before another case. The data folder is never
  // replaced alone.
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
  // False after logging two entries that the map would deliver under one name.
  bool MapFilenames();
  void MapEntry(CBuildFileMap& entry);
  void IndexNames();
  const CBuildFileMap* FindName(const std::string& name, bool folder, bool escaped,
                                bool exact) const;
  void Replace(std::string& text, bool escaped) const { text = ReplaceInText(text, escaped); }

  std::vector<std::unique_ptr<CBuildFileMap>> m_entries;
  // The entries by original name (plain and escaped), as found and folded to one case; the
  // first entry of a name wins.
  using NameIndex = std::unordered_map<std::string, const CBuildFileMap*>;
  NameIndex m_files[2][2], m_folders[2][2];  // [escaped][exact]
  std::string m_strRootFolder;  // native, with one trailing separator
  std::string m_strDataFolderName;
  int m_nNameCounter = 0;
  CBuildLogSink* m_pLog = nullptr;
};
