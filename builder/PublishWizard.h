#pragma once
// The Publish wizard ("Build Project"): a dialog over a book of eight pages (the target choice,
// the four target pages, the duplication placeholder, progress and the outcome) with its own
// Back/Next/Cancel buttons. The progress page starts the publish run once it is shown; the
// engine (builder/PublishEngine.h) does the work and the last page shows its outcome.
#include <functional>
#include <memory>
#include <string>

#include <wx/dialog.h>
#include <wx/timer.h>

#include "builder/PublishEngine.h"

class CDiscWriterHostWnd;
class wxButton;
class wxGauge;
class wxSimplebook;
class wxStaticText;
class CPublishWizardPage;
namespace platform {
class IDiscWriter;
}

class CBuildPropertySheet : public wxDialog, public IPublishView {
 public:
  static constexpr const char* kPlacementKey = "PublishWizard";

  CBuildPropertySheet(wxWindow* parent, CDesignDoc& doc);
  ~CBuildPropertySheet() override;

  CPublishEngine& Engine() { return *m_engine; }
  CDesignDoc& Doc() { return m_doc; }
  wxWindow* GetBook() const;
  // Index 0..7 of the page shown.
  int GetActivePage() const;
  CPublishWizardPage* GetPage(int index) const;
  // Shows the page of that dialog number (PublishPageId); false when there is none.
  bool SetActivePageId(int pageId);
  // The wizard's buttons as the pages and tests press them.
  void PressNext();
  void PressBack();
  void PressCancel();
  wxButton* GetBackButton() const { return m_back; }
  wxButton* GetNextButton() const { return m_next; }
  wxButton* GetCancelButton() const { return m_cancel; }
  void SetNextLabel(const wxString& label);
  void SetWizardButtons(bool back, bool next, bool finish);

  // The size of the project in MB as the main window last counted it (none: no check).
  static std::function<double()> s_projectSizeMb;
  // The folder picker and the Save As picker; the defaults are the toolkit's dialogs. The
  // Save As picker starts at the path it is given in chosen (its folder and name).
  static std::function<bool(wxWindow*, const std::string& title, const std::string& start,
                            std::string& chosen)> s_pickFolder;
  static std::function<bool(wxWindow*, const std::string& extension, const std::string& filter,
                            std::string& chosen)> s_pickSaveFile;
  // The hidden window that holds the disc writer (null when none could be made).
  CDiscWriterHostWnd* GetDiscWriterHost() const { return m_host; }

  // IPublishView
  void SetProgressRange(int max) override;
  void SetProgressPos(int pos) override;
  void SetStatusText(const std::string& text) override;
  void SetElapsedText(const std::string& text) override;
  void SetBlocksText(const std::string& text) override;
  void SetTrackText(const std::string& text) override;
  void EnableProgressDetails(bool elapsed, bool blocks, bool track) override;
  void EnableCancel(bool enable) override;
  void EnableNavigation(bool enable) override;
  void SetBusyCursor(bool busy) override;
  bool Pump() override;
  void ShowFinishPage() override;
  wxGauge* GetProgressGauge() override;
  wxWindow* GetBlocksWindow() override;
  wxWindow* GetTrackWindow() override;

 private:
  void ShowPage(int index);
  void StartRun();
  void OnClose(wxCloseEvent& event);

  CDesignDoc& m_doc;
  std::unique_ptr<CPublishEngine> m_engine;
  CDiscWriterHostWnd* m_host = nullptr;
  wxSimplebook* m_book = nullptr;
  wxButton* m_help = nullptr;
  wxButton* m_back = nullptr;
  wxButton* m_next = nullptr;
  wxButton* m_cancel = nullptr;
  wxTimer m_animation;
  bool m_busyCursor = false;
  bool m_navigationLocked = false;
};

// Installs the wizard as the document's publish window (ShowPublishWizard) and gives it the
// project size counter of the main window.
void InstallPublishWizard(std::function<double()> projectSizeMb);
// Runs the wizard modally over the main window.
void RunPublishWizardDialog();
