/*
 * Lays out and runs a dialog with a tree of pages, creating a page's window when it is first
 * shown. Callers register pages with AddPage, then call Build, which locks the list, makes the
 * controls and tree items and opens the first page. From there ShowPage does the switching,
 * whether the request comes from a tree selection, from a page that refuses OK or from Build.
 * m_nCurrentPage is the page in view; m_nStartPage is the page to open with and records the latest
 * tree choice. OK and Cancel go through the page list before the placement is saved and the modal
 * loop ends.
 */
#include "settings/prefs/PreferencesDlg.h"

#include <algorithm>

#include <wx/bitmap.h>
#include <wx/button.h>
#include <wx/dcbuffer.h>
#include <wx/dcmemory.h>
#include <wx/panel.h>
#include <wx/settings.h>
#include <wx/sizer.h>

#include "document/DesignDoc.h"
#include "foundation/ResizePropSheet.h"
#include "platform/framework/Prompt.h"

// ---- Caption bar ----

CPrefsCaptionStatic::CPrefsCaptionStatic(wxWindow* parent, wxWindowID id)
    : wxWindow(parent, id, wxDefaultPosition, wxSize(-1, 26), wxBORDER_NONE),
      m_textColour(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE)) {
  // wxAutoBufferedPaintDC in OnPaint needs this style; it also stops the system from erasing the
  // background first, which would flicker.
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  Bind(wxEVT_PAINT, &CPrefsCaptionStatic::OnPaint, this);
  Bind(wxEVT_SIZE, [this](wxSizeEvent& e) {
    Refresh(false);
    e.Skip();
  });
}

CPrefsCaptionStatic::~CPrefsCaptionStatic() { delete m_pBackground; }

void CPrefsCaptionStatic::SetCaption(const wxString& caption) {
  m_caption = caption;
  SetLabel(caption);
  Refresh(false);
}

void CPrefsCaptionStatic::OnPaint(wxPaintEvent&) {
  wxAutoBufferedPaintDC dc(this);
  const wxSize size = GetClientSize();
  if (!m_pBackground || m_backgroundSize != size) {
    delete m_pBackground;
    // A bitmap needs at least one pixel each way, and the client area may be empty.
    m_pBackground = new wxBitmap(std::max(1, size.x), std::max(1, size.y));
    m_backgroundSize = size;
    wxMemoryDC mem(*m_pBackground);
    const wxColour face = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE);
    const int w = std::max(1, size.x);
    // At least 128 bands once the bar is that wide: 450 pixels give a step of 3 and 150 bands. A
    // narrower bar gets one band per pixel.
    const int step = std::max(1, w / 128);
    mem.SetPen(*wxTRANSPARENT_PEN);
    // The bands run from the right and stop when less than a step is left, so this black fill
    // shows through at the far left: 500 pixels take 166 bands of 3 and leave 2.
    mem.SetBrush(*wxBLACK_BRUSH);
    mem.DrawRectangle(0, 0, w, size.y);
    // Each band darkens with the square of its distance from the right edge.
    for (int right = w; right - step >= 0; right -= step) {
      const long d = w - right;
      // Halfway across, a quarter of the brightness is gone: with w 400, d 200 and a component of
      // 240 the result is 240 - 60 = 180.
      auto scale = [&](int c) { return int(c - d * d * c / (long(w) * w)); };
      mem.SetBrush(wxBrush(wxColour(scale(face.Red()), scale(face.Green()), scale(face.Blue()))));
      mem.DrawRectangle(right - step, 0, step, size.y);
    }
  }
  dc.DrawBitmap(*m_pBackground, 0, 0);
  // Without a face name the parent's font is used, and m_nFontHeight and m_nFontWeight have no
  // effect.
  wxFont font = GetParent()->GetFont();
  if (!m_strFaceName.empty()) {
    font = wxFont(wxFontInfo(wxSize(0, m_nFontHeight))
                      .FaceName(wxString::FromUTF8(m_strFaceName))
                      .Bold(m_nFontWeight >= 700));
  }
  dc.SetFont(font);
  dc.SetTextForeground(m_textColour);
  dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
  const wxSize text = dc.GetTextExtent(m_caption);
  dc.DrawText(m_caption, 5, (size.y - text.y) / 2);
}

// ---- Dialog ----

namespace {
constexpr const char* kPlacementSection = "PreferencesDlg";
}  // namespace

std::function<int(CPreferencesDlg&)>& PreferencesDialogRunner() {
  static std::function<int(CPreferencesDlg&)> runner = [](CPreferencesDlg& dlg) {
    return dlg.ShowModal();
  };
  return runner;
}

CPreferencesDlg::CPreferencesDlg(wxWindow* parent)
    : wxDialog(parent, wxID_ANY, "Untitled", wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER) {}

CPreferencesDlg::~CPreferencesDlg() = default;

bool CPreferencesDlg::AddPage(CSAPrefsSubDlg& page, const std::string& caption,
                              CSAPrefsSubDlg* parent) {
  return !m_bBuilt && m_pages.AddPage(&page, caption, parent);
}

// ShowPage uses the caption bar and the tree unchecked, so Build has to come before it.
void CPreferencesDlg::Build() {
  if (m_bBuilt) return;
  m_bBuilt = true;
  m_pages.Lock();

  auto* top = new wxBoxSizer(wxVERTICAL);
  auto* body = new wxBoxSizer(wxHORIZONTAL);
  m_pTree = new wxTreeCtrl(
      this, 1010, wxDefaultPosition, wxSize(170, 380),
      wxTR_HAS_BUTTONS | wxTR_LINES_AT_ROOT | wxTR_HIDE_ROOT | wxTR_SINGLE | wxBORDER_SUNKEN);
  body->Add(m_pTree, 0, wxEXPAND | wxRIGHT, 8);
  auto* right = new wxBoxSizer(wxVERTICAL);
  m_pCaption = new CPrefsCaptionStatic(this, 1009);
  m_pCaption->m_strFaceName = "Verdana";
  m_pCaption->m_nFontHeight = 14;
  m_pCaption->m_nFontWeight = 700;
  right->Add(m_pCaption, 0, wxEXPAND | wxBOTTOM, 4);
  m_pPageArea = new wxPanel(this, 1004);
  m_pPageArea->SetMinSize(wxSize(450, 360));
  // ShowPage adds page windows to this sizer, so it has to exist before the first page opens.
  m_pPageArea->SetSizer(new wxBoxSizer(wxVERTICAL));
  right->Add(m_pPageArea, 1, wxEXPAND | wxALL, 2);
  body->Add(right, 1, wxEXPAND);
  top->Add(body, 1, wxEXPAND | wxALL, 8);

  auto* buttons = new wxBoxSizer(wxHORIZONTAL);
  buttons->AddStretchSpacer();
  auto* ok = new wxButton(this, wxID_OK, "OK");
  ok->SetDefault();
  buttons->Add(ok, 0, wxRIGHT, 6);
  buttons->Add(new wxButton(this, wxID_CANCEL, "Cancel"), 0, wxRIGHT, 6);
  buttons->Add(new wxButton(this, 1011, "Help"));
  top->Add(buttons, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 8);
  SetSizerAndFit(top);

  const wxTreeItemId root = m_pTree->AddRoot("");
  const auto& entries = m_pages.Entries();
  for (size_t i = 0; i < entries.size(); ++i) {
    wxTreeItemId parent = root;
    if (entries[i].parent >= 0) {
      // AddPage takes a parent only after it was registered, so the parent's item is already in
      // m_items here.
      auto it = m_items.find(entries[entries[i].parent].page);
      if (it != m_items.end()) parent = it->second;
    }
    const wxTreeItemId item = m_pTree->AppendItem(parent, wxString::FromUTF8(entries[i].caption));
    m_pTree->SetItemData(item, new wxTreeItemData);
    m_items[entries[i].page] = item;
  }
  m_pTree->ExpandAll();

  // Bound after the tree is filled, so adding items cannot switch pages.
  m_pTree->Bind(wxEVT_TREE_SEL_CHANGED, &CPreferencesDlg::OnSelChanged, this);
  Bind(wxEVT_BUTTON, &CPreferencesDlg::OnOK, this, wxID_OK);
  Bind(wxEVT_BUTTON, &CPreferencesDlg::OnCancel, this, wxID_CANCEL);
  Bind(
      wxEVT_BUTTON, [this](wxCommandEvent&) { ShowHelp(); }, 1011);
  // Escape neither cancels nor closes; F1 anywhere shows the current page's help.
  Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& e) {
    if (e.GetKeyCode() == WXK_ESCAPE) return;
    if (e.GetKeyCode() == WXK_F1) {
      ShowHelp();
      return;
    }
    e.Skip();
  });
  Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) {
    wxCommandEvent cancel;
    OnCancel(cancel);
  });

  if (!ShowPage(m_nStartPage)) ShowPage(0);
  // Opened again, the dialog comes back as it was left, whichever page it starts on.
  const wxSize fitted = GetSize();
  RestoreDialogPlacement(*this, kPlacementSection);
  // A stored size may be too small for the first page. With 650 x 450 fitted and 600 x 500
  // restored, the dialog becomes 650 x 500.
  SetSize(std::max(GetSize().x, fitted.x), std::max(GetSize().y, fitted.y));
}

bool CPreferencesDlg::ShowPage(int index) {
  m_pCaption->SetCaption("");
  if (m_pages.IsValidIndex(m_nCurrentPage)) {
    CSAPrefsSubDlg* current = m_pages.Entries()[m_nCurrentPage].page;
    if (current->IsCreated()) current->GetWindow()->Hide();
  }
  // An index that names no page leaves the caption empty and returns false; Build uses that to
  // fall back to page 0.
  if (!m_pages.IsValidIndex(index)) return false;
  const CPrefsPageList::Entry& entry = m_pages.Entries()[index];
  m_pCaption->SetCaption(wxString::FromUTF8(entry.caption));
  if (!entry.page->IsCreated()) {
    entry.page->CreatePage(m_pPageArea);
    if (wxWindow* w = entry.page->GetWindow()) m_pPageArea->GetSizer()->Add(w, 1, wxEXPAND);
  }
  m_nCurrentPage = index;
  if (wxWindow* w = entry.page->GetWindow()) {
    w->Show();
    // A page taller or wider than those before it grows the dialog; none shrinks it.
    const wxSize area = m_pPageArea->GetMinSize(), best = w->GetBestSize();
    // From a minimum of 450 x 360, a page that wants 500 x 300 raises it to 500 x 360.
    m_pPageArea->SetMinSize(wxSize(std::max(area.x, best.x), std::max(area.y, best.y)));
    const wxSize need = GetSizer()->ComputeFittingWindowSize(this);
    const wxSize now = GetSize();
    if (need.x > now.x || need.y > now.y)
      SetSize(wxSize(std::max(need.x, now.x), std::max(need.y, now.y)));
    Layout();
    m_pPageArea->Layout();
    w->SetFocus();
  }
  // Selecting the item posts no second switch: the index is current already.
  m_pTree->SelectItem(m_items[entry.page]);
  m_pTree->SetFocus();
  return true;
}

void CPreferencesDlg::OnSelChanged(wxTreeEvent& event) {
  const wxTreeItemId item = event.GetItem();
  int index = -1;
  for (const auto& [page, id] : m_items)
    if (id == item)
      for (int i = 0; i < m_pages.Count(); ++i)
        if (m_pages.Entries()[i].page == page) index = i;
  // Either no page belongs to the item, or ShowPage made the selection itself.
  if (index < 0 || index == m_nCurrentPage) return;
  m_nStartPage = index;
  // Put off until the tree has finished with this event, because ShowPage selects an item and
  // moves the focus in the same tree.
  CallAfter([this, index] { ShowPage(index); });
}

bool CPreferencesDlg::TryOK() {
  std::string message;
  const int refused = m_pages.RunOK(message);
  if (refused < 0) return true;
  ShowPage(refused);
  if (!message.empty())
    platform::ShowMessageBox(message, platform::MessageButtons::Ok, platform::MessageIcon::Warning,
                             "Preferences", this);
  return false;
}

void CPreferencesDlg::OnOK(wxCommandEvent&) {
  if (!TryOK()) return;
  SaveDialogPlacement(*this, kPlacementSection);
  EndModal(wxID_OK);
}

void CPreferencesDlg::OnCancel(wxCommandEvent&) {
  m_pages.RunCancel();
  SaveDialogPlacement(*this, kPlacementSection);
  if (IsModal()) EndModal(wxID_CANCEL);
}

void CPreferencesDlg::ShowHelp() {
  if (!m_pages.IsValidIndex(m_nCurrentPage) || !g_pDesignDoc) return;
  const CSAPrefsSubDlg* page = m_pages.Entries()[m_nCurrentPage].page;
  if (page->IsCreated()) g_pDesignDoc->EditorHooks().ShowHelpTopic(page->GetHelpTopic());
}
