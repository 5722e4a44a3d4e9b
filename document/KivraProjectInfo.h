#pragma once
// The project-wide settings of the application the author builds: its window, icon, mask,
// intro video, background music, defaults, group counter, action plug-ins, template
// information, project events, guidelines, menu bar, executable resources and global functions.
// Persists as "ProjectInfo" and as the first record of the build's data stream.
#include <cstdint>
#include <string>
#include <vector>

#include "document/BackgroundMusicSettings.h"
#include "document/EXEResourceInfo.h"
#include "document/ProjectGlobals.h"
#include "document/QXGuidelineManager.h"
#include "document/QXMenuManager.h"
#include "objects/QXEvent.h"
#include "platform/framework/RuntimeClass.h"

class CXmlDocument;

// The intro video or Flash movie shown before the first page.
class CIntroVideoSettings {
 public:
  virtual ~CIntroVideoSettings() = default;
  void SetDefaults() { *this = CIntroVideoSettings(); }

  int32_t MediaHeight = 600;
  int32_t MediaWidth = 480;
  int32_t WindowHeight = 600;
  int32_t WindowWidth = 480;
  uint32_t BackgroundColor = 0xFFFFFF;
  int32_t AllowClickToSkip = 1;
  int32_t WindowMode = 0;
  int32_t MediaMode = 1;
  std::string VideoFileName;
  int32_t UseIntroVideo = 0;
  int32_t VideoType = 0;
  int32_t UseBorder = 0;
  int32_t TitleBar = 0;
  std::string TitleBarText;
};

struct STemplateInfo {
  std::string Name, Author, Contact, Web, Copyright, Desc, Categories, Picture;
};

class CKivraProjectInfo : public platform::Object {
  KW_DECLARE_SERIAL(CKivraProjectInfo)

 public:
  CKivraProjectInfo() { SetDefaults(); }
  CKivraProjectInfo(const CKivraProjectInfo&) = delete;
  CKivraProjectInfo& operator=(const CKivraProjectInfo&) = delete;

  void SetDefaults();
  // Appends the project events that are missing; "On Size" and "On Menu" get their arguments.
  void InitEvents();
  // Only the four project events, in their order.
  void RebuildEvents();
  CQXEvent* FindEvent(std::string_view name) const;
  // Hands out the next object-group id (the first is 1).
  int32_t NewGroupId() { return ++CurrentGroup; }

  void Serialize(platform::Archive& ar) override;
  // "ProjectInfo" as the current child or the current element; false otherwise.
  virtual bool ReadXml(CXmlDocument& doc);
  [[nodiscard]] virtual bool WriteXml(CXmlDocument& doc) const;

  int32_t Width = 630;
  int32_t Height = 425;
  std::string WindowTitle;
  int32_t WindowStyle = 0;
  uint32_t FillColor = 0;
  int32_t Movable = 1;
  int32_t AlwaysOnTop = 0;
  uint32_t Resizable = 0;
  int32_t UseCustomIcon = 0;
  int32_t TaskbarVisibility = 0;
  std::string IconFile;
  std::string TransparentImage;
  int32_t FitTrans = 1;
  std::string StartupPage;
  std::string MouseOverSoundDefault;
  std::string MouseClickSoundDefault;
  int32_t TargetMediaSize = 4;
  std::string CustomSize;
  int32_t MemMngMethod = 0;
  int32_t DisableNTAudio = 0;
  int32_t CurrentGroup = 0;
  CEventList Events;
  CIntroVideoSettings IntroVideo;
  CBackgroundMusicSettings BackgroundMusic;
  CProjectGlobals Globals;
  std::vector<std::string> ActionPlugins;
  STemplateInfo TemplateInfo;
  CEXEResourceInfo EXEResourceInfo;
  CQXGuidelineManager Guidelines;
  CQXMenuManager MenuBar;
};
