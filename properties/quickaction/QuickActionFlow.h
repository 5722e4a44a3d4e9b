#pragma once
// The window-free part of the Quick Action page: one entry per offered kind, each with its own
// action and its settings editor (created the first time the kind is shown, kept afterwards so
// that switching kinds keeps what was typed), the initial selection, and leaving the page:
// the editor writes its controls into the entry's action, the action is validated (a doubtful
// one may be kept after a question, an invalid one keeps the author on the page), and the
// object's list then holds exactly one copy of the chosen action.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "objects/QuickAction.h"
#include "scripting/AutorunAction.h"

class wxWindow;

// The stored form of a path chosen in a picker: "_SourceFolder" for an empty path, else the
// path as chosen. Quick actions keep paths unescaped; the generated script escapes them once.
std::string MakeStoredPath(const std::string& path);

// The help topic of a kind ("SHOW_PAGE"); "NONE" for any other code.
std::string QuickActionHelpTopic(int32_t kind);
// The settings dialog template of a kind; 0 for any other code.
int QuickActionTemplateId(int32_t kind);

// A Show Page target among the project's pages (compared without regard to case): its index,
// or -1 when the page no longer exists.
int FindJumpTargetPage(const std::vector<std::string>& pages, const std::string& target);
// 1 with a message when a specific-page jump names a page that no longer exists, else 0.
int CheckJumpTarget(const CAutorunActionJumpToPage& action, const std::vector<std::string>& pages,
                    std::string* message);

// What the page needs of a kind's settings dialog.
class IQuickActionSettings {
 public:
  virtual ~IQuickActionSettings() = default;
  // The dialog's controls into its action (the page asks before it validates).
  virtual void SaveToAction() = 0;
  // Doubts the dialog has beyond the action's own validation: 0, 1 or 2 as Validate.
  virtual int CheckSettings(std::string* message) const { return 0; }
};

// One kind offered on the page: its action and, once shown, its settings dialog.
class CQuickActionEntry {
 public:
  explicit CQuickActionEntry(int32_t kind);
  virtual ~CQuickActionEntry() = default;

  int32_t GetKind() const { return m_nKind; }
  int GetTemplateId() const { return m_nTemplateId; }
  void SetTemplateId(int id) { m_nTemplateId = id; }
  CAutorunActionBase* GetAction() const { return m_pAction.get(); }
  // A new action of the entry's kind with the entry's settings; the caller owns it.
  std::unique_ptr<CAutorunActionBase> CloneAction() const;
  // A new action of the entry's kind with its defaults.
  std::unique_ptr<CAutorunActionBase> NewAction() const { return CreateAutorunAction(m_nKind); }
  // Takes the settings of an action of the entry's kind; another kind changes nothing.
  void CopyFromAction(const CAutorunActionBase& action);

  bool IsSettingsDialogCreated() const { return m_pSettings != nullptr; }
  IQuickActionSettings* GetSettingsDialog() const { return m_pSettings; }
  // The dialog's window belongs to the page; the entry only remembers it.
  void SetSettingsDialog(IQuickActionSettings* settings) { m_pSettings = settings; }

 private:
  int32_t m_nKind;
  int m_nTemplateId = 0;
  std::unique_ptr<CAutorunActionBase> m_pAction;
  IQuickActionSettings* m_pSettings = nullptr;
};

class CQuickActionFlow {
 public:
  // Creates the settings dialog of an entry (its action is the entry's); null when it cannot.
  using SettingsFactory = std::function<IQuickActionSettings*(CQuickActionEntry&)>;

  // Appends the codes 0..10 to the offered kinds.
  void InitActionKinds();
  void RemoveActionKind(int32_t kind);
  const std::vector<int32_t>& GetOfferedKinds() const { return m_offeredKinds; }

  void SetActionList(CQuickActionList* list) { m_pActionList = list; }
  CQuickActionList* GetActionList() const { return m_pActionList; }

  // Rebuilds the entries from the object's list (the entry of the first action's kind takes
  // its settings) and selects the entry of that kind, else the first. Nothing without a list.
  void Fill();
  std::size_t GetCount() const { return m_entries.size(); }
  CQuickActionEntry& GetEntry(std::size_t index) const { return *m_entries[index]; }
  void Clear();

  // Selects an entry, creating its settings dialog the first time; the dialog, or null.
  IQuickActionSettings* Select(int index, const SettingsFactory& create);
  int GetSelection() const { return m_nSelection; }
  CQuickActionEntry* GetSelectedEntry() const;
  std::string GetSelectedHelpTopic() const;

  // Leaving the page: false keeps the author on it (the message has been shown); true after
  // the object's list was replaced by one copy of the selected action (or with no selection).
  bool Leave(wxWindow* parent);
  // The object's list replaced by one copy of the selected entry's action.
  void Commit();

 private:
  std::vector<int32_t> m_offeredKinds;
  CQuickActionList* m_pActionList = nullptr;
  std::vector<std::unique_ptr<CQuickActionEntry>> m_entries;
  int m_nSelection = -1;
};
