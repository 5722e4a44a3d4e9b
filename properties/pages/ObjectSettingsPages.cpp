/*
 * Runs four property pages, each editing one object through copies of its values held in page
 * members. LoadFromObject fills the members and TransferDataToWindow shows them;
 * TransferDataFromWindow and StoreToObject carry them back. Some actions bypass the copies and
 * work on the object at once: the font buttons pass its own Font, the label's orientation is
 * applied on each click, and Browse can resize the object. CreateControls must come before any
 * transfer or ApplyRules, because the control pointers are null until then. Radio and choice
 * indexes are stored as the object's values (orientation as index times 90), so the order of the
 * items is part of the data.
 */
#include "properties/pages/ObjectSettingsPages.h"

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/clrpicker.h>
#include <wx/dcclient.h>
#include <wx/radiobox.h>
#include <wx/sizer.h>
#include <wx/spinbutt.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

#include "objects/ButtonFile.h"
#include "objects/KivraButtonObject.h"
#include "objects/KivraFlashObject.h"
#include "objects/KivraImageObject.h"
#include "objects/KivraTextObject.h"
#include "platform/framework/Prompt.h"
#include "properties/pages/KWS50Edit.h"
#include "properties/pages/PageControls.h"
#include "properties/pages/PageIcons.h"
#include "properties/pages/PageServices.h"
#include "properties/pages/SpellCheckEdit.h"

namespace {

using namespace pagecontrols;

// Object strings are UTF-8, so text crosses to and from the controls through this pair. FromUTF8
// yields an empty string when the bytes are not valid UTF-8.
wxString W(const std::string& s) { return wxString::FromUTF8(s); }
std::string U(const wxString& s) { return s.ToStdString(wxConvUTF8); }

// An index outside the box, such as the -1 a page member starts with, leaves the current selection
// alone, since wxRadioBox does not accept it. With 3 items, 0 to 2 are applied and 3 is ignored.
void SetRadio(wxRadioBox* r, int32_t index) {
  if (index >= 0 && index < static_cast<int>(r->GetCount())) r->SetSelection(index);
}

// The file row of a page: label, edit, browse button.
wxSizer* FileRow(wxWindow* parent, const char* label, CKWS50Edit*& edit, int editId, int browseId,
                 wxBitmapButton*& browse) {
  // The children are created on the static box, not on the page, as wxStaticBoxSizer expects. The
  // edit and the button go back through the reference parameters; the caller binds the button and
  // must add the returned sizer to its own, which then owns it.
  auto* box = new wxStaticBoxSizer(wxVERTICAL, parent, label);
  auto* row = new wxBoxSizer(wxHORIZONTAL);
  edit = new CKWS50Edit(box->GetStaticBox(), editId);
  edit->SetMinSize(wxSize(300, -1));
  browse = MakeIconButton(box->GetStaticBox(), browseId, PageIcon::Browse, "Browse for file");
  row->Add(edit, 1, wxALIGN_CENTER_VERTICAL);
  row->Add(browse, 0, wxLEFT | wxALIGN_CENTER_VERTICAL, 4);
  box->Add(row, 0, wxEXPAND | wxALL, 4);
  return box;
}

// Four state colours with their labels and the match button.
wxSizer* ColourGroup(wxWindow* parent, const char* title, const char* const labels[4], const int ids[4],
                     wxColourPickerCtrl* pickers[4], int matchId, wxBitmapButton*& match) {
  // labels, ids and pickers run in parallel: entry i of each belongs to the same row. The caller
  // unpacks pickers in the order in which it listed the labels, and binds the match button itself.
  auto* box = new wxStaticBoxSizer(wxVERTICAL, parent, title);
  // Two columns with gaps of 4 pixels between rows and 8 between columns, so each label and picker
  // pair added in the loop fills one row.
  auto* grid = new wxFlexGridSizer(2, 4, 8);
  for (int i = 0; i < 4; ++i) {
    grid->Add(new wxStaticText(box->GetStaticBox(), wxID_ANY, labels[i]), 0, wxALIGN_CENTER_VERTICAL);
    pickers[i] = Picker(box->GetStaticBox(), ids[i]);
    grid->Add(pickers[i], 0);
  }
  box->Add(grid, 0, wxALL, 4);
  match = MakeIconButton(box->GetStaticBox(), matchId, PageIcon::MatchColors,
                         "Match state colors with main color");
  box->Add(match, 0, wxALL, 4);
  return box;
}

// Vertical pixels per inch of the window's display, used to turn a font's point size into pixels.
// A result of zero or less is replaced by 96, which keeps the font height from collapsing to 0.
int ScreenLogPixelsY(wxWindow* window) {
  wxClientDC dc(window);
  const int ppi = dc.GetPPI().y;
  return ppi > 0 ? ppi : 96;
}

}  // namespace

// ---- Button ----

void ApplyFirstButtonFile(CKivraButtonObject& button, CButtonFile& file, int logPixelsY,
                          SButtonFileFields& fields) {
  // Two targets are written here: size, cursor and font go straight into the button, while
  // caption, style and colours go into fields, so that the page can show them before they are
  // stored. Left and Top stay as they are; with Left 50 and an image 120 wide, Right becomes 170.
  int width = 0, height = 0;
  file.GetImageSize(width, height);
  button.Right = button.Left + width;
  button.Bottom = button.Top + height;
  button.Cursor = 1;
  button.Font.FontName = file.Face;
  button.Font.CharacterSet = static_cast<uint8_t>(file.CharSet);
  // A negative height asks for the character height without internal leading, following the
  // Windows font convention. MulDiv rounds to the nearest pixel: 12 points at 96 pixels per inch
  // give -16, and 10 points give -13.
  button.Font.Height = -MulDiv(file.Size, logPixelsY, 72);
  // 700 and 400 are the standard Windows weights for bold and normal.
  button.Font.Weight = file.Bold ? 700 : 400;
  button.Font.Italic = file.Italic ? 1 : 0;
  button.Font.Underline = file.Underline ? 1 : 0;
  button.Font.StrikeOut = file.Strikeout ? 1 : 0;
  fields.caption = file.Text;
  // The page offers standard and toggle; other types show as standard.
  fields.style = file.Type == 1 ? 1 : 0;
  // The file keeps its states in the order up, highlight, disabled, down, which is not the order
  // of the page's pickers. Index 2 is therefore the disabled colour and index 3 the down colour.
  fields.up = file.States[0].FontColor;
  fields.highlight = file.States[1].FontColor;
  fields.down = file.States[3].FontColor;
  fields.disabled = file.States[2].FontColor;
}

// m_pObject must point to a button, as the cast is unchecked. The font is not copied, because the
// font button works on the object's own Font.
void CObPropButtonSettings::LoadFromObject() {
  auto& b = static_cast<CKivraButtonObject&>(*m_pObject);
  m_strFilename = b.Filename;
  m_strCaption = b.Caption;
  m_nStyle = b.Style;
  m_nState = b.State;
  m_nAlign = b.Align;
  m_nCapXOff = b.CapXOff;
  m_nCapYOff = b.CapYOff;
  m_crUp = b.UpColor;
  m_crHighlight = b.HighlightColor;
  m_crDown = b.DownColor;
  m_crDisabled = b.DisabledColor;
}

// Writes the members as they stand, without looking at the controls, so TransferDataFromWindow has
// to succeed first for the user's latest edits to be included.
void CObPropButtonSettings::StoreToObject() {
  auto& b = static_cast<CKivraButtonObject&>(*m_pObject);
  b.Filename = m_strFilename;
  b.Caption = m_strCaption;
  b.Style = m_nStyle;
  b.State = m_nState;
  b.CapXOff = m_nCapXOff;
  b.CapYOff = m_nCapYOff;
  b.UpColor = m_crUp;
  b.HighlightColor = m_crHighlight;
  b.DownColor = m_crDown;
  b.DisabledColor = m_crDisabled;
  b.Align = m_nAlign;
}

void CObPropButtonSettings::CreateControls() {
  auto* top = new wxBoxSizer(wxVERTICAL);
  wxBitmapButton* browse = nullptr;
  // FileRow sets m_pFile and browse through its reference parameters, so neither can be used
  // before this call.
  top->Add(FileRow(this, "Button file", m_pFile, IDC_FILE, IDC_BROWSE, browse), 0, wxEXPAND | wxALL, 4);
  browse->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Browse(); });

  auto* caption = new wxStaticBoxSizer(wxVERTICAL, this, "Caption");
  auto* row = new wxBoxSizer(wxHORIZONTAL);
  m_pCaption = new CSpellCheckEdit(caption->GetStaticBox(), IDC_CAPTION);
  row->Add(m_pCaption, 1, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
  auto* font = MakeIconButton(caption->GetStaticBox(), IDC_FONT, PageIcon::Font, "Change font");
  auto* spell = MakeIconButton(caption->GetStaticBox(), IDC_SPELL, PageIcon::Spell, "Spellcheck text");
  font->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
    // Goes directly to the object's Font, so the choice does not wait for StoreToObject. The
    // object is tested at the time of the click, not when the handler is bound.
    if (m_pObject) ChooseFont(static_cast<CKivraButtonObject*>(m_pObject)->Font);
  });
  spell->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { SpellCheck(m_pCaption); });
  row->Add(font, 0, wxRIGHT, 2);
  row->Add(spell, 0);
  caption->Add(row, 0, wxEXPAND | wxALL, 4);
  auto* offsets = new wxBoxSizer(wxHORIZONTAL);
  offsets->Add(new wxStaticText(caption->GetStaticBox(), wxID_ANY, "X offset:"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
  m_capX.Create(caption->GetStaticBox(), IDC_CAPX, IDC_CAPX_SPIN, -2000, 2000, offsets);
  offsets->Add(new wxStaticText(caption->GetStaticBox(), wxID_ANY, "Y offset:"), 0,
               wxALIGN_CENTER_VERTICAL | wxLEFT | wxRIGHT, 4);
  m_capY.Create(caption->GetStaticBox(), IDC_CAPY, IDC_CAPY_SPIN, -2000, 2000, offsets);
  caption->Add(offsets, 0, wxALL, 4);
  // The item order is the stored Align value: 0 left, 1 center, 2 right. TransferDataFromWindow
  // saves the index unchanged, so reordering these would change the meaning of existing buttons.
  const wxString aligns[] = {"Left", "Center", "Right"};
  m_pAlign = new wxRadioBox(caption->GetStaticBox(), IDC_ALIGN, "Alignment", wxDefaultPosition,
                            wxDefaultSize, 3, aligns, 3, wxRA_SPECIFY_COLS);
  caption->Add(m_pAlign, 0, wxALL, 4);
  top->Add(caption, 0, wxEXPAND | wxALL, 4);

  auto* lower = new wxBoxSizer(wxHORIZONTAL);
  auto* behaviour = new wxStaticBoxSizer(wxVERTICAL, this, "Behavior");
  const wxString styles[] = {"Standard", "Toggle"};
  m_pStyle = new wxRadioBox(behaviour->GetStaticBox(), IDC_STYLE, "Style", wxDefaultPosition,
                            wxDefaultSize, 2, styles, 1, wxRA_SPECIFY_COLS);
  // Switching between standard and toggle decides whether an initial state can be chosen, so the
  // rule is applied again on each click.
  m_pStyle->Bind(wxEVT_RADIOBOX, [this](wxCommandEvent&) { ApplyRules(); });
  behaviour->Add(m_pStyle, 0, wxEXPAND | wxALL, 4);
  behaviour->Add(new wxStaticText(behaviour->GetStaticBox(), wxID_ANY, "Initial state:"), 0, wxLEFT | wxTOP, 4);
  m_pState = Choice(behaviour->GetStaticBox(), IDC_STATE, {"Up", "Down"});
  behaviour->Add(m_pState, 0, wxEXPAND | wxALL, 4);
  lower->Add(behaviour, 0, wxEXPAND | wxRIGHT, 8);
  // Labels and ids must stay in step with each other and with the unpacking of pickers below.
  // "Click:" is the down colour.
  static const char* const labels[4] = {"Normal:", "Highlight:", "Click:", "Disabled:"};
  static const int ids[4] = {IDC_UPCOLOR, IDC_HIGHLIGHTCOLOR, IDC_DOWNCOLOR, IDC_DISABLEDCOLOR};
  wxColourPickerCtrl* pickers[4];
  wxBitmapButton* match = nullptr;
  lower->Add(ColourGroup(this, "Caption colors", labels, ids, pickers, IDC_MATCH, match), 1, wxEXPAND);
  m_pUp = pickers[0], m_pHighlight = pickers[1], m_pDown = pickers[2], m_pDisabled = pickers[3];
  match->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { MatchColors(); });
  top->Add(lower, 0, wxEXPAND | wxALL, 4);
  SetSizerAndFit(top);
  // A button that has its file already is usually opened to change its caption.
  if (m_pObject && !m_strFilename.empty())
    CallAfter([this] {
      // CallAfter delays this until the current event has been handled, so focus set while the
      // page is still being opened does not override it. The test above relies on m_strFilename,
      // so the object must be loaded before the controls are created.
      m_pCaption->SetFocus();
      m_pCaption->SelectAll();
    });
}

bool CObPropButtonSettings::TransferDataToWindow() {
  // ChangeValue sets the text without sending a text event, so filling the page does not look like
  // typing to event handlers.
  m_pFile->ChangeValue(W(m_strFilename));
  m_pCaption->ChangeValue(W(m_strCaption));
  m_capX.Set(m_nCapXOff);
  m_capY.Set(m_nCapYOff);
  // Alignment and style values outside their boxes leave the selection as it is, through SetRadio.
  SetRadio(m_pAlign, m_nAlign);
  SetRadio(m_pStyle, m_nStyle);
  SetChoice(m_pState, m_nState);
  m_pUp->SetColour(ColourOf(m_crUp));
  m_pHighlight->SetColour(ColourOf(m_crHighlight));
  m_pDown->SetColour(ColourOf(m_crDown));
  m_pDisabled->SetColour(ColourOf(m_crDisabled));
  return true;
}

bool CObPropButtonSettings::TransferDataFromWindow() {
  // Both offsets are read into locals before any member changes. If either cannot be read, the
  // function returns false and all members keep their previous values.
  int32_t x = 0, y = 0;
  if (!m_capX.Get(x) || !m_capY.Get(y)) return false;
  m_nCapXOff = x;
  m_nCapYOff = y;
  m_strFilename = U(m_pFile->GetValue());
  m_strCaption = U(m_pCaption->GetValue());
  m_nAlign = m_pAlign->GetSelection();
  m_nStyle = m_pStyle->GetSelection();
  m_nState = m_pState->GetSelection();
  m_crUp = ColorRefOf(m_pUp->GetColour());
  m_crHighlight = ColorRefOf(m_pHighlight->GetColour());
  m_crDown = ColorRefOf(m_pDown->GetColour());
  m_crDisabled = ColorRefOf(m_pDisabled->GetColour());
  return true;
}

// Only a toggle button (index 1) can start in the down state, so the choice is greyed for a
// standard one. It keeps its selection, and TransferDataFromWindow reads it even when greyed.
void CObPropButtonSettings::ApplyRules() { m_pState->Enable(m_pStyle->GetSelection() == 1); }

// The disabled colour is not passed on, so matching leaves that picker alone.
void CObPropButtonSettings::MatchColors() { MatchStateColors(m_pUp, m_pHighlight, m_pDown); }

void CObPropButtonSettings::Browse() {
  // The callback receives the project-relative name, which is what gets stored; loading needs the
  // absolute path. A file that fails to load returns early, before the button or the page members
  // are changed here.
  BrowseInto(m_pFile, "Buttons", "", [this](const std::string& relative) {
    auto& b = static_cast<CKivraButtonObject&>(*m_pObject);
    CButtonFile file;
    if (!file.Load(PageServices().GetAbsolutePath(relative))) return;
    SButtonFileFields fields;
    ApplyFirstButtonFile(b, file, ScreenLogPixelsY(this), fields);
    // The other fields keep what the author typed; these come from the file.
    TransferDataFromWindow();
    // These assignments must follow the read from the controls. In the opposite order, the old
    // control contents would overwrite the values just taken from the file.
    m_strFilename = relative;
    m_strCaption = fields.caption;
    m_nStyle = fields.style;
    m_crUp = fields.up;
    m_crHighlight = fields.highlight;
    m_crDown = fields.down;
    m_crDisabled = fields.disabled;
    TransferDataToWindow();
    // Setting a radio box from code sends no wxEVT_RADIOBOX, so the initial state choice has to be
    // enabled or greyed explicitly after the style may have changed.
    ApplyRules();
  });
}

// ---- Label ----

void CObPropLabelSettings::LoadFromObject() {
  auto& t = static_cast<CKivraTextObject&>(*m_pObject);
  m_strText = t.Text;
  m_nAlign = t.Alignment;
  // The object holds degrees and the radio box an index, so 270 becomes 3. Integer division rounds
  // an angle between the steps toward zero: 100 becomes 1.
  m_nOrientation = t.Orientation / 90;
  m_crNormal = t.NormalColor;
  m_crHighlight = t.HighlightColor;
  m_crDown = t.MouseDownColor;
  m_crDisabled = t.DisabledColor;
}

// Orientation is left out on purpose of this list of assignments: SetOrientation has already
// passed it to the object when the radio was clicked.
void CObPropLabelSettings::StoreToObject() {
  auto& t = static_cast<CKivraTextObject&>(*m_pObject);
  t.Text = m_strText;
  t.NormalColor = m_crNormal;
  t.HighlightColor = m_crHighlight;
  t.MouseDownColor = m_crDown;
  t.DisabledColor = m_crDisabled;
  t.Alignment = m_nAlign;
}

void CObPropLabelSettings::CreateControls() {
  auto* top = new wxBoxSizer(wxVERTICAL);
  auto* text = new wxStaticBoxSizer(wxVERTICAL, this, "Text");
  auto* row = new wxBoxSizer(wxHORIZONTAL);
  // The multi-line style lets a label hold several lines; the button's caption edit is created
  // without it.
  m_pText = new CSpellCheckEdit(text->GetStaticBox(), IDC_TEXT, wxEmptyString, wxTE_MULTILINE);
  m_pText->SetMinSize(wxSize(320, 60));
  row->Add(m_pText, 1, wxEXPAND | wxRIGHT, 4);
  auto* buttons = new wxBoxSizer(wxVERTICAL);
  auto* font = MakeIconButton(text->GetStaticBox(), IDC_FONT, PageIcon::Font, "Change font");
  auto* spell = MakeIconButton(text->GetStaticBox(), IDC_SPELL, PageIcon::Spell, "Spellcheck text");
  font->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
    if (m_pObject) ChooseFont(static_cast<CKivraTextObject*>(m_pObject)->Font);
  });
  spell->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { SpellCheck(m_pText); });
  buttons->Add(font, 0, wxBOTTOM, 2);
  buttons->Add(spell, 0);
  row->Add(buttons, 0);
  text->Add(row, 1, wxEXPAND | wxALL, 4);
  top->Add(text, 1, wxEXPAND | wxALL, 4);

  auto* middle = new wxBoxSizer(wxHORIZONTAL);
  const wxString aligns[] = {"Left", "Center", "Right"};
  m_pAlign = new wxRadioBox(this, IDC_ALIGN, "Alignment", wxDefaultPosition, wxDefaultSize, 3,
                            aligns, 1, wxRA_SPECIFY_COLS);
  middle->Add(m_pAlign, 0, wxEXPAND | wxRIGHT, 8);
  // The position of each item times 90 is its angle, a relation that SetOrientation and
  // LoadFromObject both depend on.
  const wxString angles[] = {"0 degrees", "90 degrees", "180 degrees", "270 degrees"};
  m_pOrientation = new wxRadioBox(this, IDC_ORIENTATION, "Orientation", wxDefaultPosition,
                                  wxDefaultSize, 4, angles, 2, wxRA_SPECIFY_COLS);
  // The event's integer is the index of the clicked item, so it can be passed on as the choice.
  m_pOrientation->Bind(wxEVT_RADIOBOX, [this](wxCommandEvent& e) { SetOrientation(e.GetInt()); });
  middle->Add(m_pOrientation, 0, wxEXPAND);
  top->Add(middle, 0, wxALL, 4);

  static const char* const labels[4] = {"Normal:", "Highlight:", "Click:", "Disabled:"};
  static const int ids[4] = {IDC_NORMALCOLOR, IDC_HIGHLIGHTCOLOR, IDC_DOWNCOLOR, IDC_DISABLEDCOLOR};
  wxColourPickerCtrl* pickers[4];
  wxBitmapButton* match = nullptr;
  top->Add(ColourGroup(this, "Text colors", labels, ids, pickers, IDC_MATCH, match), 0, wxEXPAND | wxALL, 4);
  m_pNormal = pickers[0], m_pHighlight = pickers[1], m_pDown = pickers[2], m_pDisabled = pickers[3];
  match->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { MatchStateColors(m_pNormal, m_pHighlight, m_pDown); });
  SetSizerAndFit(top);
}

void CObPropLabelSettings::SetOrientation(int choice) {
  // Without an object, or with a choice outside 0 to 3, nothing changes, neither the label nor the
  // radio box.
  if (!m_pObject || choice < 0 || choice > 3) return;
  auto& t = static_cast<CKivraTextObject&>(*m_pObject);
  // Both the current and the new angle are handed over, the current one read from the object and
  // not from m_nOrientation. Choice 2 on an upright label calls it with 0 and 180.
  t.ChangeOrientation(t.Orientation, choice * 90);
  m_nOrientation = choice;
  // Keeps the box in step when the call did not come from a click. It sends no event, so it cannot
  // call back into this method.
  SetRadio(m_pOrientation, choice);
}

bool CObPropLabelSettings::TransferDataToWindow() {
  m_pText->ChangeValue(W(m_strText));
  SetRadio(m_pAlign, m_nAlign);
  SetRadio(m_pOrientation, m_nOrientation);
  m_pNormal->SetColour(ColourOf(m_crNormal));
  m_pHighlight->SetColour(ColourOf(m_crHighlight));
  m_pDown->SetColour(ColourOf(m_crDown));
  m_pDisabled->SetColour(ColourOf(m_crDisabled));
  return true;
}

bool CObPropLabelSettings::TransferDataFromWindow() {
  m_strText = U(m_pText->GetValue());
  m_nAlign = m_pAlign->GetSelection();
  // Read only to keep the member equal to what is shown; StoreToObject does not use it.
  m_nOrientation = m_pOrientation->GetSelection();
  m_crNormal = ColorRefOf(m_pNormal->GetColour());
  m_crHighlight = ColorRefOf(m_pHighlight->GetColour());
  m_crDown = ColorRefOf(m_pDown->GetColour());
  m_crDisabled = ColorRefOf(m_pDisabled->GetColour());
  return true;
}

// Refuses with false when the label has no text, after reading the controls so that the latest
// typing is tested. The test is for an empty string only, so a single space passes.
bool CObPropLabelSettings::OnKillActive() {
  if (!TransferDataFromWindow()) return false;
  if (!m_strText.empty()) return true;
  platform::ShowMessageBox("\"Text\" - Must contain at least one character.",
                           platform::MessageButtons::Ok, platform::MessageIcon::Warning,
                           "Data validation failed", this);
  // Puts the user back at the field to correct, scrolled to its first position.
  m_pText->SetFocus();
  m_pText->SelectAll();
  m_pText->ShowPosition(0);
  return false;
}

// ---- Image ----

void CObPropImageSettings::LoadFromObject() {
  auto& i = static_cast<CKivraImageObject&>(*m_pObject);
  m_strFilename = i.Filename;
  m_bUseTransColor = i.UseTransColor;
  m_crTrans = i.TransClr;
  m_nTolerance = i.TransTolerance;
  m_nOpacity = i.Opacity;
  m_nHTMode = i.HTMode;
}

void CObPropImageSettings::StoreToObject() {
  auto& i = static_cast<CKivraImageObject&>(*m_pObject);
  // The comparison has to come before the assignments below; afterwards object and members would
  // be equal and reload would always be false. Changing opacity from 100 to 80 sets it, while
  // changing only the hit test mode does not.
  const bool reload = i.UseTransColor != m_bUseTransColor || i.TransClr != m_crTrans ||
                      i.TransTolerance != m_nTolerance || i.Opacity != m_nOpacity;
  i.Filename = m_strFilename;
  i.TransClr = m_crTrans;
  i.TransTolerance = m_nTolerance;
  i.Opacity = m_nOpacity;
  i.HTMode = m_nHTMode;
  i.UseTransColor = m_bUseTransColor;
  // Runs last so that the reload finds all the new values in place. It is skipped when none of the
  // four compared values changed.
  if (reload) i.ReloadResources();
}

void CObPropImageSettings::CreateControls() {
  auto* top = new wxBoxSizer(wxVERTICAL);
  wxBitmapButton* browse = nullptr;
  top->Add(FileRow(this, "Image file", m_pFile, IDC_FILE, IDC_BROWSE, browse), 0, wxEXPAND | wxALL, 4);
  browse->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Browse(); });

  auto* trans = new wxStaticBoxSizer(wxVERTICAL, this, "Transparency");
  m_pUseTrans = new wxCheckBox(trans->GetStaticBox(), IDC_USETRANS, "Use transparent color");
  // Ticking the box changes which of the controls below are usable, so the rule runs on each
  // click.
  m_pUseTrans->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { ApplyRules(); });
  trans->Add(m_pUseTrans, 0, wxALL, 4);
  auto* grid = new wxFlexGridSizer(2, 4, 8);
  // The two labels are kept in members because ApplyRules greys them together with their controls.
  m_pColorLabel = new wxStaticText(trans->GetStaticBox(), IDC_LABEL_COLOR, "Color:");
  grid->Add(m_pColorLabel, 0, wxALIGN_CENTER_VERTICAL);
  m_pTrans = Picker(trans->GetStaticBox(), IDC_TRANSCOLOR);
  grid->Add(m_pTrans, 0);
  m_pToleranceLabel = new wxStaticText(trans->GetStaticBox(), IDC_LABEL_TOLERANCE, "Tolerance (%):");
  grid->Add(m_pToleranceLabel, 0, wxALIGN_CENTER_VERTICAL);
  m_tolerance.Create(trans->GetStaticBox(), IDC_TOLERANCE, IDC_TOLERANCE_SPIN, 0, 100, grid);
  trans->Add(grid, 0, wxALL, 4);
  top->Add(trans, 0, wxEXPAND | wxALL, 4);

  auto* other = new wxStaticBoxSizer(wxVERTICAL, this, "Display");
  auto* grid2 = new wxFlexGridSizer(2, 4, 8);
  grid2->Add(new wxStaticText(other->GetStaticBox(), wxID_ANY, "Opacity (%):"), 0, wxALIGN_CENTER_VERTICAL);
  m_opacity.Create(other->GetStaticBox(), IDC_OPACITY, IDC_OPACITY_SPIN, 0, 100, grid2);
  grid2->Add(new wxStaticText(other->GetStaticBox(), wxID_ANY, "Hit test:"), 0, wxALIGN_CENTER_VERTICAL);
  // The index is stored as HTMode: 0 for standard, 1 for alpha.
  m_pHTMode = Choice(other->GetStaticBox(), IDC_HTMODE, {"Standard", "Alpha"});
  grid2->Add(m_pHTMode, 0);
  other->Add(grid2, 0, wxALL, 4);
  top->Add(other, 0, wxEXPAND | wxALL, 4);
  SetSizerAndFit(top);
}

// Greys the colour and tolerance controls with their labels while transparency is off. Their
// values are not cleared, so ticking the box again brings back the earlier settings.
void CObPropImageSettings::ApplyRules() {
  const bool on = m_pUseTrans->GetValue();
  m_pTrans->Enable(on);
  m_tolerance.Enable(on);
  m_pColorLabel->Enable(on);
  m_pToleranceLabel->Enable(on);
}

bool CObPropImageSettings::TransferDataToWindow() {
  m_pFile->ChangeValue(W(m_strFilename));
  // The flag is an integer in the object and the page; any value other than 0 ticks the box, and
  // reading back gives exactly 0 or 1.
  m_pUseTrans->SetValue(m_bUseTransColor != 0);
  m_pTrans->SetColour(ColourOf(m_crTrans));
  m_tolerance.Set(m_nTolerance);
  m_opacity.Set(m_nOpacity);
  SetChoice(m_pHTMode, m_nHTMode);
  return true;
}

bool CObPropImageSettings::TransferDataFromWindow() {
  // As both numbers are read into locals first, a failed read leaves every member unchanged.
  int32_t tolerance = 0, opacity = 0;
  if (!m_tolerance.Get(tolerance) || !m_opacity.Get(opacity)) return false;
  m_nTolerance = tolerance;
  m_nOpacity = opacity;
  m_strFilename = U(m_pFile->GetValue());
  m_bUseTransColor = m_pUseTrans->GetValue() ? 1 : 0;
  m_crTrans = ColorRefOf(m_pTrans->GetColour());
  m_nHTMode = m_pHTMode->GetSelection();
  return true;
}

bool CObPropImageSettings::OnKillActive() {
  if (!TransferDataFromWindow()) return false;
  // Both ends are allowed, so 0 and 100 pass while 101 brings up the message and returns false.
  // m_nOpacity is current here because the transfer above succeeded.
  if (m_nOpacity >= 0 && m_nOpacity <= 100) return true;
  platform::ShowMessageBox("Opacity must be between 0 and 100", platform::MessageButtons::Ok,
                           platform::MessageIcon::Warning, "Notice", this);
  m_opacity.edit->SetFocus();
  return false;
}

void CObPropImageSettings::Browse() {
  BrowseInto(m_pFile, "Images", "Elements", [this](const std::string& relative) {
    // Works on the object at once and needs the absolute path. m_strFilename is not set here; it
    // follows from the edit at the next TransferDataFromWindow.
    SizeObjectToImageFile(*m_pObject, PageServices().GetAbsolutePath(relative));
  });
}

// ---- Flash ----

void CObPropFlashSettings::LoadFromObject() {
  auto& f = static_cast<CKivraFlashObject&>(*m_pObject);
  m_strFilename = f.Filename;
  m_nAlign = f.Alignment;
  m_nMenu = f.ShowFullMenu;
  m_bOverrideBG = f.OverrideBGColor;
  m_crBG = f.BGColor;
  m_nQuality = f.Quality;
  m_nScale = f.ScalingMode;
  m_bDeviceFont = f.UseDeviceFont;
  m_bAutoStart = f.AutoStart;
  m_bLoop = f.Loop;
}

void CObPropFlashSettings::StoreToObject() {
  // Unlike the image page, this one compares nothing: ReloadResources runs on every store, even an
  // unchanged one, and comes last so that it sees all the new values.
  auto& f = static_cast<CKivraFlashObject&>(*m_pObject);
  f.Filename = m_strFilename;
  f.BGColor = m_crBG;
  f.AutoStart = m_bAutoStart;
  f.Loop = m_bLoop;
  f.UseDeviceFont = m_bDeviceFont;
  f.OverrideBGColor = m_bOverrideBG;
  f.Alignment = m_nAlign;
  f.ShowFullMenu = m_nMenu;
  f.Quality = m_nQuality;
  f.ScalingMode = m_nScale;
  f.ReloadResources();
}

void CObPropFlashSettings::CreateControls() {
  auto* top = new wxBoxSizer(wxVERTICAL);
  wxBitmapButton* browse = nullptr;
  top->Add(FileRow(this, "Flash movie", m_pFile, IDC_FILE, IDC_BROWSE, browse), 0, wxEXPAND | wxALL, 4);
  browse->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Browse(); });

  auto* display = new wxStaticBoxSizer(wxVERTICAL, this, "Display");
  wxWindow* box = display->GetStaticBox();
  auto* grid = new wxFlexGridSizer(2, 4, 8);
  grid->Add(new wxStaticText(box, wxID_ANY, "Alignment:"), 0, wxALIGN_CENTER_VERTICAL);
  // As with the other choices on this page, the index goes unchanged into the object. "Top Left"
  // is stored as 5, so new entries belong at the end.
  m_pAlign = Choice(box, IDC_ALIGN, {"Default", "Top", "Left", "Bottom", "Right", "Top Left",
                                     "Top Right", "Bottom Left", "Bottom Right"});
  grid->Add(m_pAlign, 0, wxEXPAND);
  grid->Add(new wxStaticText(box, wxID_ANY, "Scaling:"), 0, wxALIGN_CENTER_VERTICAL);
  m_pScale = Choice(box, IDC_SCALE, {"Show All", "No Border", "Exact Fit"});
  grid->Add(m_pScale, 0, wxEXPAND);
  grid->Add(new wxStaticText(box, wxID_ANY, "Quality:"), 0, wxALIGN_CENTER_VERTICAL);
  m_pQuality = Choice(box, IDC_QUALITY, {"Low", "High", "Auto Low", "Auto High"});
  grid->Add(m_pQuality, 0, wxEXPAND);
  grid->Add(new wxStaticText(box, wxID_ANY, "Context menu:"), 0, wxALIGN_CENTER_VERTICAL);
  m_pMenu = Choice(box, IDC_MENU, {"Standard", "Full"});
  grid->Add(m_pMenu, 0, wxEXPAND);
  display->Add(grid, 0, wxALL, 4);
  auto* bg = new wxBoxSizer(wxHORIZONTAL);
  m_pOverride = new wxCheckBox(box, IDC_OVERRIDEBG, "Override background color");
  // The background picker is usable only while the override is ticked, so each click applies the
  // rule again.
  m_pOverride->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { ApplyRules(); });
  bg->Add(m_pOverride, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
  m_pBG = Picker(box, IDC_BGCOLOR);
  bg->Add(m_pBG, 0);
  display->Add(bg, 0, wxALL, 4);
  top->Add(display, 0, wxEXPAND | wxALL, 4);

  auto* playback = new wxStaticBoxSizer(wxVERTICAL, this, "Playback");
  m_pAutoStart = new wxCheckBox(playback->GetStaticBox(), IDC_AUTOSTART, "Start automatically");
  m_pLoop = new wxCheckBox(playback->GetStaticBox(), IDC_LOOP, "Loop");
  m_pDeviceFont = new wxCheckBox(playback->GetStaticBox(), IDC_DEVICEFONT, "Use device fonts");
  for (wxCheckBox* c : {m_pAutoStart, m_pLoop, m_pDeviceFont}) playback->Add(c, 0, wxALL, 3);
  top->Add(playback, 0, wxEXPAND | wxALL, 4);
  SetSizerAndFit(top);
}

// Only the picker is greyed; its colour is still read and stored when the override is off.
void CObPropFlashSettings::ApplyRules() { m_pBG->Enable(m_pOverride->GetValue()); }

bool CObPropFlashSettings::TransferDataToWindow() {
  m_pFile->ChangeValue(W(m_strFilename));
  SetChoice(m_pAlign, m_nAlign);
  SetChoice(m_pMenu, m_nMenu);
  SetChoice(m_pQuality, m_nQuality);
  SetChoice(m_pScale, m_nScale);
  m_pOverride->SetValue(m_bOverrideBG != 0);
  m_pBG->SetColour(ColourOf(m_crBG));
  m_pDeviceFont->SetValue(m_bDeviceFont != 0);
  m_pAutoStart->SetValue(m_bAutoStart != 0);
  m_pLoop->SetValue(m_bLoop != 0);
  return true;
}

// There are no numbers to parse on this page, so reading the controls cannot fail and the result
// is always true.
bool CObPropFlashSettings::TransferDataFromWindow() {
  m_strFilename = U(m_pFile->GetValue());
  m_nAlign = m_pAlign->GetSelection();
  m_nMenu = m_pMenu->GetSelection();
  m_nQuality = m_pQuality->GetSelection();
  m_nScale = m_pScale->GetSelection();
  m_bOverrideBG = m_pOverride->GetValue() ? 1 : 0;
  m_crBG = ColorRefOf(m_pBG->GetColour());
  m_bDeviceFont = m_pDeviceFont->GetValue() ? 1 : 0;
  m_bAutoStart = m_pAutoStart->GetValue() ? 1 : 0;
  m_bLoop = m_pLoop->GetValue() ? 1 : 0;
  return true;
}

void CObPropFlashSettings::Browse() {
  std::string chosen;
  // Has to be taken before ChangeValue fills the edit, or the field would no longer be empty and
  // the sizing below would be skipped.
  const bool wasEmpty = m_pFile->GetValue().IsEmpty();
  std::string relative;
  if (BrowseProjectFile(this, "Flash", "", relative, &chosen)) {
    m_pFile->ChangeValue(W(relative));
    // Only the first movie sets the object's size. Replacing one movie with another keeps the size
    // the object already has. The sizing takes the chosen path, while the edit gets the relative
    // one.
    if (wasEmpty && m_pObject) SizeObjectToFlashMovie(*m_pObject, chosen);
  }
  // Focus returns to the edit whether or not a file was picked.
  m_pFile->SetFocus();
}
