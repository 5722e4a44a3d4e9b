#pragma once
// The installed fonts as the font embedding and the font manager see them: fonts are found by
// face name through fontconfig, their files examined with FreeType, and fonts of a project are
// installed privately for this process as fontconfig application fonts.
#include <cstdint>
#include <string>
#include <vector>

namespace kwfonts {

// What the system offers for a wanted face and style.
struct SSystemFont {
  std::string File;
  int Index = 0;          // face index inside a collection file
  std::string FullName;   // the face's full name ("DejaVu Sans Bold")
  std::string Format;     // fontconfig's font format ("TrueType", "CFF")
};

// The installed outline font whose family is the face (ASCII case ignored) and that best
// matches the weight (400 normal, 700 bold) and italic flag. False when the face is not
// installed: no substitute is taken.
bool FindFaceFile(const std::string& face, int weight, bool italic, SSystemFont& out);
// The same for a style name ("Bold"); an empty style matches any.
bool FindFaceFileByStyle(const std::string& face, const std::string& style, SSystemFont& out);
// Whether a TrueType font of exactly this family (case-sensitive) is installed.
bool IsTrueTypeFaceInstalled(const std::string& face);
// The folders fontconfig takes fonts from.
std::vector<std::string> FontFolders();

// The embedding permissions of the font's OS/2 table; -1 when FreeType cannot open the file
// as a scalable SFNT font.
int ReadEmbeddingFlags(const std::string& file, int index);
// Restricted-licence embedding: the font may not be embedded at all.
inline constexpr int kEmbeddingRestricted = 0x0002;

// One record of a font's "name" table, its string as raw bytes.
struct SNameRecord {
  int PlatformId = 0;
  int EncodingId = 0;
  int LanguageId = 0;
  int NameId = 0;
  std::string Bytes;
};
// The name records of the first face of the file, in table order; false when the file is no
// SFNT font FreeType can open.
bool ReadNameRecords(const std::string& file, std::vector<SNameRecord>& out);

// Makes the font file available to this process only; false when fontconfig refuses it.
[[nodiscard]] bool AddPrivateFontFile(const std::string& file);
// Withdraws a file added before; false when it was not added.
bool RemovePrivateFontFile(const std::string& file);

}  // namespace kwfonts
