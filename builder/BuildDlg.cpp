/*
 * Runs a build inside a modal dialog and, when it succeeds, starts the program it made. The dialog
 * starts the build by itself once initialized, and one button serves as Abort during the run and
 * Continue after it. Whether Cancel is enabled doubles as the sign that no build is running, and
 * the close, cancel and Escape handlers all go by it. The functions at the end install the dialog
 * as the build runner and fill in requests for previews.
 */
#include "builder/BuildDlg.h"

#include <sys/stat.h>
#include <unistd.h>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/toplevel.h>

#include "builder/LogEdit.h"
#include "document/DesignDoc.h"
#include "document/PreviewProcess.h"
#include "foundation/ResizePropSheet.h"
#include "platform/framework/Prompt.h"
#include "platform/profile/Profile.h"

namespace {

bool StartPreviewProgram(const std::string& program, std::function<void()> whenEnded,
                         std::string& error) {
  CPreviewProcess& preview = GetPreviewProcess();
  if (!preview.Start(program, {}, error)) return false;
  // Attached only after a successful start; if the start fails, the callback is dropped and the
  // files stay.
  preview.WhenEnded(std::move(whenEnded));
  return true;
}

// What a preview's build made in the project (the engine copy, the data archive, the icon copy)
// is no part of the author's project: once the preview has ended those files go, on the main
// thread, unless a later build has put new ones in their place since.
std::function<void()> RemoveWhenEnded(const std::vector<std::string>& files) {
  struct SMade {
    std::string path;
    dev_t device;
    ino_t inode;
  };
  std::vector<SMade> made;
  for (const std::string& file : files) {
    struct stat st {};
    // Device and inode identify the file itself, not just its path. Links and folders are not
    // recorded, so they are never removed.
    if (::lstat(file.c_str(), &st) == 0 && S_ISREG(st.st_mode))
      made.push_back({file, st.st_dev, st.st_ino});
  }
  // Holds its own copy of the list, because the dialog and its driver may be gone when the preview
  // ends.
  auto remove = [made] {
    for (const SMade& m : made) {
      struct stat st {};
      if (::lstat(m.path.c_str(), &st) == 0 && st.st_dev == m.device && st.st_ino == m.inode)
        ::unlink(m.path.c_str());
    }
  };
  return [remove] {
    if (wxTheApp)
      wxTheApp->CallAfter(remove);
    else
      remove();
  };
}

wxTopLevelWindow* MainWindow() {
  return wxTheApp ? dynamic_cast<wxTopLevelWindow*>(wxTheApp->GetTopWindow()) : nullptr;
}

}  // namespace

// Called through a pointer so that another starter can be put in its place. A false return must
// come with an error text, which the dialog shows.
bool (*CBuildDlg::s_startProgram)(const std::string&, std::function<void()>,
                                  std::string&) = StartPreviewProgram;

CBuildDlg::CBuildDlg(wxWindow* parent)
    : wxDialog(parent, wxID_ANY, _("Build"), wxDefaultPosition, wxSize(560, 400),
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER) {
  m_log = new CLogEdit(this, IDC_LOG);
  m_log->m_bAllowFocus = false;
  m_continue = new wxButton(this, IDC_CONTINUE, _("Continue"));
  m_continue->SetDefault();
  m_cancel = new wxButton(this, wxID_CANCEL, _("Cancel"));
  auto* buttons = new wxBoxSizer(wxHORIZONTAL);
  buttons->Add(m_continue, 0, wxRIGHT, 6);
  buttons->Add(m_cancel);
  auto* top = new wxBoxSizer(wxVERTICAL);
  top->Add(m_log, 1, wxEXPAND | wxALL, 8);
  top->Add(buttons, 0, wxLEFT | wxRIGHT | wxBOTTOM, 8);
  SetSizer(top);
  // Turns off the toolkit's own Escape handling, which leaves the key to the hook below.
  SetEscapeId(wxID_NONE);

  Bind(wxEVT_INIT_DIALOG, &CBuildDlg::OnInitDialog, this);
  Bind(wxEVT_CLOSE_WINDOW, &CBuildDlg::OnClose, this);
  Bind(wxEVT_BUTTON, &CBuildDlg::OnCancel, this, wxID_CANCEL);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnContinueOrAbort(); }, IDC_CONTINUE);
  Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& event) {
    // Escape cancels only while Cancel may be pressed.
    if (event.GetKeyCode() == WXK_ESCAPE) {
      if (m_cancel->IsEnabled()) EndModal(wxID_CANCEL);
      return;
    }
    event.Skip();
  });
}

// Covers the ways out that do not save the placement themselves, such as Escape.
CBuildDlg::~CBuildDlg() { SavePlacement(); }

int CBuildDlg::ShowModal() {
  if (!m_pRequest) return wxID_CANCEL;
  return wxDialog::ShowModal();
}

void CBuildDlg::OnInitDialog(wxInitDialogEvent& event) {
  event.Skip();
  RestoreDialogPlacement(*this, kPlacementKey);
  if (wxTopLevelWindow* main = MainWindow(); main && main != this && main->GetIcons().GetIconCount())
    SetIcons(main->GetIcons());
  // Deferred, because Run occupies this thread until the build is over; the dialog gets to finish
  // its initialization first.
  CallAfter(&CBuildDlg::OnStartBuild);
}

void CBuildDlg::SavePlacement() {
  // Only the first call saves, so the destructor does not repeat what a handler has done.
  if (m_placementSaved) return;
  m_placementSaved = true;
  SaveDialogPlacement(*this, kPlacementKey);
}

void CBuildDlg::OnClose(wxCloseEvent& event) {
  // A close that cannot be vetoed goes through even during a build.
  if (!m_cancel->IsEnabled() && event.CanVeto()) {
    event.Veto();
    return;
  }
  SavePlacement();
  EndModal(wxID_CANCEL);
}

void CBuildDlg::OnCancel(wxCommandEvent&) {
  if (!m_cancel->IsEnabled()) return;
  SavePlacement();
  EndModal(wxID_CANCEL);
}

void CBuildDlg::OnStartBuild() {
  // An existing driver means the build has been started, so one dialog builds only once.
  if (!m_pRequest || !g_pDesignDoc || m_driver) return;
  m_log->m_bAllowFocus = false;
  m_driver = std::make_unique<CBuildDriver>(*g_pDesignDoc, *m_pRequest, *m_log);
  // Must come before Run, since events handled during the build look at this state.
  m_cancel->Disable();
  m_continue->SetLabel(_("Abort"));
  m_driver->Run();
  m_strProgramToRun = m_driver->m_strProgramToRun;
  const bool success = m_driver->m_bSuccess;
  m_cancel->Enable();
  m_continue->SetLabel(_("Continue"));
  // After a failed build only Cancel is left to press.
  m_continue->Enable(success);
  m_log->m_bAllowFocus = true;
  // With no warnings, or when the preferences ignore them, the dialog goes on without a click.
  if (success &&
      (m_driver->m_nWarnings == 0 || g_pDesignDoc->m_preferences.PreviewIgnoreWarnings))
    OnContinueOrAbort();
}

void CBuildDlg::OnContinueOrAbort() {
  // Asked first, because the same button serves both purposes: true means the click was taken as
  // an abort and the dialog stays open.
  if (m_driver && m_driver->RequestAbort()) return;
  if (!m_driver) return;
  if (g_pDesignDoc && g_pDesignDoc->m_preferences.PreviewMinimize && m_pRequest &&
      m_pRequest->IsPreview) {
    if (wxTopLevelWindow* main = MainWindow(); main && main != this) main->Iconize(true);
  }
  if (!m_strProgramToRun.empty()) {
    std::string error;
    std::function<void()> whenEnded;
    // Only a preview cleans up after itself; the files of a normal build are kept.
    if (m_pRequest && m_pRequest->IsPreview && m_driver)
      whenEnded = RemoveWhenEnded(m_driver->m_createdFiles);
    // A failed start is reported, but the dialog still ends with OK because the build itself
    // succeeded.
    if (!s_startProgram(m_strProgramToRun, std::move(whenEnded), error))
      platform::ShowMessageBox(error, platform::MessageButtons::Ok, platform::MessageIcon::Error,
                               "Preview", this);
  }
  SavePlacement();
  EndModal(wxID_OK);
}

void InstallBuildDialog() {
  SetBuildDialogRunner([](CBuildRequest& request) {
    CBuildDlg dialog(wxTheApp ? wxTheApp->GetTopWindow() : nullptr);
    // The dialog keeps only the pointer, so the request has to outlive the modal call; here it
    // belongs to the caller.
    dialog.SetRequest(&request);
    return dialog.ShowModal() == wxID_OK;
  });
}

void RunPreviewCommand() {
  // A preview still running has to be closed first; if that does not happen, no new one is built.
  if (!g_pDesignDoc || !ClosePreviewIfRunning()) return;
  if (g_pDesignDoc->m_preferences.PreviewConfirm &&
      platform::ShowMessageBox("Are you sure that you want to preview?",
                               platform::MessageButtons::YesNo, platform::MessageIcon::Question,
                               "Confirm") != platform::MessageAnswer::Yes)
    return;
  CBuildRequest request;
  request.RunAfterBuild = 1;
  request.IsPreview = 1;
  DoBuildDialog(&request);
}

void RunPagePreviewCommand(int pageIndex) {
  if (!g_pDesignDoc) return;
  CBuildRequest request;
  request.RunAfterBuild = 1;
  request.IsPreview = 1;
  request.SinglePage = 1;
  // Passed on as given, with no range check here. Unlike the full preview, this command does not
  // ask for confirmation.
  request.PageIndex = pageIndex;
  DoBuildDialog(&request);
}
