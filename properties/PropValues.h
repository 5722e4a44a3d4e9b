#pragma once
// Value conversions the builders and the applier share.
#include <cstdint>
#include <string>
#include <string_view>

#include "objects/ListBoxItem.h"
#include "properties/PgItemData.h"
#include "properties/PropTables.h"

class CKivraBaseObject;

// A decimal integer: leading white space and a sign accepted, reading stops at the first
// non-digit, no digits give 0; wraps around in 32 bits.
int32_t ParseNumberText(std::string_view text);
// The file name without folder (either separator) and extension.
std::string FileTitleOf(const std::string& path);
// What the "ControlStyle" item shows for a video's button mode and skin file.
std::string ControlStyleText(int32_t buttonMode, const std::string& skinFile);
// The item list of a list box or combo box, or null.
CListBoxItemList* ItemListOf(CKivraBaseObject& object);
// Sets the item's value from a field in the row's format.
void FillField(CPGItemData& item, EPropFormat format, const void* field,
               std::string_view fixedText);
