#pragma once
// Stamps the project's icon and version resource into a built executable (the runtime engine's
// copy or the self-extractor). The three calls keep the shape of the resource-replacement
// library the callers were written against; platform::resedit does the work, on PE images only,
// so an engine that is not a Windows executable counts as "not supported".
#include <cstdint>
#include <string>

class CEXEResourceInfo;

// The version values as they pass to the replacement, 2566 bytes, texts zero-terminated.
#pragma pack(push, 1)
struct ExeVersionRecord {
  uint32_t FileVersionMS;
  uint32_t FileVersionLS;
  uint32_t ProductVersionMS;
  uint32_t ProductVersionLS;
  char Comments[255];
  char InternalName[255];
  char ProductName[255];
  char Company[255];
  char LegalCopyright[255];
  char FileDescription[255];
  char LegalTrademarks[255];
  char PrivateBuild[255];
  char FileName[255];
  char SpecialBuild[255];
};
#pragma pack(pop)
static_assert(sizeof(ExeVersionRecord) == 2566);

inline constexpr int kExeIconResourceId = 128;
inline constexpr int kReplaceErrorBufferSize = 1024;
inline constexpr const char* kRuntimeInternalName = "kws60_runtime";
inline constexpr const char* kLauncherInternalName = "kws60_launch";

// Non-zero when the executable's resources can be replaced here (it is a PE image).
int IsResourceReplaceSupported(const std::string& exePath);
// 0 on success; otherwise non-zero with a zero-terminated message in the buffer.
[[nodiscard]] int ReplaceExeIcon(const std::string& exePath, const std::string& iconPath,
                                 int iconId, char* error, int errorSize);
[[nodiscard]] int ReplaceExeVersionInfo(const std::string& exePath, const ExeVersionRecord* record,
                                        char* error, int errorSize);

// Fills the record from the project's executable resource information: each version part taken
// modulo 65536, the fixed comment, the internal and file names; texts cut to 254 bytes at a
// character boundary.
void FillExeVersionRecord(ExeVersionRecord& record, const CEXEResourceInfo& info,
                          const std::string& internalName, const std::string& fileName);
// The fixed comment of every stamped executable.
std::string GetExeVersionComment();
