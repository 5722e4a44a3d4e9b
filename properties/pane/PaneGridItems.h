#pragma once
// The grid items of the property pane that draw their value their own way or open an editor
// from a button: a text with a "..." button whose press runs an action, the colour swatch item
// built on it, and the number editor with its narrow spin arrows.
#include <functional>
#include <string>

#include <wx/propgrid/propgrid.h>
#include <wx/propgrid/props.h>
#include <wx/propgrid/editors.h>

#include "objects/DesignObjectType.h"

// A text value with a "..." button. The action gets the shown text and may replace it (true:
// the value changed and is committed). Typed text is taken only when the item is editable.
class CPGButtonTextProperty : public wxEditorDialogProperty {
 public:
  using Action = std::function<bool(wxPropertyGrid* grid, wxString& value)>;
  CPGButtonTextProperty(const wxString& label, const wxString& value, bool editable, Action action);

  wxString ValueToString(wxVariant& value, int argFlags = 0) const override;
  bool StringToValue(wxVariant& variant, const wxString& text, int argFlags = 0) const override;
  // The text and its "..." button (the dialog property's own class has the text alone).
  const wxPGEditor* DoGetEditorClass() const override;
  bool IsEditable() const { return m_editable; }
  void SetAction(Action action) { m_action = std::move(action); }

 protected:
  bool DisplayEditorDialog(wxPropertyGrid* grid, wxVariant& value) override;

 private:
  bool m_editable;
  Action m_action;
};

// "#RRGGBB" beside a swatch of the colour; no colour (CLR_NONE) shows neither.
class CPGColourProperty : public CPGButtonTextProperty {
 public:
  CPGColourProperty(const wxString& label, const wxString& value, Action action);
  wxSize OnMeasureImage(int item) const override;
  void OnCustomPaint(wxDC& dc, const wxRect& rect, wxPGPaintData& paintData) override;
};

class wxMenu;

// A project file: its button picks one (the action adds it to the resources); its context menu
// clears the text. A path can be stored as a script expression: escaped between double quotes
// (QuoteAsScript) and after "_SourceFolder.." with one leading backslash (SourceFolderPrefix).
class CPGFileProperty : public CPGButtonTextProperty {
 public:
  static constexpr int kClearTextId = 8060;
  CPGFileProperty(const wxString& label, const wxString& value, bool editable, Action action);

  // The stored form of a project-relative path.
  std::string Decorate(const std::string& path) const;
  // "Clear Text", or null for a read-only row.
  wxMenu* CreateContextMenu() const;

  bool QuoteAsScript = false;
  bool SourceFolderPrefix = false;
  std::string ResourceType;
  std::string Subfolder;
};

// The editor of number rows: the text narrowed by kSpinGap pixels on the right, where small up
// and down arrows of kSpinWidth pixels sit. A click on an arrow steps the number once (within
// the row's "Min" and "Max") as if it had been typed; a click on the text never reaches them.
class CPGNumberSpinEditor : public wxPGTextCtrlEditor {
  wxDECLARE_DYNAMIC_CLASS(CPGNumberSpinEditor);

 public:
  static constexpr int kSpinWidth = 15;
  static constexpr int kSpinGap = 17;
  // The editor, registered with the grids once.
  static wxPGEditor* Get();

  wxString GetName() const override { return "KivraNumberSpin"; }
  wxPGWindowList CreateControls(wxPropertyGrid* grid, wxPGProperty* property, const wxPoint& pos,
                                const wxSize& size) const override;
};

// The number a spin arrow makes of the text: the text's number (0 when it is none) plus step,
// kept within minimum and maximum when the row has them.
long SteppedNumber(const wxString& text, int step, const wxVariant& minimum,
                   const wxVariant& maximum);

// The tip of a row's name: the whole name when the column cuts it off (textWidth wider than
// the room left of the splitter), else empty.
wxString LabelTipText(const wxString& label, int textWidth, int room);
