/*
 * Keeps a property grid in step with the current owners and writes edits back to them through
 * m_applier. Refresh builds a fresh CPaneModel and either updates the shown values in place or
 * rebuilds the rows; each row carries its category and item index, which ItemOf turns back into
 * the model's records. Typed text reaches ApplyText on every change and again on commit, while the
 * font and list dialogs fill the records themselves and call ApplyRecords. Keystrokes in one row
 * form a run, whose starting values let Escape undo it and which EndRun closes. Handlers that use
 * a model item hold refreshes back meanwhile, because a refresh replaces the model and may delete
 * the rows.
 */
#include "properties/pane/PropertiesPane.h"

#include <algorithm>

#include <wx/colordlg.h>
#include <wx/fontdlg.h>
#include <wx/fontenum.h>
#include <wx/menu.h>
#include <wx/dcscreen.h>
#include <wx/propgrid/advprops.h>
#include <wx/propgrid/propgrid.h>
#include <wx/propgrid/props.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>
#include <wx/tooltip.h>

#include "document/CheckPointInfo.h"
#include "document/DesignDoc.h"
#include "document/KivraMenuPage.h"
#include "foundation/SteadyDefaults.h"
#include "objects/FontManager.h"
#include "objects/KivraBaseObject.h"
#include "objects/QXEvent.h"
#include "platform/framework/Prompt.h"
#include "properties/pane/ColourPalettePopup.h"
#include "properties/pane/PaneGridItems.h"
#include "properties/pane/PropertyDefinition.h"

namespace {

// Strings are UTF-8 on the document's side and wide on the toolkit's; W and U are the two
// crossings, so names beyond ASCII survive both ways.
wxString W(const std::string& s) { return wxString::FromUTF8(s); }
std::string U(const wxString& s) { return s.ToStdString(wxConvUTF8); }

// The 1 added keeps the first row apart from null client data, which means no row. Category 2,
// item 5 packs to 20006. A category must hold fewer than 10000 items, or its numbers run into the
// next category's.
void* PackRow(int category, int item) {
  return reinterpret_cast<void*>(static_cast<intptr_t>(category * 10000 + item + 1));
}
// The reverse of PackRow: 20006 less 1 is 20005, giving category 2 and item 5. Fails for a null
// property and for rows without client data, such as the category rows, and then leaves both
// outputs untouched.
bool UnpackRow(const wxPGProperty* p, int& category, int& item) {
  const auto v = reinterpret_cast<intptr_t>(p ? p->GetClientData() : nullptr);
  if (v <= 0) return false;
  category = int((v - 1) / 10000);
  item = int((v - 1) % 10000);
  return true;
}

// Also decides what ApplyText may write: a kNone type is changed by its own editor and its cell
// text is only a display. An unlisted type counts as text.
EEditKind EditKindOf(const std::string& type) {
  if (type == "number") return EEditKind::kNumber;
  if (type == "font" || type == "transition_settings" || type == "plugin_settings" ||
      type == "plugin_about" || type == "event" || type == "quick_script")
    return EEditKind::kNone;
  return EEditKind::kText;
}

// These types become a drop-down list even when their constraints do not parse into choices.
bool IsChoiceType(const std::string& type) {
  return type == "combo" || type == "page_combo" || type == "file_combo";
}

// Uses the vertical resolution, since font heights are measured with it, and falls back to 96 so
// that FontOf never divides by zero.
int ScreenPixelsPerInch() {
  const wxSize ppi = wxScreenDC().GetPPI();
  return ppi.y > 0 ? ppi.y : 96;
}

// The height is negative because a LOGFONT then means the character height, not the cell height.
// Adding 36, half of 72, rounds: 12 points at 96 per inch gives (1152 + 36) / 72, cut to 16, so
// -16. The fields not set here keep their defaults, so callers copy single fields from the result.
SLogFont LogFontOf(const wxFont& font, int ppi) {
  SLogFont f;
  f.lfHeight = -int32_t((font.GetFractionalPointSize() * ppi + 36) / 72);
  f.lfWeight = font.GetNumericWeight();
  f.lfItalic = font.GetStyle() != wxFONTSTYLE_NORMAL;
  f.lfUnderline = font.GetUnderlined();
  f.lfStrikeOut = font.GetStrikethrough();
  f.lfFaceName = U(font.GetFaceName());
  return f;
}

// The way back from LogFontOf: height -16 at 96 per inch gives (1152 + 48) / 96 = 12 points. The
// sign is dropped, and a zero height becomes 1 point.
wxFont FontOf(const SLogFont& f, int ppi) {
  const int height = f.lfHeight < 0 ? -f.lfHeight : f.lfHeight;
  wxFontInfo info(std::max(1, (height * 72 + ppi / 2) / ppi));
  info.FaceName(W(f.lfFaceName)).Italic(f.lfItalic != 0).Underlined(f.lfUnderline != 0)
      .Strikethrough(f.lfStrikeOut != 0);
  wxFont font(info);
  // A weight of 0 means "don't care" in a LOGFONT, so the font's default stays; others are clamped
  // to the range the toolkit accepts.
  if (f.lfWeight > 0) font.SetNumericWeight(std::clamp(int(f.lfWeight), 1, 1000));
  return font;
}

// The grid's text editor, when it edits a text (a spin or combo editor holds one too).
wxTextCtrl* EditorText(wxPropertyGrid* grid) {
  wxWindow* w = grid->GetEditorControl();
  if (auto* t = dynamic_cast<wxTextCtrl*>(w)) return t;
  return nullptr;
}

}  // namespace

CPropertiesPane::CPropertiesPane(wxWindow* parent, CDesignDoc& doc)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxBORDER_NONE),
      m_doc(doc),
      m_applier(doc) {
  // A function-local static, so the toolkit's extra editors are registered once per process
  // however many panes are created.
  static const bool registered = [] {
    wxPropertyGrid::RegisterAdditionalEditors();
    return true;
  }();
  (void)registered;
  // No description area: the pane shows rows only.
  m_grid = new CSteadyDefaults<wxPropertyGrid>;
  m_grid->Create(this, kGridId, wxDefaultPosition, wxDefaultSize,
                 wxPG_DEFAULT_STYLE | wxPG_SPLITTER_AUTO_CENTER | wxTAB_TRAVERSAL);
  // The toolkit's windows are double-buffered already: a buffer of the grid's own would be drawn
  // through fonts of its own (an image's, not the window's), loaded again for it.
  m_grid->SetExtraStyle(wxPG_EX_HELP_AS_TOOLTIPS |
                        (m_grid->IsDoubleBuffered() ? wxPG_EX_NATIVE_DOUBLE_BUFFERING : 0));
  // Tab moves to the next row and commits; Enter commits and keeps the row.
  m_grid->AddActionTrigger(wxPG_ACTION_NEXT_PROPERTY, WXK_TAB);
  m_grid->AddActionTrigger(wxPG_ACTION_PREV_PROPERTY, WXK_TAB, wxMOD_SHIFT);
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  sizer->Add(m_grid, 1, wxEXPAND);
  SetSizer(sizer);
  m_grid->Bind(wxEVT_PG_CHANGED, &CPropertiesPane::OnChanged, this);
  m_grid->Bind(wxEVT_PG_SELECTED, &CPropertiesPane::OnSelected, this);
  // Text events are command events and climb from the cell editor to the grid, so one binding
  // serves whichever editor is open; OnEditorText sorts out the sender.
  m_grid->Bind(wxEVT_TEXT, &CPropertiesPane::OnEditorText, this);
  m_grid->Bind(wxEVT_PG_RIGHT_CLICK, &CPropertiesPane::OnRightClick, this);
  m_grid->Bind(wxEVT_MOTION, [this](wxMouseEvent& e) {
    e.Skip();
    // After the grid's own handling, which sets or clears its tip as the pointer changes rows.
    const wxPoint at = e.GetPosition();
    CallAfter([this, at] { UpdateLabelTip(at); });
  });
  // The char hook arrives before the focused editor handles the key, so Escape is seen while the
  // run is still open.
  Bind(wxEVT_CHAR_HOOK, &CPropertiesPane::OnCharHook, this);
}

CPropertiesPane::~CPropertiesPane() {
  // The grid goes after this pane's members and commits an edit still open as it goes: what it
  // sends then must not reach them (the typed value is in the owners already).
  m_grid->Unbind(wxEVT_TEXT, &CPropertiesPane::OnEditorText, this);
  m_grid->Unbind(wxEVT_PG_CHANGED, &CPropertiesPane::OnChanged, this);
  m_grid->Unbind(wxEVT_PG_SELECTED, &CPropertiesPane::OnSelected, this);
}

// The pointer leads into m_model and dies when Refresh replaces the model, so code that shows a
// dialog or applies changes must hold refreshes while using it. Null for category rows and for
// indexes the current model does not have.
SPaneItem* CPropertiesPane::ItemOf(const wxPGProperty* property) {
  int c = 0, i = 0;
  if (!UnpackRow(property, c, i)) return nullptr;
  auto& cats = m_model.Categories();
  if (c >= int(cats.size()) || i >= int(cats[c].Items.size())) return nullptr;
  return &cats[c].Items[i];
}

// May be called at any time. While a hold is active it only notes the request, and EndRefreshHold
// runs it later.
void CPropertiesPane::Refresh() {
  if (m_refreshHolds > 0) {
    m_refreshHeld = true;
    return;
  }
  const int page = m_doc.GetCurrentPageIndex();
  bool isPage = false;
  const std::vector<std::string> owners = CPaneModel::OwnerNamesFor(m_doc, &isPage);
  // The page index is compared too, since objects on two pages can bear the same names.
  const bool sameOwners = page == m_pageIndex && CPaneModel::SameOwners(owners, m_model.Owners()) &&
                          isPage == m_model.IsPage();
  // A value typed and left by choosing another object or page is kept: the editor's text is
  // committed to the owners it was typed for before the rows change.
  if (!sameOwners && m_grid->GetSelection() && m_grid->GetEditorControl())
    m_grid->CommitChangesFromEditor();
  // The commit above has to come first, while m_model and m_pageIndex still describe the old
  // owners: OnChanged looks up its records through them.
  ++m_notifyDisabled;
  CPaneModel next;
  if (m_doc.GetCurrentPage()) next.Build(m_doc);
  if (!sameOwners) EndRun();
  // An equal layout means the indexes packed into the rows still fit the new model, so the rows,
  // the selection and an open editor can stay. An empty grid has no rows to update and goes to
  // Rebuild.
  if (sameOwners && next.SameLayout(m_model) && m_grid->GetRoot()->GetChildCount() > 0) {
    m_model = std::move(next);
    // The row being typed in is left alone, otherwise its text would be replaced under the caret.
    RefreshValues(m_runProperty);
  } else {
    m_model = std::move(next);
    // Set before Rebuild, because ShowValue finds the owners of event rows through m_pageIndex.
    m_pageIndex = page;
    Rebuild();
  }
  --m_notifyDisabled;
}

// Holds nest and only the last release acts. Several refreshes asked for during a hold end in a
// single one.
void CPropertiesPane::EndRefreshHold() {
  if (--m_refreshHolds > 0 || !m_refreshHeld) return;
  m_refreshHeld = false;
  // After the handler that held it has returned: the grid may still be using the row.
  CallAfter([this] { Refresh(); });
}

// Clear deletes the properties, so m_runProperty must be dropped first or it would dangle.
// Pointers to rows kept elsewhere are invalid afterwards too, which is why delayed actions
// remember a row's name.
void CPropertiesPane::Rebuild() {
  m_runProperty = nullptr;
  m_grid->Freeze();
  m_grid->Clear();
  auto& cats = m_model.Categories();
  for (std::size_t c = 0; c < cats.size(); ++c) {
    wxPGProperty* cat = m_grid->Append(new wxPropertyCategory(W(cats[c].Name), wxString::Format("c%zu", c)));
    for (std::size_t i = 0; i < cats[c].Items.size(); ++i) {
      wxPGProperty* p = CreateProperty(cats[c].Items[i]);
      // A type without a row is skipped, but i still counts it, so the packed indexes of later
      // rows match the model.
      if (!p) continue;
      // Built from indexes, such as "c0.3", because labels can repeat between categories and rows
      // are looked up by this name.
      p->SetName(wxString::Format("c%zu.%zu", c, i));
      p->SetClientData(PackRow(int(c), int(i)));
      m_grid->AppendIn(cat, p);
      ShowValue(p, cats[c].Items[i]);
    }
  }
  m_grid->Thaw();
}

// Empty unless the pointer is over the label column of a property row.
wxString CPropertiesPane::LabelTipAt(const wxPoint& point) const {
  // The grid adds its scrolling itself.
  const wxPropertyGridHitTestResult hit = m_grid->HitTest(point);
  const wxPGProperty* p = hit.GetProperty();
  if (!p || p->IsCategory() || hit.GetColumn() != 0) return {};
  // The name starts right of the margin, one indent further per level below a category.
  const int indent = m_grid->GetMarginWidth();
  // With a margin of 16 and a depth of 2 the name starts at 16 + 16 + 4 = 36; a splitter at 120
  // then leaves 84 pixels, the width given to LabelTipText.
  const int left = indent + std::max(0, int(p->GetDepth()) - 1) * indent + 4;
  return LabelTipText(p->GetLabel(), m_grid->GetTextExtent(p->GetLabel()).x,
                      m_grid->GetSplitterPosition() - left);
}

void CPropertiesPane::UpdateLabelTip(const wxPoint& point) {
  const wxString tip = LabelTipAt(point);
  const wxToolTip* shown = m_grid->GetToolTip();
  const wxString showing = shown ? shown->GetTip() : wxString();
  if (!tip.empty() && showing != tip) m_grid->SetToolTip(tip);
  // A name's tip goes when the pointer leaves the name; a tip the grid put up stays.
  else if (tip.empty() && !m_labelTip.empty() && showing == m_labelTip) m_grid->UnsetToolTip();
  // Remembered even when empty, so that a tip the grid puts up later is not taken for a name's tip
  // and removed.
  m_labelTip = tip;
}

// A null skip updates every row. Showing a value only changes the grid; it writes nothing to the
// owners.
void CPropertiesPane::RefreshValues(const wxPGProperty* skip) {
  for (wxPropertyGridIterator it = m_grid->GetIterator(); !it.AtEnd(); ++it) {
    wxPGProperty* p = *it;
    if (p->IsCategory() || p == skip) continue;
    if (SPaneItem* item = ItemOf(p)) ShowValue(p, *item);
  }
}

// Picks the row's editor from the first record's type and constraints, and leaves the value to
// ShowValue. Returns null for a type it does not know, and Rebuild then shows no row.
wxPGProperty* CPropertiesPane::CreateProperty(const SPaneItem& item) {
  const CPGItemData& r = item.First();
  const wxString label = W(r.Name);
  const std::string& type = r.Type;
  CPropertyDefinition def;
  const bool hasDef = def.Parse(r.Constraints, m_doc.GetProgramFolder(), EditKindOf(type));
  wxPGProperty* p = nullptr;
  wxWindow* parent = this;
  if (type == "string" || IsChoiceType(type) || type == "font_family") {
    // A plain string becomes a drop-down only when its constraints parse into choices.
    if ((hasDef && def.Kind() == EDefinitionKind::kChoices) || IsChoiceType(type)) {
      wxArrayString labels;
      for (const std::string& c : r.Choices()) labels.Add(W(c));
      p = new wxEnumProperty(label, wxPG_LABEL, labels);
    } else if (type == "font_family") {
      // Editable: a project may name a family this machine lacks, and it must still show.
      wxArrayString faces = wxFontEnumerator::GetFacenames();
      faces.Sort();
      p = new wxEditEnumProperty(label, wxPG_LABEL, faces);
    } else {
      p = new wxStringProperty(label);
      // For a text the range's upper bound limits the length, not a numeric value.
      if (hasDef && def.Kind() == EDefinitionKind::kRange && def.HasUpperBound() && def.Maximum() > 0)
        p->SetMaxLength(def.Maximum());
    }
  } else if (type == "number") {
    p = new wxIntProperty(label);
    p->SetEditor(CPGNumberSpinEditor::Get());
    if (hasDef && def.Kind() == EDefinitionKind::kRange) {
      p->SetAttribute(wxPG_ATTR_MIN, long(def.Minimum()));
      p->SetAttribute(wxPG_ATTR_MAX, long(def.Maximum()));
    }
  } else if (type == "color") {
    // The button drops the palette down; its "More Colors..." opens the colour dialog.
    p = new CPGColourProperty(label, "", [this](wxPropertyGrid* grid, wxString&) {
      // The palette reports its pick through ChangeRowValue, so the button itself returns no new
      // value.
      OpenColourPalette(grid->GetSelection());
      return false;
    });
  } else if (type == "font") {
    p = new CPGButtonTextProperty(label, "", false, [this, parent](wxPropertyGrid* grid, wxString& value) {
      // The dialog runs its own event loop, in which a refresh could be asked for. The hold keeps
      // item and the row alive until the handler returns.
      CRefreshHold hold(*this);
      SPaneItem* item = ItemOf(grid->GetSelection());
      if (!item) return false;
      const int ppi = ScreenPixelsPerInch();
      wxFontData data;
      data.SetInitialFont(FontOf(item->First().LogFont, ppi));
      data.EnableEffects(true);
      wxFontDialog dlg(parent, data);
      SLogFont chosen;
      // The dialog opens again, with the same starting data, until AcceptChosenFont agrees.
      // Cancelling leaves before any record has been touched.
      do {
        if (dlg.ShowModal() != wxID_OK) return false;
        chosen = LogFontOf(dlg.GetFontData().GetChosenFont(), ppi);
      } while (!AcceptChosenFont(chosen.lfFaceName,
                                 FontStyleName(chosen.lfWeight, chosen.lfItalic != 0), parent));
      for (CPGItemData& record : item->Records) {
        // Keep what the dialog does not choose (character set, quality, angle).
        SLogFont f = record.LogFont;
        f.lfHeight = chosen.lfHeight;
        f.lfWeight = chosen.lfWeight;
        f.lfItalic = chosen.lfItalic;
        f.lfUnderline = chosen.lfUnderline;
        f.lfStrikeOut = chosen.lfStrikeOut;
        f.lfFaceName = chosen.lfFaceName;
        record.LogFont = f;
      }
      // The owners are written here, from the records. The text returned below is only for
      // display, and OnChanged does not apply this type a second time.
      ApplyRecords(*item);
      value = W(FontValueText(item->First().LogFont, ppi));
      return true;
    });
  } else if (type == "file_browse" || type == "file_browse_edit") {
    auto* file = new CPGFileProperty(label, "", type == "file_browse_edit", nullptr);
    file->ResourceType = hasDef && def.IsResourceKeyword() ? def.Keyword() : "";
    file->Subfolder = hasDef ? def.Subfolder() : "";
    file->SetAction([this, parent, file](wxPropertyGrid*, wxString& value) {
      if (!m_hooks.chooseFile) return false;
      CRefreshHold hold(*this);
      std::string full, relative;
      if (!m_hooks.chooseFile(parent, file->ResourceType, file->Subfolder, full)) return false;
      // The file must become a project resource before its relative path can serve as the value;
      // on failure the row keeps what it had.
      if (!m_doc.m_projectResources.AddFileToResources(full, relative)) {
        platform::ShowMessageBox("Failed to add file \"" + full + "\"\nto resources.\n\n" +
                                     m_doc.m_projectResources.GetLastErrorText(),
                                 platform::MessageButtons::Ok, platform::MessageIcon::Error,
                                 "Error", parent);
        return false;
      }
      // Nothing is applied here, unlike for fonts and list items: the new value reaches the owners
      // through OnChanged.
      value = W(file->Decorate(relative));
      return true;
    });
    p = file;
  } else if (type == "multiline_string") {
    p = new CPGButtonTextProperty(label, "", true, [this, parent, label](wxPropertyGrid*, wxString& value) {
      if (!m_hooks.editMultiLineText) return false;
      CRefreshHold hold(*this);
      // The cell shows each line break as backslash-n, so the text is turned into real lines for
      // the editor and back again afterwards.
      std::string text = DisplayToMultiLine(U(value));
      if (!m_hooks.editMultiLineText(parent, U(label), text)) return false;
      value = W(MultiLineToDisplay(text));
      return true;
    });
  } else if (type == "listbox_items") {
    p = new CPGButtonTextProperty(label, "", false, [this, parent](wxPropertyGrid* grid, wxString& value) {
      CRefreshHold hold(*this);
      SPaneItem* item = ItemOf(grid->GetSelection());
      if (!item || !m_hooks.editListItems) return false;
      CListBoxItemList items;
      // The editor starts from the first owner's list, and accepting it gives that same list to
      // every selected owner.
      item->First().GetListItems(items);
      // Needed for the dialog title alone; an owner that is not found gets the list box title.
      const CKivraBaseObject* owner = ResolveOwnerObject(m_doc, {m_pageIndex, item->First().OwnerName});
      const std::string title =
          owner && owner->Type == 10 ? "ComboBox Contents" : "ListBox Contents";
      if (!m_hooks.editListItems(parent, title, items)) return false;
      for (CPGItemData& record : item->Records) record.SetListItemsValue(items);
      ApplyRecords(*item);
      value = W(ListItemsText(int(items.size())));
      return true;
    });
  } else if (type == "tree_items" || type == "event" || type == "quick_script" ||
             type == "transition_settings" || type == "plugin_settings" || type == "plugin_about") {
    p = new CPGButtonTextProperty(label, "", false, [this, parent, type](wxPropertyGrid* grid, wxString&) {
      CRefreshHold hold(*this);
      SPaneItem* item = ItemOf(grid->GetSelection());
      if (!item) return false;
      // Copied: the editors change the owner, whose rows may be asked to follow meanwhile.
      const CPGItemData r = item->First();
      // An empty owner name stands for the page itself.
      const SPropertyOwner owner{m_pageIndex, r.IsObjectItem ? r.OwnerName : std::string()};
      if (type == "tree_items") {
        if (m_hooks.editTreeItems) m_hooks.editTreeItems(parent, owner);
      } else if (type == "event" || type == "quick_script") {
        // Without the hook the event opens through EditEvent, where the quick action row leads to
        // the "On Click" event.
        if (m_hooks.editEvent) m_hooks.editEvent(parent, owner, r.Name, type == "quick_script");
        else EditEvent(owner, type == "quick_script" ? std::string("On Click") : r.Name);
      } else if (m_hooks.editPlugin) {
        m_hooks.editPlugin(parent, owner, type);
      }
      // The editors change the owner themselves; the rows follow it.
      CallAfter([this] { Refresh(); });
      return false;
    });
  }
  return p;
}

// Turns the first record into the text its row displays. Owners with differing values get an
// unspecified row, which PropertyValueText reads as empty.
void CPropertiesPane::ShowValue(wxPGProperty* p, const SPaneItem& item) {
  const CPGItemData& r = item.First();
  if (item.Blank) {
    p->SetValueToUnspecified();
    return;
  }
  const std::string& type = r.Type;
  std::string text = r.Value;
  if (type == "font") text = FontValueText(r.LogFont, ScreenPixelsPerInch());
  else if (type == "listbox_items") {
    CListBoxItemList items;
    r.GetListItems(items);
    text = ListItemsText(int(items.size()));
  } else if (type == "multiline_string") text = MultiLineToDisplay(text);
  else if (type == "event" || type == "quick_script") {
    // Event texts come from the owner itself, not from the record, so a script changed by an
    // editor shows at the next refresh.
    const SPropertyOwner owner{m_pageIndex, r.IsObjectItem ? r.OwnerName : std::string()};
    if (type == "quick_script") text = QuickActionDisplayText(ResolveOwnerObject(m_doc, owner));
    else if (const CKivraBaseObject* o = ResolveOwnerObject(m_doc, owner)) text = EventDisplayText(o->GetEventScript(r.Name));
    else if (const CKivraMenuPage* pg = owner.IsPage() ? ResolveOwnerPage(m_doc, owner) : nullptr)
      text = EventDisplayText(pg->GetEventScript(r.Name));
    else text = "-- None --";
  } else if (type == "tree_items") text = "Click to Edit";
  else if (type == "transition_settings" || type == "plugin_settings" || type == "plugin_about")
    text = "Click Button";
  // Tested before wxEnumProperty, its base class: the branch below would blank a font family that
  // is not in the list, while this one shows it.
  if (dynamic_cast<wxEditEnumProperty*>(p)) {
    p->SetValue(wxVariant(W(text)));
    return;
  }
  if (auto* e = dynamic_cast<wxEnumProperty*>(p)) {
    // A value missing from the choices leaves the row empty instead of showing some other choice.
    const int index = e->GetChoices().Index(W(text));
    if (index < 0) p->SetValueToUnspecified();
    else p->SetChoiceSelection(index);
    return;
  }
  if (dynamic_cast<wxIntProperty*>(p)) {
    // Reads leading digits only: "12px" shows 12, and a text without a number shows 0.
    p->SetValue(wxVariant(long(std::strtol(text.c_str(), nullptr, 10))));
    return;
  }
  p->SetValue(wxVariant(W(text)));
}

wxString CPropertiesPane::PropertyValueText(wxPGProperty* p) const {
  if (p->IsValueUnspecified()) return {};
  return p->GetValueAsString();
}

// Looks the event up by name, ignoring ASCII case, and opens the action editor at its index. Does
// nothing when the owner or the event is not found.
void CPropertiesPane::EditEvent(const SPropertyOwner& owner, const std::string& name) {
  CKivraBaseObject* object = owner.IsPage() ? nullptr : ResolveOwnerObject(m_doc, owner);
  CKivraMenuPage* page = owner.IsPage() ? ResolveOwnerPage(m_doc, owner) : nullptr;
  CEventList* events = object ? &object->Events : page ? &page->Events : nullptr;
  if (!events) return;
  auto lower = [](std::string s) {
    // The cast matters for UTF-8 bytes above 127: as negative chars they would be outside what
    // tolower accepts.
    for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
  };
  for (std::size_t i = 0; i < events->size(); ++i)
    if (lower((*events)[i]->Name) == lower(name)) {
      int start = int(i);
      m_doc.EditProjectActions(*events, start, false);
      m_doc.Frame().InvalidateView(true);
      return;
    }
}

namespace {
// The colour is changed only when the dialog is accepted.
bool RunColourDialog(wxWindow* parent, wxColour& colour) {
  wxColourData data;
  data.SetColour(colour);
  data.SetChooseFull(true);
  wxColourDialog dlg(parent, &data);
  if (dlg.ShowModal() != wxID_OK) return false;
  colour = dlg.GetColourData().GetColour();
  return true;
}
}  // namespace

void CPropertiesPane::OpenColourPalette(wxPGProperty* p) {
  SPaneItem* item = ItemOf(p);
  if (!item) return;
  const COLORREF current =
      item->Blank ? CColourPalettePopup::kNoColour : ColorFromText(item->First().Value);
  // The value cell, in screen coordinates.
  const wxRect row = m_grid->GetPropertyRect(p, p);
  // The property rectangle is in the grid's scrolled content, so the scroll offset has to come off
  // before converting to screen coordinates.
  int top = 0;
  m_grid->CalcScrolledPosition(0, row.y, nullptr, &top);
  const int left = m_grid->GetSplitterPosition();
  const wxRect cell(m_grid->ClientToScreen(wxPoint(left, top)),
                    wxSize(std::max(1, m_grid->GetClientSize().x - left), row.height));
  // The callbacks keep the name, not the pointer, because a refresh can delete the row while the
  // palette is open.
  const wxString name = p->GetName();
  auto* popup = new CColourPalettePopup(
      m_grid, current, [this, name](COLORREF c) { ChangeRowValue(name, W(ColorToText(c))); },
      [this, name] { ChooseColour(name); });
  popup->ShowUnder(cell);
}

void CPropertiesPane::ChooseColour(const wxString& row) {
  wxPGProperty* p = m_grid->GetPropertyByName(row);
  SPaneItem* item = ItemOf(p);
  if (!item) return;
  const COLORREF c = ColorFromText(item->Blank ? std::string() : item->First().Value);
  // A COLORREF holds red in the lowest byte, then green, then blue: 33023, which is 0x0080FF, is
  // red 255, green 128, blue 0. The line that stores the choice packs it the same way.
  wxColour chosen(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
  // When the chooseColour member is set it takes the place of the standard dialog.
  if (!(chooseColour ? chooseColour(this, chosen) : RunColourDialog(this, chosen))) return;
  if (!chosen.IsOk()) return;
  ChangeRowValue(row, W(ColorToText(COLORREF(chosen.Red() | (chosen.Green() << 8) | (chosen.Blue() << 16)))));
}

// ChangePropertyValue sends the grid's change event, so the value passes through OnChanged and
// gets the same validation and undo handling as typing. A row that no longer exists is ignored.
void CPropertiesPane::ChangeRowValue(const wxString& row, const wxString& value) {
  wxPGProperty* p = m_grid->GetPropertyByName(row);
  if (!p || !ItemOf(p)) return;
  // Through the grid, so that the change is committed like a typed one.
  m_grid->ChangePropertyValue(p, wxVariant(value));
  m_grid->Refresh();
}

// Only file rows have a menu of their own; the event is passed on for the others.
void CPropertiesPane::OnRightClick(wxPropertyGridEvent& event) {
  auto* file = dynamic_cast<CPGFileProperty*>(event.GetProperty());
  if (!file) {
    event.Skip();
    return;
  }
  std::unique_ptr<wxMenu> menu(file->CreateContextMenu());
  if (!menu) return;
  m_grid->SelectProperty(file, false);
  // The row is found again by its name once the menu is down.
  const wxString name = file->GetName();
  CRefreshHold hold(*this);
  // Returns the chosen id instead of sending a menu event, so the choice is handled right here,
  // and dismissing the menu changes nothing.
  const int chosen = trackMenu ? trackMenu(*menu) : m_grid->GetPopupMenuSelectionFromUser(*menu);
  if (chosen == CPGFileProperty::kClearTextId) ChangeRowValue(name, wxString());
}

// Moving to another row ends the typing run; selecting the same row again leaves it open.
void CPropertiesPane::OnSelected(wxPropertyGridEvent& event) {
  event.Skip();
  if (event.GetProperty() != m_runProperty) EndRun();
}

// Applies the text as it is typed. Events from anything but the open editor are ignored.
void CPropertiesPane::OnEditorText(wxCommandEvent& event) {
  event.Skip();
  if (Busy()) return;
  wxPGProperty* p = m_grid->GetSelection();
  wxTextCtrl* editor = EditorText(m_grid);
  if (!p || p->IsCategory() || !editor || event.GetEventObject() != editor) return;
  auto* button = dynamic_cast<CPGButtonTextProperty*>(p);
  // The text of such a row is a display like "3 Items" and must not be written to the owners as a
  // value.
  if (button && !button->IsEditable()) return;
  const std::string text = U(editor->GetValue());
  // The same text reported again for the same row would be applied twice.
  if (m_hasLastEditText && text == m_lastEditText && p == m_runProperty) return;
  m_hasLastEditText = true;
  m_lastEditText = text;
  ApplyText(p, text, false);
}

void CPropertiesPane::OnChanged(wxPropertyGridEvent& event) {
  wxPGProperty* p = event.GetProperty();
  if (!p || p->IsCategory() || m_notifyDisabled > 1) return;
  CRefreshHold hold(*this);
  SPaneItem* item = ItemOf(p);
  if (!item) return;
  const std::string type = item->First().Type;
  // Font and list items were applied by their buttons.
  if (type == "font" || type == "listbox_items") {
    EndRun();
    return;
  }
  // The value as the grid shows it, so a multi-line text needs its line breaks restored below.
  std::string text = U(PropertyValueText(p));
  if (type == "multiline_string") text = DisplayToMultiLine(text);
  // The keystrokes have usually stored this text already. The commit adds the validation and the
  // renames, and ending the run afterwards gives the next edit an undo step of its own.
  ApplyText(p, text, true);
  EndRun();
}

// Escape takes back the whole run, not the last keystroke. The event is passed on first, so the
// grid still does its own handling of the key.
void CPropertiesPane::OnCharHook(wxKeyEvent& event) {
  event.Skip();
  if (event.GetKeyCode() != WXK_ESCAPE || !m_runProperty || m_runOriginal.empty()) return;
  CRefreshHold hold(*this);
  SPaneItem* item = ItemOf(m_runProperty);
  // The originals are matched to the records by position, so the two counts must agree.
  if (!item || item->Records.size() != m_runOriginal.size()) return;
  // The keystrokes were applied as they came: put the values from before the run back, then
  // drop the run's step, which now restores nothing.
  const std::size_t undoBefore = m_runUndoCount;
  ++m_notifyDisabled;
  for (std::size_t i = 0; i < item->Records.size(); ++i) {
    CPGItemData& r = item->Records[i];
    if (r.Value == m_runOriginal[i]) continue;
    r.Value = m_runOriginal[i];
    SApplyOptions options;
    options.Typing = true;
    options.CheckpointTaken = m_multiStep != nullptr;
    if (CKivraBaseObject* o = r.IsObjectItem ? ResolveOwnerObject(m_doc, {m_pageIndex, r.OwnerName}) : nullptr)
      m_applier.ApplyObjectProperty(*o, r, options);
    else if (CKivraMenuPage* pg = !r.IsObjectItem ? ResolveOwnerPage(m_doc, {m_pageIndex, ""}) : nullptr)
      m_applier.ApplyPageProperty(*pg, r, options);
  }
  // If the run began with 4 undo steps and its first keystroke made 5, then 5 > 4 and that step
  // goes. A run that added no step leaves the list alone.
  if (m_doc.GetUndoList().size() > undoBefore) m_doc.DiscardNewestUndoStep();
  --m_notifyDisabled;
  // Copied first, because EndRun clears m_runProperty.
  wxPGProperty* p = m_runProperty;
  EndRun();
  ShowValue(p, *item);
  m_doc.Frame().InvalidateView(false);
  CallAfter([this] { Refresh(); });
}

// Closes the typing run and forgets its originals and its shared undo step, so the next edit
// starts afresh. m_runUndoCount is left, since ApplyText sets it when a run begins.
void CPropertiesPane::EndRun() {
  m_applier.EndTypingRun();
  m_runProperty = nullptr;
  m_runOriginal.clear();
  m_multiStep = nullptr;
  m_hasLastEditText = false;
  m_lastEditText.clear();
}

void CPropertiesPane::BeginMultiStep() {
  // One step for the whole multi-selection, and one per typing run, not per keystroke.
  const auto& undo = m_doc.GetUndoList();
  // The pointer is only compared, never followed. If any other step has become the newest one, the
  // match fails and a new checkpoint is taken.
  if (m_multiStep && !undo.empty() && undo.front().get() == m_multiStep) return;
  // Must run before the first owner changes, since the checkpoint has to capture the old state.
  m_doc.CreateCheckpoint(CP_PAGE, "Object Properties", false, CheckpointData(m_pageIndex < 0 ? m_doc.GetCurrentPageIndex() : m_pageIndex));
  m_multiStep = undo.empty() ? nullptr : undo.front().get();
}

// Called in pairs around a change: first with before set, to store where the owners are, then
// without it, to repaint the old and the new area together.
void CPropertiesPane::Redraw(const std::vector<CPGItemData>& records, bool before) {
  if (!before && !m_area.Valid) return;
  SArea area;
  for (const CPGItemData& r : records) {
    if (!r.IsObjectItem) {
      // A record of the page itself makes the whole view repaint.
      area.Page = area.Valid = true;
      continue;
    }
    const CKivraBaseObject* o = ResolveOwnerObject(m_doc, {m_pageIndex, r.OwnerName});
    if (!o) continue;
    // Widened by 10 on each side. An object moved from 100..200 to 150..250 stores 90..210, then
    // finds 140..260, and 90..260 is repainted, so no trace stays at the old place.
    const int l = o->Left - 10, t = o->Top - 10, rr = o->Right + 10, b = o->Bottom + 10;
    if (!area.Valid) area = {true, l, t, rr, b, false};
    else {
      area.Left = std::min(area.Left, l), area.Top = std::min(area.Top, t);
      area.Right = std::max(area.Right, rr), area.Bottom = std::max(area.Bottom, b);
    }
  }
  if (before) {
    m_area = area;
    return;
  }
  if (area.Page || m_area.Page) {
    m_doc.Frame().InvalidateView(true);
  } else if (area.Valid) {
    m_doc.Frame().InvalidatePageRect(std::min(area.Left, m_area.Left), std::min(area.Top, m_area.Top),
                                     std::max(area.Right, m_area.Right), std::max(area.Bottom, m_area.Bottom));
  }
  m_area = {};
}

// Writes one text to all of the row's records and their owners. With commit false it is a
// keystroke and is applied unvalidated; with commit true the text is validated first and names are
// applied too.
void CPropertiesPane::ApplyText(wxPGProperty* p, const std::string& typed, bool commit) {
  CRefreshHold hold(*this);
  SPaneItem* item = ItemOf(p);
  if (!item || !m_doc.GetCurrentPage()) return;
  const std::string type = item->First().Type;
  if (EditKindOf(type) == EEditKind::kNone || type == "tree_items" || type == "listbox_items") return;
  // The first change in a row opens a run. The old values and the undo count must be saved before
  // anything is applied, since Escape relies on both.
  if (p != m_runProperty) {
    EndRun();
    m_runProperty = p;
    m_runUndoCount = m_doc.GetUndoList().size();
    for (const CPGItemData& r : item->Records) m_runOriginal.push_back(r.Value);
  }
  std::string value = typed;
  const bool multi = item->Records.size() > 1;
  bool validated = false, redraw = false, refresh = false;
  std::string error;
  ++m_notifyDisabled;
  // Before the loop, while the owners are still where they were.
  Redraw(item->Records, true);
  for (CPGItemData& r : item->Records) {
    const bool isName = r.Constraints == "object_name" || r.Constraints == "page_name";
    // A name waits for the commit, so that a half-typed one never becomes the owner's name.
    if (!commit && isName) continue;
    // Validated once, against the first record's constraints and old value; the corrected text
    // then goes to every record.
    if (commit && !validated) {
      validated = true;
      CPropertyDefinition def;
      if (def.Parse(r.Constraints, m_doc.GetProgramFolder(), EEditKind::kText))
        value = def.Validate(&m_doc, value, r.Value);
    }
    // Keeps a commit after typing from applying the same value, and taking a step, again.
    if (r.Value == value) continue;
    if (multi) BeginMultiStep();
    const std::string old = r.Value;
    r.Value = value;
    SApplyOptions options;
    options.Typing = !commit;
    options.CheckpointTaken = multi;
    SApplyResult result;
    if (r.IsObjectItem) {
      CKivraBaseObject* o = ResolveOwnerObject(m_doc, {m_pageIndex, r.OwnerName});
      if (!o) continue;
      result = m_applier.ApplyObjectProperty(*o, r, options);
    } else if (CKivraMenuPage* pg = ResolveOwnerPage(m_doc, {m_pageIndex, ""})) {
      result = m_applier.ApplyPageProperty(*pg, r, options);
    }
    // A refused record gets its old value back while the other records are still tried. Only the
    // first error is shown.
    if (!result.Error.empty()) {
      r.Value = old;
      if (error.empty()) error = result.Error;
    }
    redraw |= result.Redraw;
    refresh |= result.RefreshValues || result.Changed;
  }
  if (redraw) Redraw(item->Records, false);
  // Lowered before the message box opens, so notifications are not held off for as long as it
  // stays up.
  --m_notifyDisabled;
  if (!error.empty())
    platform::ShowMessageBox(error, platform::MessageButtons::Ok, platform::MessageIcon::Warning,
                             "Error", this);
  if (commit) {
    // A refused or corrected value shows what the owner keeps.
    if (U(PropertyValueText(p)) != (type == "multiline_string" ? MultiLineToDisplay(item->First().Value) : item->First().Value) &&
        !item->Blank)
      // By the row's name: the rows may have been rebuilt by then.
      CallAfter([this, row = p->GetName()] {
        wxPGProperty* shown = m_grid->GetPropertyByName(row);
        if (SPaneItem* i = ItemOf(shown)) ShowValue(shown, *i);
      });
  }
  if (refresh) {
    // Renames and moves reach other windows (explorer, object browser) through the document.
    CallAfter([this] { Refresh(); });
  }
}

// The records already hold the new values while the owners still have the old ones, so the
// checkpoint and the first Redraw below capture the state before the change.
void CPropertiesPane::ApplyRecords(SPaneItem& item) {
  CRefreshHold hold(*this);
  // Closes any typing run first, which also clears m_multiStep and so gives this change an undo
  // step of its own.
  EndRun();
  const bool multi = item.Records.size() > 1;
  if (multi) BeginMultiStep();
  ++m_notifyDisabled;
  Redraw(item.Records, true);
  bool redraw = false;
  for (CPGItemData& r : item.Records) {
    SApplyOptions options;
    options.CheckpointTaken = multi;
    SApplyResult result;
    if (r.IsObjectItem) {
      if (CKivraBaseObject* o = ResolveOwnerObject(m_doc, {m_pageIndex, r.OwnerName}))
        result = m_applier.ApplyObjectProperty(*o, r, options);
    } else if (CKivraMenuPage* pg = ResolveOwnerPage(m_doc, {m_pageIndex, ""})) {
      result = m_applier.ApplyPageProperty(*pg, r, options);
    }
    redraw |= result.Redraw;
  }
  if (redraw) Redraw(item.Records, false);
  --m_notifyDisabled;
  // Forgotten at once, so a later edit of the same selection does not join this step.
  m_multiStep = nullptr;
  CallAfter([this] { Refresh(); });
}
