/*
 * Shows the arguments of one action call as property grid items and reads the edited texts back.
 * Create stores the action and template pointers and calls Build, which turns the records from
 * BuildActionArgItems into grid properties with fixed names. ReadBack finds the items again by
 * those names and leaves checking and storing to ReadBackActionArgs. The grid works with UTF-8
 * text in the action and wxString in the toolkit, converted at each crossing.
 */
#include "properties/actions/ActionArgGrid.h"

#include <algorithm>

#include <wx/colordlg.h>
#include <wx/propgrid/advprops.h>
#include <wx/propgrid/props.h>

#include "document/DesignDoc.h"
#include "foundation/GridPaintStyle.h"
#include "foundation/ScriptString.h"
#include "properties/PgItemData.h"
#include "properties/actions/ZUBXTPPropertyGridInplaceEdit.h"
#include "properties/pages/PageServices.h"
#include "properties/pane/PaneGridItems.h"
#include "scripting/ActionLibrary.h"
#include "scripting/ZUBAction.h"

namespace {

constexpr char kCategoryName[] = "ActionCategory";

// FromUTF8 gives an empty string when the bytes are not valid UTF-8.
wxString W(const std::string& s) { return wxString::FromUTF8(s); }
std::string U(const wxString& s) { return std::string(s.utf8_str()); }

// Build names the items with this and FindArgumentItem looks them up with it: the first argument
// is "arg0".
wxString ArgumentItemName(std::size_t index) { return wxString::Format("arg%zu", index); }

}  // namespace

// Returned by reference so that a caller can replace the pickers. chooseFolder starts empty, and
// calling an empty std::function throws, so test it first.
SActionGridHooks& ActionGridHooks() {
  static SActionGridHooks hooks{
      [](wxWindow* parent, const std::string& resourceType, std::string& relative) {
        return BrowseProjectFile(parent, resourceType == "All" ? std::string() : resourceType, "",
                                 relative);
      },
      {}};
  return hooks;
}

// The action, template and controls are kept as pointers, not copied; they must outlive their use
// by the grid.
bool CActionArgGrid::Create(const wxRect& rect, wxWindow* parent, int id, CZUBAction* action,
                            const CActionTemplate* t, const NamedControlList* controls) {
  if (!action || !t) return false;
  m_pAction = action;
  m_pTemplate = t;
  m_pControls = controls;
  // Below about this size the toolkit would give its description box a negative height.
  const wxSize size(std::max(rect.width, 200), std::max(rect.height, 150));
  const bool created = wxPropertyGridManager::Create(
      parent, id, rect.GetPosition(), size,
      wxPG_DESCRIPTION | wxTAB_TRAVERSAL);
  if (!created) return false;
  SetMinSize(wxSize(200, 150));
  ApplyGridPaintStyle(*this, g_pDesignDoc ? g_pDesignDoc->m_preferences.GetPropertyGridTheme() : 1);
  Build();
  return true;
}

// Build only appends. To show another action, call this first, then set the action and template,
// then call Build; otherwise the old items would remain beside the new ones.
void CActionArgGrid::ResetContent() {
  if (GetPageCount() > 0) ClearPage(0);
}

wxPGProperty* CActionArgGrid::MakeItem(const SArgItem& item) {
  const wxString label = W(item.caption);
  if (item.kind == ArgItemKind::Colour)
    return new CPGColourProperty(label, W(item.value), [](wxPropertyGrid* grid, wxString& value) {
      wxColourData data;
      const COLORREF c = ColorFromText(U(value));
      // A COLORREF holds red in its lowest byte, then green, then blue.
      data.SetColour(wxColour(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF));
      wxColourDialog dlg(grid, &data);
      if (dlg.ShowModal() != wxID_OK) return false;
      const wxColour chosen = dlg.GetColourData().GetColour();
      // Packs the bytes in the same order: red 255, green 128, blue 0 gives 255 + 32768 = 33023
      // before it becomes text.
      value = W(ColorToText(chosen.Red() | chosen.Green() << 8 | chosen.Blue() << 16));
      return true;
    });
  // Text items quote what their pickers insert, so that a picked path is a Lua string.
  auto* text =
      new CZUBXTPPropertyGridItem(label, W(item.value), item.kind != ArgItemKind::BrowseFile);
  text->QuoteAsScript = true;
  switch (item.kind) {
    case ArgItemKind::Choice:
      text->SetChoiceList(item.choices);
      break;
    // Both file kinds get the same picker; they differ only in the last constructor argument
    // above, which is false for BrowseFile.
    case ArgItemKind::BrowseFile:
    case ArgItemKind::EditFile:
      text->SetButton(true);
      text->BrowseKind = CZUBXTPPropertyGridItem::kBrowseFile;
      text->ResourceType = item.resourceType;
      break;
    case ArgItemKind::Folder:
      text->SetButton(true);
      text->BrowseKind = CZUBXTPPropertyGridItem::kBrowseFolder;
      // Folders are reached from the project's root at run time.
      text->SourceFolderPrefix = true;
      break;
    default:
      break;
  }
  return text;
}

void CActionArgGrid::Build() {
  if (!m_pAction || !m_pTemplate) return;
  if (GetPageCount() == 0) AddPage();
  SelectPage(0);
  const std::vector<SArgItem> items =
      BuildActionArgItems(*m_pAction, *m_pTemplate, g_pDesignDoc, m_pControls);
  wxPGProperty* category =
      Append(new wxPropertyCategory(W(m_pAction->Name), kCategoryName));
  for (std::size_t i = 0; i < items.size(); ++i) {
    const SArgItem& item = items[i];
    // BuildActionArgItems puts the result item after all arguments: with two arguments, items 0
    // and 1 are arguments and item 2 is the result.
    const bool result = i >= m_pTemplate->Arguments.size();
    wxPGProperty* p = MakeItem(item);
    // Named before it is appended, so the page knows the item by this name and not by its caption,
    // which two arguments could share.
    p->SetName(result ? wxString(kResultVariableItem) : ArgumentItemName(i));
    p->SetHelpString(W(item.description));
    AppendIn(category, p);
  }
  ExpandAll();
  // The first argument's description shows from the start.
  if (wxPGProperty* first = category->GetChildCount() ? category->Item(0) : nullptr)
    SelectProperty(first, false);
  // The caption column gets three tenths of the width, 90 of 300 pixels; a window without a size
  // yet keeps the toolkit's position.
  const int width = GetClientSize().x;
  if (width > 0) SetSplitterPosition(width * 3 / 10);
}

// A negative index is refused before the cast, which would turn it into a huge number.
wxPGProperty* CActionArgGrid::FindArgumentItem(int index) const {
  if (index < 0) return nullptr;
  return GetPropertyByName(ArgumentItemName(static_cast<std::size_t>(index)));
}

wxPGProperty* CActionArgGrid::FindResultItem() const {
  return GetPropertyByName(kResultVariableItem);
}

// The values go into the action passed in, which need not be the one shown. Without a stored
// action or template it returns true and changes nothing.
bool CActionArgGrid::ReadBack(std::string& message, CZUBAction& action) {
  if (!m_pAction || !m_pTemplate) return true;
  // Must come before the values are read, or text still in the open editor would be missed.
  if (wxPropertyGrid* grid = GetGrid()) grid->CommitChangesFromEditor();
  std::vector<std::optional<std::string>> values;
  for (std::size_t i = 0; i < m_pTemplate->Arguments.size(); ++i) {
    const wxPGProperty* p = FindArgumentItem(static_cast<int>(i));
    if (!p) {
      // An empty entry keeps the positions aligned and tells ReadBackActionArgs to keep the
      // argument's present value.
      values.emplace_back();
      continue;
    }
    std::string text = U(p->GetValueAsString());
    // The item shows "#RRGGBB" but the call holds a decimal number, so "#FF0000" is stored as 255.
    if (m_pTemplate->Arguments[i]->DataType == "color") text = ColourArgumentOfItemText(text);
    values.emplace_back(std::move(text));
  }
  std::optional<std::string> result;
  if (const wxPGProperty* p = FindResultItem()) result = U(p->GetValueAsString());
  return ReadBackActionArgs(*m_pTemplate, values, result, action, message);
}
