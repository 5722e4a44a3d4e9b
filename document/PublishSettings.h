#pragma once
// The choices the publish wizard remembers per project ("ProgramPrefs" of the project file).
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class CXmlDocument;

class CPublishSettings {
 public:
  CPublishSettings() { SetDefaults(); }
  virtual ~CPublishSettings() = default;

  void SetDefaults();
  [[nodiscard]] bool WriteXml(CXmlDocument& doc) const;
  // False, changing nothing, without a "ProgramPrefs" child. The executable and data-folder
  // names become file names inside the build root, so only plain names are taken; others keep
  // the current value and leave a message in GetReadProblems().
  bool ReadXml(CXmlDocument& doc);
  // The messages of the last ReadXml, one per refused value.
  const std::vector<std::string>& GetReadProblems() const { return m_readProblems; }

  // A file or folder name without separators, "..", drive or control characters.
  static bool IsPlainName(std::string_view name);

  std::string OutputFolder;
  std::string EXEName;
  std::string ISOImageFile;
  std::string SelfExtractingZIPfile;
  std::string ZIPMessage;
  int32_t ZIPShowProgress = 1;
  std::string CDVolumeIdentifier;
  int32_t CacheFileData = 1;
  int32_t UseBurnProof = 1;
  int32_t BuildType = 0;
  std::string DriveLetter;
  int32_t UsePassword = 0;
  int32_t OpenFolder = 1;
  int32_t EnableKivraFeatureBTF = 1;
  int32_t EnableKivraFeatureCDRW = 1;
  int32_t EnableKivraFeatureISO = 1;
  int32_t EnableKivraFeatureSFX = 0;
  int32_t TimeStampFilesBTF = 0;
  int32_t TimeStampFilesCDRW = 0;
  int32_t TimeStampFilesISO = 0;
  int32_t ObscureFilenames = 0;
  std::string ObscureDataFolder;

 private:
  std::vector<std::string> m_readProblems;
};
