#pragma once
// An owner-drawn list of word-wrapped items of varying height, each with an optional picture in
// a column at its left, two integer values for the owner and an enabled state.
#include <memory>
#include <vector>

#include <wx/imaglist.h>
#include <wx/vlbox.h>

// The record each item carries once one of its fields has been set.
struct ImageListItemRecord {
  int value = 0;
  int value2 = 0;
  int image = 0;
  unsigned textFormat = 0;
  unsigned state = 0;  // bit 0: disabled
};

class CImageListBox : public wxVListBox {
 public:
  enum { LB_ERR = -1, LB_ERRSPACE = -2 };
  enum Mask : unsigned { kMaskValue = 0x1, kMaskValue2 = 0x2, kMaskImage = 0x4, kMaskState = 0x8,
                         kMaskAll = 0xFF };
  enum Highlight { kHighlightItem = 0, kHighlightText = 1, kHighlightExtent = 2 };

  CImageListBox();
  CImageListBox(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                const wxSize& size = wxDefaultSize, long style = 0);
  bool Create(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
              const wxSize& size = wxDefaultSize, long style = 0);

  int AddItem(const wxString& text, int image);
  int InsertItem(int index, const wxString& text, int image);
  int RemoveItem(int index);
  int ReplaceItem(int index, const wxString& text, int image);
  void RemoveAllItems();
  // Adds an item without a record, as the plain list box would; it is not drawn.
  int AddString(const wxString& text);

  int SetItemInfo(int index, int value, int value2, int image, unsigned state, unsigned mask);
  int SetItemValue(int index, int value);
  int GetItemValue(int index) const;
  int SetItemValue2(int index, int value);
  int GetItemValue2(int index) const;
  void SetItemImage(int index, int image, bool redraw);
  void GetItemImage(int index, int* image) const;
  void EnableItem(int index, bool enable, bool redraw);
  bool IsItemEnabled(int index) const;
  void SetHighlightMode(int mode, bool redraw);
  int GetHighlightMode() const { return m_nHighlight; }
  void SetImageList(wxImageList* images);
  int MoveItem(int from, int to, bool select);
  int MoveItemUp(int index, bool select);
  int MoveItemDown(int index, bool select);
  int MoveItemToTop(int index, bool select);
  int MoveItemToBottom(int index, bool select);
  void FreeItemData(int index);
  void FreeAllItemData();

  int GetCount() const { return static_cast<int>(m_items.size()); }
  wxString GetString(int index) const;
  const ImageListItemRecord* GetRecord(int index) const;

  // The rectangles DrawItem uses for an item at rect; exposed for tests.
  struct ItemLayout {
    wxRect image, text, extent;
  };
  ItemLayout LayoutItem(wxDC& dc, int index, const wxRect& rect) const;

 protected:
  virtual int DrawItemBackground(int index, wxDC& dc, const wxRect& item, const wxRect& text,
                                 bool disabled, bool selected, const wxColour& colour);
  virtual int DrawImageBackground(int index, wxDC& dc, const wxRect& item, const wxRect& image,
                                  bool disabled, bool selected, const wxColour& colour);
  virtual int DrawItemImage(int index, wxDC& dc, const wxRect& item, const wxRect& image,
                            int imageIndex, bool disabled, bool selected);

  void OnDrawItem(wxDC& dc, const wxRect& rect, size_t n) const override;
  void OnDrawBackground(wxDC& dc, const wxRect& rect, size_t n) const override;
  wxCoord OnMeasureItem(size_t n) const override;

 private:
  struct Item {
    wxString text;
    std::unique_ptr<ImageListItemRecord> record;
  };
  bool Valid(int index) const { return index >= 0 && index < GetCount(); }
  void Resync();
  void OnDoubleClick(wxMouseEvent& event);

  std::vector<Item> m_items;
  int m_nHighlight = kHighlightItem;
  wxImageList* m_pImages = nullptr;
  int m_nImageWidth = 0;
  int m_nImageHeight = 0;
};

// Breaks text into lines no wider than width at spaces (a word wider than the width stands
// alone on its line); "\n" breaks a line; tabs count as four spaces.
std::vector<wxString> WrapTextLines(wxDC& dc, const wxString& text, int width);
