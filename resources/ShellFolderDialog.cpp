/*
 * Asks for a folder through the toolkit's dialog, or through a picker that tests have installed,
 * and accepts the answer when it is an existing directory. The picker is shared by all dialog
 * objects and stays in force until it is replaced.
 */
#include "resources/ShellFolderDialog.h"

#include <wx/dirdlg.h>

#include <filesystem>

namespace {

CShellFolderDialog::Picker& TestPicker() {
  static CShellFolderDialog::Picker picker;
  return picker;
}

}  // namespace

void CShellFolderDialog::SetPickerForTests(Picker picker) { TestPicker() = std::move(picker); }

CShellFolderDialog::CShellFolderDialog(const std::string& title, const std::string& initialFolder,
                                       wxWindow* parent, unsigned flags)
    : m_strInitialFolder(initialFolder), m_strTitle(title), m_nFlags(flags), m_pParent(parent) {}

int CShellFolderDialog::DoModal() {
  std::string chosen;
  if (TestPicker()) {
    if (!TestPicker()(*this, chosen)) return -1;
  } else {
    std::error_code ec;
    // A folder that is gone opens the dialog at its default place.
    const bool startThere =
        !m_strInitialFolder.empty() && std::filesystem::is_directory(m_strInitialFolder, ec);
    wxDirDialog dlg(m_pParent, wxString::FromUTF8(m_strTitle),
                    startThere ? wxString::FromUTF8(m_strInitialFolder) : wxString(),
                    wxDD_DEFAULT_STYLE);
    if (dlg.ShowModal() != wxID_OK) return -1;
    chosen = dlg.GetPath().ToStdString(wxConvUTF8);
  }
  // Both sources pass this check, so a picker's answer must exist on disk too; the error code
  // keeps a failed lookup from throwing.
  std::error_code ec;
  if (chosen.empty() || !std::filesystem::is_directory(chosen, ec)) return IDCANCEL;
  m_strChosenFolder = chosen;
  return IDOK;
}
