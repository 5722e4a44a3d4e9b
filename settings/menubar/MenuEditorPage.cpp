/*
 * Shows a menu as a tree and lets the user add, edit, delete, move, cut, copy and paste its items.
 * The model owns the items and the selection, while the tree is a view whose nodes carry plain
 * pointers to them. Commands from buttons, keys and the context menu end in the same methods,
 * which change the model, call Rebuild when the structure changed and refresh the buttons with
 * UpdateControls. While the tree is being filled or selected from code, m_bFilling keeps its
 * selection events from writing back into the model.
 */
#include "settings/menubar/MenuEditorPage.h"

#include <wx/artprov.h>
#include <wx/bmpbuttn.h>
#include <wx/checkbox.h>
#include <wx/menu.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

#include <set>
#include <string>

#include "foundation/MenuIds.h"
#include "objects/ObjectClipboard.h"
#include "platform/framework/Prompt.h"
#include "settings/menubar/MenuItemDlg.h"

namespace {

// Attached to each tree node. The tree deletes this object with its node, but the item belongs to
// the model, so the pointer is good only until the model deletes that item.
class CMenuTreeData : public wxTreeItemData {
 public:
  explicit CMenuTreeData(CQXMenuItem* item) : m_pItem(item) {}
  CQXMenuItem* m_pItem;
};

// Gives null for an invalid id and for a node without data, such as the hidden root, so callers
// may pass whatever an event or a hit test yields.
CQXMenuItem* DataOf(const wxTreeCtrl* tree, const wxTreeItemId& id) {
  if (!id.IsOk()) return nullptr;
  auto* data = static_cast<CMenuTreeData*>(tree->GetItemData(id));
  return data ? data->m_pItem : nullptr;
}

// Remembers open branches by item pointer, because the tree ids become invalid when the nodes are
// deleted. It also descends into closed branches, so that an open branch below a closed one is
// kept.
void CollectExpanded(const wxTreeCtrl* tree, const wxTreeItemId& parent,
                     std::set<const CQXMenuItem*>& out) {
  wxTreeItemIdValue cookie;
  for (wxTreeItemId c = tree->GetFirstChild(parent, cookie); c.IsOk();
       c = tree->GetNextChild(parent, cookie)) {
    if (tree->IsExpanded(c)) out.insert(DataOf(tree, c));
    CollectExpanded(tree, c, out);
  }
}

struct SButton {
  int id;
  const char* tip;
};
// Drives both the creation of the buttons, in this order from left to right, and the loop in
// UpdateControls that disables them. A new button also needs a picture in ArtFor, a binding and a
// rule in UpdateControls.
constexpr SButton kButtons[] = {
    {CMenuEditorPage::IDC_PROPERTIES, "Item properties (Ctrl+Enter)"},
    {CMenuEditorPage::IDC_ADD, "Add item (Insert)"},
    {CMenuEditorPage::IDC_DELETE, "Delete item (Del)"},
    {CMenuEditorPage::IDC_UP, "Move item up (Ctrl+Up)"},
    {CMenuEditorPage::IDC_DOWN, "Move item down (Ctrl+Down)"},
    {CMenuEditorPage::IDC_LEFT, "Move item left (Ctrl+Left)"},
    {CMenuEditorPage::IDC_RIGHT, "Move item right (Ctrl+Right)"},
};

wxArtID ArtFor(int id) {
  switch (id) {
    case CMenuEditorPage::IDC_PROPERTIES:
      return wxART_EDIT;
    case CMenuEditorPage::IDC_ADD:
      return wxART_PLUS;
    case CMenuEditorPage::IDC_DELETE:
      return wxART_DELETE;
    case CMenuEditorPage::IDC_UP:
      return wxART_GO_UP;
    case CMenuEditorPage::IDC_DOWN:
      return wxART_GO_DOWN;
    case CMenuEditorPage::IDC_LEFT:
      return wxART_GO_BACK;
    // Covers IDC_RIGHT; an id without a case of its own would get the same arrow.
    default:
      return wxART_GO_FORWARD;
  }
}

}  // namespace

// Takes over the item list, builds the controls, connects the events and fills the tree last, when
// the widgets it touches exist.
CMenuEditorPage::CMenuEditorPage(wxWindow* parent, CMenuItemList items, bool menuBarEnabled)
    : wxPanel(parent, IDD), m_model(std::move(items)) {
  m_enableBox = new wxCheckBox(this, IDC_ENABLE, "&Show a menu bar in the built program");
  m_enableBox->SetValue(menuBarEnabled);
  // The root is hidden, so the menu's top-level items look like roots themselves; they all hang
  // from the node added next.
  m_tree = new wxTreeCtrl(
      this, IDC_TREE, wxDefaultPosition, wxSize(360, 260),
      wxTR_HAS_BUTTONS | wxTR_LINES_AT_ROOT | wxTR_HIDE_ROOT | wxTR_SINGLE | wxBORDER_SUNKEN);
  m_tree->AddRoot("Menu Bar");

  auto* buttons = new wxBoxSizer(wxHORIZONTAL);
  for (const SButton& b : kButtons) {
    auto* button = new wxBitmapButton(
        this, b.id, wxArtProvider::GetBitmap(ArtFor(b.id), wxART_BUTTON, wxSize(16, 16)));
    button->SetToolTip(b.tip);
    buttons->Add(button, 0, wxRIGHT, b.id == IDC_PROPERTIES ? 10 : 4);
  }
  auto* group = new wxStaticBoxSizer(wxVERTICAL, this, "Selected item");
  group->GetStaticBox()->SetId(IDC_STATE_GROUP);
  m_stateLine = new wxStaticText(group->GetStaticBox(), IDC_STATE, "");
  group->Add(m_stateLine, 0, wxEXPAND | wxALL, 4);

  auto* top = new wxBoxSizer(wxVERTICAL);
  top->Add(m_enableBox, 0, wxALL, 8);
  top->Add(m_tree, 1, wxEXPAND | wxLEFT | wxRIGHT, 8);
  top->Add(buttons, 0, wxALL, 8);
  top->Add(group, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 8);
  SetSizer(top);

  m_enableBox->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { UpdateControls(); });
  m_tree->Bind(wxEVT_TREE_SEL_CHANGED, &CMenuEditorPage::OnSelChanged, this);
  m_tree->Bind(wxEVT_KEY_DOWN, &CMenuEditorPage::OnTreeKey, this);
  m_tree->Bind(wxEVT_LEFT_DOWN, &CMenuEditorPage::OnTreeLeftDown, this);
  m_tree->Bind(wxEVT_LEFT_DCLICK, &CMenuEditorPage::OnTreeDoubleClick, this);
  m_tree->Bind(wxEVT_RIGHT_DOWN, &CMenuEditorPage::OnTreeRightDown, this);
  // The menu key and Shift+F10 open the context menu at the selected item.
  m_tree->Bind(wxEVT_CONTEXT_MENU, [this](wxContextMenuEvent& e) {
    // A right click arrives with a real position and is handled by OnTreeRightDown; only the
    // keyboard sends wxDefaultPosition.
    if (e.GetPosition() != wxDefaultPosition) return e.Skip();
    wxRect rect;
    const wxTreeItemId sel = FindTreeItem(m_model.GetSelection());
    const wxPoint at = sel.IsOk() && m_tree->GetBoundingRect(sel, rect, true) ? rect.GetBottomLeft()
                                                                              : wxPoint(0, 0);
    ShowContextMenu(at);
  });
  // The generic tree turns a double click into expand and activate: the editor opens the
  // item's properties instead.
  m_tree->Bind(wxEVT_TREE_ITEM_ACTIVATED, [](wxTreeEvent&) {});
  Bind(
      wxEVT_BUTTON, [this](wxCommandEvent&) { EditItem(); }, IDC_PROPERTIES);
  Bind(
      wxEVT_BUTTON, [this](wxCommandEvent&) { AddItem(); }, IDC_ADD);
  Bind(
      wxEVT_BUTTON, [this](wxCommandEvent&) { DeleteItem(); }, IDC_DELETE);
  Bind(
      wxEVT_BUTTON, [this](wxCommandEvent&) { MoveItemUp(); }, IDC_UP);
  Bind(
      wxEVT_BUTTON, [this](wxCommandEvent&) { MoveItemDown(); }, IDC_DOWN);
  Bind(
      wxEVT_BUTTON, [this](wxCommandEvent&) { MoveItemLeft(); }, IDC_LEFT);
  Bind(
      wxEVT_BUTTON, [this](wxCommandEvent&) { MoveItemRight(); }, IDC_RIGHT);

  // The tree is filled before the buttons are set, and UpdateControls is called separately because
  // Rebuild does not touch them.
  Rebuild();
  UpdateControls();
}

bool CMenuEditorPage::IsMenuBarEnabled() const { return m_enableBox->GetValue(); }

// Adds each item before its submenu, as the children need the id of their parent's node. Null
// entries in the list are skipped and get no node.
void CMenuEditorPage::FillTree(const CMenuItemList& items, const wxTreeItemId& parent) {
  for (const auto& item : items) {
    if (!item) continue;
    const wxTreeItemId id = m_tree->AppendItem(parent, wxString::FromUTF8(item->Text), -1, -1,
                                               new CMenuTreeData(item.get()));
    FillTree(item->SubMenu, id);
  }
}

// Walks the whole tree with its own stack and compares pointers, so two items with equal text and
// ID are still told apart. The pointer is not dereferenced. An invalid id means null was passed or
// the item has no node.
wxTreeItemId CMenuEditorPage::FindTreeItem(const CQXMenuItem* item) const {
  if (!item) return {};
  std::vector<wxTreeItemId> stack{m_tree->GetRootItem()};
  while (!stack.empty()) {
    const wxTreeItemId at = stack.back();
    stack.pop_back();
    wxTreeItemIdValue cookie;
    for (wxTreeItemId c = m_tree->GetFirstChild(at, cookie); c.IsOk();
         c = m_tree->GetNextChild(at, cookie)) {
      if (DataOf(m_tree, c) == item) return c;
      stack.push_back(c);
    }
  }
  return {};
}

// Recreates all nodes from the model, then opens the earlier branches and restores the selection.
// Call it after each change of structure, since nodes may otherwise point to deleted items.
// Pointers gathered from the old tree may already be dead after a delete, so they are only
// compared here and must not be dereferenced.
void CMenuEditorPage::Rebuild() {
  std::set<const CQXMenuItem*> expanded;
  CollectExpanded(m_tree, m_tree->GetRootItem(), expanded);
  // Deleting and selecting nodes can send selection events; without the flag OnSelChanged would
  // change the model's selection in the middle of the rebuild.
  m_bFilling = true;
  m_tree->DeleteChildren(m_tree->GetRootItem());
  FillTree(m_model.Items(), m_tree->GetRootItem());
  for (const CQXMenuItem* item : expanded) {
    const wxTreeItemId id = FindTreeItem(item);
    // A branch that lost its last child has nothing to open, so it is left alone.
    if (id.IsOk() && m_tree->ItemHasChildren(id)) m_tree->Expand(id);
  }
  const wxTreeItemId sel = FindTreeItem(m_model.GetSelection());
  if (sel.IsOk()) {
    m_tree->EnsureVisible(sel);
    m_tree->SelectItem(sel);
  } else {
    // The generic tree keeps its current item through UnselectAll.
    m_tree->Unselect();
    m_tree->UnselectAll();
  }
  m_bFilling = false;
}

// Sets the selection from code: the model first, then the tree under m_bFilling, then the buttons,
// since the suppressed event will not refresh them. Null clears the selection.
void CMenuEditorPage::SelectItem(CQXMenuItem* item) {
  m_model.Select(item);
  m_bFilling = true;
  const wxTreeItemId id = FindTreeItem(m_model.GetSelection());
  if (id.IsOk()) {
    m_tree->EnsureVisible(id);
    m_tree->SelectItem(id);
  } else {
    // The generic tree keeps its current item through UnselectAll.
    m_tree->Unselect();
    m_tree->UnselectAll();
  }
  m_bFilling = false;
  UpdateControls();
}

// Switches every button off first and then enables what applies, so the early returns leave a
// consistent state. Disabling the menu bar disables the tree as well but keeps the items.
void CMenuEditorPage::UpdateControls() {
  const bool on = IsMenuBarEnabled();
  m_stateLine->SetLabel("");
  m_tree->Enable(on);
  for (const SButton& b : kButtons) FindWindow(b.id)->Enable(false);
  if (!on) return;
  // Set before the selection is tested, because Add also works without one and then adds at the
  // top level.
  FindWindow(IDC_ADD)->Enable(m_model.CanAddUnderSelection());
  const CQXMenuItem* sel = m_model.GetSelection();
  if (!sel) return;
  FindWindow(IDC_PROPERTIES)->Enable(true);
  FindWindow(IDC_DELETE)->Enable(true);
  FindWindow(IDC_LEFT)->Enable(m_model.CanMoveLeft());
  FindWindow(IDC_UP)->Enable(m_model.CanMoveUp());
  FindWindow(IDC_RIGHT)->Enable(m_model.CanMoveRight());
  FindWindow(IDC_DOWN)->Enable(m_model.CanMoveDown());
  m_stateLine->SetLabel(wxString::Format("Enabled: %s\t\tChecked: %s\t\tID: %d",
                                         sel->Enabled ? "true" : "false",
                                         sel->Checked ? "true" : "false", sel->ID));
}

void CMenuEditorPage::AddItem() {
  // Checked before the dialog opens, so the user does not fill in an item that could not be
  // placed. Insert reaches this point even when the Add button is disabled.
  if (!m_model.CanAddUnderSelection()) return ShowTooDeep();
  CMenuItemFields fields;
  // Proposes a free ID, searching from 1; the dialog may change it.
  fields.ID = m_model.GetFreeItemId(1);
  fields.Text = "New Item";
  CMenuItemDlg dlg(this, fields, &m_model);
  dlg.m_showHelp = m_showHelp;
  if (dlg.Run() == wxID_OK) {
    const CMenuItemFields& f = dlg.GetFields();
    // The item is created only after OK and handed over to the model, so Cancel leaves nothing
    // behind.
    auto item = std::make_unique<CQXMenuItem>(f.Text, f.ID);
    item->Enabled = f.Enabled;
    item->Checked = f.Checked;
    m_model.AddItem(std::move(item));
    Rebuild();
  }
  UpdateControls();
}

// Works on a copy of the fields and writes them into the same item object after OK. Its submenu
// and its place stay as they are, so relabelling the one node is enough and no Rebuild is needed.
void CMenuEditorPage::EditItem() {
  CQXMenuItem* item = m_model.GetSelection();
  if (!item) return;
  CMenuItemFields fields;
  fields.ID = item->ID;
  fields.Text = item->Text;
  fields.Enabled = item->Enabled;
  fields.Checked = item->Checked;
  fields.Separator = item->IsSeparator();
  CMenuItemDlg dlg(this, fields, &m_model);
  dlg.m_showHelp = m_showHelp;
  if (dlg.Run() == wxID_OK) {
    const CMenuItemFields& f = dlg.GetFields();
    item->ID = f.ID;
    item->Text = f.Text;
    item->Enabled = f.Enabled;
    item->Checked = f.Checked;
    const wxTreeItemId id = FindTreeItem(item);
    if (id.IsOk()) m_tree->SetItemText(id, wxString::FromUTF8(item->Text));
    SelectItem(item);
  }
  UpdateControls();
}

// The model deletes first and the tree follows at once, so that no node keeps a pointer to the
// deleted item.
void CMenuEditorPage::DeleteItem() {
  if (m_model.DeleteSelection()) Rebuild();
  UpdateControls();
}

// Shared end of the four moves. Focus returns to the tree, so that after a button click the next
// Ctrl+arrow key works; SelectItem then refreshes the buttons even if nothing moved.
void CMenuEditorPage::AfterMove(bool moved) {
  if (moved) Rebuild();
  m_tree->SetFocus();
  SelectItem(m_model.GetSelection());
}

// The model decides whether a move is possible and returns false if it is not, so these may be
// called without asking CanMoveUp and its like first.
void CMenuEditorPage::MoveItemUp() { AfterMove(m_model.MoveUp()); }
void CMenuEditorPage::MoveItemDown() { AfterMove(m_model.MoveDown()); }
void CMenuEditorPage::MoveItemLeft() { AfterMove(m_model.MoveLeft()); }
void CMenuEditorPage::MoveItemRight() { AfterMove(m_model.MoveRight()); }

void CMenuEditorPage::CopyItem() { (void)CopyItemOrSay(); }

// Returns true only when the clipboard has taken the text. An empty text, as with nothing to copy,
// fails silently; a clipboard failure shows a message. CutItem relies on this difference from
// CopyItem, which ignores the result.
bool CMenuEditorPage::CopyItemOrSay() {
  const std::string text = m_model.CopySelectionText();
  if (text.empty()) return false;
  if (CopyTextToClipboard(text, true)) return true;
  platform::ShowMessageBox("The menu item could not be put on the clipboard.",
                           platform::MessageButtons::Ok, platform::MessageIcon::Error, "Copy",
                           this);
  return false;
}

void CMenuEditorPage::CutItem() {
  if (!m_model.GetSelection()) return;
  // The item goes only once the clipboard holds it.
  if (!CopyItemOrSay()) return;
  DeleteItem();
}

// Content of another type is ignored without a message. If the model refuses the text, the user is
// told only when nesting depth was the cause; otherwise the tree just stays as it is.
void CMenuEditorPage::PasteItem() {
  if (!IsClipboardXmlOfType(kMenuClipboardTag)) return;
  const std::string text = GetClipboardText();
  if (m_model.PasteText(text))
    Rebuild();
  else if (m_model.IsTooDeepToPaste(text))
    ShowTooDeep();
  UpdateControls();
}

void CMenuEditorPage::ShowTooDeep() {
  platform::ShowMessageBox(
      "Menu items cannot be nested more than " + std::to_string(kMaxMenuDepth) + " levels deep.",
      platform::MessageButtons::Ok, platform::MessageIcon::Warning, "Notice", this);
}

// Decides which context menu rows are enabled, mostly by the same model queries as UpdateControls
// uses for the buttons. It does not look at the enable box, which ShowContextMenu tests
// beforehand. An unknown id counts as disabled.
bool CMenuEditorPage::IsCommandEnabled(int id) const {
  const bool sel = m_model.GetSelection() != nullptr;
  switch (id) {
    case ID_MENU_ADD:
      return m_model.CanAddUnderSelection();
    case ID_MENU_CUT:
    case ID_MENU_COPY:
    case ID_MENU_DELETE:
    case ID_MENU_PROPERTIES:
      return sel;
    case ID_MENU_PASTE:
      // Paste depends on the clipboard rather than on the selection, so the answer can change
      // between two openings of the menu.
      return IsClipboardXmlOfType(kMenuClipboardTag);
    case ID_MENU_UP:
      return m_model.CanMoveUp();
    case ID_MENU_DOWN:
      return m_model.CanMoveDown();
    case ID_MENU_LEFT:
      return m_model.CanMoveLeft();
    case ID_MENU_RIGHT:
      return m_model.CanMoveRight();
    default:
      return false;
  }
}

// Maps the context menu's ids to the methods that the buttons and keys call too. A new command
// needs a case here, one in IsCommandEnabled and a row in ShowContextMenu; unknown ids do nothing.
void CMenuEditorPage::RunCommand(int id) {
  switch (id) {
    case ID_MENU_ADD:
      AddItem();
      break;
    case ID_MENU_CUT:
      CutItem();
      break;
    case ID_MENU_COPY:
      CopyItem();
      break;
    case ID_MENU_PASTE:
      PasteItem();
      break;
    case ID_MENU_DELETE:
      DeleteItem();
      break;
    case ID_MENU_UP:
      MoveItemUp();
      break;
    case ID_MENU_DOWN:
      MoveItemDown();
      break;
    case ID_MENU_LEFT:
      MoveItemLeft();
      break;
    case ID_MENU_RIGHT:
      MoveItemRight();
      break;
    case ID_MENU_PROPERTIES:
      EditItem();
      break;
    default:
      break;
  }
}

// Carries the user's own selection changes, such as plain arrow keys, into the model. Changes made
// from code are ignored, as the model already holds the right selection then.
void CMenuEditorPage::OnSelChanged(wxTreeEvent& event) {
  if (m_bFilling) return;
  m_model.Select(DataOf(m_tree, event.GetItem()));
  UpdateControls();
}

// A key that runs a command returns without Skip, so the tree does not act on it as well: Ctrl+Up
// moves the item and not the selection. Other keys, plain arrows included, go on to the tree.
void CMenuEditorPage::OnTreeKey(wxKeyEvent& event) {
  const bool ctrl = event.ControlDown();
  switch (event.GetKeyCode()) {
    case WXK_RETURN:
    case WXK_NUMPAD_ENTER:
      if (ctrl) return EditItem();
      break;
    case WXK_INSERT:
    case WXK_NUMPAD_INSERT:
      // Insert and Delete count only without Ctrl, the reverse of the other keys here.
      if (!ctrl) return AddItem();
      break;
    case WXK_DELETE:
    case WXK_NUMPAD_DELETE:
      if (!ctrl) return DeleteItem();
      break;
    case WXK_UP:
      if (ctrl) return MoveItemUp();
      break;
    case WXK_DOWN:
      if (ctrl) return MoveItemDown();
      break;
    case WXK_LEFT:
      if (ctrl) return MoveItemLeft();
      break;
    case WXK_RIGHT:
      if (ctrl) return MoveItemRight();
      break;
    case 'C':
      if (ctrl) return CopyItem();
      break;
    case 'X':
      if (ctrl) return CutItem();
      break;
    case 'V':
      if (ctrl) return PasteItem();
      break;
    default:
      break;
  }
  event.Skip();
}

// Only the label and the icon count as the item. The indent, the expand button and the space to
// the right of the label give null.
CQXMenuItem* CMenuEditorPage::ItemAt(const wxPoint& point) const {
  int flags = 0;
  const wxTreeItemId id = m_tree->HitTest(point, flags);
  if (!id.IsOk() || !(flags & (wxTREE_HITTEST_ONITEMLABEL | wxTREE_HITTEST_ONITEMICON)))
    return nullptr;
  return DataOf(m_tree, id);
}

void CMenuEditorPage::OnTreeLeftDown(wxMouseEvent& event) {
  int flags = 0;
  m_tree->HitTest(event.GetPosition(), flags);
  // A click beside the labels selects nothing: the next Add goes to the top level.
  if (!ItemAt(event.GetPosition()) && !(flags & wxTREE_HITTEST_ONITEMBUTTON)) {
    m_tree->SetFocus();
    SelectItem(nullptr);
    return;
  }
  event.Skip();
}

// The event is not skipped, so the tree does not expand or collapse the branch while the
// properties open.
void CMenuEditorPage::OnTreeDoubleClick(wxMouseEvent& event) {
  CQXMenuItem* item = ItemAt(event.GetPosition());
  if (!item) {
    SelectItem(nullptr);
    return;
  }
  SelectItem(item);
  EditItem();
}

// The selection moves before the menu is built, since the rows are enabled for the selected item.
// A right click beside the labels clears it, and Add then works at the top level.
void CMenuEditorPage::OnTreeRightDown(wxMouseEvent& event) {
  m_tree->SetFocus();
  SelectItem(ItemAt(event.GetPosition()));
  ShowContextMenu(event.GetPosition());
}

void CMenuEditorPage::ShowContextMenu(const wxPoint& point) {
  if (!IsMenuBarEnabled()) return;
  wxMenu menu;
  // An id of 0 marks a separator. The text after the tab only shows the shortcut; while the tree
  // has the focus, OnTreeKey handles the keys themselves.
  const std::pair<int, const char*> rows[] = {
      {ID_MENU_ADD, "&Add Item\tIns"},
      {0, nullptr},
      {ID_MENU_CUT, "Cu&t\tCtrl+X"},
      {ID_MENU_COPY, "&Copy\tCtrl+C"},
      {ID_MENU_PASTE, "&Paste\tCtrl+V"},
      {ID_MENU_DELETE, "&Delete\tDel"},
      {0, nullptr},
      {ID_MENU_UP, "Move &Up\tCtrl+Up"},
      {ID_MENU_DOWN, "Move Do&wn\tCtrl+Down"},
      {ID_MENU_LEFT, "Move &Left\tCtrl+Left"},
      {ID_MENU_RIGHT, "Move &Right\tCtrl+Right"},
      {0, nullptr},
      {ID_MENU_PROPERTIES, "P&roperties...\tCtrl+Enter"},
  };
  for (const auto& [id, text] : rows) {
    if (!id) {
      menu.AppendSeparator();
      continue;
    }
    // Rows carry wx ids made by ToWxId, and the choice is turned back with FromWxId before
    // RunCommand sees it; the two must stay paired.
    menu.Append(ToWxId(id), text)->Enable(IsCommandEnabled(id));
  }
  // The command runs once the menu has closed: Add and Properties open a dialog of their own.
  const int chosen = m_tree->GetPopupMenuSelectionFromUser(menu, point);
  // wxID_NONE means the menu was closed without a choice.
  if (chosen != wxID_NONE) RunCommand(FromWxId(chosen));
}
