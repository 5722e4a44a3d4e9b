/*
 * Finds installed TrueType fonts through fontconfig, reads font files with FreeType, and keeps a
 * list of the font files added for this process. A lookup goes from a face name to fontconfig
 * patterns, tests them for family and outline type, and copies the chosen one into SSystemFont
 * before the pattern is destroyed. File reading goes through a face object that closes itself and
 * one shared FreeType library. Adding and removing share a static list, from which removal
 * rebuilds fontconfig's set of application fonts.
 */
#include "objects/EmbeddedFontSystem.h"

#include <algorithm>
#include <cctype>

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SFNT_NAMES_H
#include FT_TRUETYPE_TABLES_H

namespace kwfonts {
namespace {

// Comparing the lengths first keeps the loop inside both strings. The casts are needed because
// tolower is undefined for negative char values, which the bytes of a UTF-8 name can have.
bool SameNoCase(const std::string& a, const char* b) {
  const size_t n = std::char_traits<char>::length(b);
  if (a.size() != n) return false;
  for (size_t i = 0; i < n; ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

std::string GetString(FcPattern* p, const char* object, int n = 0) {
  FcChar8* s = nullptr;
  if (FcPatternGetString(p, object, n, &s) != FcResultMatch || !s) return {};
  return reinterpret_cast<const char*>(s);
}

// The position of the face among the pattern's values of `object`, -1 when none is equal.
int ValueIndexNoCase(FcPattern* p, const char* object, const std::string& wanted) {
  FcChar8* s = nullptr;
  for (int i = 0; FcPatternGetString(p, object, i, &s) == FcResultMatch; ++i)
    if (s && SameNoCase(wanted, reinterpret_cast<const char*>(s))) return i;
  return -1;
}

bool IsTrueTypeOutline(FcPattern* p) {
  FcBool outline = FcFalse;
  if (FcPatternGetBool(p, FC_OUTLINE, 0, &outline) != FcResultMatch || !outline) return false;
  const std::string format = GetString(p, FC_FONTFORMAT);
  // Faces with CFF outlines (OpenType .otf) are refused with the other non-TrueType fonts.
  return format == "TrueType";
}

void Fill(FcPattern* p, SSystemFont& out) {
  out.File = GetString(p, FC_FILE);
  int index = 0;
  FcPatternGetInteger(p, FC_INDEX, 0, &index);
  out.Index = index;
  out.FullName = GetString(p, FC_FULLNAME);
  if (out.FullName.empty()) out.FullName = GetString(p, FC_FAMILY);
  out.Format = GetString(p, FC_FONTFORMAT);
}

// The caller owns the set and must destroy it. Its patterns carry just the properties named in the
// object set, so one that Fill or a filter reads must be listed here, or it reads as missing. No
// substitution rules are applied, so a face that is not installed gives no fonts.
FcFontSet* ListFamily(const std::string& face) {
  FcPattern* pattern = FcPatternCreate();
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(face.c_str()));
  FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, FC_STYLE, FC_FILE, FC_INDEX, FC_FULLNAME,
                                          FC_FONTFORMAT, FC_OUTLINE, nullptr);
  FcFontSet* set = FcFontList(nullptr, pattern, objects);
  FcObjectSetDestroy(objects);
  FcPatternDestroy(pattern);
  return set;
}

class CFreeType {
 public:
  CFreeType() { m_ok = FT_Init_FreeType(&m_lib) == 0; }
  ~CFreeType() {
    if (m_ok) FT_Done_FreeType(m_lib);
  }
  FT_Library Get() const { return m_ok ? m_lib : nullptr; }

 private:
  FT_Library m_lib = nullptr;
  bool m_ok = false;
};

// The static is built on first use and lives until the program ends, so faces held in local
// variables are closed before the library is.
FT_Library FreeType() {
  static CFreeType library;
  return library.Get();
}

// An opened face, closed when it goes out of scope.
class CFace {
 public:
  CFace(const std::string& file, int index) {
    if (FT_Library lib = FreeType()) {
      // A failed open leaves null, so the destructor does not close a face that was never opened.
      if (FT_New_Face(lib, file.c_str(), index, &m_face) != 0) m_face = nullptr;
    }
  }
  ~CFace() {
    if (m_face) FT_Done_Face(m_face);
  }
  CFace(const CFace&) = delete;
  CFace& operator=(const CFace&) = delete;
  FT_Face Get() const { return m_face; }
  bool IsSfnt() const { return m_face && FT_IS_SFNT(m_face) && FT_IS_SCALABLE(m_face); }

 private:
  FT_Face m_face = nullptr;
};

std::vector<std::string>& PrivateFiles() {
  static std::vector<std::string> files;
  return files;
}

}  // namespace

bool FindFaceFile(const std::string& face, int weight, bool italic, SSystemFont& out) {
  if (face.empty() || !FcInit()) return false;
  FcPattern* pattern = FcPatternCreate();
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(face.c_str()));
  // The weight moves from the OpenType scale to fontconfig's own, 400 to 80 and 700 to 200. Weight
  // and slant steer the match but are not checked afterwards, so a face without an italic can
  // still be found by its upright font.
  FcPatternAddInteger(pattern, FC_WEIGHT, FcWeightFromOpenType(std::clamp(weight, 1, 1000)));
  FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  FcPatternDestroy(pattern);
  if (!match) return false;
  // fontconfig always answers with some font; only the face itself counts.
  const bool found = ValueIndexNoCase(match, FC_FAMILY, face) >= 0 && IsTrueTypeOutline(match);
  if (found) Fill(match, out);
  FcPatternDestroy(match);
  return found && !out.File.empty();
}

bool FindFaceFileByStyle(const std::string& face, const std::string& style, SSystemFont& out) {
  if (style.empty()) return FindFaceFile(face, 400, false, out);
  if (face.empty() || !FcInit()) return false;
  FcFontSet* set = ListFamily(face);
  if (!set) return false;
  // A face's own style comes first among its style names; take such a font before one that
  // only lists the style as an alternative (a condensed face also named "Bold").
  FcPattern* best = nullptr;
  int bestRank = 1 << 20;
  for (int i = 0; i < set->nfont; ++i) {
    FcPattern* p = set->fonts[i];
    const int family = ValueIndexNoCase(p, FC_FAMILY, face);
    const int styleIndex = ValueIndexNoCase(p, FC_STYLE, style);
    if (family < 0 || styleIndex < 0 || !IsTrueTypeOutline(p)) continue;
    // The style position outweighs the family position as long as that is below 16: the own style
    // under the second family name ranks 0 * 16 + 1 = 1, an alternative style under the first
    // ranks 1 * 16 + 0 = 16 and loses. Equal ranks go to the smaller path, so the chosen file does
    // not depend on the listing order.
    const int rank = styleIndex * 16 + family;
    if (rank < bestRank || (rank == bestRank && GetString(p, FC_FILE) < GetString(best, FC_FILE)))
      best = p, bestRank = rank;
  }
  if (best) Fill(best, out);
  FcFontSetDestroy(set);
  return best != nullptr && !out.File.empty();
}

bool IsTrueTypeFaceInstalled(const std::string& face) {
  if (face.empty() || !FcInit()) return false;
  FcFontSet* set = ListFamily(face);
  if (!set) return false;
  bool found = false;
  for (int i = 0; i < set->nfont && !found; ++i) {
    FcPattern* p = set->fonts[i];
    if (GetString(p, FC_FONTFORMAT) != "TrueType") continue;
    // fontconfig ignores case when it lists a family, so this exact comparison is what refuses
    // "dejavu sans" where "DejaVu Sans" is installed.
    FcChar8* s = nullptr;
    for (int k = 0; FcPatternGetString(p, FC_FAMILY, k, &s) == FcResultMatch; ++k)
      if (s && face == reinterpret_cast<const char*>(s)) found = true;
  }
  FcFontSetDestroy(set);
  return found;
}

std::vector<std::string> FontFolders() {
  std::vector<std::string> folders;
  if (!FcInit()) return folders;
  FcStrList* list = FcConfigGetFontDirs(nullptr);
  if (!list) return folders;
  while (FcChar8* dir = FcStrListNext(list)) folders.emplace_back(reinterpret_cast<char*>(dir));
  FcStrListDone(list);
  return folders;
}

// -1 has every bit set, so a caller must test for it before masking the result with
// kEmbeddingRestricted.
int ReadEmbeddingFlags(const std::string& file, int index) {
  CFace face(file, index);
  if (!face.IsSfnt()) return -1;
  return FT_Get_FSType_Flags(face.Get());
}

bool ReadNameRecords(const std::string& file, std::vector<SNameRecord>& out) {
  out.clear();
  CFace face(file, 0);
  if (!face.IsSfnt()) return false;
  const FT_UInt count = FT_Get_Sfnt_Name_Count(face.Get());
  for (FT_UInt i = 0; i < count; ++i) {
    FT_SfntName name;
    if (FT_Get_Sfnt_Name(face.Get(), i, &name) != 0) continue;
    SNameRecord record;
    record.PlatformId = name.platform_id;
    record.EncodingId = name.encoding_id;
    record.LanguageId = name.language_id;
    record.NameId = name.name_id;
    // The string has no terminating null and belongs to the face, so it is copied by its length
    // before the face closes.
    record.Bytes.assign(reinterpret_cast<const char*>(name.string), name.string_len);
    out.push_back(std::move(record));
  }
  return true;
}

bool AddPrivateFontFile(const std::string& file) {
  if (file.empty() || !FcInit()) return false;
  if (!FcConfigAppFontAddFile(nullptr, reinterpret_cast<const FcChar8*>(file.c_str())))
    return false;
  // A file added twice is listed twice, so one removal still leaves it available.
  PrivateFiles().push_back(file);
  return true;
}

bool RemovePrivateFontFile(const std::string& file) {
  std::vector<std::string>& files = PrivateFiles();
  const auto it = std::find(files.begin(), files.end(), file);
  if (it == files.end()) return false;
  // The entry goes before the loop runs, or the loop would bring it back: with a.ttf and b.ttf
  // added, removing a.ttf clears both and adds b.ttf again.
  files.erase(it);
  // fontconfig withdraws application fonts only all at once: add back the ones that stay.
  FcConfigAppFontClear(nullptr);
  for (const std::string& other : files)
    FcConfigAppFontAddFile(nullptr, reinterpret_cast<const FcChar8*>(other.c_str()));
  return true;
}

}  // namespace kwfonts
