/*
 * Offers two modal choosers: one for the name of a page, an object or a menu item, the other for
 * an action plug-in that is not yet in use. Free functions gather the candidates from the
 * document, the dialog constructors put them into a list, and OnOk keeps the choice in a member
 * before it ends the dialog. The reference chooser hands back the text of the row, the plug-in
 * chooser a pointer.
 */
#include "shell/Choosers.h"

#include <wx/button.h>
#include <wx/imaglist.h>
#include <wx/listbox.h>
#include <wx/listctrl.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

#include "document/DesignDoc.h"
#include "foundation/Paths.h"
#include "foundation/ResizePropSheet.h"
#include "objects/DesignObjectType.h"
#include "platform/framework/Prompt.h"
#include "shell/CommandArt.h"

namespace {

// Walks the menu depth first, so a parent stands directly above its children. The dashes show the
// depth: an item "Open" with ID 12 one level down becomes "-Open (12)". Empty entries and
// separators are left out.
void AddMenuRows(const std::vector<std::unique_ptr<CQXMenuItem>>& items, int depth,
                 std::vector<SReferenceRow>& rows) {
  for (const auto& item : items) {
    if (!item || item->Text == "---") continue;
    rows.push_back({std::string(size_t(depth), '-') + item->Text + " (" +
                        std::to_string(item->ID) + ")",
                    -1});
    AddMenuRows(item->SubMenu, depth + 1, rows);
  }
}

// Cuts the folder and the last extension only, so "plugins/My.Tool.dll" gives "My.Tool". A name
// whose only dot comes first is kept whole, since cutting there would leave nothing.
std::string FileTitle(const CActionPlugin& plugin) {
  std::string name = NameOfPath(plugin.RelativePath);
  if (const auto dot = name.find_last_of('.'); dot != std::string::npos && dot > 0) name.erase(dot);
  return name;
}

// The object chooser's pictures in the order button, label, paragraph, image, video, Flash, web,
// hotspot, input, list box, combo box, progress, tree, plug-in.
constexpr int32_t kReferenceKinds[] = {DOT_BUTTON,   DOT_LABEL,    DOT_PARAGRAPH, DOT_IMAGE,
                                       DOT_VIDEO,    DOT_FLASH,    DOT_WEB,       DOT_HOTSPOT,
                                       DOT_INPUT,    DOT_LISTBOX,  DOT_COMBOBOX,  DOT_PROGRESS,
                                       DOT_TREE,     DOT_PLUGIN};

}  // namespace

// The position in kReferenceKinds is also the picture's index in the dialog's image list, so
// DOT_LABEL gives 1. The result is -1 for kinds not in the table, and BuildReferenceRows leaves
// such objects out.
int ReferenceImageOfKind(int32_t kind) {
  for (int i = 0; i < int(std::size(kReferenceKinds)); ++i)
    if (kReferenceKinds[i] == kind) return i;
  return -1;
}

// Mode 0 lists the pages, 1 the objects of the current page and 2 the menu bar's items; another
// mode, or no current page in mode 1, gives no rows.
std::vector<SReferenceRow> BuildReferenceRows(const CDesignDoc& doc, int mode) {
  std::vector<SReferenceRow> rows;
  if (mode == 0) {
    for (int i = 0; i < doc.GetPageCount(); ++i) rows.push_back({doc.GetPage(i)->Name, 0});
  } else if (mode == 1) {
    if (const CKivraMenuPage* page = doc.GetCurrentPage())
      for (const auto& object : page->Objects)
        if (const int image = ReferenceImageOfKind(object->Type); image >= 0)
          rows.push_back({object->Name, image});
  } else if (mode == 2) {
    AddMenuRows(doc.m_projectInfo.MenuBar.Items, 0, rows);
  }
  return rows;
}

CSelectReferenceDlg::CSelectReferenceDlg(wxWindow* parent, const CDesignDoc& doc, int mode)
    : wxDialog(parent, IDD, "Select Reference", wxDefaultPosition, wxSize(320, 380),
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      m_nMode(mode) {
  auto* top = new wxBoxSizer(wxVERTICAL);
  m_pList = new wxListCtrl(this, IDC_LIST, wxDefaultPosition, wxDefaultSize,
                           wxLC_REPORT | wxLC_SINGLE_SEL);
  top->Add(m_pList, 1, wxEXPAND | wxALL, 10);
  top->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 10);
  SetSizer(top);
  const char* column = mode == 0 ? "Pages" : mode == 1 ? "Objects" : "Menu Items";
  m_pList->InsertColumn(0, column);
  // The pictures of the project tree: its page picture, and the object kinds in the order of
  // ReferenceImageOfKind.
  if (mode == 0 || mode == 1) {
    auto* images = new wxImageList(16, 16, true);
    if (mode == 0) {
      images->Add(MakeGlyphIcon(16, glyphart::kPage.rgb, glyphart::kPage.text));
    } else {
      // Must run in table order, as the rows carry indexes from ReferenceImageOfKind.
      for (int32_t kind : kReferenceKinds) images->Add(ObjectKindBitmap(kind, 16));
    }
    // AssignImageList passes ownership to the list control, which deletes the images; they must
    // not be deleted here.
    m_pList->AssignImageList(images, wxIMAGE_LIST_SMALL);
  }
  long row = 0;
  for (const SReferenceRow& r : BuildReferenceRows(doc, mode))
    m_pList->InsertItem(row++, wxString::FromUTF8(r.text), mode == 2 ? -1 : r.image);
  // The keyboard starts in the list on its first row: the arrows choose and Enter takes it.
  if (row > 0) {
    const long both = wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED;
    m_pList->SetItemState(0, both, both);
  }
  m_pList->SetFocus();
  // The list needs its final size before FitColumn measures it.
  Layout();
  FitColumn();
  CentreOnOwner(*this);
  m_pList->Bind(wxEVT_SIZE, [this](wxSizeEvent& e) {
    e.Skip();
    // Measuring is put off until the size event has been handled, when the list's client width is
    // up to date.
    CallAfter([this] { FitColumn(); });
  });
  // The one column always spans the list.
  m_pList->Bind(wxEVT_LIST_COL_BEGIN_DRAG, [](wxListEvent& e) { e.Veto(); });
  // A double click or Enter on a row takes the same path as the OK button.
  m_pList->Bind(wxEVT_LIST_ITEM_ACTIVATED, [this](wxListEvent&) {
    wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
    OnOk(ok);
  });
  Bind(wxEVT_BUTTON, &CSelectReferenceDlg::OnOk, this, wxID_OK);
}

void CSelectReferenceDlg::FitColumn() {
  if (m_pList->GetColumnCount() > 0) m_pList->SetColumnWidth(0, m_pList->GetClientSize().x);
}

// Clearing first means that OK without a selected row returns an empty string. A menu item comes
// back as displayed, with its dashes and its ID.
void CSelectReferenceDlg::OnOk(wxCommandEvent&) {
  m_strChosen.clear();
  const long selected = m_pList->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
  if (selected >= 0) m_strChosen = m_pList->GetItemText(selected).ToStdString(wxConvUTF8);
  EndModal(wxID_OK);
}

// With usedPaths null, the project's own list decides what is in use. Paths are compared as exact
// strings. The result holds addresses, not copies, so it must not outlive the plug-ins.
std::vector<const CActionPlugin*> UnusedActionPlugins(const CDesignDoc& doc,
                                                      const std::vector<std::string>* usedPaths) {
  std::vector<const CActionPlugin*> out;
  const auto& used = usedPaths ? *usedPaths : doc.m_projectInfo.ActionPlugins;
  for (size_t i = 0; i < doc.m_actionPlugins.GetCount(); ++i) {
    const CActionPlugin& plugin = doc.m_actionPlugins.GetAt(i);
    if (std::find(used.begin(), used.end(), plugin.RelativePath) == used.end())
      out.push_back(&plugin);
  }
  return out;
}

// One set of hooks serves all dialogs of this class. The name hook has to be set before a dialog
// is constructed, because the list is filled there.
CSelectPluginDlg::Describer& CSelectPluginDlg::Describe() {
  static Describer describer;
  return describer;
}

CSelectPluginDlg::CSelectPluginDlg(wxWindow* parent, const CDesignDoc& doc,
                                   const std::vector<std::string>* used)
    : wxDialog(parent, IDD, "Select Plugin") {
  auto* top = new wxBoxSizer(wxVERTICAL);
  m_pList = new wxListBox(this, IDC_LIST, wxDefaultPosition, wxSize(300, 160), 0, nullptr,
                          wxLB_SORT);
  top->Add(m_pList, 1, wxEXPAND | wxALL, 10);
  m_pInfo = new wxTextCtrl(this, IDC_INFO, "", wxDefaultPosition, wxSize(300, 80),
                           wxTE_MULTILINE | wxTE_READONLY);
  top->Add(m_pInfo, 0, wxEXPAND | wxLEFT | wxRIGHT, 10);
  auto* buttons = new wxBoxSizer(wxHORIZONTAL);
  auto* help = new wxButton(this, IDC_PLUGIN_HELP, "&Help");
  buttons->Add(help, 0);
  buttons->AddStretchSpacer();
  buttons->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0);
  top->Add(buttons, 0, wxEXPAND | wxALL, 10);
  SetSizerAndFit(top);
  CentreOnOwner(*this);
  for (const CActionPlugin* plugin : UnusedActionPlugins(doc, used)) {
    const std::string name = Describe().name ? Describe().name(*plugin) : FileTitle(*plugin);
    // The list box sorts its entries, so a row's position says nothing about the plug-in's place
    // in the document; the pointer stored with the row identifies it.
    m_pList->Append(wxString::FromUTF8(name), const_cast<CActionPlugin*>(plugin));
  }
  if (!m_pList->IsEmpty()) m_pList->SetSelection(0);
  // SetSelection sends no event, so the text for the first row has to be filled in by hand.
  UpdateInfo();
  m_pList->Bind(wxEVT_LISTBOX, [this](wxCommandEvent&) { UpdateInfo(); });
  help->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
    const int sel = m_pList->GetSelection();
    if (sel != wxNOT_FOUND && Describe().showHelp)
      Describe().showHelp(*static_cast<CActionPlugin*>(m_pList->GetClientData(unsigned(sel))));
  });
  Bind(wxEVT_BUTTON, &CSelectPluginDlg::OnOk, this, wxID_OK);
}

// With no selection or no authorInfo hook the text becomes empty, so nothing remains from an
// earlier row.
void CSelectPluginDlg::UpdateInfo() {
  const int sel = m_pList->GetSelection();
  std::string info;
  if (sel != wxNOT_FOUND && Describe().authorInfo)
    info = Describe().authorInfo(*static_cast<CActionPlugin*>(m_pList->GetClientData(unsigned(sel))));
  m_pInfo->ChangeValue(wxString::FromUTF8(info));
}

// Without a selection the dialog warns and stays open, so wxID_OK is returned only after m_pChosen
// is set.
void CSelectPluginDlg::OnOk(wxCommandEvent&) {
  const int sel = m_pList->GetSelection();
  if (sel == wxNOT_FOUND) {
    platform::ShowMessageBox("Select a plugin to continue.", platform::MessageButtons::Ok,
                             platform::MessageIcon::Warning, "Select Plugin", this);
    return;
  }
  m_pChosen = static_cast<CActionPlugin*>(m_pList->GetClientData(unsigned(sel)));
  EndModal(wxID_OK);
}
