/*
 * Asks for the name and parent folder of a project about to be created and checks that the
 * resulting folder can be used. OK runs Accept, which takes over the typed location, offers to
 * create a missing parent, and passes name and folders to CheckImportTarget. That function asks
 * nothing and returns a code; Accept turns it into a message, an overwrite question or success. A
 * refusal leaves the dialog open, with the focus on the box to correct where a message was shown.
 */
#include "settings/ImportProjectDlg.h"

#include <wx/artprov.h>
#include <wx/bmpbuttn.h>
#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <cstdlib>
#include <filesystem>

#include "foundation/Paths.h"
#include "foundation/ResizePropSheet.h"
#include "platform/framework/Prompt.h"
#include "resources/ShellFolderDialog.h"
#include "settings/ProjectLocation.h"

namespace fs = std::filesystem;
using platform::MessageAnswer;
using platform::MessageButtons;
using platform::MessageIcon;

namespace {

// Makes two spellings of one folder comparable: links in the existing part are resolved, "." and
// ".." are folded, and trailing separators and case are dropped. The folder need not exist.
std::string SameFolderKey(const std::string& folder) {
  std::error_code ec;
  std::string key = fs::weakly_canonical(StoredToNativePath(folder), ec).string();
  // When the path cannot be resolved, the comparison falls back to its plain native spelling.
  if (ec) key = StoredToNativePath(folder);
  key = RemoveTrailingSeparators(key);
  // Project folders are compared without regard to case, as names of the original's.
  for (char& c : key) c = char(std::tolower(static_cast<unsigned char>(c)));
  return key;
}

}  // namespace

// With HOME set to /home/me, "  ~/Work/ " is trimmed to "~/Work/", becomes "/home/me/Work/" and is
// returned as "/home/me/Work". A form such as "~name" is not expanded.
std::string TypedFolderPath(const std::string& typed) {
  std::string path = typed;
  const auto first = path.find_first_not_of(" \t");
  if (first == std::string::npos) return {};
  path = path.substr(first, path.find_last_not_of(" \t") - first + 1);
  // "~" is the home folder, as in the file dialogs.
  if (path == "~" || path.rfind("~/", 0) == 0) {
    const char* home = std::getenv("HOME");
    // Without a home folder "~" has no meaning, so the input counts as no usable path.
    if (!home || !*home) return {};
    path = std::string(home) + path.substr(1);
  }
  path = StoredToNativePath(path);
  if (path.empty() || path.front() != '/') return {};
  const std::string trimmed = RemoveTrailingSeparators(path);
  // When trimming the separators leaves nothing, the path was the root, which must stay "/" rather
  // than look like a refusal.
  return trimmed.empty() ? "/" : trimmed;
}

// The name is judged first, because it is then joined to the parent folder. Once that join
// succeeds, folder stays filled even when a later check refuses the target.
ImportTargetCheck CheckImportTarget(const SImportTarget& target, std::string& folder) {
  folder.clear();
  switch (CheckProjectName(target.name)) {
    case NameCheck::Empty:
      return ImportTargetCheck::EmptyName;
    case NameCheck::ReservedCharacter:
      return ImportTargetCheck::ReservedCharacter;
    case NameCheck::DotsOrBlanks:
      return ImportTargetCheck::DotsOrBlanks;
    case NameCheck::Ok:
      break;
  }
  if (!ProjectFolderBelow(target.parentFolder, target.name, folder))
    return ImportTargetCheck::NotDirectChild;
  if (!target.sourceLocation.empty()) {
    // Tested before the overlap so that the identical folder gets its own message. Case does not
    // count: the target /p/Demo and the source /p/demo are taken as the same folder.
    if (SameFolderKey(folder) == SameFolderKey(target.sourceLocation))
      return target.saveAs ? ImportTargetCheck::SameAsProject : ImportTargetCheck::SameAsSource;
    // Deleting or copying into such a folder would destroy the source or never end.
    if (FoldersOverlap(folder, target.sourceLocation)) return ImportTargetCheck::OverlapsSource;
  }
  std::error_code ec;
  // symlink_status looks at the entry itself, so a link whose target is missing still counts as
  // existing.
  return fs::exists(fs::symlink_status(folder, ec)) ? ImportTargetCheck::Exists
                                                    : ImportTargetCheck::Ok;
}

std::string ImportTargetMessage(ImportTargetCheck check) {
  switch (check) {
    case ImportTargetCheck::EmptyName:
      return "You must enter a project name.";
    case ImportTargetCheck::ReservedCharacter:
      return kProjectNameCharsMessage;
    case ImportTargetCheck::DotsOrBlanks:
      return kDotsOrBlanksMessage;
    case ImportTargetCheck::NotDirectChild:
      return "The project folder must be a folder of its own inside the chosen location.";
    case ImportTargetCheck::SameAsProject:
      return "That is already the name and save location of the project. You cannot perform a "
             "Save As operation to the same location.";
    case ImportTargetCheck::SameAsSource:
      return "You cannot import a project to the same location as the original project.\r\n\r\n"
             "Please change either the project name or the project location.";
    case ImportTargetCheck::OverlapsSource:
      return "The new project folder cannot hold the original project's folder or lie inside "
             "it.\r\n\r\nPlease change either the project name or the project location.";
    case ImportTargetCheck::Ok:
    // Exists is put to the user as a question by Accept, so it has no refusal text.
    case ImportTargetCheck::Exists:
      break;
  }
  return {};
}

CImportProjectDlg::CImportProjectDlg(wxWindow* parent, const std::string& projectBaseFolder)
    : wxDialog(parent, IDD, "Project Location"),
      m_strParentFolder(RemoveTrailingSeparators(projectBaseFolder)) {
  // Two rows of label, box and button. The name row has no button, so a spacer fills its third
  // cell; without it the location label would slip into the first row.
  auto* top = new wxBoxSizer(wxVERTICAL);
  auto* grid = new wxFlexGridSizer(2, 3, 6, 6);
  grid->AddGrowableCol(1);
  grid->Add(new wxStaticText(this, wxID_ANY, "Project &name:"), 0, wxALIGN_CENTER_VERTICAL);
  m_pName = new wxTextCtrl(this, IDC_NAME);
  grid->Add(m_pName, 1, wxEXPAND);
  grid->AddSpacer(0);
  grid->Add(new wxStaticText(this, wxID_ANY, "&Location:"), 0, wxALIGN_CENTER_VERTICAL);
  // Typed or pasted, or filled by the Browse button beside it.
  m_pLocation = new wxTextCtrl(this, IDC_LOCATION, wxEmptyString, wxDefaultPosition,
                               wxSize(340, -1));
  grid->Add(m_pLocation, 1, wxEXPAND);
  auto* browse =
      new wxBitmapButton(this, IDC_FOLDER_BUTTON,
                         wxArtProvider::GetBitmap(wxART_FOLDER_OPEN, wxART_BUTTON, wxSize(16, 16)));
  browse->SetToolTip("Browse for folder");
  grid->Add(browse, 0, wxALIGN_CENTER_VERTICAL);
  top->Add(grid, 1, wxEXPAND | wxALL, 10);
  top->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM,
           10);
  SetSizerAndFit(top);
  // The box holds the folder from the start; ShowModal shows it again for a caller that set
  // another one meanwhile.
  ShowLocation();
  Bind(
      wxEVT_BUTTON, [this](wxCommandEvent&) { BrowseForFolder(); }, IDC_FOLDER_BUTTON);
  // The handler does not skip the event, so the dialog's own OK handling does not close the window
  // before Accept agrees.
  Bind(wxEVT_BUTTON, &CImportProjectDlg::OnOK, this, wxID_OK);
}

void CImportProjectDlg::ShowLocation() {
  // ChangeValue sends no text event, unlike SetValue. The cursor goes to the end, where the last
  // folder of a long path is.
  m_pLocation->ChangeValue(wxString::FromUTF8(m_strParentFolder));
  m_pLocation->SetInsertionPointEnd();
}

// Callers set the public members between construction and this call, so the title and both boxes
// are filled from them here.
int CImportProjectDlg::ShowModal() {
  if (m_bSaveAs) SetTitle("Save Project As");
  m_pName->ChangeValue(wxString::FromUTF8(m_strProjectName));
  ShowLocation();
  m_pName->SetFocus();
  // With the name selected, typing replaces the suggestion at once.
  m_pName->SelectAll();
  CentreOnOwner(*this);
  return wxDialog::ShowModal();
}

void CImportProjectDlg::BrowseForFolder() {
  // The picker starts where the box points, typed or not.
  if (!TakeLocation()) return;
  CShellFolderDialog picker("Select Folder", m_strParentFolder, this, 0x51);
  // After a cancelled picker the parent folder remains the one just taken from the box.
  if (picker.DoModal() != CShellFolderDialog::IDOK) return;
  m_strParentFolder = RemoveTrailingSeparators(picker.GetChosenFolder());
  ShowLocation();
}

bool CImportProjectDlg::TakeLocation() {
  std::string typed = m_pLocation->GetValue().ToStdString(wxConvUTF8);
  const std::string location = TypedFolderPath(typed);
  if (location.empty()) {
    platform::ShowMessageBox("Enter the folder the project goes into, or choose it with the "
                             "button beside the box.",
                             MessageButtons::Ok, MessageIcon::Warning, "Notice", this);
    m_pLocation->SetFocus();
    return false;
  }
  // Set only for a usable path; after a refusal the member keeps its previous folder.
  m_strParentFolder = location;
  return true;
}

bool CImportProjectDlg::Accept() {
  // The location is settled before the name is checked, so a name refused afterwards leaves a
  // folder created here in place.
  if (!TakeLocation()) return false;
  std::error_code missing;
  // is_directory follows links, so a link to a folder is accepted as the location.
  if (!fs::is_directory(m_strParentFolder, missing)) {
    // Something other than a folder holds the path, so offering to create it would be pointless.
    if (fs::exists(fs::symlink_status(m_strParentFolder, missing))) {
      platform::ShowMessageBox("\"" + m_strParentFolder + "\" is a file, not a folder.",
                               MessageButtons::Ok, MessageIcon::Warning, "Notice", this);
      m_pLocation->SetFocus();
      return false;
    }
    if (platform::ShowMessageBox("The folder \"" + m_strParentFolder +
                                     "\" does not exist.\r\n\r\nDo you want to create it?",
                                 MessageButtons::YesNo, MessageIcon::Question, "Create Folder",
                                 this) != MessageAnswer::Yes) {
      m_pLocation->SetFocus();
      return false;
    }
    // create_directories also returns false when there was nothing left to create, for instance
    // because the folder appeared meanwhile. Only the error code tells that from a failure.
    if (!fs::create_directories(m_strParentFolder, missing) && missing) {
      platform::ShowMessageBox("Failed to create the folder \"" + m_strParentFolder +
                                   "\": " + missing.message(),
                               MessageButtons::Ok, MessageIcon::Warning, "Operation Failed", this);
      m_pLocation->SetFocus();
      return false;
    }
  }
  m_strProjectName = m_pName->GetValue().ToStdString(wxConvUTF8);
  SImportTarget target{m_strProjectName, m_strParentFolder, m_strSourceLocation, m_bSaveAs != 0};
  std::string folder;
  const ImportTargetCheck check = CheckImportTarget(target, folder);
  // Cleared on each attempt, so a consent given for one name cannot carry over to another.
  m_bReplaceExisting = 0;
  if (check == ImportTargetCheck::Ok) return true;
  if (check != ImportTargetCheck::Exists) {
    platform::ShowMessageBox(ImportTargetMessage(check), MessageButtons::Ok, MessageIcon::Warning,
                             "Notice", this);
    m_pName->SetFocus();
    return false;
  }
  const std::string question =
      "A project called \"" + m_strProjectName + "\" already exists.  " +
      (m_bSaveAs ? "Saving this project" : "Creating a new project") +
      " with the \r\nsame name will delete the existing project.\r\n\r\nDo you want to "
      "overwrite the existing project?";
  if (platform::ShowMessageBox(question, MessageButtons::YesNo, MessageIcon::Question,
                               "Confirm Overwrite", this) != MessageAnswer::Yes)
    return false;
  // Nothing is deleted here: whoever makes the new project builds it beside the old one and
  // swaps it in once complete (safereplace::ReplaceFolder), so a failure keeps the old one.
  m_bReplaceExisting = 1;
  return true;
}

void CImportProjectDlg::OnOK(wxCommandEvent&) {
  // After a false the dialog stays open with what was typed.
  if (Accept()) EndModal(wxID_OK);
}
