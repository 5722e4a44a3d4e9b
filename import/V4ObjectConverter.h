#pragma once
// Turns one "Object" element of a version 4 page into a design object of the current model,
// copying the media it names into the project's resources and logging what cannot come over.
// Image objects with a caption or hover and pressed pictures become buttons whose pictures are
// packed into a generated button file.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "objects/ListBoxItem.h"

class CBuildLogSink;
class CKivraBaseObject;
class CProjectResourceManager;
class CQXFont;
class CV4Node;

struct CV4ButtonImageSet {
  int32_t NormalTrans = 0;
  uint32_t NormalColor = 0;
  int32_t DownTrans = 0;
  uint32_t DownColor = 0;
  int32_t OverTrans = 0;
  uint32_t OverColor = 0;
  std::string NormalPath, DownPath, OverPath;
  // The project-relative path of the button file.
  std::string Result;
};

// The picture of one button face: source file, draw-transparent flag, transparent colour.
struct SV4FaceSource {
  std::string Path;
  int32_t Trans = 0;
  uint32_t Color = 0;
  bool operator==(const SV4FaceSource&) const = default;
};

// A button file made during one import, by the faces of the button file (Up/Normal,
// Up/Highlight, Up/Disabled, Down/Normal, Down/Highlight, Down/Disabled).
struct CV4ButtonFileCacheEntry {
  virtual ~CV4ButtonFileCacheEntry() = default;
  std::array<SV4FaceSource, 6> Faces;
  std::string Path;
};
// Newest first.
using CV4ButtonFileCache = std::vector<std::unique_ptr<CV4ButtonFileCacheEntry>>;

class CV4ObjectConverter {
 public:
  virtual ~CV4ObjectConverter() = default;

  // Null for an Object without a Type or with one that has no counterpart.
  std::unique_ptr<CKivraBaseObject> Convert(const CV4Node& object);
  bool BuildButtonFile(CV4ButtonImageSet& set);
  void LogWarning(const std::string& where, const std::string& part, const std::string& item,
                  const std::string& text, const std::string& extra);

  std::string m_strSourceFolder;
  CBuildLogSink* m_pLog = nullptr;
  std::string m_strPageName;
  CV4ButtonFileCache* m_pButtonFiles = nullptr;
  CProjectResourceManager* m_pResources = nullptr;

 private:
  std::unique_ptr<CKivraBaseObject> ConvertImage(const CV4Node& object);
  std::unique_ptr<CKivraBaseObject> ConvertImageToButton(const CV4Node& object);
  std::unique_ptr<CKivraBaseObject> ConvertText(const CV4Node& object);
  std::unique_ptr<CKivraBaseObject> ConvertHotspot(const CV4Node& object);
  std::unique_ptr<CKivraBaseObject> ConvertAvi(const CV4Node& object);
  std::unique_ptr<CKivraBaseObject> ConvertTextBox(const CV4Node& object);
  std::unique_ptr<CKivraBaseObject> ConvertFlash(const CV4Node& object);
  std::unique_ptr<CKivraBaseObject> ConvertWeb(const CV4Node& object);
  std::unique_ptr<CKivraBaseObject> ConvertMediaPlayer(const CV4Node& object);
  std::unique_ptr<CKivraBaseObject> ConvertEditField(const CV4Node& object);
  std::unique_ptr<CKivraBaseObject> ConvertListBox(const CV4Node& object);

  void ReadSounds(const CV4Node& holder, CKivraBaseObject& object, std::string& overSound,
                  int32_t& overMode, std::string& clickSound, int32_t& clickMode);
  // Adds the file; relative receives its project-relative path.
  bool AddFile(const std::string& path, std::string& relative);
  // Adds a resolved media file into field; on failure warns and keeps the value as read.
  void AddMedia(const std::string& value, const std::string& resolved, std::string& field,
                const CKivraBaseObject& object, const std::string& item, const std::string& text);
  void AddAlternateImage(const CV4Node& holder, const CKivraBaseObject& object,
                         const char* infoFormat);
  void WarnAltMode(const CV4Node& holder, const CKivraBaseObject& object, const char* text);
  std::string ImageRule(const std::string& value) const;
  std::string MediaRule(const std::string& value, bool external) const;
};

// Object-level helpers of the version 4 format.
bool IsV4ButtonImage(const CV4Node& object);
void ReadV4CommonFields(const CV4Node& object, CKivraBaseObject& target);
void ReadV4Font(const CV4Node& holder, CQXFont& font);
void ParseV4ListData(const std::string& text, CListBoxItemList& items);
// HasBorder and SunkenBorder as a border style: 0 none, 1 flat, 2 sunken.
int32_t V4BorderStyle(const CV4Node& holder);
