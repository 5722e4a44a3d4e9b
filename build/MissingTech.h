#pragma once
// The technologies a built application needs on the user's computer: the project's
// declarations (XML "MissingTechs"), the installed detector modules ("*.det" zips in the
// installation's "Plugins/Detect" folder, each with "_config.xml", a Lua script and an image)
// and the build's dependency data "_detect.dat" in the data archive.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/framework/RuntimeClass.h"

class CXmlDocument;
class CBuildLogSink;
class CBuildFileMapList;

// One declared technology (XML "MissingTechItem").
class CMissingTechnologyItem : public platform::Object {
  KW_DECLARE_SERIAL(CMissingTechnologyItem)

 public:
  void Serialize(platform::Archive&) override {}
  // Reads the current "MissingTechItem" element's children in any order; absent ones stay
  // empty (Required 0).
  virtual bool ReadXml(CXmlDocument& doc);
  virtual bool WriteXml(CXmlDocument& doc) const;

  std::string FileName;
  std::string TechName;
  std::string MinVer;
  std::string Message;
  std::string Link;
  std::string Variable;
  int32_t Required = 0;
};

using CMissingTechnologyItemList = std::vector<std::unique_ptr<CMissingTechnologyItem>>;

// One installed detector module.
class CDetectorModuleInfo {
 public:
  virtual ~CDetectorModuleInfo() = default;
  // Reads "_config.xml" from the module (no password). False, with every field empty, when
  // the module cannot be read or one of Name, ScriptFile, ScriptFcn, Image, DefMinVer,
  // DefMessage and DefLink is missing or empty.
  bool LoadFromModule(const std::string& path);
  // The script member's text up to its first zero byte; empty on any failure.
  std::string ReadScript() const;
  void Clear();

  std::string Path;
  std::string Name, ScriptFile, ScriptFcn, Image, DefMinVer, DefMessage, DefVar, DefLink;
  std::string Description, Author, Email, Web, Copyright;
};

// The build's record of one technology in "_detect.dat".
class CMissingTechnologyItemRT : public platform::Object {
  KW_DECLARE_SERIAL(CMissingTechnologyItemRT)

 public:
  void Serialize(platform::Archive& ar) override;

  std::string TechName, Script, ScriptFcn, Image, MinVer, Message, Link, Variable;
  int32_t Required = 0;
};

// Maps stored paths in texts to the obscured names of a folder publish.
class CDetectLinkMapper {
 public:
  virtual ~CDetectLinkMapper() = default;
  virtual std::string ReplaceInText(const std::string& text) const = 0;
};

class CMissingTechManager {
 public:
  CMissingTechManager() { SetDefaultTexts(); }
  virtual ~CMissingTechManager() = default;
  void SetDefaultTexts();

  // "MissingTechs" among the current element's children: the texts and the items (the list
  // is emptied first). False without a list or without the element.
  bool ReadXml(CXmlDocument& doc, CMissingTechnologyItemList* items);
  bool WriteXml(CXmlDocument& doc, const CMissingTechnologyItemList* items) const;

  // The "*.det" files directly in the folder that load, in name order. False when the folder
  // does not exist (the list is then empty).
  bool ScanDetectorModules(const std::string& folder);
  // By file name without folder, ignoring case; null when none.
  const CDetectorModuleInfo* FindDetectorModule(const std::string& fileName) const;
  void FreeDetectorModules() { m_modules.clear(); }
  const std::vector<std::unique_ptr<CDetectorModuleInfo>>& GetModules() const {
    return m_modules;
  }

  // The "_detect.dat" bytes for records already made.
  std::vector<uint8_t> MakeDetectData(const std::vector<std::unique_ptr<CMissingTechnologyItemRT>>&
                                          records,
                                      const CDetectLinkMapper* map) const;

  // The build step: scans the installation's detector modules, stores each used module's
  // image and then "_detect.dat" in the data archive. Messages go to the build status window
  // and, when given, to the build log. False at the first technology whose module is missing
  // or unreadable, or when the archive cannot be written.
  bool BuildDetectData(const std::string& archivePath, const CMissingTechnologyItemList& items,
                       const CDetectLinkMapper* map, CBuildLogSink* log = nullptr,
                       int* warnings = nullptr);
  // The detector folder of the installation.
  static std::string GetDetectorFolder();

  std::string DlgTitle, DlgMsg, BtnAbort, BtnCancel, BtnHelp;
  int32_t ShowHelpBtn = 0;
  std::string HelpURL;

 private:
  std::vector<std::unique_ptr<CDetectorModuleInfo>> m_modules;
};

// The item whose module file name equals the path's file name, ignoring case; null without a
// list or match.
CMissingTechnologyItem* FindMissingTechItemByFileName(const std::string& path,
                                                      CMissingTechnologyItemList* items);
