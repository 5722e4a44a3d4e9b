#pragma once
// The Action Wizard: a two-page wizard sheet over one action-call record. The first page chooses
// an action by category, the second sets its arguments in the argument grid; Finish leaves the
// record ready for CZUBAction::GetScriptText. The rules of choosing live in the free functions,
// which the pages only show.
#include <functional>
#include <string>
#include <vector>

#include <wx/panel.h>

#include "foundation/ResizePropSheet.h"

class CActionArgGrid;
class CActionLinkLabel;
class CActionTemplate;
class CZUBAction;
class wxButton;
class wxChoice;
class wxListBox;
class wxStaticText;

using ActionTemplateList = std::vector<const CActionTemplate*>;
using ActionHelpFunction = std::function<void(const std::string& name)>;

inline constexpr char kAllActionsCategory[] = "All Actions";

// "Page.Jump" belongs to "Page"; a name without a full stop is its own category.
std::string ActionCategoryOf(const std::string& name);
// "All Actions" and every action's category once (ignoring case), sorted ignoring case.
std::vector<std::string> WizardCategories(const ActionTemplateList& templates);
// The actions of a category ("All Actions": every one), sorted by name ignoring case.
ActionTemplateList WizardActionsOf(const ActionTemplateList& templates, const std::string& category);
// The category to start in: the action's own when one is chosen, else the first that begins
// with the last category used (ignoring case), else the first.
int InitialCategoryIndex(const std::vector<std::string>& categories, const std::string& actionName,
                         const std::string& lastCategory);
// True when the action has a second page to show: arguments or a result.
bool WizardOffersNext(const CActionTemplate* t);
// Takes the chosen action into the record: another action starts from its defaults, the same
// action keeps the values already set.
void TakeWizardAction(CZUBAction& action, const CActionTemplate& t);
// The category chosen in the last wizard run: the open document's.
std::string& LastActionCategory();
const CActionTemplate* FindWizardTemplate(const ActionTemplateList& templates,
                                          const std::string& name);

class CActionWizardSheet;

// What the opener gives both pages.
struct SActionWizardInputs {
  CZUBAction* action = nullptr;
  const ActionTemplateList* templates = nullptr;
  std::string imagePath;
  ActionHelpFunction help;
  int argumentContext = 0;
};

class CActWizSelectActionPage : public wxPanel {
 public:
  enum { IDD = 1338, IDC_PICTURE = 1594, IDC_CATEGORY = 1313, IDC_ACTIONS = 1596,
         IDC_FRAME = 1390, IDC_NAME = 1392, IDC_DESCRIPTION = 1391 };

  CActWizSelectActionPage(CActionWizardSheet& sheet, const SActionWizardInputs& inputs);
  void OnSetActive();
  // Next or Finish: false (after the message) keeps the page.
  bool OnLeave();
  void ShowHelp();

  wxChoice* Categories() const { return m_pCategories; }
  wxListBox* Actions() const { return m_pActions; }
  // Selects the category and refills the actions, as a selection by the author does.
  void SelectCategory(int index);
  void SelectAction(int index);
  const CActionTemplate* SelectedTemplate() const;

 private:
  void FillActions();
  void ShowSelected();

  CActionWizardSheet& m_sheet;
  const SActionWizardInputs& m_in;
  std::string m_strCurrentAction;
  wxChoice* m_pCategories = nullptr;
  wxListBox* m_pActions = nullptr;
  CActionLinkLabel* m_pName = nullptr;
  wxStaticText* m_pDescription = nullptr;
  ActionTemplateList m_shown;
};

class CActWizSettingsPage : public wxPanel {
 public:
  enum { IDD = 1339, IDC_PICTURE = 1594, IDC_STEP = 1818, IDC_GRID_FRAME = 1597,
         IDC_LINK = 1598, IDC_GRID = 1731 };

  CActWizSettingsPage(CActionWizardSheet& sheet, const SActionWizardInputs& inputs);
  void OnSetActive();
  // Reads the grid back; false after "Data Validation Error".
  bool ReadBack();
  void ShowHelp();
  CActionArgGrid* GetGrid() const { return m_pGrid; }

 private:
  CActionWizardSheet& m_sheet;
  const SActionWizardInputs& m_in;
  wxStaticText* m_pStep = nullptr;
  CActionLinkLabel* m_pLink = nullptr;
  wxWindow* m_pGridArea = nullptr;
  CActionArgGrid* m_pGrid = nullptr;
  bool m_bInitialised = false;
};

// The wizard-style sheet: a page book without tabs and Back, Next, Finish, Cancel and Help.
class CActionWizardSheet : public CQXResizePropSheet {
 public:
  CActionWizardSheet(wxWindow* parent, const SActionWizardInputs& inputs);

  // The buttons the current page offers.
  void SetWizardButtons(bool back, bool next, bool finish);
  void Next();
  void Back();
  void Finish();
  int GetActivePage() const;
  CActWizSelectActionPage* SelectPage() const { return m_pSelect; }
  CActWizSettingsPage* SettingsPage() const { return m_pSettings; }
  wxButton* BackButton() const { return m_pBack; }
  wxButton* NextButton() const { return m_pNext; }
  wxButton* FinishButton() const { return m_pFinish; }

 protected:
  wxBookCtrlBase* CreateBookCtrl() override;

 private:
  CActWizSelectActionPage* m_pSelect = nullptr;
  CActWizSettingsPage* m_pSettings = nullptr;
  wxButton *m_pBack = nullptr, *m_pNext = nullptr, *m_pFinish = nullptr;
};

// Shows a sheet modally and returns its end code; tests replace it to drive the sheet.
std::function<int(wxDialog& sheet)>& ActionSheetRunner();

// Runs the wizard on the record; true on Finish.
bool RunActionWizard(wxWindow* parent, const SActionWizardInputs& inputs);
