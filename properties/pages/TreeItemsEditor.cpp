/*
 * Shows a CTreeItemsModel in a wxTreeCtrl and turns buttons, keys, mouse clicks and a context menu
 * into edits of that model. Input from buttons, menu and keys goes through RunCommand, which works
 * on the selected item's TreePath, changes the model first and then refreshes the view from it.
 * The dialog and the settings page own the model that their editor refers to, fill it from the
 * tree object and write it back only on storing, so edits to items stay out of the object until
 * then. A model that is replaced must be followed by Refill, because view and model are matched by
 * position alone.
 */
#include "properties/pages/TreeItemsEditor.h"

#include <climits>
#include <memory>
#include <string>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/clrpicker.h>
#include <wx/menu.h>
#include <wx/sizer.h>
#include <wx/spinbutt.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "foundation/ResizePropSheet.h"
#include "objects/KivraTreeObject.h"
#include "platform/framework/Prompt.h"
#include "properties/pages/KWS50Edit.h"
#include "properties/pages/PageIcons.h"
#include "properties/pages/PageServices.h"

namespace {

// Item and object strings are UTF-8 and the controls hold wxString, so text crosses between them
// through W and U.
wxString W(const std::string& s) { return wxString::FromUTF8(s); }
std::string U(const wxString& s) { return s.ToStdString(wxConvUTF8); }

// The default s_itemDialog. It returns false on Cancel before anything is written, so the caller's
// item changes only on OK.
bool RunItemDialog(wxWindow* parent, STreeItem& item) {
  CTreeItemDlg dlg(parent);
  // The values must be in the members before ShowModal, because showing the dialog runs
  // TransferDataToWindow, which copies the members into the controls.
  dlg.LoadFromNode(&item);
  if (dlg.ShowModal() != wxID_OK) return false;
  dlg.StoreToNode(&item);
  return true;
}

}  // namespace

// ---- Item properties ----

CTreeItemDlg::CTreeItemDlg(wxWindow* parent) : wxDialog(parent, wxID_ANY, "Item Properties") {
  auto* grid = new wxFlexGridSizer(2, 6, 8);
  grid->AddGrowableCol(1);
  grid->Add(new wxStaticText(this, wxID_ANY, "&Text:"), 0, wxALIGN_CENTER_VERTICAL);
  m_pText = new wxTextCtrl(this, IDC_TEXT, wxEmptyString, wxDefaultPosition, wxSize(240, -1));
  grid->Add(m_pText, 1, wxEXPAND);
  grid->Add(new wxStaticText(this, wxID_ANY, "&Data:"), 0, wxALIGN_CENTER_VERTICAL);
  m_pData = new wxTextCtrl(this, IDC_DATA);
  grid->Add(m_pData, 1, wxEXPAND);
  grid->Add(new wxStaticText(this, wxID_ANY, "&Image index:"), 0, wxALIGN_CENTER_VERTICAL);
  // Both index fields accept -1, the value the dialog's members start with, up to INT_MAX.
  m_image.Create(this, IDC_IMAGE, IDC_IMAGE_SPIN, -1, INT_MAX, grid);
  grid->Add(new wxStaticText(this, wxID_ANY, "&Selected image index:"), 0, wxALIGN_CENTER_VERTICAL);
  m_selectedImage.Create(this, IDC_SELIMAGE, IDC_SELIMAGE_SPIN, -1, INT_MAX, grid);
  // Fills the label column of the last row, so that the check box lands in the second column under
  // the other fields.
  grid->AddSpacer(0);
  m_pExpanded = new wxCheckBox(this, IDC_EXPANDED, "&Expanded");
  grid->Add(m_pExpanded);
  auto* top = new wxBoxSizer(wxVERTICAL);
  top->Add(grid, 1, wxEXPAND | wxALL, 10);
  auto* buttons = new wxStdDialogButtonSizer;
  buttons->AddButton(new wxButton(this, wxID_OK));
  buttons->AddButton(new wxButton(this, wxID_CANCEL));
  buttons->AddButton(new wxButton(this, wxID_HELP));
  buttons->Realize();
  top->Add(buttons, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 10);
  SetSizerAndFit(top);
  Bind(wxEVT_BUTTON, [](wxCommandEvent&) { PageServices().ShowHelpTopic("TREE_ITEM_PROPERTIES"); },
       wxID_HELP);
  CentreOnOwner(*this);
}

void CTreeItemDlg::LoadFromNode(const STreeItem* item) {
  if (!item) return;
  m_strText = item->Text;
  m_strData = item->Data;
  m_bExpanded = item->Expanded != 0;
  m_nImage = item->ImageIndex;
  m_nSelectedImage = item->SelectedImageIndex;
}

// Copies the five edited fields and leaves the item's Selected and Children as they are. If the
// controls hold an index that cannot be read, it returns before the first assignment and the item
// stays unchanged.
void CTreeItemDlg::StoreToNode(STreeItem* item) {
  if (!item) return;
  if (GetHandle() && !TransferDataFromWindow()) return;
  item->Text = m_strText;
  item->Data = m_strData;
  item->Expanded = m_bExpanded ? 1 : 0;
  item->ImageIndex = m_nImage;
  item->SelectedImageIndex = m_nSelectedImage;
}

bool CTreeItemDlg::TransferDataToWindow() {
  m_pText->ChangeValue(W(m_strText));
  m_pData->ChangeValue(W(m_strData));
  m_pExpanded->SetValue(m_bExpanded);
  m_image.Set(m_nImage);
  m_selectedImage.Set(m_nSelectedImage);
  return true;
}

// Returning false makes wxDialog's own OK handling keep the dialog open.
bool CTreeItemDlg::TransferDataFromWindow() {
  int32_t image = 0, selected = 0;
  // Both numbers go into locals first, so a bad second index cannot leave the members half
  // updated: with 3 and an unreadable entry, m_nImage keeps its old value too.
  if (!m_image.Get(image) || !m_selectedImage.Get(selected)) return false;
  m_nImage = image;
  m_nSelectedImage = selected;
  m_strText = U(m_pText->GetValue());
  m_strData = U(m_pData->GetValue());
  m_bExpanded = m_pExpanded->GetValue();
  return true;
}

// ---- The editor ----

CTreeItemsEditor::ItemDialog CTreeItemsEditor::s_itemDialog = RunItemDialog;

// Keeps a reference to the model, not a copy, so the owner must keep the model alive and at the
// same address while the editor is in use.
CTreeItemsEditor::CTreeItemsEditor(wxWindow* parent, CTreeItemsModel& model)
    : wxPanel(parent, wxID_ANY), m_model(model) {
  auto* top = new wxBoxSizer(wxVERTICAL);
  m_pTree = new wxTreeCtrl(this, IDC_TREE, wxDefaultPosition, wxSize(300, 200),
                           wxTR_HAS_BUTTONS | wxTR_LINES_AT_ROOT | wxTR_HIDE_ROOT | wxTR_SINGLE |
                               wxBORDER_SUNKEN);
  // The root is hidden and stands for no item; it is the parent that Refill empties and fills, and
  // it maps to the empty TreePath.
  m_pTree->AddRoot("");
  top->Add(m_pTree, 1, wxEXPAND);
  auto* row = new wxBoxSizer(wxHORIZONTAL);
  m_pAdd = MakeIconButton(this, IDC_ADD, PageIcon::Add, "Add item");
  m_pDelete = MakeIconButton(this, IDC_DELETE, PageIcon::Delete, "Delete item");
  m_pProperties = new wxButton(this, IDC_PROPERTIES, "Properties...");
  m_pProperties->SetBitmap(PageIconBitmap(PageIcon::Properties));
  m_pProperties->SetToolTip("Item properties");
  m_pUp = MakeIconButton(this, IDC_UP, PageIcon::Up, "Move item up");
  m_pDown = MakeIconButton(this, IDC_DOWN, PageIcon::Down, "Move item down");
  m_pLeft = MakeIconButton(this, IDC_LEFT, PageIcon::Left, "Move item left");
  m_pRight = MakeIconButton(this, IDC_RIGHT, PageIcon::Right, "Move item right");
  for (wxWindow* w : std::initializer_list<wxWindow*>{m_pAdd, m_pDelete, m_pProperties, m_pUp,
                                                      m_pDown, m_pLeft, m_pRight})
    row->Add(w, 0, wxRIGHT | wxALIGN_CENTER_VERTICAL, 3);
  top->Add(row, 0, wxTOP, 4);
  SetSizer(top);
  // Button events travel up from the child buttons to the panel, so one handler serves them, and
  // ids RunCommand does not know are passed on.
  Bind(wxEVT_BUTTON, [this](wxCommandEvent& e) {
    if (!RunCommand(e.GetId())) e.Skip();
  });
  // Menu items carry ids made by PageMenuItemId, so the id has to be turned back into the command
  // id before RunCommand can match it.
  Bind(wxEVT_MENU, [this](wxCommandEvent& e) {
    if (!RunCommand(PageCommandOfMenuItem(e.GetId()))) e.Skip();
  });
  m_pTree->Bind(wxEVT_KEY_DOWN, &CTreeItemsEditor::OnKeyDown, this);
  m_pTree->Bind(wxEVT_RIGHT_DOWN, &CTreeItemsEditor::OnRightDown, this);
  m_pTree->Bind(wxEVT_LEFT_DCLICK, &CTreeItemsEditor::OnLeftDClick, this);
  m_pTree->Bind(wxEVT_LEFT_DOWN, &CTreeItemsEditor::OnLeftDown, this);
  m_pTree->Bind(wxEVT_TREE_SEL_CHANGED, [this](wxTreeEvent& e) {
    UpdateButtons();
    e.Skip();
  });
  // Comes last because Refill ends in UpdateButtons, which uses the seven button pointers set
  // above.
  Refill();
}

// Appends a level in model order, which is what lets an index in a TreePath serve as a sibling
// position in the view.
void CTreeItemsEditor::FillLevel(const std::vector<STreeItem>& level, const wxTreeItemId& parent) {
  for (const STreeItem& item : level) {
    const wxTreeItemId id = m_pTree->AppendItem(parent, W(item.Text));
    if (!item.Children.empty()) {
      // The children go in before Expand, since a tree item without children cannot be opened.
      FillLevel(item.Children, id);
      if (item.Expanded) m_pTree->Expand(id);
    }
  }
}

// Rebuilds the whole view, so wxTreeItemIds taken earlier are no longer valid; callers carry a
// TreePath across the call instead. Items open according to the model's Expanded values, not to
// what was open in the view before.
void CTreeItemsEditor::Refill(const TreePath& select) {
  m_pTree->DeleteChildren(m_pTree->GetRootItem());
  FillLevel(m_model.Roots, m_pTree->GetRootItem());
  // An empty path must not reach SelectPath, since ItemAt would resolve it to the hidden root.
  if (!select.empty()) SelectPath(select);
  UpdateButtons();
}

// Walks down one level for each index and counts siblings from the first child. For {2, 1} it
// takes the third top item and then that item's second child. An index past the end of a level
// gives an invalid id, and the empty path gives the root.
wxTreeItemId CTreeItemsEditor::ItemAt(const TreePath& path) const {
  wxTreeItemId id = m_pTree->GetRootItem();
  for (std::size_t index : path) {
    wxTreeItemIdValue cookie;
    wxTreeItemId child = m_pTree->GetFirstChild(id, cookie);
    for (std::size_t i = 0; i < index && child.IsOk(); ++i) child = m_pTree->GetNextSibling(child);
    if (!child.IsOk()) return {};
    id = child;
  }
  return id;
}

// The reverse of ItemAt: it counts the siblings before the item, puts that count at the front and
// climbs to the parent. The second child of the third top item first yields {1}, then {2, 1}. The
// root or an invalid id yields the empty path.
TreePath CTreeItemsEditor::PathOf(wxTreeItemId id) const {
  TreePath path;
  const wxTreeItemId root = m_pTree->GetRootItem();
  while (id.IsOk() && id != root) {
    std::size_t index = 0;
    for (wxTreeItemId p = m_pTree->GetPrevSibling(id); p.IsOk(); p = m_pTree->GetPrevSibling(p)) ++index;
    path.insert(path.begin(), index);
    id = m_pTree->GetItemParent(id);
  }
  return path;
}

// An empty result means that nothing is selected; AddItem then takes the top level as the parent,
// while the other commands find no item to work on.
TreePath CTreeItemsEditor::GetSelectedPath() const {
  const wxTreeItemId id = m_pTree->GetSelection();
  return id.IsOk() ? PathOf(id) : TreePath{};
}

// EnsureVisible opens closed parents, so an item added to or moved into a closed branch still
// comes into sight.
void CTreeItemsEditor::SelectPath(const TreePath& path) {
  const wxTreeItemId id = ItemAt(path);
  if (!id.IsOk()) {
    m_pTree->UnselectAll();
    return;
  }
  m_pTree->EnsureVisible(id);
  m_pTree->SelectItem(id);
  UpdateButtons();
}

// Takes button and menu ids alike, so a button and its menu entry follow one rule. With nothing
// selected, Add can still be enabled, because the empty path is a valid parent for the model.
bool CTreeItemsEditor::IsCommandEnabled(int id) const {
  const TreePath s = GetSelectedPath();
  switch (id) {
    case IDC_ADD: case ID_MENU_ADD: return m_model.CanAdd(s);
    case IDC_DELETE: case ID_MENU_DELETE:
    case IDC_PROPERTIES: case ID_MENU_PROPERTIES: return m_model.Get(s) != nullptr;
    case IDC_UP: case ID_MENU_UP: return m_model.CanMoveUp(s);
    case IDC_DOWN: case ID_MENU_DOWN: return m_model.CanMoveDown(s);
    case IDC_LEFT: case ID_MENU_LEFT: return m_model.CanMoveLeft(s);
    case IDC_RIGHT: case ID_MENU_RIGHT: return m_model.CanMoveRight(s);
    default: return false;
  }
}

void CTreeItemsEditor::UpdateButtons() {
  m_pAdd->Enable(IsCommandEnabled(IDC_ADD));
  m_pDelete->Enable(IsCommandEnabled(IDC_DELETE));
  m_pProperties->Enable(IsCommandEnabled(IDC_PROPERTIES));
  m_pUp->Enable(IsCommandEnabled(IDC_UP));
  m_pDown->Enable(IsCommandEnabled(IDC_DOWN));
  m_pLeft->Enable(IsCommandEnabled(IDC_LEFT));
  m_pRight->Enable(IsCommandEnabled(IDC_RIGHT));
}

// The result says whether the id is a command of this editor, not whether anything changed: a
// Delete with nothing selected still returns true. The commands do their own checks, since keys
// reach them without regard to disabled buttons.
bool CTreeItemsEditor::RunCommand(int id) {
  switch (id) {
    case IDC_ADD: case ID_MENU_ADD: AddItem(); return true;
    case IDC_DELETE: case ID_MENU_DELETE: DeleteItem(); return true;
    case IDC_PROPERTIES: case ID_MENU_PROPERTIES: ItemProperties(); return true;
    case IDC_UP: case ID_MENU_UP: Move(&CTreeItemsModel::MoveUp); return true;
    case IDC_DOWN: case ID_MENU_DOWN: Move(&CTreeItemsModel::MoveDown); return true;
    case IDC_LEFT: case ID_MENU_LEFT: Move(&CTreeItemsModel::MoveLeft); return true;
    case IDC_RIGHT: case ID_MENU_RIGHT: Move(&CTreeItemsModel::MoveRight); return true;
    default: return false;
  }
}

// The caller owns the returned menu. Its entries are enabled for the selection at the moment of
// the call, so the selection must be settled first.
wxMenu* CTreeItemsEditor::BuildContextMenu() const {
  auto* menu = new wxMenu;
  menu->Append(PageMenuItemId(ID_MENU_ADD), "&Add Item\tIns");
  menu->Append(PageMenuItemId(ID_MENU_DELETE), "&Delete\tDel");
  menu->AppendSeparator();
  menu->Append(PageMenuItemId(ID_MENU_UP), "Move &Up\tCtrl+Up");
  menu->Append(PageMenuItemId(ID_MENU_DOWN), "Move D&own\tCtrl+Down");
  menu->Append(PageMenuItemId(ID_MENU_LEFT), "Move &Left\tCtrl+Left");
  menu->Append(PageMenuItemId(ID_MENU_RIGHT), "Move &Right\tCtrl+Right");
  menu->AppendSeparator();
  menu->Append(PageMenuItemId(ID_MENU_PROPERTIES), "&Properties...\tCtrl+Enter");
  for (int id : {ID_MENU_ADD, ID_MENU_DELETE, ID_MENU_UP, ID_MENU_DOWN, ID_MENU_LEFT, ID_MENU_RIGHT,
                 ID_MENU_PROPERTIES})
    menu->Enable(PageMenuItemId(id), IsCommandEnabled(id));
  return menu;
}

void CTreeItemsEditor::ShowTooDeep() {
  platform::ShowMessageBox("Tree items cannot be nested more than " +
                               std::to_string(kMaxTreeDepth) + " levels deep.",
                           platform::MessageButtons::Ok, platform::MessageIcon::Warning, "Notice",
                           this);
}

// The new item becomes the last child of the selected item, or the last top item when nothing is
// selected. The depth is checked before the dialog opens, so the author does not fill in an item
// that would then be refused.
void CTreeItemsEditor::AddItem() {
  const TreePath parent = GetSelectedPath();
  if (!m_model.CanAdd(parent)) return ShowTooDeep();
  STreeItem item;
  if (!s_itemDialog || !s_itemDialog(this, item)) return;
  const TreePath path = m_model.Add(parent, std::move(item));
  Refill(path);
  m_pTree->SetFocus();
}

// Removes the item together with its subtree. The empty Refill leaves nothing selected, because
// the old path may now name a different item or none.
void CTreeItemsEditor::DeleteItem() {
  const TreePath s = GetSelectedPath();
  if (!m_model.Remove(s)) return;
  Refill();
}

void CTreeItemsEditor::ItemProperties() {
  const TreePath s = GetSelectedPath();
  STreeItem* item = m_model.Get(s);
  if (!item || !s_itemDialog) return;
  // The dialog works on a copy, so a Cancel leaves the model untouched.
  STreeItem edited = *item;
  if (s_itemDialog(this, edited)) {
    // The dialog edits the item's own fields, not its subtree, so the original children are moved
    // back in before the whole item is replaced.
    edited.Children = std::move(item->Children);
    *item = std::move(edited);
    // The structure has not changed and the path still fits, so renewing one label is enough and
    // no Refill is needed.
    m_pTree->SetItemText(ItemAt(s), W(item->Text));
  }
  m_pTree->SetFocus();
  SelectPath(s);
}

// The model's move rewrites s to the item's new position, which Refill then selects, so repeated
// moves keep hold of the same item. For example, moving {0, 2} up gives {0, 1}.
void CTreeItemsEditor::Move(bool (CTreeItemsModel::*move)(TreePath&)) {
  TreePath s = GetSelectedPath();
  if (!m_model.Get(s)) return;
  // MoveRight answers a plain false for any refusal, so the depth case is asked for beforehand to
  // tell the author why. Other refusals, such as moving the first item up, change nothing and show
  // no message.
  if (move == &CTreeItemsModel::MoveRight && m_model.IsTooDeepToMoveRight(s)) return ShowTooDeep();
  if ((m_model.*move)(s)) Refill(s);
  // A button click takes the focus; giving it back to the tree lets the author go on with the
  // keys.
  m_pTree->SetFocus();
}

// Tests the modifiers exactly, so Ctrl+Shift+Up is not a move and Shift+Delete does not delete.
// Keys that form no command keep 0 and are skipped to the tree, which leaves plain arrows for
// navigation.
void CTreeItemsEditor::OnKeyDown(wxKeyEvent& event) {
  const bool ctrl = event.GetModifiers() == wxMOD_CONTROL;
  int command = 0;
  switch (event.GetKeyCode()) {
    case WXK_RETURN: case WXK_NUMPAD_ENTER: command = ctrl ? IDC_PROPERTIES : 0; break;
    case WXK_LEFT: command = ctrl ? IDC_LEFT : 0; break;
    case WXK_UP: command = ctrl ? IDC_UP : 0; break;
    case WXK_RIGHT: command = ctrl ? IDC_RIGHT : 0; break;
    case WXK_DOWN: command = ctrl ? IDC_DOWN : 0; break;
    case WXK_INSERT: command = event.GetModifiers() == 0 ? IDC_ADD : 0; break;
    case WXK_DELETE: command = event.GetModifiers() == 0 ? IDC_DELETE : 0; break;
    default: break;
  }
  if (command) {
    // The event is not skipped here, so the tree does not also act on Ctrl+arrow by itself.
    RunCommand(command);
    return;
  }
  event.Skip();
}

// Selects the item under the pointer, or nothing, before the menu is built, because
// BuildContextMenu enables its entries by the selection.
void CTreeItemsEditor::OnRightDown(wxMouseEvent& event) {
  int flags = 0;
  const wxTreeItemId id = m_pTree->HitTest(event.GetPosition(), flags);
  if (id.IsOk() && (flags & (wxTREE_HITTEST_ONITEMLABEL | wxTREE_HITTEST_ONITEMICON)))
    m_pTree->SelectItem(id);
  else
    m_pTree->UnselectAll();
  UpdateButtons();
  std::unique_ptr<wxMenu> menu(BuildContextMenu());
  // The click is relative to the tree but PopupMenu expects panel coordinates, so the tree's
  // offset is added: a tree at (5, 5) clicked at (20, 30) opens the menu at (25, 35). PopupMenu
  // does not take the menu over, hence the unique_ptr.
  PopupMenu(menu.get(), m_pTree->GetPosition() + event.GetPosition());
}

void CTreeItemsEditor::OnLeftDClick(wxMouseEvent& event) {
  int flags = 0;
  const wxTreeItemId id = m_pTree->HitTest(event.GetPosition(), flags);
  if (id.IsOk() && (flags & (wxTREE_HITTEST_ONITEMLABEL | wxTREE_HITTEST_ONITEMICON))) {
    // Makes the item under the pointer the selection, because ItemProperties takes its item from
    // there. Returning without Skip keeps the tree from treating the double click as its own.
    m_pTree->SelectItem(id);
    ItemProperties();
    return;
  }
  m_pTree->UnselectAll();
  UpdateButtons();
}

void CTreeItemsEditor::OnLeftDown(wxMouseEvent& event) {
  int flags = 0;
  const wxTreeItemId id = m_pTree->HitTest(event.GetPosition(), flags);
  // Expand buttons count as a hit here, unlike in the other two mouse handlers, so opening or
  // closing a branch does not clear the selection.
  if (!id.IsOk() || !(flags & (wxTREE_HITTEST_ONITEMLABEL | wxTREE_HITTEST_ONITEMICON |
                               wxTREE_HITTEST_ONITEMBUTTON))) {
    m_pTree->UnselectAll();
    UpdateButtons();
  }
  // Skipped in both cases, since the tree itself does the selecting and the expanding.
  event.Skip();
}

// ---- The dialog ----

CTreeItemsDlg::CTreeItemsDlg(wxWindow* parent, CKivraTreeObject* tree)
    : wxDialog(parent, wxID_ANY, "Tree Items", wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      m_pTree(tree) {
  // Must precede the creation of the editor, whose constructor already fills its view from
  // m_model.
  if (tree) m_model = CTreeItemsModel::FromObject(*tree);
  auto* top = new wxBoxSizer(wxVERTICAL);
  auto* box = new wxStaticBoxSizer(wxVERTICAL, this, "Items");
  m_pEditor = new CTreeItemsEditor(box->GetStaticBox(), m_model);
  box->Add(m_pEditor, 1, wxEXPAND | wxALL, 4);
  top->Add(box, 1, wxEXPAND | wxALL, 8);
  auto* buttons = new wxStdDialogButtonSizer;
  buttons->AddButton(new wxButton(this, wxID_OK));
  buttons->AddButton(new wxButton(this, wxID_CANCEL));
  buttons->Realize();
  top->Add(buttons, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 8);
  SetSizerAndFit(top);
  // Handles OK itself without Skip: it commits, then closes. Cancel has no handler here and so
  // never reaches Commit.
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
    Commit();
    EndModal(wxID_OK);
  }, wxID_OK);
  CentreOnOwner(*this);
}

void CTreeItemsDlg::Commit() {
  if (m_pTree) m_model.StoreInto(*m_pTree);
}

// ---- The tree object's settings page ----

void CObPropTreeSettings::LoadFromObject() {
  // The page expects m_pObject to be set and to be a tree object; the cast does not check it.
  auto& t = static_cast<CKivraTreeObject&>(*m_pObject);
  m_bCheckBoxes = t.ShowCheckBoxes;
  m_bHasLines = t.HasLines;
  m_bLinesAtRoot = t.LinesAtRoot;
  m_bHasButtons = t.HasButtons;
  m_bEditLabels = t.EditLabels;
  m_bShowSelection = t.AlwaysShowSelection;
  m_bUseImageList = t.UseImageList;
  m_nBorder = t.BorderMode;
  m_crBackground = t.BackgroundColor;
  m_crText = t.TextColor;
  m_crTransparent = t.TransparentImageListColor;
  m_strImageList = t.ImageList;
  // Replaces the contents of the model the editor refers to; the view follows when
  // TransferDataToWindow calls Refill.
  m_model = CTreeItemsModel::FromObject(t);
}

// Writes the members, not the controls, so TransferDataFromWindow has to run first. The items need
// no transfer, because the editor changes m_model directly.
void CObPropTreeSettings::StoreToObject() {
  auto& t = static_cast<CKivraTreeObject&>(*m_pObject);
  t.BackgroundColor = m_crBackground;
  t.TextColor = m_crText;
  t.TransparentImageListColor = m_crTransparent;
  t.ShowCheckBoxes = m_bCheckBoxes;
  t.HasLines = m_bHasLines;
  t.LinesAtRoot = m_bLinesAtRoot;
  t.HasButtons = m_bHasButtons;
  t.EditLabels = m_bEditLabels;
  t.AlwaysShowSelection = m_bShowSelection;
  t.UseImageList = m_bUseImageList;
  t.BorderMode = m_nBorder;
  t.ImageList = m_strImageList;
  m_model.StoreInto(t);
}

void CObPropTreeSettings::CreateControls() {
  auto* top = new wxBoxSizer(wxHORIZONTAL);
  auto* items = new wxStaticBoxSizer(wxVERTICAL, this, "Tree items");
  m_pEditor = new CTreeItemsEditor(items->GetStaticBox(), m_model);
  items->Add(m_pEditor, 1, wxEXPAND | wxALL, 4);
  auto* left = new wxBoxSizer(wxVERTICAL);
  left->Add(items, 1, wxEXPAND | wxBOTTOM, 4);

  auto* images = new wxStaticBoxSizer(wxVERTICAL, this, "Image list");
  wxWindow* ib = images->GetStaticBox();
  m_pUseImages = new wxCheckBox(ib, IDC_USEIMAGES, "Use image list");
  m_pUseImages->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { ApplyRules(); });
  images->Add(m_pUseImages, 0, wxALL, 4);
  auto* row = new wxBoxSizer(wxHORIZONTAL);
  m_pImageList = new CKWS50Edit(ib, IDC_IMAGELIST);
  m_pBrowse = MakeIconButton(ib, IDC_BROWSE, PageIcon::Browse, "Browse for file");
  m_pBrowse->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Browse(); });
  row->Add(m_pImageList, 1, wxALIGN_CENTER_VERTICAL);
  row->Add(m_pBrowse, 0, wxLEFT | wxALIGN_CENTER_VERTICAL, 4);
  images->Add(row, 0, wxEXPAND | wxALL, 4);
  auto* trans = new wxBoxSizer(wxHORIZONTAL);
  m_pImageLabel = new wxStaticText(ib, IDC_IMAGELABEL, "Transparent color:");
  trans->Add(m_pImageLabel, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
  m_pTransparent = new wxColourPickerCtrl(ib, IDC_TRANSCOLOR);
  trans->Add(m_pTransparent, 0);
  images->Add(trans, 0, wxALL, 4);
  left->Add(images, 0, wxEXPAND);
  top->Add(left, 1, wxEXPAND | wxALL, 4);

  auto* right = new wxBoxSizer(wxVERTICAL);
  auto* options = new wxStaticBoxSizer(wxVERTICAL, this, "Options");
  // The order of labels and ids is shared with the value arrays in TransferDataToWindow and
  // TransferDataFromWindow; an option added or moved here must change in those places too.
  const char* labels[6] = {"Check boxes", "Has lines", "Lines at root", "Has buttons",
                           "Edit labels", "Always show selection"};
  const int ids[6] = {IDC_CHECKBOXES, IDC_HASLINES, IDC_LINESATROOT, IDC_HASBUTTONS, IDC_EDITLABELS, IDC_SHOWSEL};
  for (int i = 0; i < 6; ++i) {
    m_pChecks[i] = new wxCheckBox(options->GetStaticBox(), ids[i], labels[i]);
    options->Add(m_pChecks[i], 0, wxALL, 3);
  }
  right->Add(options, 0, wxEXPAND | wxBOTTOM, 4);
  auto* special = new wxStaticBoxSizer(wxVERTICAL, this, "Appearance");
  wxWindow* sb = special->GetStaticBox();
  auto* grid = new wxFlexGridSizer(2, 4, 8);
  grid->Add(new wxStaticText(sb, wxID_ANY, "Background:"), 0, wxALIGN_CENTER_VERTICAL);
  m_pBackground = new wxColourPickerCtrl(sb, IDC_BGCOLOR);
  grid->Add(m_pBackground);
  grid->Add(new wxStaticText(sb, wxID_ANY, "Text:"), 0, wxALIGN_CENTER_VERTICAL);
  m_pText = new wxColourPickerCtrl(sb, IDC_TEXTCOLOR);
  grid->Add(m_pText);
  grid->Add(new wxStaticText(sb, wxID_ANY, "Border:"), 0, wxALIGN_CENTER_VERTICAL);
  m_pBorder = new wxChoice(sb, IDC_BORDER);
  // The position in this list is the stored BorderMode: 0 for None, 1 for Flat, 2 for Sunken.
  for (const char* s : {"None", "Flat", "Sunken"}) m_pBorder->Append(s);
  grid->Add(m_pBorder);
  special->Add(grid, 0, wxALL, 4);
  auto* font = MakeIconButton(sb, IDC_FONT, PageIcon::Font, "Change font");
  font->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
    // The dialog is given the object's own Font; the page holds no member for it, so StoreToObject
    // has no part in a font change.
    if (m_pObject) ChooseFont(static_cast<CKivraTreeObject*>(m_pObject)->Font);
  });
  special->Add(font, 0, wxALL, 4);
  right->Add(special, 0, wxEXPAND);
  top->Add(right, 0, wxEXPAND | wxALL, 4);
  SetSizerAndFit(top);
}

// Only enables or disables the controls. Their contents stay and are still read by
// TransferDataFromWindow, so switching the image list off does not lose the file name or the
// color.
void CObPropTreeSettings::ApplyRules() {
  const bool on = m_pUseImages->GetValue();
  m_pImageList->Enable(on);
  m_pBrowse->Enable(on);
  m_pTransparent->Enable(on);
  m_pImageLabel->Enable(on);
}

bool CObPropTreeSettings::TransferDataToWindow() {
  const int32_t values[6] = {m_bCheckBoxes, m_bHasLines, m_bLinesAtRoot, m_bHasButtons, m_bEditLabels,
                             m_bShowSelection};
  for (int i = 0; i < 6; ++i) m_pChecks[i]->SetValue(values[i] != 0);
  m_pUseImages->SetValue(m_bUseImageList != 0);
  m_pBackground->SetColour(ColourOf(m_crBackground));
  m_pText->SetColour(ColourOf(m_crText));
  m_pTransparent->SetColour(ColourOf(m_crTransparent));
  // A mode outside 0 to 2, such as the initial -1, shows as an empty choice.
  m_pBorder->SetSelection(m_nBorder >= 0 && m_nBorder < 3 ? m_nBorder : wxNOT_FOUND);
  // ChangeValue sends no text event, so loading is not taken for typing.
  m_pImageList->ChangeValue(W(m_strImageList));
  m_pEditor->Refill();
  return true;
}

bool CObPropTreeSettings::TransferDataFromWindow() {
  int32_t* values[6] = {&m_bCheckBoxes, &m_bHasLines, &m_bLinesAtRoot, &m_bHasButtons, &m_bEditLabels,
                        &m_bShowSelection};
  for (int i = 0; i < 6; ++i) *values[i] = m_pChecks[i]->GetValue() ? 1 : 0;
  m_bUseImageList = m_pUseImages->GetValue() ? 1 : 0;
  m_crBackground = ColorRefOf(m_pBackground->GetColour());
  m_crText = ColorRefOf(m_pText->GetColour());
  m_crTransparent = ColorRefOf(m_pTransparent->GetColour());
  // Gives wxNOT_FOUND, which is -1, when nothing is chosen.
  m_nBorder = m_pBorder->GetSelection();
  m_strImageList = U(m_pImageList->GetValue());
  return true;
}

// Changes only the edit's text, and only when a file was picked; m_strImageList follows at the
// next TransferDataFromWindow.
void CObPropTreeSettings::Browse() {
  std::string relative;
  if (BrowseProjectFile(this, "Images", "", relative)) m_pImageList->ChangeValue(W(relative));
}
