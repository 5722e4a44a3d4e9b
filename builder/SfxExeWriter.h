#pragma once
// The compressed-executable publish target's file: a stub program followed by a marker, a
// settings block for the stub and the project's zip archive:
//   stub | 0B 0B AF AF 0B 0B | int32 settings length | settings XML "QX_ZCD" | zip
// The stub gets the project's icon and version resource before anything is appended. The zip
// is copied byte for byte except for its directory's offsets, which count from the start of the
// file, so that zip readers (unzip, 7z) open the program as an archive.
#include <array>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

class wxGauge;

inline constexpr std::array<uint8_t, 6> kSfxMarker = {0x0B, 0x0B, 0xAF, 0xAF, 0x0B, 0x0B};
inline constexpr std::size_t kSfxCopyBlock = 65536;
// The progress bar runs over this range, whatever the archive's size.
inline constexpr int kSfxProgressRange = 1000;

// The longest name a Windows computer holds, and the longest a disc's Windows names (Joliet)
// hold, both counted by WindowsNameLength.
inline constexpr std::size_t kWindowsNameLimit = 255;
inline constexpr std::size_t kJolietNameLimit = 103;
// The length of one name as Windows counts it: the UTF-16 units of its UTF-8 text (a byte that
// is no part of a UTF-8 character counts one).
std::size_t WindowsNameLength(std::string_view name);

// Why a zip archive cannot become a self-extractor that extracts on the target: the first name
// that the stub's extraction refuses or a Windows computer cannot hold (reserved characters,
// device names, more than kWindowsNameLimit units, two names that differ only in case), or an
// archive that cannot be read. Empty when every name can be held.
std::string FindNameSfxCannotHold(const std::string& zipPath);

class CSfxExeWriter {
 public:
  virtual ~CSfxExeWriter() = default;

  // Runs the steps in order and stops at the first that fails; the last error then says why.
  // An output already begun stays on disk as far as it got.
  [[nodiscard]] bool Write();

  bool CheckInputs();
  [[nodiscard]] bool CopyStub();
  [[nodiscard]] bool WriteMarker();
  [[nodiscard]] bool WriteSettingsBlock();
  bool AppendZip();
  // The settings block's XML text.
  std::string BuildSettingsText() const;

  std::string m_strStubPath;
  std::string m_strZipPath;
  std::string m_strOutputPath;
  std::string Message;
  std::string Title;
  std::string Run;
  int Prog = 1;
  int UsePW = 0;
  wxGauge* m_pProgress = nullptr;
  std::string m_strLastError;

 private:
  struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
  };

 public:
  using File = std::unique_ptr<std::FILE, FileCloser>;

 private:
  File OpenOutput();
  // Always false, after saying why in m_strLastError.
  bool WriteFailed(int error);
};

// Stamps the document's icon and version resource (internal name "kws60_launch") into the
// writer's output when the project asks for them; problems are ignored. Always true.
bool ApplySfxIconAndVersion(CSfxExeWriter& writer);
