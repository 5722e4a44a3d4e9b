/*
 * Settles which file a project without one is written to. Exactly one source is asked: an
 * installed chooser, else the project location dialog when the new-project services are present,
 * else a plain file dialog. A cancel in any of them gives an empty result and does not fall
 * through to the next source.
 */
#include "shell/ProjectSaveAs.h"

#include <wx/filedlg.h>
#include <wx/filename.h>

#include "document/NewProjectServices.h"
#include "foundation/Paths.h"
#include "platform/profile/Profile.h"

namespace {

ProjectFileChooser& Chooser() {
  static ProjectFileChooser chooser;
  return chooser;
}

std::optional<std::string> AskWithFileDialog(wxWindow* parent, const std::string& title) {
  const std::string folder = platform::profile::GetString("OpenDocument", "LastFolder", "");
  wxFileDialog dlg(parent, "Save Project As", wxString::FromUTF8(folder),
                   wxString::FromUTF8(title + ".kw6"),
                   "Kivra Workshop 6.0 Files (*.kw6)|*.kw6|All Files (*.*)|*",
                   wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
  if (dlg.ShowModal() != wxID_OK) return std::nullopt;
  wxFileName file(dlg.GetPath());
  if (!file.HasExt()) file.SetExt("kw6");
  const std::string path = file.GetFullPath().ToStdString(wxConvUTF8);
  platform::profile::RememberString("OpenDocument", "LastFolder", FolderOfPath(path) + "/");
  return path;
}

}  // namespace

std::string ProjectFileInFolder(const std::string& parentFolder, std::string name) {
  // The length test keeps a name that is only ".kw6" from becoming empty. "Demo.kw6" and "Demo"
  // both give Demo/Demo.kw6 below the parent folder.
  if (name.size() > 4 && name.ends_with(".kw6")) name.resize(name.size() - 4);
  return RemoveTrailingSeparators(StoredToNativePath(parentFolder)) + "/" + name + "/" + name +
         ".kw6";
}

std::optional<SNewProjectTarget> ChooseNewProjectTarget(wxWindow* parent,
                                                        const std::string& title) {
  if (Chooser()) {
    std::optional<std::string> file = Chooser()(parent, title);
    if (!file) return std::nullopt;
    return SNewProjectTarget{*file, false};
  }
  if (HasNewProjectServices()) {
    std::string name = title, folder;
    // The title goes in as the name, and the answers are read back from name and folder; an empty
    // name counts as a cancel.
    if (!NewProjectServices().RunImportProjectDlg("", true, name, folder) || name.empty())
      return std::nullopt;
    return SNewProjectTarget{ProjectFileInFolder(folder, name), true};
  }
  std::optional<std::string> file = AskWithFileDialog(parent, title);
  if (!file) return std::nullopt;
  return SNewProjectTarget{*file, false};
}

void SetProjectFileChooser(ProjectFileChooser chooser) { Chooser() = std::move(chooser); }
