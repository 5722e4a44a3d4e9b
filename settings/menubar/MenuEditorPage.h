#pragma once
// The page of the "Menu Bar" sheet: the switch that turns the built program's menu bar on and
// the tree of its menus and items, edited with buttons, keys, a context menu and the clipboard.
// The tree shows a CMenuTreeModel; every operation runs on the model and the tree follows.
#include <wx/panel.h>
#include <wx/treectrl.h>

#include <functional>
#include <string>

#include "settings/menubar/MenuTreeModel.h"

class wxBitmapButton;
class wxCheckBox;
class wxStaticText;

class CMenuEditorPage : public wxPanel {
 public:
  enum : int {
    IDD = 1462,
    IDC_ENABLE = 1202,
    IDC_TREE = 1898,
    IDC_STATE_GROUP = 1914,
    IDC_STATE = 1915,
    IDC_PROPERTIES = 1049,
    IDC_ADD = 1419,
    IDC_DELETE = 1316,
    IDC_UP = 1317,
    IDC_DOWN = 1318,
    IDC_LEFT = 1889,
    IDC_RIGHT = 1890,
  };
  // The context menu's commands.
  enum : int {
    ID_MENU_ADD = 33300,
    ID_MENU_CUT = 33153,
    ID_MENU_COPY = 33154,
    ID_MENU_PASTE = 33155,
    ID_MENU_DELETE = 33156,
    ID_MENU_UP = 33296,
    ID_MENU_DOWN = 33297,
    ID_MENU_LEFT = 33298,
    ID_MENU_RIGHT = 33299,
    ID_MENU_PROPERTIES = 33301,
  };

  CMenuEditorPage(wxWindow* parent, CMenuItemList items, bool menuBarEnabled);

  CMenuTreeModel& Model() { return m_model; }
  bool IsMenuBarEnabled() const;
  wxTreeCtrl* GetTree() const { return m_tree; }
  wxCheckBox* GetEnableBox() const { return m_enableBox; }
  wxStaticText* GetStateLine() const { return m_stateLine; }
  wxWindow* GetButton(int id) const { return FindWindow(id); }

  void AddItem();
  void EditItem();
  void DeleteItem();
  void MoveItemUp();
  void MoveItemDown();
  void MoveItemLeft();
  void MoveItemRight();
  void CopyItem();
  void CutItem();
  void PasteItem();
  void UpdateControls();
  // Runs a context-menu command (the menu's ids above).
  void RunCommand(int id);
  bool IsCommandEnabled(int id) const;

  // The tree item that shows a model item.
  wxTreeItemId FindTreeItem(const CQXMenuItem* item) const;
  // Selects the item in the model and the tree (null: none).
  void SelectItem(CQXMenuItem* item);

  std::function<void(const std::string& topic)> m_showHelp;

 private:
  void FillTree(const CMenuItemList& items, const wxTreeItemId& parent);
  // Rebuilds the tree from the model, keeping which items were open.
  void Rebuild();
  void OnSelChanged(wxTreeEvent& event);
  void OnTreeKey(wxKeyEvent& event);
  void OnTreeLeftDown(wxMouseEvent& event);
  void OnTreeDoubleClick(wxMouseEvent& event);
  void OnTreeRightDown(wxMouseEvent& event);
  void ShowContextMenu(const wxPoint& point);
  CQXMenuItem* ItemAt(const wxPoint& point) const;
  void AfterMove(bool moved);
  // Says that an item cannot go deeper.
  void ShowTooDeep();

  CMenuTreeModel m_model;
  wxCheckBox* m_enableBox = nullptr;
  wxTreeCtrl* m_tree = nullptr;
  wxStaticText* m_stateLine = nullptr;
  bool m_bFilling = false;
};
