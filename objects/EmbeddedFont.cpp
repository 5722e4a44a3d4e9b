/*
 * Collects the font files a project needs, stores them in an archive member and later installs
 * them for the running process. When building, AddFont fills the list and
 * AddEmbeddedFontsToArchive serializes and compresses it; at run time LoadFromArchive refills the
 * list and InstallFonts writes each needed font to a temporary folder and registers it. An entry's
 * FileName marks it as installed, and RemoveFonts relies on it, so it has to run before the
 * entries are dropped. Methods of the list report success as 1, but the zip and file helpers they
 * call use 0.
 */
#include "objects/EmbeddedFont.h"

#include <fcntl.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "foundation/TextFile.h"
#include "foundation/UnzipJob.h"
#include "foundation/ZipCompressJob.h"
#include "objects/EmbeddedFontSystem.h"
#include "platform/file/ReadFile.h"
#include "platform/framework/Archive.h"
#include "platform/framework/Prompt.h"
#include "platform/profile/Profile.h"

// Needed so that the archive can create entries by class when it reads an object list.
KW_IMPLEMENT_SERIAL(CQXTTFInfo, 1)

namespace {

// Font files beyond this size are not taken into a build (the largest CJK fonts stay below).
constexpr std::uintmax_t kMaxFontFileSize = 128u << 20;

// Folds case byte by byte. The casts matter because tolower is undefined for negative char values.
bool SameNoCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

// An empty file counts as a failure, since it can't hold a font.
bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& out) {
  return platform::ReadRegularFile(path, out, kMaxFontFileSize) == 0 && !out.empty();
}

// Face names come from the archive: they become file names in our folder only without
// separators or a leading dot.
std::string SafeFileTitle(const std::string& face) {
  // Bytes from 0x80 up are kept, so UTF-8 names survive. "a/b" becomes "a_b", and "../x" becomes
  // "font.._x".
  std::string title;
  for (char c : face) {
    const unsigned char u = static_cast<unsigned char>(c);
    title += (c == '/' || c == '\\' || u < 0x20) ? '_' : c;
  }
  if (title.empty() || title[0] == '.') title.insert(0, "font");
  return title;
}

// Creates the file exclusively (never through an existing name or link) and writes the bytes.
bool WriteNewFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  size_t done = 0;
  // write may accept only part of the data, so the loop goes on from the first byte not yet
  // written.
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  // Closing can report a late write error, so it counts too. On failure the partial file is
  // deleted, and nothing incomplete gets registered.
  const bool ok = ::close(fd) == 0 && done == bytes.size();
  if (!ok) ::unlink(path.c_str());
  return ok;
}

}  // namespace

// Both branches must keep the same fields in the same order. FileName is left out because it
// describes an installation in this process only.
void CQXTTFInfo::Serialize(platform::Archive& ar) {
  if (ar.IsStoring()) {
    ar.WriteInt32(Weight);
    ar.WriteUInt8(Italic);
    ar.WriteUInt8(CharacterSet);
    ar.WriteString(FaceName);
    ar.WriteCount(static_cast<uint32_t>(FontData.size()));
    ar.WriteBytes(FontData.data(), FontData.size());
  } else {
    Weight = ar.ReadInt32();
    Italic = ar.ReadUInt8();
    CharacterSet = ar.ReadUInt8();
    FaceName = ar.ReadString();
    const uint32_t count = ar.ReadCount(1);
    // The buffer must have its full size before ReadBytes fills it.
    FontData.assign(count, 0);
    ar.ReadBytes(FontData.data(), FontData.size());
  }
}

std::string GetFontArchivePassword() {
  return platform::profile::GetString("Settings", "FontArchivePassword", "k8Vb7Aq7Kr2Pf7Je9Af4Z");
}

CEmbeddedFontList::~CEmbeddedFontList() {
  // Withdrawing needs the entries' FileName, so it comes before the list is cleared. Without a
  // folder nothing has been installed.
  if (!TempFolder.empty()) RemoveFonts();
  RemoveAll();
}

// Drops the entries without withdrawing installed fonts; call RemoveFonts first if there are any.
int CEmbeddedFontList::RemoveAll() {
  m_fonts.clear();
  return 0;
}

void CEmbeddedFontList::AddFont(const CQXTTFInfo& wanted) {
  // All four properties must match exactly, so the regular and bold weights of one face are
  // separate entries.
  for (const auto& font : m_fonts)
    if (font->FaceName == wanted.FaceName && font->Weight == wanted.Weight &&
        font->Italic == wanted.Italic && font->CharacterSet == wanted.CharacterSet)
      return;
  kwfonts::SSystemFont system;
  if (!kwfonts::FindFaceFile(wanted.FaceName, wanted.Weight, wanted.Italic != 0, system)) return;
  // A negative value means that the flags couldn't be read; such a font is left out without a
  // message.
  const int flags = kwfonts::ReadEmbeddingFlags(system.File, system.Index);
  if (flags < 0) return;
  if (flags & kwfonts::kEmbeddingRestricted) {
    const std::string name = system.FullName.empty() ? wanted.FaceName : system.FullName;
    platform::ShowMessageBox("Cannot include font \"" + name +
                                 "\" with this application.\r\nIt is a non-embeddable font.",
                             platform::MessageButtons::Ok);
    return;
  }
  auto font = std::make_unique<CQXTTFInfo>();
  // The whole file is stored, even though the flags were asked for one index in it.
  if (!ReadWholeFile(system.File, font->FontData)) return;
  // The entry keeps the wanted properties, not those of the file found, so the duplicate test
  // above recognizes the same request next time.
  font->FaceName = wanted.FaceName;
  font->Weight = wanted.Weight;
  font->Italic = wanted.Italic;
  font->CharacterSet = wanted.CharacterSet;
  m_fonts.push_back(std::move(font));
}

int CEmbeddedFontList::SaveToMemFile(std::vector<uint8_t>& out) const {
  platform::Archive ar;
  ar.WriteObjectList(m_fonts);
  out = ar.TakeBuffer();
  return 1;
}

int CEmbeddedFontList::SaveToFile(const std::string& path) const {
  std::vector<uint8_t> bytes;
  SaveToMemFile(bytes);
  return WriteTextFile(path, std::string(bytes.begin(), bytes.end())) == 0 ? 1 : 0;
}

int CEmbeddedFontList::LoadFromArchive(const std::string& archivePath) {
  RemoveAll();
  CZipItemList items;
  // An archive that can't be listed ends here as well, with 1 and an empty list.
  if (items.Read(archivePath, kFontArchiveMember, 0) != 0 || !items.FindItem(kFontArchiveMember))
    return 1;
  std::string data;
  const std::string password = GetFontArchivePassword();
  CZipBufferExtractor extractor;
  bool ok = extractor.ExtractMemberToString(archivePath, kFontArchiveMember, data,
                                            password.c_str()) == 0;
  if (ok) {
    // The archive only views the bytes of data, which therefore must stay alive and unchanged
    // while the list is read.
    platform::Archive ar(std::span<const uint8_t>(
        reinterpret_cast<const uint8_t*>(data.data()), data.size()));
    ar.ReadObjectList(m_fonts);
    // A damaged list is no list: nothing half-read is installed.
    ok = ar.IsOk();
    if (!ok) RemoveAll();
  }
  if (!ok) {
    platform::ShowMessageBox("Failed to extract font data to memory.",
                             platform::MessageButtons::Ok);
    return 0;
  }
  return 1;
}

// The first holder of a name keeps it and later ones get the lowest free number. Case is ignored:
// "Sans", "sans", "Sans_1" become "Sans", "sans_1", "Sans_1_1". Only FaceName changes, not the
// font data.
void CEmbeddedFontList::MakeFaceNamesUnique() {
  std::vector<std::string> used;
  auto isUsed = [&used](const std::string& name) {
    for (const std::string& u : used)
      if (SameNoCase(u, name)) return true;
    return false;
  };
  for (auto& font : m_fonts) {
    if (isUsed(font->FaceName)) {
      for (int n = 1;; ++n) {
        const std::string candidate = font->FaceName + "_" + std::to_string(n);
        if (!isUsed(candidate)) {
          font->FaceName = candidate;
          break;
        }
      }
    }
    used.push_back(font->FaceName);
  }
}

bool CEmbeddedFontList::CreateTempFolder() {
  std::error_code ec;
  std::string base = std::filesystem::temp_directory_path(ec).string();
  if (ec || base.empty()) base = "/tmp";
  while (base.size() > 1 && base.back() == '/') base.pop_back();
  // A fresh folder of our own (mode 0700) whose name nobody can take first.
  std::string pattern = base + "/_qx_tmpfnt_XXXXXX";
  // mkdtemp replaces the X characters in place, so pattern holds the real path afterwards.
  if (!::mkdtemp(pattern.data())) {
    TempFolder.clear();
    return false;
  }
  TempFolder = pattern;
  return true;
}

// Can be called again: an existing folder is reused and installed entries are skipped. A font that
// fails is passed over and the others still go in.
void CEmbeddedFontList::InstallFonts() {
  // Must come first, because the file names are made from the face names and WriteNewFile refuses
  // an existing name.
  MakeFaceNamesUnique();
  if (TempFolder.empty() && !CreateTempFolder()) return;
  for (auto& font : m_fonts) {
    if (!font->FileName.empty()) continue;
    if (kwfonts::IsTrueTypeFaceInstalled(font->FaceName)) continue;
    const std::string base = TempFolder + "/" + SafeFileTitle(font->FaceName);
    // RemoveFonts builds the same path from FileName, so the extension must match in both places.
    const std::string file = base + ".TFT";
    if (!WriteNewFile(file, font->FontData)) continue;
    if (kwfonts::AddPrivateFontFile(file))
      font->FileName = base;
    else
      ::unlink(file.c_str());
  }
}

void CEmbeddedFontList::RemoveFonts() {
  for (auto& font : m_fonts) {
    if (font->FileName.empty()) continue;
    const std::string file = font->FileName + ".TFT";
    // The file is deleted only after the font has been withdrawn, and clearing FileName lets the
    // entry be installed again.
    if (kwfonts::RemovePrivateFontFile(file)) {
      ::unlink(file.c_str());
      font->FileName.clear();
    }
  }
  if (!TempFolder.empty()) {
    std::error_code ec;
    // The error_code form doesn't throw on file system errors, which matters as the destructor
    // comes through here.
    std::filesystem::remove_all(TempFolder, ec);
    TempFolder.clear();
  }
}

// Doesn't check for an empty list; that is up to the caller. LoadFromArchive must get the same
// password to read the member back.
int AddEmbeddedFontsToArchive(const CEmbeddedFontList& list, const std::string& archivePath) {
  std::vector<uint8_t> bytes;
  list.SaveToMemFile(bytes);
  const std::string password = GetFontArchivePassword();
  return CZipBufferCompressor().CompressBufferToArchive(archivePath, kFontArchiveMember,
                                                        bytes.data(), bytes.size(),
                                                        password.c_str());
}
