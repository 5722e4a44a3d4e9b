#include "properties/pane/PaneGridItems.h"

#include <wx/dc.h>
#include <wx/menu.h>
#include <wx/propgrid/editors.h>

#include "foundation/ScriptString.h"
#include "properties/PgItemData.h"

CPGButtonTextProperty::CPGButtonTextProperty(const wxString& label, const wxString& value,
                                             bool editable, Action action)
    : wxEditorDialogProperty(label, label), m_editable(editable), m_action(std::move(action)) {
  SetValue(value);
}

wxString CPGButtonTextProperty::ValueToString(wxVariant& value, int) const {
  return value.IsNull() ? wxString() : value.GetString();
}

bool CPGButtonTextProperty::StringToValue(wxVariant& variant, const wxString& text, int) const {
  // A display-only item keeps its text: only its button changes it.
  if (!m_editable || (!variant.IsNull() && variant.GetString() == text)) return false;
  variant = text;
  return true;
}

const wxPGEditor* CPGButtonTextProperty::DoGetEditorClass() const {
  return wxPGEditor_TextCtrlAndButton;
}

bool CPGButtonTextProperty::DisplayEditorDialog(wxPropertyGrid* grid, wxVariant& value) {
  if (!m_action) return false;
  wxString text = value.IsNull() ? wxString() : value.GetString();
  if (!m_action(grid, text)) return false;
  value = text;
  return true;
}

CPGColourProperty::CPGColourProperty(const wxString& label, const wxString& value, Action action)
    : CPGButtonTextProperty(label, value, true, std::move(action)) {}

wxSize CPGColourProperty::OnMeasureImage(int) const { return wxPG_DEFAULT_IMAGE_SIZE; }

void CPGColourProperty::OnCustomPaint(wxDC& dc, const wxRect& rect, wxPGPaintData&) {
  const wxString text = GetValueAsString();
  if (text.empty()) return;
  const COLORREF c = ColorFromText(text.ToStdString());
  dc.SetPen(*wxBLACK_PEN);
  dc.SetBrush(wxBrush(wxColour(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF)));
  dc.DrawRectangle(rect);
}

CPGFileProperty::CPGFileProperty(const wxString& label, const wxString& value, bool editable,
                                 Action action)
    : CPGButtonTextProperty(label, value, editable, std::move(action)) {}

std::string CPGFileProperty::Decorate(const std::string& path) const {
  std::string result = path;
  if (SourceFolderPrefix) {
    result.erase(0, result.find_first_not_of('\\') == std::string::npos
                        ? result.size()
                        : result.find_first_not_of('\\'));
    result.insert(0, 1, '\\');
  }
  if (QuoteAsScript) result = "\"" + EscapeScriptString(result) + "\"";
  // The prefix stays outside the quotes: the stored text is a Lua expression.
  if (SourceFolderPrefix) result.insert(0, "_SourceFolder..");
  return result;
}

wxMenu* CPGFileProperty::CreateContextMenu() const {
  if (HasFlag(wxPG_PROP_READONLY)) return nullptr;
  auto* menu = new wxMenu;
  menu->Append(kClearTextId, "Clear Text");
  return menu;
}
