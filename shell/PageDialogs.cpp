/*
 * Runs the dialogs behind Goto Page, Insert Page and Organize Pages and hands their results back
 * through the CShellEditCommandHooks methods at the end, which also open the object property sheet
 * and the web address prompt. The Goto and Insert dialogs read the document to fill their lists
 * and leave any change to the caller. Organize Pages edits a private list of entries, each tied to
 * the slot its page had when the dialog opened. The document is touched after OK, when Apply
 * replays the list as removals, then renames, then moves. Slots stay meaningful only while the
 * document's page order is unchanged between building the list and Apply.
 */
#include "shell/PageDialogs.h"

#include <algorithm>
#include <filesystem>

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/filedlg.h>
#include <wx/listbox.h>
#include <wx/odcombo.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/statline.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/textdlg.h>

#include "document/CheckPointInfo.h"
#include "document/DesignDoc.h"
#include "foundation/ResizePropSheet.h"
#include "foundation/StringUtil.h"
#include "platform/framework/Prompt.h"
#include "properties/pages/SmallValueDlgs.h"
#include "properties/sheet/ObjPropSheetBuilder.h"

namespace {

// Page names and paths are held as UTF-8 in std::string, and W and U convert at the border to the
// toolkit. Bytes that are not valid UTF-8 come out of W as an empty string.
wxString W(const std::string& s) { return wxString::FromUTF8(s); }
std::string U(const wxString& s) { return s.ToStdString(wxConvUTF8); }

std::vector<std::string> PageNames(const CDesignDoc& doc) {
  std::vector<std::string> names;
  for (int i = 0; i < doc.GetPageCount(); ++i)
    if (const CKivraMenuPage* page = doc.GetPage(i)) names.push_back(page->Name);
  return names;
}

// Does nothing when there is no global document, since the help hook is reached through it.
void ShowHelp(const char* topic) {
  if (g_pDesignDoc) g_pDesignDoc->EditorHooks().ShowHelpTopic(topic);
}

}  // namespace

// ---- Goto Page ----

CGoToPageDlg::CGoToPageDlg(wxWindow* parent, const CDesignDoc& doc)
    : wxDialog(parent, IDD, "Goto Page"), m_doc(doc) {
  auto* top = new wxBoxSizer(wxVERTICAL);
  auto* row = new wxBoxSizer(wxHORIZONTAL);
  row->Add(new wxStaticText(this, wxID_ANY, "&Page:"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
  // The toolkit's own combo box keeps a menu item for every name and searched them at each
  // name added (a second for 2500 pages); this one draws only the names in sight.
  m_pPage = new wxOwnerDrawnComboBox(this, IDC_PAGE, "", wxDefaultPosition, wxSize(240, -1), 0,
                                     nullptr, wxTE_PROCESS_ENTER);
  // Enter in the box goes to the page typed, as OK does.
  m_pPage->Bind(wxEVT_TEXT_ENTER, &CGoToPageDlg::OnOk, this);
  row->Add(m_pPage, 1, wxEXPAND);
  top->Add(row, 0, wxEXPAND | wxALL, 10);
  top->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 10);
  SetSizerAndFit(top);
  CentreOnOwner(*this);
  // The handler does not skip the event, so the toolkit's own OK handling does not run and the
  // dialog stays open until OnOk calls EndModal.
  Bind(wxEVT_BUTTON, &CGoToPageDlg::OnOk, this, wxID_OK);
  // Escape closes an open list first, as it does in the toolkit's own combo box.
  Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& e) {
    if (e.GetKeyCode() == WXK_ESCAPE && m_pPage->IsPopupShown())
      m_pPage->Dismiss();
    else
      e.Skip();
  });
}

// The toolkit calls this as the dialog is shown, so m_strPageName must be set before ShowModal to
// appear as the preset name.
bool CGoToPageDlg::TransferDataToWindow() {
  // One call for the whole list: item by item, a project of thousands of pages took seconds.
  wxArrayString names;
  for (const std::string& name : PageNames(m_doc)) names.Add(W(name));
  m_pPage->Set(names);
  m_pPage->SetValue(W(m_strPageName));
  // With the preset name selected, the first key typed replaces it.
  m_pPage->SelectAll();
  // The typing goes to the box's own text field.
  if (wxTextCtrl* text = m_pPage->GetTextCtrl())
    text->SetFocus();
  else
    m_pPage->SetFocus();
  return true;
}

// Compares names exactly, case included, and returns the index of the first match, or -1 when
// there is none. An empty name is looked up like any other.
int CGoToPageDlg::FindPage(const CDesignDoc& doc, const std::string& name) {
  for (int i = 0; i < doc.GetPageCount(); ++i)
    if (const CKivraMenuPage* page = doc.GetPage(i); page && page->Name == name) return i;
  return -1;
}

// Shared by the OK button and Enter in the box. A name that isn't found leaves the dialog open
// with the text as typed, and m_nChosenIndex is written only on success, just before the dialog
// ends.
void CGoToPageDlg::OnOk(wxCommandEvent&) {
  m_strPageName = U(m_pPage->GetValue());
  const int index = FindPage(m_doc, m_strPageName);
  if (index < 0) {
    platform::ShowMessageBox("That page does not exist.", platform::MessageButtons::Ok,
                             platform::MessageIcon::Error, "Error", this);
    return;
  }
  m_nChosenIndex = index;
  m_bFound = 1;
  EndModal(wxID_OK);
}

// ---- Insert Page ----

CInsertPageDlg::CInsertPageDlg(wxWindow* parent, const CDesignDoc& doc)
    : wxDialog(parent, IDD, "Insert Page", wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      m_doc(doc) {
  auto* top = new wxBoxSizer(wxVERTICAL);

  // The position radios and the page type radios sit in separate static boxes, and the first of
  // each set carries wxRB_GROUP, so choosing in one set leaves the other alone.
  auto* position = new wxStaticBoxSizer(wxVERTICAL, this, "Position");
  wxWindow* pbox = position->GetStaticBox();
  auto* prow = new wxBoxSizer(wxHORIZONTAL);
  m_pBefore = new wxRadioButton(pbox, IDC_BEFORE, "&Before", wxDefaultPosition, wxDefaultSize,
                                wxRB_GROUP);
  m_pAfter = new wxRadioButton(pbox, IDC_AFTER, "A&fter");
  prow->Add(m_pBefore, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 8);
  prow->Add(m_pAfter, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 8);
  m_pReference = new wxChoice(pbox, IDC_REFERENCE);
  prow->Add(m_pReference, 1, wxEXPAND);
  position->Add(prow, 0, wxEXPAND | wxALL, 6);
  top->Add(position, 0, wxEXPAND | wxALL, 10);

  auto* type = new wxStaticBoxSizer(wxVERTICAL, this, "Page");
  wxWindow* tbox = type->GetStaticBox();
  m_pBlank = new wxRadioButton(tbox, IDC_BLANK, "B&lank page", wxDefaultPosition, wxDefaultSize,
                               wxRB_GROUP);
  type->Add(m_pBlank, 0, wxALL, 6);
  m_pFileType = new wxRadioButton(tbox, IDC_FILE_TYPE, "&Exported page file:");
  type->Add(m_pFileType, 0, wxLEFT | wxRIGHT | wxTOP, 6);
  auto* frow = new wxBoxSizer(wxHORIZONTAL);
  m_pFile = new wxTextCtrl(tbox, IDC_FILE, "", wxDefaultPosition, wxSize(260, -1));
  m_pBrowse = new wxButton(tbox, IDC_BROWSE, "...", wxDefaultPosition, wxDefaultSize,
                           wxBU_EXACTFIT);
  m_pBrowse->SetToolTip("Browse for file");
  frow->Add(m_pFile, 1, wxEXPAND | wxRIGHT, 4);
  frow->Add(m_pBrowse, 0);
  type->Add(frow, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 6);
  m_pCopy = new wxRadioButton(tbox, IDC_COPY, "&Copy of page:");
  type->Add(m_pCopy, 0, wxLEFT | wxRIGHT | wxTOP, 6);
  m_pSource = new wxChoice(tbox, IDC_SOURCE);
  type->Add(m_pSource, 0, wxEXPAND | wxALL, 6);
  top->Add(type, 1, wxEXPAND | wxLEFT | wxRIGHT, 10);

  top->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL | wxHELP), 0, wxEXPAND | wxALL, 10);
  SetSizerAndFit(top);
  // The size just fitted becomes the minimum, so resizing can't squeeze the controls below their
  // natural size.
  SetMinSize(GetSize());
  CentreOnOwner(*this);

  // Each of the three radios recomputes the whole enabled state, so it doesn't matter which one
  // was left and which was chosen.
  for (wxRadioButton* radio : {m_pBlank, m_pFileType, m_pCopy})
    radio->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { EnableByType(); });
  m_pBrowse->Bind(wxEVT_BUTTON, &CInsertPageDlg::OnBrowse, this);
  Bind(wxEVT_BUTTON, &CInsertPageDlg::OnOk, this, wxID_OK);
  Bind(wxEVT_BUTTON, [](wxCommandEvent&) { ShowHelp("INSERT_PAGE"); }, wxID_HELP);
}

bool CInsertPageDlg::TransferDataToWindow() {
  // A reference of -1 means the caller chose none, so the current page is proposed. If that is -1
  // too, the range check below leaves the list without a selection, and GetChoice later turns this
  // into position 0.
  if (m_nReferenceIndex == -1) m_nReferenceIndex = m_doc.GetCurrentPageIndex();
  m_pReference->Clear();
  m_pSource->Clear();
  for (const std::string& name : PageNames(m_doc)) {
    m_pReference->Append(W(name));
    m_pSource->Append(W(name));
  }
  if (!m_pSource->IsEmpty()) m_pSource->SetSelection(m_nSourceIndex >= 0 ? m_nSourceIndex : 0);
  if (m_nReferenceIndex >= 0 && m_nReferenceIndex < int(m_pReference->GetCount()))
    m_pReference->SetSelection(m_nReferenceIndex);
  (m_nPosition == 1 ? m_pAfter : m_pBefore)->SetValue(true);
  (m_nType == 1 ? m_pFileType : m_nType == 2 ? m_pCopy : m_pBlank)->SetValue(true);
  m_pFile->SetValue(W(m_strFile));
  // Setting radio buttons from code sends no event, so the fields must be brought in line with the
  // chosen type here.
  EnableByType();
  return true;
}

// The type is 1 for a file, 2 for a copy and 0 for a blank page, and the position is 1 for after.
// These numbers reach InsertPage through GetChoice. A list without a selection gives -1.
bool CInsertPageDlg::TransferDataFromWindow() {
  m_nType = m_pFileType->GetValue() ? 1 : m_pCopy->GetValue() ? 2 : 0;
  m_nPosition = m_pAfter->GetValue() ? 1 : 0;
  m_strFile = U(m_pFile->GetValue());
  m_nSourceIndex = m_pSource->GetSelection();
  m_nReferenceIndex = m_pReference->GetSelection();
  return true;
}

void CInsertPageDlg::EnableByType() {
  const bool file = m_pFileType->GetValue();
  m_pFile->Enable(file);
  m_pBrowse->Enable(file);
  m_pSource->Enable(m_pCopy->GetValue());
}

void CInsertPageDlg::OnBrowse(wxCommandEvent&) {
  wxFileDialog dlg(this, "Import Page", "", "*.xpg",
                   "Exported Kivra Page File (*.xpg)|*.xpg|Zip Files (*.zip)|*.zip|All Files "
                   "(*.*)|*",
                   wxFD_OPEN | wxFD_FILE_MUST_EXIST);
  if (dlg.ShowModal() == wxID_OK) m_pFile->SetValue(dlg.GetPath());
}

// Only type 1 can be refused; blank pages and copies pass at once. An empty answer means the
// choice is accepted. Being static and free of controls, the check can be called without a dialog.
std::string CInsertPageDlg::Refusal(int type, const std::string& file) {
  if (type != 1) return {};
  if (file.empty()) return "Enter an exported page file.";
  // With an error code the call doesn't throw. A path that can't be examined yields false and is
  // reported as not existing.
  std::error_code ec;
  if (!std::filesystem::exists(file, ec)) return "Exported page file does not exist.";
  return {};
}

void CInsertPageDlg::OnOk(wxCommandEvent&) {
  // This handler replaces the toolkit's OK handling, which would have moved the values out of the
  // controls, so it must do so itself before checking them.
  TransferDataFromWindow();
  const std::string refusal = Refusal(m_nType, m_strFile);
  if (!refusal.empty()) {
    platform::ShowMessageBox(refusal, platform::MessageButtons::Ok, platform::MessageIcon::Warning,
                             "Notice", this);
    // A refusal concerns only the file, so the focus goes to the file field.
    m_pFile->SetFocus();
    return;
  }
  EndModal(wxID_OK);
}

// Reads only the members, not the controls, so it is meaningful after OnOk has transferred them.
SInsertPageChoice CInsertPageDlg::GetChoice() const {
  SInsertPageChoice choice;
  choice.source = m_nType;
  choice.after = m_nPosition == 1;
  // Without a reference page the new page goes first.
  choice.position = std::max(0, m_nReferenceIndex);
  choice.sourcePage = m_nSourceIndex;
  choice.file = m_strFile;
  return choice;
}

// ---- Organize Pages: the model ----

COrganizePagesList::COrganizePagesList(const CDesignDoc& doc) {
  for (int i = 0; i < doc.GetPageCount(); ++i)
    if (const CKivraMenuPage* page = doc.GetPage(i)) m_entries.push_back({i, page->Name});
  // The copy keeps the opening state: Apply finds removed pages by comparing against it, and
  // RenameRefusal still reserves its names.
  m_original = m_entries;
}

// Swaps whole entries, so a page's slot travels with its name. The changed flag is never cleared
// here: moving a page up and down again still makes Apply run, which then finds nothing to move
// yet returns true.
bool COrganizePagesList::MoveUp(int index) {
  if (!CanMoveUp(index)) return false;
  std::swap(m_entries[size_t(index)], m_entries[size_t(index - 1)]);
  return m_bChanged = true;
}

bool COrganizePagesList::MoveDown(int index) {
  if (!CanMoveDown(index)) return false;
  std::swap(m_entries[size_t(index)], m_entries[size_t(index + 1)]);
  return m_bChanged = true;
}

bool COrganizePagesList::Remove(int index) {
  if (!CanRemove(index)) return false;
  m_entries.erase(m_entries.begin() + index);
  return m_bChanged = true;
}

// Returns the reason a name can't be used, or an empty string. Case is ignored, but the entry's
// own slot is left out, so "intro" may become "Intro".
std::string COrganizePagesList::RenameRefusal(int index, const std::string& name) const {
  if (index < 0 || index >= Count()) return "Select a page.";
  if (name.empty()) return "Enter a page name.";
  // Names of pages still listed and of pages about to be removed alike: a removal can be
  // undone, and two pages of one name are never made.
  for (const Entry& e : m_original)
    if (e.slot != m_entries[size_t(index)].slot && AsciiLower(e.name) == AsciiLower(name))
      return "A page with that name already exists.";
  // The first loop covers the opening names, this one the names given since. If "A" was renamed to
  // "B", no other page may take either, so the renames in Apply never meet a name another listed
  // page still holds.
  for (const Entry& e : m_entries)
    if (e.slot != m_entries[size_t(index)].slot && AsciiLower(e.name) == AsciiLower(name))
      return "A page with that name already exists.";
  return {};
}

bool COrganizePagesList::Rename(int index, const std::string& name) {
  // The refusal check also rejects an index out of range, which makes the indexing below valid.
  if (!RenameRefusal(index, name).empty()) return false;
  // Keeping the same name counts as success but doesn't mark the list as changed.
  if (m_entries[size_t(index)].name == name) return true;
  m_entries[size_t(index)].name = name;
  return m_bChanged = true;
}

int COrganizePagesList::FindStart(const std::string& prefix) const {
  if (prefix.empty()) return 0;
  const std::string lower = AsciiLower(prefix);
  // Searching backwards from position 0 can match only at the start of the name, which makes this
  // a prefix test. The first match in list order wins, and without one the first entry is used.
  for (int i = 0; i < Count(); ++i)
    if (AsciiLower(m_entries[size_t(i)].name).rfind(lower, 0) == 0) return i;
  return 0;
}

// Returns whether the document was changed, or, once the removals are through, that the list had
// been edited. The order vector mirrors the document at every step, so an entry's original slot
// can be turned into its present position.
bool COrganizePagesList::Apply(CDesignDoc& doc) const {
  if (!m_bChanged) return false;
  // The slots the pages have now, kept up to date while pages go and move.
  std::vector<int> order;  // original slot of the page at each position
  for (int i = 0; i < doc.GetPageCount(); ++i) order.push_back(i);
  // A slot no longer in order yields order.size(), one past the last position.
  auto positionOf = [&](int slot) {
    return int(std::find(order.begin(), order.end(), slot) - order.begin());
  };

  std::vector<int32_t> removed;
  // m_original runs in ascending slot order, so removed does as well, which the backward walk
  // below relies on.
  for (const Entry& e : m_original)
    if (std::none_of(m_entries.begin(), m_entries.end(),
                     [&](const Entry& kept) { return kept.slot == e.slot; }))
      removed.push_back(e.slot);
  if (!removed.empty()) {
    const int gone = doc.RemovePages(removed, true);
    // The pages gone are taken to be the highest slots of the list. With removed {1, 3, 5} and
    // gone 2, slots 5 and 3 leave order and 1 stays. Erasing from the back keeps the lower indexes
    // valid, because here position and slot are still equal.
    for (auto it = removed.rbegin(); it != removed.rbegin() + gone; ++it)
      order.erase(order.begin() + *it);
    // Cancelled: the pages not yet deleted stay where they are, and nothing more is changed.
    if (gone < int(removed.size())) return gone > 0;
  }

  // Renames come after the removals, so positions are looked up rather than taken from the slot:
  // once slot 1 is gone, slot 3 stands at position 2.
  for (const Entry& e : m_entries) {
    const int at = positionOf(e.slot);
    const CKivraMenuPage* page = doc.GetPage(at);
    // A page that already has its final name gets no checkpoint, so undo holds no empty steps.
    if (!page || page->Name == e.name) continue;
    doc.CreateCheckpoint(CP_PAGE_RENAMED, "Rename Page", false, at, true);
    doc.RenamePage(at, e.name, true);
  }

  // Positions below target are already final, so a page is found at target or further down. For
  // wanted slots 2, 0, 1 and order 0, 1, 2, the first pass moves position 2 to 0, which gives 2,
  // 0, 1, and the other passes find nothing to do.
  for (int target = 0; target < int(m_entries.size()); ++target) {
    const int from = positionOf(m_entries[size_t(target)].slot);
    if (from == target || from >= int(order.size())) continue;
    // from > target: the page goes before the one now at target.
    doc.CreateCheckpoint(CP_PAGE_MOVED, "Page Move", false,
                         std::pair<int32_t, int32_t>(from, target), true);
    doc.MovePage(from, target, false);
    // Repeats the move in order. As from is greater than target, taking the slot out first doesn't
    // shift the place where it goes back in.
    const int slot = order[size_t(from)];
    order.erase(order.begin() + from);
    order.insert(order.begin() + target, slot);
  }
  return true;
}

// ---- Organize Pages: the dialog ----

COrganizePagesDlg::COrganizePagesDlg(wxWindow* parent, const CDesignDoc& doc,
                                     const std::string& selectName)
    : wxDialog(parent, IDD, "Organize Pages", wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      m_list(doc) {
  auto* top = new wxBoxSizer(wxVERTICAL);
  m_pList = new wxListBox(this, IDC_PAGE_LIST, wxDefaultPosition, wxSize(300, 260));
  top->Add(m_pList, 1, wxEXPAND | wxALL, 10);
  auto* row = new wxBoxSizer(wxHORIZONTAL);
  m_pUp = new wxButton(this, IDC_MOVE_UP, "Move &Up");
  m_pUp->SetToolTip("Move the selected page up one position");
  m_pDown = new wxButton(this, IDC_MOVE_DOWN, "Move &Down");
  m_pDown->SetToolTip("Move the selected page down one position");
  m_pRename = new wxButton(this, IDC_RENAME, "Re&name...");
  m_pRename->SetToolTip("Give the selected page a new name");
  m_pRemove = new wxButton(this, IDC_REMOVE, "&Remove");
  m_pRemove->SetToolTip("Remove the selected page");
  for (wxButton* b : {m_pUp, m_pDown, m_pRename, m_pRemove}) row->Add(b, 0, wxRIGHT, 4);
  top->Add(row, 0, wxLEFT | wxRIGHT, 10);
  top->Add(new wxStaticLine(this, 1023), 0, wxEXPAND | wxALL, 10);
  top->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL | wxHELP), 0,
           wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 10);
  SetSizerAndFit(top);
  SetMinSize(GetSize());
  RestoreDialogPlacement(*this, "OrganizePagesDlg");

  // Selects the page to start with and sets the buttons. If the list is empty, the index 0 from
  // FindStart is out of range and Fill selects nothing.
  Fill(m_list.FindStart(selectName));
  m_pList->Bind(wxEVT_LISTBOX, [this](wxCommandEvent&) { EnableButtons(); });
  m_pList->Bind(wxEVT_LISTBOX_DCLICK, &COrganizePagesDlg::OnRename, this);
  m_pUp->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { MoveSelected(true); });
  m_pDown->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { MoveSelected(false); });
  m_pRename->Bind(wxEVT_BUTTON, &COrganizePagesDlg::OnRename, this);
  m_pRemove->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { RemoveSelected(); });
  Bind(wxEVT_BUTTON, [](wxCommandEvent&) { ShowHelp("ORGANIZE_PAGES"); }, wxID_HELP);
  // OK and Cancel both store the placement and then skip the event, without which the toolkit
  // would not go on to close the dialog.
  Bind(wxEVT_BUTTON, [this](wxCommandEvent& e) {
    SaveDialogPlacement(*this, "OrganizePagesDlg");
    e.Skip();
  }, wxID_OK);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent& e) {
    SaveDialogPlacement(*this, "OrganizePagesDlg");
    e.Skip();
  }, wxID_CANCEL);
}

// Returns null for any id other than the four page buttons.
wxButton* COrganizePagesDlg::GetButton(int id) const {
  switch (id) {
    case IDC_MOVE_UP: return m_pUp;
    case IDC_MOVE_DOWN: return m_pDown;
    case IDC_RENAME: return m_pRename;
    case IDC_REMOVE: return m_pRemove;
  }
  return nullptr;
}

// Rebuilds the list box from the model, so its rows and the entries share their indexes. Clearing
// drops the selection, and selecting from code sends no event, so the buttons are updated here.
void COrganizePagesDlg::Fill(int select) {
  m_pList->Clear();
  for (const auto& e : m_list.Entries()) m_pList->Append(W(e.name));
  if (select >= 0 && select < m_list.Count()) m_pList->SetSelection(select);
  EnableButtons();
}

void COrganizePagesDlg::EnableButtons() {
  const int sel = m_pList->GetSelection();
  m_pUp->Enable(m_list.CanMoveUp(sel));
  m_pDown->Enable(m_list.CanMoveDown(sel));
  m_pRename->Enable(sel != wxNOT_FOUND);
  m_pRemove->Enable(m_list.CanRemove(sel));
}

void COrganizePagesDlg::MoveSelected(bool up) {
  const int sel = m_pList->GetSelection();
  // The selection follows the moved page, so repeated clicks carry the same page along. A refused
  // move leaves the list box untouched.
  if (up ? m_list.MoveUp(sel) : m_list.MoveDown(sel)) Fill(up ? sel - 1 : sel + 1);
}

void COrganizePagesDlg::RemoveSelected() {
  const int sel = m_pList->GetSelection();
  // The selection stays at the same row, now the next page, or steps back at the end: removing row
  // 4 of five leaves four rows, and min(4, 3) selects row 3.
  if (m_list.Remove(sel)) Fill(std::min(sel, m_list.Count() - 1));
}

void COrganizePagesDlg::RenameSelected(const std::string& name) {
  const int sel = m_pList->GetSelection();
  const std::string refusal = m_list.RenameRefusal(sel, name);
  if (!refusal.empty()) {
    platform::ShowMessageBox(refusal, platform::MessageButtons::Ok, platform::MessageIcon::Warning,
                             "Rename Page", this);
    return;
  }
  m_list.Rename(sel, name);
  Fill(sel);
}

void COrganizePagesDlg::OnRename(wxCommandEvent&) {
  const int sel = m_pList->GetSelection();
  // A double click can arrive with nothing selected, and the entry is indexed by the selection
  // further down.
  if (sel == wxNOT_FOUND) return;
  platform::TextPromptRequest request;
  request.caption = "Rename Page";
  request.label = "Page name:";
  request.initialText = m_list.Entries()[size_t(sel)].name;
  request.parent = this;
  std::string name;
  if (platform::GetPrompt().PromptText(request, name)) RenameSelected(name);
}

// ---- Hooks ----

int CShellEditCommandHooks::RunGoToPageDlg(wxWindow* parent, const std::string& currentName) {
  if (!g_pDesignDoc) return -1;
  CGoToPageDlg dlg(parent, *g_pDesignDoc);
  dlg.m_strPageName = currentName;
  if (dlg.ShowModal() != wxID_OK) return -1;
  // The result is a page index. The caller gets -1 both for a cancelled dialog and when there is
  // no document.
  return dlg.m_nChosenIndex;
}

bool CShellEditCommandHooks::RunInsertPageDlg(wxWindow* parent, SInsertPageChoice& choice) {
  if (!g_pDesignDoc) return false;
  CInsertPageDlg dlg(parent, *g_pDesignDoc);
  if (dlg.ShowModal() != wxID_OK) return false;
  // The choice is overwritten only after OK; otherwise the caller's values stay as they were.
  choice = dlg.GetChoice();
  return true;
}

bool CShellEditCommandHooks::RunOrganizePagesDlg(wxWindow* parent, bool& changed) {
  if (!g_pDesignDoc) return false;
  const CKivraMenuPage* current = g_pDesignDoc->GetCurrentPage();
  COrganizePagesDlg dlg(parent, *g_pDesignDoc, current ? current->Name : "");
  if (dlg.ShowModal() != wxID_OK) return false;
  // Apply runs once the dialog has been accepted, so Cancel drops all edits. True means OK was
  // pressed, while changed tells the caller whether to refresh, which also covers removals that
  // were stopped partway.
  changed = dlg.List().Apply(*g_pDesignDoc);
  return true;
}

bool CShellEditCommandHooks::ShowObjectProperties(wxWindow* parent, CKivraBaseObject& object) {
  CObjPropSheetBuilder builder(g_pDesignDoc);
  // Set before the sheet is shown. Only a result of 1 is reported as true.
  builder.m_bCheckpointTaken = true;
  return builder.ShowObjectProperties(&object, parent) == 1;
}

bool CShellEditCommandHooks::AskWebAddress(wxWindow* parent, std::string& address) {
  CNewWebObjectDlg dlg(parent);
  dlg.m_strAddress = address;
  if (dlg.ShowModal() != wxID_OK) return false;
  // The address goes in as the starting text and is replaced only on OK.
  address = dlg.m_strAddress;
  return true;
}
