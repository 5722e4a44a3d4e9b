#pragma once
// The main frame's commands on the project as a whole: Save As (a copy of the project folder
// that becomes the open project), Export Project (archive or template), Document Properties,
// Optimize Resources, the project's events, Publish, page and object properties, and the four
// view toggles of the design grid, snapping, guidelines and rulers. Windows of other
// subsystems are reached through their hooks; the export file dialog through
// ProjectCommandHooks so that tests choose the file.
#include <functional>
#include <memory>
#include <string>
#include <vector>

class CCommandRouter;
class CDesignDoc;
class CMainFrame;
class wxWindow;
struct CCommandState;

// What the export file dialog gives back on OK.
struct SExportFileChoice {
  std::string path;
  int filterIndex = 1;  // 1 archive, 2 template, 3 all files (as the profile keeps it)
  bool clean = true;    // remove unused resources first
};

struct CProjectCommandHooks {
  // The export file dialog (CExportProjectFileDlg), preset from choice; false on Cancel.
  std::function<bool(wxWindow* parent, SExportFileChoice& choice)> chooseExportFile;
};
CProjectCommandHooks& ProjectCommandHooks();

// Where Save As puts the copy: name N (without a trailing ".kw6") under the parent folder.
struct SSaveAsPlan {
  std::string newFolder;     // parent/N
  std::string newProject;    // parent/N/N.kw6
  std::string copiedSource;  // parent/N/T.kw6, the copy of the source project's file
};
// The plan for copying the project file projectPath; an empty text, or why it is refused
// (a name that is no plain file name, a target inside the project's own folder). A folder that
// exists is replaced by the complete copy.
std::string PlanSaveAs(const std::string& projectPath, const std::string& enteredName,
                       const std::string& parentFolder, SSaveAsPlan& plan);
// Whether the export writes a template: the name ends in "kwt" in any case.
bool IsTemplateFileName(const std::string& path);

class CProjectCommands {
 public:
  CProjectCommands(CDesignDoc& doc, CMainFrame* frame) : m_doc(doc), m_pFrame(frame) {}

  void Install(CCommandRouter& router, std::shared_ptr<void> keepAlive = {});
  void FillCommandState(CCommandState& state) const;

  void SaveAs();
  void ExportProject();
  void DocumentProperties();
  // With the confirm option preset on; false when the user cancelled before anything went.
  bool OptimizeResources();
  void ProjectActions();
  void Publish();
  void PageProperties();
  void ObjectProperties();
  void ToggleGrid();
  void ToggleSnapToGrid();
  void ToggleGuidelines();
  void ToggleRulers();

 private:
  wxWindow* Parent() const;
  // The unused files to remove after the review the options ask for; false on Cancel.
  bool ChooseUnusedFiles(bool confirmOption, std::vector<std::string>& files, bool& reviewed);
  void InvalidateView();

  CDesignDoc& m_doc;
  CMainFrame* m_pFrame;
  int m_nDocumentPropertiesPage = 0;
  int m_nProjectActionsPage = 0;
};

// Installs the project, page-dialog, help and guideline commands on the frame's router.
void InstallProjectCommands(CMainFrame& frame, CDesignDoc& doc);
