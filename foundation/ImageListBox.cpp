/*
 * Keeps texts and optional records in m_items and lets the base list box ask for heights and
 * drawing by index, so the base's item count must follow each change of the vector. Measuring,
 * layout and drawing all wrap the text with WrapTextLines and must agree on the column width, or a
 * row would not hold its lines. The record decides whether a row is drawn at all: adding an item
 * or setting a field creates it, freeing the item's data removes it. Moving and replacing are
 * built from RemoveItem and InsertItem, which also carry the selection along.
 */
#include "foundation/ImageListBox.h"

#include <algorithm>

#include <wx/dcclient.h>
#include <wx/renderer.h>
#include <wx/settings.h>

// Fills lines greedily: each step takes the next word with the spaces before it and keeps it if
// the longer line still fits. If "one two" fits but "one two three" does not, the result is "one
// two" and "three".
std::vector<wxString> WrapTextLines(wxDC& dc, const wxString& input, int width) {
  wxString text = input;
  text.Replace("\t", "    ");
  std::vector<wxString> lines;
  // The zero escape character switches off wxSplit's default backslash escape, so backslashes stay
  // in the text.
  for (const wxString& paragraph : wxSplit(text, '\n', '\0')) {
    wxString line;
    size_t i = 0;
    const size_t n = paragraph.length();
    while (i < n) {
      size_t j = i;
      while (j < n && paragraph[j] == ' ') ++j;
      while (j < n && paragraph[j] != ' ') ++j;
      const wxString candidate = line + paragraph.Mid(i, j - i);
      // An empty line accepts its word whatever its width; otherwise a word wider than the column
      // would never be consumed and the loop would not end.
      if (line.empty() || dc.GetTextExtent(candidate).x <= width) {
        line = candidate;
        i = j;
      } else {
        // The word is not consumed here but tried again on the new line; only the spaces before it
        // are skipped, so that a wrapped line does not start indented.
        lines.push_back(line);
        line.clear();
        while (i < n && paragraph[i] == ' ') ++i;
      }
    }
    // Also runs for an empty paragraph, so a blank line in the text keeps its height.
    lines.push_back(line);
  }
  return lines;
}

CImageListBox::CImageListBox() { SetHighlightMode(kHighlightItem, false); }

CImageListBox::CImageListBox(wxWindow* parent, wxWindowID id, const wxPoint& pos,
                             const wxSize& size, long style)
    : CImageListBox() {
  Create(parent, id, pos, size, style);
}

bool CImageListBox::Create(wxWindow* parent, wxWindowID id, const wxPoint& pos,
                           const wxSize& size, long style) {
  if (!wxVListBox::Create(parent, id, pos, size, style)) return false;
  Bind(wxEVT_LEFT_DCLICK, &CImageListBox::OnDoubleClick, this);
  // Item heights depend on the width the text wraps in.
  Bind(wxEVT_SIZE, [this](wxSizeEvent& e) {
    // Lets the base class handle the size change too.
    e.Skip();
    RefreshAll();
  });
  return true;
}

// The base passes indexes below its own count to OnMeasureItem and OnDrawItem, which use them on
// m_items unchecked, so both counts must match before the repaint.
void CImageListBox::Resync() {
  SetItemCount(m_items.size());
  RefreshAll();
}

wxString CImageListBox::GetString(int index) const {
  return Valid(index) ? m_items[index].text : wxString();
}

const ImageListItemRecord* CImageListBox::GetRecord(int index) const {
  return Valid(index) ? m_items[index].record.get() : nullptr;
}

int CImageListBox::AddString(const wxString& text) {
  m_items.push_back(Item{text, nullptr});
  Resync();
  return GetCount() - 1;
}

// Setting the fields gives the item its record, so it is drawn even with image -1, which means no
// picture.
int CImageListBox::AddItem(const wxString& text, int image) {
  const int index = AddString(text);
  SetItemInfo(index, 0, 0, image, 0, kMaskAll);
  return index;
}

int CImageListBox::InsertItem(int index, const wxString& text, int image) {
  if (index == -1) index = GetCount();
  // An index equal to the count is valid and appends, as -1 does.
  if (index < 0 || index > GetCount()) return LB_ERR;
  const int selection = GetSelection();
  m_items.insert(m_items.begin() + index, Item{text, nullptr});
  if (selection != wxNOT_FOUND && selection >= index) SetSelection(selection + 1);
  SetItemInfo(index, 0, 0, image, 0, kMaskAll);
  Resync();
  return index;
}

int CImageListBox::RemoveItem(int index) {
  if (!Valid(index)) return LB_ERR;
  FreeItemData(index);
  // The base stores the selection as a bare index, so it has to follow its row: with row 5
  // selected, removing row 2 selects row 4. Removing the selected row leaves none selected.
  const int selection = GetSelection();
  m_items.erase(m_items.begin() + index);
  SetItemCount(m_items.size());
  if (selection == index)
    SetSelection(wxNOT_FOUND);
  else if (selection > index)
    SetSelection(selection - 1);
  RefreshAll();
  // The number of rows left, so 0 is a success and only LB_ERR a failure.
  return GetCount();
}

int CImageListBox::ReplaceItem(int index, const wxString& text, int image) {
  // The new row starts with both values 0 and enabled, and if the old one was selected the
  // selection is gone.
  if (RemoveItem(index) == LB_ERR) return -1;
  return InsertItem(index, text, image);
}

void CImageListBox::RemoveAllItems() {
  FreeAllItemData();
  m_items.clear();
  SetSelection(wxNOT_FOUND);
  Resync();
}

int CImageListBox::SetItemInfo(int index, int value, int value2, int image, unsigned state,
                               unsigned mask) {
  if (!Valid(index)) return LB_ERR;
  auto& record = m_items[index].record;
  // Fields outside the mask keep the record's defaults on first use: setting only a value on a row
  // without a record also makes it visible, with picture 0.
  if (!record) record = std::make_unique<ImageListItemRecord>();
  if (mask & kMaskValue) record->value = value;
  if (mask & kMaskValue2) record->value2 = value2;
  if (mask & kMaskImage) record->image = image;
  if (mask & kMaskState) record->state = state;
  return 0;
}

int CImageListBox::SetItemValue(int index, int value) {
  return SetItemInfo(index, value, 0, 0, 0, kMaskValue);
}

int CImageListBox::GetItemValue(int index) const {
  const ImageListItemRecord* r = GetRecord(index);
  // -1 stands for a missing record or a bad index, and cannot be told from a stored -1.
  return r ? r->value : -1;
}

int CImageListBox::SetItemValue2(int index, int value) {
  return SetItemInfo(index, 0, value, 0, 0, kMaskValue2);
}

int CImageListBox::GetItemValue2(int index) const {
  const ImageListItemRecord* r = GetRecord(index);
  return r ? r->value2 : -1;
}

void CImageListBox::SetItemImage(int index, int image, bool redraw) {
  SetItemInfo(index, 0, 0, image, 0, kMaskImage);
  if (redraw) Refresh();
}

void CImageListBox::GetItemImage(int index, int* image) const {
  if (!image) return;
  const ImageListItemRecord* r = GetRecord(index);
  *image = r ? r->image : -1;
}

void CImageListBox::EnableItem(int index, bool enable, bool redraw) {
  const ImageListItemRecord* r = GetRecord(index);
  if (!r) return;
  // Changes bit 0 alone and keeps the other state bits.
  const unsigned state = enable ? (r->state & ~1u) : (r->state | 1u);
  SetItemInfo(index, 0, 0, 0, state, kMaskState);
  if (redraw) Refresh();
}

bool CImageListBox::IsItemEnabled(int index) const {
  const ImageListItemRecord* r = GetRecord(index);
  // A row without a record, or an index out of range, counts as enabled.
  return !r || (r->state & 1u) == 0;
}

void CImageListBox::SetHighlightMode(int mode, bool redraw) {
  if (mode < 0 || mode > 2) return;
  m_nHighlight = mode;
  if (redraw) Refresh();
}

// The list is kept by pointer and not freed here, so it must outlive its use by this control. The
// first picture's size sets the column for all rows; an empty list gives its nominal size instead.
void CImageListBox::SetImageList(wxImageList* images) {
  m_pImages = images;
  m_nImageWidth = m_nImageHeight = 0;
  if (images && images->GetImageCount() > 0) {
    images->GetSize(0, m_nImageWidth, m_nImageHeight);
  } else if (images) {
    const wxSize size = images->GetSize();
    m_nImageWidth = size.x;
    m_nImageHeight = size.y;
  }
  RefreshAll();
}

int CImageListBox::MoveItem(int from, int to, bool select) {
  if (from < 0 || from >= GetCount()) return -1;
  const wxString text = m_items[from].text;
  // Copied before RemoveItem destroys the record.
  const ImageListItemRecord kept =
      m_items[from].record ? *m_items[from].record : ImageListItemRecord{};
  RemoveItem(from);
  // The target counts rows after the removal, so the row ends up at index "to": moving row 0 of A
  // B C D to 2 gives B C A D.
  const int index = InsertItem(to, text, -1);
  if (index < 0) return index;
  SetItemInfo(index, kept.value, kept.value2, kept.image, kept.state, kMaskAll);
  if (select) SetSelection(index);
  RefreshAll();
  return index;
}

int CImageListBox::MoveItemUp(int index, bool select) {
  if (index <= 0) return index;
  return MoveItem(index, index - 1, select);
}

int CImageListBox::MoveItemDown(int index, bool select) {
  if (index < GetCount() - 1) return MoveItem(index, index + 1, select);
  return index;
}

int CImageListBox::MoveItemToTop(int index, bool select) {
  if (index <= 0) return index;
  return MoveItem(index, 0, select);
}

int CImageListBox::MoveItemToBottom(int index, bool select) {
  // With the row taken out, the old last index equals the count, so the insertion appends.
  if (index < GetCount() - 1) return MoveItem(index, GetCount() - 1, select);
  return index;
}

void CImageListBox::FreeItemData(int index) {
  // The text stays in the list, but the row is not drawn until a field is set again.
  if (Valid(index)) m_items[index].record.reset();
}

void CImageListBox::FreeAllItemData() {
  for (int i = GetCount() - 1; i >= 0; --i) FreeItemData(i);
}

// Splits a row into the picture column, the text area beside it and the box around the wrapped
// lines. With 16-pixel pictures and a row 200 wide at x 0, the column is 22 wide and the text runs
// from 22 to 199, 178 pixels.
CImageListBox::ItemLayout CImageListBox::LayoutItem(wxDC& dc, int index,
                                                    const wxRect& rect) const {
  ItemLayout layout;
  if (m_pImages)
    layout.image = wxRect(rect.x, rect.y, m_nImageWidth + 6, m_nImageHeight + 8);
  else
    layout.image = wxRect(0, 0, 0, 0);
  layout.text = rect;
  const int textLeft = m_pImages ? layout.image.GetRight() + 1 : 0;
  // SetLeft moves the edge without changing the width; SetRight then works the width out from the
  // new left edge, so this order matters.
  layout.text.SetLeft(textLeft);
  layout.text.SetRight(rect.GetRight());
  const std::vector<wxString> lines = WrapTextLines(dc, m_items[index].text, layout.text.width);
  int width = 0;
  for (const wxString& line : lines) width = std::max(width, dc.GetTextExtent(line).x);
  layout.extent = wxRect(layout.text.x, layout.text.y + 5, width,
                         static_cast<int>(lines.size()) * dc.GetCharHeight());
  return layout;
}

wxCoord CImageListBox::OnMeasureItem(size_t n) const {
  // Measured with the control's font in the width the text is drawn in, so that the item
  // holds every drawn line.
  wxClientDC dc(const_cast<CImageListBox*>(this));
  dc.SetFont(GetFont());
  // The same 6 pixels of margin as in LayoutItem; a different column here would wrap the text into
  // another number of lines than is drawn.
  const int column = m_pImages ? m_nImageWidth + 6 : 0;
  // A window still without a width would give zero or less.
  const int width = std::max(1, GetClientSize().x - column);
  const auto lines = WrapTextLines(dc, m_items[n].text, width);
  // The 5 pixels are the gap above the first line in LayoutItem. Three lines of 15 pixels need 50;
  // a single line needs 20, raised to 36 beside a 32-pixel picture.
  int height = static_cast<int>(lines.size()) * dc.GetCharHeight() + 5;
  if (m_pImages && height < m_nImageHeight + 4) height = m_nImageHeight + 4;
  return height;
}

void CImageListBox::OnDrawBackground(wxDC&, const wxRect&, size_t) const {
  // Each item paints its own background, or nothing at all when it has no record.
}

void CImageListBox::OnDrawItem(wxDC& dc, const wxRect& rect, size_t n) const {
  const ImageListItemRecord* record = GetRecord(static_cast<int>(n));
  if (!record) return;
  // The drawing hooks are not const, while the base calls this method as const.
  auto* self = const_cast<CImageListBox*>(this);
  const wxColour window = wxSystemSettings::GetColour(wxSYS_COLOUR_LISTBOX);
  const wxColour highlight = wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT);
  const wxColour windowText = wxSystemSettings::GetColour(wxSYS_COLOUR_LISTBOXTEXT);
  const bool selected = IsSelected(n);
  const bool focused = IsCurrent(n) && HasFocus();
  const bool disabled = !IsEnabled() || (record->state & 1u) != 0;
  dc.SetFont(GetFont());
  dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
  const ItemLayout layout = LayoutItem(dc, static_cast<int>(n), rect);
  // Anything of the item not painted below shows the window colour.
  dc.SetPen(*wxTRANSPARENT_PEN);
  dc.SetBrush(wxBrush(window));
  // Comes first, since the later steps paint over it: column, text background, picture, text and
  // then the focus frame.
  dc.DrawRectangle(rect);
  if (m_pImages)
    self->DrawImageBackground(static_cast<int>(n), dc, rect, layout.image, disabled, selected,
                              selected && m_nHighlight == kHighlightItem && !disabled ? highlight
                                                                                      : window);
  wxColour text = windowText, fill = window;
  if (disabled) {
    text = wxSystemSettings::GetColour(wxSYS_COLOUR_GRAYTEXT);
  } else if (selected) {
    // Inverts each channel, so black text turns white on the highlight. A row both disabled and
    // selected takes the branch above and shows no highlight.
    text = wxColour(windowText.Red() ^ 0xFF, windowText.Green() ^ 0xFF, windowText.Blue() ^ 0xFF);
    fill = highlight;
  }
  // The highlight mode picks the area: the whole text area, or just the box around the lines in
  // extent mode. Only item mode colours the picture column as well.
  self->DrawItemBackground(static_cast<int>(n), dc, rect,
                           m_nHighlight == kHighlightExtent ? layout.extent : layout.text,
                           disabled, selected, fill);
  if (m_pImages)
    self->DrawItemImage(static_cast<int>(n), dc, rect, layout.image, record->image, disabled,
                        selected);
  dc.SetTextForeground(text);
  // Wrapped in the width LayoutItem used, so the lines fit the extent it returned.
  const auto lines = WrapTextLines(dc, m_items[n].text, layout.text.width);
  int y = layout.extent.y;
  for (const wxString& line : lines) {
    dc.DrawText(line, layout.extent.x, y);
    y += dc.GetCharHeight();
  }
  if (focused && !disabled) {
    const wxRect around = m_nHighlight == kHighlightItem   ? rect
                          : m_nHighlight == kHighlightText ? layout.text
                                                           : layout.extent;
    wxRendererNative::Get().DrawFocusRect(self, dc, around);
  }
}

int CImageListBox::DrawImageBackground(int, wxDC& dc, const wxRect& item, const wxRect& image,
                                       bool, bool, const wxColour& colour) {
  dc.SetPen(*wxTRANSPARENT_PEN);
  dc.SetBrush(wxBrush(colour));
  // Takes the row's height, because a row with many lines is taller than the picture's rectangle.
  dc.DrawRectangle(image.x, image.y, image.width, item.height);
  return 0;
}

int CImageListBox::DrawItemBackground(int, wxDC& dc, const wxRect&, const wxRect& text, bool,
                                      bool, const wxColour& colour) {
  dc.SetPen(*wxTRANSPARENT_PEN);
  dc.SetBrush(wxBrush(colour));
  dc.DrawRectangle(text);
  return 0;
}

int CImageListBox::DrawItemImage(int, wxDC& dc, const wxRect&, const wxRect& image,
                                 int imageIndex, bool disabled, bool) {
  // An index outside the list, such as -1, simply leaves the column without a picture.
  if (!m_pImages || imageIndex < 0 || imageIndex >= m_pImages->GetImageCount()) return 0;
  wxBitmap bitmap = m_pImages->GetBitmap(imageIndex);
  if (!bitmap.IsOk()) return 0;
  if (disabled) bitmap = bitmap.ConvertToDisabled();
  // Half of the 6 and 8 pixels that LayoutItem adds, which centres the picture in its rectangle.
  dc.DrawBitmap(bitmap, image.x + 3, image.y + 4, true);
  return 0;
}

void CImageListBox::OnDoubleClick(wxMouseEvent& event) {
  // A double click on a disabled item does not reach the owner.
  const int item = VirtualHitTest(event.GetPosition().y);
  // Returning without Skip ends the event before the base class can report the double click. One
  // below the last row passes on.
  if (item != wxNOT_FOUND && !IsItemEnabled(item)) return;
  event.Skip();
}
