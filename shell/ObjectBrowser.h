#pragma once
// The Object Browser pane: the objects of the current page, front-most first, each row with
// its visibility, lock and pin icons, a kind filter above them. Clicks carry the selection into
// the page, double-clicks on the icons flip the flags, dragging a row changes the stacking
// order, and the main window's shortcuts for the object commands work in the list.
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <wx/bitmap.h>
#include <wx/panel.h>
#include <wx/vlbox.h>

#include "resources/DragListCtrl.h"

class CDesignDoc;
class CKivraBaseObject;
class CKivraMenuPage;
class CMainFrame;
class wxBitmapComboBox;
class wxChoice;
class wxMenu;

// The filter's entries: text and kind code (99999 all kinds), in the order they are added.
struct SObjectFilterEntry {
  const char* text;
  int32_t kind;
};
const std::vector<SObjectFilterEntry>& ObjectFilterEntries();

// The rows of the page for a kind filter: its objects front-most first.
std::vector<CKivraBaseObject*> ObjectBrowserRows(const CKivraMenuPage* page, int32_t kindFilter);

// Which part of a row a click at x hits.
enum class ObjectRowPart { kVisibility, kLock, kPin, kName };
ObjectRowPart HitRowPart(int x);

// Makes the page's stacking order follow a row that was dragged from startIndex and dropped
// before dropIndex (rows.size(): after the last row); rows are the rows before the move.
// False, changing nothing, when an object is not on the page.
bool MoveObjectForRow(CKivraMenuPage& page, const std::vector<CKivraBaseObject*>& rows,
                      int dropIndex, int startIndex);

class CObjectBrowserList : public CDragListCtrl {
 public:
  CObjectBrowserList(wxWindow* parent, CDesignDoc& doc, CMainFrame* frame);

  void Refill();
  void UpdateItemStates();
  void SyncSelectionToPage();

  int32_t m_nKindFilter = 99999;
  const std::vector<CKivraBaseObject*>& Rows() const { return m_rows; }
  int FocusedRow() const;
  bool IconsLoaded() const { return m_bIconsLoaded; }

  // The parts of the list's behaviour that the pointer and keys start, for the pane's tests.
  void DoubleClickAt(const wxPoint& point);
  void RightClickAt(const wxPoint& point);
  void KeyReleased(int keyCode, int modifiers);
  void OnRowMoved(int dropIndex, int startIndex) override;

  // Shows the object menu at a screen point; tests replace it.
  std::function<void(wxMenu& menu, const wxPoint& screen)> trackMenu;

 private:
  void LoadStateIcons();
  void SetRowStates();
  void OnDrawItem(wxDC& dc, const wxRect& rect, size_t n) const override;
  void OnDrawBackground(wxDC& dc, const wxRect& rect, size_t n) const override;
  wxCoord OnMeasureItem(size_t n) const override;

  CDesignDoc& m_doc;
  CMainFrame* m_pFrame;
  std::vector<CKivraBaseObject*> m_rows;
  std::array<wxBitmap, 6> m_icons;
  bool m_bIconsLoaded = false;
  // The command key held down in the list and its modifiers then, which its release runs.
  int m_pressedKey = 0;
  int m_pressedModifiers = 0;
};

class CObjectBrowserPane : public wxPanel {
 public:
  CObjectBrowserPane(wxWindow* parent, CDesignDoc& doc, CMainFrame* frame);

  CObjectBrowserList* GetList() const { return m_pList; }
  wxChoice* GetFilterBox() const { return m_pFilter; }
  // Selects the filter entry of the kind and refills the list.
  void SetKindFilter(int32_t kind);

 private:
  void OnFilterChanged();
  void OnSize(wxSizeEvent& event);

  wxChoice* m_pFilter = nullptr;
  CObjectBrowserList* m_pList = nullptr;
};

CObjectBrowserPane* GetObjectBrowser(CMainFrame& frame);
// The pane only once it is made: what refreshes it leaves one that is not made yet, which fills
// itself when it is.
CObjectBrowserPane* GetMadeObjectBrowser(CMainFrame& frame);
void InstallObjectBrowser(CMainFrame& frame, CDesignDoc& doc);
