#pragma once
// The project location dialog: the name and the parent folder of a project folder that is
// about to be created when an archive or template is opened, an older project is imported or
// converted, or the project is saved under a new name. After OK the folder parent/name does
// not exist, or it exists and the author agreed that it be replaced (m_bReplaceExisting): the
// caller builds the new project beside it and swaps it in once complete.
#include <wx/dialog.h>

#include <string>

class wxTextCtrl;

// What OK refuses, in the order it checks.
enum class ImportTargetCheck {
  Ok,      // nothing there: the folder can be created
  Exists,  // something is there: ask before deleting it
  EmptyName,
  ReservedCharacter,
  DotsOrBlanks,
  NotDirectChild,  // the name (or a link) leads out of the parent folder
  SameAsProject,   // Save As to the project's own folder
  SameAsSource,    // import into the folder the project lies in
  OverlapsSource,  // the target holds the source folder or lies inside it
};

struct SImportTarget {
  std::string name;
  std::string parentFolder;
  // Save As: the open project's folder; import: the folder of the project imported (may be
  // empty).
  std::string sourceLocation;
  bool saveAs = false;
};

// The folder a typed location names: blanks trimmed, "~" the home folder, trailing separators
// removed; empty for nothing typed or a path that is not absolute.
std::string TypedFolderPath(const std::string& typed);

// The checks of OK without the questions; folder receives the native target folder.
ImportTargetCheck CheckImportTarget(const SImportTarget& target, std::string& folder);
// The message for a refusal (empty for Ok and Exists).
std::string ImportTargetMessage(ImportTargetCheck check);

class CImportProjectDlg : public wxDialog {
 public:
  enum { IDD = 1324, IDC_NAME = 1476, IDC_FOLDER_BUTTON = 1917, IDC_LOCATION = 1918 };

  explicit CImportProjectDlg(wxWindow* parent, const std::string& projectBaseFolder);

  int m_bSaveAs = 0;
  std::string m_strParentFolder;
  std::string m_strProjectName;
  std::string m_strSourceLocation;
  // Set by OK when the folder exists and the author agreed to replace it.
  int m_bReplaceExisting = 0;

  int ShowModal() override;
  // The OK steps; true when the dialog may end with OK. Public for tests.
  bool Accept();
  void BrowseForFolder();

 private:
  void OnOK(wxCommandEvent&);
  void ShowLocation();
  // Takes the typed location as the parent folder; false (after its message) when it is empty
  // or not absolute.
  bool TakeLocation();

  wxTextCtrl* m_pName = nullptr;
  wxTextCtrl* m_pLocation = nullptr;
};
