#pragma once
// The project's background music: the tracks in play order and how they play.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/framework/RuntimeClass.h"

class CXmlDocument;

class CBackgroundMusicSettings : public platform::Object {
  KW_DECLARE_SERIAL(CBackgroundMusicSettings)

 public:
  CBackgroundMusicSettings() { Reset(); }

  void Reset();
  // 1, ShuffleMode, Repeat, BackVolume, EffectsVolume, the tracks as a string list.
  void Serialize(platform::Archive& ar) override;
  // "AudioBGMusic" as the current child or the current element; false otherwise.
  virtual bool ReadXml(CXmlDocument& doc);
  [[nodiscard]] virtual bool WriteXml(CXmlDocument& doc) const;

  std::vector<std::string> Tracks;
  int32_t ShuffleMode = 0;
  int32_t Repeat = 1;
  int32_t BackVolume = 255;
  int32_t EffectsVolume = 255;
  // The copy of the tracks that a binary load rebuilds.
  std::vector<std::string> TrackArray;
};
