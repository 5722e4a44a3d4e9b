#pragma once
// Finds the TrueType file behind a font's face name and style, and keeps a numbered list of
// such fonts with the names under which their files are to be stored. Property editors accept
// only fonts whose file it can find (kInvalidFontMessage).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/framework/RuntimeClass.h"

inline constexpr const char* kInvalidFontCaption = "Invalid Font";
inline constexpr const char* kInvalidFontMessage =
    "The font you have selected is either not a TrueType Font(TTF) or is registered in a "
    "non-standard manner:\n%s";

class wxWindow;

// The style name the lookups take for a font: "Bold" above weight 699, "Italic" (after a blank
// when bold), "Regular" for neither.
std::string FontStyleName(int32_t weight, bool italic);
// Whether a file of the chosen face can be found (the register with the style, then the scan);
// when not, the "Invalid Font" box names the face over parent and the answer is false.
bool AcceptChosenFont(const std::string& face, const std::string& style, wxWindow* parent);

class CFontManagerInfo : public platform::Object {
  KW_DECLARE_SERIAL(CFontManagerInfo)

 public:
  void Serialize(platform::Archive& ar) override;

  std::string Face;
  std::string FontFile;
  std::string Style;
  std::string StoredName;
};

class CFontManager : public platform::Object {
  KW_DECLARE_SERIAL(CFontManager)

 public:
  CFontManager() = default;
  ~CFontManager() override { RemoveAll(); }

  // The Fonts list only.
  void Serialize(platform::Archive& ar) override;

  void RemoveAll();
  int GetCount() const { return static_cast<int>(Fonts.size()); }
  void SetNamePattern(const std::string& pattern) { NamePattern = pattern; }
  // 1 when an entry has the face and style (case ignored).
  int Contains(const std::string& face, const std::string& style) const;
  // Adds the face with its file; a face whose file cannot be found is warned about once.
  void AddFont(const std::string& face, const std::string& style);
  // The system's registered file of the face and style (fontconfig keeps the register here),
  // then of the face alone; "Error" when there is none.
  std::string FindFontFileInRegistry(const std::string& face, const std::string& style) const;
  // The first ".ttf" file of the font folders whose family name is the face, else the first
  // that has the face among its names; "Error" when none does.
  std::string FindFontFileByScan(const std::string& face) const;
  int IsFailedFont(const std::string& face) const;

  // The folders FindFontFileByScan reads; empty: the system's font folders.
  std::vector<std::string> FontsFolders;

  std::vector<std::unique_ptr<CFontManagerInfo>> Fonts;
  int32_t NextNumber = 1;
  // 2: the NT platform, the only one this program runs on.
  int32_t Platform = 2;
  std::string NamePattern = "font%d.dat";
  std::vector<std::string> FailedFonts;
};

// The Macintosh Roman English family name of a TrueType file; "Unknown" when it has none or
// cannot be read.
std::string GetTrueTypeFamilyName(const std::string& path);
// 1 when any name of the file, single-byte or 16-bit, equals the name (case ignored).
int TrueTypeFileHasName(const std::string& path, const std::string& name);
// A string value of the registry store: root 0 classes root, 2 local machine, 3 users, any other
// the current user. 1 with the value (cut to bufferSize - 1 bytes), else 0 and "".
int ReadRegistryString(int root, const std::string& key, const std::string& valueName,
                       std::string& buffer, size_t bufferSize);
