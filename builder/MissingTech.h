#pragma once
// The build's side of the technologies a built application needs on the user's computer: the
// installed detector modules ("*.det" zips in the installation's "Plugins/Detect" folder, each
// with "_config.xml", a Lua script and an image) and the dependency data "_detect.dat" in the
// data archive. The declarations and the dialog texts are the document's CMissingTechManager.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "document/MissingTechManager.h"
#include "platform/framework/RuntimeClass.h"

class CBuildLogSink;

// One installed detector module.
class CDetectorModuleInfo {
 public:
  virtual ~CDetectorModuleInfo() = default;
  // Reads "_config.xml" from the module (no password). False, with every field empty, when
  // the module cannot be read or one of Name, ScriptFile, ScriptFcn, Image, DefMinVer,
  // DefMessage and DefLink is missing or empty.
  [[nodiscard]] bool LoadFromModule(const std::string& path);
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

// The installed detector modules.
class CDetectorModuleList {
 public:
  virtual ~CDetectorModuleList() = default;
  // The "*.det" files directly in the folder that load, in name order. False when the folder
  // does not exist (the list is then empty).
  bool ScanDetectorModules(const std::string& folder);
  // By file name without folder, ignoring case; null when none.
  const CDetectorModuleInfo* FindDetectorModule(const std::string& fileName) const;
  void FreeDetectorModules() { m_modules.clear(); }
  const std::vector<std::unique_ptr<CDetectorModuleInfo>>& GetModules() const {
    return m_modules;
  }
  // The detector folder of the installation.
  static std::string GetDetectorFolder();

 private:
  std::vector<std::unique_ptr<CDetectorModuleInfo>> m_modules;
};

// The "_detect.dat" bytes: the dialog texts and the records.
std::vector<uint8_t> MakeDetectData(
    const CMissingTechManager& texts,
    const std::vector<std::unique_ptr<CMissingTechnologyItemRT>>& records,
    const CDetectLinkMapper* map);

// The build step: scans the installation's detector modules into `modules`, stores each used
// module's image and then "_detect.dat" in the data archive. Messages go to the build status
// window and, when given, to the build log. False at the first technology whose module is
// missing or unreadable, or when the archive cannot be written.
[[nodiscard]] bool BuildDetectData(const CMissingTechManager& texts,
                                   const CMissingTechnologyList& items,
                                   const std::string& archivePath, const CDetectLinkMapper* map,
                                   CDetectorModuleList& modules, CBuildLogSink* log = nullptr,
                                   int* warnings = nullptr);

// The item whose module file name equals the path's file name, ignoring case; null without a
// list or match.
CMissingTechnologyItem* FindMissingTechItemByFileName(const std::string& path,
                                                      CMissingTechnologyList* items);
