/*
 * Lists outside components whose installed version is below a required minimum, and opens a
 * component's download page on a double-click. A static table drives it: an entry's index picks
 * its picture, asks for its installed version and is stored as the item's value, which the
 * double-click turns back into an address. The constructor only lays out the window; ShowModal
 * fills the list and shows nothing when it stays empty. The check box is read back into a member
 * flag when the dialog ends, and the static entry point stores a ticked box in the profile, so
 * later calls return at once.
 */
#include "foundation/MissingControlsDlg.h"

#include <algorithm>
#include <cstdio>
#include <memory>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/display.h>
#include <wx/imaglist.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/tokenzr.h>
#include <wx/vlbox.h>

#include "foundation/ComponentInfo.h"
#include "foundation/ImageListBox.h"
#include "foundation/Validation.h"
#include "platform/profile/Profile.h"
#include "platform/shell/Shell.h"

namespace {

// Side of a picture in pixels, not scaled for the display; the bitmaps, the image list and the
// list's width sum must all use this one value.
constexpr int kPicture = 60;

// The component pictures: a framed tile with the component's mark, on magenta for the mask.
wxBitmap ComponentPicture(int index) {
  wxBitmap bmp(kPicture, kPicture, 24);
  wxMemoryDC dc(bmp);
  // The same magenta is named as the mask colour when the picture is added to the image list; if
  // the two differed, the corners outside the rounded tile would show.
  dc.SetBackground(wxBrush(wxColour(255, 0, 255)));
  dc.Clear();
  const wxColour fill = index == 0 ? wxColour(200, 40, 40) : wxColour(40, 110, 200);
  dc.SetBrush(wxBrush(fill));
  dc.SetPen(wxPen(fill.ChangeLightness(60), 2));
  dc.DrawRoundedRectangle(4, 4, kPicture - 8, kPicture - 8, 8);
  dc.SetTextForeground(*wxWHITE);
  wxFont font = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
  font.SetPixelSize(wxSize(0, 30));
  font.MakeBold();
  dc.SetFont(font);
  dc.DrawLabel(index == 0 ? "F" : "W", wxRect(0, 0, kPicture, kPicture), wxALIGN_CENTER);
  // The bitmap must be released from the dc before it is handed out, because it should not be used
  // elsewhere while still selected.
  dc.SelectObject(wxNullBitmap);
  return bmp;
}

// The header exposes the list only as wxVListBox; the cast holds because the constructor creates
// m_list as a CImageListBox and nothing else assigns it.
CImageListBox* AsList(wxVListBox* list) { return static_cast<CImageListBox*>(list); }

}  // namespace

// Each format must hold exactly three %s, since FillList passes it to snprintf with the minimum,
// the address and the hint. A new entry also needs a picture: the constructor's loop adds two.
const std::vector<CMissingControlsDlg::Component>& CMissingControlsDlg::Components() {
  // The web view's minimum is a WebKitGTK version: the browser control here is WebKitGTK.
  static const std::vector<Component> table = {
      {"Macromedia Flash Player\n%s\n%s\n%s", "6.0.0.0",
       "https://www.adobe.com/products/flashplayer/end-of-life.html"},
      {"WebKitGTK web browser control\n%s\n%s\n%s", "2.0.0.0", "https://webkitgtk.org/"},
  };
  return table;
}

CMissingControlsDlg::CMissingControlsDlg(wxWindow* parent)
    : wxDialog(parent, wxID_ANY, "Missing Components", wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER) {
  m_images = new wxImageList(kPicture, kPicture, true, 4);
  // Pictures are added in table order, so that the component's index is also its picture's index.
  for (int i = 0; i < 2; ++i) m_images->Add(ComponentPicture(i), wxColour(255, 0, 255));

  // The list is wide enough for the longest line of an item: a download address has no space
  // to wrap at, and a narrower list cut it off at its edge.
  int listWidth = FromDIP(380);
  {
    wxClientDC dc(this);
    dc.SetFont(GetFont());
    int widest = 0;
    for (const Component& c : Components())
      for (const char* line : {c.format, c.minimum, c.downloadUrl, "Double-click Here"})
        widest = std::max(widest, dc.GetTextExtent(wxString::FromUTF8(line).BeforeFirst('\n')).x);
    const int screen = wxDisplay(this).GetClientArea().width;
    const int wanted = kPicture + 6 + widest + wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, this) +
                       FromDIP(12);
    // The screen limit is applied last and so wins over the minimum width: on a work area 1920
    // pixels wide the list gets at most 1152, however long an address is.
    listWidth = std::min(std::max(wanted, listWidth), screen * 3 / 5);
  }

  auto* top = new wxBoxSizer(wxVERTICAL);
  auto* explanation = new wxStaticText(
      this, IDC_EXPLANATION,
      "The following components are not installed on this computer, or are older than Kivra "
      "Workshop needs. Kivra Workshop works without them, but some features will not be "
      "available.");
  explanation->Wrap(listWidth);
  top->Add(explanation, 0, wxALL | wxEXPAND, FromDIP(10));
  top->Add(new wxStaticText(this, wxID_ANY, "Double-click an item to see how to install it."), 0,
           wxLEFT | wxRIGHT | wxBOTTOM, FromDIP(10));
  m_list = new CImageListBox(this, IDC_COMPONENT_LIST, wxDefaultPosition, wxSize(listWidth, FromDIP(300)),
                             wxBORDER_SUNKEN);
  AsList(m_list)->SetImageList(m_images);
  // The list alone has a proportion above 0, so it takes the extra height when the dialog is
  // enlarged.
  top->Add(m_list, 1, wxLEFT | wxRIGHT | wxEXPAND, FromDIP(10));
  m_check = new wxCheckBox(this, IDC_DONT_SHOW, "Do not show this message again");
  top->Add(m_check, 0, wxALL, FromDIP(10));
  auto* buttons = new wxBoxSizer(wxHORIZONTAL);
  auto* proceed = new wxButton(this, wxID_OK, "Continue");
  // Enter presses Continue from anywhere in the dialog, the list included.
  proceed->SetDefault();
  buttons->Add(proceed, 0, wxRIGHT, FromDIP(8));
  buttons->Add(new wxButton(this, IDC_HELP_BUTTON, "Help"), 0);
  top->Add(buttons, 0, wxALIGN_CENTER | wxBOTTOM, FromDIP(10));
  SetSizerAndFit(top);
  // The fitted size becomes the smallest one, as the resizable border would otherwise let the user
  // shrink the controls out of view.
  SetMinSize(GetSize());

  m_list->Bind(wxEVT_LISTBOX_DCLICK, &CMissingControlsDlg::OnDoubleClick, this);
  Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& e) {
    const int key = e.GetKeyCode();
    // With the focus on a button, Enter is left to that button, so Help is not turned into
    // Continue.
    if ((key == WXK_RETURN || key == WXK_NUMPAD_ENTER) && !e.HasAnyModifiers() &&
        !dynamic_cast<wxButton*>(FindFocus())) {
      wxCommandEvent press(wxEVT_BUTTON, wxID_OK);
      press.SetEventObject(FindWindow(wxID_OK));
      ProcessWindowEvent(press);
      return;
    }
    // Keys not handled here must be skipped, or the list and the other controls would never
    // receive them.
    e.Skip();
  });
  Bind(wxEVT_BUTTON, &CMissingControlsDlg::OnButton, this, wxID_OK);
}

// The image list belongs to the dialog; the controls are child windows, which the toolkit destroys
// with their parent.
CMissingControlsDlg::~CMissingControlsDlg() { delete m_images; }

bool CMissingControlsDlg::FillList() {
  // The selection is kept by row number, not by component, and is given back only if that row
  // still exists after refilling.
  const int selection = m_list->GetSelection();
  AsList(m_list)->RemoveAllItems();
  const auto& table = Components();
  for (size_t i = 0; i < table.size(); ++i) {
    const std::string installed = CComponentInfo::InstalledVersionText(static_cast<int>(i));
    char text[512];
    std::snprintf(text, sizeof text, table[i].format, table[i].minimum, table[i].downloadUrl,
                  "Double-click Here");
    if (CompareVersionStrings(installed, table[i].minimum) == -1) {
      const int item = AsList(m_list)->AddItem(wxString::FromUTF8(text), static_cast<int>(i));
      // The row and the table index can differ: when only the second component is listed, it
      // stands in row 0 with the value 1, and the value still finds its own address.
      AsList(m_list)->SetItemValue(item, static_cast<int>(i));
    }
  }
  if (GetItemCount() == 0) return false;
  if (selection >= 0 && selection < GetItemCount()) m_list->SetSelection(selection);
  m_list->Refresh();
  return true;
}

int CMissingControlsDlg::ShowModal() {
  m_check->SetValue(m_bDontShowAgain != 0);
  // With nothing to list the caller gets the same result as after Continue, and the check box
  // keeps the value just set from the flag.
  if (!FillList()) return wxID_OK;
  // At the start its owner, the main window, is not shown yet, and the toolkit placed a dialog
  // by a hidden owner in the screen's corner; it comes up in the middle, over the splash.
  const wxWindow* owner = GetParent();
  Centre(owner && owner->IsShownOnScreen() ? wxBOTH : wxBOTH | wxCENTRE_ON_SCREEN);
  return wxDialog::ShowModal();
}

int CMissingControlsDlg::GetItemCount() const { return AsList(m_list)->GetCount(); }

std::string CMissingControlsDlg::GetItemText(int index) const {
  return std::string(AsList(m_list)->GetString(index).utf8_str());
}

// Gives -1 for a row outside the list, a value that OpenDownload ignores.
int CMissingControlsDlg::GetItemValue(int index) const {
  return index >= 0 && index < GetItemCount() ? AsList(m_list)->GetItemValue(index) : -1;
}

void CMissingControlsDlg::OpenDownload(int itemValue) {
  const auto& table = Components();
  if (itemValue < 0 || itemValue >= static_cast<int>(table.size())) return;
  const std::string url = table[itemValue].downloadUrl;
  if (!url.empty()) (void)platform::shell::OpenUrl(url);  // a failure to open is not reported
}

void CMissingControlsDlg::OnDoubleClick(wxCommandEvent&) {
  const int selection = m_list->GetSelection();
  if (selection == wxNOT_FOUND) return;
  OpenDownload(GetItemValue(selection));
}

void CMissingControlsDlg::OnButton(wxCommandEvent& event) {
  // The flag is taken before the dialog ends, so that it is up to date when ShowModal returns to
  // its caller.
  m_bDontShowAgain = m_check->GetValue() ? 1 : 0;
  if (IsModal()) EndModal(wxID_OK);
  else Hide();
  // The event counts as handled, which keeps the toolkit's own OK handling from closing the dialog
  // a second time.
  event.Skip(false);
}

void CMissingControlsDlg::ShowUnlessSuppressed(wxWindow* parent) {
  // The section and key must be spelled exactly as in the write below, or the user's choice would
  // not be found again.
  if (platform::profile::GetInt("MissingControlsDlg", "Supress", 0) != 0) return;
  CMissingControlsDlg dlg(parent);
  dlg.ShowModal();
  // Closing the window keeps what the check box says, as Continue does.
  dlg.m_bDontShowAgain = dlg.m_check->GetValue() ? 1 : 0;
  if (dlg.m_bDontShowAgain) platform::profile::RememberInt("MissingControlsDlg", "Supress", 1);
}
