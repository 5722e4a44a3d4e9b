#pragma once
// The page of the Edit Action sheet: a link to the action's help above the argument grid of one
// action call. The opener sets the template, the record, the argument context and the link
// callback before the page's window is created; leaving the page (and OK) reads the grid back
// into the record and refuses while a value fails its check.
#include <functional>
#include <string>

#include <wx/panel.h>

class CActionArgGrid;
class CActionLinkLabel;
class CActionTemplate;
class CZUBAction;

class CZUBActionSettingsPage : public wxPanel {
 public:
  enum { IDD = 214, IDC_LINK = 1598, IDC_GRID_FRAME = 1489, IDC_GRID = 1731 };

  CZUBActionSettingsPage() = default;

  void SetTemplate(const CActionTemplate* t) { m_pTemplate = t; }
  void SetAction(CZUBAction* action) { m_pAction = action; }
  void SetArgumentContext(int context) { m_nArgumentContext = context; }
  int GetArgumentContext() const { return m_nArgumentContext; }
  // Called with the action's name when the link is clicked.
  void SetLinkCallback(std::function<void(const std::string&)> callback) {
    m_onLink = std::move(callback);
  }

  // Creates the window and the grid; a grid that cannot be created is reported ("Creation
  // Error") and the page stays without one.
  bool Create(wxWindow* parent, wxWindowID id = wxID_ANY);
  // Reads the grid into the record; false (after "Data Validation Error") keeps the page.
  bool OnKillActive();
  void ShowHelp();
  CActionArgGrid* GetGrid() const { return m_pGrid; }

 private:
  const CActionTemplate* m_pTemplate = nullptr;
  CZUBAction* m_pAction = nullptr;
  int m_nArgumentContext = 0;
  std::function<void(const std::string&)> m_onLink;
  CActionLinkLabel* m_pLink = nullptr;
  CActionArgGrid* m_pGrid = nullptr;
};
