#pragma once
// The modal build dialog: the log of one build run with Abort/Continue and Cancel. The build
// starts once the dialog is shown; Continue (pressed, or at once after a clean build) starts
// the built program and ends the dialog with OK. While the build runs the dialog cannot be
// closed.
#include <functional>
#include <memory>
#include <string>

#include <wx/dialog.h>

#include "builder/BuildDriver.h"
#include "document/BuildRequest.h"

class CLogEdit;
class wxButton;

class CBuildDlg : public wxDialog {
 public:
  enum { IDC_LOG = 1550, IDC_CONTINUE = 1551 };
  static constexpr const char* kPlacementKey = "BuildDlg";

  explicit CBuildDlg(wxWindow* parent);
  ~CBuildDlg() override;

  void SetRequest(CBuildRequest* request) { m_pRequest = request; }
  // wxID_CANCEL without showing anything when no request was set.
  int ShowModal() override;

  // The driver's handler, posted when the dialog is shown.
  void OnStartBuild();
  // Abort while the build runs; afterwards Continue.
  void OnContinueOrAbort();

  CLogEdit* GetLog() const { return m_log; }
  wxButton* GetContinueButton() const { return m_continue; }
  wxButton* GetCancelButton() const { return m_cancel; }
  const CBuildDriver* GetDriver() const { return m_driver.get(); }
  bool IsBuilding() const { return m_driver && m_driver->m_bBuilding; }
  const std::string& GetProgramToRun() const { return m_strProgramToRun; }

  // Starts the program to run (tests replace it); false with a message when it cannot start.
  // whenEnded runs once the program has ended, on any thread.
  static bool (*s_startProgram)(const std::string& program, std::function<void()> whenEnded,
                                std::string& error);

 private:
  void OnInitDialog(wxInitDialogEvent& event);
  void OnClose(wxCloseEvent& event);
  void OnCancel(wxCommandEvent& event);
  void SavePlacement();

  CLogEdit* m_log = nullptr;
  wxButton* m_continue = nullptr;
  wxButton* m_cancel = nullptr;
  CBuildRequest* m_pRequest = nullptr;
  std::unique_ptr<CBuildDriver> m_driver;
  std::string m_strProgramToRun;
  bool m_placementSaved = false;
};

// Makes DoBuildDialog run CBuildDlg with the main window as parent.
void InstallBuildDialog();
// The Preview command: ends a running preview first, asks when the preference PreviewConfirm
// is set, then builds and starts "autorun.exe".
void RunPreviewCommand();
// The page preview: the same build of one page slot, without the question.
void RunPagePreviewCommand(int pageIndex);
