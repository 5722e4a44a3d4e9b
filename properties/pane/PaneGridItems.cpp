/*
 * Supplies the property grid with text rows that have a button, their colour and file variants,
 * and a number editor with two arrows. A button press reaches DisplayEditorDialog, which hands the
 * row's action a copy of the text and stores it only if the action returns true. The colour and
 * file rows reuse that path and add a swatch, or a stored form and a menu. The number editor
 * places an arrow window beside the grid's own text control, and each press writes the result of
 * SteppedNumber into that control.
 */
#include "properties/pane/PaneGridItems.h"

#include <wx/dc.h>
#include <wx/menu.h>
#include <wx/dcbuffer.h>
#include <wx/propgrid/editors.h>
#include <wx/renderer.h>
#include <wx/settings.h>
#include <wx/textctrl.h>

#include "foundation/ScriptString.h"
#include "properties/PgItemData.h"

// The label is passed twice because it also serves as the property's name in the grid.
CPGButtonTextProperty::CPGButtonTextProperty(const wxString& label, const wxString& value,
                                             bool editable, Action action)
    : wxEditorDialogProperty(label, label), m_editable(editable), m_action(std::move(action)) {
  SetValue(value);
}

wxString CPGButtonTextProperty::ValueToString(wxVariant& value, int) const {
  return value.IsNull() ? wxString() : value.GetString();
}

// False tells the grid that nothing changed, so retyping the same text commits nothing. A null
// value counts as different even from empty text and becomes a real string.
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
  // The action edits this copy, so an action that changes the text and then returns false leaves
  // the row's value untouched.
  wxString text = value.IsNull() ? wxString() : value.GetString();
  if (!m_action(grid, text)) return false;
  value = text;
  return true;
}

CPGColourProperty::CPGColourProperty(const wxString& label, const wxString& value, Action action)
    : CPGButtonTextProperty(label, value, true, std::move(action)) {}

// A size other than zero makes the grid reserve the image area and call OnCustomPaint for it.
wxSize CPGColourProperty::OnMeasureImage(int) const { return wxPG_DEFAULT_IMAGE_SIZE; }

void CPGColourProperty::OnCustomPaint(wxDC& dc, const wxRect& rect, wxPGPaintData&) {
  const wxString text = GetValueAsString();
  if (text.empty()) return;
  const COLORREF c = ColorFromText(text.ToStdString());
  dc.SetPen(*wxBLACK_PEN);
  // Red is the low byte: 0x0066FF paints red 255, green 102, blue 0.
  dc.SetBrush(wxBrush(wxColour(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF)));
  dc.DrawRectangle(rect);
}

CPGFileProperty::CPGFileProperty(const wxString& label, const wxString& value, bool editable,
                                 Action action)
    : CPGButtonTextProperty(label, value, editable, std::move(action)) {}

// The order of steps matters. Leading backslashes are cut to one first, so that the remaining one
// is escaped with the rest, and escaping comes before the outer quotes are added, or these would
// be escaped too. With the prefix on, two backslashes before a.png become one, and an empty path
// becomes a single backslash. With both flags off the path comes back unchanged.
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

// The menu is not kept here, so it belongs to the caller.
wxMenu* CPGFileProperty::CreateContextMenu() const {
  if (HasFlag(wxPG_PROP_READONLY)) return nullptr;
  auto* menu = new wxMenu;
  menu->Append(kClearTextId, "Clear Text");
  return menu;
}

namespace {

// The two arrows beside a number's text. Each press is one step: no repeat runs on after the
// button is let go, whatever happens to the row meanwhile.
class CNumberSpinArrows : public wxWindow {
 public:
  // The text control is borrowed, not owned. A null minimum or maximum means that side has no
  // limit.
  CNumberSpinArrows(wxWindow* parent, const wxPoint& pos, const wxSize& size, wxTextCtrl* text,
                    wxVariant minimum, wxVariant maximum)
      : wxWindow(parent, wxID_ANY, pos, size, wxBORDER_NONE | wxFULL_REPAINT_ON_RESIZE),
        m_text(text), m_min(std::move(minimum)), m_max(std::move(maximum)) {
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    SetCursor(wxCursor(wxCURSOR_ARROW));
    // No tool tip: GTK puts it just below the pointer, over the lower arrow.
    Bind(wxEVT_PAINT, &CNumberSpinArrows::OnPaint, this);
    Bind(wxEVT_LEFT_DOWN, &CNumberSpinArrows::OnPress, this);
    // The toolkit sends a quick second click as a double click only, which steps once more.
    Bind(wxEVT_LEFT_DCLICK, &CNumberSpinArrows::OnPress, this);
  }

 private:
  void OnPaint(wxPaintEvent&) {
    wxAutoBufferedPaintDC dc(this);
    const wxSize size = GetClientSize();
    const int half = size.y / 2;
    dc.SetBackground(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE)));
    dc.Clear();
    wxRendererNative& renderer = wxRendererNative::Get();
    renderer.DrawPushButton(this, dc, wxRect(0, 0, size.x, half), 0);
    // The lower button takes the rest of the height, so an odd height leaves no bare line at the
    // bottom.
    renderer.DrawPushButton(this, dc, wxRect(0, half, size.x, size.y - half), 0);
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNTEXT)));
    // For 15 by 20 pixels half is 10, cx is 7 and w is 3: the upper triangle has its base at y 7
    // and its tip at 4, the lower one its base at 13 and its tip at 16.
    const int cx = size.x / 2, w = std::max(2, size.x / 4);
    const wxPoint up[] = {{cx - w, half - 3}, {cx + w + 1, half - 3}, {cx, half - 3 - w}};
    const wxPoint down[] = {{cx - w, half + 3}, {cx + w + 1, half + 3}, {cx, half + 3 + w}};
    dc.DrawPolygon(3, up);
    dc.DrawPolygon(3, down);
  }

  void OnPress(wxMouseEvent& e) {
    if (!m_text) return;
    // A press that came both ways is one step.
    if (e.GetTimestamp() != 0 && e.GetTimestamp() == m_lastPress) return;
    m_lastPress = e.GetTimestamp();
    // Splits the height at the same place as OnPaint, so the arrow that is drawn is the one that
    // acts.
    const int step = e.GetY() < GetClientSize().y / 2 ? 1 : -1;
    // As if typed: the pane applies the text and commits it with the row.
    m_text->SetValue(wxString::Format("%ld", SteppedNumber(m_text->GetValue(), step, m_min, m_max)));
    // The caret and the focus go back to the text, so typing can go on after a click.
    m_text->SetInsertionPointEnd();
    m_text->SetFocus();
  }

  wxTextCtrl* m_text;
  wxVariant m_min, m_max;
  long m_lastPress = 0;
};

}  // namespace

wxIMPLEMENT_DYNAMIC_CLASS(CPGNumberSpinEditor, wxPGTextCtrlEditor);

wxPGEditor* CPGNumberSpinEditor::Get() {
  // A static local is initialised once, so the class is registered on the first call and later
  // calls return the same pointer.
  static wxPGEditor* editor = wxPropertyGrid::RegisterEditorClass(new CPGNumberSpinEditor);
  return editor;
}

wxPGWindowList CPGNumberSpinEditor::CreateControls(wxPropertyGrid* grid, wxPGProperty* property,
                                                   const wxPoint& pos, const wxSize& size) const {
  // A cell 100 wide gets 83 pixels of text and arrows from 85 to 99, with 2 pixels between them.
  // The floors here and below keep very small cells from giving zero or negative sizes.
  const wxSize textSize(std::max(10, size.x - kSpinGap), size.y);
  wxPGWindowList windows = wxPGTextCtrlEditor::CreateControls(grid, property, pos, textSize);
  auto* text = dynamic_cast<wxTextCtrl*>(windows.GetPrimary());
  if (!text) return windows;
  auto* arrows = new CNumberSpinArrows(
      grid->GetPanel(), wxPoint(pos.x + size.x - kSpinWidth, pos.y),
      wxSize(kSpinWidth, std::max(4, size.y - 1)), text, property->GetAttribute(wxPG_ATTR_MIN),
      property->GetAttribute(wxPG_ATTR_MAX));
  // As the secondary editor window the arrows are managed by the grid together with the text
  // control.
  windows.SetSecondary(arrows);
  return windows;
}

// Text that is not wholly a number counts as 0, so "abc" stepped down with a minimum of 0 stays at
// 0. The limits apply after the step: "20" stepped down with a maximum of 10 gives 10. The maximum
// is tested last and wins if the two contradict each other.
long SteppedNumber(const wxString& text, int step, const wxVariant& minimum,
                   const wxVariant& maximum) {
  long value = 0;
  if (!wxString(text).Trim(true).Trim(false).ToLong(&value)) value = 0;
  long next = value + step;
  if (!minimum.IsNull() && next < minimum.GetLong()) next = minimum.GetLong();
  if (!maximum.IsNull() && next > maximum.GetLong()) next = maximum.GetLong();
  return next;
}

// A name that fits exactly gets no tip.
wxString LabelTipText(const wxString& label, int textWidth, int room) {
  return textWidth > room ? label : wxString();
}
