/*
 * Turns a face and style into the path of a font file and collects the fonts found under numbered
 * storage names. The system's register is asked first, and a scan of ".ttf" files by their name
 * tables follows when it has no answer; both report failure as the string "Error", which callers
 * compare. A successful add uses up a number, while a failed one records the face so that its
 * warning is not repeated. The registry string reader at the end is independent of this.
 */
#include "objects/FontManager.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <optional>

#include <wx/app.h>
#include <wx/utils.h>

#include "objects/EmbeddedFontSystem.h"
#include "platform/framework/Archive.h"
#include "platform/framework/Prompt.h"
#include "platform/profile/Registry.h"

KW_IMPLEMENT_SERIAL(CFontManagerInfo, 1)
KW_IMPLEMENT_SERIAL(CFontManager, 1)

namespace {

// Names of the "name" table are read through buffers of 300 bytes.
constexpr size_t kMaxNameLength = 299;

bool SameNoCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

std::string Cut(const std::string& s) { return s.size() > kMaxNameLength ? s.substr(0, kMaxNameLength) : s; }

// The pattern with its number: "%d" stands for it and "%%" for a percent sign. No printf: the
// pattern is the caller's text.
std::string FormatStoredName(const std::string& pattern, int number) {
  std::string out;
  bool numbered = false;
  for (size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] == '%' && i + 1 < pattern.size()) {
      if (pattern[i + 1] == 'd' && !numbered) {
        out += std::to_string(number);
        numbered = true;
        ++i;
        continue;
      }
      if (pattern[i + 1] == '%') {
        out += '%';
        ++i;
        continue;
      }
    }
    out += pattern[i];
  }
  return out;
}

bool HasTtfExtension(const std::filesystem::path& p) {
  std::string ext = p.extension().string();
  return SameNoCase(ext, ".ttf");
}

// Folders keep their given order and paths are sorted within each, because directory iteration has
// no defined order and the scan takes the first match. Subfolders are not entered, and a folder
// that cannot be opened adds nothing.
std::vector<std::string> TtfFilesIn(const std::vector<std::string>& folders) {
  std::vector<std::string> files;
  for (const std::string& folder : folders) {
    std::error_code ec;
    std::vector<std::string> here;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end;
         it.increment(ec)) {
      // A separate error code keeps one unreadable entry from ending the loop, which stops once ec
      // is set.
      std::error_code fileEc;
      if (it->is_regular_file(fileEc) && HasTtfExtension(it->path()))
        here.push_back(it->path().string());
    }
    std::sort(here.begin(), here.end());
    files.insert(files.end(), here.begin(), here.end());
  }
  return files;
}

}  // namespace

// The strings are stored without names, so both branches must keep the same order.
void CFontManagerInfo::Serialize(platform::Archive& ar) {
  if (ar.IsStoring()) {
    ar.WriteString(Face);
    ar.WriteString(FontFile);
    ar.WriteString(Style);
    ar.WriteString(StoredName);
  } else {
    Face = ar.ReadString();
    FontFile = ar.ReadString();
    Style = ar.ReadString();
    StoredName = ar.ReadString();
  }
}

void CFontManager::Serialize(platform::Archive& ar) {
  if (ar.IsStoring())
    ar.WriteObjectList(Fonts);
  else
    ar.ReadObjectList(Fonts);
}

// The numbering restarts at 1, and faces that failed can be warned about again. The name pattern
// and the folders stay.
void CFontManager::RemoveAll() {
  Fonts.clear();
  NextNumber = 1;
  FailedFonts.clear();
}

int CFontManager::Contains(const std::string& face, const std::string& style) const {
  for (const auto& info : Fonts)
    if (SameNoCase(info->Face, face) && SameNoCase(info->Style, style)) return 1;
  return 0;
}

int CFontManager::IsFailedFont(const std::string& face) const {
  for (const std::string& failed : FailedFonts)
    if (SameNoCase(failed, face)) return 1;
  return 0;
}

std::string CFontManager::FindFontFileInRegistry(const std::string& face,
                                                 const std::string& style) const {
  kwfonts::SSystemFont font;
  // A style that is not found falls through to the lookup without one, which asks for upright
  // weight 400, so the file returned may be of another style.
  if (!style.empty() && kwfonts::FindFaceFileByStyle(face, style, font)) return font.File;
  if (kwfonts::FindFaceFileByStyle(face, "", font)) return font.File;
  return "Error";
}

std::string CFontManager::FindFontFileByScan(const std::string& face) const {
  std::optional<wxBusyCursor> wait;
  if (wxTheApp && wxTheApp->IsGUI()) wait.emplace();
  const std::vector<std::string> files =
      TtfFilesIn(FontsFolders.empty() ? kwfonts::FontFolders() : FontsFolders);
  // Two passes let a family name in a late file win over a looser match in an earlier one, since
  // the second pass accepts any name record.
  for (const std::string& file : files)
    if (SameNoCase(GetTrueTypeFamilyName(file), face)) return file;
  for (const std::string& file : files)
    if (TrueTypeFileHasName(file, face)) return file;
  return "Error";
}

std::string FontStyleName(int32_t weight, bool italic) {
  std::string style = weight > 699 ? "Bold" : "";
  if (italic) style += style.empty() ? "Italic" : " Italic";
  return style.empty() ? "Regular" : style;
}

bool AcceptChosenFont(const std::string& face, const std::string& style, wxWindow* parent) {
  // This fresh manager has no folders of its own, so its scan reads the system's. The scan opens
  // font files one by one and runs just when the register has no answer.
  const CFontManager fonts;
  if (fonts.FindFontFileInRegistry(face, style) != "Error" ||
      fonts.FindFontFileByScan(face) != "Error")
    return true;
  const std::string_view message = kInvalidFontMessage;
  const std::size_t at = message.find("%s");
  std::string text(message.substr(0, at));
  if (at != std::string_view::npos) text.append(face).append(message.substr(at + 2));
  platform::ShowMessageBox(text, platform::MessageButtons::Ok, platform::MessageIcon::Warning,
                           kInvalidFontCaption, parent);
  return false;
}

void CFontManager::AddFont(const std::string& face, const std::string& style) {
  if (face.empty() || Contains(face, style)) return;
  std::string file = FindFontFileInRegistry(face, style);
  if (file == "Error") file = FindFontFileByScan(face);
  if (file == "Error") {
    // The lookups above run again for a failed face on each call; the box alone is held back.
    // Failure is kept by face, so another style of it brings no second box.
    if (!IsFailedFont(face)) {
      FailedFonts.push_back(face);
      platform::ShowMessageBox("Could not determine the file name for the following font:\n" + face,
                               platform::MessageButtons::Ok, platform::MessageIcon::Warning,
                               "Build Error");
    }
    return;
  }
  auto info = std::make_unique<CFontManagerInfo>();
  info->Face = face;
  info->FontFile = file;
  // The number is used up on success alone: after "font1.dat" and a font that is not found, the
  // next one found becomes "font2.dat".
  info->StoredName = FormatStoredName(NamePattern, NextNumber);
  info->Style = style;
  ++NextNumber;
  Fonts.push_back(std::move(info));
}

std::string GetTrueTypeFamilyName(const std::string& path) {
  std::vector<kwfonts::SNameRecord> records;
  if (!kwfonts::ReadNameRecords(path, records)) return "Unknown";
  for (const kwfonts::SNameRecord& r : records)
    if (r.PlatformId == 1 && r.EncodingId == 0 && r.LanguageId == 0 && r.NameId == 1)
      return Cut(r.Bytes.substr(0, r.Bytes.find('\0')));
  return "Unknown";
}

int TrueTypeFileHasName(const std::string& path, const std::string& name) {
  if (name.empty()) return 0;
  std::vector<kwfonts::SNameRecord> records;
  if (!kwfonts::ReadNameRecords(path, records)) return 0;
  for (const kwfonts::SNameRecord& r : records) {
    const std::string& b = r.Bytes;
    // "Arial" can match 5 single bytes or 10 bytes of 16-bit text, so records of other lengths are
    // skipped.
    if (b.size() != name.size() && b.size() != 2 * name.size()) continue;
    std::string text;
    // A leading 0 byte is taken as the high half of big-endian 16-bit text, of which the low bytes
    // at odd positions are kept: 00 41 00 72 gives "Ar".
    if (!b.empty() && b[0] != 0) {
      text = b;
    } else {
      for (size_t i = 1; i < b.size(); i += 2) text += b[i];
    }
    if (SameNoCase(Cut(text), Cut(name))) return 1;
  }
  return 0;
}

int ReadRegistryString(int root, const std::string& key, const std::string& valueName,
                       std::string& buffer, size_t bufferSize) {
  buffer.clear();
  int hive = platform::registry::CurrentUser;
  if (root == 0) hive = platform::registry::ClassesRoot;
  if (root == 2) hive = platform::registry::LocalMachine;
  if (root == 3) hive = platform::registry::Users;
  const auto value = platform::registry::GetValue(hive, key, valueName);
  if (!value || (value->type != platform::registry::String &&
                 value->type != platform::registry::ExpandString))
    return 0;
  // With a size of 4, "abcdef" gives "abc"; a size of 0 gives "" while the answer is still 1.
  buffer = value->text.substr(0, bufferSize ? bufferSize - 1 : 0);
  return 1;
}
