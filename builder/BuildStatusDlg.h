#pragma once
// The modeless build status window: a log with Abort, Cancel and Save As. The main frame owns
// at most one (ShowBuildStatusDialog / DestroyBuildStatusDialog). The free functions write into
// it and switch its buttons; they do nothing while no window exists.
#include <string>

#include <wx/defs.h>
#include <wx/dialog.h>

class CLogEdit;
class wxButton;

class CBuildStatusDlg : public wxDialog {
 public:
  // Save As is 43075 in the original resources, above what window ids can be here.
  enum { kIdLog = 1398, kIdAbort = 1056, kIdSaveAs = wxID_SAVEAS };

  explicit CBuildStatusDlg(wxWindow* parent);
  ~CBuildStatusDlg() override;

  CLogEdit* GetLog() const { return m_log; }
  bool m_bAbort = false;

  static constexpr const char* kPlacementKey = "BuildStatusDlg";

  // Writes the log's text to a file; false when it cannot be written.
  [[nodiscard]] static bool SaveLogText(const std::string& path, const std::string& text);

 private:
  void OnAbort(wxCommandEvent&);
  void OnSaveAs(wxCommandEvent&);
  void OnCancel(wxCommandEvent&);
  void OnSetCursor(wxSetCursorEvent& event);
  void SavePlacement();

  CLogEdit* m_log = nullptr;
  wxButton* m_cancel = nullptr;
  bool m_placementSaved = false;
};

// The frame's window, or null.
CBuildStatusDlg* GetBuildStatusDialog();
// Destroys a window shown before, creates a new one and shows it.
CBuildStatusDlg* ShowBuildStatusDialog(wxWindow* parent);
void DestroyBuildStatusDialog();

void AppendBuildStatusLine(const std::string& line);
void BuildStatusPrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));
int GetBuildStatusAbortFlag();
void DisableBuildStatusButtons();
void EnableBuildStatusButtons();
void DisableBuildStatusAbort();
void EnableBuildStatusAbort();
