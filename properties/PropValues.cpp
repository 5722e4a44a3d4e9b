/*
 * Converts between stored values and the text of property items, and finds an object's item list.
 */
#include "properties/PropValues.h"

#include <cctype>

#include "objects/KivraComboBoxObject.h"
#include "objects/KivraListBoxObject.h"

int32_t ParseNumberText(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  // Unsigned, so overflow wraps instead of being undefined: "4294967297" gives 1.
  uint32_t n = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
    n = n * 10u + uint32_t(text[i] - '0');
  return int32_t(negative ? 0u - n : n);
}

std::string FileTitleOf(const std::string& path) {
  const size_t slash = path.find_last_of("/\\");
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  // Searched after the folder is cut off, so a dot in a folder name does no harm;
  // "a.b/skin.tar.gz" gives "skin.tar".
  const size_t dot = name.rfind('.');
  if (dot != std::string::npos) name.erase(dot);
  return name;
}

std::string ControlStyleText(int32_t buttonMode, const std::string& skinFile) {
  switch (buttonMode) {
    case 0:
      return "None";
    case 1:
      return "Standard";
    case 2: {
      std::string name = FileTitleOf(skinFile);
      // "skins/vt_blue.bmp" is shown as "blue".
      if (name.starts_with("vt_")) name.erase(0, 3);
      return name;
    }
    default:
      return {};
  }
}

// The pointer leads into the object, so edits change its list directly.
CListBoxItemList* ItemListOf(CKivraBaseObject& object) {
  if (auto* list = dynamic_cast<CKivraListBoxObject*>(&object)) return &list->Items;
  if (auto* combo = dynamic_cast<CKivraComboBoxObject*>(&object)) return &combo->Items;
  return nullptr;
}
