/*
 * Moves settings between a design object and the controls that edit them, by way of page members.
 * LoadFromObject fills the members, TransferDataToWindow shows them, TransferDataFromWindow reads
 * the controls back and StoreToObject writes the object. CreateControls has to run before the
 * transfers, which use the control pointers untested. The control bar choice takes its own path:
 * FillControlBarList selects it, and m_strControlBar carries its text to StoreToObject. The
 * plug-in page stores nothing itself and opens the plug-in's own dialog instead.
 */
#include "properties/pages/MediaSettingsPages.h"

#include <filesystem>

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/clrpicker.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "objects/DesignDocServices.h"
#include "objects/KivraPluginObject.h"
#include "objects/KivraVideoObject.h"
#include "objects/KivraWebObject.h"
#include "objects/PluginAboutDlg.h"
#include "objects/PluginHost.h"
#include "properties/pages/KWS50Edit.h"
#include "properties/pages/PageControls.h"
#include "properties/pages/PageIcons.h"
#include "properties/pages/PageServices.h"

namespace {

using namespace pagecontrols;

// The members hold UTF-8 and the controls hold wxString, so text passes through W on its way to a
// control and through U on its way back.
wxString W(const std::string& s) { return wxString::FromUTF8(s); }
std::string U(const wxString& s) { return s.ToStdString(wxConvUTF8); }

// An edit with its browse button in a row that grows with the page.
wxSizer* PathRow(wxWindow* parent, CKWS50Edit*& edit, int editId, wxWindow*& browse, int browseId,
                 const wxString& tooltip) {
  // Both edit and browse are handed back through the reference parameters; the caller still has to
  // bind the button.
  auto* row = new wxBoxSizer(wxHORIZONTAL);
  edit = new CKWS50Edit(parent, editId);
  edit->SetMinSize(wxSize(300, -1));
  browse = MakeIconButton(parent, browseId, PageIcon::Browse, tooltip);
  // Proportion 1 gives the edit the spare width, while the button with 0 keeps its size.
  row->Add(edit, 1, wxALIGN_CENTER_VERTICAL);
  row->Add(browse, 0, wxLEFT | wxALIGN_CENTER_VERTICAL, 4);
  return row;
}

}  // namespace

// ---- Plug-in ----

CObjectPluginDll* CObPropPluginSettings::FindPluginDll() const {
  // The cast gives null for a missing object as well as for one of another type, so one test
  // covers both.
  auto* plugin = dynamic_cast<CKivraPluginObject*>(m_pObject);
  if (!plugin || !plugin->Instance) return nullptr;
  CObjectPluginDllList* dlls = DesignDoc().GetObjectPluginDlls();
  // The list loads only files its scan found, so a stored name cannot lead out of the folder.
  return dlls ? dlls->GetPluginDllForFile(plugin->DLLFile) : nullptr;
}

void CObPropPluginSettings::LoadFromObject() {
  // Without a library the name is empty, and the page still opens with a blank field.
  CObjectPluginDll* dll = FindPluginDll();
  m_strName = dll ? dll->GetPluginName() : std::string();
}

void CObPropPluginSettings::CreateControls() {
  auto* top = new wxBoxSizer(wxVERTICAL);
  auto* group = new wxStaticBoxSizer(wxVERTICAL, this, "Plugin");
  // The controls are made children of the static box, not of the page, as wxWidgets recommends for
  // a wxStaticBoxSizer.
  wxWindow* box = group->GetStaticBox();
  group->Add(new wxStaticText(box, wxID_ANY, "Plugin name:"), 0, wxLEFT | wxTOP, 4);
  auto* row = new wxBoxSizer(wxHORIZONTAL);
  m_pName = new wxTextCtrl(box, IDC_NAME, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                           wxTE_READONLY);
  m_pName->SetMinSize(wxSize(280, -1));
  row->Add(m_pName, 1, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
  auto* properties = MakeIconButton(box, IDC_PROPERTIES, PageIcon::Properties, "Plugin properties");
  properties->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { ShowPluginProperties(); });
  row->Add(properties, 0, wxRIGHT, 2);
  auto* about = MakeIconButton(box, IDC_ABOUT, PageIcon::About, "About plugin");
  about->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { ShowAboutPlugin(); });
  row->Add(about, 0);
  group->Add(row, 0, wxEXPAND | wxALL, 4);
  top->Add(group, 0, wxEXPAND | wxALL, 4);
  SetSizerAndFit(top);
}

bool CObPropPluginSettings::TransferDataToWindow() {
  // ChangeValue sets the text without sending a text event, which SetValue would do.
  m_pName->ChangeValue(W(m_strName));
  return true;
}

void CObPropPluginSettings::ShowPluginProperties() {
  auto* plugin = dynamic_cast<CKivraPluginObject*>(m_pObject);
  // The dialog needs the live instance and also a library that can still be found; if either is
  // missing, the button does nothing.
  if (!plugin || !plugin->Instance || !FindPluginDll()) return;
  // The host gives the plug-in its library's folder, without a trailing separator.
  plugin->Instance->ShowPropertiesDialog();
}

// Empty by default, so ShowAboutPlugin runs the box modally; a function set here receives the
// filled dialog instead.
std::function<void(CPluginAboutDlg&)> CObPropPluginSettings::s_showAbout;

void CObPropPluginSettings::ShowAboutPlugin() {
  auto* plugin = dynamic_cast<CKivraPluginObject*>(m_pObject);
  CObjectPluginDll* dll = FindPluginDll();
  if (!plugin || !dll) return;
  const std::string name = dll->GetPluginName();
  const std::string version = dll->GetPluginVersion();
  const std::string author = dll->GetAuthorInfo();
  CPluginAboutDlg dlg(this);
  // The icon sits beside the library under the same base name. The last four characters are cut
  // off whatever they are, so "Plugins/Clock.dll" gives "Plugins/Clock.ico"; a path of four
  // characters or fewer has no base name left and is skipped.
  if (dll->GetPath().size() > 4) {
    const std::string iconFile = dll->GetPath().substr(0, dll->GetPath().size() - 4) + ".ico";
    // With an error code the check returns false on a file system error instead of throwing, and
    // the box then opens without this icon.
    std::error_code ec;
    if (std::filesystem::is_regular_file(iconFile, ec))
      dlg.m_hIcon.LoadFile(W(iconFile), wxBITMAP_TYPE_ICO, 32, 32);
  }
  dlg.m_strInformation = author;
  dlg.m_strSummary = CPluginAboutDlg::FormatSummary(name, plugin->DLLFile, version);
  dlg.m_nKind = CPluginAboutDlg::kObjectPlugin;
  dlg.m_pPlugin = dll;
  if (s_showAbout)
    s_showAbout(dlg);
  else
    dlg.ShowModal();
}

// ---- Video ----

void CObPropVideoSettings::LoadFromObject() {
  // The cast is unchecked and the pointer is dereferenced, so m_pObject must be set and must be a
  // video object here.
  m_values = VideoPageValuesOf(static_cast<CKivraVideoObject&>(*m_pObject));
}

void CObPropVideoSettings::StoreToObject() {
  auto& video = static_cast<CKivraVideoObject&>(*m_pObject);
  SVideoPageValues values = m_values;
  // Mode and skin start from the object, not from m_values, because ControlBarFromEntry leaves
  // both alone when nothing is selected. If the object has mode 2 with the skin "Blue" and the
  // author picks "Standard", they become 1 and an empty name.
  values.ButtonMode = video.ButtonMode;
  values.SkinFile = video.SkinFile;
  ControlBarFromEntry(m_strControlBar.empty() ? nullptr : &m_strControlBar, values.ButtonMode,
                      values.SkinFile);
  // The values are stored in either case, but resources are reloaded only after a change the
  // preview shows; switching just Loop stores it without a reload.
  if (StoreVideoPageValues(video, values)) video.ReloadResources();
}

void CObPropVideoSettings::CreateControls() {
  auto* top = new wxBoxSizer(wxVERTICAL);
  // This button is needed only for binding its handler, so a local pointer is enough; the mask's
  // button is a member because ApplyRules enables and disables it.
  wxWindow* browse = nullptr;
  auto* movie = new wxStaticBoxSizer(wxVERTICAL, this, "Video file");
  movie->Add(PathRow(movie->GetStaticBox(), m_pFile, IDC_FILE, browse, IDC_BROWSE, "Browse for file"),
             0, wxEXPAND | wxALL, 4);
  browse->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { BrowseMovie(); });
  top->Add(movie, 0, wxEXPAND | wxALL, 4);

  auto* middle = new wxBoxSizer(wxHORIZONTAL);
  auto* playback = new wxStaticBoxSizer(wxVERTICAL, this, "Playback");
  wxWindow* pbox = playback->GetStaticBox();
  auto* sizeRow = new wxBoxSizer(wxHORIZONTAL);
  sizeRow->Add(new wxStaticText(pbox, wxID_ANY, "Size mode:"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
  // The position in the list is the stored SizeMode: 0 is "Stretch" and 1 is "Maintain Aspect".
  // Reordering the texts would change what saved objects mean.
  m_pSizeMode = Choice(pbox, IDC_SIZEMODE, {"Stretch", "Maintain Aspect"});
  sizeRow->Add(m_pSizeMode, 1);
  playback->Add(sizeRow, 0, wxEXPAND | wxALL, 4);
  m_pAutoStart = new wxCheckBox(pbox, IDC_AUTOSTART, "Start automatically");
  m_pLoop = new wxCheckBox(pbox, IDC_LOOP, "Loop");
  m_pShowBorder = new wxCheckBox(pbox, IDC_SHOWBORDER, "Show border");
  for (wxCheckBox* c : {m_pAutoStart, m_pLoop, m_pShowBorder}) playback->Add(c, 0, wxALL, 3);
  middle->Add(playback, 0, wxEXPAND | wxRIGHT, 8);

  auto* bar = new wxStaticBoxSizer(wxVERTICAL, this, "Control bar");
  wxWindow* bbox = bar->GetStaticBox();
  auto* grid = new wxFlexGridSizer(2, 4, 8);
  // Column 1 is the second one, so the choices widen with the page and the labels do not.
  grid->AddGrowableCol(1);
  grid->Add(new wxStaticText(bbox, wxID_ANY, "Buttons:"), 0, wxALIGN_CENTER_VERTICAL);
  m_pControlBar = new wxChoice(bbox, IDC_CONTROLBAR);
  // Picking "None" or leaving it changes which of the other control bar fields can be used.
  m_pControlBar->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { ApplyRules(); });
  grid->Add(m_pControlBar, 0, wxEXPAND);
  m_pTimeLabel = new wxStaticText(bbox, IDC_LABEL_TIME, "Time display:");
  grid->Add(m_pTimeLabel, 0, wxALIGN_CENTER_VERTICAL);
  // As with the size mode, the index is the stored value, from 0 for "None" to 3 for "Both".
  m_pTimeDisplay = Choice(bbox, IDC_TIMEDISPLAY, {"None", "Elapsed", "Length", "Both"});
  grid->Add(m_pTimeDisplay, 0, wxEXPAND);
  bar->Add(grid, 0, wxEXPAND | wxALL, 4);
  m_pColorsLabel = new wxStaticText(bbox, IDC_LABEL_COLORS, "Area, panel and text colors:");
  bar->Add(m_pColorsLabel, 0, wxLEFT | wxTOP, 4);
  auto* colours = new wxBoxSizer(wxHORIZONTAL);
  m_pBack = Picker(bbox, IDC_BACKCOLOR);
  m_pBack->SetToolTip("Area color");
  m_pCtrlBack = Picker(bbox, IDC_CTRLBACKCOLOR);
  m_pCtrlBack->SetToolTip("Panel color");
  m_pCtrlFore = Picker(bbox, IDC_CTRLFORECOLOR);
  m_pCtrlFore->SetToolTip("Text color");
  for (wxColourPickerCtrl* p : {m_pBack, m_pCtrlBack, m_pCtrlFore}) colours->Add(p, 0, wxRIGHT, 4);
  bar->Add(colours, 0, wxALL, 4);
  m_pShowControls = new wxCheckBox(bbox, IDC_SHOWCONTROLS, "Show play, pause and stop buttons");
  m_pShowSlider = new wxCheckBox(bbox, IDC_SHOWSLIDER, "Show position slider");
  for (wxCheckBox* c : {m_pShowControls, m_pShowSlider}) bar->Add(c, 0, wxALL, 3);
  middle->Add(bar, 1, wxEXPAND);
  top->Add(middle, 0, wxEXPAND | wxALL, 4);

  auto* mask = new wxStaticBoxSizer(wxVERTICAL, this, "Window mask");
  wxWindow* mbox = mask->GetStaticBox();
  m_pApplyMask = new wxCheckBox(mbox, IDC_APPLYMASK, "Apply window mask");
  m_pApplyMask->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { ApplyRules(); });
  mask->Add(m_pApplyMask, 0, wxALL, 4);
  mask->Add(PathRow(mbox, m_pMask, IDC_MASKFILE, m_pMaskBrowse, IDC_MASKBROWSE, "Browse for mask file"),
            0, wxEXPAND | wxALL, 4);
  m_pMaskBrowse->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { BrowseMask(); });
  m_pFitTrans = new wxCheckBox(mbox, IDC_FITTRANS, "Size the object to the mask image");
  mask->Add(m_pFitTrans, 0, wxALL, 4);
  top->Add(mask, 0, wxEXPAND | wxALL, 4);
  SetSizerAndFit(top);
  // This needs m_pControlBar to exist, and it also makes the selection, which TransferDataToWindow
  // does not touch.
  FillControlBarList();
}

void CObPropVideoSettings::FillControlBarList() {
  const std::vector<std::string> entries = ControlBarEntries(PageServices().GetTransportSkinNames());
  // Clearing first keeps a second call from doubling the entries.
  m_pControlBar->Clear();
  for (const std::string& e : entries) m_pControlBar->Append(W(e));
  // Without an object the list is filled but nothing is selected, and m_strControlBar stays as it
  // was.
  if (!m_pObject) return;
  auto& video = static_cast<CKivraVideoObject&>(*m_pObject);
  // A skin that is gone falls back to the standard bar in the object at once.
  const int index = SelectControlBarEntry(entries, video.ButtonMode, video.SkinFile);
  // SelectControlBarEntry may have changed the mode in the object, so the page's copy follows it.
  m_values.ButtonMode = video.ButtonMode;
  m_pControlBar->SetSelection(index);
  // The text is the list's own spelling: a SkinFile "blue" that matches the entry "Blue" is kept
  // here as "Blue". The test guards the index against -1.
  m_strControlBar = index >= 0 ? entries[index] : std::string();
}

// Shows m_values in the controls, apart from the control bar choice; calling it again after a
// browse therefore keeps the author's selection there.
bool CObPropVideoSettings::TransferDataToWindow() {
  m_pFile->ChangeValue(W(m_values.MovieFile));
  m_pBack->SetColour(ColourOf(m_values.BackColor));
  m_pCtrlBack->SetColour(ColourOf(m_values.CtrlBackColor));
  m_pCtrlFore->SetColour(ColourOf(m_values.CtrlForeColor));
  SetChoice(m_pSizeMode, m_values.SizeMode);
  SetChoice(m_pTimeDisplay, m_values.TimeDisplayMode);
  // Any nonzero number counts as checked; TransferDataFromWindow later writes it back as 1.
  m_pShowControls->SetValue(m_values.ShowControls != 0);
  m_pShowSlider->SetValue(m_values.ShowSlider != 0);
  m_pAutoStart->SetValue(m_values.AutoStart != 0);
  m_pLoop->SetValue(m_values.Loop != 0);
  m_pShowBorder->SetValue(m_values.ShowBorder != 0);
  m_pApplyMask->SetValue(m_values.ApplyWindowMask != 0);
  m_pMask->ChangeValue(W(m_values.TransparentImage));
  m_pFitTrans->SetValue(m_values.FitTrans != 0);
  return true;
}

bool CObPropVideoSettings::ShowsControls() const {
  // Before CreateControls there is no check box to ask, so the loaded value answers.
  return m_pShowControls ? m_pShowControls->GetValue() : m_values.ShowControls != 0;
}

// Reads every field, including disabled ones, so values greyed out by ApplyRules are kept and not
// reset.
bool CObPropVideoSettings::TransferDataFromWindow() {
  m_values.MovieFile = U(m_pFile->GetValue());
  m_values.BackColor = ColorRefOf(m_pBack->GetColour());
  m_values.CtrlBackColor = ColorRefOf(m_pCtrlBack->GetColour());
  m_values.CtrlForeColor = ColorRefOf(m_pCtrlFore->GetColour());
  m_values.SizeMode = m_pSizeMode->GetSelection();
  m_values.TimeDisplayMode = m_pTimeDisplay->GetSelection();
  m_values.ShowControls = m_pShowControls->GetValue() ? 1 : 0;
  m_values.ShowSlider = m_pShowSlider->GetValue() ? 1 : 0;
  m_values.AutoStart = m_pAutoStart->GetValue() ? 1 : 0;
  m_values.Loop = m_pLoop->GetValue() ? 1 : 0;
  m_values.ShowBorder = m_pShowBorder->GetValue() ? 1 : 0;
  m_values.ApplyWindowMask = m_pApplyMask->GetValue() ? 1 : 0;
  m_values.TransparentImage = U(m_pMask->GetValue());
  m_values.FitTrans = m_pFitTrans->GetValue() ? 1 : 0;
  const int bar = m_pControlBar->GetSelection();
  // GetString needs a valid index, so a missing selection becomes an empty text, which
  // StoreToObject passes on as null.
  m_strControlBar = bar == wxNOT_FOUND ? std::string() : U(m_pControlBar->GetString(bar));
  return true;
}

void CObPropVideoSettings::ApplyRules() {
  // Index 0 is "None" and a missing selection is -1, so both switch the control bar fields off.
  const bool bar = m_pControlBar->GetSelection() > 0;
  // The casts give the braced list one element type; with mixed pointer types the loop could not
  // deduce it.
  for (wxWindow* w : {static_cast<wxWindow*>(m_pTimeDisplay), static_cast<wxWindow*>(m_pCtrlBack),
                      static_cast<wxWindow*>(m_pBack), static_cast<wxWindow*>(m_pCtrlFore),
                      static_cast<wxWindow*>(m_pShowControls), static_cast<wxWindow*>(m_pShowSlider),
                      m_pTimeLabel, m_pColorsLabel})
    w->Enable(bar);
  const bool mask = m_pApplyMask->GetValue();
  m_pMask->Enable(mask);
  m_pMaskBrowse->Enable(mask);
  m_pFitTrans->Enable(mask);
}

void CObPropVideoSettings::BrowseMovie() {
  // The controls are read first because TransferDataToWindow below rewrites them from m_values and
  // would otherwise discard edits not yet collected.
  TransferDataFromWindow();
  // This has to be noted before the new path replaces the old one.
  const bool wasEmpty = m_values.MovieFile.empty();
  std::string relative;
  if (BrowseProjectFile(this, "Videos", "", relative)) {
    m_values.MovieFile = relative;
    TransferDataToWindow();
    // Only the first movie sizes the object; replacing one keeps the size the author gave it.
    if (wasEmpty && m_pObject) {
      int32_t width = 0, height = 0;
      if (PageServices().GetVideoFrameSize(PageServices().GetAbsolutePath(relative), width, height)) {
        // The top left corner stays put. With Left 100, Top 50 and a frame of 640 by 480, Right
        // becomes 740 and Bottom 530. This goes straight into the object, not through
        // StoreToObject.
        m_pObject->Right = m_pObject->Left + width;
        m_pObject->Bottom = m_pObject->Top + height;
      }
    }
  }
  // The focus goes back to the edit after a cancelled choice too.
  m_pFile->SetFocus();
}

void CObPropVideoSettings::BrowseMask() {
  TransferDataFromWindow();
  std::string relative;
  if (BrowseProjectFile(this, "Images", "Window Masks", relative)) {
    // One field changes, so its edit is updated directly, without a full transfer.
    m_values.TransparentImage = relative;
    m_pMask->ChangeValue(W(relative));
  }
  m_pMask->SetFocus();
}

// ---- Web ----

void CObPropWebSettings::LoadFromObject() {
  m_strInitialPage = static_cast<CKivraWebObject&>(*m_pObject).InitialPage;
}

void CObPropWebSettings::StoreToObject() {
  // The address is written as typed, and no reload is requested here.
  static_cast<CKivraWebObject&>(*m_pObject).InitialPage = m_strInitialPage;
}

void CObPropWebSettings::CreateControls() {
  auto* top = new wxBoxSizer(wxVERTICAL);
  auto* group = new wxStaticBoxSizer(wxVERTICAL, this, "Web browser");
  wxWindow* box = group->GetStaticBox();
  group->Add(new wxStaticText(box, wxID_ANY, "Initial page (address or document):"), 0,
             wxLEFT | wxTOP, 4);
  wxWindow* browse = nullptr;
  group->Add(PathRow(box, m_pAddress, IDC_ADDRESS, browse, IDC_BROWSE, "Browse for file"), 0,
             wxEXPAND | wxALL, 4);
  browse->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Browse(); });
  top->Add(group, 0, wxEXPAND | wxALL, 4);
  SetSizerAndFit(top);
}

bool CObPropWebSettings::TransferDataToWindow() {
  m_pAddress->ChangeValue(W(m_strInitialPage));
  return true;
}

bool CObPropWebSettings::TransferDataFromWindow() {
  m_strInitialPage = U(m_pAddress->GetValue());
  return true;
}

void CObPropWebSettings::Browse() {
  // Typed text is collected first, so a cancelled choice leaves both the edit and m_strInitialPage
  // with what the author entered.
  TransferDataFromWindow();
  std::string relative;
  if (BrowseProjectFile(this, "Docs", "", relative)) {
    m_strInitialPage = relative;
    TransferDataToWindow();
  }
  m_pAddress->SetFocus();
}
