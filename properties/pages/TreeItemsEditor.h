#pragma once
// The tree items editor (a tree view with add, delete, item properties and the four moves,
// their keys and a context menu) over a CTreeItemsModel, and the three windows around it: the
// item properties dialog, the tree items dialog of the property pane, and the tree object's
// settings page.
#include <functional>
#include <string>

#include <wx/dialog.h>
#include <wx/panel.h>
#include <wx/treectrl.h>

#include "properties/pages/SettingsPage.h"
#include "properties/pages/TreeItemsModel.h"

class CKivraTreeObject;
class CKWS50Edit;
class wxBitmapButton;
class wxButton;
class wxCheckBox;
class wxChoice;
class wxMenu;

class CTreeItemDlg : public wxDialog {
 public:
  enum : int { IDD = 411, IDC_TEXT = 1900, IDC_DATA = 1901, IDC_EXPANDED = 1902, IDC_IMAGE = 1903,
               IDC_IMAGE_SPIN = 1332, IDC_SELIMAGE = 1904, IDC_SELIMAGE_SPIN = 1333, IDC_HELP = 1051 };
  explicit CTreeItemDlg(wxWindow* parent);

  void LoadFromNode(const STreeItem* item);
  // Reads the controls when the window exists; writes the five values into the item.
  void StoreToNode(STreeItem* item);
  bool TransferDataToWindow() override;
  bool TransferDataFromWindow() override;

  std::string m_strText = "New Item";
  std::string m_strData = "New Data";
  bool m_bExpanded = false;
  int32_t m_nImage = -1;
  int32_t m_nSelectedImage = -1;

  SIntEdit& ImageEdit() { return m_image; }

 private:
  wxTextCtrl *m_pText = nullptr, *m_pData = nullptr;
  wxCheckBox* m_pExpanded = nullptr;
  SIntEdit m_image, m_selectedImage;
};

class CTreeItemsEditor : public wxPanel {
 public:
  enum : int {
    IDC_TREE = 1898, IDC_ADD = 1419, IDC_DELETE = 1316, IDC_PROPERTIES = 1049, IDC_UP = 1317,
    IDC_DOWN = 1318, IDC_LEFT = 1889, IDC_RIGHT = 1890,
    ID_MENU_ADD = 33300, ID_MENU_DELETE = 33156, ID_MENU_UP = 33296, ID_MENU_DOWN = 33297,
    ID_MENU_LEFT = 33298, ID_MENU_RIGHT = 33299, ID_MENU_PROPERTIES = 33301
  };
  // Edits one item: true on OK with the item changed. Default: CTreeItemDlg; tests replace it.
  using ItemDialog = std::function<bool(wxWindow* parent, STreeItem& item)>;
  static ItemDialog s_itemDialog;

  CTreeItemsEditor(wxWindow* parent, CTreeItemsModel& model);

  // Fills the view from the model and selects the path (none: nothing).
  void Refill(const TreePath& select = {});
  TreePath GetSelectedPath() const;
  void SelectPath(const TreePath& path);
  wxTreeCtrl* Tree() const { return m_pTree; }

  // The commands of the buttons, keys and menu (menu or button ids).
  bool RunCommand(int id);
  bool IsCommandEnabled(int id) const;
  wxMenu* BuildContextMenu() const;
  void UpdateButtons();

 private:
  void AddItem();
  // Says that an add or move was refused because it would nest items too deep.
  void ShowTooDeep();
  void DeleteItem();
  void ItemProperties();
  void Move(bool (CTreeItemsModel::*move)(TreePath&));
  void FillLevel(const std::vector<STreeItem>& level, const wxTreeItemId& parent);
  wxTreeItemId ItemAt(const TreePath& path) const;
  TreePath PathOf(wxTreeItemId id) const;
  void OnKeyDown(wxKeyEvent& event);
  void OnRightDown(wxMouseEvent& event);
  void OnLeftDClick(wxMouseEvent& event);
  void OnLeftDown(wxMouseEvent& event);

  CTreeItemsModel& m_model;
  wxTreeCtrl* m_pTree = nullptr;
  wxBitmapButton *m_pAdd = nullptr, *m_pDelete = nullptr, *m_pUp = nullptr, *m_pDown = nullptr,
                 *m_pLeft = nullptr, *m_pRight = nullptr;
  wxButton* m_pProperties = nullptr;
};

// The tree items of a tree object in a dialog of their own. OK writes the edited items into the
// object; Cancel leaves the object as it was (the editor never touched it).
class CTreeItemsDlg : public wxDialog {
 public:
  enum : int { IDD = 1460 };
  CTreeItemsDlg(wxWindow* parent, CKivraTreeObject* tree);
  CTreeItemsEditor* Editor() const { return m_pEditor; }
  CTreeItemsModel& Model() { return m_model; }
  // What OK does to the object.
  void Commit();

 private:
  CKivraTreeObject* m_pTree;
  CTreeItemsModel m_model;
  CTreeItemsEditor* m_pEditor = nullptr;
};

class CObPropTreeSettings : public CObPropSettingsPage {
 public:
  enum : int {
    IDD = 1459, IDC_CHECKBOXES = 1891, IDC_HASLINES = 1892, IDC_LINESATROOT = 1893,
    IDC_HASBUTTONS = 1894, IDC_EDITLABELS = 1895, IDC_SHOWSEL = 1896, IDC_FONT = 1648,
    IDC_BGCOLOR = 1565, IDC_TEXTCOLOR = 1707, IDC_BORDER = 1752, IDC_USEIMAGES = 1919,
    IDC_IMAGELIST = 1905, IDC_BROWSE = 1899, IDC_TRANSCOLOR = 1566, IDC_IMAGELABEL = 1079
  };
  CObPropTreeSettings() : CObPropSettingsPage("TREE_SETTINGS") {}

  bool TransferDataToWindow() override;
  bool TransferDataFromWindow() override;
  void Browse();
  CTreeItemsEditor* Editor() const { return m_pEditor; }
  CTreeItemsModel& Model() { return m_model; }

  int32_t m_bCheckBoxes = 0, m_bHasLines = 0, m_bLinesAtRoot = 0, m_bHasButtons = 0;
  int32_t m_bEditLabels = 0, m_bShowSelection = 0, m_bUseImageList = 0, m_nBorder = -1;
  COLORREF m_crBackground = 0, m_crText = 0, m_crTransparent = 0;
  std::string m_strImageList;

 protected:
  void LoadFromObject() override;
  void StoreToObject() override;
  void CreateControls() override;
  void ApplyRules() override;

 private:
  CTreeItemsModel m_model;
  CTreeItemsEditor* m_pEditor = nullptr;
  wxCheckBox* m_pChecks[6] = {};
  wxCheckBox* m_pUseImages = nullptr;
  wxColourPickerCtrl *m_pBackground = nullptr, *m_pText = nullptr, *m_pTransparent = nullptr;
  wxChoice* m_pBorder = nullptr;
  CKWS50Edit* m_pImageList = nullptr;
  wxBitmapButton* m_pBrowse = nullptr;
  wxWindow* m_pImageLabel = nullptr;
};
