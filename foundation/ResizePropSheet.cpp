/*
 * Runs two kinds of property sheet and the placement helpers they share with other dialogs. A
 * sheet is created, given its pages and buttons, and set up once on its first showing: page,
 * placement, tab pictures, and last the hold that keeps the window manager from moving it. What
 * the caller configures must therefore be set before that showing. The state is saved once, by
 * whichever of EndModal, Destroy or the destructor comes first. Size and position changes pass
 * through DoSetSize, which lets the hold tell the program's own moves from foreign ones.
 */
#include "foundation/ResizePropSheet.h"

#include <algorithm>
#include <cstdio>

#include <wx/app.h>
#include <wx/bookctrl.h>
#include <wx/button.h>
#include <wx/display.h>
#include <wx/image.h>
#include <wx/menu.h>
#include <wx/sizer.h>
#include <wx/time.h>
#include <wx/utils.h>

#include "platform/profile/Profile.h"

namespace {

// Adds the strip's pictures to the book's tabs, picture i on tab i.
void AddTabPictures(wxBookCtrlBase* book, wxImageList& images, const wxBitmap& strip, int width,
                    const wxColour& mask) {
  // A missing book, an invalid strip or a width of zero leaves the tabs without pictures, so
  // callers need not check these first.
  if (!book || !strip.IsOk() || width <= 0) return;
  // As high as the strip: the list cuts its pieces at its own height and read past a lower strip.
  const int height = strip.GetHeight();
  images.Create(width, height, true, 4);
  // The pieces are cut here, as the list would (a strip that is no whole number of pictures is
  // one picture), and masked one by one: the toolkit cuts a masked strip's mask in rows a
  // stride too long and reads past its end.
  const int across = strip.GetWidth();
  // A strip 48 wide with pictures of 16 gives three; one 40 wide does not divide evenly and is
  // added whole as one picture.
  const int count = across > width && across % width == 0 ? across / width : 1;
  const wxImage image = count > 1 ? strip.ConvertToImage() : wxImage();
  for (int i = 0; i < count; ++i)
    images.Add(count > 1 ? wxBitmap(image.GetSubImage(wxRect(i * width, 0, width, height))) : strip,
               mask);
  // The book does not take ownership of a list set this way, so the list has to be a member of the
  // sheet and not a local.
  book->SetImageList(&images);
  const int pages = static_cast<int>(book->GetPageCount());
  // Pages beyond the last picture get none, and surplus pictures are left unused.
  for (int i = 0; i < pages && i < images.GetImageCount(); ++i) book->SetPageImage(i, i);
}

// A stored placement is used only when it is whole and lies on a display.
bool Usable(const wxRect& rect) {
  // The point tested lies ten pixels inside the corner, so a window slightly over the edge still
  // counts: a corner at -4,-4 is tested at 6,6.
  return rect.width > 0 && rect.height > 0 &&
         wxDisplay::GetFromPoint(rect.GetTopLeft() + wxPoint(10, 10)) != wxNOT_FOUND;
}

}  // namespace

// A rectangle at 10,20 of 300 by 200, maximized, becomes "10,20,300,200,1". ParsePlacement reads
// this form back, so the field order must stay the same in both.
std::string FormatPlacement(const wxRect& rect, bool maximized) {
  char text[96];
  std::snprintf(text, sizeof text, "%d,%d,%d,%d,%d", rect.x, rect.y, rect.width, rect.height,
                maximized ? 1 : 0);
  return text;
}

void CentreOnOwner(wxTopLevelWindow& window) {
  wxWindow* owner = window.GetParent() ? wxGetTopLevelParent(window.GetParent())
                                       : (wxTheApp ? wxTheApp->GetTopWindow() : nullptr);
  if (!owner || owner == &window || !owner->IsShown()) {
    window.CentreOnScreen();
    return;
  }
  const wxRect frame = owner->GetScreenRect();
  const wxSize size = window.GetSize();
  // An owner 1000 by 800 at 100,50 puts a window of 400 by 300 at 400,300.
  wxPoint at(frame.x + (frame.width - size.x) / 2, frame.y + (frame.height - size.y) / 2);
  const int index = wxDisplay::GetFromWindow(owner);
  const wxRect area = wxDisplay(index == wxNOT_FOUND ? 0u : unsigned(index)).GetClientArea();
  // GetRight is the last column inside the area, hence the added one: in an area from 0 to 1919 a
  // window 400 wide goes no further right than 1520. The outer max has the last word, so a window
  // larger than the area keeps its top left corner visible.
  at.x = std::max(area.x, std::min(at.x, area.GetRight() + 1 - size.x));
  at.y = std::max(area.y, std::min(at.y, area.GetBottom() + 1 - size.y));
  window.Move(at);
}

// Only the rectangle is applied, but the maximized field must be present for the entry to parse.
void RestoreDialogPlacement(wxTopLevelWindow& window, const std::string& section) {
  CentreOnOwner(window);
  wxRect rect;
  bool maximized = false;
  if (ParsePlacement(platform::profile::GetString(section, "WindowPlacement", ""), &rect,
                     &maximized) &&
      Usable(rect))
    window.SetSize(rect);
}

void CPositionHold::Start(wxTopLevelWindow& window, bool keepSize) {
  m_wanted = window.GetPosition();
  // The default size doubles as the mark that the size is not held.
  m_wantedSize = keepSize ? window.GetSize() : wxDefaultSize;
  // The hold runs for a second and a half from here, in milliseconds.
  m_until = wxGetLocalTimeMillis().GetValue() + 1500;
  m_bHeld = true;
  // The handlers keep a pointer to this object and stay bound to the window, so the object must
  // live as long as the window does; the sheets hold it as a member.
  auto hold = [this, &window] {
    if (!m_bHeld) return;
    // Checked before anything is put back, or a drag by the user or a maximized window would be
    // pulled back to the old place.
    if (wxGetLocalTimeMillis().GetValue() > m_until || wxGetMouseState().LeftIsDown() ||
        window.IsMaximized()) {
      m_bHeld = false;
      return;
    }
    // Acting only on a difference keeps the move events caused by the correction itself from
    // starting another. In the sheets the correction also passes through Asked, which finds the
    // wanted values and lets the hold go on.
    if (m_wantedSize != wxDefaultSize && window.GetSize() != m_wantedSize)
      window.SetSize(wxRect(m_wanted, m_wantedSize));
    else if (window.GetPosition() != m_wanted)
      window.Move(m_wanted);
  };
  window.Bind(wxEVT_MOVE, [hold](wxMoveEvent& event) {
    // Skipping lets the window's own handling of the event run as well.
    event.Skip();
    hold();
  });
  if (keepSize)
    window.Bind(wxEVT_SIZE, [hold](wxSizeEvent& event) {
      event.Skip();
      hold();
    });
}

// Coordinates left at the default are filled in from the window's present ones, then compared with
// the held ones. With 100,100 held, a request for 100,100 keeps the hold and one for 140,100 ends
// it.
void CPositionHold::Asked(const wxWindow& window, int x, int y, int width, int height) {
  if (x != wxDefaultCoord || y != wxDefaultCoord) {
    const wxPoint now = window.GetPosition();
    if (wxPoint(x == wxDefaultCoord ? now.x : x, y == wxDefaultCoord ? now.y : y) != m_wanted)
      m_bHeld = false;
  }
  // A resize ends the hold only if the size is held too.
  if (m_wantedSize != wxDefaultSize && (width != wxDefaultCoord || height != wxDefaultCoord)) {
    const wxSize now = window.GetSize();
    if (wxSize(width == wxDefaultCoord ? now.x : width,
               height == wxDefaultCoord ? now.y : height) != m_wantedSize)
      m_bHeld = false;
  }
}

void SaveDialogPlacement(const wxTopLevelWindow& window, const std::string& section) {
  platform::profile::RememberString(section, "WindowPlacement",
                                    FormatPlacement(window.GetRect(), window.IsMaximized()));
}

bool ParsePlacement(const std::string& text, wxRect* rect, bool* maximized) {
  int x, y, w, h, m;
  // All five numbers are needed: "10,20,300,200" fails and leaves both outputs untouched. Either
  // output pointer may be null.
  if (std::sscanf(text.c_str(), "%d,%d,%d,%d,%d", &x, &y, &w, &h, &m) != 5) return false;
  if (rect) *rect = wxRect(x, y, w, h);
  if (maximized) *maximized = m != 0;
  return true;
}

// ---------------------------------------------------------------------------------------------

CQXResizePropSheet::CQXResizePropSheet(const wxString& caption, wxWindow* parent, int firstPage,
                                       long) {
  Create(caption, parent, firstPage);
}

// The window still exists at this point, as the base destructor runs afterwards.
CQXResizePropSheet::~CQXResizePropSheet() { SaveState(); }

bool CQXResizePropSheet::Create(const wxString& caption, wxWindow* parent, int firstPage) {
  // Only noted here, since the book has no pages yet; InitSheet selects it.
  m_nFirstPage = firstPage;
  return wxPropertySheetDialog::Create(parent, wxID_ANY, caption, wxDefaultPosition,
                                       wxDefaultSize,
                                       wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER | wxMAXIMIZE_BOX);
}

void CQXResizePropSheet::CreateSheetButtons(long flags) {
  CreateButtons(static_cast<int>(flags));
  // The layout fits the dialog to what it holds now, so the pages should be added before this
  // call.
  LayoutDialog();
}

void CQXResizePropSheet::InitSheet() {
  // ShowModal shows the dialog through Show, which comes here a second time.
  if (m_bInitialised) return;
  m_bInitialised = true;
  wxBookCtrlBase* book = GetBookCtrl();
  // Page 0 or a page out of range leaves the book's own selection.
  if (book && m_nFirstPage > 0 && m_nFirstPage < static_cast<int>(book->GetPageCount()))
    book->SetSelection(m_nFirstPage);
  if (!m_strPlacementName.empty()) {
    wxRect rect;
    bool maximized = false;
    const std::string stored =
        platform::profile::GetString(m_strPlacementName, kPlacementValue, "");
    // Centred first, so that an entry that is missing or can't be used leaves the sheet on its
    // owner.
    CentreOnOwner(*this);
    if (ParsePlacement(stored, &rect, &maximized) && Usable(rect)) {
      SetSize(rect);
      if (maximized) Maximize();
    }
  } else {
    CentreOnOwner(*this);
  }
  if (m_tabBitmap.IsOk()) AddTabPictures(book, m_tabImages, m_tabBitmap, 16, m_clrTabMask);
  // Found only if the button row was built with an Apply button before the first showing.
  if (wxWindow* apply = FindWindow(wxID_APPLY)) apply->SetLabel(_("Apply"));
  // Shown next: a window manager that maps the sheet elsewhere, or before its size arrived,
  // is undone.
  m_positionHold.Start(*this, true);
}

void CQXResizePropSheet::DoSetSize(int x, int y, int width, int height, int sizeFlags) {
  // Must come before the base call: the move event may arrive during it, and a hold still active
  // would undo the program's own move.
  m_positionHold.Asked(*this, x, y, width, height);
  wxPropertySheetDialog::DoSetSize(x, y, width, height, sizeFlags);
}

bool CQXResizePropSheet::Show(bool show) {
  if (show) InitSheet();
  return wxPropertySheetDialog::Show(show);
}

int CQXResizePropSheet::ShowModal() {
  InitSheet();
  return wxPropertySheetDialog::ShowModal();
}

void CQXResizePropSheet::SaveState() {
  // A sheet that was never shown must not overwrite the stored placement with its default one.
  if (m_bSaved || !GetHandle() || !m_bInitialised) return;
  m_bSaved = true;
  if (wxBookCtrlBase* book = GetBookCtrl()) {
    const int page = book->GetSelection();
    // Reported even when no placement name is set; a book without a selection counts as page 0.
    m_nLastActivePage = page == wxNOT_FOUND ? 0 : page;
  }
  if (!m_strPlacementName.empty())
    platform::profile::RememberString(m_strPlacementName, kPlacementValue,
                                      FormatPlacement(GetRect(), IsMaximized()));
}

void CQXResizePropSheet::EndModal(int code) {
  // Saved while the sheet is still on screen, so the caller can read m_nLastActivePage as soon as
  // ShowModal returns.
  SaveState();
  wxPropertySheetDialog::EndModal(code);
}

bool CQXResizePropSheet::Destroy() {
  SaveState();
  return wxPropertySheetDialog::Destroy();
}

// ---------------------------------------------------------------------------------------------

CBitmapPropertySheet::CBitmapPropertySheet(const wxString& caption, wxWindow* parent,
                                           int firstPage) {
  Create(caption, parent, firstPage);
}

CBitmapPropertySheet::~CBitmapPropertySheet() { SaveState(); }

bool CBitmapPropertySheet::Create(const wxString& caption, wxWindow* parent, int firstPage) {
  m_nFirstPage = firstPage;
  // Created with a fixed border; InitSheet adds the resizable one, because m_bResizable is set by
  // the caller after construction.
  return wxPropertySheetDialog::Create(parent, wxID_ANY, caption, wxDefaultPosition,
                                       wxDefaultSize, wxDEFAULT_DIALOG_STYLE);
}

void CBitmapPropertySheet::CreateSheetButtons(long flags) {
  CreateButtons(static_cast<int>(flags));
  LayoutDialog();
}

void CBitmapPropertySheet::InitSheet() {
  if (m_bInitialised) return;
  m_bInitialised = true;
  wxBookCtrlBase* book = GetBookCtrl();
  const int pages = book ? static_cast<int>(book->GetPageCount()) : 0;
  if (book && m_nFirstPage > 0 && m_nFirstPage < pages) book->SetSelection(m_nFirstPage);
  AddTabPictures(book, m_tabImages, m_tabBitmap, m_nPictureWidth, m_clrMask);
  if (m_bResizable) SetWindowStyleFlag(GetWindowStyleFlag() | wxRESIZE_BORDER);
  // A single -1 leaves that direction without a minimum.
  if (m_nMinWidth != -1 || m_nMinHeight != -1) SetMinSize(wxSize(m_nMinWidth, m_nMinHeight));
  // Comes after the first page and so wins over it. The page count is 0 without a book, so the
  // range check also guards the use of the book pointer.
  if (m_pActivePage && *m_pActivePage > 0 && *m_pActivePage < pages)
    book->SetSelection(*m_pActivePage);
  if (m_bRememberPlacement) {
    int width = platform::profile::GetInt(m_strProfileSection, "Width", 0);
    int height = platform::profile::GetInt(m_strProfileSection, "Height", 0);
    int x = platform::profile::GetInt(m_strProfileSection, "x", -1);
    int y = platform::profile::GetInt(m_strProfileSection, "y", -1);
    // A negative or missing coordinate becomes 0, so a sheet stored at x -20 opens at the left
    // edge.
    if (x < 0) x = 0;
    if (y < 0) y = 0;
    // Only a whole stored size is taken: a missing width or height keeps the default size,
    // centred on the owner as every first opening is.
    const wxRect rect(x, y, width, height);
    CentreOnOwner(*this);
    // A missing width or height reads as 0, which Usable rejects.
    if (Usable(rect)) SetSize(rect);
  } else {
    CentreOnOwner(*this);
  }
  m_positionHold.Start(*this, true);
}

void CBitmapPropertySheet::DoSetSize(int x, int y, int width, int height, int sizeFlags) {
  m_positionHold.Asked(*this, x, y, width, height);
  wxPropertySheetDialog::DoSetSize(x, y, width, height, sizeFlags);
}

bool CBitmapPropertySheet::Show(bool show) {
  if (show) InitSheet();
  return wxPropertySheetDialog::Show(show);
}

int CBitmapPropertySheet::ShowModal() {
  InitSheet();
  return wxPropertySheetDialog::ShowModal();
}

void CBitmapPropertySheet::SaveState() {
  if (m_bSaved || !GetHandle() || !m_bInitialised) return;
  m_bSaved = true;
  wxBookCtrlBase* book = GetBookCtrl();
  // The caller's variable is written when the sheet closes, at the latest in the destructor, so it
  // must outlive the sheet. No selection is -1 and is stored as 0.
  if (m_pActivePage && book) *m_pActivePage = std::max(0, book->GetSelection());
  if (m_bRememberPlacement) {
    const wxRect rect = GetRect();
    // The four names must match those InitSheet reads.
    platform::profile::RememberInt(m_strProfileSection, "Width", rect.width);
    platform::profile::RememberInt(m_strProfileSection, "Height", rect.height);
    platform::profile::RememberInt(m_strProfileSection, "x", rect.x);
    platform::profile::RememberInt(m_strProfileSection, "y", rect.y);
  }
}

void CBitmapPropertySheet::EndModal(int code) {
  SaveState();
  wxPropertySheetDialog::EndModal(code);
}

bool CBitmapPropertySheet::Destroy() {
  SaveState();
  return wxPropertySheetDialog::Destroy();
}
