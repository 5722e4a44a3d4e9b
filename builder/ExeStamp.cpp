/*
 * Packs a project's executable information into a fixed-size version record and writes that
 * record, or an icon, into an executable through platform::resedit. FillExeVersionRecord builds
 * the record, and ReplaceExeVersionInfo unpacks it again into numbers and named strings. Both
 * replace calls return 0 on success and otherwise 1, with the text placed in the caller's buffer
 * by Report. IsResourceReplaceSupported has the opposite sense, 1 for yes, and neither replace
 * call consults it.
 */
#include "builder/ExeStamp.h"

#include <algorithm>
#include <cstring>

#include "document/EXEResourceInfo.h"
#include "platform/resedit/PeResources.h"
#include "platform/resedit/PeVersion.h"

namespace {

// Copies at most 254 bytes without splitting a UTF-8 sequence, always terminated.
void CopyField(char (&field)[255], const std::string& text) {
  // Steps back while the first byte left out is a continuation byte. With 300 bytes and a two-byte
  // character at 253 and 254, n starts at 254 and drops to 253, so the whole character is left
  // out. A text of up to 254 bytes is copied whole.
  std::size_t n = std::min<std::size_t>(text.size(), sizeof(field) - 1);
  while (n > 0 && n < text.size() && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
  std::memcpy(field, text.data(), n);
  field[n] = '\0';
}

// The bound keeps the read inside the field even when a record filled elsewhere has no terminator.
std::string Field(const char (&field)[255]) { return std::string(field, strnlen(field, 255)); }

// The uint16_t casts take each part modulo 65536 and stop a negative low part from spreading its
// sign bits into the high half. Parts 6 and 1 give 0x00060001; a part of 65537 counts as 1.
uint32_t VersionPair(int32_t high, int32_t low) {
  return (uint32_t(uint16_t(high)) << 16) | uint16_t(low);
}

// Returns 1 in every case, so callers can return its result directly. A null buffer or a size of
// zero or less loses only the text; a size of 1024 holds up to 1023 bytes and the terminator.
int Report(const std::string& message, char* error, int errorSize) {
  if (error && errorSize > 0) {
    const std::size_t n = std::min<std::size_t>(message.size(), std::size_t(errorSize) - 1);
    std::memcpy(error, message.data(), n);
    error[n] = '\0';
  }
  return 1;
}

}  // namespace

std::string GetExeVersionComment() {
  return "Created with Kivra Workshop 6.0 (https://www.corvana.com/)";
}

void FillExeVersionRecord(ExeVersionRecord& record, const CEXEResourceInfo& info,
                          const std::string& internalName, const std::string& fileName) {
  // CopyField writes only the text and its terminator, so this is what zeroes the rest of each
  // field.
  std::memset(&record, 0, sizeof(record));
  record.FileVersionMS = VersionPair(info.FileVer[0], info.FileVer[1]);
  record.FileVersionLS = VersionPair(info.FileVer[2], info.FileVer[3]);
  record.ProductVersionMS = VersionPair(info.ProductVer[0], info.ProductVer[1]);
  record.ProductVersionLS = VersionPair(info.ProductVer[2], info.ProductVer[3]);
  CopyField(record.Comments, GetExeVersionComment());
  CopyField(record.InternalName, internalName);
  CopyField(record.ProductName, info.ProductName);
  CopyField(record.Company, info.Company);
  CopyField(record.LegalCopyright, info.LegalCopyright);
  CopyField(record.FileDescription, info.FileDescription);
  CopyField(record.LegalTrademarks, info.LegalTrademarks);
  CopyField(record.PrivateBuild, info.PrivateBuild);
  CopyField(record.FileName, fileName);
  CopyField(record.SpecialBuild, info.SpecialBuild);
}

int IsResourceReplaceSupported(const std::string& exePath) {
  return platform::resedit::IsPeImage(exePath) ? 1 : 0;
}

int ReplaceExeIcon(const std::string& exePath, const std::string& iconPath, int iconId,
                   char* error, int errorSize) {
  std::string message;
  // The id is narrowed to 16 bits, the width of a numeric Windows resource id.
  if (platform::resedit::ReplaceIconGroup(exePath, iconPath, uint16_t(iconId), message)) return 0;
  return Report("Error: Failed to insert icon: " + message, error, errorSize);
}

int ReplaceExeVersionInfo(const std::string& exePath, const ExeVersionRecord* record, char* error,
                          int errorSize) {
  if (!record) return Report("Error: No version information given.", error, errorSize);
  platform::resedit::VersionValues values;
  values.fileVersionMS = record->FileVersionMS;
  values.fileVersionLS = record->FileVersionLS;
  values.productVersionMS = record->ProductVersionMS;
  values.productVersionLS = record->ProductVersionLS;
  // Both version texts come from the same packed numbers as the binary values, so the two forms
  // cannot disagree.
  const std::string fileVersion =
      platform::resedit::VersionText(record->FileVersionMS, record->FileVersionLS);
  const std::string productVersion =
      platform::resedit::VersionText(record->ProductVersionMS, record->ProductVersionLS);
  // Two names differ from the record's fields: Company becomes CompanyName and FileName becomes
  // OriginalFilename. Empty fields are passed as empty strings, not left out.
  values.strings = {{"Comments", Field(record->Comments)},
                    {"CompanyName", Field(record->Company)},
                    {"FileDescription", Field(record->FileDescription)},
                    {"FileVersion", fileVersion},
                    {"InternalName", Field(record->InternalName)},
                    {"LegalCopyright", Field(record->LegalCopyright)},
                    {"LegalTrademarks", Field(record->LegalTrademarks)},
                    {"OriginalFilename", Field(record->FileName)},
                    {"PrivateBuild", Field(record->PrivateBuild)},
                    {"ProductName", Field(record->ProductName)},
                    {"ProductVersion", productVersion},
                    {"SpecialBuild", Field(record->SpecialBuild)}};
  std::string message;
  if (platform::resedit::ReplaceVersionResource(exePath, values, message)) return 0;
  return Report("Error: Failed to insert version resource: " + message, error, errorSize);
}
