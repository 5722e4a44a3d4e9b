#pragma once
// The "Quick Action" page of an object's properties sheet: a list of the quick-action kinds
// over a book of their settings dialogs, each shown in the page's settings frame the first
// time its kind is chosen and kept afterwards. Leaving the page validates the chosen kind's
// settings and replaces the object's quick actions by one copy of it (QuickActionFlow.h); the
// sheet's snapshot takes that back on Cancel.
#include <string>

#include <wx/panel.h>

#include "objects/QuickAction.h"
#include "properties/quickaction/QuickActionFlow.h"

class wxChoice;
class wxSimplebook;
class wxStaticBox;
class wxStaticText;

class CAutorunActionTab : public wxPanel {
 public:
  enum : int {
    IDD = 1448, IDC_KIND_GROUP = 1894, IDC_KIND_LABEL = 1838, IDC_KIND = 1839, IDC_HELP_LINK = 1889,
    IDC_SETTINGS_GROUP = 1840, IDC_SETTINGS_FRAME = 1842
  };

  // Offers the kinds 0..10.
  CAutorunActionTab();
  ~CAutorunActionTab() override;

  void SetActionList(CQuickActionList* list) { m_flow.SetActionList(list); }
  // The caption of the kind group ("When Object is Clicked"); empty keeps the default.
  void SetHeading(std::string heading) { m_strHeading = std::move(heading); }
  void SetHelpTopic(std::string topic) { m_strHelpTopic = std::move(topic); }
  const std::string& GetHelpTopic() const { return m_strHelpTopic; }
  void RemoveActionKind(int32_t kind) { m_flow.RemoveActionKind(kind); }

  bool Create(wxWindow* parent, wxWindowID id = wxID_ANY);
  // Leaving the page (another page or OK): false keeps the author on it.
  bool OnKillActive();
  // The sheet's OK: commits a page that was not left since it was shown, when its settings
  // are valid (doubts were asked about when the sheet left the page).
  void OnOK();
  // The page's help topic.
  void ShowHelp();
  // The help topic of the kind now selected.
  void ShowKindHelp();

  // Shows the settings of the list's entry at index (as choosing it in the list does).
  void SelectKind(int index);
  const CQuickActionFlow& GetFlow() const { return m_flow; }
  wxChoice* GetKindList() const { return m_pKinds; }
  wxWindow* GetShownDialog() const;

 private:
  void FillList();

  CQuickActionFlow m_flow;
  std::string m_strHeading, m_strHelpTopic;
  wxChoice* m_pKinds = nullptr;
  wxSimplebook* m_pBook = nullptr;
};
