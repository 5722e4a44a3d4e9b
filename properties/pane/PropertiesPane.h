#pragma once
// The docked property pane: a wxPropertyGrid over the merge model (PaneModel.h) of the current
// page or the selected objects. Edits go through CPropertyApplier: each keystroke is applied
// at once (one typing run is one undo step), Enter, Tab or leaving the item commits the value
// with validation, Escape puts the value from before the run back.
#include <functional>
#include <memory>
#include <string>

#include <wx/panel.h>

#include "objects/ListBoxItem.h"
#include "properties/PropertyModel.h"
#include "properties/pane/PaneModel.h"

class CDesignDoc;
class wxPropertyGrid;
class wxPropertyGridEvent;
class wxPGProperty;
class wxMenu;
class wxColour;

// The editors that other windows own. Each default does nothing (the value stays).
struct SPropertyPaneHooks {
  // A file of a resource type; fullPath receives the chosen file (it is then added to the
  // project's resources).
  std::function<bool(wxWindow* parent, const std::string& resourceType,
                     const std::string& subfolder, std::string& fullPath)>
      chooseFile;
  // The list items editor over a working copy; true for OK.
  std::function<bool(wxWindow* parent, const std::string& title, CListBoxItemList& items)>
      editListItems;
  // The tree items editor of a tree object (it changes the object itself).
  std::function<void(wxWindow* parent, const SPropertyOwner& owner)> editTreeItems;
  // The multi-line text dialog; true for OK.
  std::function<bool(wxWindow* parent, const std::string& caption, std::string& text)>
      editMultiLineText;
  // An event script of the owner, or its quick action (it changes the owner itself).
  std::function<void(wxWindow* parent, const SPropertyOwner& owner, const std::string& event,
                     bool quickAction)>
      editEvent;
  // A plug-in's About or properties, or a page's transition settings.
  std::function<void(wxWindow* parent, const SPropertyOwner& owner, const std::string& type)>
      editPlugin;
};

class CPropertiesPane : public wxPanel {
 public:
  static constexpr int kGridId = 8817;

  CPropertiesPane(wxWindow* parent, CDesignDoc& doc);
  ~CPropertiesPane() override;

  // Follows the document: the owners changed (rebuild) or only their values (keep the rows,
  // the scroll position and the selected row).
  void Refresh();
  // The window's own repaint, unchanged; without a default for its first argument, so that
  // Refresh() always means the pane's.
  void Refresh(bool eraseBackground, const wxRect* rect = nullptr) override {
    wxPanel::Refresh(eraseBackground, rect);
  }

  SPropertyPaneHooks& Hooks() { return m_hooks; }
  // Shows a row's context menu and returns the chosen command (0 for none); the default pops
  // the menu up at the pointer.
  std::function<int(wxMenu& menu)> trackMenu;
  // Runs the colour chooser of "More Colors..." on the row's colour and leaves the choice in
  // it; false on Cancel. The default is the toolkit's colour dialog, whose desktop chooser no
  // test can answer.
  std::function<bool(wxWindow* parent, wxColour& colour)> chooseColour;
  wxPropertyGrid* Grid() const { return m_grid; }
  // The whole name of the row under a grid (client) point when its column cuts it off ("Transparen..."),
  // shown as the grid's tool tip while the pointer is there; empty elsewhere.
  wxString LabelTipAt(const wxPoint& point) const;
  const CPaneModel& Model() const { return m_model; }
  CPropertyApplier& Applier() { return m_applier; }

 private:
  struct SRowRef {
    int Category = -1, Item = -1;
  };
  void Rebuild();
  void UpdateLabelTip(const wxPoint& point);
  void RefreshValues(const wxPGProperty* skip);
  wxPGProperty* CreateProperty(const SPaneItem& item);
  void ShowValue(wxPGProperty* property, const SPaneItem& item);
  SPaneItem* ItemOf(const wxPGProperty* property);

  void OnChanged(wxPropertyGridEvent& event);
  void OnSelected(wxPropertyGridEvent& event);
  void OnEditorText(wxCommandEvent& event);
  void OnCharHook(wxKeyEvent& event);
  void OnRightClick(wxPropertyGridEvent& event);

  // The colour row's palette under its value cell, and the colour dialog of its "More Colors...".
  void OpenColourPalette(wxPGProperty* property);
  void ChooseColour(const wxString& row);
  // Sets a row's value as the author does, by its name: the row may have been rebuilt since.
  void ChangeRowValue(const wxString& row, const wxString& value);

  // Applies text to every record of the item. commit: validated, names included.
  void ApplyText(wxPGProperty* property, const std::string& text, bool commit);
  // Applies the records as they stand (font, list items) to every owner.
  void ApplyRecords(SPaneItem& item);
  void EndRun();
  // The event editor on the owner's event of that name (compared without case).
  void EditEvent(const SPropertyOwner& owner, const std::string& name);
  void BeginMultiStep();
  void Redraw(const std::vector<CPGItemData>& records, bool before);
  wxString PropertyValueText(wxPGProperty* property) const;

  bool Busy() const { return m_notifyDisabled > 0; }

  // The rows are not rebuilt while the pane applies a change or runs an editor of a row: a
  // page rename rewrites the scripts, which asks for a refresh in the middle of it, and the
  // items, the records and the grid's row that the change is working on must stay. A refresh
  // asked for meanwhile follows once the outermost hold ends.
  class CRefreshHold {
   public:
    explicit CRefreshHold(CPropertiesPane& pane) : m_pane(pane) { ++pane.m_refreshHolds; }
    ~CRefreshHold() { m_pane.EndRefreshHold(); }
    CRefreshHold(const CRefreshHold&) = delete;
    CRefreshHold& operator=(const CRefreshHold&) = delete;

   private:
    CPropertiesPane& m_pane;
  };
  void EndRefreshHold();

  CDesignDoc& m_doc;
  CPropertyApplier m_applier;
  SPropertyPaneHooks m_hooks;
  wxPropertyGrid* m_grid = nullptr;
  wxString m_labelTip;
  CPaneModel m_model;
  int m_pageIndex = -1;
  int m_notifyDisabled = 0;
  int m_refreshHolds = 0;
  bool m_refreshHeld = false;
  // The typing run: the property, the texts from before it, and the multi-selection step.
  wxPGProperty* m_runProperty = nullptr;
  std::vector<std::string> m_runOriginal;
  std::string m_lastEditText;
  bool m_hasLastEditText = false;
  const void* m_multiStep = nullptr;
  std::size_t m_runUndoCount = 0;
  struct SArea {
    bool Valid = false;
    int Left = 0, Top = 0, Right = 0, Bottom = 0;
    bool Page = false;
  } m_area;
};
