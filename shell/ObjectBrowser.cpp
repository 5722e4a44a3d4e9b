/*
 * Keeps the rows of a list and the objects of the current page in step, both ways. Refill rebuilds
 * the rows from the page and UpdateItemStates copies the page's selection into them, while
 * SyncSelectionToPage carries the list's selection back so that menus and key commands act on it.
 * Rows are plain pointers to objects the page owns, so drawing, syncing and double-clicks first
 * ask whether the page still contains the object. Flag flips and reorders take an undo checkpoint
 * before they change the page.
 */
#include "shell/ObjectBrowser.h"

#include <algorithm>

#include <wx/choice.h>
#include <wx/dc.h>
#include <wx/menu.h>
#include <wx/renderer.h>
#include <wx/settings.h>

#include "document/CheckPointInfo.h"
#include "document/DesignDoc.h"
#include "document/KivraMenuPage.h"
#include "foundation/RasterImage.h"
#include "objects/DesignEditServices.h"
#include "objects/KivraBaseObject.h"
#include "shell/CommandBars.h"
#include "shell/CommandIds.h"
#include "shell/InstallFolder.h"
#include "shell/MainFrame.h"

namespace {

constexpr int kListId = 9928;
constexpr int kFilterId = 125;
// A row holds a 16-pixel icon with a pixel above and below. OnDrawItem puts the icons at 2, 20 and
// 38, so the last ends at 54, clear of the name at 58. HitRowPart depends on the same places.
constexpr int kRowHeight = 18;
constexpr int kNameLeft = 58;
constexpr int kFilterHeight = 22;

// The object commands the list's keys reach, in the order they are tried.
constexpr int kKeyCommands[] = {cmd::kCut,    cmd::kCopy,      cmd::kDelete, cmd::kDuplicateObjects,
                                cmd::kGroup,  cmd::kUngroup,   cmd::kLock,   cmd::kUnlockAll,
                                cmd::kPin,    cmd::kUnpin,     cmd::kUndo,   cmd::kRedo,
                                cmd::kPreview, cmd::kProperties};

int ModifiersOf(const wxKeyEvent& event) {
  int modifiers = 0;
  if (event.ControlDown()) modifiers |= wxACCEL_CTRL;
  if (event.ShiftDown()) modifiers |= wxACCEL_SHIFT;
  if (event.AltDown()) modifiers |= wxACCEL_ALT;
  return modifiers;
}

bool IsKeyCommand(int keyCode, int modifiers) {
  for (int id : kKeyCommands) {
    wxAcceleratorEntry entry;
    if (CAcceleratorLookup::FindCommandAccelerator(id, entry) &&
        CAcceleratorLookup::MatchesKeyState(keyCode, modifiers, entry))
      return true;
  }
  return false;
}

}  // namespace

const std::vector<SObjectFilterEntry>& ObjectFilterEntries() {
  static const std::vector<SObjectFilterEntry> entries = {
      {"All Objects", DOT_ALL},          {"Button Objects", DOT_BUTTON},
      {"Label Objects", DOT_LABEL},      {"Paragraph Objects", DOT_PARAGRAPH},
      {"Image Objects", DOT_IMAGE},      {"Flash Objects", DOT_FLASH},
      {"Video Objects", DOT_VIDEO},      {"Web Objects", DOT_WEB},
      {"Hotspot Objects", DOT_HOTSPOT},  {"Input Objects", DOT_INPUT},
      {"ListBox Objects", DOT_LISTBOX},  {"ComboBox Objects", DOT_COMBOBOX},
      {"Progress Objects", DOT_PROGRESS}, {"Tree Objects", DOT_TREE},
      {"Plugin Objects", DOT_PLUGIN},
  };
  return entries;
}

// Walks the page's list backwards, as it runs back to front: objects A, B, C give the rows C, B,
// A. The pointers own nothing and go stale when the page drops an object. A null page gives no
// rows.
std::vector<CKivraBaseObject*> ObjectBrowserRows(const CKivraMenuPage* page, int32_t kindFilter) {
  std::vector<CKivraBaseObject*> rows;
  if (!page) return rows;
  for (auto it = page->Objects.rbegin(); it != page->Objects.rend(); ++it)
    if (kindFilter == DOT_ALL || (*it)->Type == kindFilter) rows.push_back(it->get());
  return rows;
}

// Up to 18 is visibility, 19 to 36 lock, 37 to 57 pin, and the name starts at 58. A negative x
// also counts as visibility.
ObjectRowPart HitRowPart(int x) {
  if (x >= kNameLeft) return ObjectRowPart::kName;
  if (x > 36) return ObjectRowPart::kPin;
  if (x > 18) return ObjectRowPart::kLock;
  return ObjectRowPart::kVisibility;
}

// Works out the new row order, then puts the object beside its neighbour there, so objects hidden
// by the filter keep their order among themselves. Rows C, B, A stand for the page list A, B, C;
// dropping row 0 at index 3 gives the rows B, A, C, so C goes just before A and the page list
// becomes C, A, B.
bool MoveObjectForRow(CKivraMenuPage& page, const std::vector<CKivraBaseObject*>& rows,
                      int dropIndex, int startIndex) {
  const int count = int(rows.size());
  if (count < 2 || dropIndex < 0 || dropIndex > count || startIndex < 0 || startIndex >= count)
    return false;
  // The rows as they stand after the move.
  std::vector<CKivraBaseObject*> after = rows;
  CKivraBaseObject* moved = after[size_t(startIndex)];
  after.erase(after.begin() + startIndex);
  // Taking the row out moves the later ones up, so a drop further down loses one: start 0 and drop
  // 3 give position 2.
  const int at = startIndex < dropIndex ? dropIndex - 1 : dropIndex;
  after.insert(after.begin() + at, moved);

  // The page's list runs back to front: "behind" is before, "in front of" is after.
  const bool last = at == count - 1;
  CKivraBaseObject* neighbour = last ? after[size_t(at - 1)] : after[size_t(at + 1)];
  auto& objects = page.Objects;
  const auto find = [&objects](const CKivraBaseObject* o) {
    return std::find_if(objects.begin(), objects.end(),
                        [o](const auto& p) { return p.get() == o; });
  };
  auto from = find(moved);
  // Both objects are looked up before anything is taken out, so a false result leaves the page as
  // it was.
  if (from == objects.end() || find(neighbour) == objects.end()) return false;
  std::unique_ptr<CKivraBaseObject> taken = std::move(*from);
  objects.erase(from);
  // The erase may invalidate iterators, so the neighbour is looked up again. Only the owning
  // pointer moves; the object keeps its address and the row pointers stay good.
  auto next = find(neighbour);
  objects.insert(last ? next : next + 1, std::move(taken));
  return true;
}

// ---- CObjectBrowserList ----

CObjectBrowserList::CObjectBrowserList(wxWindow* parent, CDesignDoc& doc, CMainFrame* frame)
    : CDragListCtrl(parent, kListId, wxLB_MULTIPLE | wxBORDER_SUNKEN), m_doc(doc), m_pFrame(frame) {
  LoadStateIcons();
  SetItemCount(0);
  Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent& e) {
    // Once the list has taken the click over.
    CallAfter([this] { SyncSelectionToPage(); });
    e.Skip();
  });
  Bind(wxEVT_LEFT_DCLICK, [this](wxMouseEvent& e) {
    DoubleClickAt(e.GetPosition());
    e.Skip();
  });
  Bind(wxEVT_RIGHT_DOWN, [this](wxMouseEvent& e) {
    e.Skip();
    RightClickAt(e.GetPosition());
  });
  // A key of one of the object commands belongs to the list, so the frame does not run the
  // command as well; it runs once the key is released. The frame's key hook sees a key before
  // the list's key-down: the list keeps such keys from it and still gets their key events.
  // A hand often lets go of Ctrl before the letter: the release runs the command pressed.
  Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& e) {
    if (IsKeyCommand(e.GetKeyCode(), ModifiersOf(e))) {
      m_pressedKey = e.GetKeyCode();
      m_pressedModifiers = ModifiersOf(e);
      e.DoAllowNextEvent();
    } else {
      e.Skip();
    }
  });
  Bind(wxEVT_KEY_DOWN, [](wxKeyEvent& e) {
    if (!IsKeyCommand(e.GetKeyCode(), ModifiersOf(e))) e.Skip();
  });
  Bind(wxEVT_KEY_UP, [this](wxKeyEvent& e) {
    // If Ctrl is let go before C, its release has another key code and leaves the stored key
    // alone, so the release of C still runs with Ctrl.
    const bool pressed = m_pressedKey != 0 && e.GetKeyCode() == m_pressedKey;
    if (pressed) m_pressedKey = 0;
    KeyReleased(e.GetKeyCode(), pressed ? m_pressedModifiers : ModifiersOf(e));
    e.Skip();
  });
}

// Cuts the strip into six icons, in pairs for visible and hidden, locked and unlocked, pinned and
// unpinned. m_bIconsLoaded is set only after all six succeed; until then rows show names without
// icons.
void CObjectBrowserList::LoadStateIcons() {
  CRasterImage strip;
  if (strip.LoadFromFile(DataFile("obbr.pni")) != 0 || strip.IsEmpty()) return;
  if (strip.m_nBitsPerPixel < 24) strip.ConvertTo24Bit();
  if (strip.GetWidth() != 96 || strip.GetHeight() != 16) return;
  for (int i = 0; i < 6; ++i) {
    CRasterImage icon;
    if (icon.CopyFrom(strip) != 0 || icon.Crop({16 * i, 0, 16 * i + 16, 16}) != 0 ||
        icon.ToBitmap(m_icons[size_t(i)]) != 0)
      return;
  }
  m_bIconsLoaded = true;
}

wxCoord CObjectBrowserList::OnMeasureItem(size_t) const { return kRowHeight; }

// The highlight colour needs the focus as well as the selection. OnDrawItem picks its text colour
// by the same test, so change both together.
void CObjectBrowserList::OnDrawBackground(wxDC& dc, const wxRect& rect, size_t n) const {
  const bool selected = IsSelected(n);
  const bool focus = HasFocus();
  wxColour fill = wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW);
  if (selected)
    fill = wxSystemSettings::GetColour(focus ? wxSYS_COLOUR_HIGHLIGHT : wxSYS_COLOUR_BTNFACE);
  dc.SetBrush(wxBrush(fill));
  dc.SetPen(*wxTRANSPARENT_PEN);
  dc.DrawRectangle(rect);
}

void CObjectBrowserList::OnDrawItem(wxDC& dc, const wxRect& rect, size_t n) const {
  // A row whose object left the page without a refill gets nothing drawn.
  const CKivraMenuPage* page = m_doc.GetCurrentPage();
  if (n >= m_rows.size() || !page || !page->ContainsObject(m_rows[n])) return;
  const CKivraBaseObject* object = m_rows[n];
  const bool focus = HasFocus();
  const bool selected = IsSelected(n);
  dc.SetTextForeground(wxSystemSettings::GetColour(selected && focus ? wxSYS_COLOUR_HIGHLIGHTTEXT
                                                                      : wxSYS_COLOUR_WINDOWTEXT));
  const wxRect text(rect.x + kNameLeft, rect.y, std::max(0, rect.width - kNameLeft), rect.height);
  dc.DrawLabel(wxString::FromUTF8(object->Name), text, wxALIGN_LEFT | wxALIGN_CENTER_VERTICAL);
  if (m_bIconsLoaded) {
    const int top = rect.y + 1;
    dc.DrawBitmap(m_icons[object->VisibleAtDesignTime ? 0 : 1], rect.x + 2, top, true);
    dc.DrawBitmap(m_icons[object->Locked ? 2 : 3], rect.x + 20, top, true);
    dc.DrawBitmap(m_icons[object->Pin ? 4 : 5], rect.x + 38, top, true);
  }
  if (focus && IsCurrent(n)) {
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    dc.SetPen(wxPen(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT), 1, wxPENSTYLE_DOT));
    dc.DrawRectangle(rect);
  }
}

int CObjectBrowserList::FocusedRow() const {
  for (size_t i = 0; i < m_rows.size(); ++i)
    if (IsCurrent(i)) return int(i);
  return -1;
}

// Copies the page's selection into the rows. If the filter hides the primary object, focused stays
// wxNOT_FOUND and no row is current.
void CObjectBrowserList::SetRowStates() {
  CKivraMenuPage* page = m_doc.GetCurrentPage();
  if (!page) return;
  const CKivraBaseObject* primary = page->GetPrimarySelectedObject();
  int focused = wxNOT_FOUND;
  for (size_t i = 0; i < m_rows.size(); ++i) {
    Select(i, m_rows[i] == primary || page->IsObjectSelected(m_rows[i]));
    if (m_rows[i] == primary) focused = int(i);
  }
  // Selecting a row also makes it current: the focus goes to the primary row afterwards.
  DoSetCurrent(focused);
}

// Needed whenever the page, its objects or the filter change. The selection is cleared here
// because it belongs to row numbers, and SetRowStates returns early when there is no page.
void CObjectBrowserList::Refill() {
  m_rows = ObjectBrowserRows(m_doc.GetCurrentPage(), m_nKindFilter);
  DeselectAll();
  SetItemCount(m_rows.size());
  SetRowStates();
  Refresh();
}

void CObjectBrowserList::UpdateItemStates() {
  if (!m_doc.GetCurrentPage()) return;
  SetRowStates();
  Refresh();
}

// The current row becomes the primary object and the selected rows are added to it. As the page's
// selection is cleared first, objects hidden by the filter drop out of it.
void CObjectBrowserList::SyncSelectionToPage() {
  CKivraMenuPage* page = m_doc.GetCurrentPage();
  if (!page) return;
  page->ClearSelection(2);
  for (size_t i = 0; i < m_rows.size(); ++i) {
    if (!page->ContainsObject(m_rows[i])) continue;
    if (IsCurrent(i)) page->SetPrimarySelection(m_rows[i]->Name, 2);
    if (IsSelected(i)) page->SelectObject(m_rows[i], 2);
  }
  m_doc.Frame().InvalidateView(true);
}

void CObjectBrowserList::DoubleClickAt(const wxPoint& point) {
  const int row = VirtualHitTest(point.y);
  CKivraMenuPage* page = m_doc.GetCurrentPage();
  if (row == wxNOT_FOUND || size_t(row) >= m_rows.size() || !page ||
      !page->ContainsObject(m_rows[size_t(row)]))
    return;
  CKivraBaseObject* object = m_rows[size_t(row)];
  const int pageIndex = m_doc.GetCurrentPageIndex();
  // Every flip is one undo step of the page, taken before the flags change.
  const auto checkpoint = [&](const char* on, const char* off, int32_t now) {
    // The label names the change to come: a Pin of 0 is recorded as "pin object(s)".
    m_doc.CreateCheckpoint(CP_PAGE, now ? off : on, false, pageIndex, true);
  };
  // A group takes the clicked object's new value instead of flipping each member, so a mixed group
  // ends up uniform: clicking a pinned object unpins its whole group. Group 0 means no group.
  const auto flipGrouped = [&](int32_t CKivraBaseObject::*flag, const char* on, const char* off) {
    checkpoint(on, off, object->*flag);
    const int32_t value = object->*flag ? 0 : 1;
    object->*flag = value;
    if (object->Group != 0) {
      page->ClearSelection(2);
      page->SetPrimarySelection(object->Name, 2);
      for (const auto& o : page->Objects) {
        if (o->Group != object->Group) continue;
        o.get()->*flag = value;
        page->SelectObject(o.get(), 2);
      }
      // Shows the group's selection in the rows now. Otherwise SyncSelectionToPage at the end
      // would read the old rows and undo the selection just made on the page.
      UpdateItemStates();
    }
    m_doc.SetModifiedFlag(true);
  };
  switch (HitRowPart(point.x)) {
    case ObjectRowPart::kName: DesignEdit().ShowObjectProperties(*object, -1, -1); break;
    case ObjectRowPart::kPin:
      flipGrouped(&CKivraBaseObject::Pin, "pin object(s)", "unpin object(s)");
      break;
    case ObjectRowPart::kLock:
      flipGrouped(&CKivraBaseObject::Locked, "lock object(s)", "unlock object(s)");
      break;
    // Unlike pin and lock, this flips the clicked object only and leaves its group alone.
    case ObjectRowPart::kVisibility:
      // The flag says visible: setting it unhides.
      checkpoint("unhide object(s)", "hide object(s)", object->VisibleAtDesignTime);
      object->VisibleAtDesignTime = object->VisibleAtDesignTime ? 0 : 1;
      m_doc.SetModifiedFlag(true);
      // The explorer shows hidden objects with an icon of their own.
      m_doc.Frame().UpdateProjectExplorer(1);
      break;
  }
  SyncSelectionToPage();
  UpdateItemStates();
}

// Syncs first because the test on page->Selected reads the page, not the list. The menu is deleted
// on return, so a trackMenu replacement must not keep it; PopupMenu waits until the menu is
// closed.
void CObjectBrowserList::RightClickAt(const wxPoint& point) {
  SyncSelectionToPage();
  const int row = VirtualHitTest(point.y);
  CKivraMenuPage* page = m_doc.GetCurrentPage();
  if (row == wxNOT_FOUND || !page || page->Selected.empty()) return;
  if (!m_pFrame && !trackMenu) return;
  std::unique_ptr<wxMenu> menu(BuildContextMenu(3));
  const wxPoint screen = ClientToScreen(point);
  if (trackMenu)
    trackMenu(*menu, screen);
  else
    m_pFrame->PopupMenu(menu.get(), m_pFrame->ScreenToClient(screen));
}

// Syncs first so that a command works on the rows selected in the list. The loop goes on after a
// match, so commands sharing an accelerator run in the order of kKeyCommands.
void CObjectBrowserList::KeyReleased(int keyCode, int modifiers) {
  SyncSelectionToPage();
  for (int id : kKeyCommands) {
    wxAcceleratorEntry entry;
    if (!CAcceleratorLookup::FindCommandAccelerator(id, entry) ||
        !CAcceleratorLookup::MatchesKeyState(keyCode, modifiers, entry))
      continue;
    if (m_pFrame) m_pFrame->Router().Dispatch(id);
    SetFocus();
  }
}

// The dragged object becomes the primary selection before Refill, so SetRowStates makes its new
// row current and FocusedRow can find it for scrolling.
void CObjectBrowserList::OnRowMoved(int dropIndex, int startIndex) {
  CKivraMenuPage* page = m_doc.GetCurrentPage();
  if (!page || startIndex < 0 || size_t(startIndex) >= m_rows.size()) return;
  CKivraBaseObject* moved = m_rows[size_t(startIndex)];
  const auto newest = [this]() -> const CCheckPointInfo* {
    return m_doc.GetUndoList().empty() ? nullptr : m_doc.GetUndoList().front().get();
  };
  const CCheckPointInfo* before = newest();
  m_doc.CreateCheckpoint(CP_PAGE, "reorder object(s)", false, m_doc.GetCurrentPageIndex(), true);
  // Comparing the front of the undo list before and after tells whether a step was added, which
  // keeps an older one from being discarded.
  const CCheckPointInfo* step = newest() != before ? newest() : nullptr;
  // A move that changed nothing leaves no step to undo.
  if (!MoveObjectForRow(*page, m_rows, dropIndex, startIndex) && step) m_doc.DiscardUndoStep(step);
  m_doc.SetModifiedFlag(true);
  page->ClearSelection(2);
  page->SetPrimarySelection(moved->Name, 2);
  Refill();
  m_doc.SetCurrentPage(m_doc.GetCurrentPageIndex(), false);
  m_doc.Frame().UpdateProjectExplorer(1);
  const int focused = FocusedRow();
  if (focused >= 0) ScrollToRow(size_t(focused));
}

// ---- CObjectBrowserPane ----

CObjectBrowserPane::CObjectBrowserPane(wxWindow* parent, CDesignDoc& doc, CMainFrame* frame)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize,
              wxBORDER_SUNKEN | wxTAB_TRAVERSAL, "ObjectBrowser") {
  m_pList = new CObjectBrowserList(this, doc, frame);
  m_pFilter = new wxChoice(this, kFilterId, wxDefaultPosition, wxDefaultSize, 0, nullptr,
                           wxCB_SORT);
  m_pFilter->SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
  // The box sorts its entries, so an index cannot stand for a kind. The kind code is stored as
  // client data and read back with the reverse casts.
  for (const auto& e : ObjectFilterEntries())
    m_pFilter->Append(e.text, reinterpret_cast<void*>(static_cast<intptr_t>(e.kind)));
  m_pFilter->SetSelection(0);
  m_pFilter->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { OnFilterChanged(); });
  Bind(wxEVT_SIZE, &CObjectBrowserPane::OnSize, this);
  SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE));
}

void CObjectBrowserPane::OnSize(wxSizeEvent& event) {
  const wxSize client = GetClientSize();
  m_pFilter->SetSize(0, 0, client.x, kFilterHeight);
  // A pane 10 pixels high would give the list a height of -12, hence the limit at zero.
  m_pList->SetSize(0, kFilterHeight, client.x, std::max(0, client.y - kFilterHeight));
  event.Skip();
}

void CObjectBrowserPane::OnFilterChanged() {
  const int selection = m_pFilter->GetSelection();
  if (selection == wxNOT_FOUND) return;
  m_pList->m_nKindFilter =
      int32_t(reinterpret_cast<intptr_t>(m_pFilter->GetClientData(unsigned(selection))));
  m_pList->Refill();
}

// SetSelection on a wxChoice sends no event, so OnFilterChanged is called directly. A kind without
// an entry changes nothing.
void CObjectBrowserPane::SetKindFilter(int32_t kind) {
  for (unsigned i = 0; i < m_pFilter->GetCount(); ++i)
    if (int32_t(reinterpret_cast<intptr_t>(m_pFilter->GetClientData(i))) == kind) {
      m_pFilter->SetSelection(int(i));
      OnFilterChanged();
      return;
    }
}

CObjectBrowserPane* GetObjectBrowser(CMainFrame& frame) {
  return frame.GetPaneContent<CObjectBrowserPane>(pane::kObjectBrowser);
}

CObjectBrowserPane* GetMadeObjectBrowser(CMainFrame& frame) {
  CPaneSlot* slot = frame.GetPaneSlot(pane::kObjectBrowser);
  return slot && slot->HasContent() ? dynamic_cast<CObjectBrowserPane*>(slot->GetContent())
                                    : nullptr;
}

// The callbacks hold references to the frame and the document, so both must live as long as the
// slot may call them.
void InstallObjectBrowser(CMainFrame& frame, CDesignDoc& doc) {
  CPaneSlot* slot = frame.GetPaneSlot(pane::kObjectBrowser);
  if (!slot) return;
  // Closed at first, it is made when it opens or is asked for, and fills itself then.
  slot->SetContentMaker(
      [&doc, &frame](CPaneSlot& s) -> wxWindow* { return new CObjectBrowserPane(&s, doc, &frame); },
      [&frame] {
        if (CObjectBrowserPane* pane = GetMadeObjectBrowser(frame)) pane->GetList()->Refill();
      });
}
