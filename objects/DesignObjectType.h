#pragma once
#include <cstdint>

// Kind codes of design objects, as stored in "Type" and in the binary record.
enum DesignObjectType : int32_t {
  DOT_BUTTON = 0,
  DOT_LABEL = 1,
  DOT_PARAGRAPH = 2,
  DOT_IMAGE = 3,
  DOT_FLASH = 4,
  DOT_VIDEO = 5,
  DOT_WEB = 6,
  DOT_INPUT = 7,
  DOT_HOTSPOT = 8,
  DOT_LISTBOX = 9,
  DOT_COMBOBOX = 10,
  DOT_PROGRESS = 11,
  DOT_TREE = 12,
  DOT_PLUGIN = 40,
  // Stands for every kind in kind filters; no object carries it.
  DOT_ALL = 99999,
};

// Colour values in the Windows layout: red in the low byte, then green, then blue.
using COLORREF = uint32_t;
