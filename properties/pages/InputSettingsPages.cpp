/*
 * Two property pages, one for a combo box and one for an input field, edit an object's settings
 * through copies held in members. Values go from object to members in LoadFromObject and to the
 * controls in TransferDataToWindow; TransferDataFromWindow and then StoreToObject take them back,
 * so the settings held in members reach the object only in that last step. The combo box's items
 * have no member and live in the grid between CreateControls and StoreToObject. CreateControls has
 * to run before either transfer, because both use the controls directly.
 */
#include "properties/pages/InputSettingsPages.h"

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/clrpicker.h>
#include <wx/grid.h>
#include <wx/radiobox.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "objects/KivraComboBoxObject.h"
#include "objects/KivraEditFieldObject.h"
#include "properties/pages/ListItemsGrid.h"
#include "properties/pages/PageControls.h"
#include "properties/pages/PageIcons.h"
#include "properties/pages/SmallValueDlgs.h"
#include "properties/pages/SpellCheckEdit.h"

namespace {

using namespace pagecontrols;

// The members hold UTF-8 and the controls hold wxString; text crosses through this pair so that
// non-ASCII characters survive both ways.
wxString W(const std::string& s) { return wxString::FromUTF8(s); }
std::string U(const wxString& s) { return s.ToStdString(wxConvUTF8); }

// An index outside the box leaves the selection as it was. With the two combo box styles, a stored
// 2 or -1 changes nothing here, and the next read from the window yields the selected button's
// index instead.
void SetRadio(wxRadioBox* r, int32_t index) {
  if (index >= 0 && index < static_cast<int>(r->GetCount())) r->SetSelection(index);
}

}  // namespace

// The sort works on the converted list, so the rows in the grid keep the order in which they were
// entered.
CListBoxItemList ItemsFromGridRows(const CListRowModel& rows, bool sort) {
  CListBoxItemList items = rows.ToItems();
  if (sort) SortListBoxItems(items);
  return items;
}

// ---- Combo box ----

void CObPropComboBoxSettings::LoadFromObject() {
  // The cast is unchecked: m_pObject must be set and must be a combo box.
  auto& c = static_cast<CKivraComboBoxObject&>(*m_pObject);
  m_nLines = c.LinesToDisplay;
  m_nComboType = c.ComboType;
  m_bSort = c.Sort;
  m_crBackground = c.BackgroundColor;
  m_crText = c.TextColor;
}

// Writes what the members hold, so TransferDataFromWindow has to come first for the controls'
// current values to arrive. ReloadResources runs last, when all the fields have their new values.
void CObPropComboBoxSettings::StoreToObject() {
  auto& c = static_cast<CKivraComboBoxObject&>(*m_pObject);
  c.LinesToDisplay = m_nLines;
  c.ComboType = m_nComboType;
  c.Sort = m_bSort;
  c.BackgroundColor = m_crBackground;
  c.TextColor = m_crText;
  c.Items = ItemsFromGridRows(m_pGrid->Model(), m_bSort != 0);
  c.ReloadResources();
}

void CObPropComboBoxSettings::CreateControls() {
  auto* top = new wxBoxSizer(wxHORIZONTAL);
  m_pGrid = AddPageItemsGrid(this, "Items", top);

  auto* right = new wxBoxSizer(wxVERTICAL);
  const wxString types[] = {"Drop-down list", "Drop-down with edit field"};
  // The button index is the stored ComboType, 0 for the plain list and 1 for the one with an edit
  // field, so the order of these labels must not change.
  m_pType = new wxRadioBox(this, IDC_TYPE, "Style", wxDefaultPosition, wxDefaultSize, 2, types, 1,
                           wxRA_SPECIFY_COLS);
  right->Add(m_pType, 0, wxEXPAND | wxBOTTOM, 4);

  auto* options = new wxStaticBoxSizer(wxVERTICAL, this, "Options");
  // Controls laid out by a static box sizer are created as children of its box, not of the page.
  wxWindow* ob = options->GetStaticBox();
  m_pSort = new wxCheckBox(ob, IDC_SORT, "Sort items");
  options->Add(m_pSort, 0, wxALL, 4);
  auto* lines = new wxBoxSizer(wxHORIZONTAL);
  lines->Add(new wxStaticText(ob, wxID_ANY, "Lines to display:"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
  m_lines.Create(ob, IDC_LINES, IDC_LINES_SPIN, 0, 100, lines);
  options->Add(lines, 0, wxALL, 4);
  right->Add(options, 0, wxEXPAND | wxBOTTOM, 4);

  auto* colours = new wxStaticBoxSizer(wxVERTICAL, this, "Appearance");
  wxWindow* cb = colours->GetStaticBox();
  auto* grid = new wxFlexGridSizer(2, 4, 8);
  grid->Add(new wxStaticText(cb, wxID_ANY, "Background:"), 0, wxALIGN_CENTER_VERTICAL);
  m_pBackground = Picker(cb, IDC_BGCOLOR);
  grid->Add(m_pBackground);
  grid->Add(new wxStaticText(cb, wxID_ANY, "Text:"), 0, wxALIGN_CENTER_VERTICAL);
  m_pText = Picker(cb, IDC_TEXTCOLOR);
  grid->Add(m_pText);
  colours->Add(grid, 0, wxALL, 4);
  auto* font = MakeIconButton(cb, IDC_FONT, PageIcon::Font, "Change font");
  // The font has no member: the object's own Font is passed on, and StoreToObject does not write
  // it.
  font->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
    if (m_pObject) ChooseFont(static_cast<CKivraComboBoxObject*>(m_pObject)->Font);
  });
  colours->Add(font, 0, wxALL, 4);
  right->Add(colours, 0, wxEXPAND);
  top->Add(right, 0, wxEXPAND | wxALL, 4);
  SetSizerAndFit(top);

  // Enter and Escape never close the sheet; in the grid they move down a row.
  Bind(wxEVT_CHAR_HOOK, [](wxKeyEvent& e) {
    // A key that is not skipped ends here, before the dialog can take it as its default or cancel
    // button. The others need Skip() to reach the focused control, or typing on the page would
    // stop working.
    const int key = e.GetKeyCode();
    if (key != WXK_RETURN && key != WXK_NUMPAD_ENTER && key != WXK_ESCAPE) e.Skip();
  });
  // The items are loaded here once the grid exists; TransferDataToWindow does not refill them.
  if (m_pObject) m_pGrid->Load(static_cast<CKivraComboBoxObject*>(m_pObject)->Items);
}

bool CObPropComboBoxSettings::TransferDataToWindow() {
  SetRadio(m_pType, m_nComboType);
  m_pSort->SetValue(m_bSort != 0);
  m_lines.Set(m_nLines);
  m_pBackground->SetColour(ColourOf(m_crBackground));
  m_pText->SetColour(ColourOf(m_crText));
  return true;
}

// The line count is read first and into a local, so a failed read returns false with all the
// members still unchanged.
bool CObPropComboBoxSettings::TransferDataFromWindow() {
  int32_t lines = 0;
  if (!m_lines.Get(lines)) return false;
  m_nLines = lines;
  m_nComboType = m_pType->GetSelection();
  m_bSort = m_pSort->GetValue() ? 1 : 0;
  m_crBackground = ColorRefOf(m_pBackground->GetColour());
  m_crText = ColorRefOf(m_pText->GetColour());
  // A cell still being typed in belongs to the items.
  if (m_pGrid->Grid()->IsCellEditControlEnabled()) m_pGrid->Grid()->SaveEditControlValue();
  return true;
}

// ---- Input field ----

CObPropInputSettings::MaskDialog CObPropInputSettings::s_maskDialog =
    [](wxWindow* parent, std::string& mask, std::string& symbol, int32_t& returnMode) {
      // The dialog works on its own copies, filled before it is shown. They go back to the caller
      // only on OK, so a cancel leaves all three arguments as they were.
      CInputMaskDlg dlg(parent);
      dlg.m_strMask = mask;
      dlg.m_strMaskSymbol = symbol;
      dlg.m_nReturnMode = returnMode;
      if (dlg.ShowModal() != wxID_OK) return false;
      mask = dlg.m_strMask;
      symbol = dlg.m_strMaskSymbol;
      returnMode = dlg.m_nReturnMode;
      return true;
    };

void CObPropInputSettings::LoadFromObject() {
  auto& i = static_cast<CKivraEditFieldObject&>(*m_pObject);
  m_strText = i.Text;
  // Style acts as the multi-line flag. Any non-zero value ticks the box and reads back as 1, so a
  // stored 2 becomes 1 after a round trip through the controls.
  m_bMultiLine = i.Style;
  m_bHScroll = i.HorizontalScrollbar;
  m_bVScroll = i.VerticalScrollbar;
  m_nBorder = i.BorderStyle;
  m_bReadOnly = i.ReadOnly;
  m_nMode = i.Mode;
  m_crBackground = i.BackgroundColor;
  m_crText = i.TextColor;
  m_nReadingOrder = i.RightToLeftReadingOrder;
  m_strMask = i.Mask;
  m_strMaskSymbol = i.MaskSymbol;
  m_nMaskRetMode = i.MaskRetMode;
  m_nAlign = i.Alignment;
}

// The mask fields are written whatever the mode is, so choosing Standard or Password does not
// discard a mask.
void CObPropInputSettings::StoreToObject() {
  auto& i = static_cast<CKivraEditFieldObject&>(*m_pObject);
  i.Text = m_strText;
  i.Style = m_bMultiLine;
  i.HorizontalScrollbar = m_bHScroll;
  i.VerticalScrollbar = m_bVScroll;
  i.BorderStyle = m_nBorder;
  i.ReadOnly = m_bReadOnly;
  i.Mode = m_nMode;
  i.BackgroundColor = m_crBackground;
  i.TextColor = m_crText;
  i.RightToLeftReadingOrder = m_nReadingOrder;
  i.Mask = m_strMask;
  i.MaskSymbol = m_strMaskSymbol;
  i.MaskRetMode = m_nMaskRetMode;
  i.Alignment = m_nAlign;
  i.ReloadResources();
}

void CObPropInputSettings::CreateControls() {
  auto* top = new wxBoxSizer(wxVERTICAL);
  auto* object = new wxStaticBoxSizer(wxVERTICAL, this, "Initial text");
  wxWindow* tb = object->GetStaticBox();
  auto* row = new wxBoxSizer(wxHORIZONTAL);
  // wxTE_MULTILINE concerns only this editor. Whether the object itself is multi-line comes from
  // m_pMultiLine, and the text typed here is stored unchanged either way.
  m_pText = new CSpellCheckEdit(tb, IDC_TEXT, wxEmptyString, wxTE_MULTILINE);
  m_pText->SetMinSize(wxSize(320, 50));
  row->Add(m_pText, 1, wxEXPAND | wxRIGHT, 4);
  auto* buttons = new wxBoxSizer(wxVERTICAL);
  auto* font = MakeIconButton(tb, IDC_FONT, PageIcon::Font, "Change font");
  font->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
    if (m_pObject) ChooseFont(static_cast<CKivraEditFieldObject*>(m_pObject)->Font);
  });
  auto* spell = MakeIconButton(tb, IDC_SPELL, PageIcon::Spell, "Spellcheck text");
  spell->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { SpellCheck(m_pText); });
  buttons->Add(font, 0, wxBOTTOM, 2);
  buttons->Add(spell, 0);
  row->Add(buttons, 0);
  object->Add(row, 1, wxEXPAND | wxALL, 4);
  top->Add(object, 0, wxEXPAND | wxALL, 4);

  auto* middle = new wxBoxSizer(wxHORIZONTAL);
  auto* style = new wxStaticBoxSizer(wxVERTICAL, this, "Input style");
  wxWindow* sb = style->GetStaticBox();
  m_pMultiLine = new wxCheckBox(sb, IDC_MULTILINE, "Multi-line");
  // Only a user's click sends this event, not SetValue; the same holds for the mode box and
  // SetSelection. After values are set from code, ApplyRules needs a call of its own.
  m_pMultiLine->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { ApplyRules(); });
  style->Add(m_pMultiLine, 0, wxALL, 3);
  m_pVScroll = new wxCheckBox(sb, IDC_VSCROLL, "Vertical scroll bar");
  m_pHScroll = new wxCheckBox(sb, IDC_HSCROLL, "Horizontal scroll bar");
  // Indented under the check they depend on.
  auto* scrollBars = new wxBoxSizer(wxVERTICAL);
  scrollBars->Add(m_pVScroll, 0, wxALL, 3);
  scrollBars->Add(m_pHScroll, 0, wxALL, 3);
  style->Add(scrollBars, 0, wxLEFT, 18);
  m_pReadOnly = new wxCheckBox(sb, IDC_READONLY, "Read only");
  style->Add(m_pReadOnly, 0, wxALL, 3);
  auto* choices = new wxFlexGridSizer(2, 4, 8);
  choices->Add(new wxStaticText(sb, wxID_ANY, "Border:"), 0, wxALIGN_CENTER_VERTICAL);
  m_pBorder = new wxChoice(sb, IDC_BORDER);
  // The position in the list is the stored BorderStyle: None is 0, Flat 1 and Sunken 2. The
  // reading order below works the same way, with 1 for right to left.
  for (const char* s : {"None", "Flat", "Sunken"}) m_pBorder->Append(s);
  choices->Add(m_pBorder, 0, wxEXPAND);
  choices->Add(new wxStaticText(sb, wxID_ANY, "Reading order:"), 0, wxALIGN_CENTER_VERTICAL);
  m_pReadingOrder = new wxChoice(sb, IDC_READINGORDER);
  for (const char* s : {"Standard", "Right to left"}) m_pReadingOrder->Append(s);
  choices->Add(m_pReadingOrder, 0, wxEXPAND);
  style->Add(choices, 0, wxALL, 4);
  middle->Add(style, 1, wxEXPAND | wxRIGHT, 8);

  auto* special = new wxStaticBoxSizer(wxVERTICAL, this, "Special");
  wxWindow* xb = special->GetStaticBox();
  // ApplyRules tests for index 2, the input mask, so a reordering here has to be matched there and
  // in the stored Mode values.
  const wxString modes[] = {"Standard", "Password", "Input mask"};
  m_pMode = new wxRadioBox(xb, IDC_MODE, "Mode", wxDefaultPosition, wxDefaultSize, 3, modes, 1,
                           wxRA_SPECIFY_COLS);
  m_pMode->Bind(wxEVT_RADIOBOX, [this](wxCommandEvent&) { ApplyRules(); });
  auto* modeRow = new wxBoxSizer(wxHORIZONTAL);
  modeRow->Add(m_pMode, 0, wxRIGHT, 4);
  auto* options = MakeIconButton(xb, IDC_MASKOPTIONS, PageIcon::Properties, "Input mask options");
  options->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { EditMask(); });
  m_pMaskOptions = options;
  modeRow->Add(options, 0, wxALIGN_BOTTOM | wxBOTTOM, 4);
  special->Add(modeRow, 0, wxALL, 4);
  // Stored as Alignment 0, 1 and 2 in this order.
  const wxString aligns[] = {"Left", "Center", "Right"};
  m_pAlign = new wxRadioBox(xb, IDC_ALIGN, "Alignment", wxDefaultPosition, wxDefaultSize, 3,
                            aligns, 3, wxRA_SPECIFY_COLS);
  special->Add(m_pAlign, 0, wxALL, 4);
  auto* colours = new wxFlexGridSizer(2, 4, 8);
  colours->Add(new wxStaticText(xb, wxID_ANY, "Background:"), 0, wxALIGN_CENTER_VERTICAL);
  m_pBackground = Picker(xb, IDC_BGCOLOR);
  colours->Add(m_pBackground);
  colours->Add(new wxStaticText(xb, wxID_ANY, "Text:"), 0, wxALIGN_CENTER_VERTICAL);
  m_pTextColor = Picker(xb, IDC_TEXTCOLOR);
  colours->Add(m_pTextColor);
  special->Add(colours, 0, wxALL, 4);
  middle->Add(special, 1, wxEXPAND);
  top->Add(middle, 0, wxEXPAND | wxALL, 4);
  SetSizerAndFit(top);
}

// Reads the controls rather than the members, so it is right in a click handler, before any
// transfer. Disabling keeps a tick: with Multi-line off and the vertical bar ticked,
// TransferDataFromWindow still stores 0 and 1.
void CObPropInputSettings::ApplyRules() {
  const bool multi = m_pMultiLine->GetValue();
  m_pVScroll->Enable(multi);
  m_pHScroll->Enable(multi);
  m_pMaskOptions->Enable(m_pMode->GetSelection() == 2);
}

// Edits copies and takes them over only when the dialog reports success; an empty s_maskDialog
// counts as a cancel. The result stays in the members, which no control mirrors, until
// StoreToObject writes it to the object.
void CObPropInputSettings::EditMask() {
  std::string mask = m_strMask, symbol = m_strMaskSymbol;
  int32_t mode = m_nMaskRetMode;
  if (!s_maskDialog || !s_maskDialog(this, mask, symbol, mode)) return;
  m_strMask = mask;
  m_strMaskSymbol = symbol;
  m_nMaskRetMode = mode;
}

bool CObPropInputSettings::TransferDataToWindow() {
  // ChangeValue, unlike SetValue, sends no text event, so loading the page does not look like
  // typing.
  m_pText->ChangeValue(W(m_strText));
  m_pMultiLine->SetValue(m_bMultiLine != 0);
  m_pVScroll->SetValue(m_bVScroll != 0);
  m_pHScroll->SetValue(m_bHScroll != 0);
  m_pReadOnly->SetValue(m_bReadOnly != 0);
  SetChoice(m_pBorder, m_nBorder);
  SetChoice(m_pReadingOrder, m_nReadingOrder);
  SetRadio(m_pMode, m_nMode);
  SetRadio(m_pAlign, m_nAlign);
  m_pBackground->SetColour(ColourOf(m_crBackground));
  m_pTextColor->SetColour(ColourOf(m_crText));
  return true;
}

bool CObPropInputSettings::TransferDataFromWindow() {
  m_strText = U(m_pText->GetValue());
  m_bMultiLine = m_pMultiLine->GetValue() ? 1 : 0;
  m_bVScroll = m_pVScroll->GetValue() ? 1 : 0;
  m_bHScroll = m_pHScroll->GetValue() ? 1 : 0;
  m_bReadOnly = m_pReadOnly->GetValue() ? 1 : 0;
  // A choice with nothing selected gives wxNOT_FOUND, so -1 is what the member then holds.
  m_nBorder = m_pBorder->GetSelection();
  m_nReadingOrder = m_pReadingOrder->GetSelection();
  m_nMode = m_pMode->GetSelection();
  m_nAlign = m_pAlign->GetSelection();
  m_crBackground = ColorRefOf(m_pBackground->GetColour());
  m_crText = ColorRefOf(m_pTextColor->GetColour());
  return true;
}
