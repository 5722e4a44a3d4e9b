#pragma once
// The property grid of one action call's arguments: a category captioned with the action's name,
// one item per argument of its template (choices, colour, file and folder pickers or plain text,
// as ActionArgItems.h decides), the "ResultVariable" item, and a description pane. It fills
// itself from a CZUBAction and writes the edited values back with each value's check.
#include <functional>
#include <string>

#include <wx/propgrid/manager.h>

#include "properties/actions/ActionArgItems.h"

class CActionTemplate;
class CZUBAction;

// The pickers the grid's browse buttons use; the shell installs the project's folder chooser.
struct SActionGridHooks {
  // A file of the resource type, copied into the project: its project-relative path.
  std::function<bool(wxWindow* parent, const std::string& resourceType, std::string& relative)>
      chooseFile;
  // A folder of the project: relative to its root, "_SourceFolder" for the root itself.
  std::function<bool(wxWindow* parent, std::string& folder)> chooseFolder;
};
SActionGridHooks& ActionGridHooks();

class CActionArgGrid : public wxPropertyGridManager {
 public:
  CActionArgGrid() = default;

  // False, storing nothing, without an action or a template; else the toolkit's result, with
  // the items built.
  bool Create(const wxRect& rect, wxWindow* parent, int id, CZUBAction* action,
              const CActionTemplate* t, const NamedControlList* controls = nullptr);
  void SetTemplate(const CActionTemplate* t) { m_pTemplate = t; }
  void SetAction(CZUBAction* action) { m_pAction = action; }
  CZUBAction* GetAction() const { return m_pAction; }
  const CActionTemplate* GetTemplate() const { return m_pTemplate; }

  void ResetContent();
  // The items of the current action and template; nothing without either.
  void Build();
  // Commits a value still being typed, then writes the values into action; false with the
  // first failing check's message.
  bool ReadBack(std::string& message, CZUBAction& action);

  // The item of the template's argument at index, or null.
  wxPGProperty* FindArgumentItem(int index) const;
  wxPGProperty* FindResultItem() const;

 private:
  wxPGProperty* MakeItem(const SArgItem& item);

  CZUBAction* m_pAction = nullptr;
  const CActionTemplate* m_pTemplate = nullptr;
  const NamedControlList* m_pControls = nullptr;
};
