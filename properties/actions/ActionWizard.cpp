/*
 * Runs a two-page modal dialog that fills one action record. The select page narrows the templates
 * by category and, on leaving, stores the chosen one in the record; the settings page then finds
 * that template again by the record's name and builds the argument grid on it, so the first step
 * must succeed before the second starts. The sheet turns the pages itself, calling their
 * OnSetActive and leave checks by hand, and each page tells it which buttons apply. The record
 * changes while the dialog is open, so its content counts only when RunActionWizard returns true.
 */
#include "properties/actions/ActionWizard.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/listbox.h>
#include <wx/simplebook.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

#include <algorithm>
#include <cctype>

#include "document/DesignDoc.h"
#include "foundation/DialogFocus.h"
#include "platform/framework/Prompt.h"
#include "properties/actions/ActionArgGrid.h"
#include "properties/actions/ActionArgItems.h"
#include "properties/actions/ActionPageParts.h"
#include "scripting/ActionLibrary.h"
#include "scripting/ZUBAction.h"

namespace {

// Stands in for a name when there is no action; InitialCategoryIndex turns to the last used
// category only for this exact text.
constexpr char kNoAction[] = "-- None --";
const wxSize kPictureSize(140, 330);
// Not wxID_APPLY: the sheet relabels that one "Apply".
constexpr int kFinishId = wxID_HIGHEST + 31;

wxString W(const std::string& s) { return wxString::FromUTF8(s); }
std::string U(const wxString& s) { return std::string(s.utf8_str()); }

std::string Lower(std::string s) {
  // The cast matters for UTF-8 names: bytes above 127 can be negative as char, which std::tolower
  // must not be given.
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// Names equal but for case are ordered by their bytes, so "Page" comes before "page" and the order
// does not depend on the input.
bool LessNoCase(const std::string& a, const std::string& b) {
  const std::string la = Lower(a), lb = Lower(b);
  return la != lb ? la < lb : a < b;
}

int IndexOf(const std::vector<std::string>& list, const std::string& text) {
  const std::string wanted = Lower(text);
  for (std::size_t i = 0; i < list.size(); ++i)
    if (Lower(list[i]) == wanted) return static_cast<int>(i);
  return -1;
}

}  // namespace

// Cuts at the last dot: "Net.Ftp.Open" gives "Net.Ftp", and a name without a dot is its own
// category.
std::string ActionCategoryOf(const std::string& name) {
  const std::size_t dot = name.rfind('.');
  return dot == std::string::npos ? name : name.substr(0, dot);
}

std::vector<std::string> WizardCategories(const ActionTemplateList& templates) {
  std::vector<std::string> categories{kAllActionsCategory};
  for (const CActionTemplate* t : templates) {
    if (!t) continue;
    const std::string category = ActionCategoryOf(t->Name);
    if (IndexOf(categories, category) < 0) categories.push_back(category);
  }
  // The all-actions entry is sorted among the others, so it is not certain to be first.
  std::stable_sort(categories.begin(), categories.end(), LessNoCase);
  return categories;
}

// The order made here becomes the row order of the list box, which SelectedTemplate relies on.
ActionTemplateList WizardActionsOf(const ActionTemplateList& templates, const std::string& category) {
  ActionTemplateList actions;
  for (const CActionTemplate* t : templates)
    if (t && (category == kAllActionsCategory || ActionCategoryOf(t->Name) == category))
      actions.push_back(t);
  std::stable_sort(actions.begin(), actions.end(),
                   [](const CActionTemplate* a, const CActionTemplate* b) {
                     return LessNoCase(a->Name, b->Name);
                   });
  return actions;
}

// Gives -1 only for an empty list. A named action falls back to 0 when its category is missing.
// With no action the first category that starts with lastCategory wins, ignoring case: for
// "Dialog", "File", "System" and a last category "sys" the result is 2. An empty lastCategory
// matches at once and gives 0.
int InitialCategoryIndex(const std::vector<std::string>& categories, const std::string& actionName,
                         const std::string& lastCategory) {
  if (categories.empty()) return -1;
  if (actionName != kNoAction) return std::max(0, IndexOf(categories, ActionCategoryOf(actionName)));
  const std::string prefix = Lower(lastCategory);
  for (std::size_t i = 0; i < categories.size(); ++i)
    if (Lower(categories[i]).compare(0, prefix.size(), prefix) == 0) return static_cast<int>(i);
  return 0;
}

// An action without arguments still needs the settings page if it returns a result, for its
// "ResultVariable" item.
bool WizardOffersNext(const CActionTemplate* t) {
  return t && (!t->Arguments.empty() || ReturnsResult(*t));
}

// Choosing the same action again leaves the record alone, so arguments typed before going Back
// survive; another name starts afresh from its template.
void TakeWizardAction(CZUBAction& action, const CActionTemplate& t) {
  if (t.Name != action.Name) action.InitFromTemplate(&t);
}

// Hands out a reference because OnLeave writes through it; with no document open the value lives
// in a static that lasts as long as the program.
std::string& LastActionCategory() {
  static std::string withoutDocument;
  return g_pDesignDoc ? g_pDesignDoc->LastActionCategory : withoutDocument;
}

const CActionTemplate* FindWizardTemplate(const ActionTemplateList& templates,
                                          const std::string& name) {
  for (const CActionTemplate* t : templates)
    if (t && t->Name == name) return t;
  return nullptr;
}

// ---- Select page -----------------------------------------------------------------------------

CActWizSelectActionPage::CActWizSelectActionPage(CActionWizardSheet& sheet,
                                                 const SActionWizardInputs& inputs)
    : wxPanel(sheet.GetBookCtrl(), wxID_ANY), m_sheet(sheet), m_in(inputs) {
  auto* top = new wxBoxSizer(wxHORIZONTAL);
  top->Add(new CWizardPicture(this, IDC_PICTURE, m_in.imagePath, kPictureSize), 0, wxEXPAND);
  auto* body = new wxBoxSizer(wxVERTICAL);
  body->Add(new wxStaticText(this, wxID_ANY, "Step 1: Choose a category of actions"), 0,
            wxBOTTOM, 4);
  m_pCategories = new wxChoice(this, IDC_CATEGORY);
  body->Add(m_pCategories, 0, wxEXPAND | wxBOTTOM, 10);
  body->Add(new wxStaticText(this, wxID_ANY, "Step 2: Choose the action"), 0, wxBOTTOM, 4);
  m_pActions = new wxListBox(this, IDC_ACTIONS, wxDefaultPosition, wxSize(260, 160), 0, nullptr,
                             wxLB_SINGLE | wxLB_NEEDED_SB);
  body->Add(m_pActions, 1, wxEXPAND | wxBOTTOM, 10);
  auto* frame = new wxStaticBoxSizer(wxVERTICAL, this, "Selected action");
  frame->GetStaticBox()->SetId(IDC_FRAME);
  m_pName = new CActionLinkLabel(frame->GetStaticBox(), IDC_NAME);
  m_pName->SetClickCallback([this] {
    if (m_in.help) m_in.help(U(m_pName->GetLabel()));
  });
  frame->Add(m_pName, 0, wxALL, 4);
  m_pDescription = new wxStaticText(frame->GetStaticBox(), IDC_DESCRIPTION, wxString(),
                                    wxDefaultPosition, wxSize(-1, 48), wxST_NO_AUTORESIZE);
  frame->Add(m_pDescription, 0, wxEXPAND | wxALL, 4);
  body->Add(frame, 0, wxEXPAND);
  top->Add(body, 1, wxEXPAND | wxALL, 12);
  SetSizer(top);

  // Only the categories are filled here. The selection waits for OnSetActive, which needs the
  // sheet's buttons to exist.
  if (m_in.templates)
    for (const std::string& c : WizardCategories(*m_in.templates)) m_pCategories->Append(W(c));
  m_pCategories->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { FillActions(); });
  m_pActions->Bind(wxEVT_LISTBOX, [this](wxCommandEvent&) { ShowSelected(); });
  m_pActions->Bind(wxEVT_LISTBOX_DCLICK, [this](wxCommandEvent&) {
    const CActionTemplate* t = SelectedTemplate();
    if (!t) return;
    if (!t->Arguments.empty())
      m_sheet.Next();
    else
      m_sheet.Finish();
  });
  m_pDescription->Bind(wxEVT_SIZE, [this](wxSizeEvent& e) {
    e.Skip();
    // The floor of 40 keeps the wrap width usable while the label is still tiny or has no width.
    m_pDescription->Wrap(std::max(40, e.GetSize().x));
  });
}

// SetSelection raises no event, so the actions are refilled by hand; an index out of range keeps
// the current category.
void CActWizSelectActionPage::SelectCategory(int index) {
  if (index >= 0 && index < static_cast<int>(m_pCategories->GetCount()))
    m_pCategories->SetSelection(index);
  FillActions();
}

void CActWizSelectActionPage::SelectAction(int index) {
  if (index >= 0 && index < static_cast<int>(m_pActions->GetCount()))
    m_pActions->SetSelection(index);
  ShowSelected();
}

const CActionTemplate* CActWizSelectActionPage::SelectedTemplate() const {
  const int index = m_pActions->GetSelection();
  // Rows and m_shown run in parallel, as FillActions fills both in one order; sorting the list box
  // would break the match.
  return index >= 0 && static_cast<std::size_t>(index) < m_shown.size() ? m_shown[index] : nullptr;
}

void CActWizSelectActionPage::FillActions() {
  m_pActions->Clear();
  m_shown.clear();
  if (!m_in.templates) {
    platform::ShowMessageBox("Error, template pointer lost.", platform::MessageButtons::Ok,
                             platform::MessageIcon::Error, "", this);
    return;
  }
  m_shown = WizardActionsOf(*m_in.templates, U(m_pCategories->GetStringSelection()));
  for (const CActionTemplate* t : m_shown) m_pActions->Append(W(t->Name));
  if (!m_shown.empty()) m_pActions->SetSelection(0);
  ShowSelected();
}

void CActWizSelectActionPage::ShowSelected() {
  const int index = m_pActions->GetSelection();
  const std::string name = index >= 0 ? U(m_pActions->GetString(index)) : std::string();
  const CActionTemplate* t = m_in.templates ? FindWizardTemplate(*m_in.templates, name) : nullptr;
  m_pName->SetLabel(t ? W(t->Name) : wxString());
  m_pName->SetCursor(t ? wxCursor(wxCURSOR_HAND) : wxNullCursor);
  m_pDescription->SetLabel(t ? W(t->Description) : wxString());
  m_pDescription->Wrap(std::max(40, m_pDescription->GetSize().x));
  const bool next = WizardOffersNext(t);
  // Next and Finish exclude each other: an action with nothing to set can be finished from this
  // page.
  m_sheet.SetWizardButtons(false, next, !next);
  Layout();
}

void CActWizSelectActionPage::OnSetActive() {
  m_strCurrentAction = m_in.action ? m_in.action->Name : std::string(kNoAction);
  std::vector<std::string> categories;
  for (unsigned i = 0; i < m_pCategories->GetCount(); ++i)
    categories.push_back(U(m_pCategories->GetString(i)));
  const int category = InitialCategoryIndex(categories, m_strCurrentAction, LastActionCategory());
  SelectCategory(category < 0 ? 0 : category);
  int action = 0;
  if (m_strCurrentAction != kNoAction) {
    const int found = m_pActions->FindString(W(m_strCurrentAction), true);
    if (found != wxNOT_FOUND) action = found;
  }
  SelectAction(action);
}

bool CActWizSelectActionPage::OnLeave() {
  if (m_pActions->GetSelection() == wxNOT_FOUND) {
    platform::ShowMessageBox("Select an action to continue.", platform::MessageButtons::Ok,
                             platform::MessageIcon::Warning, "Select Action", this);
    return false;
  }
  const CActionTemplate* t = SelectedTemplate();
  if (!t) {
    platform::ShowMessageBox("The selected action is invalid.", platform::MessageButtons::Ok,
                             platform::MessageIcon::Warning, "Data Error", this);
    return false;
  }
  // The record has to be filled before the page turns, because the settings page looks up its
  // template by the record's name.
  if (m_in.action) TakeWizardAction(*m_in.action, *t);
  m_strCurrentAction = t->Name;
  // Reached only after both checks pass, so Cancel alone does not change the remembered category.
  LastActionCategory() = U(m_pCategories->GetStringSelection());
  return true;
}

void CActWizSelectActionPage::ShowHelp() {
  if (const CActionTemplate* t = SelectedTemplate()) ShowActionHelp(t->Name);
}

// ---- Settings page ---------------------------------------------------------------------------

CActWizSettingsPage::CActWizSettingsPage(CActionWizardSheet& sheet,
                                         const SActionWizardInputs& inputs)
    : wxPanel(sheet.GetBookCtrl(), wxID_ANY), m_sheet(sheet), m_in(inputs) {
  auto* top = new wxBoxSizer(wxHORIZONTAL);
  top->Add(new CWizardPicture(this, IDC_PICTURE, m_in.imagePath, kPictureSize), 0, wxEXPAND);
  auto* body = new wxBoxSizer(wxVERTICAL);
  m_pStep = new wxStaticText(this, IDC_STEP, "Step 3: Set the action's arguments");
  body->Add(m_pStep, 0, wxEXPAND | wxBOTTOM, 6);
  // Stays empty until OnSetActive, when an action is chosen and the grid can be made for it.
  m_pGridArea = new wxPanel(this, IDC_GRID_FRAME);
  m_pGridArea->SetSizer(new wxBoxSizer(wxVERTICAL));
  body->Add(m_pGridArea, 1, wxEXPAND | wxBOTTOM, 6);
  m_pLink = new CActionLinkLabel(this, IDC_LINK, "Learn more about this action");
  m_pLink->SetClickCallback([this] {
    if (m_in.action && m_in.help && !m_in.action->Name.empty()) m_in.help(m_in.action->Name);
  });
  body->Add(m_pLink, 0, wxEXPAND);
  top->Add(body, 1, wxEXPAND | wxALL, 12);
  SetSizer(top);
}

void CActWizSettingsPage::OnSetActive() {
  m_sheet.SetWizardButtons(true, false, true);
  const CActionTemplate* t =
      m_in.action && m_in.templates ? FindWizardTemplate(*m_in.templates, m_in.action->Name)
                                    : nullptr;
  if (m_in.action) m_pStep->SetLabel(W("Step 3: Set the arguments of " + m_in.action->Name));
  if (!m_bInitialised) {
    // The grid is made when the page is first shown, for the action chosen by then.
    m_bInitialised = true;
    auto* grid = new CActionArgGrid;
    if (t && grid->Create(wxRect(wxPoint(0, 0), m_pGridArea->GetClientSize()), m_pGridArea,
                          IDC_GRID, m_in.action, t)) {
      m_pGrid = grid;
      m_pGrid->SetDescBoxHeight(65, false);  // applied at the first size event
      m_pGridArea->GetSizer()->Add(m_pGrid, 1, wxEXPAND);
      m_pGrid->Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        event.Skip();
        if (event.GetSize().x > 0) m_pGrid->SetSplitterPosition(event.GetSize().x * 3 / 10);
      });
      Layout();
      return;
    }
    // m_bInitialised is already set, so later visits neither try again nor repeat the message;
    // m_pGrid stays null and ReadBack passes.
    delete grid;
    platform::ShowMessageBox("Action grid could not be created.", platform::MessageButtons::Ok,
                             platform::MessageIcon::Error, "Creation Error", this);
    return;
  }
  if (m_pGrid && m_in.action) {
    // The action may have changed on the select page, so the old items go before the new template
    // comes in and Build makes its items.
    m_pGrid->ResetContent();
    m_pGrid->SetTemplate(t);
    m_pGrid->Build();
    // Rebuilding need not resize the grid, so the size handler may not run and the divider is set
    // here: 300 pixels give 90.
    m_pGrid->SetSplitterPosition(m_pGrid->GetClientSize().x * 3 / 10);
  }
  Layout();
}

bool CActWizSettingsPage::ReadBack() {
  // Without a grid there is nothing to check, so the wizard can still finish with the record as it
  // stands.
  if (!m_pGrid || !m_in.action) return true;
  std::string message;
  if (m_pGrid->ReadBack(message, *m_in.action)) return true;
  platform::ShowMessageBox(message, platform::MessageButtons::Ok, platform::MessageIcon::Error,
                           "Data Validation Error", this);
  return false;
}

void CActWizSettingsPage::ShowHelp() {
  if (m_in.action) ShowActionHelp(m_in.action->Name);
}

// ---- Sheet -----------------------------------------------------------------------------------

CActionWizardSheet::CActionWizardSheet(wxWindow* parent, const SActionWizardInputs& inputs) {
  Create("Action Properties: ", parent);
  m_strPlacementName = "ActionProps";
  m_pSelect = new CActWizSelectActionPage(*this, inputs);
  m_pSettings = new CActWizSettingsPage(*this, inputs);
  GetBookCtrl()->AddPage(m_pSelect, "Select Action");
  GetBookCtrl()->AddPage(m_pSettings, "Action Settings");

  auto* row = new wxBoxSizer(wxHORIZONTAL);
  row->Add(new wxButton(this, wxID_HELP, "&Help"), 0, wxRIGHT, 6);
  row->AddStretchSpacer();
  m_pBack = new wxButton(this, wxID_BACKWARD, "< &Back");
  m_pNext = new wxButton(this, wxID_FORWARD, "&Next >");
  m_pFinish = new wxButton(this, kFinishId, "&Finish");
  row->Add(m_pBack, 0, wxRIGHT, 2);
  row->Add(m_pNext, 0, wxRIGHT, 2);
  row->Add(m_pFinish, 0, wxRIGHT, 10);
  row->Add(new wxButton(this, wxID_CANCEL, "Cancel"));
  GetInnerSizer()->Add(row, 0, wxEXPAND | wxALL, 8);
  SetEscapeId(wxID_CANCEL);

  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Back(); }, wxID_BACKWARD);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Next(); }, wxID_FORWARD);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Finish(); }, kFinishId);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
    if (GetActivePage() == 0)
      m_pSelect->ShowHelp();
    else
      m_pSettings->ShowHelp();
  }, wxID_HELP);
  // The hook sees F1 before the focused grid editor does; on the select page the key goes on to
  // its usual handling.
  Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& event) {
    if (event.GetKeyCode() == WXK_F1 && GetActivePage() == 1)
      m_pSettings->ShowHelp();
    else
      event.Skip();
  });

  LayoutDialog();
  SetMinSize(wxSize(560, 440));
  SetSize(wxSize(620, 480));
  m_pSelect->OnSetActive();
}

// A book without tabs, so the pages change only through Next and Back.
wxBookCtrlBase* CActionWizardSheet::CreateBookCtrl() {
  return new wxSimplebook(this, wxID_ANY);
}

int CActionWizardSheet::GetActivePage() const { return GetBookCtrl()->GetSelection(); }

void CActionWizardSheet::SetWizardButtons(bool back, bool next, bool finish) {
  // The pages are made before the buttons, so a call that early does nothing; one test covers all
  // three buttons, which are created together.
  if (!m_pBack) return;
  m_pBack->Enable(back);
  m_pNext->Show(next);
  m_pFinish->Show(finish);
  (next ? m_pNext : m_pFinish)->SetDefault();
  // Next and Finish take turns in the row, and hiding one does not close its gap until the sizer
  // is laid out again.
  if (wxSizer* sizer = m_pNext->GetContainingSizer()) sizer->Layout();
}

void CActionWizardSheet::Next() {
  // OnLeave is tested last because it can show a message and changes the record.
  if (GetActivePage() != 0 || !m_pNext->IsShown() || !m_pSelect->OnLeave()) return;
  GetBookCtrl()->ChangeSelection(1);
  m_pSettings->OnSetActive();
  FocusFirstField(m_pSettings);
}

void CActionWizardSheet::Back() {
  if (GetActivePage() != 1) return;
  // A failed check shows its message but does not stop the page from turning; the record keeps
  // what was typed.
  m_pSettings->ReadBack();
  GetBookCtrl()->ChangeSelection(0);
  m_pSelect->OnSetActive();
  FocusFirstField(m_pSelect);
}

void CActionWizardSheet::Finish() {
  const bool done = GetActivePage() == 0 ? m_pSelect->OnLeave() : m_pSettings->ReadBack();
  if (done) EndModal(wxID_OK);
}

// Returned by reference so the modal loop can be replaced; the Edit Action sheet and the wizard
// both run through it.
std::function<int(wxDialog&)>& ActionSheetRunner() {
  static std::function<int(wxDialog&)> runner = [](wxDialog& sheet) { return sheet.ShowModal(); };
  return runner;
}

bool RunActionWizard(wxWindow* parent, const SActionWizardInputs& inputs) {
  if (!inputs.action) return false;
  CActionWizardSheet sheet(parent, inputs);
  return ActionSheetRunner()(sheet) == wxID_OK;
}
