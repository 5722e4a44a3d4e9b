#pragma once
// The run-time menu bar of the built application: a flag that switches it on and a tree of
// items. An item's ID is the number the "On Menu" events receive as e_ID; the Text "---"
// stands for a separator.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "foundation/XmlDocument.h"
#include "platform/framework/Archive.h"
#include "platform/framework/RuntimeClass.h"

class wxMenu;
class wxMenuBar;

class CQXMenuItem : public platform::Object {
  KW_DECLARE_SERIAL(CQXMenuItem)

 public:
  CQXMenuItem() = default;
  CQXMenuItem(std::string text, int32_t id) : ID(id), Text(std::move(text)) {}
  CQXMenuItem(const CQXMenuItem&) = delete;
  CQXMenuItem& operator=(const CQXMenuItem&) = delete;

  // 1, ID, Enabled, Checked, Text, then the sub-items as an object list.
  void Serialize(platform::Archive& ar) override;
  // Reads the "MenuItem" child (the current child when it is one, else the first); none
  // succeeds without change.
  virtual bool ReadXml(CXmlDocument& doc);
  [[nodiscard]] virtual bool WriteXml(CXmlDocument& doc) const;

  bool IsSeparator() const { return Text == "---"; }
  // Adds the item to a menu as the built application shows it: a separator, or an item with
  // the command identifier ID (greyed when not Enabled, ticked when Checked) that opens a popup
  // menu of its sub-items when it has any.
  void AppendTo(wxMenu& menu) const;
  // The popup menu made of the sub-items, recursively.
  std::unique_ptr<wxMenu> CreatePopupMenu() const;

  int32_t ID = 1;
  uint32_t Enabled = 1;
  uint32_t Checked = 0;
  std::string Text;
  std::vector<std::unique_ptr<CQXMenuItem>> SubMenu;
};

// The deepest nesting of items (a top-level item at depth 1) that every reader of a menu bar
// opens, so that the editor never makes one that a saved project cannot give back: the binary
// archive (the editor's working copy, the data stream and the runtime engine) nests one object
// per level; the project file puts an item at level k two elements per level below
// "DocumentData", "ProjectInfo" and "MenuBar", with its fields one element deeper still.
inline constexpr int kMaxMenuDepth =
    std::min(platform::Archive::kMaxObjectDepth, CXmlDocument::NestableLevels(3, 2, 0));

class CQXMenuManager : public platform::Object {
  KW_DECLARE_SERIAL(CQXMenuManager)

 public:
  CQXMenuManager() = default;
  CQXMenuManager(const CQXMenuManager&) = delete;
  CQXMenuManager& operator=(const CQXMenuManager&) = delete;

  // Deletes the items; Enabled stays.
  void Clear() { Items.clear(); }
  // 1, Enabled, then the top-level items as an object list.
  void Serialize(platform::Archive& ar) override;
  // Deletes the items, then reads the "MenuBar" child of the current element; none succeeds
  // with no items and Enabled unchanged.
  virtual bool ReadXml(CXmlDocument& doc);
  [[nodiscard]] virtual bool WriteXml(CXmlDocument& doc) const;

  // Builds the top-level items into a window's menu bar, left to right, each one a menu of its
  // sub-items (greyed when not Enabled), and sets Attached. The menu bar owns what it holds.
  void AttachToMenuBar(wxMenuBar& bar);
  // The top-level items as one popup menu.
  std::unique_ptr<wxMenu> CreatePopupMenu() const;

  // Set once the menu was built into a window's menu.
  uint32_t Attached = 0;
  uint32_t Enabled = 0;
  std::vector<std::unique_ptr<CQXMenuItem>> Items;
};
