#pragma once
// The dialogs of the version 4 import (the prompt is shared with the version 3 import) and the
// converter that runs the status dialog.
#include <wx/dialog.h>

#include <functional>
#include <memory>
#include <string>

#include "import/ImportV4Conversion.h"

class CLogEdit;
class wxButton;

class CImportV4PromptDlg : public wxDialog {
 public:
  explicit CImportV4PromptDlg(wxWindow* parent);
  // wxID_OK for Yes, wxID_CANCEL for No or the close box.
  int DoModal() { return ShowModal(); }

  std::string m_strCaption;
  int m_bCaptionApplied = 0;

 private:
  void OnPaint(wxPaintEvent& event);
};

// The status dialog of an import: the log, Continue (then "Finish") and Save Log; the run
// starts once the dialog is on the screen.
class CImportStatusDlg : public wxDialog {
 public:
  using RunFactory = std::function<std::unique_ptr<CImportStatusRun>(CBuildLogSink& log)>;
  CImportStatusDlg(wxWindow* parent, const RunFactory& makeRun);

  CImportStatusRun& Run() { return *m_pRun; }
  CLogEdit* GetLog() const { return m_pLog; }
  bool IsFinished() const { return m_bFinished; }

  int m_bStartPending = 1;

 private:
  void OnPaint(wxPaintEvent& event);
  void OnStartConversion();
  void OnContinue(wxCommandEvent& event);
  void OnSaveLog(wxCommandEvent& event);
  void OnClose(wxCloseEvent& event);

  CLogEdit* m_pLog = nullptr;
  wxButton* m_pContinue = nullptr;
  wxButton* m_pSaveLog = nullptr;
  std::unique_ptr<CImportStatusRun> m_pRun;
  bool m_bRunning = false;
  bool m_bFinished = false;
};

class CImportV4StatusDlg : public CImportStatusDlg {
 public:
  explicit CImportV4StatusDlg(wxWindow* parent);
  CImportV4Conversion& Conversion() { return static_cast<CImportV4Conversion&>(Run()); }
};

class CProjectConverterV4 {
 public:
  virtual ~CProjectConverterV4() = default;
  // Runs the status dialog on the ".kw4" file; true only when every step succeeded.
  bool Convert(const std::string& sourcePath);

  std::string m_strNewProjectPath;
};

// Runs the dialog on the old project file; newPath receives the new project file when every
// step succeeded.
bool RunImportStatusDialog(CImportStatusDlg& dlg, const std::string& sourcePath,
                           std::string& newPath);

// Creates or truncates the file and writes the text; false when it cannot be written.
bool WriteLogFile(const std::string& path, const std::string& text);
