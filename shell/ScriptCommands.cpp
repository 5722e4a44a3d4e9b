#include "shell/ScriptCommands.h"

#include "resources/SelectFolderDlg.h"
#include "resources/ShellFolderDialog.h"
#include "shell/Choosers.h"

#include "document/CheckPointInfo.h"
#include "document/DesignDoc.h"
#include "properties/actions/ActionArgGrid.h"
#include "scripting/CodeEditorWnd.h"
#include "resources/pickers/SelectFileDlg.h"
#include "scripting/scripthost/ScriptSheets.h"
#include "shell/CommandIds.h"
#include "shell/MainFrame.h"
#include "shell/ScriptExplorer.h"

void EditGlobalFunctions(CMainFrame& frame, wxWindow* parent) {
  if (!g_pDesignDoc) return;
  CDesignDoc& doc = *g_pDesignDoc;
  // Recorded before the sheet (the state it restores is the one before), and taken back when
  // the sheet changes nothing, so that Cancel leaves the undo list as it was.
  doc.CreateCheckpoint(CP_PROJECT_SETTINGS, "Project Global Settings", false, {}, false);
  std::string script = doc.m_projectInfo.Globals.Script;
  if (!RunGlobalFunctionsSheet(parent ? parent : &frame, script) ||
      script == doc.m_projectInfo.Globals.Script) {
    doc.DiscardNewestUndoStep();
    return;
  }
  doc.ClearRedoList();
  doc.m_projectInfo.Globals.Script = script;
  doc.SetModifiedFlag();
}

void InstallScriptCommands(CMainFrame& frame) {
  CCommandRouter& router = frame.Router();
  router.SetHandler(cmd::kGlobalFunctions, [&frame](int) { EditGlobalFunctions(frame, nullptr); });
  InstallScriptExplorer(frame);
  router.SetHandler(cmd::kScriptScratchpad, [&frame](int) { RunScriptScratchpad(&frame); });
  // The object, page and project events commands open the document's action editor.
  InstallScriptHosts();
  // The script editors' file references: any file of the computer or the project.
  CodeEditorHooks().pickResourceFile = [](wxWindow* parent, std::string& path) {
    CSelectFileDlg dlg(parent);
    dlg.m_bHideGalleryTab = true;
    dlg.m_extraPatterns = {"*.*"};
    if (dlg.ShowModal() != wxID_OK || dlg.GetSelectedPaths().empty()) return false;
    path = dlg.GetSelectedPaths().front();
    return true;
  };
  CodeEditorHooks().pickReference = [](wxWindow* parent, int mode, std::string& choice) {
    if (!g_pDesignDoc) return false;
    CSelectReferenceDlg dlg(parent, *g_pDesignDoc, mode);
    if (dlg.ShowModal() != wxID_OK || dlg.m_strChosen.empty()) return false;
    choice = dlg.m_strChosen;
    return true;
  };
  CodeEditorHooks().pickFolder = [](wxWindow* parent, std::string& folder) {
    CShellFolderDialog dlg("Select Folder", "", parent, 0x51);
    if (dlg.DoModal() != CShellFolderDialog::IDOK) return false;
    folder = dlg.GetChosenFolder();
    return !folder.empty();
  };
  // The argument grid's "proj_folder" button: a folder of the project.
  ActionGridHooks().chooseFolder = [](wxWindow* parent, std::string& folder) {
    CSelectFolderDlg dlg(parent);
    if (dlg.ShowModal() != wxID_OK || dlg.GetSelectedFolder().empty()) return false;
    folder = dlg.GetSelectedFolder();
    return true;
  };
  CodeEditorHooks().editGlobalFunctions = [&frame](wxWindow* parent) {
    EditGlobalFunctions(frame, parent);
  };
  frame.Bind(wxEVT_DESTROY, [&frame](wxWindowDestroyEvent& e) {
    if (e.GetEventObject() == &frame) CodeEditorHooks().editGlobalFunctions = nullptr;
    e.Skip();
  });
}
