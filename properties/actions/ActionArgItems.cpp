/*
 * Decides how each argument of an action call is edited and carries the edited values back into
 * the call. BuildActionArgItems picks an item kind from the argument's data type and fills its
 * choices from the constraints, the document or a list of named controls. ReadBackActionArgs is
 * the other half: it takes texts in the same argument order, validates them and stores them.
 * Nothing here touches a window, so the grid only has to display the records and return their
 * texts.
 */
#include "properties/actions/ActionArgItems.h"

#include <algorithm>
#include <cstdlib>
#include <set>

#include "document/DesignDoc.h"
#include "document/KivraMenuPage.h"
#include "objects/KivraPluginObject.h"
#include "properties/PgItemData.h"
#include "scripting/ActionLibrary.h"
#include "scripting/ZUBAction.h"

namespace {

// Empty parts are dropped but blanks are kept: "a,,b," gives "a" and "b", while "a, b" gives "a"
// and " b". The last part ends at the text's end, after which from passes the size and the loop
// stops.
std::vector<std::string> SplitNonEmpty(const std::string& text) {
  std::vector<std::string> parts;
  std::size_t from = 0;
  while (from <= text.size()) {
    std::size_t comma = text.find(',', from);
    if (comma == std::string::npos) comma = text.size();
    if (comma > from) parts.push_back(text.substr(from, comma - from));
    from = comma + 1;
  }
  return parts;
}

// The quotes are part of the choice, since the chosen text becomes the argument as it stands.
std::string Quoted(const std::string& name) { return "\"" + name + "\""; }

// The kind codes a Constraints text names.
std::set<int32_t> NamedKinds(const std::string& constraints) {
  static const std::pair<const char*, int32_t> kKinds[] = {
      {"button", DOT_BUTTON},     {"label", DOT_LABEL},       {"paragraph", DOT_PARAGRAPH},
      {"image", DOT_IMAGE},       {"flash", DOT_FLASH},       {"video", DOT_VIDEO},
      {"web", DOT_WEB},           {"input", DOT_INPUT},       {"hotspot", DOT_HOTSPOT},
      {"listbox", DOT_LISTBOX},   {"combobox", DOT_COMBOBOX}, {"progress", DOT_PROGRESS},
      {"tree", DOT_TREE},         {"plugin", DOT_PLUGIN}};
  std::set<int32_t> kinds;
  for (const std::string& part : SplitNonEmpty(constraints)) {
    // Takes codes 0 to 49, so kinds without a word in the table are included. Words are compared
    // with case, an unknown one adds nothing, and empty constraints give no kinds at all.
    if (part == "all")
      for (int32_t k = 0; k < 50; ++k) kinds.insert(k);
    for (const auto& [word, code] : kKinds)
      if (part == word) kinds.insert(code);
  }
  return kinds;
}

// Inserts before the first greater name, so that equal names keep their order.
void InsertSorted(std::vector<std::string>& names, const std::string& name) {
  names.insert(std::upper_bound(names.begin(), names.end(), name), name);
}

// "AllCtrls" is no control type of its own; BuildActionArgItems takes it to match every control.
bool IsNamedControlType(const std::string& type) {
  static const char* const kTypes[] = {
      "Button",     "CheckBox",   "ComboBox",      "EditField",      "Heading",
      "ProgressBar", "RadioButton", "ScrollingText", "StaticText",   "ListBox",
      "SelectPackages", "PackageCategory", "AllCtrls"};
  return std::any_of(std::begin(kTypes), std::end(kTypes),
                     [&](const char* t) { return type == t; });
}

// Only an empty value gets the first choice. A value that is not among the choices is kept, so
// opening a call does not change it.
void FillChoices(SArgItem& item, std::vector<std::string> choices) {
  if (item.value.empty() && !choices.empty()) item.value = choices.front();
  item.choices = std::move(choices);
}

}  // namespace

// Used both when the items are built and when they are read back, so the result variable is shown
// and stored under the same condition.
bool ReturnsResult(const CActionTemplate& t) {
  return !t.ReturnValueType.empty() && t.ReturnValueType != "nil";
}

std::vector<std::string> ComboChoices(const std::string& constraints) {
  return SplitNonEmpty(constraints);
}

// Lists the current page's objects of the named kinds together with those of the page it inherits
// from, in one sorted list. A name found on both pages appears twice; without a current page the
// list is empty.
std::vector<std::string> ObjectNameChoices(const CDesignDoc& doc, const std::string& constraints) {
  const std::set<int32_t> kinds = NamedKinds(constraints);
  std::vector<std::string> names;
  auto collect = [&](const CKivraMenuPage* page) {
    if (!page) return;
    for (const auto& object : page->Objects)
      if (object && kinds.count(object->Type)) InsertSorted(names, object->Name);
  };
  const CKivraMenuPage* page = doc.GetCurrentPage();
  collect(page);
  if (page && !page->InheritObs.empty()) {
    const CKivraMenuPage* inherited = doc.FindPageByName(page->InheritObs);
    // A page that inherits from itself would otherwise list its objects twice.
    if (inherited != page) collect(inherited);
  }
  // Quoted only after sorting, because the closing quote would affect the order: a blank sorts
  // before a quote, so "A b" would come ahead of "A".
  for (std::string& name : names) name = Quoted(name);
  return names;
}

// Keeps the document's page order, unlike the object names, which are sorted.
std::vector<std::string> PageNameChoices(const CDesignDoc& doc) {
  std::vector<std::string> names;
  for (int i = 0; i < doc.GetPageCount(); ++i)
    if (const CKivraMenuPage* page = doc.GetPage(i)) names.push_back(Quoted(page->Name));
  return names;
}

// Looks at the current page only, without the page it inherits from. The constraints are one type
// name compared whole, not a comma list.
std::vector<std::string> PluginObjectChoices(const CDesignDoc& doc, const std::string& constraints) {
  std::vector<std::string> names;
  const CKivraMenuPage* page = doc.GetCurrentPage();
  if (!page) return names;
  for (const auto& object : page->Objects) {
    if (!object || object->Type != DOT_PLUGIN) continue;
    const auto* plugin = dynamic_cast<const CKivraPluginObject*>(object.get());
    CQXPluginObject* instance =
        plugin && plugin->Instance ? plugin->Instance->GetPluginObject() : nullptr;
    // The type name comes from the running plug-in, so an object without an instance cannot be
    // matched and is left out.
    if (!instance) continue;
    const std::string type = PluginSizeProtocol::Query(
        300, [instance](char* buf, int32_t* size) { return instance->GetObjectTypeName(buf, size); });
    if (type == constraints) names.push_back(Quoted(object->Name));
  }
  return names;
}

COLORREF ColourOfArgument(const std::string& value) {
  // Older calls may hold the item's "#RRGGBB" text; a plain call holds the number.
  std::size_t i = 0;
  while (i < value.size() && (value[i] == ' ' || value[i] == '\t')) ++i;
  if (i < value.size() && value[i] == '#') return ColorFromText(value.substr(i));
  // Text that is not a number gives 0, which is black, and the mask keeps the three colour bytes:
  // "16711680" is 0xFF0000, pure blue in a COLORREF.
  return static_cast<COLORREF>(std::strtoul(value.c_str() + i, nullptr, 10)) & 0xFFFFFF;
}

std::string ColourItemText(COLORREF colour) { return ColorToText(colour); }

// The way back from ColourItemText: "#00FF00" becomes "65280", the plain number that a call holds.
std::string ColourArgumentOfItemText(const std::string& itemText) {
  return std::to_string(ColorFromText(itemText) & 0xFFFFFF);
}

// Item i belongs to argument i and the result item, if there is one, comes last; the grid relies
// on this order to name its items. doc and controls may be null, and the lists that need them are
// then not filled.
std::vector<SArgItem> BuildActionArgItems(const CZUBAction& action, const CActionTemplate& t,
                                          const CDesignDoc* doc, const NamedControlList* controls) {
  std::vector<SArgItem> items;
  for (std::size_t i = 0; i < t.Arguments.size(); ++i) {
    const CActionArgument& arg = *t.Arguments[i];
    SArgItem item;
    item.caption = arg.Name;
    item.description = arg.Description;
    item.value = action.GetArgument(static_cast<int>(i));
    const std::string& type = arg.DataType;
    if (type == "color") {
      item.kind = ArgItemKind::Colour;
      // Brings both stored forms, the number and the "#RRGGBB" text, to the one form the item
      // shows; an empty argument shows as black.
      item.value = ColourItemText(ColourOfArgument(item.value));
    } else if (type == "boolean") {
      item.kind = ArgItemKind::Choice;
      item.choices = {"true", "false"};
    } else if (type == "combo") {
      item.kind = ArgItemKind::Choice;
      // An empty value stays empty here and for booleans; only names looked up in the document or
      // the controls are filled in.
      item.choices = ComboChoices(arg.Constraints);
    } else if (type == "file" || type == "fileedit") {
      item.kind = type == "file" ? ArgItemKind::BrowseFile : ArgItemKind::EditFile;
      item.resourceType = arg.Constraints;
    } else if (type == "proj_folder") {
      item.kind = ArgItemKind::Folder;
    } else if (type == "objectname" || type == "pagename" || type == "pluginobject") {
      item.kind = ArgItemKind::Choice;
      if (doc)
        FillChoices(item, type == "objectname"   ? ObjectNameChoices(*doc, arg.Constraints)
                          : type == "pagename" ? PageNameChoices(*doc)
                                               : PluginObjectChoices(*doc, arg.Constraints));
    } else if (IsNamedControlType(type) && controls) {
      std::vector<std::string> names;
      for (const SNamedControl& c : *controls)
        if (type == "AllCtrls" || c.type == type) names.push_back(c.name);
      // Without a matching control the item keeps its default kind instead of offering an empty
      // list.
      if (!names.empty()) {
        item.kind = ArgItemKind::Choice;
        // Taken before the sort, so the default is the first control in the caller's order: for
        // Next, Back the value is Next while the list shows Back, Next.
        if (item.value.empty()) item.value = names.front();
        std::sort(names.begin(), names.end());
        item.choices = std::move(names);
      }
    }
    items.push_back(std::move(item));
  }
  if (ReturnsResult(t)) {
    SArgItem result;
    result.caption = kResultVariableItem;
    result.description = "The name of the variable to store the result in.";
    result.value = action.GetReturnVariable(0);
    items.push_back(std::move(result));
  }
  return items;
}

// Arguments are handled first, then the result variable. False comes with the message of the first
// check that failed.
bool ReadBackActionArgs(const CActionTemplate& t,
                        const std::vector<std::optional<std::string>>& values,
                        const std::optional<std::string>& result, CZUBAction& action,
                        std::string& message) {
  // When no argument has an item, the call's arguments are left exactly as they were.
  const bool anyItem = std::any_of(values.begin(), values.end(),
                                   [](const std::optional<std::string>& v) { return v.has_value(); });
  if (anyItem) {
    std::vector<std::string> arguments;
    bool failed = false;
    for (std::size_t i = 0; i < t.Arguments.size(); ++i) {
      const bool present = i < values.size() && values[i].has_value();
      // Read from the action while its old arguments are still there; they are replaced only after
      // the loop.
      const std::string value = present ? *values[i] : action.GetArgument(static_cast<int>(i));
      // Once a check has failed, the later ones are skipped, so message keeps the first reason.
      // Kept values without an item are not checked.
      if (present && !failed && !t.Arguments[i]->ValidateValue(value, message)) failed = true;
      arguments.push_back(value);
    }
    // Stored even after a failed check, so the edited texts are not lost; the result variable is
    // then left unchanged.
    action.Arguments = std::move(arguments);
    if (failed) return false;
  }
  if (ReturnsResult(t) && result) {
    // A refused name leaves the previous return variable in place, though the arguments are
    // already stored by now.
    if (!ValidateVariableName(*result, message)) return false;
    action.ReturnVariables = {*result};
  }
  return true;
}
