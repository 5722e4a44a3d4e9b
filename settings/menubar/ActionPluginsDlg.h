#pragma once
// The Action Plugins command: which of the installed action plug-ins the project uses. The
// dialog lists every installed plug-in by name, ticked when the project's list names its
// relative path, shows the selected one's author text and its about box; OK replaces the
// project's list with the ticked paths from top to bottom (the names' alphabetical order).
#include <wx/dialog.h>

#include <functional>
#include <string>
#include <vector>

class CActionPlugin;
class CActionPluginList;
class CDesignDoc;
class wxCheckListBox;
class wxTextCtrl;

struct SActionPluginEntry {
  std::string name;
  std::string relativePath;
  std::string author;
  std::string version;
  const CActionPlugin* plugin = nullptr;
};

// The rows of the dialog: sorted by name, each ticked when the project's list holds its path
// exactly. Paths of the project's list that no installed plug-in has get no row.
class CActionPluginsModel {
 public:
  CActionPluginsModel(std::vector<SActionPluginEntry> entries,
                      const std::vector<std::string>& projectList);
  // One entry per installed plug-in (each loaded once for its texts).
  static std::vector<SActionPluginEntry> EntriesOf(const CActionPluginList& plugins);

  size_t GetCount() const { return m_entries.size(); }
  const SActionPluginEntry& GetAt(size_t index) const { return m_entries[index]; }
  bool IsTicked(size_t index) const { return m_ticked[index]; }
  void SetTicked(size_t index, bool ticked) { m_ticked[index] = ticked; }
  // The project's new list: the ticked rows' paths, top to bottom.
  std::vector<std::string> TickedPaths() const;

 private:
  std::vector<SActionPluginEntry> m_entries;
  std::vector<bool> m_ticked;
};

class CActionPluginsDlg : public wxDialog {
 public:
  enum : int {
    IDD = 1350,
    IDC_LIST = 1612,
    IDC_AUTHOR = 1614,
    IDC_ABOUT = 1616,
    IDC_ADD = 1617,
    IDC_FIND_MORE = 1052,
    IDC_HELP = 1051,
  };
  static constexpr const char* kPlacementName = "ProjPropPlugins";

  // projectList: the project's list, replaced on OK.
  CActionPluginsDlg(wxWindow* parent, std::vector<SActionPluginEntry> entries,
                    std::vector<std::string>& projectList);
  ~CActionPluginsDlg() override;

  CActionPluginsModel& Model() { return m_model; }
  wxCheckListBox* GetList() const { return m_list; }
  wxTextCtrl* GetAuthorEdit() const { return m_author; }
  void ShowAuthorText();
  void ShowAbout();
  // Offers the installed plug-ins not ticked yet; the chosen one is ticked and selected.
  void AddPlugin();

  bool TransferDataFromWindow() override;

  std::function<void(const std::string& topic)> m_showHelp;
  // Shows the plug-in's about box; tests replace it.
  static std::function<void(wxWindow* parent, const SActionPluginEntry& entry)>& AboutRunner();
  // Lets the author pick one installed plug-in whose path is not among the used ones; the
  // chosen plug-in's path, "" when none was chosen. The shell installs its chooser.
  static std::function<std::string(wxWindow* parent, const std::vector<std::string>& used)>&
  PluginChooser();

 private:
  CActionPluginsModel m_model;
  std::vector<std::string>& m_projectList;
  wxCheckListBox* m_list = nullptr;
  wxTextCtrl* m_author = nullptr;
};

// The command: records the undo step "Action Plugins", runs the dialog and on OK reloads the
// plug-in actions of the action library and marks the project modified; Cancel puts the
// project's list back as it was. True for OK.
bool EditProjectActionPlugins(CDesignDoc& doc, wxWindow* parent);
// Shows the dialog modally and returns its end code; tests replace it.
std::function<int(CActionPluginsDlg&)>& ActionPluginsDlgRunner();
