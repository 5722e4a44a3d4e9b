/*
 * Edits a menu page's name, transition, background and inheritance through a working copy,
 * SPagePropValues. Create loads the copy from the page, fills the three lists and shows the
 * values; the handlers then keep the copy in step with the controls. OnKillActive tests the copy
 * with CheckPagePropValues, and OnOK writes it with ApplyPagePropValues without testing again, so
 * the caller must have had true from OnKillActive first. Until OnOK the page itself is left alone.
 * The load, list, check and apply functions need no window and can be called on their own.
 */
#include "properties/pages/PagePropSettings.h"

#include <filesystem>

#include <wx/bmpbuttn.h>
#include <wx/choice.h>
#include <wx/clrpicker.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

#include "document/DesignDoc.h"
#include "document/KivraMenuPage.h"
#include "objects/TransitionPlugins.h"
#include "platform/framework/Prompt.h"
#include "properties/ScriptRefRenamer.h"
#include "properties/pages/KWS50Edit.h"
#include "properties/pages/PageIcons.h"
#include "properties/pages/PageServices.h"
#include "properties/pages/SettingsPage.h"

namespace {

// Strings are held as UTF-8 outside the controls; this pair converts both ways so that names
// beyond ASCII survive the round trip.
wxString W(const std::string& s) { return wxString::FromUTF8(s); }
std::string U(const wxString& s) { return s.ToStdString(wxConvUTF8); }

// The stored name's entry; a name the list lacks joins it rather than being lost to "None".
SChoiceList ChoicesWith(std::vector<std::string> entries, const std::string& stored) {
  // Selection 0 is the entry for none, which the callers put first; the search below therefore
  // starts at 1.
  SChoiceList list{std::move(entries), 0};
  if (stored.empty()) return list;
  for (std::size_t i = 1; i < list.entries.size(); ++i)
    if (list.entries[i] == stored) {
      list.selection = int(i);
      return list;
    }
  // With the entries None and Main and a stored Intro, the list grows to three entries and the
  // selection becomes 2.
  list.entries.push_back(stored);
  list.selection = int(list.entries.size()) - 1;
  return list;
}

std::string StoredChoice(const std::string& entry) { return entry == kNoneChoice ? "" : entry; }

void FillChoice(wxChoice* choice, const SChoiceList& list) {
  choice->Clear();
  for (const std::string& e : list.entries) choice->Append(W(e));
  choice->SetSelection(list.selection);
}

// A list without a selection gives an empty string, which is not the same as kNoneChoice:
// ApplyPagePropValues keeps the stored value for the first and clears it for the second.
std::string ChoiceText(const wxChoice* choice) {
  const int sel = choice->GetSelection();
  return sel == wxNOT_FOUND ? std::string() : U(choice->GetString(sel));
}

}  // namespace

SPagePropValues LoadPagePropValues(const CKivraMenuPage& page) {
  SPagePropValues v;
  v.name = page.Name;
  v.imageFile = page.ImageFile;
  v.backgroundType = page.BackgroundType;
  v.imageStyle = page.ImageStyle;
  // BottomColor serves all three background types, so three pickers start from it, and the type
  // chosen at OK decides which of them is written back.
  v.solid = v.gradient1 = v.behindImage = page.BottomColor;
  v.gradient2 = page.TopColor;
  v.transition = page.TransitionEffect.empty() ? kNoneChoice : page.TransitionEffect;
  v.transitionSettings = page.TransProps;
  v.inheritBG = page.InheritBG.empty() ? kNoneChoice : page.InheritBG;
  v.inheritObs = page.InheritObs.empty() ? kNoneChoice : page.InheritObs;
  return v;
}

SChoiceList InheritChoices(const CDesignDoc& doc, const std::string& pageName,
                           const std::string& stored) {
  std::vector<std::string> entries{kNoneChoice};
  for (int i = 0; i < doc.GetPageCount(); ++i)
    if (doc.GetPage(i)->Name != pageName) entries.push_back(doc.GetPage(i)->Name);
  return ChoicesWith(std::move(entries), stored);
}

SChoiceList TransitionChoices(const CDesignDoc& doc, const std::string& stored) {
  std::vector<std::string> entries{kNoneChoice};
  for (std::size_t i = 0; i < doc.m_transitionPlugins.GetCount(); ++i)
    entries.push_back(doc.m_transitionPlugins.GetAt(i).Name);
  return ChoicesWith(std::move(entries), stored);
}

// The tests run in order and the first failure is returned; its field number tells OnKillActive
// where to put the focus.
SPagePropRefusal CheckPagePropValues(const SPagePropValues& values, const CKivraMenuPage& page,
                                     const CDesignDoc& doc) {
  if (values.name.empty()) return {"Page name cannot be empty.", "Notice", false, 0};
  // A page that keeps its own name skips the lookup, which could otherwise find the page itself
  // and refuse it.
  if (values.name != page.Name && doc.PageNameExists(values.name))
    return {"There is already a page with that name.  Choose a different name.", "Notice", false,
            0};
  // The file matters only to an image background; under the other types an empty or missing image
  // passes.
  if (values.backgroundType == 2) {
    if (values.imageFile.empty())
      return {"The background image has not been specified.", "Error", true, 1};
    // With the error_code overload, a path that cannot be examined counts as missing instead of
    // throwing.
    std::error_code ec;
    const std::string full = doc.m_projectResources.GetAbsolutePath(values.imageFile);
    if (!std::filesystem::is_regular_file(full, ec))
      return {"The specified background image could not be found.", "Error", true, 1};
  }
  return {};
}

void ApplyPagePropValues(const SPagePropValues& v, CKivraMenuPage& page, CDesignDoc& doc) {
  page.FreeBackgroundCache();
  page.ImageFile = v.imageFile;
  page.BackgroundType = v.backgroundType;
  page.ImageStyle = v.imageStyle;
  // The renamer needs both names, so it runs while page.Name still holds the old one; an unchanged
  // name skips the work on the document.
  if (v.name != page.Name) {
    CScriptRefRenamer renamer;
    renamer.Rename(doc, page.Name, v.name, true, 0, -1);
    page.Name = v.name;
  }
  // The solid colour goes in first and is replaced for a gradient or an image. With type 1, solid
  // 0x0000FF and gradient1 0x00FF00, BottomColor ends as 0x00FF00. TopColor changes for a gradient
  // alone.
  page.BottomColor = v.solid;
  if (v.backgroundType == 1) {
    page.BottomColor = v.gradient1;
    page.TopColor = v.gradient2;
  } else if (v.backgroundType == 2) {
    page.BottomColor = v.behindImage;
  }
  // An empty entry is a list without a selection: the stored value stays.
  if (!v.inheritBG.empty()) page.InheritBG = StoredChoice(v.inheritBG);
  // Compared in stored form, where none is the empty string, so an unchanged choice reloads
  // nothing. The reload call runs while InheritObs still names the old source.
  const std::string inheritObs = StoredChoice(v.inheritObs);
  if (!v.inheritObs.empty() && inheritObs != page.InheritObs) {
    page.ReloadInheritedObjectResources();
    page.InheritObs = inheritObs;
  }
  // Settings belong to a transition: choosing none clears them, while a list without a selection
  // leaves the effect alone and still writes the pending text.
  std::string settings = v.transitionSettings;
  if (!v.transition.empty()) {
    page.TransitionEffect = StoredChoice(v.transition);
    if (page.TransitionEffect.empty()) settings.clear();
  }
  page.TransProps = settings;
}

// ---- The page ----

bool CPagePropSettings::Create(wxWindow* parent, wxWindowID id) {
  if (!wxPanel::Create(parent, id)) return false;
  if (m_pPage) m_values = LoadPagePropValues(*m_pPage);
  CreateControls();
  Bind(wxEVT_HELP, [this](wxHelpEvent& e) {
    ShowHelp();
    e.Skip();
  });
  if (!m_pPage || !m_pDoc) return true;
  // The lists must be filled before UpdateBackgroundControls, which reads the controls back into
  // m_values; with empty lists it would replace the loaded transition and inheritance entries with
  // empty strings. The names come from the page, in stored form.
  FillChoice(m_pInheritBG, InheritChoices(*m_pDoc, m_pPage->Name, m_pPage->InheritBG));
  FillChoice(m_pInheritObs, InheritChoices(*m_pDoc, m_pPage->Name, m_pPage->InheritObs));
  FillChoice(m_pTransition, TransitionChoices(*m_pDoc, m_pPage->TransitionEffect));
  TransferDataToWindow();
  UpdateBackgroundControls();
  return true;
}

// Builds the controls from top to bottom and connects the handlers last, when the controls they
// use exist. Controls inside a group have its static box as parent, as wxStaticBoxSizer expects,
// while the sizers only arrange them.
void CPagePropSettings::CreateControls() {
  auto* top = new wxBoxSizer(wxVERTICAL);

  auto* nameBox = new wxStaticBoxSizer(wxHORIZONTAL, this, "Page name");
  m_pName = new CKWS50Edit(nameBox->GetStaticBox(), IDC_NAME);
  nameBox->Add(m_pName, 1, wxALL, 4);
  top->Add(nameBox, 0, wxEXPAND | wxALL, 4);

  auto* transBox = new wxStaticBoxSizer(wxHORIZONTAL, this, "Transition effect");
  wxWindow* tb = transBox->GetStaticBox();
  m_pTransition = new wxChoice(tb, IDC_TRANSITION);
  m_pTransSettings = MakeIconButton(tb, IDC_TRANS_SETTINGS, PageIcon::Properties,
                                    "Transition Settings");
  transBox->Add(m_pTransition, 1, wxALL | wxALIGN_CENTER_VERTICAL, 4);
  transBox->Add(m_pTransSettings, 0, wxALL | wxALIGN_CENTER_VERTICAL, 4);
  top->Add(transBox, 0, wxEXPAND | wxALL, 4);

  auto* bgBox = new wxStaticBoxSizer(wxVERTICAL, this, "Background");
  wxWindow* bb = bgBox->GetStaticBox();
  auto* colours = new wxFlexGridSizer(3, 4, 8);
  colours->AddGrowableCol(2);
  m_pType[0] = new wxRadioButton(bb, IDC_SOLID, "Solid color", wxDefaultPosition,
                                 wxDefaultSize, wxRB_GROUP);
  m_pSolid = new wxColourPickerCtrl(bb, IDC_SOLIDCOLOR);
  colours->Add(m_pType[0], 0, wxALIGN_CENTER_VERTICAL);
  colours->Add(m_pSolid, 0);
  // Fills the third cell of the solid colour's row; without it the gradient's radio button would
  // slide up into that cell.
  colours->AddSpacer(0);
  m_pType[1] = new wxRadioButton(bb, IDC_GRADIENT, "Gradient");
  m_pGradient1 = new wxColourPickerCtrl(bb, IDC_GRADIENT1);
  m_pGradient2 = new wxColourPickerCtrl(bb, IDC_GRADIENT2);
  colours->Add(m_pType[1], 0, wxALIGN_CENTER_VERTICAL);
  colours->Add(m_pGradient1, 0);
  colours->Add(m_pGradient2, 0);
  m_pType[2] = new wxRadioButton(bb, IDC_IMAGE, "Image");
  colours->Add(m_pType[2], 0, wxALIGN_CENTER_VERTICAL);
  bgBox->Add(colours, 0, wxALL, 4);

  auto* file = new wxBoxSizer(wxHORIZONTAL);
  m_pFileLabel = new wxStaticText(bb, IDC_FILELABEL, "Image file:");
  m_pFile = new CKWS50Edit(bb, IDC_FILE, wxEmptyString, wxTE_READONLY);
  m_pBrowse = MakeIconButton(bb, IDC_BROWSE, PageIcon::Browse, "Browse for file");
  file->Add(m_pFileLabel, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
  file->Add(m_pFile, 1, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
  file->Add(m_pBrowse, 0, wxALIGN_CENTER_VERTICAL);
  bgBox->Add(file, 0, wxEXPAND | wxLEFT | wxRIGHT, 20);

  auto* styles = new wxBoxSizer(wxHORIZONTAL);
  const char* styleNames[3] = {"Fit to page", "Tile", "Actual size"};
  const int styleIds[3] = {IDC_FIT, IDC_TILE, IDC_ACTUAL};
  // wxRB_GROUP on the first style starts a second group; without it the style buttons would join
  // the background types, and picking a style would clear the type.
  for (int i = 0; i < 3; ++i) {
    m_pStyle[i] = new wxRadioButton(bb, styleIds[i], styleNames[i], wxDefaultPosition,
                                    wxDefaultSize, i == 0 ? wxRB_GROUP : 0);
    styles->Add(m_pStyle[i], 0, wxRIGHT, 10);
  }
  bgBox->Add(styles, 0, wxLEFT | wxTOP, 20);
  auto* behind = new wxBoxSizer(wxHORIZONTAL);
  m_pBehindLabel = new wxStaticText(bb, IDC_BEHINDLABEL, "Color behind image:");
  m_pBehind = new wxColourPickerCtrl(bb, IDC_BEHINDCOLOR);
  behind->Add(m_pBehindLabel, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
  behind->Add(m_pBehind, 0);
  bgBox->Add(behind, 0, wxLEFT | wxTOP | wxBOTTOM, 20);
  top->Add(bgBox, 0, wxEXPAND | wxALL, 4);

  auto* inheritBox = new wxStaticBoxSizer(wxVERTICAL, this, "Inheritance");
  wxWindow* ib = inheritBox->GetStaticBox();
  auto* grid = new wxFlexGridSizer(2, 4, 8);
  grid->AddGrowableCol(1);
  m_pInheritBG = new wxChoice(ib, IDC_INHERITBG);
  m_pInheritObs = new wxChoice(ib, IDC_INHERITOBS);
  grid->Add(new wxStaticText(ib, wxID_ANY, "Inherit background from:"), 0,
            wxALIGN_CENTER_VERTICAL);
  grid->Add(m_pInheritBG, 1, wxEXPAND);
  grid->Add(new wxStaticText(ib, wxID_ANY, "Inherit objects from:"), 0, wxALIGN_CENTER_VERTICAL);
  grid->Add(m_pInheritObs, 1, wxEXPAND);
  inheritBox->Add(grid, 0, wxEXPAND | wxALL, 4);
  top->Add(inheritBox, 0, wxEXPAND | wxALL, 4);
  SetSizerAndFit(top);

  for (wxRadioButton* r : m_pType)
    r->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { UpdateBackgroundControls(); });
  m_pTransition->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { UpdateBackgroundControls(); });
  m_pBrowse->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnBrowseImage(); });
  m_pTransSettings->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnTransitionSettings(); });
}

// A null m_pName means CreateControls has not run, and the call then does nothing. The transition
// and inheritance lists are not set here, as FillChoice has already selected their entries.
bool CPagePropSettings::TransferDataToWindow() {
  if (!m_pName) return true;
  m_pName->ChangeValue(W(m_values.name));
  m_pFile->ChangeValue(W(m_values.imageFile));
  for (int i = 0; i < 3; ++i) {
    m_pType[i]->SetValue(m_values.backgroundType == i);
    m_pStyle[i]->SetValue(m_values.imageStyle == i);
  }
  m_pSolid->SetColour(ColourOf(m_values.solid));
  m_pGradient1->SetColour(ColourOf(m_values.gradient1));
  m_pGradient2->SetColour(ColourOf(m_values.gradient2));
  m_pBehind->SetColour(ColourOf(m_values.behindImage));
  return true;
}

bool CPagePropSettings::TransferDataFromWindow() {
  if (!m_pName) return true;
  m_values.name = U(m_pName->GetValue());
  m_values.imageFile = U(m_pFile->GetValue());
  // A group with no button set leaves the earlier number in m_values, so an unset -1 is not turned
  // into 0.
  for (int i = 0; i < 3; ++i) {
    if (m_pType[i]->GetValue()) m_values.backgroundType = i;
    if (m_pStyle[i]->GetValue()) m_values.imageStyle = i;
  }
  // Disabled controls are read too, so the colours of the types not chosen survive a switch back
  // and forth.
  m_values.solid = ColorRefOf(m_pSolid->GetColour());
  m_values.gradient1 = ColorRefOf(m_pGradient1->GetColour());
  m_values.gradient2 = ColorRefOf(m_pGradient2->GetColour());
  m_values.behindImage = ColorRefOf(m_pBehind->GetColour());
  m_values.transition = ChoiceText(m_pTransition);
  m_values.inheritBG = ChoiceText(m_pInheritBG);
  m_values.inheritObs = ChoiceText(m_pInheritObs);
  return true;
}

void CPagePropSettings::UpdateBackgroundControls() {
  if (!m_pName) return;
  TransferDataFromWindow();
  const bool image = m_values.backgroundType == 2;
  for (wxWindow* w : {static_cast<wxWindow*>(m_pFileLabel), static_cast<wxWindow*>(m_pFile),
                      static_cast<wxWindow*>(m_pBrowse), static_cast<wxWindow*>(m_pStyle[0]),
                      static_cast<wxWindow*>(m_pStyle[1]), static_cast<wxWindow*>(m_pStyle[2]),
                      static_cast<wxWindow*>(m_pBehindLabel), static_cast<wxWindow*>(m_pBehind)})
    w->Enable(image);
  m_pSolid->Enable(m_values.backgroundType == 0);
  m_pGradient1->Enable(m_values.backgroundType == 1);
  m_pGradient2->Enable(m_values.backgroundType == 1);
  // Index 0 is none and wxNOT_FOUND is -1, so a value above 0 means a named transition.
  m_pTransSettings->Enable(m_pTransition->GetSelection() > 0);
}

// The chosen file joins the project at once, whereas its path waits in m_values for OnOK. On
// cancel or failure the field keeps its text.
void CPagePropSettings::OnBrowseImage() {
  TransferDataFromWindow();
  std::string relative;
  if (BrowseProjectFile(this, "Images", "Backgrounds", relative)) {
    m_values.imageFile = relative;
    m_pFile->ChangeValue(W(relative));
  }
  m_pFile->SetFocus();
}

void CPagePropSettings::OnTransitionSettings() {
  if (!m_pDoc || !m_pPage) return;
  TransferDataFromWindow();
  const CTransitionPlugin* plugin = m_pDoc->m_transitionPlugins.FindByName(m_values.transition);
  if (!plugin) return;
  // Passing the pending text lets a second visit start from the answers of the first, before
  // anything is written to the page.
  const std::string settings =
      GetTransitionSettings(plugin->Path, m_values.transitionSettings, this);
  // An empty answer is a plug-in that could not be asked: the pending settings stay.
  if (!settings.empty() && settings != m_pPage->TransProps) m_values.transitionSettings = settings;
}

bool CPagePropSettings::OnKillActive() {
  if (!m_pPage || !m_pDoc) return true;
  TransferDataFromWindow();
  const SPagePropRefusal refusal = CheckPagePropValues(m_values, *m_pPage, *m_pDoc);
  if (refusal.message.empty()) return true;
  platform::ShowMessageBox(
      refusal.message, platform::MessageButtons::Ok,
      refusal.error ? platform::MessageIcon::Error : platform::MessageIcon::Warning,
      refusal.title, this);
  // The field number picks the control, and selecting its text lets the author type over a refused
  // name at once.
  CKWS50Edit* field = refusal.field == 0 ? m_pName : m_pFile;
  field->SetFocus();
  field->SelectAll();
  return false;
}

void CPagePropSettings::OnOK() {
  if (!m_pPage || !m_pDoc) return;
  TransferDataFromWindow();
  ApplyPagePropValues(m_values, *m_pPage, *m_pDoc);
  m_pDoc->Frame().InvalidateView(true);
  if (m_pDoc->Frame().HasMainFrame()) {
    m_pDoc->Frame().RebuildPageTabs();
    m_pDoc->Frame().RefreshPageSelector();
  }
}

void CPagePropSettings::ShowHelp() { PageServices().ShowHelpTopic(kHelpTopic); }
