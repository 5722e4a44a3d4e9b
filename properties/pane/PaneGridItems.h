#pragma once
// The grid items of the property pane that draw their value their own way or open an editor
// from a button: a text with a "..." button whose press runs an action, and the colour swatch
// item built on it.
#include <functional>

#include <wx/propgrid/propgrid.h>
#include <wx/propgrid/props.h>

#include "objects/DesignObjectType.h"

// A text value with a "..." button. The action gets the shown text and may replace it (true:
// the value changed and is committed). Typed text is taken only when the item is editable.
class CPGButtonTextProperty : public wxEditorDialogProperty {
 public:
  using Action = std::function<bool(wxPropertyGrid* grid, wxString& value)>;
  CPGButtonTextProperty(const wxString& label, const wxString& value, bool editable, Action action);

  wxString ValueToString(wxVariant& value, int argFlags = 0) const override;
  bool StringToValue(wxVariant& variant, const wxString& text, int argFlags = 0) const override;
  bool IsEditable() const { return m_editable; }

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
