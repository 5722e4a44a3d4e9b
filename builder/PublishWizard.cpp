/*
 * Runs the publish dialog: its constructor builds the engine, the hidden disc writer window and
 * the pages, and every page change then goes through ShowPage. The current page answers Next or
 * Back with the id of the page to go to, and showing the progress page queues the run. During the
 * run the engine calls back through the IPublishView methods, which look up the progress page in
 * the book and update its controls. The engine's m_bRunning decides what the buttons may do: Next
 * and Back are ignored while it is set, and Cancel only asks the engine to stop.
 */
#include "builder/PublishWizard.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/dirdlg.h>
#include <wx/filedlg.h>
#include <wx/gauge.h>
#include <wx/simplebook.h>
#include <wx/sizer.h>
#include <wx/statline.h>
#include <wx/stattext.h>
#include <wx/utils.h>

#include "builder/DiscWriterHostWnd.h"
#include "builder/PublishChecks.h"
#include "builder/PublishPages.h"
#include "document/DesignDoc.h"
#include "document/DocEditorHooks.h"
#include "foundation/DialogFocus.h"
#include "foundation/Paths.h"
#include "foundation/ResizePropSheet.h"
#include "platform/disc/DiscWriter.h"
#include "platform/framework/Prompt.h"
#include "platform/profile/Profile.h"

namespace {

bool PickFolder(wxWindow* parent, const std::string& title, const std::string& start, std::string& chosen) {
  wxDirDialog dialog(parent, wxString::FromUTF8(title), wxString::FromUTF8(start),
                     wxDD_DEFAULT_STYLE | wxDD_NEW_DIR_BUTTON);
  // On cancel, chosen keeps the value the caller gave it.
  if (dialog.ShowModal() != wxID_OK) return false;
  chosen = dialog.GetPath().ToStdString(wxConvUTF8);
  return true;
}

// chosen is both input and output: its folder and name seed the dialog, and it is overwritten only
// when the user confirms. extension comes without its dot.
bool PickSaveFile(wxWindow* parent, const std::string& extension, const std::string& filter,
                  std::string& chosen) {
  const std::string start = chosen;
  wxFileDialog dialog(wxTheApp ? wxTheApp->GetTopWindow() : parent, _("Save As"),
                      wxString::FromUTF8(start.empty() ? std::string() : FolderOfPath(start)),
                      wxString::FromUTF8(NameOfPath(start)), wxString::FromUTF8(filter), wxFD_SAVE);
  if (dialog.ShowModal() != wxID_OK) return false;
  chosen = dialog.GetPath().ToStdString(wxConvUTF8);
  // The search for a dot starts after the last slash, so a dot in a folder name does not count:
  // with extension "iso", "/my.discs/demo" becomes "/my.discs/demo.iso", while
  // "/my.discs/demo.img" stays as it is. Without a slash, npos + 1 wraps to 0 and the whole name
  // is searched.
  if (chosen.find('.', chosen.find_last_of('/') + 1) == std::string::npos) chosen += "." + extension;
  return true;
}

// The publish wizard as the document's publish window; the other editor windows stay the
// ones installed before.
class CPublishEditorHooks : public CDocEditorHooks {
 public:
  explicit CPublishEditorHooks(CDocEditorHooks* previous) : m_previous(previous) {}
  void ShowHelpTopic(const std::string& topic) override {
    if (m_previous) m_previous->ShowHelpTopic(topic);
  }
  void RunPublishWizard() override { RunPublishWizardDialog(); }
  bool RunActionEditor(const std::string& caption, CEventList& events,
                       std::vector<std::string>& scripts, int& startPage,
                       bool project) override {
    // With no previous hooks the answer is false and the arguments stay untouched.
    return m_previous &&
           m_previous->RunActionEditor(caption, events, scripts, startPage, project);
  }

 private:
  // Not owned and possibly null, so each forwarding method tests it first; it must outlive this
  // object.
  CDocEditorHooks* m_previous;
};

}  // namespace

std::function<double()> CBuildPropertySheet::s_projectSizeMb;
// Held as replaceable functions, so a caller can answer for the user without a dialog on the
// screen.
std::function<bool(wxWindow*, const std::string&, const std::string&, std::string&)>
    CBuildPropertySheet::s_pickFolder = PickFolder;
std::function<bool(wxWindow*, const std::string&, const std::string&, std::string&)>
    CBuildPropertySheet::s_pickSaveFile = PickSaveFile;

CBuildPropertySheet::CBuildPropertySheet(wxWindow* parent, CDesignDoc& doc)
    : wxDialog(parent, wxID_ANY, _("Build Project"), wxDefaultPosition, wxSize(620, 470),
               wxDEFAULT_DIALOG_STYLE),
      m_doc(doc) {
  // The engine receives this dialog as its view while the book and buttons are still null. View
  // methods that touch them must not be called before they are created further down.
  m_engine = std::make_unique<CPublishEngine>(doc, *this);
  // The writer lives in a hidden child window; its events reach the engine's sink through it.
  m_host = new CDiscWriterHostWnd;
  if (!m_host->Create(this)) {
    // Create failed, so no parent window owns the object and it is deleted directly. The null
    // pointer is what the destructor later tests.
    delete m_host;
    m_host = nullptr;
    platform::ShowMessageBox("Failed to initialize CD Burner Control.", platform::MessageButtons::Ok,
                             platform::MessageIcon::Warning, "Build Project", this);
  } else {
    // The sink is set before Initialize, so that events raised during the start already have a
    // target.
    m_host->SetEventTarget(&m_engine->Sink());
    m_host->Initialize();
    m_engine->SetDiscWriter(m_host->GetControl(), false);
  }
  // A writer that is not ready does not end the wizard: the result texts are preset, m_bIsoMode is
  // cleared and the construction goes on.
  if (!m_engine->m_bWriterReady) {
    platform::ShowMessageBox("Could not initilize CD Writer", platform::MessageButtons::Ok,
                             platform::MessageIcon::Warning, "Build Project", this);
    m_engine->m_strResultTitle = "Initilization Failed";
    m_engine->m_strResultMessage = "The initilization process failed.";
    m_engine->m_strResultDetail = "CD Writer could not be started.";
    m_engine->m_bIsoMode = 0;
  }
  m_book = new wxSimplebook(this, wxID_ANY);
  // The order here fixes the book indexes, from 0 for the start page to 6 for progress and 7 for
  // the outcome. PublishPageIndex has to agree with it, and GetPage's cast relies on every page
  // being a CPublishWizardPage.
  CPublishWizardPage* pages[] = {new CBuildStartPropPage(*this), new CBuildToCDPropPage(*this),
                                 new CBuildToFolderPropPage(*this), new CBuildToISOImagePropPage(*this),
                                 new CBuildToSelfExtractingZipFilePropPage(*this),
                                 new CBuiltToCDDuplicationPage(*this), new CBuildProgressPropPage(*this),
                                 new CBuildFinishedPropPage(*this)};
  for (CPublishWizardPage* page : pages) {
    m_book->AddPage(page, "");
  }
  m_help = new wxButton(this, wxID_HELP, _("&Help"));
  m_back = new wxButton(this, wxID_BACKWARD, _("< &Back"));
  m_next = new wxButton(this, wxID_FORWARD, _("Next >"));
  m_cancel = new wxButton(this, wxID_CANCEL, _("Cancel"));
  m_next->SetDefault();
  auto* buttons = new wxBoxSizer(wxHORIZONTAL);
  buttons->Add(m_help);
  buttons->AddStretchSpacer();
  buttons->Add(m_back, 0, wxRIGHT, 2);
  buttons->Add(m_next, 0, wxRIGHT, 10);
  buttons->Add(m_cancel);
  auto* top = new wxBoxSizer(wxVERTICAL);
  top->Add(m_book, 1, wxEXPAND);
  top->Add(new wxStaticLine(this), 0, wxEXPAND);
  top->Add(buttons, 0, wxEXPAND | wxALL, 10);
  SetSizer(top);
  // Keeps wxDialog from mapping Escape to the Cancel button by itself; the key hook below decides
  // instead.
  SetEscapeId(wxID_NONE);
  SetAffirmativeId(wxID_NONE);

  m_next->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { PressNext(); });
  m_back->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { PressBack(); });
  m_cancel->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { PressCancel(); });
  m_help->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
    if (const CPublishWizardPage* page = GetPage(GetActivePage()); page && page->HelpTopic())
      m_doc.EditorHooks().ShowHelpTopic(page->HelpTopic());
  });
  Bind(wxEVT_CLOSE_WINDOW, &CBuildPropertySheet::OnClose, this);
  Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& event) {
    if (event.GetKeyCode() == WXK_ESCAPE) {
      // While Cancel is disabled, Escape is swallowed: returning without Skip ends the key's
      // handling here.
      if (m_cancel->IsEnabled()) PressCancel();
      return;
    }
    event.Skip();
  });
  // A default-constructed wxTimer is its own event owner, so the handler is bound on the timer and
  // not on the dialog.
  m_animation.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { m_engine->OnAnimationTick(); });
  RestoreDialogPlacement(*this, kPlacementKey);
  // Comes last because it uses the book, the buttons and the engine.
  ShowPage(0);
}

CBuildPropertySheet::~CBuildPropertySheet() {
  // The tick handler uses m_engine, so the timer stops before the engine is released.
  m_animation.Stop();
  if (m_busyCursor) wxEndBusyCursor();
  SaveDialogPlacement(*this, kPlacementKey);
  // The writer stops talking to the engine before either goes.
  if (m_host) m_host->SetEventTarget(nullptr);
  // The pages are child windows and are destroyed after this body, by the base class, so their
  // destructors must not call Engine().
  m_engine.reset();
  if (m_host) m_host->Destroy();
  m_host = nullptr;
}

wxWindow* CBuildPropertySheet::GetBook() const { return m_book; }

int CBuildPropertySheet::GetActivePage() const { return m_book->GetSelection(); }

CPublishWizardPage* CBuildPropertySheet::GetPage(int index) const {
  // Also catches the -1 that GetSelection gives when no page is selected; callers test for null.
  if (index < 0 || index >= int(m_book->GetPageCount())) return nullptr;
  return static_cast<CPublishWizardPage*>(m_book->GetPage(std::size_t(index)));
}

bool CBuildPropertySheet::SetActivePageId(int pageId) {
  const int index = PublishPageIndex(pageId);
  if (index < 0) return false;
  ShowPage(index);
  return true;
}

void CBuildPropertySheet::ShowPage(int index) {
  CPublishWizardPage* page = GetPage(index);
  if (!page) return;
  // ChangeSelection, unlike SetSelection, sends no page-changed events.
  m_book->ChangeSelection(std::size_t(index));
  m_help->Enable(page->HelpTopic() != nullptr);
  // Runs before Layout, so that what the page changes on activation is included in the layout.
  page->OnSetActive();
  page->Layout();
  // A step starts in its first field, as the dialog did: Next keeps no focus a space would
  // press again.
  wxWindow* focus = wxWindow::FindFocus();
  bool onPage = false;
  // Walks up from the focused window; onPage becomes true when the page itself or one of its
  // descendants has the focus.
  for (wxWindow* w = focus; w && !onPage; w = w->GetParent()) onPage = w == page;
  if (IsShown() && !onPage) FocusFirstField(page);
  if (auto* progress = dynamic_cast<CBuildProgressPropPage*>(page); progress && progress->m_bFirstShow) {
    // Cleared before the call is queued, so showing this page again does not start a second run.
    progress->m_bFirstShow = false;
    // The run starts once the page is on the screen, not inside this call.
    CallAfter(&CBuildPropertySheet::StartRun);
  }
}

void CBuildPropertySheet::StartRun() {
  // Started before Run, because ShowFinishPage stops the timer; started afterwards, it could keep
  // ticking on a finished run.
  m_animation.Start(1000);
  m_engine->Run();
}

void CBuildPropertySheet::SetNextLabel(const wxString& label) { m_next->SetLabel(label); }

// finish overrides the other two arguments and leaves a single Close button. Otherwise the
// navigation lock wins: (true, true, false) while locked shows Back and Next but leaves both
// disabled.
void CBuildPropertySheet::SetWizardButtons(bool back, bool next, bool finish) {
  if (finish) {
    m_back->Hide();
    m_next->Hide();
    m_help->Hide();
    m_cancel->SetLabel(_("Close"));
    m_cancel->Enable();
    m_cancel->SetDefault();
  } else {
    m_back->Show();
    m_next->Show();
    m_help->Show();
    m_back->Enable(back && !m_navigationLocked);
    m_next->Enable(next && !m_navigationLocked);
  }
  Layout();
}

void CBuildPropertySheet::PressNext() {
  CPublishWizardPage* page = GetPage(GetActivePage());
  if (!page || m_engine->m_bRunning || !m_next->IsShown()) return;
  // A negative answer means the page refuses to go on, and the wizard stays where it is.
  if (const int next = page->OnWizardNext(); next >= 0) SetActivePageId(next);
}

void CBuildPropertySheet::PressBack() {
  CPublishWizardPage* page = GetPage(GetActivePage());
  if (!page || m_engine->m_bRunning || !m_back->IsShown()) return;
  if (const int back = page->OnWizardBack(); back >= 0) SetActivePageId(back);
}

void CBuildPropertySheet::PressCancel() {
  // The dialog stays open here; the request only tells the engine, and a later press closes the
  // window once the run is over.
  if (m_engine->m_bRunning) {
    m_engine->RequestCancel();
    return;
  }
  if (auto* finished = dynamic_cast<CBuildFinishedPropPage*>(GetPage(GetActivePage()))) finished->OnClose();
  // EndModal is valid only for a dialog shown with ShowModal; one shown modelessly is just hidden.
  if (IsModal()) EndModal(wxID_CANCEL);
  else Hide();
}

void CBuildPropertySheet::OnClose(wxCloseEvent& event) {
  // During a run the close is refused and handed to the engine. A close that cannot be vetoed
  // falls through to PressCancel.
  if (m_engine->m_bRunning && event.CanVeto()) {
    m_engine->OnSystemClose();
    event.Veto();
    return;
  }
  PressCancel();
}

// ---------------------------------------------------------------------------------------------
// The progress page as the engine sees it.

namespace {
// The book keeps hidden pages too, so this works whichever page is shown. The result may be null,
// and the setters then do nothing.
CBuildProgressPropPage* ProgressPage(const CBuildPropertySheet& sheet) {
  return dynamic_cast<CBuildProgressPropPage*>(sheet.GetPage(PublishPageIndex(kPageProgress)));
}
void SetTextOf(wxStaticText* text, const std::string& value) {
  // Setting the label only when it differs spares a repaint for repeated progress texts.
  if (text && text->GetLabel() != wxString::FromUTF8(value)) text->SetLabel(wxString::FromUTF8(value));
}
}  // namespace

void CBuildPropertySheet::SetProgressRange(int max) {
  // An empty job with max 0 still gets a range of 1.
  if (auto* p = ProgressPage(*this)) p->m_gauge->SetRange(std::max(1, max));
}
void CBuildPropertySheet::SetProgressPos(int pos) {
  // Clamped to the range set earlier: with a range of 100, 130 becomes 100 and -5 becomes 0. The
  // range therefore has to be set first.
  if (auto* p = ProgressPage(*this)) p->m_gauge->SetValue(std::clamp(pos, 0, p->m_gauge->GetRange()));
}
void CBuildPropertySheet::SetStatusText(const std::string& text) {
  if (auto* p = ProgressPage(*this)) SetTextOf(p->m_status, text);
}
void CBuildPropertySheet::SetElapsedText(const std::string& text) {
  if (auto* p = ProgressPage(*this)) SetTextOf(p->m_elapsed, text);
}
void CBuildPropertySheet::SetBlocksText(const std::string& text) {
  if (auto* p = ProgressPage(*this)) SetTextOf(p->m_blocks, text);
}
void CBuildPropertySheet::SetTrackText(const std::string& text) {
  if (auto* p = ProgressPage(*this)) SetTextOf(p->m_track, text);
}
void CBuildPropertySheet::EnableProgressDetails(bool elapsed, bool blocks, bool track) {
  if (auto* p = ProgressPage(*this)) {
    p->m_elapsed->Enable(elapsed);
    p->m_blocks->Enable(blocks);
    p->m_track->Enable(track);
  }
}
void CBuildPropertySheet::EnableCancel(bool enable) { m_cancel->Enable(enable); }
void CBuildPropertySheet::EnableNavigation(bool enable) {
  // Remembered, so that a later SetWizardButtons call respects the lock too. On the progress page
  // Back and Next stay disabled even when navigation is enabled.
  m_navigationLocked = !enable;
  m_back->Enable(enable && GetActivePage() != PublishPageIndex(kPageProgress));
  m_next->Enable(enable && GetActivePage() != PublishPageIndex(kPageProgress));
}
void CBuildPropertySheet::SetBusyCursor(bool busy) {
  // Ignoring a repeated state keeps wxBeginBusyCursor and wxEndBusyCursor paired; the destructor
  // ends one that is still open.
  if (busy == m_busyCursor) return;
  m_busyCursor = busy;
  if (busy) wxBeginBusyCursor();
  else wxEndBusyCursor();
}
// Handles waiting events during a run, so button handlers can be entered from inside it; that is
// why they test m_bRunning. The second argument makes a nested yield return quietly instead of
// asserting.
bool CBuildPropertySheet::Pump() {
  // Only the wizard takes input meanwhile, and only Cancel can start anything.
  wxSafeYield(this, true);
  return true;
}
void CBuildPropertySheet::ShowFinishPage() {
  m_animation.Stop();
  // Unlocked before ShowPage, since SetWizardButtons reads the lock when a page sets its buttons.
  m_navigationLocked = false;
  ShowPage(PublishPageIndex(kPageFinished));
}
wxGauge* CBuildPropertySheet::GetProgressGauge() {
  auto* p = ProgressPage(*this);
  return p ? p->m_gauge : nullptr;
}
wxWindow* CBuildPropertySheet::GetBlocksWindow() {
  auto* p = ProgressPage(*this);
  return p ? p->m_blocks : nullptr;
}
wxWindow* CBuildPropertySheet::GetTrackWindow() {
  auto* p = ProgressPage(*this);
  return p ? p->m_track : nullptr;
}

// ---------------------------------------------------------------------------------------------

void RunPublishWizardDialog() {
  if (!g_pDesignDoc) return;
  CBuildPropertySheet sheet(wxTheApp ? wxTheApp->GetTopWindow() : nullptr, *g_pDesignDoc);
  sheet.ShowModal();
}

void InstallPublishWizard(std::function<double()> projectSizeMb) {
  // Stored before the document test, so the counter is replaced even when there is no document or
  // the hooks are already in place.
  CBuildPropertySheet::s_projectSizeMb = std::move(projectSizeMb);
  if (!g_pDesignDoc) return;
  // A document may outlive a later one's installation, so no hooks object is ever freed.
  static std::vector<std::unique_ptr<CPublishEditorHooks>> installed;
  CDocEditorHooks* previous = &g_pDesignDoc->EditorHooks();
  // Without this test each repeated call would wrap the wizard's hooks in another layer.
  if (dynamic_cast<CPublishEditorHooks*>(previous)) return;
  // The vector holds pointers, so its growth does not move the hooks objects that documents point
  // to.
  installed.push_back(std::make_unique<CPublishEditorHooks>(previous));
  g_pDesignDoc->SetEditorHooks(installed.back().get());
}
