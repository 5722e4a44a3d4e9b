#pragma once
// The fonts a built application carries with it: the complete font files of the fonts that the
// project's objects use, stored as the member "_fonts.dat" of the build's password-protected
// data archive, and installed privately for this process when read back.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/framework/RuntimeClass.h"

// One font of the list.
class CQXTTFInfo : public platform::Object {
  KW_DECLARE_SERIAL(CQXTTFInfo)

 public:
  // Weight, Italic, CharacterSet, FaceName, FontData (count and bytes).
  void Serialize(platform::Archive& ar) override;

  int32_t Weight = 400;
  uint8_t Italic = 0;
  uint8_t CharacterSet = 0;
  std::string FaceName;
  // The complete font file.
  std::vector<uint8_t> FontData;
  // Path without extension of the installed temporary font file; empty while not installed.
  std::string FileName;
};

// The name of the font member in the build's data archive.
inline constexpr const char* kFontArchiveMember = "_fonts.dat";
// The password of "_fonts.dat": the setting FontArchivePassword (section "Settings").
std::string GetFontArchivePassword();

class CEmbeddedFontList {
 public:
  CEmbeddedFontList() = default;
  // Removes fonts that are still installed, then deletes every entry.
  virtual ~CEmbeddedFontList();
  CEmbeddedFontList(const CEmbeddedFontList&) = delete;
  CEmbeddedFontList& operator=(const CEmbeddedFontList&) = delete;

  int RemoveAll();
  // Adds the installed font file of the wanted face, weight, italic flag and character set,
  // once. A font that forbids embedding is refused with a message; one that is not installed
  // or cannot be read is left out silently.
  void AddFont(const CQXTTFInfo& wanted);
  // The list in the framework archive form; returns 1.
  int SaveToMemFile(std::vector<uint8_t>& out) const;
  // 1, or 0 when the file cannot be written.
  [[nodiscard]] int SaveToFile(const std::string& path) const;
  // Reads "_fonts.dat" of a data archive. 1 (also for an archive without the member, which
  // gives an empty list); 0 after a message when the member cannot be extracted or read.
  [[nodiscard]] int LoadFromArchive(const std::string& archivePath);
  // Makes the face names unique, creates the temporary folder and installs every font that is
  // not installed as TrueType already.
  void InstallFonts();
  // Withdraws the installed fonts and deletes their files and the temporary folder.
  void RemoveFonts();
  void MakeFaceNamesUnique();
  // A new folder of this list's own in the system's temporary folder; false when none can be
  // made.
  [[nodiscard]] bool CreateTempFolder();

  const std::vector<std::unique_ptr<CQXTTFInfo>>& GetFonts() const { return m_fonts; }
  int GetCount() const { return static_cast<int>(m_fonts.size()); }
  const std::string& GetTempFolder() const { return TempFolder; }

  std::string TempFolder;

 private:
  std::vector<std::unique_ptr<CQXTTFInfo>> m_fonts;
};

// Adds the list as "_fonts.dat" to a data archive with the password of FontArchivePassword;
// the build's step "Collecting fonts..." calls it when the list is not empty. A
// platform::zip result code (0 on success).
[[nodiscard]] int AddEmbeddedFontsToArchive(const CEmbeddedFontList& list,
                                            const std::string& archivePath);
