#pragma once
// The Import Registry Values dialog: a tree of registry keys below the five roots, filled
// lazily as the author selects and opens keys (with a status window whose Cancel stops a
// running fill), and the choice of what to import from the chosen key. The tree shows the
// registry store of this system, or the keys of a ".reg" file the author opens in it.
#include <wx/dialog.h>
#include <wx/treectrl.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class CStatusDialog;
class wxCheckBox;
class wxRadioButton;

// Where the dialog's keys come from.
class CRegistryKeySource {
 public:
  virtual ~CRegistryKeySource() = default;
  // The names of the key's direct subkeys; false when the key cannot be opened (it then shows
  // no children). root: 0 HKEY_CLASSES_ROOT ... 4 HKEY_USERS.
  virtual bool GetSubkeys(int root, const std::string& key, std::vector<std::string>& names) = 0;
};

// The registry store (platform/profile).
class CProfileRegistrySource : public CRegistryKeySource {
 public:
  bool GetSubkeys(int root, const std::string& key, std::vector<std::string>& names) override;
};

// The keys named by the section headers of a ".reg" file, with every key above them.
class CRegFileKeyTree : public CRegistryKeySource {
 public:
  // False with the reason (the importer's texts) when the file cannot be read as a ".reg" file.
  [[nodiscard]] bool Load(const std::string& path, std::string& error);
  bool GetSubkeys(int root, const std::string& key, std::vector<std::string>& names) override;
  const std::string& GetPath() const { return m_strPath; }

 private:
  struct SNode {
    std::string name;
    std::vector<std::unique_ptr<SNode>> children;
  };
  SNode* Find(int root, const std::string& key);
  SNode m_roots[5];
  std::string m_strPath;
};

// The five root names in index order.
const std::vector<std::string>& RegistryRootNames();
// Splits "HKEY_CURRENT_USER\\Software\\X" at its first backslash into the root index and the
// key below it ("" for a root itself); false for a path whose root is none of the five.
bool SplitRegistryPath(const std::string& path, int& root, std::string& key);

class CImportRegistryDlg : public wxDialog {
 public:
  enum : int {
    IDD = 155,
    IDC_TREE = 1202,
    IDC_GROUP = 1895,
    IDC_SUBKEYS_ONLY = 1002,
    IDC_VALUES_ONLY = 1001,
    IDC_VALUES_AND_SUBKEYS = 1003,
    IDC_RECURSE = 1201,
    IDC_HELP = 1051,
    IDC_REG_FILE = 1004,
  };

  // source: what the tree shows (null: the registry store); the caller keeps it.
  explicit CImportRegistryDlg(wxWindow* parent, CRegistryKeySource* source = nullptr);
  ~CImportRegistryDlg() override;

  // Results after OK; the import kind (0 subkeys, 1 values, 2 both) and the recurse flag are
  // set by the caller before the dialog opens.
  std::string m_strKeyPath;
  int m_nRootIndex = 0;
  int m_nImportKind = -1;
  int m_nRecurse = 0;
  // The ".reg" file whose keys the tree shows when the author opened one; empty otherwise.
  std::string m_strRegFile;

  wxTreeCtrl* GetTree() const { return m_tree; }
  // The tree's five roots, each with its first level (runs after the dialog is shown).
  void FillRoots();
  void FillSubkeys(const wxTreeItemId& item);
  void FillSubkeysOfSiblings(wxTreeItemId item);
  // The texts of the item and its ancestors joined with "\\".
  std::string GetItemPath(const wxTreeItemId& item) const;
  // Shows the keys of a ".reg" file instead; false (with the message shown) when it does not
  // read.
  bool OpenRegFile(const std::string& path);
  bool TransferDataToWindow() override;
  bool TransferDataFromWindow() override;
  // OK: the results from the selection, or "Please select a key." without one.
  bool TakeSelection();

  // The status window of a running fill (null otherwise) and the flag its Cancel sets.
  CStatusDialog* GetStatusWindow() const { return m_pStatus.get(); }
  int m_nCancel = 0;
  std::function<void(const std::string& topic)> m_showHelp;
  // Asks for the ".reg" file to browse; tests replace it.
  static std::function<std::string(wxWindow* parent)>& ChooseRegFile();
  // Shows the dialog modally and returns its end code; tests replace it.
  static std::function<int(CImportRegistryDlg&)>& Runner();

 private:
  void BeginEnumeration();
  void EndEnumeration();
  void OnSelChanged(wxTreeEvent& event);
  void OnExpanding(wxTreeEvent& event);
  void OnOk(wxCommandEvent& event);

  CRegistryKeySource* m_pSource;
  CProfileRegistrySource m_profile;
  std::unique_ptr<CRegFileKeyTree> m_regFile;
  wxTreeCtrl* m_tree = nullptr;
  wxRadioButton* m_kindButtons[3] = {};
  wxCheckBox* m_recurseBox = nullptr;
  std::unique_ptr<CStatusDialog> m_pStatus;
  int m_nFolderImage = 0;
  int m_nBusy = 0;
  bool m_bRootsFilled = false;
};
