#pragma once
// Picks a folder anywhere on the computer and returns its full path. Built on the stack and run
// modally; tests replace the picker with SetShellFolderPickerForTests.
#include <functional>
#include <string>

class wxWindow;

class CShellFolderDialog {
 public:
  enum { IDOK = 1, IDCANCEL = 2 };

  // flags: the callers' browse flags (0x51: file-system folders only, an edit box, new style);
  // kept for them, the toolkit's folder dialog always behaves so.
  CShellFolderDialog(const std::string& title, const std::string& initialFolder, wxWindow* parent,
                     unsigned flags = 0x51);

  // IDOK with the chosen folder; IDCANCEL when the choice is no folder of the file system; -1
  // when the user cancelled (the chosen folder stays empty).
  int DoModal();

  const std::string& GetChosenFolder() const { return m_strChosenFolder; }
  std::string m_strInitialFolder;
  std::string m_strTitle;
  unsigned m_nFlags;

  // Answers every DoModal in place of the toolkit's dialog: returns the chosen path, or
  // nothing for Cancel. Null restores the dialog.
  using Picker = std::function<bool(const CShellFolderDialog&, std::string& chosen)>;
  static void SetPickerForTests(Picker picker);

 private:
  wxWindow* m_pParent;
  std::string m_strChosenFolder;
};
