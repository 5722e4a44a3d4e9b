#include "shell/MainFrame.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <set>

#include <wx/app.h>
#include <wx/artprov.h>
#include <wx/dcclient.h>
#include <wx/settings.h>
#include <wx/aui/auibar.h>
#include <wx/display.h>
#include <wx/filehistory.h>
#include <wx/menu.h>
#include <wx/sizer.h>
#include <wx/statusbr.h>

#ifdef KW_HAVE_GTK3
#include <gtk/gtk.h>
#endif

#include "builder/BuildStatusDlg.h"
#include "foundation/GridPaintStyle.h"
#include "foundation/ProgressDialog.h"
#include "foundation/ProjectSizeMeter.h"
#include "foundation/ResizePropSheet.h"
#include "foundation/SteadyDefaults.h"
#include "platform/framework/Prompt.h"
#include "platform/profile/Profile.h"
#include "properties/pane/PropertiesPane.h"
#include "shell/CommandArt.h"
#include "shell/CommandIds.h"
#include "shell/DesignView.h"
#include "shell/GalleryPane.h"
#include "shell/PageTabBar.h"
#include "shell/ShellEvents.h"
#include "shell/StatusTextPane.h"

wxDEFINE_EVENT(KW_EVT_STARTUP_ACTION, wxThreadEvent);
wxDEFINE_EVENT(KW_EVT_FOLDER_CHANGED, wxThreadEvent);
wxDEFINE_EVENT(KW_EVT_PROJECT_SIZE, wxThreadEvent);
wxDEFINE_EVENT(KW_EVT_PAGE_CHOSEN, wxThreadEvent);
wxDEFINE_EVENT(KW_EVT_REFRESH_PANES, wxThreadEvent);

CMainFrame* g_pMainFrame = nullptr;

namespace {

// Gives the focus to the frame's design view; onlyUnfocused leaves a focused pane alone.
void FocusDesignView(wxWindow* frame, bool onlyUnfocused) {
  CDesignView* view = g_pDesignView;
  if (!view || wxGetTopLevelParent(view) != frame || !view->IsShownOnScreen()) return;
  wxWindow* focus = wxWindow::FindFocus();
  if (onlyUnfocused && focus && focus != frame) return;
  if (focus != view) view->SetFocus();
}

}  // namespace

namespace {

constexpr int kAutoSaveTimerId = 5;
constexpr int kPlaceTimerId = 6;
constexpr const char* kLayoutSection = "NormalLayout";
constexpr const char* kPlacementSection = "MainFrame";
constexpr const char* kCommandBarsSection = "CommandBars";
constexpr const char* kShownToolbarsEntry = "Shown";

// A toolbar paints itself at once after every resize, the status bar after every text. While
// their frame is frozen (the start holds the frame's paint until the project is open) nothing
// can be painted, and each of those paints only waited on the display; the frame paints the
// bars when it thaws.
template <class Bar>
class CFrameBar : public CSteadyDefaults<Bar> {
 public:
  void Update() override {
    if (const wxWindow* top = wxGetTopLevelParent(this); top && top->IsFrozen()) return;
    CSteadyDefaults<Bar>::Update();
  }
};
using CFrameToolBar = CFrameBar<wxAuiToolBar>;
using CFrameStatusBar = CFrameBar<wxStatusBar>;

// A toolbar's pane text as the AUI manager writes it. The manager asserts on fields it does
// not know and reads any other text as 0, so a damaged text is left alone.
bool IsToolbarPaneText(const std::string& text) {
  static const std::set<std::string> kNumbers = {
      "state", "dir",   "layer", "row",  "pos",  "prop",   "bestw",  "besth",
      "minw",  "minh",  "maxw",  "maxh", "floatx", "floaty", "floatw", "floath"};
  bool sided = false;
  for (const wxString& part : wxSplit(wxString::FromUTF8(text), ';', '\\')) {
    const wxString name = part.BeforeFirst('=').Trim(true).Trim(false).Lower();
    const wxString value = part.AfterFirst('=').Trim(true).Trim(false);
    if (name.empty()) return false;
    if (name == "name" || name == "caption") continue;
    long n = 0;
    if (!kNumbers.count(name.ToStdString()) || !value.ToLong(&n)) return false;
    // Toolbars dock at one of the four sides, never in the centre.
    if (name == "dir") {
      if (n < wxAUI_DOCK_TOP || n > wxAUI_DOCK_LEFT) return false;
      sided = true;
    }
  }
  return sided;
}

// The widest text each pane shows, in pane order: the size pane, the mouse position, the
// object's position and its size.
const char* const kWidestStatusTexts[] = {"99999 MB", "-99999, -99999", "-99999, -99999",
                                          "99999x99999"};

struct StatusPaneDef {
  int id;
  const char* tooltip;
  SGlyphArt glyph;
};
const StatusPaneDef kStatusPanes[] = {
    {cmd::kStatusSize, "Project size", glyphart::kProjectSize},
    {cmd::kStatusMouse, "Mouse position (page coordinates)", glyphart::kMousePosition},
    {cmd::kStatusObjectPosition, "Object position", glyphart::kObjectPosition},
    {cmd::kStatusObjectSize, "Object dimensions", glyphart::kObjectSize},
};

// A short glyph for a command without a picture of its own: the initials of its label.
std::string GlyphText(const CCommandEntry& e) {
  std::string out;
  bool start = true;
  for (const char* p = e.label; *p && out.size() < 2; ++p) {
    if (*p == '&') continue;
    if (start && std::isalnum(static_cast<unsigned char>(*p))) out += *p;
    start = *p == ' ';
  }
  return out;
}

// Drawn when its toolbar first paints, so that the hidden toolbars draw none at start.
wxBitmapBundle CommandIcon(int id, int size) {
  return DrawnWhenShown(size, [id](int side) {
    wxBitmap bmp = CommandBitmap(id, side);
    if (bmp.IsOk()) return bmp;
    const CCommandEntry* e = FindCommand(id);
    return MakeGlyphIcon(side, 0x5A6E8C, e ? GlyphText(*e) : "");
  });
}

}  // namespace

std::array<int, 5> StatusPaneWidths(const wxWindow& statusBar) {
  std::array<int, 5> widths{-1, 75, 75, 75, 75};
  wxClientDC dc(const_cast<wxWindow*>(&statusBar));
  dc.SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
  for (size_t i = 0; i < std::size(kWidestStatusTexts); ++i) {
    // The icon, the gap before the text, the text and the field's own border.
    const int needed = CStatusTextPane::TextPosition(16).x +
                       dc.GetTextExtent(kWidestStatusTexts[i]).x + 8;
    widths[i + 1] = std::max(widths[i + 1], needed);
  }
  return widths;
}

CPaneSlot::CPaneSlot(wxWindow* parent, wxWindowID id, const wxString& name)
    : wxPanel(parent, id, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxBORDER_NONE,
              name) {
  SetSizer(new wxBoxSizer(wxVERTICAL));
}

void CPaneSlot::SetContent(wxWindow* content) {
  m_maker = nullptr;
  m_made = nullptr;
  if (m_pContent && m_pContent != content) m_pContent->Destroy();
  m_pContent = content;
  GetSizer()->Clear(false);
  if (content) GetSizer()->Add(content, 1, wxEXPAND);
  Layout();
}

void CPaneSlot::SetContentMaker(Maker maker, std::function<void()> made) {
  m_maker = std::move(maker);
  m_made = std::move(made);
  if (!m_maker) return;
  // A pane that is open paints (or shows) only once the frame is up: its content comes then,
  // outside the paint.
  auto makeSoon = [this](wxEvent& e) {
    e.Skip();
    if (m_maker) CallAfter([this] { MakeContent(); });
  };
  Bind(wxEVT_PAINT, makeSoon);
  Bind(wxEVT_SHOW, [makeSoon](wxShowEvent& e) {
    if (e.IsShown()) makeSoon(e);
    else e.Skip();
  });
}

wxWindow* CPaneSlot::GetContent() const {
  if (!m_pContent && m_maker) const_cast<CPaneSlot*>(this)->MakeContent();
  return m_pContent;
}

void CPaneSlot::MakeContent() {
  if (m_pContent || !m_maker) return;
  const Maker make = std::move(m_maker);
  const std::function<void()> made = std::move(m_made);
  m_maker = nullptr;
  SetContent(make(*this));
  if (made) made();
}

const std::vector<CMainFrame::PaneInfo>& CMainFrame::Panes() {
  // In creation order.
  static const std::vector<PaneInfo> panes = {
      {pane::kProjectSize, 9833, "USAGEWINDOW", "Project Size", 200, 47},
      {pane::kResourcePreview, 8828, "rpv", "Resource Preview", 200, 120},
      {pane::kProjectBrowser, 1125, "ProjectBrowser", "Project Files", 200, 300},
      {pane::kSystemBrowser, 1123, "MyComputerShell", "My Computer", 200, 120},
      {pane::kGallery, 1124, "shgalpn", "Gallery", 200, 120},
      {pane::kProperties, 9982, "PropGridWnd", "Properties", 200, 400},
      {pane::kProjectExplorer, 61214, "PagesCtrl", "Project Explorer", 200, 300},
      {pane::kObjectBrowser, 8829, "ObBrowseWnd", "Object Browser", 200, 300},
  };
  return panes;
}

CMainFrame::CMainFrame(wxFileHistory* recentFiles)
    : wxFrame(nullptr, wxID_ANY, "Kivra Workshop 6.0", wxDefaultPosition, wxSize(989, 655)),
      m_pRecentFiles(recentFiles),
      m_strBaseTitle("Kivra Workshop 6.0"),
      m_autoSaveTimer(this, kAutoSaveTimerId),
      m_placeTimer(this, kPlaceTimerId) {
  g_pMainFrame = this;
  SetShellServices(this);
}

CMainFrame::~CMainFrame() {
  g_pMainFrame = nullptr;
  if (GetShellServices() == this) SetShellServices(nullptr);
  SetKeyBindingsListener(nullptr);
  m_autoSaveTimer.Stop();
  m_placeTimer.Stop();
  m_sizeThread.Stop(true);
  DestroyBuildStatusDialog();
  m_folderWatch.Stop(true);
  DestroyProgressDialog();
  m_aui.UnInit();
}

bool CMainFrame::CreateFrame(const CShellPreferences& prefs) {
  m_prefs = prefs;
  wxStatusBar* status = CreateStatusBar(5, wxSTB_DEFAULT_STYLE);
  if (!status) {
    platform::ShowMessageBox("Failed to create status bar.", platform::MessageButtons::Ok,
                             platform::MessageIcon::Error, "Error", this);
    return false;
  }
  status->SetStatusWidths(5, StatusPaneWidths(*status).data());
  for (const auto& def : kStatusPanes) {
    auto* p = new CStatusTextPane(status, def.id, def.tooltip);
    p->SetIcon(MakeGlyphIcon(16, def.glyph.rgb, def.glyph.text));
    p->SetText(def.id == cmd::kStatusMouse ? "" : "NO SEL");
    m_statusPanes.push_back(p);
  }
  m_statusPanes[0]->SetText("0 MB");
  status->Bind(wxEVT_SIZE, [this](wxSizeEvent& e) {
    PlaceStatusPanes();
    e.Skip();
  });

  m_aui.SetManagedWindow(this);
  // The user's shortcuts first: menus and tool tips show them.
  LoadKeyBindings();
  // Its items are made when a menu first opens (FillMenus): some 200 items took a tenth of the
  // start to make and as long again to take apart at the end, and a bar of empty menus looks
  // the same.
  SetMenuBar(BuildMenuBar(m_pRecentFiles, false));
#ifdef KW_HAVE_GTK3
  // A press on the bar fills them before the toolkit sizes the menu it opens (the keys that
  // open one do in OnCharHook).
  if (GtkWidget* bar = GetMenuBar() ? GetMenuBar()->GetHandle() : nullptr)
    g_signal_connect(bar, "button-press-event",
                     G_CALLBACK(+[](GtkWidget*, GdkEvent*, gpointer frame) -> gboolean {
                       static_cast<CMainFrame*>(frame)->FillMenus();
                       return FALSE;
                     }),
                     this);
#endif
  if (!CreateToolbars()) {
    platform::ShowMessageBox("Failed to create toolbars.", platform::MessageButtons::Ok,
                             platform::MessageIcon::Error, "Error", this);
    return false;
  }
  CreatePanes();
  // Keys are routed by OnCharHook, which lets an edit box keep its own keys; an accelerator
  // table would take them before the edit box sees them.
  SetKeyBindingsListener([this] { ApplyKeyBindings(); });

  // A saved arrangement wins over the default one.
  const std::string saved = platform::profile::GetString(kLayoutSection, "Perspective", "");
  if (!saved.empty()) m_aui.LoadPerspective(wxString::FromUTF8(saved), false);
  // The toolbars keep their own state, whatever the docking layout holds.
  LoadCommandBarsState();
  if (m_prefs.showPageTabs) ShowPageTabs();

  ApplySizeMeterSettings();
  // Commits the arrangement together with its colours: one layout of the panes, not two.
  ApplyThemes();
  InstallHandlers();

  Bind(wxEVT_MENU, &CMainFrame::OnCommand, this, kFirstWxCommandId, kLastWxCommandId);
  Bind(wxEVT_CHAR_HOOK, &CMainFrame::OnCharHook, this);
  // The design view is the frame's active view: the focus that would go to the frame itself
  // (a page tab's click, the end of a dialog, the frame's activation) goes on to the view, so
  // that its keys work without a click on the page first.
  Bind(wxEVT_SET_FOCUS, [this](wxFocusEvent& e) {
    e.Skip();
    if (e.GetEventObject() == this) CallAfter([this] { FocusDesignView(this, false); });
  });
  // Toolbars take no focus of their own (a click on a button would leave the view's keys
  // with the toolbar).
  Bind(wxEVT_CHILD_FOCUS, [this](wxChildFocusEvent& e) {
    e.Skip();
    if (dynamic_cast<wxAuiToolBar*>(wxWindow::FindFocus())) FocusDesignView(this, false);
  });
  Bind(wxEVT_ACTIVATE, [this](wxActivateEvent& e) {
    e.Skip();
    if (e.GetActive()) CallAfter([this] { FocusDesignView(this, true); });
  });
  Bind(wxEVT_UPDATE_UI, &CMainFrame::OnUpdateCommand, this, kFirstWxCommandId, kLastWxCommandId);
  Bind(wxEVT_CLOSE_WINDOW, &CMainFrame::OnClose, this);
  Bind(wxEVT_MENU_OPEN, [this](wxMenuEvent& e) {
    e.Skip();
    if (!e.IsPopup() && !m_bMenusFilled) {
      FillMenus();
#ifdef KW_HAVE_GTK3
      // The toolkit sized the menu before it told of its opening: it is measured again.
      if (wxMenu* menu = e.GetMenu(); menu && menu->m_menu)
        gtk_menu_reposition(GTK_MENU(menu->m_menu));
#endif
    }
    if (wxMenu* menu = e.GetMenu()) GiveMenuPictures(*menu, *this);
    wxMenuBar* bar = GetMenuBar();
    if (m_pRecentFiles && bar && bar->GetMenuCount() > 0 && e.GetMenu() == bar->GetMenu(0))
      FillRecentFiles(e.GetMenu(), *m_pRecentFiles);
  });
  Bind(wxEVT_IDLE, &CMainFrame::OnIdleEvent, this);
  Bind(KW_EVT_FOLDER_CHANGED, &CMainFrame::OnFolderChanged, this);
  Bind(KW_EVT_PROJECT_SIZE, &CMainFrame::OnProjectSize, this);
  Bind(KW_EVT_PAGE_CHOSEN, &CMainFrame::OnPageChosen, this);
  Bind(KW_EVT_REFRESH_PANES, &CMainFrame::OnRefreshPanes, this);
  Bind(KW_EVT_STARTUP_ACTION, &CMainFrame::OnStartupAction, this);
  Bind(wxEVT_TIMER, &CMainFrame::OnAutoSaveTimer, this, kAutoSaveTimerId);
  Bind(wxEVT_TIMER, &CMainFrame::OnPlaceTimer, this, kPlaceTimerId);
  // Files dropped on the frame outside the design view are ignored.
  DragAcceptFiles(false);
  m_bCreated = true;
  return true;
}

wxStatusBar* CMainFrame::OnCreateStatusBar(int number, long style, wxWindowID id,
                                           const wxString& name) {
  auto* status = new CFrameStatusBar;
  if (!status->Create(this, id, style, name)) {
    delete status;
    return nullptr;
  }
  status->SetFieldsCount(number);
  return status;
}

bool CMainFrame::CreateToolbars() {
  int row = 0, position = 0;
  for (const auto& def : ToolbarDefs()) {
    const int size = def.PictureSize();
    auto* bar = new CFrameToolBar;
    bar->Create(this, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                wxAUI_TB_DEFAULT_STYLE | wxAUI_TB_HORZ_LAYOUT | wxAUI_TB_GRIPPER);
    bar->SetArtProvider(NewToolbarArt());
    bar->SetToolBitmapSize(wxSize(size, size));
    for (int id : def.commands) {
      if (id == 0) {
        bar->AddSeparator();
        continue;
      }
      const CCommandEntry* e = FindCommand(id);
      if (!e) return false;
      const wxString label = wxString::FromUTF8(e->label).Strip(wxString::both);
      const wxString tip = ToolTipOf(*e);
      wxString text = label;
      text.Replace("&", "");
      bar->AddTool(ToWxId(id), text, CommandIcon(id, size), tip,
                   IsCheckRule(e->rule) ? wxITEM_CHECK : wxITEM_NORMAL);
    }
    // Not realized here: the pane manager shows a toolbar pane's own gripper, and turning it on
    // lays the tools out (a second layout of every toolbar at each start).
    // Standard, Objects and Common share the first row; Align and Project follow hidden.
    if (!def.shown && row == 0) row = 1, position = 0;
    m_aui.AddPane(bar, wxAuiPaneInfo()
                           .Name(def.name)
                           .Caption(def.name)
                           .ToolbarPane()
                           .Top()
                           .Row(row)
                           .Position(position++)
                           .Show(def.shown));
  }
  return true;
}

void CMainFrame::CreatePanes() {
  for (const auto& p : Panes()) {
    // Window ids stop at 32767; larger ones (the Project Explorer's) stay in Panes().
    auto* slot = new CPaneSlot(this, p.windowId < 32767 ? p.windowId : wxID_ANY, p.name);
    m_slots[p.paneId] = slot;
    if (p.paneId == pane::kProjectSize) {
      m_pSizeMeter = new CProjectSizeMeter(slot, wxID_ANY);
      m_pSizeMeter->SetMenuSource([] {
        auto menu = std::make_unique<wxMenu>();
        AppendMenuItems(menu.get(), SizePaneMenuDef(), nullptr);
        return menu;
      });
      slot->SetContent(m_pSizeMeter);
    }
  }
  auto info = [](const PaneInfo& p) {
    return wxAuiPaneInfo()
        .Name(wxString::Format("pane%d", p.paneId))
        .Caption(p.caption)
        .BestSize(p.width, p.height)
        .MinSize(60, 30)
        .CloseButton(true)
        .MaximizeButton(false);
  };
  for (const auto& p : Panes()) {
    wxAuiPaneInfo i = info(p);
    switch (p.paneId) {
      case pane::kProjectSize: i.Bottom().Layer(0).Row(0).Position(0); break;
      case pane::kProjectExplorer: i.Left().Layer(1).Row(0).Position(0); break;
      case pane::kProperties: i.Left().Layer(1).Row(0).Position(1); break;
      case pane::kGallery: i.Right().Layer(1).Row(0).Position(0).Hide(); break;
      case pane::kSystemBrowser: i.Right().Layer(1).Row(0).Position(1).Hide(); break;
      case pane::kProjectBrowser: i.Right().Layer(1).Row(0).Position(2).Hide(); break;
      case pane::kResourcePreview: i.Right().Layer(1).Row(0).Position(3).Hide(); break;
      case pane::kObjectBrowser: i.Right().Layer(1).Row(1).Position(0).Hide(); break;
    }
    m_aui.AddPane(m_slots[p.paneId], i);
  }
  // The design view with the page tabs above it.
  m_pCentre = new wxPanel(this, wxID_ANY);
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  m_pViewSlot = new CPaneSlot(m_pCentre, wxID_ANY, "DesignView");
  m_pViewSlot->SetBackgroundColour(wxColour(128, 128, 128));
  sizer->Add(m_pViewSlot, 1, wxEXPAND);
  m_pCentre->SetSizer(sizer);
  m_aui.AddPane(m_pCentre, wxAuiPaneInfo().Name("view").CenterPane());
}

void CMainFrame::InstallHandlers() {
  m_router.SetHandler(cmd::kFileNew, [this](int) { PostStartupAction(0); });
  m_router.SetHandler(cmd::kStatusBarToggle, [this](int) {
    if (wxStatusBar* bar = GetStatusBar()) {
      bar->Show(!bar->IsShown());
      SendSizeEvent();
    }
  });
  for (const auto& e : CommandTable())
    if (e.rule == CmdRule::kPaneCheck) {
      const int paneId = e.paneId;
      m_router.SetHandler(e.id, [this, paneId](int) { TogglePane(paneId); });
    }
  m_router.SetHandler(cmd::kPageTabsToggle, [this](int) {
    if (m_prefs.showPageTabs) HidePageTabs(); else ShowPageTabs();
  });
  m_router.SetHandler(cmd::kSizePaneRefresh, [this](int) { StartProjectSizeThread(); });
  m_router.SetHandler(cmd::kNothing33130, [](int) {});
  m_router.SetHandler(cmd::kNothing33015, [](int) {});
  m_router.InstallPendingHandlers();
}

void CMainFrame::OnCommand(wxCommandEvent& event) {
  // The menus' own accelerators fire for keys OnCharHook left alone (those of an edit box,
  // keys no longer bound): the frame's key routing is the only one that runs commands.
  if (m_bInKeyPress && event.GetEventObject() != this) return;
  const int id = FromWxId(event.GetId());
  if (!IsCommandEnabled(id)) return;
  if (!m_router.Dispatch(id)) event.Skip();
}

void CMainFrame::InitGalleryCategories() {
  // A gallery made later asks for its folders then.
  CPaneSlot* slot = GetPaneSlot(pane::kGallery);
  auto* gallery = slot && slot->HasContent() ? dynamic_cast<IGalleryPane*>(slot->GetContent())
                                              : nullptr;
  if (!gallery || !m_hooks.galleryFolder) return;
  const int count = int(std::size(kGalleryCategories));
  for (int i = 0; i < count; ++i)
    gallery->SetCategoryFolder(kGalleryCategoryOfType[i],
                               m_hooks.galleryFolder(kGalleryCategories[i]));
  int last = platform::profile::GetInt("Gallery", "LastTab", 0);
  // A damaged value shows the first category.
  if (last < 0 || last >= count) last = 0;
  gallery->SelectCategory(last);
}

bool CMainFrame::IsCommandEnabled(int id) const {
  const CCommandEntry* e = FindCommand(id);
  if (!e) return true;
  const CCommandUi ui = EvaluateCommand(*e, GatherCommandState());
  return ui.leaveAsIs || ui.enabled;
}

void CMainFrame::OnCharHook(wxKeyEvent& event) {
  event.Skip();
  if (event.GetKeyCode() == WXK_F6 && (event.GetModifiers() & ~wxMOD_SHIFT) == 0 &&
      CyclePaneFocus(!event.ShiftDown())) {
    event.Skip(false);
    return;
  }
  // Alt and its letter, or F10, are about to open a menu.
  if (event.GetKeyCode() == WXK_ALT || event.GetKeyCode() == WXK_F10 ||
      event.GetModifiers() == wxMOD_ALT)
    FillMenus();
  if (!m_bInKeyPress) {
    m_bInKeyPress = true;
    CallAfter([this] { m_bInKeyPress = false; });
  }
  const int id = FindKeyCommand(event.GetKeyCode(), event.GetModifiers());
  if (!id || !FrameTakesKey(event.GetKeyCode(), wxWindow::FindFocus(), event.GetModifiers()))
    return;
  // A disabled shortcut leaves the key to the window (Tab moves the focus while no object is
  // selected).
  if (!IsCommandEnabled(id)) return;
  event.Skip(false);
  wxCommandEvent command(wxEVT_MENU, ToWxId(id));
  command.SetEventObject(this);
  ProcessWindowEvent(command);
}

namespace {

void RelabelMenu(wxMenu* menu) {
  for (wxMenuItem* item : menu->GetMenuItems()) {
    if (wxMenu* sub = item->GetSubMenu()) {
      RelabelMenu(sub);
    } else if (!item->IsSeparator()) {
      if (const CCommandEntry* e = FindCommand(FromWxId(item->GetId())))
        item->SetItemLabel(wxString::FromUTF8(MenuLabel(*e)));
    }
  }
}

}  // namespace

wxString CMainFrame::ToolTipOf(const CCommandEntry& entry) {
  wxString tip = wxString::FromUTF8(entry.help);
  const std::string keys = KeysOf(entry.id);
  if (!keys.empty()) tip += " (" + wxString::FromUTF8(keys) + ")";
  return tip;
}

void CMainFrame::ApplyKeyBindings() {
  // Menus still to be filled take the new keys when they are.
  if (wxMenuBar* bar = m_bMenusFilled ? GetMenuBar() : nullptr)
    for (size_t i = 0; i < bar->GetMenuCount(); ++i) RelabelMenu(bar->GetMenu(i));
  wxAuiPaneInfoArray& panes = m_aui.GetAllPanes();
  for (size_t p = 0; p < panes.GetCount(); ++p) {
    auto* bar = panes[p].IsToolbar() ? dynamic_cast<wxAuiToolBar*>(panes[p].window) : nullptr;
    if (!bar) continue;
    for (size_t i = 0; i < bar->GetToolCount(); ++i) {
      wxAuiToolBarItem* tool = bar->FindToolByIndex(static_cast<int>(i));
      const CCommandEntry* e = tool ? FindCommand(FromWxId(tool->GetId())) : nullptr;
      if (e) tool->SetShortHelp(ToolTipOf(*e));
    }
  }
}

CCommandState CMainFrame::GatherCommandState() const {
  CCommandState state;
  if (m_hooks.fillCommandState) m_hooks.fillCommandState(state);
  state.statusBarShown = GetStatusBar() && GetStatusBar()->IsShown();
  state.shownPanes.clear();
  for (const auto& p : Panes())
    if (IsPaneShown(p.paneId)) state.shownPanes.insert(p.paneId);
  state.showPageTabs = m_prefs.showPageTabs;
  return state;
}

void CMainFrame::OnUpdateCommand(wxUpdateUIEvent& event) {
  const CCommandEntry* e = FindCommand(FromWxId(event.GetId()));
  if (!e) {
    event.Skip();
    return;
  }
  const CCommandUi ui = EvaluateCommand(*e, GatherCommandState());
  if (ui.leaveAsIs) return;
  event.Enable(ui.enabled);
  if (ui.checkable) event.Check(ui.checked);
  if (ui.label) event.SetText(wxString::FromUTF8(*ui.label));
}

bool CMainFrame::IsPaneShown(int paneId) const {
  auto it = m_slots.find(paneId);
  if (it == m_slots.end()) return false;
  wxAuiPaneInfo& info = const_cast<wxAuiManager&>(m_aui).GetPane(it->second);
  return info.IsOk() && info.IsShown();
}

void CMainFrame::ShowPane(int paneId, bool show) {
  auto it = m_slots.find(paneId);
  if (it == m_slots.end()) return;
  wxAuiPaneInfo& info = m_aui.GetPane(it->second);
  if (!info.IsOk()) return;
  info.Show(show);
  m_aui.Update();
}

void CMainFrame::TogglePane(int paneId) { ShowPane(paneId, !IsPaneShown(paneId)); }

bool CMainFrame::CyclePaneFocus(bool forward) {
  std::vector<CPaneSlot*> ring;
  if (m_pViewSlot && m_pViewSlot->IsShownOnScreen()) ring.push_back(m_pViewSlot);
  for (const PaneInfo& p : Panes())
    if (CPaneSlot* slot = GetPaneSlot(p.paneId); slot && IsPaneShown(p.paneId))
      ring.push_back(slot);
  if (ring.empty()) return false;
  const int count = int(ring.size());
  int at = -1;
  for (wxWindow* w = wxWindow::FindFocus(); w && at < 0; w = w->GetParent())
    for (int i = 0; i < count; ++i)
      if (ring[i] == w) at = i;
  // From outside the ring (a toolbar, the page tabs) F6 starts at the view.
  int next = at < 0 ? (forward ? 0 : count - 1) : (at + (forward ? 1 : count - 1)) % count;
  for (int tries = 0; tries < count; ++tries, next = (next + (forward ? 1 : count - 1)) % count) {
    if (next == at && count > 1) continue;
    wxWindow* content = ring[next]->GetContent();
    if (!content || !content->IsShownOnScreen()) continue;
    content->SetFocus();
    return true;
  }
  return false;
}

CPaneSlot* CMainFrame::GetPaneSlot(int paneId) const {
  auto it = m_slots.find(paneId);
  return it == m_slots.end() ? nullptr : it->second;
}

CStatusTextPane* CMainFrame::GetStatusPane(int id) const {
  for (auto* p : m_statusPanes)
    if (p->GetPaneId() == id) return p;
  return nullptr;
}

void CMainFrame::PlaceStatusPanes() {
  wxStatusBar* bar = GetStatusBar();
  if (!bar) return;
  for (size_t i = 0; i < m_statusPanes.size(); ++i) {
    wxRect r;
    if (bar->GetFieldRect(static_cast<int>(i) + 1, r)) m_statusPanes[i]->SetSize(r);
  }
}

void CMainFrame::UpdateStatusPanes() {
  if (m_statusPanes.size() < 4) return;
  m_statusPanes[0]->SetText(wxString::Format("%d MB", static_cast<int>(std::lround(
                                                          m_fProjectSize))).ToStdString());
  int l = 0, t = 0, w = 0, h = 0;
  const bool have = m_hooks.primaryObjectRect && m_hooks.primaryObjectRect(l, t, w, h);
  const std::string position = have ? wxString::Format("%d, %d", l, t).ToStdString() : "NO SEL";
  const std::string size = have ? wxString::Format("%dx%d", w, h).ToStdString() : "NO SEL";
  auto apply = [](CStatusTextPane* pane, const std::string& text) {
    pane->Enable(text != "NO SEL");
    pane->SetText(text);
  };
  apply(GetStatusPane(cmd::kStatusObjectPosition), position);
  apply(GetStatusPane(cmd::kStatusObjectSize), size);
}

wxMenuBar* CMainFrame::FilledMenuBar() {
  FillMenus();
  return GetMenuBar();
}

void CMainFrame::WhenMenusFilled(std::function<void()> work) {
  if (m_bMenusFilled)
    work();
  else
    m_whenMenusFilled.push_back(std::move(work));
}

void CMainFrame::FillMenus() {
  if (m_bMenusFilled) return;
  wxMenuBar* bar = GetMenuBar();
  if (!bar) return;
  m_bMenusFilled = true;
  FillMenuBar(*bar, m_pRecentFiles);
  for (auto& work : std::exchange(m_whenMenusFilled, {})) work();
}

void CMainFrame::OnIdleEvent(wxIdleEvent& event) {
  // A window that is not on the screen (the list of a pane hidden before it was ever shown)
  // must not keep the keyboard: the toolkit swallows every key sent there, the menus' Alt+letter
  // and F10 included.
  if (wxWindow* focus = FindFocus();
      focus && wxGetTopLevelParent(focus) == this && !focus->IsShownOnScreen()) {
    FocusDesignView(this, false);
    if (FindFocus() == focus) SetFocus();
  }
  UpdateStatusPanes();
  const bool modified = GatherCommandState().modified;
  if (modified != m_bTitleModified) {
    m_bTitleModified = modified;
    ShowTitle();
  }
  event.Skip();
}

void CMainFrame::SetTitle(const wxString& title) {
  m_strBaseTitle = title;
  ShowTitle();
}

wxString CMainFrame::TitleText(const wxString& title, bool modified) {
  // The mark GTK programs put before the name of a document with unsaved changes.
  return modified ? "*" + title : title;
}

void CMainFrame::ShowTitle() {
  const wxString shown = TitleText(m_strBaseTitle, m_bTitleModified);
  if (GetTitle() != shown) wxFrame::SetTitle(shown);
}

void CMainFrame::ShowPageTabs() {
  if (!m_pPageTabs) {
    m_pPageTabs = new CPageTabBar(m_pCentre);
    m_pPageTabs->AddTab("Page 1");
    m_pPageTabs->SetPageMenuBuilder([] {
      auto* menu = new wxMenu;
      AppendMenuItems(menu, MainMenuDef().at(3).items, nullptr);
      return menu;
    });
    m_pCentre->GetSizer()->Insert(0, m_pPageTabs, 0, wxEXPAND);
  }
  m_pPageTabs->Show();
  m_prefs.showPageTabs = true;
  PositionPageTabs();
}

void CMainFrame::HidePageTabs() {
  m_prefs.showPageTabs = false;
  if (m_pPageTabs) {
    m_pCentre->GetSizer()->Detach(m_pPageTabs);
    m_pPageTabs->Destroy();
    m_pPageTabs = nullptr;
  }
  PositionPageTabs();
}

void CMainFrame::RebuildPageTabs(const std::vector<std::string>& pageNames, int currentPage) {
  if (!m_pPageTabs) return;
  m_pPageTabs->RemoveAllTabs();
  m_pPageTabs->AddTabs(pageNames);
  SelectCurrentPageTab(currentPage);
}

void CMainFrame::SelectCurrentPageTab(int currentPage) {
  if (m_pPageTabs) m_pPageTabs->SelectTab(currentPage);
}

void CMainFrame::PositionPageTabs() {
  if (m_pCentre) m_pCentre->Layout();
}

void CMainFrame::OnPageChosen(wxThreadEvent& event) {
  const int index = event.GetInt();
  const int current = m_hooks.currentPage ? m_hooks.currentPage() : -1;
  if (index != current && m_hooks.setCurrentPage) m_hooks.setCurrentPage(index);
  SetFocus();
  FocusDesignView(this, false);
}

void CMainFrame::QueuePaneRefresh(void* page, int mode) {
  const std::pair<void*, int> key{page, mode};
  if (std::find(m_queuedRefreshes.begin(), m_queuedRefreshes.end(), key) != m_queuedRefreshes.end())
    return;
  m_queuedRefreshes.push_back(key);
  auto* event = new wxThreadEvent(KW_EVT_REFRESH_PANES);
  event->SetPayload<void*>(page);
  event->SetInt(mode);
  wxQueueEvent(this, event);
}

void CMainFrame::OnRefreshPanes(wxThreadEvent& event) {
  void* page = event.GetPayload<void*>();
  std::erase(m_queuedRefreshes, std::pair<void*, int>{page, event.GetInt()});
  // Panes that pump messages while they refresh must not start a second refresh.
  if (m_bRefreshingPanes || !m_hooks.refreshPanes) return;
  if (!page) return;
  m_bRefreshingPanes = true;
  m_hooks.refreshPanes(page, event.GetInt());
  m_bRefreshingPanes = false;
}

void CMainFrame::StartProjectSizeThread() {
  if (!m_pSizeMeter || m_strBaseFolder.empty()) return;
  m_sizeThread.StartCount(m_strBaseFolder, this);
}

void CMainFrame::StartFolderWatchThread(const std::string& folder) {
  m_folderWatch.StartWatch(folder, this);
}

void CMainFrame::StopFolderWatchThread() { m_folderWatch.Stop(true); }

void CMainFrame::StopWorkerThreads() { StopFolderWatchThread(); }

void CMainFrame::RestartWorkerThreads() {
  StopWorkerThreads();
  std::error_code ec;
  if (!m_strBaseFolder.empty() && std::filesystem::is_directory(m_strBaseFolder, ec)) {
    StartProjectSizeThread();
    StartFolderWatchThread(m_strBaseFolder);
  }
}

void CMainFrame::OnFolderChanged(wxThreadEvent&) {
  ++m_nFolderChanges;
  StartProjectSizeThread();
  if (!m_strBaseFolder.empty()) StartFolderWatchThread(m_strBaseFolder);
}

void CMainFrame::OnProjectSize(wxThreadEvent& event) {
  m_fProjectSize = static_cast<float>(event.GetPayload<double>());
  if (m_pSizeMeter) m_pSizeMeter->SetSize(m_fProjectSize);
  UpdateStatusPanes();
}

void CMainFrame::ApplySizeMeterSettings() {
  if (m_pSizeMeter) {
    if (auto scale = SizeMeterScaleFor(m_prefs.targetMediaType, m_prefs.customTargetSize,
                                       m_prefs.warningPercentage)) {
      m_pSizeMeter->SetScale(scale->scaleEnd, scale->step, scale->minorPerMajor);
      m_pSizeMeter->SetCapacity(scale->capacity);
      m_pSizeMeter->SetWarningLevel(scale->warning);
      m_pSizeMeter->Refresh();
    }
  }
  StartProjectSizeThread();
}

int CMainFrame::SetAutoSaveTimer(int minutes) {
  m_autoSaveTimer.Stop();
  if (minutes <= 0) return minutes;
  m_autoSaveTimer.Start(minutes * 60000);
  return kAutoSaveTimerId;
}

void CMainFrame::OnAutoSaveTimer(wxTimerEvent&) {
  if (m_hooks.autoSave) m_hooks.autoSave();
}

void CMainFrame::ApplyThemes() {
  m_theme = MapThemePreferences(m_prefs.guiPaintTheme, m_prefs.dockingPaneTheme,
                                m_prefs.gridPaneTheme);
  // The docking themes map onto a few colour schemes of the dock art.
  struct Scheme {
    wxColour caption, captionText, background;
  };
  const wxColour face = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE);
  Scheme scheme{wxColour(74, 127, 181), *wxWHITE, face};
  switch (m_theme.dockingTheme) {
    case 1: scheme = {face.ChangeLightness(85), *wxBLACK, face}; break;
    case 2: scheme = {wxColour(60, 60, 66), *wxWHITE, wxColour(200, 200, 204)}; break;
    case 3: scheme = {wxColour(58, 110, 165), *wxWHITE, wxColour(214, 219, 233)}; break;
    case 5: scheme = {wxColour(120, 120, 120), *wxWHITE, face}; break;
    default: break;
  }
  wxAuiDockArt* art = m_aui.GetArtProvider();
  art->SetColour(wxAUI_DOCKART_ACTIVE_CAPTION_COLOUR, scheme.caption);
  art->SetColour(wxAUI_DOCKART_ACTIVE_CAPTION_GRADIENT_COLOUR, scheme.caption.ChangeLightness(120));
  art->SetColour(wxAUI_DOCKART_INACTIVE_CAPTION_COLOUR, scheme.caption.ChangeLightness(130));
  art->SetColour(wxAUI_DOCKART_INACTIVE_CAPTION_GRADIENT_COLOUR,
                 scheme.caption.ChangeLightness(150));
  art->SetColour(wxAUI_DOCKART_ACTIVE_CAPTION_TEXT_COLOUR, scheme.captionText);
  art->SetColour(wxAUI_DOCKART_INACTIVE_CAPTION_TEXT_COLOUR, *wxBLACK);
  art->SetColour(wxAUI_DOCKART_BACKGROUND_COLOUR, scheme.background);
  if (auto* properties = GetPaneContent<CPropertiesPane>(pane::kProperties))
    ApplyGridPaintStyle(*properties->Grid(), m_theme.gridTheme);
  m_aui.Update();
  Refresh();
}

void CMainFrame::PostStartupAction(int startupFlag) {
  WhenPlaced([this, startupFlag] {
    auto* event = new wxThreadEvent(KW_EVT_STARTUP_ACTION);
    event->SetInt(startupFlag);
    wxQueueEvent(this, event);
  });
}

void CMainFrame::WhenPlaced(std::function<void()> call) {
  if (m_placeTimer.IsRunning())
    m_whenPlaced.push_back(std::move(call));
  else
    CallAfter(std::move(call));
}

bool CMainFrame::IsPlaced() const {
#ifdef KW_HAVE_GTK3
  // Mapped, then sized twice over (the toolkit's least size first) before it is as shown.
  GtkWidget* widget = m_widget;
  if (!gtk_widget_get_mapped(widget) || gtk_widget_get_allocated_width(widget) <= 1 ||
      gtk_widget_get_allocated_height(widget) <= 1)
    return false;
#else
  if (!IsShownOnScreen()) return false;
#endif
  return IsMaximized() || IsFullScreen() || GetSize() == m_shownSize;
}

void CMainFrame::OnPlaceTimer(wxTimerEvent&) {
  // A window manager that gives the frame another size than asked is given a moment only.
  if (!IsPlaced() && wxGetLocalTimeMillis().GetValue() < m_placeDeadline) return;
  m_placeTimer.Stop();
  std::vector<std::function<void()>> calls;
  calls.swap(m_whenPlaced);
  for (auto& call : calls) CallAfter(std::move(call));
}

void CMainFrame::OnStartupAction(wxThreadEvent& event) {
  if (m_hooks.startupAction) m_hooks.startupAction(event.GetInt());
}

void CMainFrame::ShowContextMenu(int position, wxWindow* window, const wxPoint& point) {
  std::unique_ptr<wxMenu> menu(BuildContextMenu(position));
  (window ? window : this)->PopupMenu(menu.get(), point);
}

void CMainFrame::ShowFrame() {
  namespace pr = platform::profile;
  const bool firstRun = pr::GetInt("Control Bar State-Summary", "Bars", -99) == -99;
  if (firstRun) {
    const wxRect screen = wxDisplay(this).GetClientArea();
    SetSize(std::min(989, screen.width), std::min(655, screen.height));
    Centre();
  } else {
    const int x = pr::GetInt(kPlacementSection, "Left", 100);
    const int y = pr::GetInt(kPlacementSection, "Top", 100);
    const int w = pr::GetInt(kPlacementSection, "Width", 989);
    const int h = pr::GetInt(kPlacementSection, "Height", 655);
    SetSize(x, y, std::max(w, 320), std::max(h, 240));
    if (pr::GetInt(kPlacementSection, "Maximized", 0)) Maximize();
  }
  m_positionHold.Start(*this);
  m_shownSize = GetSize();
  m_placeDeadline = wxGetLocalTimeMillis().GetValue() + 1500;
  m_placeTimer.Start(10);
  Show();
  PlaceStatusPanes();
}

void CMainFrame::DoSetSize(int x, int y, int width, int height, int sizeFlags) {
  m_positionHold.Asked(*this, x, y, width, height);
  wxFrame::DoSetSize(x, y, width, height, sizeFlags);
}

void CMainFrame::LoadCommandBarsState() {
  namespace pr = platform::profile;
  const std::string missing = "\n";
  const std::string shown = pr::GetString(kCommandBarsSection, kShownToolbarsEntry, missing);
  const wxArrayString shownNames = wxSplit(wxString::FromUTF8(shown), ',');
  for (const auto& def : ToolbarDefs()) {
    wxAuiPaneInfo& info = m_aui.GetPane(def.name);
    if (!info.IsOk()) continue;
    const std::string text = pr::GetString(kCommandBarsSection, def.name, "");
    if (IsToolbarPaneText(text)) {
      m_aui.LoadPaneInfo(wxString::FromUTF8(text), info);
      // The pane keeps its name and stays a toolbar whatever the text says.
      info.Name(def.name).SetFlag(wxAuiPaneInfo::optionToolbar, true);
    }
    if (shown != missing) info.Show(shownNames.Index(def.name) != wxNOT_FOUND);
  }
}

void CMainFrame::SaveCommandBarsState() {
  namespace pr = platform::profile;
  wxArrayString shownNames;
  for (const auto& def : ToolbarDefs()) {
    wxAuiPaneInfo& info = m_aui.GetPane(def.name);
    if (!info.IsOk()) continue;
    pr::RememberString(kCommandBarsSection, def.name, m_aui.SavePaneInfo(info).ToStdString());
    if (info.IsShown()) shownNames.Add(def.name);
  }
  pr::RememberString(kCommandBarsSection, kShownToolbarsEntry,
                     wxJoin(shownNames, ',').ToStdString());
}

void CMainFrame::SaveState() {
  namespace pr = platform::profile;
  const pr::CRememberBatch batch;
  SaveCommandBarsState();
  // The Customize sheet saved the keys when they changed and said so when that failed.
  (void)SaveKeyBindings();
  pr::RememberString(kLayoutSection, "Perspective", m_aui.SavePerspective().ToStdString());
  pr::RememberInt("Control Bar State-Summary", "Bars", static_cast<int>(ToolbarDefs().size()));
  pr::RememberInt("Themes", "LastTheme", m_theme.dockingTheme);
  pr::RememberInt(kPlacementSection, "Maximized", IsMaximized() ? 1 : 0);
  if (!IsMaximized() && !IsIconized()) {
    const wxRect r = GetRect();
    pr::RememberInt(kPlacementSection, "Left", r.x);
    pr::RememberInt(kPlacementSection, "Top", r.y);
    pr::RememberInt(kPlacementSection, "Width", r.width);
    pr::RememberInt(kPlacementSection, "Height", r.height);
  }
}

void CMainFrame::OnClose(wxCloseEvent& event) {
  if (m_hooks.canClose && !m_hooks.canClose()) {
    event.Veto();
    return;
  }
  m_bClosing = true;
  if (m_bCreated) SaveState();
  DestroyBuildStatusDialog();
  m_autoSaveTimer.Stop();
  StopWorkerThreads();
  m_sizeThread.Stop(true);
  event.Skip();
}

bool CMainFrame::HasWaitingMessage() { return wxTheApp && wxTheApp->Pending(); }

bool CMainFrame::PumpMessage() {
  if (!wxTheApp) return false;
  if (wxTheApp->Pending()) wxTheApp->Dispatch();
  return !m_bClosing;
}

bool CMainFrame::OnIdle(long) { return wxTheApp && wxTheApp->ProcessIdle(); }

void CMainFrame::ShowProgressDialog() {
  Enable(false);
  if (!m_pProgress) {
    m_pProgress = new CProgressDialog(this);
    if (!m_pProgress->Create()) {
      m_pProgress->Destroy();
      m_pProgress = nullptr;
      Enable(true);
      return;
    }
  }
  m_pProgress->m_nCancel = 0;
  m_pProgress->Show();
  m_pProgress->Raise();
}

void CMainFrame::HideProgressDialog() {
  Enable(true);
  DestroyProgressDialog();
}

void CMainFrame::DestroyProgressDialog() {
  if (!m_pProgress) return;
  m_pProgress->Hide();
  m_pProgress->Destroy();
  m_pProgress = nullptr;
}
