#pragma once
// The per-kind property tables: for every property of a page or an object kind, its value
// format, the field it reads and writes, what an applied change redraws, and the template type
// keyword it expects. The builders fill items from these rows in their order and the applier
// writes them back, so both sides (and the templates, which a test holds against these rows)
// always name the same properties.
#include <cstdint>
#include <span>
#include <string_view>
#include <type_traits>

#include "objects/DesignObjectType.h"

class CKivraBaseObject;
class CKivraMenuPage;
class CQXFont;

enum class EPropFormat : uint8_t {
  Text,         // a string field
  Number,       // an integer field as "%d"
  Choice,       // an integer field as the position among the item's choices
  Color,        // a COLORREF field as "#RRGGBB"
  ListItems,    // a list box or combo box item list, joined
  PageChoices,  // a page name among the other pages
  Fixed,        // a fixed text, nothing stored
  Special,      // the row's Special says how
  FontSection,  // marks where a kind's font rows run in its building order
};

// What a row does beyond reading or writing its field.
enum class EPropSpecial : uint8_t {
  None,
  ObjectName,         // renames the object and its script references
  Left,               // moves the object, keeping its width
  Top,                // moves the object, keeping its height
  Width,              // Right minus Left
  Height,             // Bottom minus Top
  Font,               // the whole font through the item's logical font
  FontFamily,         // the face name
  FontSize,           // the height in points
  FontBold,           // a choice: weight 700 or 400
  FontItalic,         // a choice: the italic flag
  LabelText,          // the text; the label is sized to it
  LabelOrientation,   // turns the label
  LabelWidth,         // refits the label's font to a new width
  LabelHeight,        // refits the label's font to a new height
  ButtonFile,         // the file name; the button file is loaded again
  ScrollbarStyle,     // "Standard" or a scroll-bar skin name
  ControlStyle,       // "None", "Standard" or a transport skin name
  ListItems,          // the object's item list
  PageName,           // renames the page and every script reference to it
  BackgroundImage,    // a text; the page's cached background is freed
  ImageStyle,         // a choice; the page's cached background is freed
  Transition,         // "None" or a transition plug-in's name
  InheritBackground,  // a page name, "None" stored as empty
  InheritObjects,     // a page name, "None" stored as empty; the old master's objects reload
  Nothing,            // shown only; applying it stores nothing
};

// What follows an applied change of a kind's object.
enum class EFollowUp : uint8_t {
  None,
  FreeImage,  // the decoded image is dropped after any redrawing change but Left and Top
  Reload,     // the object reloads after any redrawing change
};

template <class Owner>
struct SPropRowT {
  std::string_view Name;
  EPropFormat Format = EPropFormat::Text;
  EPropSpecial Special = EPropSpecial::None;
  // The field's address in an owner of the row's kind (null for rows without a field).
  void* (*Field)(Owner&) = nullptr;
  // 1: an applied change alters what the design view shows.
  int8_t Redraw = 1;
  // The template's type keyword for the property.
  std::string_view Type;
  // The builder fills it (label's Width and Height come from the common rows).
  bool Build = true;
  // The applier knows it.
  bool Apply = true;
  // For Fixed rows: the text shown.
  std::string_view FixedText;
};

using SPropRow = SPropRowT<CKivraBaseObject>;
using SPageRow = SPropRowT<CKivraMenuPage>;

struct SKindTable {
  int32_t Kind = 0;
  // The kind's word in undo names ("Button" gives "Button Properties").
  std::string_view UndoWord;
  std::span<const SPropRow> Rows;
  // The object's font, or null for kinds without one.
  CQXFont* (*Font)(CKivraBaseObject&) = nullptr;
  EFollowUp FollowUp = EFollowUp::None;
  // Whether an object is of the kind's class.
  bool (*IsKind)(const CKivraBaseObject&) = nullptr;
};

// The table of an object kind, or null.
const SKindTable* KindTableFor(int32_t kind);
// Every object kind's table, in template-slot order.
std::span<const SKindTable> AllKindTables();
// The rows every object kind shares, in building order.
std::span<const SPropRow> CommonRows();
// The font rows, in building order.
std::span<const SPropRow> FontRows();
std::span<const SPageRow> PageRows();
