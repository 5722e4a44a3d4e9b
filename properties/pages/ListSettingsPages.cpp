/*
 * Moves the settings of list box, paragraph and progress bar objects between the object and the
 * controls that edit them. Values take one route on these pages: LoadFromObject copies them into
 * the page's fields, TransferDataToWindow shows the fields, TransferDataFromWindow reads the
 * controls back, and StoreToObject writes the object and then calls its reload method.
 * CreateControls has to run before either transfer, because both use the control pointers
 * unchecked. List items and fonts go outside this route: the items live in the grid's model, and
 * ChooseFont is given the object's own Font. Free functions turn a file into paragraph text and
 * map skin names to list positions.
 */
#include "properties/pages/ListSettingsPages.h"

#include <algorithm>
#include <fstream>

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/clrpicker.h>
#include <wx/grid.h>
#include <wx/radiobox.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "document/DesignDoc.h"
#include "foundation/TextCodec.h"
#include "objects/KivraListBoxObject.h"
#include "objects/KivraParagraphObject.h"
#include "objects/KivraProgressObject.h"
#include "platform/file/ReadFile.h"
#include "platform/framework/Prompt.h"
#include "properties/pages/InputSettingsPages.h"
#include "properties/pages/ListItemsGrid.h"
#include "properties/pages/PageControls.h"
#include "properties/pages/PageIcons.h"
#include "properties/pages/PageServices.h"
#include "properties/pages/SpellCheckEdit.h"

namespace {

using namespace pagecontrols;

// The settings hold UTF-8 in std::string while the controls use wxString, so text passes through W
// on its way to a control and through U on its way back.
wxString W(const std::string& s) { return wxString::FromUTF8(s); }
std::string U(const wxString& s) { return s.ToStdString(wxConvUTF8); }

// An index outside the buttons leaves the selection as it was. With three buttons 0 to 2 are
// taken, and -1 or 3 is ignored instead of reaching SetSelection.
void SetRadio(wxRadioBox* r, int32_t index) {
  if (index >= 0 && index < static_cast<int>(r->GetCount())) r->SetSelection(index);
}

// Fills two cells, label first, so the grid needs an even number of columns for labels and
// controls to stay lined up.
void AddLabelled(wxFlexGridSizer* grid, wxWindow* parent, const char* label, wxWindow* control) {
  grid->Add(new wxStaticText(parent, wxID_ANY, label), 0, wxALIGN_CENTER_VERTICAL);
  grid->Add(control, 0, wxEXPAND);
}

// Bytes from 0x80 up pass, so accented letters in UTF-8 or an ANSI code page count as text. The
// parameter has to be unsigned: as a negative char such a byte would fail the comparison with
// 0x20.
bool IsTextByte(unsigned char c) { return c >= 0x20 || c == '\t' || c == '\n' || c == '\f' || c == '\r'; }

void LoadWarning(wxWindow* parent, const std::string& text, const char* caption) {
  platform::ShowMessageBox(text, platform::MessageButtons::Ok, platform::MessageIcon::Warning,
                           caption, parent);
}

}  // namespace

// ---- The paragraph's text file ----

EParagraphLoad LoadParagraphTextFile(const std::string& path, std::string& text) {
  // A FIFO or a device never opens, as a folder does not.
  const platform::CFileDescriptor checked(platform::OpenRegularFile(path));
  // The stream is opened from the descriptor and not from path a second time, so the file that
  // passed the check is the one that is read. The descriptor object stays alive until the function
  // returns.
  std::ifstream in;
  if (checked.IsOpen()) in.open(platform::DescriptorPath(checked.Get()), std::ios::binary);
  if (!in) return EParagraphLoad::Unreadable;
  in.seekg(0, std::ios::end);
  const std::streamoff size = in.tellg();
  // This also catches a descriptor that did not open. The stream was then never opened and still
  // tests good above, but the seek on it fails and tellg returns -1.
  if (size < 0) return EParagraphLoad::Unreadable;
  // The cast to unsigned is only right after the test for a negative size; -1 would otherwise turn
  // into a huge number. A file of exactly 350000 bytes is still accepted.
  if (static_cast<std::size_t>(size) > kMaxParagraphFileSize) return EParagraphLoad::TooLarge;
  in.seekg(0);
  std::string bytes(static_cast<std::size_t>(size), '\0');
  // An empty file skips the read and the probe loop and ends as Ok with empty text. A read that
  // delivers fewer bytes than the measured size counts as Unreadable.
  if (size > 0 && !in.read(bytes.data(), size)) return EParagraphLoad::Unreadable;
  // The smaller of the two lengths keeps the loop inside a short file: 10 bytes are probed in
  // full, 5000 bytes only up to index 1023.
  const std::size_t probe = std::min(bytes.size(), kParagraphTextProbe);
  for (std::size_t i = 0; i < probe; ++i)
    if (!IsTextByte(static_cast<unsigned char>(bytes[i]))) return EParagraphLoad::NotText;
  // A zero byte within the probe has already been refused, which also turns away UTF-16 text in
  // Latin letters, where every second byte is zero. Only zeros further on get this far.
  std::erase(bytes, '\0');
  // The mark goes before the decoding, so it does not end up as an invisible first character of
  // the paragraph.
  if (bytes.starts_with("\xEF\xBB\xBF")) bytes.erase(0, 3);
  textcodec::DecodeFileText(bytes);
  text = std::move(bytes);
  return EParagraphLoad::Ok;
}

// "Standard" has to stay at position 0, because ScrollBarSelection returns 0 as its fallback. Two
// skins "Blue" and "Red" give "Standard", "Blue", "Red" at positions 0, 1 and 2.
std::vector<std::string> ScrollBarEntries(const std::vector<std::string>& skinNames) {
  std::vector<std::string> entries{"Standard"};
  entries.insert(entries.end(), skinNames.begin(), skinNames.end());
  return entries;
}

// With the entries "Standard", "Blue", "Red", the skin "red" gives 2. An empty name and a name
// that no entry has both give 0. If two entries differ only in letter case, the earlier one is
// taken.
int ScrollBarSelection(const std::vector<std::string>& entries, const std::string& skin) {
  if (skin.empty()) return 0;
  for (std::size_t i = 0; i < entries.size(); ++i)
    if (W(entries[i]).CmpNoCase(W(skin)) == 0) return static_cast<int>(i);
  return 0;
}

// The reverse of ScrollBarSelection. Style and skin are set together in both branches, so style 0
// goes with an empty name and style 1 with the name of the entry; "Blue" gives 1 and "Blue".
void ScrollBarOfEntry(const std::string* entry, int32_t& style, std::string& skin) {
  if (!entry || *entry == "Standard") {
    style = 0;
    skin.clear();
  } else {
    style = 1;
    skin = *entry;
  }
}

// ---- List box ----

void CObPropListBoxSettings::LoadFromObject() {
  // The cast is unchecked: the page must have been given a list box object, and m_pObject must not
  // be null. The items are not read here but in CreateControls, straight into the grid.
  auto& l = static_cast<CKivraListBoxObject&>(*m_pObject);
  m_nBorder = l.BorderStyle;
  m_bHScroll = l.HorizontalScrollbar;
  m_bVScroll = l.VerticalScrollbar;
  m_bSort = l.Sort;
  m_bMultiSelect = l.MultipleSelect;
  m_crBackground = l.BackgroundColor;
  m_crText = l.TextColor;
}

void CObPropListBoxSettings::StoreToObject() {
  auto& l = static_cast<CKivraListBoxObject&>(*m_pObject);
  l.BorderStyle = m_nBorder;
  l.HorizontalScrollbar = m_bHScroll;
  l.VerticalScrollbar = m_bVScroll;
  l.Sort = m_bSort;
  l.MultipleSelect = m_bMultiSelect;
  l.BackgroundColor = m_crBackground;
  l.TextColor = m_crText;
  // Items are rebuilt from the grid's rows, with the sort flag passed along, so m_bSort and the
  // model must both be current. TransferDataFromWindow sees to both and has to run first.
  l.Items = ItemsFromGridRows(m_pGrid->Model(), m_bSort != 0);
  // Comes last, so that the object reloads with the new values already in place.
  l.ReloadResources();
}

void CObPropListBoxSettings::CreateControls() {
  auto* top = new wxBoxSizer(wxHORIZONTAL);
  m_pGrid = AddPageItemsGrid(this, "List items", top);

  auto* right = new wxBoxSizer(wxVERTICAL);
  auto* options = new wxStaticBoxSizer(wxVERTICAL, this, "Options");
  // Controls inside a static box sizer are created as children of its box, not of the page, so
  // that box and contents do not overlap as siblings.
  wxWindow* ob = options->GetStaticBox();
  m_pMultiSelect = new wxCheckBox(ob, IDC_MULTISELECT, "Multiple selection");
  m_pSort = new wxCheckBox(ob, IDC_SORT, "Sort items");
  m_pVScroll = new wxCheckBox(ob, IDC_VSCROLL, "Vertical scroll bar");
  m_pHScroll = new wxCheckBox(ob, IDC_HSCROLL, "Horizontal scroll bar");
  for (wxCheckBox* c : {m_pMultiSelect, m_pSort, m_pVScroll, m_pHScroll}) options->Add(c, 0, wxALL, 3);
  right->Add(options, 0, wxEXPAND | wxBOTTOM, 4);

  auto* special = new wxStaticBoxSizer(wxVERTICAL, this, "Appearance");
  wxWindow* sb = special->GetStaticBox();
  auto* grid = new wxFlexGridSizer(2, 4, 8);
  // The position in this list is the value stored as BorderStyle: 0 none, 1 flat, 2 sunken.
  // Reordering the entries would change the meaning of stored values.
  m_pBorder = Choice(sb, IDC_BORDER, {"None", "Flat", "Sunken"});
  AddLabelled(grid, sb, "Border:", m_pBorder);
  m_pBackground = Picker(sb, IDC_BGCOLOR);
  AddLabelled(grid, sb, "Background:", m_pBackground);
  m_pText = Picker(sb, IDC_TEXTCOLOR);
  AddLabelled(grid, sb, "Text:", m_pText);
  special->Add(grid, 0, wxALL, 4);
  auto* font = MakeIconButton(sb, IDC_FONT, PageIcon::Font, "Change font");
  // The page has no field for the font, so neither StoreToObject nor the transfers deal with it.
  // Without an object the button does nothing.
  font->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
    if (m_pObject) ChooseFont(static_cast<CKivraListBoxObject*>(m_pObject)->Font);
  });
  special->Add(font, 0, wxALL, 4);
  right->Add(special, 0, wxEXPAND);
  top->Add(right, 0, wxEXPAND | wxALL, 4);
  SetSizerAndFit(top);

  // Return, keypad Enter and Escape stop here because they are not skipped; otherwise they would
  // go on to the dialog and could press its default button or close it while the grid is in use.
  // Other keys go on as usual.
  Bind(wxEVT_CHAR_HOOK, [](wxKeyEvent& e) {
    const int key = e.GetKeyCode();
    if (key != WXK_RETURN && key != WXK_NUMPAD_ENTER && key != WXK_ESCAPE) e.Skip();
  });
  // The rows are filled once, when the controls are made. TransferDataToWindow leaves them alone,
  // so calling it again does not undo edits in the grid.
  if (m_pObject) m_pGrid->Load(static_cast<CKivraListBoxObject*>(m_pObject)->Items);
}

bool CObPropListBoxSettings::TransferDataToWindow() {
  m_pMultiSelect->SetValue(m_bMultiSelect != 0);
  m_pSort->SetValue(m_bSort != 0);
  m_pVScroll->SetValue(m_bVScroll != 0);
  m_pHScroll->SetValue(m_bHScroll != 0);
  SetChoice(m_pBorder, m_nBorder);
  m_pBackground->SetColour(ColourOf(m_crBackground));
  m_pText->SetColour(ColourOf(m_crText));
  return true;
}

bool CObPropListBoxSettings::TransferDataFromWindow() {
  m_bMultiSelect = m_pMultiSelect->GetValue() ? 1 : 0;
  m_bSort = m_pSort->GetValue() ? 1 : 0;
  m_bVScroll = m_pVScroll->GetValue() ? 1 : 0;
  m_bHScroll = m_pHScroll->GetValue() ? 1 : 0;
  // GetSelection gives -1 when nothing is chosen, the same value m_nBorder starts with.
  m_nBorder = m_pBorder->GetSelection();
  m_crBackground = ColorRefOf(m_pBackground->GetColour());
  m_crText = ColorRefOf(m_pText->GetColour());
  // Text still being typed in an open cell editor is not in the grid yet. Saving it here brings it
  // in before StoreToObject builds the items; without this the last edited cell would keep its old
  // text.
  if (m_pGrid->Grid()->IsCellEditControlEnabled()) m_pGrid->Grid()->SaveEditControlValue();
  return true;
}

// ---- Paragraph ----

std::function<std::vector<std::string>()> CObPropParagraphSettings::s_skinNames = [] {
  std::vector<std::string> names;
  // With no document open the list stays empty and the page offers only "Standard".
  if (g_pDesignDoc) g_pDesignDoc->m_scrollbarSkins.GetSkinNames(&names);
  return names;
};

void CObPropParagraphSettings::LoadFromObject() {
  auto& p = static_cast<CKivraParagraphObject&>(*m_pObject);
  m_strText = p.Text;
  m_crNormal = p.NormalColor;
  m_crDown = p.MouseDownColor;
  m_crHighlight = p.HighlightColor;
  m_crDisabled = p.DisabledColor;
  m_crBack = p.BackColor;
  m_crBorder = p.BorderColor;
  // Any nonzero TransBG becomes 1, so that the value is a valid button position.
  m_nTransBG = p.TransBG ? 1 : 0;
  // The button order is the reverse of the object's flag: a border that is on (1) selects button
  // 0, "Solid", and one that is off selects button 1, "None".
  m_nBorder = p.Border ? 0 : 1;
  m_nAlign = p.Alignment;
  m_nHSMode = p.HSMode;
  m_nVSMode = p.VSMode;
  m_nSBStyle = p.SBStyle;
  m_strSBSkin = p.SBSkin;
}

void CObPropParagraphSettings::StoreToObject() {
  auto& p = static_cast<CKivraParagraphObject&>(*m_pObject);
  p.Text = m_strText;
  p.NormalColor = m_crNormal;
  p.HighlightColor = m_crHighlight;
  p.MouseDownColor = m_crDown;
  p.DisabledColor = m_crDisabled;
  p.BackColor = m_crBack;
  p.BorderColor = m_crBorder;
  p.TransBG = m_nTransBG;
  // Undoes the reversal made in LoadFromObject: button 0 is stored as 1, any other value as 0. The
  // two lines must be changed together.
  p.Border = m_nBorder == 0 ? 1 : 0;
  p.Alignment = m_nAlign;
  p.VSMode = m_nVSMode;
  p.HSMode = m_nHSMode;
  p.SBStyle = m_nSBStyle;
  p.SBSkin = m_strSBSkin;
  // The object loads its skin by the values just stored, so this call has to follow the
  // assignments of SBStyle and SBSkin.
  p.LoadScrollBarSkin();
}

void CObPropParagraphSettings::CreateControls() {
  auto* top = new wxBoxSizer(wxVERTICAL);
  auto* text = new wxStaticBoxSizer(wxVERTICAL, this, "Text");
  wxWindow* tb = text->GetStaticBox();
  auto* row = new wxBoxSizer(wxHORIZONTAL);
  m_pText = new CSpellCheckEdit(tb, IDC_TEXT, wxEmptyString, wxTE_MULTILINE);
  m_pText->SetMinSize(wxSize(380, 90));
  row->Add(m_pText, 1, wxEXPAND | wxRIGHT, 4);
  auto* buttons = new wxBoxSizer(wxVERTICAL);
  auto* font = MakeIconButton(tb, IDC_FONT, PageIcon::Font, "Change font");
  font->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
    if (m_pObject) ChooseFont(static_cast<CKivraParagraphObject*>(m_pObject)->Font);
  });
  auto* spell = MakeIconButton(tb, IDC_SPELL, PageIcon::Spell, "Spellcheck text");
  spell->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { SpellCheck(m_pText); });
  auto* load = MakeIconButton(tb, IDC_LOADFILE, PageIcon::Browse, "Browse for file");
  load->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { LoadTextFile(); });
  for (wxWindow* b : {static_cast<wxWindow*>(font), static_cast<wxWindow*>(spell), static_cast<wxWindow*>(load)})
    buttons->Add(b, 0, wxBOTTOM, 2);
  row->Add(buttons, 0);
  text->Add(row, 1, wxEXPAND | wxALL, 4);
  // The position of a label is the stored alignment: 0 left, 1 center, 2 right. Three columns put
  // the buttons in one row, while the two boxes below use one column and stack theirs.
  const wxString aligns[] = {"Left", "Center", "Right"};
  m_pAlign = new wxRadioBox(tb, IDC_ALIGN, "Alignment", wxDefaultPosition, wxDefaultSize, 3,
                            aligns, 3, wxRA_SPECIFY_COLS);
  text->Add(m_pAlign, 0, wxALL, 4);
  top->Add(text, 1, wxEXPAND | wxALL, 4);

  auto* middle = new wxBoxSizer(wxHORIZONTAL);
  auto* frame = new wxStaticBoxSizer(wxVERTICAL, this, "Background and border");
  wxWindow* fb = frame->GetStaticBox();
  auto* fgrid = new wxFlexGridSizer(2, 6, 8);
  const wxString backs[] = {"Solid", "Transparent"};
  m_pBackground = new wxRadioBox(fb, IDC_BACKGROUND, "Background", wxDefaultPosition,
                                 wxDefaultSize, 2, backs, 1, wxRA_SPECIFY_COLS);
  fgrid->Add(m_pBackground, 0, wxEXPAND);
  m_pBack = Picker(fb, IDC_BACKCOLOR);
  fgrid->Add(m_pBack, 0, wxALIGN_CENTER_VERTICAL);
  // "Solid" comes first here, which is why LoadFromObject and StoreToObject turn the border flag
  // round.
  const wxString borders[] = {"Solid", "None"};
  m_pBorder = new wxRadioBox(fb, IDC_BORDER, "Border", wxDefaultPosition, wxDefaultSize, 2,
                             borders, 1, wxRA_SPECIFY_COLS);
  fgrid->Add(m_pBorder, 0, wxEXPAND);
  m_pBorderColor = Picker(fb, IDC_BORDERCOLOR);
  fgrid->Add(m_pBorderColor, 0, wxALIGN_CENTER_VERTICAL);
  frame->Add(fgrid, 0, wxALL, 4);
  for (wxRadioBox* r : {m_pBackground, m_pBorder})
    r->Bind(wxEVT_RADIOBOX, [this](wxCommandEvent&) {
      // ApplyRules decides by the fields and not by the controls, so the fields must take up the
      // new button position first.
      TransferDataFromWindow();
      ApplyRules();
    });
  middle->Add(frame, 0, wxEXPAND | wxRIGHT, 8);

  auto* scroll = new wxStaticBoxSizer(wxVERTICAL, this, "Scroll bars");
  wxWindow* sb = scroll->GetStaticBox();
  auto* sgrid = new wxFlexGridSizer(2, 6, 8);
  sgrid->AddGrowableCol(1);
  m_pScrollBars = new wxChoice(sb, IDC_SCROLLBARS);
  AddLabelled(sgrid, sb, "Style:", m_pScrollBars);
  // Both scroll bar modes are stored as positions in this list: 0 auto, 1 on, 2 off.
  m_pVSMode = Choice(sb, IDC_VSMODE, {"Auto", "On", "Off"});
  AddLabelled(sgrid, sb, "Vertical:", m_pVSMode);
  m_pHSMode = Choice(sb, IDC_HSMODE, {"Auto", "On", "Off"});
  AddLabelled(sgrid, sb, "Horizontal:", m_pHSMode);
  scroll->Add(sgrid, 0, wxEXPAND | wxALL, 4);
  middle->Add(scroll, 1, wxEXPAND);
  top->Add(middle, 0, wxEXPAND | wxALL, 4);

  auto* colours = new wxStaticBoxSizer(wxHORIZONTAL, this, "Text colors");
  wxWindow* cb = colours->GetStaticBox();
  // Four columns hold two pairs of label and picker side by side, so the four colors take two
  // rows.
  auto* cgrid = new wxFlexGridSizer(4, 4, 8);
  m_pNormal = Picker(cb, IDC_NORMALCOLOR);
  AddLabelled(cgrid, cb, "Normal:", m_pNormal);
  m_pHighlight = Picker(cb, IDC_HIGHLIGHTCOLOR);
  AddLabelled(cgrid, cb, "Highlight:", m_pHighlight);
  m_pDown = Picker(cb, IDC_DOWNCOLOR);
  AddLabelled(cgrid, cb, "Click:", m_pDown);
  m_pDisabled = Picker(cb, IDC_DISABLEDCOLOR);
  AddLabelled(cgrid, cb, "Disabled:", m_pDisabled);
  colours->Add(cgrid, 0, wxALL, 4);
  auto* match = MakeIconButton(cb, IDC_MATCH, PageIcon::MatchColors, "Match state colors with main color");
  match->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { MatchColors(); });
  colours->Add(match, 0, wxALL | wxALIGN_CENTER_VERTICAL, 4);
  top->Add(colours, 0, wxEXPAND | wxALL, 4);
  SetSizerAndFit(top);

  // The list control and m_scrollEntries are filled in the same order, so a position in one is an
  // index into the other; both transfers rely on that. An empty s_skinNames is tested first
  // because calling an empty std::function throws.
  m_scrollEntries = ScrollBarEntries(s_skinNames ? s_skinNames() : std::vector<std::string>{});
  for (const std::string& e : m_scrollEntries) m_pScrollBars->Append(W(e));
}

void CObPropParagraphSettings::ApplyRules() {
  // A picker is enabled only while its color is used: the background color for button 0, "Solid",
  // and the border color likewise. The colors themselves are kept when a picker is disabled.
  m_pBack->Enable(m_nTransBG == 0);
  m_pBorderColor->Enable(m_nBorder == 0);
}

// Reads the controls first, so that a normal color picked a moment ago is the one copied and other
// unsaved edits survive the write back. The disabled color is left as it is.
void CObPropParagraphSettings::MatchColors() {
  TransferDataFromWindow();
  m_crHighlight = m_crNormal;
  m_crDown = m_crNormal;
  TransferDataToWindow();
}

bool CObPropParagraphSettings::TransferDataToWindow() {
  // ChangeValue replaces the text without sending a text event, unlike SetValue.
  m_pText->ChangeValue(W(m_strText));
  m_pNormal->SetColour(ColourOf(m_crNormal));
  m_pHighlight->SetColour(ColourOf(m_crHighlight));
  m_pDown->SetColour(ColourOf(m_crDown));
  m_pDisabled->SetColour(ColourOf(m_crDisabled));
  m_pBack->SetColour(ColourOf(m_crBack));
  m_pBorderColor->SetColour(ColourOf(m_crBorder));
  SetRadio(m_pBackground, m_nTransBG);
  SetRadio(m_pBorder, m_nBorder);
  SetRadio(m_pAlign, m_nAlign);
  SetChoice(m_pVSMode, m_nVSMode);
  SetChoice(m_pHSMode, m_nHSMode);
  // Only the skin name decides the position; m_nSBStyle is not consulted, since
  // TransferDataFromWindow derives it again from the chosen entry.
  m_pScrollBars->SetSelection(ScrollBarSelection(m_scrollEntries, m_strSBSkin));
  return true;
}

bool CObPropParagraphSettings::TransferDataFromWindow() {
  m_strText = U(m_pText->GetValue());
  m_crNormal = ColorRefOf(m_pNormal->GetColour());
  m_crHighlight = ColorRefOf(m_pHighlight->GetColour());
  m_crDown = ColorRefOf(m_pDown->GetColour());
  m_crDisabled = ColorRefOf(m_pDisabled->GetColour());
  m_crBack = ColorRefOf(m_pBack->GetColour());
  m_crBorder = ColorRefOf(m_pBorderColor->GetColour());
  m_nTransBG = m_pBackground->GetSelection();
  m_nBorder = m_pBorder->GetSelection();
  m_nAlign = m_pAlign->GetSelection();
  m_nVSMode = m_pVSMode->GetSelection();
  m_nHSMode = m_pHSMode->GetSelection();
  const int sel = m_pScrollBars->GetSelection();
  // The position is checked against the entries, and no selection (-1) passes a null pointer,
  // which ScrollBarOfEntry treats as "Standard". With "Standard", "Blue", position 1 sets style 1
  // and skin "Blue".
  ScrollBarOfEntry(sel >= 0 && sel < static_cast<int>(m_scrollEntries.size()) ? &m_scrollEntries[sel] : nullptr,
                   m_nSBStyle, m_strSBSkin);
  return true;
}

void CObPropParagraphSettings::LoadTextFile() {
  // Takes up what is in the controls before the file dialog opens. On success TransferDataToWindow
  // rewrites all the controls from the fields, so colors and choices changed since the last
  // transfer would be lost without this.
  TransferDataFromWindow();
  std::string chosen;
  if (PageServices().ChooseFile(this, "Docs", "", chosen, false)) {
    std::string text;
    // The file is checked before anything is copied into the project.
    switch (LoadParagraphTextFile(chosen, text)) {
      case EParagraphLoad::Unreadable:
        LoadWarning(this, "The file \"" + chosen + "\" could not be read.", "Load Error");
        break;
      case EParagraphLoad::TooLarge:
        LoadWarning(this, "File is too large to be loaded into a Paragraph object.", "Load Error");
        break;
      case EParagraphLoad::NotText:
        LoadWarning(this, "That does not appear to be a valid ASCII text file.", "Load Error");
        break;
      case EParagraphLoad::Ok: {
        std::string relative, error;
        // The file is added to the resources before the text is replaced, so a failure here leaves
        // the paragraph's old text in place. The relative name is not used further: the paragraph
        // keeps the text itself, not a reference to the file.
        if (!PageServices().AddFileToResources(chosen, relative, error)) {
          LoadWarning(this, "Failed to add file \"" + chosen + "\"\nto resources.\n\n" + error,
                      "Add File Error");
          break;
        }
        m_strText = std::move(text);
        TransferDataToWindow();
        break;
      }
    }
  }
  // Reached on every outcome, including a cancelled file dialog and the warnings, so the user is
  // back in the text field.
  m_pText->SetFocus();
}

// ---- Progress ----

void CObPropProgressSettings::LoadFromObject() {
  // The same precondition as on the other pages: a non-null object, here of the progress type, as
  // the cast does not check.
  auto& p = static_cast<CKivraProgressObject&>(*m_pObject);
  m_strText = p.ProgressText;
  m_nOrientation = p.Orientation;
  m_nStyle = p.Style;
  m_bXPStyle = p.XPStyleBars;
  m_nMax = p.Maximum;
  m_nMin = p.Minimum;
  m_nStep = p.Step;
  m_crBar = p.BarColor;
  m_crBackground = p.BackgroundColor;
  m_crText = p.TextColor;
}

void CObPropProgressSettings::StoreToObject() {
  auto& p = static_cast<CKivraProgressObject&>(*m_pObject);
  p.ProgressText = m_strText;
  p.Orientation = m_nOrientation;
  p.Style = m_nStyle;
  p.XPStyleBars = m_bXPStyle;
  p.Maximum = m_nMax;
  p.Minimum = m_nMin;
  p.Step = m_nStep;
  p.BarColor = m_crBar;
  p.BackgroundColor = m_crBackground;
  p.TextColor = m_crText;
  // Follows the assignments so that the reload sees the new values.
  p.ReloadResources();
}

void CObPropProgressSettings::CreateControls() {
  auto* top = new wxBoxSizer(wxVERTICAL);
  auto* text = new wxStaticBoxSizer(wxHORIZONTAL, this, "Text");
  wxWindow* tb = text->GetStaticBox();
  m_pText = new CSpellCheckEdit(tb, IDC_TEXT);
  m_pText->SetMinSize(wxSize(300, -1));
  text->Add(m_pText, 1, wxALIGN_CENTER_VERTICAL | wxALL, 4);
  auto* font = MakeIconButton(tb, IDC_FONT, PageIcon::Font, "Change font");
  font->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
    if (m_pObject) ChooseFont(static_cast<CKivraProgressObject*>(m_pObject)->Font);
  });
  auto* spell = MakeIconButton(tb, IDC_SPELL, PageIcon::Spell, "Spellcheck text");
  spell->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { SpellCheck(m_pText); });
  text->Add(font, 0, wxALIGN_CENTER_VERTICAL | wxTOP | wxBOTTOM, 4);
  text->Add(spell, 0, wxALIGN_CENTER_VERTICAL | wxALL, 4);
  top->Add(text, 0, wxEXPAND | wxALL, 4);

  auto* middle = new wxBoxSizer(wxHORIZONTAL);
  // Style and orientation are stored as button positions: 0 bars and 1 smooth here, 0 horizontal
  // and 1 vertical below.
  const wxString styles[] = {"Bars", "Smooth"};
  m_pStyle = new wxRadioBox(this, IDC_STYLE, "Style", wxDefaultPosition, wxDefaultSize, 2, styles,
                            1, wxRA_SPECIFY_COLS);
  middle->Add(m_pStyle, 1, wxEXPAND | wxRIGHT, 8);
  const wxString orientations[] = {"Horizontal", "Vertical"};
  m_pOrientation = new wxRadioBox(this, IDC_ORIENTATION, "Orientation", wxDefaultPosition,
                                  wxDefaultSize, 2, orientations, 1, wxRA_SPECIFY_COLS);
  middle->Add(m_pOrientation, 1, wxEXPAND);
  top->Add(middle, 0, wxEXPAND | wxALL, 4);

  auto* lower = new wxBoxSizer(wxHORIZONTAL);
  auto* range = new wxStaticBoxSizer(wxVERTICAL, this, "Range");
  wxWindow* rb = range->GetStaticBox();
  auto* rgrid = new wxFlexGridSizer(2, 4, 8);
  rgrid->Add(new wxStaticText(rb, wxID_ANY, "Minimum:"), 0, wxALIGN_CENTER_VERTICAL);
  // Create is handed the grid sizer itself, so only the label is added by hand. The label has to
  // go in first to land in the left column.
  m_min.Create(rb, IDC_MIN, IDC_MIN_SPIN, 0, 32000, rgrid);
  rgrid->Add(new wxStaticText(rb, wxID_ANY, "Maximum:"), 0, wxALIGN_CENTER_VERTICAL);
  m_max.Create(rb, IDC_MAX, IDC_MAX_SPIN, 0, 32000, rgrid);
  rgrid->Add(new wxStaticText(rb, wxID_ANY, "Step:"), 0, wxALIGN_CENTER_VERTICAL);
  m_step.Create(rb, IDC_STEP, IDC_STEP_SPIN, 0, 32000, rgrid);
  range->Add(rgrid, 0, wxALL, 4);
  lower->Add(range, 0, wxEXPAND | wxRIGHT, 8);

  auto* colours = new wxStaticBoxSizer(wxVERTICAL, this, "Appearance");
  wxWindow* cb = colours->GetStaticBox();
  auto* cgrid = new wxFlexGridSizer(2, 4, 8);
  m_pBackground = Picker(cb, IDC_BGCOLOR);
  AddLabelled(cgrid, cb, "Background:", m_pBackground);
  m_pBar = Picker(cb, IDC_BARCOLOR);
  AddLabelled(cgrid, cb, "Bar:", m_pBar);
  m_pTextColor = Picker(cb, IDC_TEXTCOLOR);
  AddLabelled(cgrid, cb, "Text:", m_pTextColor);
  colours->Add(cgrid, 0, wxALL, 4);
  m_pXPStyle = new wxCheckBox(cb, IDC_XPSTYLE, "XP style bars");
  colours->Add(m_pXPStyle, 0, wxALL, 4);
  lower->Add(colours, 1, wxEXPAND);
  top->Add(lower, 0, wxEXPAND | wxALL, 4);
  SetSizerAndFit(top);
}

bool CObPropProgressSettings::TransferDataToWindow() {
  m_pText->ChangeValue(W(m_strText));
  // A stored style or orientation that matches no button leaves the radio box unchanged, by the
  // rule in SetRadio.
  SetRadio(m_pStyle, m_nStyle);
  SetRadio(m_pOrientation, m_nOrientation);
  m_min.Set(m_nMin);
  m_max.Set(m_nMax);
  m_step.Set(m_nStep);
  m_pBackground->SetColour(ColourOf(m_crBackground));
  m_pBar->SetColour(ColourOf(m_crBar));
  m_pTextColor->SetColour(ColourOf(m_crText));
  m_pXPStyle->SetValue(m_bXPStyle != 0);
  return true;
}

bool CObPropProgressSettings::TransferDataFromWindow() {
  // The three numbers go into locals first, and the fields change only when all of them could be
  // read. If the minimum reads as 5 but the maximum fails, m_nMin keeps its old value, as do the
  // text and colors, and false reports the failure to the caller.
  int32_t mn = 0, mx = 0, st = 0;
  if (!m_min.Get(mn) || !m_max.Get(mx) || !m_step.Get(st)) return false;
  m_nMin = mn, m_nMax = mx, m_nStep = st;
  m_strText = U(m_pText->GetValue());
  m_nStyle = m_pStyle->GetSelection();
  m_nOrientation = m_pOrientation->GetSelection();
  m_crBackground = ColorRefOf(m_pBackground->GetColour());
  m_crBar = ColorRefOf(m_pBar->GetColour());
  m_crText = ColorRefOf(m_pTextColor->GetColour());
  m_bXPStyle = m_pXPStyle->GetValue() ? 1 : 0;
  return true;
}
