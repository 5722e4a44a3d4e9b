/*
 * Shows the skinned dialog that picks a name and a template for a new project. Prepare loads the
 * skin, scans the templates and fills the list once, before the first showing or the first Accept.
 * The create button, Enter and a double click all go through Accept, which checks the input and
 * stores the choice in members, and then Finish, which records the result and ends the modal loop.
 * Without the skin pictures the dialog works at its default size.
 */
#include "settings/NewProjectDlg.h"

#include <wx/dcbuffer.h>
#include <wx/imaglist.h>
#include <wx/listctrl.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include <filesystem>

#include "foundation/ResizePropSheet.h"
#include "foundation/SkinnedWindow.h"
#include "foundation/HoverButton.h"
#include "foundation/Paths.h"
#include "platform/framework/Prompt.h"
#include "settings/ProjectLocation.h"

namespace fs = std::filesystem;
using platform::MessageAnswer;
using platform::MessageButtons;
using platform::MessageIcon;

namespace {

// The skin's background is this size; without it the dialog keeps the same layout.
constexpr int kDefaultWidth = 576, kDefaultHeight = 448;

void Notice(wxWindow* parent, const std::string& text) {
  platform::ShowMessageBox(text, MessageButtons::Ok, MessageIcon::Warning, "Notice", parent);
}

}  // namespace

CNewProjectDlg::CNewProjectDlg(wxWindow* parent, const std::string& installFolder,
                               const std::string& projectBaseFolder)
    : wxDialog(parent, IDD, "New Project", wxDefaultPosition, wxSize(kDefaultWidth, kDefaultHeight),
               wxBORDER_NONE),
      m_strTemplatesFolder(RemoveTrailingSeparators(installFolder) + "/Templates/"),
      m_strProjectBaseFolder(projectBaseFolder) {
  // Tells wxWidgets not to erase the background before a paint event, as the window is painted by
  // its own handler.
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  m_pExit = new CImageHoverButton(this, IDC_EXIT, wxPoint(523, 6), wxSize(49, 25));
  m_pCreate = new CImageHoverButton(this, IDC_CREATE, wxPoint(384, 90), wxSize(170, 27));
  m_pName = new wxTextCtrl(this, IDC_NAME, wxEmptyString, wxPoint(205, 90), wxSize(173, 27),
                           wxTE_PROCESS_ENTER);
  // The list leaves the foot of its light frame to the folder line.
  m_pList = new wxListCtrl(this, IDC_LIST, wxPoint(27, 131), wxSize(522, 272),
                           wxLC_ICON | wxLC_SINGLE_SEL | wxLC_AUTOARRANGE | wxBORDER_SUNKEN);
  // Where the project goes, under the list; the projects folder itself is a preference.
  m_pFolder = new wxStaticText(this, IDC_FOLDER, wxEmptyString, wxPoint(29, 406), wxSize(518, -1),
                               wxST_NO_AUTORESIZE | wxST_ELLIPSIZE_MIDDLE);
  m_pFolder->SetToolTip("The projects folder is set in Preferences, on the Folders page.");
  // GTK gives a window without caption or border the size its sizer asks for; the controls
  // themselves are placed at fixed points.
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  // Kept so that Prepare can change the window's size once the background picture is known.
  m_pSizeItem = sizer->Add(kDefaultWidth, kDefaultHeight);
  SetSizer(sizer);
  Fit();
  m_pExit->SetToolTip("Exit");
  m_pCreate->SetToolTip("Create the project");

  m_pCreate->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
    if (Accept()) Finish(kCreate);
  });
  m_pExit->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Finish(kCancel); });
  m_pName->Bind(wxEVT_TEXT, [this](wxCommandEvent& e) {
    // Skipped so that the text control still gets its own handling of the event.
    e.Skip();
    ShowFolder();
  });
  m_pName->Bind(wxEVT_TEXT_ENTER, [this](wxCommandEvent&) {
    if (Accept()) Finish(kCreate);
  });
  m_pList->Bind(wxEVT_LIST_ITEM_ACTIVATED, [this](wxListEvent&) {
    if (Accept()) Finish(kCreate);
  });
  // This event arrives before the focused control sees the key. Enter in the name box is skipped,
  // so that its own wxEVT_TEXT_ENTER handler accepts; with the focus elsewhere it is accepted
  // here.
  Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& e) {
    if (e.GetKeyCode() == WXK_ESCAPE) {
      Finish(kCancel);
    } else if ((e.GetKeyCode() == WXK_RETURN || e.GetKeyCode() == WXK_NUMPAD_ENTER) &&
               FindFocus() != m_pName) {
      if (Accept()) Finish(kCreate);
    } else {
      e.Skip();
    }
  });
  BindSkinnedWindow(*this, m_background);
}

CNewProjectDlg::~CNewProjectDlg() {
  // A window must not be destroyed while it holds the mouse capture, for example during a drag.
  if (HasCapture()) ReleaseMouse();
}

bool CNewProjectDlg::LoadArchiveImage(const std::string& member, CRasterImage& target) {
  // The skin ships unprotected: it holds nothing worth a password.
  return LoadSkinPicture({m_strSkinArchivePath, {}, false}, member, target);
}

// Stops at the first picture that cannot be loaded, leaving those loaded before it in place.
bool CNewProjectDlg::LoadSkinImages() {
  if (!LoadArchiveImage("background.jpg", m_background)) return false;
  // The buttons keep a pointer to the dialog's picture, not a copy, so m_background has to stay
  // where it is while they exist.
  m_pCreate->m_pOwnerBackground = &m_background;
  m_pExit->m_pOwnerBackground = &m_background;
  struct {
    CImageHoverButton* button;
    const char* name;
  } const buttons[] = {{m_pCreate, "create"}, {m_pExit, "exit"}};
  for (const auto& b : buttons) {
    CRasterImage* targets[4] = {&b.button->m_normal, &b.button->m_hover, &b.button->m_pressed,
                                &b.button->m_disabled};
    // The order matches the targets above. The disabled state reuses "norm": the create button
    // loads create_norm.png, create_over.png, create_down.png and create_norm.png again.
    const char* states[4] = {"norm", "over", "down", "norm"};
    for (int s = 0; s < 4; ++s)
      if (!LoadArchiveImage(std::string(b.name) + "_" + states[s] + ".png", *targets[s]))
        return false;
  }
  return true;
}

void CNewProjectDlg::Prepare() {
  // Set before the work starts, so later calls return at once and do not scan the templates or
  // reset the name again.
  if (m_bPrepared) return;
  m_bPrepared = true;
  wxBusyCursor wait;
  // The result is not needed: an empty background selects the default size below.
  LoadSkinImages();
  const int width = m_background.IsEmpty() ? kDefaultWidth : m_background.GetWidth();
  const int height = m_background.IsEmpty() ? kDefaultHeight : m_background.GetHeight();
  m_pSizeItem->SetMinSize(wxSize(width, height));
  Fit();
  if (wxWindow* owner = GetParent()) {
    CentreOnOwner(*this);
    wxPoint at = GetPosition();
    const wxPoint ownerAt = owner->GetPosition();
    // Centring on a smaller owner can push the corner off the screen. If x comes out as -38 and
    // the owner stands at 50, the dialog moves to 50; y is treated alike.
    if (at.x < 0) at.x = ownerAt.x;
    if (at.y < 0) at.y = ownerAt.y;
    Move(at);
  } else {
    CentreOnScreen();
  }

  ScanTemplates(m_strTemplatesFolder, DefaultTemplatePicture(), m_templates);
  auto* images = new wxImageList(kTemplateThumbWidth, kTemplateThumbHeight, true, 4);
  // Added in the order of the thumbnails, because each template's ImageIndex is used as a position
  // in this list.
  for (const wxImage& picture : m_templates.thumbnails) images->Add(wxBitmap(picture));
  // AssignImageList hands the image list over to the control, which deletes it.
  m_pList->AssignImageList(images, wxIMAGE_LIST_NORMAL);
  FillTemplateList("All");

  wxFont bold = m_pName->GetFont();
  bold.SetWeight(wxFONTWEIGHT_BOLD);
  bold.SetPointSize(12);
  m_pName->SetFont(bold);
  m_pName->ChangeValue(wxString::FromUTF8(m_strProjectName));
  // ChangeValue above raises no text event, so the folder line has to be refreshed by hand.
  ShowFolder();
}

// Gives the folder the name would lead to. While ProjectFolderBelow refuses the name, it gives the
// projects folder with a closing slash, such as "/home/me/Projects/", or nothing when no projects
// folder is set.
std::string CNewProjectDlg::FolderForName(const std::string& name) const {
  std::string folder;
  if (ProjectFolderBelow(m_strProjectBaseFolder, name, folder)) return folder;
  const std::string base = RemoveTrailingSeparators(StoredToNativePath(m_strProjectBaseFolder));
  return base.empty() ? std::string() : base + "/";
}

void CNewProjectDlg::ShowFolder() {
  if (!m_pFolder) return;
  const std::string folder = FolderForName(m_pName->GetValue().ToStdString(wxConvUTF8));
  // SetLabelText shows an ampersand in a folder name as it is, where SetLabel would take it for a
  // mnemonic.
  m_pFolder->SetLabelText(folder.empty() ? wxString()
                                     : "Saved in: " + wxString::FromUTF8(folder));
}

void CNewProjectDlg::FillTemplateList(const std::string& category) {
  m_pList->DeleteAllItems();
  long row = 0;
  for (const CProjectTemplateInfo* t : FilterTemplates(m_templates, category)) {
    const long item = m_pList->InsertItem(row++, wxString::FromUTF8(t->Name), t->ImageIndex);
    // The row carries a pointer to its template, which Accept reads back. The templates must
    // therefore not be rescanned or moved without filling the list again.
    m_pList->SetItemPtrData(item, wxUIntPtr(t));
  }
  // The first row is preselected, so a name is enough to create a project; an empty list leaves
  // nothing selected and Accept asks for a template.
  if (m_pList->GetItemCount() > 0)
    m_pList->SetItemState(0, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                          wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
}

int CNewProjectDlg::ShowModal() {
  Prepare();
  m_pName->SetFocus();
  m_pName->SelectAll();
  wxDialog::ShowModal();
  // Returns the result recorded by Finish, not the code from wxDialog.
  return m_nResult;
}

void CNewProjectDlg::Finish(int result) {
  m_nResult = result;
  // EndModal is valid only in a modal loop; outside one the result is recorded and nothing is
  // closed.
  if (IsModal()) EndModal(result == kCreate ? wxID_OK : wxID_CANCEL);
}

bool CNewProjectDlg::Accept() {
  // The message boxes below run their own event loop, in which another accept could arrive; it is
  // turned away. Clear resets the flag on every way out.
  if (m_bBusy) return false;
  m_bBusy = true;
  struct Clear {
    bool& flag;
    ~Clear() { flag = false; }
  } clear{m_bBusy};
  // Has to come before the name and the selection are read, since the first call fills both the
  // box and the list.
  Prepare();

  m_strProjectName = m_pName->GetValue().ToStdString(wxConvUTF8);
  // Gives -1 when nothing is selected; this is judged after the name, so a bad name is reported
  // first.
  const long item = m_pList->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
  switch (CheckProjectName(m_strProjectName)) {
    case NameCheck::Empty:
      Notice(this, "Enter a project name.");
      m_pName->SetFocus();
      return false;
    case NameCheck::ReservedCharacter:
      Notice(this, kProjectNameCharsMessage);
      m_pName->SetFocus();
      return false;
    case NameCheck::DotsOrBlanks:
      Notice(this, kDotsOrBlanksMessage);
      m_pName->SetFocus();
      return false;
    case NameCheck::Ok:
      break;
  }
  if (item < 0) {
    Notice(this, "Select a project template.");
    m_pList->SetFocus();
    return false;
  }
  const auto* chosen = reinterpret_cast<const CProjectTemplateInfo*>(m_pList->GetItemData(item));
  // Copied field by field, so the choice does not depend on the list row afterwards.
  m_selectedTemplate.Name = chosen->Name;
  m_selectedTemplate.ArchivePath = chosen->ArchivePath;
  m_selectedTemplate.ProjectFile = chosen->ProjectFile;

  std::string folder;
  if (!ProjectFolderBelow(m_strProjectBaseFolder, m_strProjectName, folder)) {
    Notice(this, "The project folder must be a folder of its own inside the projects folder.");
    m_pName->SetFocus();
    return false;
  }
  std::error_code ec;
  // Forgets a consent given in an earlier attempt, perhaps for another name.
  m_bReplaceExisting = false;
  // The entry itself is examined, so a link with a missing target also leads to the question.
  if (!fs::exists(fs::symlink_status(folder, ec))) return true;
  const std::string question =
      "A project called \"" + m_strProjectName +
      "\" already exists.  Creating a new project with the \r\nsame name will delete the "
      "existing project.\r\n\r\nDo you want to overwrite the existing project?";
  if (platform::ShowMessageBox(question, MessageButtons::YesNo, MessageIcon::Question,
                               "Confirm Overwrite", this) != MessageAnswer::Yes)
    return false;
  // Only the consent is recorded; the existing folder is not touched here.
  m_bReplaceExisting = true;
  return true;
}

