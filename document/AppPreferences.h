#pragma once
// The user's preferences, kept in "Preferences.xml" in the user's configuration folder. Every
// subsystem reads the members through the document; whoever changes one calls Save at once.
#include <cstdint>
#include <string>
#include <vector>

#include "document/GridSettings.h"
#include "document/MediaEditorManager.h"

class CAppPreferences {
 public:
  CAppPreferences() = default;
  virtual ~CAppPreferences() = default;
  CAppPreferences(const CAppPreferences&) = delete;
  CAppPreferences& operator=(const CAppPreferences&) = delete;

  void SetDefaults();
  // Defaults, then the file; a missing or empty file is written with the defaults, a file of
  // another root is reported and left alone. Always true.
  bool Load();
  // Writes every section over the file (through a temporary file beside it); reason receives
  // why it failed.
  [[nodiscard]] bool Save(std::string* reason = nullptr) const;
  // Save for the commands that change a preference: a failure is shown with its reason, and
  // the values stay in force for this session.
  void SaveAndReport() const;
  // PreferencesXMLLocation + "/Preferences.xml"; the folder is created when missing.
  std::string GetPreferencesFilePath() const;
  // The property grid's paint style for GridPaneTheme.
  int GetPropertyGridTheme() const;
  // The projects folder the installer left for the designer (taken once), or "".
  static std::string GetInstallerProjectsFolder();
  static uint32_t JulianDayNumber(int month, int day, int year);
  static uint32_t GetTodayJulianDay();

  // "Folders"
  std::string TempFilesFolder;
  std::string ProjectBaseFolder;
  // "Colors"
  uint32_t SelectedObjectBorderColor = 0;
  uint32_t SelectedGroupedObjectBorderColor = 0;
  uint32_t LockedObjectBorderColor = 0;
  uint32_t PageAreaShadow = 0;
  uint32_t PageAreaBackground = 0;
  int32_t ShowPageShadow = 0;
  // "StartupOptions"
  int32_t StartupOption = 0;
  // "DragDrop"
  int32_t EnableIBB = 0;
  int32_t ShowPromptIBB = 0;
  int32_t ThresholdPercent = 0;
  int32_t UnRecFileDropDecision = 0;
  int32_t DroppedModule = 0;
  int32_t BackMusicDecision = 0;
  int32_t AddAudioLoadAction = 0;
  int32_t AddPageJumpAction = 0;
  int32_t AddFileOpenAction = 0;
  // "TargetMedia"
  int32_t TargetMediaType = 0;
  std::string CustomTargetSize;
  std::string WarningPercentage;
  // "MainDesignInfo"
  int32_t AllowPartialObjectSelection = 0;
  int32_t OnDoubleClickAction = 0;
  // "Build"
  int32_t PreviewConfirm = 0;
  int32_t PreviewMinimize = 0;
  int32_t PreviewIgnoreWarnings = 0;
  int32_t CDWriteSpeed = 0;
  int32_t AutoDebugPreview = 0;
  int32_t CleanResourcesAtPublish = 0;
  // "Documents"
  int32_t AutoSaveInterval = 0;
  int32_t AutoSavePurgeLevel = 0;
  int32_t AutoSaveEnabled = 0;
  int32_t FileRevertShowConfirmation = 0;
  int32_t UndoRedoLevels = 0;
  // "Rulers"
  int32_t RulerVisible = 0;
  uint32_t RulerBackground = 0;
  uint32_t RulerForeground = 0;
  uint32_t RulerObjects = 0;
  // "Guidelines"
  uint32_t GuidelinesVisible = 0;
  uint32_t GuidelinesDrawOnTop = 0;
  int32_t GuidelineSnapThreshold = 0;
  uint32_t PageGuidelineNormalColor = 0;
  uint32_t PageGuidelineLockedColor = 0;
  uint32_t ProjectGuidelineNormalColor = 0;
  uint32_t ProjectGuidelineLockedColor = 0;
  // "MainDesignInfo"
  int32_t ResConflictAction = 0;
  int32_t GUIPaintTheme = 0;
  int32_t DockingPaneTheme = 0;
  int32_t GridPaneTheme = 0;
  // "Folders"
  std::string PreferencesXMLLocation;
  // "GridSettings"
  CGridSettings GridSettings;
  // "SpellChecker"
  std::vector<std::string> Dictionaries;
  std::vector<std::string> CustomDictionaries;
  std::string LastCustDict;
  int32_t CheckAsYouTyped = 0;
  int32_t AlwaysSuggestCorrections = 0;
  int32_t SuggestFromMainDictionariesOnly = 0;
  int32_t IgnoreWordsInUppercase = 0;
  int32_t IgnoreWordsWithNumbers = 0;
  int32_t IgnoreInternetAddresses = 0;
  int32_t CapitalizeSentences = 0;
  int32_t CorrectTwoInitialCaps = 0;
  // "Updates"
  int32_t Frequency = 0;
  int32_t HideInterface = 0;
  int32_t UpdateEnabled = 0;
  uint32_t JulianLastUpdateDate = 0;
  // "ResourcePreview"
  int32_t PlayVideos = 0;
  int32_t PlayAudio = 0;
  int32_t LiveFlash = 0;
  // "PageTabs"
  int32_t ShowPageTabs = 0;
  // "MainDesignInfo"
  int32_t DblClickEditsAction = 0;
  int32_t AutoSyntaxCheck = 0;
  int32_t ConfirmScriptCancel = 0;
  // "ProjectExplorer"
  int32_t ShowEventsInPE = 0;
  // "PageSnap"
  uint32_t SnapToPage = 0;
  int32_t PageSnapThreshold = 0;
  // After "PageSnap"
  CMediaEditorManager MediaEditors;

 private:
  std::string DefaultMainDictionary() const;
  // A "Dictionary" row is kept when its file exists, and the installation's default always.
  bool KeepDictionaryRow(const std::string& path) const;
};
