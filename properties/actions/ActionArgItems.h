#pragma once
// What the argument grid of an action call shows, without the grid: one item per argument of
// the action's template (its kind chosen by the argument's easy-mode DataType, its choices from
// the Constraints and the open project), the "ResultVariable" item, and the reading back of the
// edited values into the action-call record with each value's check. CActionArgGrid
// (ActionArgGrid.h) is the thin view over it.
#include <optional>
#include <string>
#include <vector>

#include "objects/DesignObjectType.h"

class CActionTemplate;
class CDesignDoc;
class CZUBAction;

enum class ArgItemKind {
  Text,        // typed as it is
  Choice,      // typed, or one of the choices
  Colour,      // the colour picker
  BrowseFile,  // a file of the project through the browse button only
  EditFile,    // typed, or a file of the project through the browse button
  Folder,      // typed, or a folder of the project through the browse button
};

struct SArgItem {
  std::string caption;
  std::string description;
  std::string value;
  ArgItemKind kind = ArgItemKind::Text;
  std::vector<std::string> choices;
  std::string resourceType;  // the file picker's resource folder
};

// A control of the owner's dialog whose name an argument can take ("Button", "EditField"...).
struct SNamedControl {
  std::string type;
  std::string name;
};
using NamedControlList = std::vector<SNamedControl>;

inline constexpr char kResultVariableItem[] = "ResultVariable";

// The items of the action's arguments in template order, then "ResultVariable" when the
// template returns something. doc may be null (no object or page choices).
std::vector<SArgItem> BuildActionArgItems(const CZUBAction& action, const CActionTemplate& t,
                                          const CDesignDoc* doc,
                                          const NamedControlList* controls = nullptr);
// True when the template's return value type names a result ("nil" and "" do not).
bool ReturnsResult(const CActionTemplate& t);

// Choices, each object or page name wrapped in double quotes.
std::vector<std::string> ComboChoices(const std::string& constraints);
// The named kinds' objects of the current page, sorted byte-wise (equal names in page order),
// then those of the page it inherits objects from.
std::vector<std::string> ObjectNameChoices(const CDesignDoc& doc, const std::string& constraints);
std::vector<std::string> PageNameChoices(const CDesignDoc& doc);
// The current page's plug-in objects whose plug-in gives exactly that object type name.
std::vector<std::string> PluginObjectChoices(const CDesignDoc& doc, const std::string& constraints);

// A colour argument is a number (0x00BBGGRR) in the call; the item shows it as "#RRGGBB".
COLORREF ColourOfArgument(const std::string& value);
std::string ColourItemText(COLORREF colour);
std::string ColourArgumentOfItemText(const std::string& itemText);

// Writes the items' values into the action: values[i] is the item of the template's argument
// i, nullopt when the grid has no such item (that argument keeps its value); result is the
// "ResultVariable" item's value, nullopt without one. False with the first failing check's
// message; the action then still holds every value as typed, so that nothing typed is lost, and
// its previous result variable.
bool ReadBackActionArgs(const CActionTemplate& t,
                        const std::vector<std::optional<std::string>>& values,
                        const std::optional<std::string>& result, CZUBAction& action,
                        std::string& message);
