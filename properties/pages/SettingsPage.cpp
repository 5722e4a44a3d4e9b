/*
 * Gives the object settings pages their shared parts: colour conversion, integer fields,
 * first-file sizing, and the load, edit and store cycle. CObPropSettingsPage loads from its object
 * before building controls, so the object must be set before Create, and OnOK stores only after
 * the controls have been read successfully. CSettingsPageDlg shows one such page by itself; it
 * takes an XML snapshot of the object first, because changes can reach the object before OK, and
 * Cancel or closing the window restores from it.
 */
#include "properties/pages/SettingsPage.h"

#include <algorithm>

#include <wx/button.h>
#include <wx/clrpicker.h>
#include <wx/sizer.h>
#include <wx/spinbutt.h>
#include <wx/textctrl.h>

#include "foundation/FlashMovieInfo.h"
#include "foundation/RasterImage.h"
#include "foundation/ResizePropSheet.h"
#include "foundation/XmlDocument.h"
#include "objects/KivraBaseObject.h"
#include "objects/QXFont.h"
#include "platform/framework/Prompt.h"
#include "properties/pages/KWS50Edit.h"
#include "properties/pages/PageIcons.h"
#include "properties/pages/PageServices.h"
#include "properties/pages/SpellCheckEdit.h"

// Red sits in the low byte: 0x00C81E0A gives red 10, green 30 and blue 200. ColorRefOf packs the
// bytes the same way and drops alpha.
wxColour ColourOf(COLORREF c) { return wxColour(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }
COLORREF ColorRefOf(const wxColour& c) {
  return static_cast<COLORREF>(c.Red()) | (static_cast<COLORREF>(c.Green()) << 8) |
         (static_cast<COLORREF>(c.Blue()) << 16);
}

// ---- Integer edits ----

void SIntEdit::Create(wxWindow* parent, int editId, int spinId, int min, int max, wxSizer* sizer) {
  edit = new wxTextCtrl(parent, editId, "0", wxDefaultPosition, wxSize(70, -1));
  spin = new wxSpinButton(parent, spinId, wxDefaultPosition, wxDefaultSize, wxSP_VERTICAL | wxSP_ARROW_KEYS);
  spin->SetRange(min, max);
  wxTextCtrl* e = edit;
  wxSpinButton* s = spin;
  // ChangeValue raises no wxEVT_TEXT, so the arrows and the text update each other without
  // looping. The lambdas capture the two controls and not the SIntEdit, so they do not depend on
  // where it lives.
  spin->Bind(wxEVT_SPIN, [e](wxSpinEvent& ev) { e->ChangeValue(wxString::Format("%d", ev.GetPosition())); });
  edit->Bind(wxEVT_TEXT, [e, s](wxCommandEvent& ev) {
    long v = 0;
    // Text that is no number or is out of range leaves the spin at its old position: with a range
    // of 0 to 100, typing 250 does so, while 25 moves it.
    if (e->GetValue().ToLong(&v) && v >= s->GetMin() && v <= s->GetMax()) s->SetValue(static_cast<int>(v));
    ev.Skip();
  });
  auto* row = new wxBoxSizer(wxHORIZONTAL);
  row->Add(edit, 0, wxALIGN_CENTER_VERTICAL);
  row->Add(spin, 0, wxALIGN_CENTER_VERTICAL);
  sizer->Add(row, 0, wxALIGN_CENTER_VERTICAL);
}

void SIntEdit::Set(int32_t value) {
  edit->ChangeValue(wxString::Format("%d", value));
  if (value >= spin->GetMin() && value <= spin->GetMax()) spin->SetValue(value);
}

bool SIntEdit::Get(int32_t& value) const {
  long v = 0;
  // The bounds are those of int32_t, not the spin's range, and matter where long has 64 bits:
  // 3000000000 parses there but is refused. Trimming works on a copy, so the field's text stays as
  // typed. On failure value is not touched.
  if (!edit->GetValue().Trim().Trim(false).ToLong(&v) || v < INT32_MIN || v > INT32_MAX) {
    platform::ShowMessageBox("Please enter an integer.", platform::MessageButtons::Ok,
                             platform::MessageIcon::Warning, "Data validation failed", edit);
    edit->SetFocus();
    edit->SelectAll();
    return false;
  }
  value = static_cast<int32_t>(v);
  return true;
}

void SIntEdit::Enable(bool on) {
  edit->Enable(on);
  spin->Enable(on);
}

// ---- First-file sizing ----

bool SizeObjectToImageFile(CKivraBaseObject& object, const std::string& fullPath) {
  CRasterImage image;
  // LoadFromFile returns 0 on success, and a failure of any kind leaves the object's rectangle
  // alone.
  if (fullPath.empty() || image.LoadFromFile(fullPath) != 0 || image.IsEmpty()) return false;
  object.Right = object.Left + image.GetWidth();
  object.Bottom = object.Top + image.GetHeight();
  return true;
}

void SizeObjectToFlashMovie(CKivraBaseObject& object, const std::string& moviePath) {
  int width = 0, height = 0;
  CFlashMovieInfo info;
  if (info.Open(moviePath)) info.GetFrameSize(&height, &width);
  // Both zero means no size was read, and 200 by 150 is used; otherwise each side is at least 20,
  // so 0 by 300 becomes 20 by 300.
  if (width == 0 && height == 0) {
    width = 200;
    height = 150;
  } else {
    width = std::max(20, width);
    height = std::max(20, height);
  }
  object.Right = object.Left + width;
  object.Bottom = object.Top + height;
}

// ---- The page ----

bool CObPropSettingsPage::Create(wxWindow* parent, wxWindowID id) {
  if (!wxPanel::Create(parent, id)) return false;
  if (m_pObject) LoadFromObject();
  CreateControls();
  Bind(wxEVT_HELP, [this](wxHelpEvent& e) {
    ShowHelp();
    e.Skip();
  });
  if (m_pObject) {
    TransferDataToWindow();
    ApplyRules();
  }
  return true;
}

void CObPropSettingsPage::OnOK() {
  if (!m_pObject) return;
  if (!TransferDataFromWindow()) return;
  StoreToObject();
}

void CObPropSettingsPage::ShowHelp() { PageServices().ShowHelpTopic(m_strHelpTopic); }

void CObPropSettingsPage::BrowseInto(CKWS50Edit* edit, const std::string& resourceType,
                                     const std::string& subKey,
                                     const std::function<void(const std::string&)>& firstFile) {
  // Noted before the new path goes in: firstFile runs only when the field had been empty, so
  // replacing a file does not run it again.
  const bool wasEmpty = edit->GetValue().IsEmpty();
  std::string relative;
  if (BrowseProjectFile(this, resourceType, subKey, relative)) {
    edit->ChangeValue(wxString::FromUTF8(relative));
    if (wasEmpty && firstFile && m_pObject) firstFile(relative);
  }
  edit->SetFocus();
}

bool CObPropSettingsPage::ChooseFont(CQXFont& font) { return PageServices().ChooseFont(this, font); }

void CObPropSettingsPage::MatchStateColors(wxColourPickerCtrl* normal, wxColourPickerCtrl* highlight,
                                           wxColourPickerCtrl* down) {
  highlight->SetColour(normal->GetColour());
  down->SetColour(normal->GetColour());
}

void CObPropSettingsPage::SpellCheck(CSpellCheckEdit* edit) {
  if (edit) edit->CheckSpelling();
}

// A null font or edit leaves out its button. The handlers keep the raw pointers, so font and edit
// must live as long as the row's buttons.
wxSizer* CObPropSettingsPage::MakeFontSpellRow(int fontId, int spellId, CQXFont* font,
                                               CSpellCheckEdit* edit) {
  auto* row = new wxBoxSizer(wxHORIZONTAL);
  if (font) {
    auto* b = MakeIconButton(this, fontId, PageIcon::Font, "Change font");
    b->Bind(wxEVT_BUTTON, [this, font](wxCommandEvent&) { ChooseFont(*font); });
    row->Add(b, 0, wxRIGHT, 4);
  }
  if (edit) {
    auto* b = MakeIconButton(this, spellId, PageIcon::Spell, "Spellcheck text");
    b->Bind(wxEVT_BUTTON, [this, edit](wxCommandEvent&) { SpellCheck(edit); });
    row->Add(b, 0);
  }
  return row;
}

// ---- Snapshot and the single-page dialog ----

std::string TakeObjectSnapshot(CKivraBaseObject& object) {
  CXmlDocument doc;
  doc.AddElement("OBJECT_BACKUP");
  // Empty, the snapshot restores nothing rather than half an object.
  return object.WriteXml(doc) ? doc.GetDocText() : std::string();
}

bool RestoreObjectSnapshot(CKivraBaseObject& object, const std::string& snapshot) {
  CXmlDocument doc;
  // Parsing and both lookups come before anything is cleared, so a bad or empty snapshot returns
  // false with the object untouched.
  if (!doc.SetDocText(snapshot) || !doc.FindElement("OBJECT_BACKUP")) return false;
  doc.ResetChildPosition();
  if (!doc.FindChildElement("Object")) return false;
  // The reader appends events and actions to those the object holds.
  object.Events.clear();
  object.QuickActions.clear();
  const bool ok = object.ReadXml(doc);
  // Resources are reloaded even when ReadXml fails, as it may have set some fields by then.
  object.ReloadResources();
  return ok;
}

CSettingsPageDlg::CSettingsPageDlg(wxWindow* parent, const wxString& title, CObPropSettingsPage* page,
                                   CKivraBaseObject& object)
    : wxDialog(parent, wxID_ANY, title, wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      m_pPage(page),
      m_object(object),
      m_strSnapshot(TakeObjectSnapshot(object)) {
  // The page must arrive without a window, since Create makes it a child here, and the dialog then
  // destroys it. The snapshot was taken in the initialiser list, before the page could touch the
  // object.
  page->SetObject(&object);
  page->Create(this);
  auto* top = new wxBoxSizer(wxVERTICAL);
  top->Add(page, 1, wxEXPAND | wxALL, 6);
  auto* buttons = new wxStdDialogButtonSizer;
  buttons->AddButton(new wxButton(this, wxID_OK));
  buttons->AddButton(new wxButton(this, wxID_CANCEL));
  buttons->AddButton(new wxButton(this, wxID_HELP));
  buttons->Realize();
  top->Add(buttons, 0, wxEXPAND | wxALL, 6);
  SetSizerAndFit(top);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { if (Confirm()) EndModal(wxID_OK); }, wxID_OK);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Discard(); EndModal(wxID_CANCEL); }, wxID_CANCEL);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { m_pPage->ShowHelp(); }, wxID_HELP);
  Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) {
    Discard();
    // EndModal is valid only for a modal dialog, so a modeless one is hidden instead.
    if (IsModal()) EndModal(wxID_CANCEL); else Hide();
  });
  CentreOnOwner(*this);
}

bool CSettingsPageDlg::Confirm() {
  if (!m_pPage->OnKillActive()) return false;
  m_pPage->OnOK();
  return true;
}

void CSettingsPageDlg::Discard() { RestoreObjectSnapshot(m_object, m_strSnapshot); }
