/*
 * Builds a tabbed sheet for one SPropSheetRun, runs it and reports 1 or 2 back to the builder. Run
 * makes one slot per role with an empty host panel in the book; MakePage fills a host later, and
 * the create step then swaps the slot's do-nothing hooks for calls to the real page. The book and
 * button handlers work only through those hooks, so they need no knowledge of the page classes.
 * The pages edit the object, events and actions that the run points to, and putting these back
 * after a Cancel is the caller's part.
 */
#include "properties/sheet/PropSheetRunner.h"

#include <wx/bookctrl.h>
#include <wx/dcmemory.h>
#include <wx/panel.h>
#include <wx/sizer.h>

#include "document/DesignDoc.h"
#include "foundation/ResizePropSheet.h"
#include "objects/DesignObjectType.h"
#include "objects/KivraVideoObject.h"
#include "properties/pages/AttributesPage.h"
#include "properties/pages/InputSettingsPages.h"
#include "properties/pages/ListSettingsPages.h"
#include "properties/pages/MediaSettingsPages.h"
#include "properties/pages/ObjectSettingsPages.h"
#include "properties/pages/PagePropSettings.h"
#include "properties/pages/PageServices.h"
#include "properties/pages/TreeItemsEditor.h"
#include "properties/quickaction/AutorunActionTab.h"
#include "scripting/scripthost/ScriptPages.h"

std::function<int(CQXResizePropSheet&)> CWxPropSheetRunner::s_runSheet;

namespace {

// One tab: the host panel the book holds, and the page made in it when the tab is first shown.
struct SSlot {
  SheetPageRole role;
  wxPanel* host = nullptr;
  wxWindow* page = nullptr;
  std::function<wxWindow*(wxWindow* host)> create;
  // The hooks start as harmless defaults, so a handler can call them on a slot whose page was
  // never made: leaving is agreed, OK and Help do nothing, Cancel is not refused.
  std::function<bool()> leave = [] { return true; };
  std::function<void()> ok = [] {};
  std::function<void()> help = [] {};
  // A made page shown again.
  std::function<void()> activate = [] {};
  // True: the page refuses the Cancel.
  std::function<bool(wxWindow* parent)> refuseCancel = [](wxWindow*) { return false; };
};

// Does nothing for a slot that already has its page. If create gives null, the host stays empty
// and the next showing of the tab tries again.
void MakePage(SSlot& slot) {
  if (slot.page || !slot.create) return;
  slot.page = slot.create(slot.host);
  if (!slot.page) return;
  slot.host->GetSizer()->Add(slot.page, 1, wxEXPAND | wxALL, 4);
  // The host may already have its final size, in which case no size event would come to place the
  // new page.
  slot.host->Layout();
}

// Draws into the 16 pixel cell whose left edge is x. The brush is reset here but the pen is not,
// so a case must set its pen before it draws, or it inherits the one left by the previous icon.
void DrawIcon(wxDC& dc, SheetPageRole role, int x) {
  dc.SetBrush(*wxTRANSPARENT_BRUSH);
  switch (role) {
    case SheetPageRole::Settings:  // a brush: handle, ferrule, bristles
      dc.SetPen(wxPen(wxColour(140, 80, 30), 2));
      dc.DrawLine(x + 14, 1, x + 8, 7);
      dc.SetPen(wxPen(wxColour(120, 120, 120), 2));
      dc.DrawLine(x + 8, 7, x + 6, 9);
      dc.SetPen(*wxTRANSPARENT_PEN);
      dc.SetBrush(wxBrush(wxColour(30, 90, 200)));
      // The temporary vector lives until the end of this statement, so the pointer from data()
      // stays valid for the call.
      dc.DrawPolygon(4, std::vector<wxPoint>{{x + 5, 8}, {x + 8, 11}, {x + 3, 15}, {x + 1, 13}}.data());
      break;
    case SheetPageRole::Attributes:  // a pencil over a box
      dc.SetPen(wxPen(wxColour(60, 60, 60)));
      dc.SetBrush(*wxWHITE_BRUSH);
      dc.DrawRectangle(x + 1, 5, 10, 10);
      dc.SetPen(wxPen(wxColour(230, 180, 20), 3));
      dc.DrawLine(x + 14, 1, x + 6, 9);
      dc.SetPen(wxPen(wxColour(40, 40, 40), 1));
      dc.DrawLine(x + 6, 9, x + 4, 11);
      break;
    case SheetPageRole::QuickAction:  // a mouse
      dc.SetPen(wxPen(wxColour(50, 50, 50)));
      dc.SetBrush(*wxWHITE_BRUSH);
      dc.DrawRoundedRectangle(x + 4, 2, 9, 13, 4);
      dc.DrawLine(x + 4, 7, x + 13, 7);
      dc.DrawLine(x + 8, 2, x + 8, 7);
      dc.SetPen(wxPen(wxColour(200, 30, 30)));
      dc.DrawLine(x + 2, 1, x + 4, 3);
      break;
    case SheetPageRole::Script: {  // lines of code
      dc.SetPen(*wxTRANSPARENT_PEN);
      dc.SetBrush(*wxWHITE_BRUSH);
      dc.DrawRectangle(x + 1, 1, 14, 14);
      const wxColour colours[] = {wxColour(0, 0, 200), wxColour(0, 130, 0), wxColour(60, 60, 60),
                                  wxColour(0, 0, 200), wxColour(160, 0, 0)};
      const int widths[] = {10, 7, 9, 5, 8};
      const int indents[] = {0, 2, 2, 0, 2};
      // The i / 2 term spreads five lines over the box by adding a pixel after every second one: y
      // is 3, 5, 8, 10 and 13.
      for (int i = 0; i < 5; ++i) {
        dc.SetPen(wxPen(colours[i]));
        dc.DrawLine(x + 3 + indents[i], 3 + i * 2 + i / 2, x + 3 + indents[i] + widths[i],
                    3 + i * 2 + i / 2);
      }
      break;
    }
    case SheetPageRole::PageSettings:  // a page with a folded corner
      dc.SetPen(wxPen(wxColour(60, 60, 60)));
      dc.SetBrush(wxBrush(wxColour(250, 250, 230)));
      dc.DrawPolygon(5, std::vector<wxPoint>{{x + 3, 1}, {x + 10, 1}, {x + 13, 4}, {x + 13, 15},
                                             {x + 3, 15}}
                            .data());
      dc.SetBrush(wxBrush(wxColour(80, 140, 220)));
      dc.DrawRectangle(x + 5, 6, 6, 6);
      break;
  }
}

// EndModal is valid only inside a modal loop. A sheet that s_runSheet shows modelessly gets its
// return code and is hidden instead, so the code can still be read from it afterwards.
void EndSheet(CQXResizePropSheet& sheet, int code) {
  if (sheet.IsModal()) {
    sheet.EndModal(code);
  } else {
    sheet.SetReturnCode(code);
    sheet.Hide();
  }
}

}  // namespace

// Gives a new page object that has no window yet; the caller must set its object and then call
// Create. A kind added here is also offered by the runner, since Offers asks this function.
std::unique_ptr<CObPropSettingsPage> MakeObjectSettingsPage(int32_t kind) {
  switch (kind) {
    case DOT_BUTTON: return std::make_unique<CObPropButtonSettings>();
    case DOT_LABEL: return std::make_unique<CObPropLabelSettings>();
    case DOT_IMAGE: return std::make_unique<CObPropImageSettings>();
    case DOT_FLASH: return std::make_unique<CObPropFlashSettings>();
    case DOT_TREE: return std::make_unique<CObPropTreeSettings>();
    case DOT_COMBOBOX: return std::make_unique<CObPropComboBoxSettings>();
    case DOT_INPUT: return std::make_unique<CObPropInputSettings>();
    case DOT_LISTBOX: return std::make_unique<CObPropListBoxSettings>();
    case DOT_PARAGRAPH: return std::make_unique<CObPropParagraphSettings>();
    case DOT_PROGRESS: return std::make_unique<CObPropProgressSettings>();
    case DOT_PLUGIN: return std::make_unique<CObPropPluginSettings>();
    case DOT_VIDEO: return std::make_unique<CObPropVideoSettings>();
    case DOT_WEB: return std::make_unique<CObPropWebSettings>();
    default: return nullptr;
  }
}

const char* SheetPageTitle(SheetPageRole role) {
  switch (role) {
    case SheetPageRole::Settings: return "Settings";
    case SheetPageRole::Attributes: return "Attributes";
    case SheetPageRole::QuickAction: return "Quick Action";
    case SheetPageRole::Script: return "Script";
    case SheetPageRole::PageSettings: return "Settings";
  }
  return "";
}

// The icon order must match the order in which Run adds the tabs. Four roles give a strip 64
// pixels wide with the last icon at x = 48; no roles give the null bitmap, as a bitmap of zero
// width is not valid.
wxBitmap SheetTabStrip(const std::vector<SheetPageRole>& roles) {
  if (roles.empty()) return wxNullBitmap;
  wxBitmap strip(16 * int(roles.size()), 16, 24);
  wxMemoryDC dc(strip);
  dc.SetBackground(wxBrush(wxColour(204, 204, 204)));
  dc.Clear();
  for (std::size_t i = 0; i < roles.size(); ++i) DrawIcon(dc, roles[i], 16 * int(i));
  // The bitmap must be out of the device context before it is handed on.
  dc.SelectObject(wxNullBitmap);
  return strip;
}

bool CWxPropSheetRunner::Offers(SheetPageRole role, int32_t kind) const {
  switch (role) {
    // Makes a page and drops it at once just to learn whether the kind has one, so the settings
    // pages' constructors must work without a parent window.
    case SheetPageRole::Settings: return MakeObjectSettingsPage(kind) != nullptr;
    case SheetPageRole::Attributes:
    case SheetPageRole::QuickAction:
    case SheetPageRole::Script:
    case SheetPageRole::PageSettings: return true;
  }
  return false;
}

int CWxPropSheetRunner::Run(SPropSheetRun& run) {
  // The video page, once made: the Attributes page's restore size follows its unsaved Show
  // Controls choice. Declared before the sheet, which owns the page and outlives every call.
  CObPropVideoSettings* videoPage = nullptr;
  CQXResizePropSheet sheet(wxString::FromUTF8(run.caption), run.parent, run.startPage, 48);
  sheet.m_strPlacementName = run.settingsKey;
  wxBookCtrlBase* book = sheet.GetBookCtrl();
  std::vector<SSlot> slots;
  // The create functions and hooks keep references to their slots. Reserving the full count up
  // front stops emplace_back from moving the slots and leaving those references dangling.
  slots.reserve(run.pages.size());
  CScriptMultiTabsPage* scriptPage = nullptr;

  for (SheetPageRole role : run.pages) {
    SSlot& slot = slots.emplace_back();
    slot.role = role;
    slot.host = new wxPanel(book);
    slot.host->SetSizer(new wxBoxSizer(wxVERTICAL));
    switch (role) {
      case SheetPageRole::Settings:
      case SheetPageRole::Attributes: {
        // Runs when the tab is first shown, long after the loop has ended, so role is captured by
        // value while run, slot and videoPage are references to things that live until Run
        // returns.
        slot.create = [&run, &slot, role, &videoPage](wxWindow* host) -> wxWindow* {
          std::unique_ptr<CObPropSettingsPage> page;
          if (role == SheetPageRole::Settings) page = MakeObjectSettingsPage(run.kind);
          else page = std::make_unique<CObPropAttributes>();
          if (!page) return nullptr;
          // From here the page is a plain pointer: once Create has given it a parent, the window
          // tree deletes it.
          CObPropSettingsPage* p = page.release();
          p->SetObject(run.object);
          if (auto* attributes = dynamic_cast<CObPropAttributes*>(p);
              attributes && run.object && run.object->Type == DOT_VIDEO) {
            auto* video = static_cast<CKivraVideoObject*>(run.object);
            // Reads videoPage at call time, so it does not matter which of the two tabs is opened
            // first. Until the video page exists, the object's stored value answers.
            attributes->m_videoControls = [&videoPage, video] {
              return videoPage ? videoPage->ShowsControls() : video->ShowControls != 0;
            };
          }
          p->Create(host);
          if (auto* video = dynamic_cast<CObPropVideoSettings*>(p)) videoPage = video;
          slot.leave = [p] { return p->OnKillActive(); };
          slot.ok = [p] { p->OnOK(); };
          slot.help = [p] { p->ShowHelp(); };
          if (auto* attributes = dynamic_cast<CObPropAttributes*>(p))
            slot.activate = [attributes] { attributes->OnSetActive(); };
          return p;
        };
        break;
      }
      case SheetPageRole::PageSettings:
        slot.create = [&run, &slot](wxWindow* host) -> wxWindow* {
          auto* p = new CPagePropSettings;
          p->SetPage(run.page, run.doc);
          p->Create(host);
          slot.leave = [p] { return p->OnKillActive(); };
          slot.ok = [p] { p->OnOK(); };
          slot.help = [p] { p->ShowHelp(); };
          return p;
        };
        break;
      case SheetPageRole::QuickAction:
        slot.create = [&run, &slot](wxWindow* host) -> wxWindow* {
          auto* p = new CAutorunActionTab;
          p->SetActionList(run.actions);
          p->SetHeading("When Object is Clicked");
          p->SetHelpTopic(run.actionHelpTopic);
          p->Create(host);
          slot.leave = [p] { return p->OnKillActive(); };
          slot.ok = [p] { p->OnOK(); };
          slot.help = [p] { p->ShowHelp(); };
          return p;
        };
        break;
      case SheetPageRole::Script:
        // Sets no ok hook: the scripts are written back at the end of Run, not by the OK button.
        slot.create = [&run, &slot, &scriptPage](wxWindow* host) -> wxWindow* {
          auto* p = new CScriptMultiTabsPage;
          p->SetEvents(run.events);
          p->SetCurrentTab(run.startScriptTab);
          p->SetHelpTopic(run.scriptHelpTopic);
          p->Create(host);
          scriptPage = p;
          slot.leave = [p] { return p->OnKillActive(); };
          slot.refuseCancel = [p](wxWindow* parent) { return p->ConfirmCancel(parent); };
          slot.help = [p] { p->ShowHelp(); };
          slot.activate = [p] { p->FocusEditor(); };
          return p;
        };
        break;
    }
    book->AddPage(slot.host, SheetPageTitle(role));
  }
  sheet.m_tabBitmap = SheetTabStrip(run.pages);
  // Must be the same colour as the background that SheetTabStrip paints, or the icons show grey
  // boxes.
  sheet.m_clrTabMask = wxColour(204, 204, 204);
  sheet.CreateSheetButtons(wxOK | wxCANCEL | wxHELP);

  // An index out of range falls back to the first tab: with four pages, both -1 and 4 become 0.
  const int start = run.startPage >= 0 && std::size_t(run.startPage) < slots.size() ? run.startPage : 0;
  // The start page is made directly, because the handler that makes pages on a tab change is bound
  // only below.
  if (!slots.empty()) MakePage(slots[std::size_t(start)]);

  // A veto keeps the user on the old tab. A tab whose page was not made has nothing to check and
  // can be left freely.
  book->Bind(wxEVT_BOOKCTRL_PAGE_CHANGING, [&slots](wxBookCtrlEvent& e) {
    const int old = e.GetOldSelection();
    if (old < 0 || std::size_t(old) >= slots.size()) return;
    const SSlot& slot = slots[std::size_t(old)];
    if (slot.page && !slot.leave()) e.Veto();
  });
  // A first visit makes the page and does not call activate; that hook runs from the second visit
  // on.
  book->Bind(wxEVT_BOOKCTRL_PAGE_CHANGED, [&slots](wxBookCtrlEvent& e) {
    const int now = e.GetSelection();
    if (now < 0 || std::size_t(now) >= slots.size()) return;
    SSlot& slot = slots[std::size_t(now)];
    if (slot.page)
      slot.activate();
    else
      MakePage(slot);
  });
  sheet.Bind(
      wxEVT_BUTTON,
      [&sheet, &slots, book](wxCommandEvent&) {
        const int current = book->GetSelection();
        if (current >= 0 && std::size_t(current) < slots.size()) {
          const SSlot& active = slots[std::size_t(current)];
          // Returning here leaves the sheet open with nothing stored. Only the active page is
          // asked, since the other pages agreed when their tabs were left.
          if (active.page && !active.leave()) return;
        }
        // Pages store in tab order, and tabs never opened are skipped, so their data stays as it
        // was.
        for (SSlot& slot : slots)
          if (slot.page) slot.ok();
        EndSheet(sheet, wxID_OK);
      },
      wxID_OK);
  // Shared by the Cancel button and the window's close box, so both ask the pages. The first page
  // that refuses ends the loop and keeps the sheet open.
  const auto cancel = [&sheet, &slots] {
    for (SSlot& slot : slots)
      if (slot.page && slot.refuseCancel(&sheet)) return;
    EndSheet(sheet, wxID_CANCEL);
  };
  sheet.Bind(wxEVT_BUTTON, [cancel](wxCommandEvent&) { cancel(); }, wxID_CANCEL);
  sheet.Bind(wxEVT_CLOSE_WINDOW, [cancel](wxCloseEvent&) { cancel(); });
  sheet.Bind(
      wxEVT_BUTTON,
      [&slots, book](wxCommandEvent&) {
        const int current = book->GetSelection();
        if (current >= 0 && std::size_t(current) < slots.size()) slots[std::size_t(current)].help();
      },
      wxID_HELP);

  sheet.LayoutDialog();
  sheet.Fit();
  // Pages made later (scripts, lists) want more room than the first one, and every tab's
  // caption should show without the strip's scroll arrows.
  wxSize size = sheet.GetSize();
  // IncTo only enlarges: a fitted size of 500 by 700 becomes 640 by 700. The minimum set below is
  // smaller, so the user can still shrink the sheet.
  size.IncTo(wxSize(640, 560));
  sheet.SetSize(size);
  sheet.SetMinSize(wxSize(480, 420));
  // Centring depends on the size, so it follows the last size change.
  CentreOnOwner(sheet);
  const int code = s_runSheet ? s_runSheet(sheet) : sheet.ShowModal();
  // The book still exists after the sheet has ended, as the sheet is a local of this function. No
  // selection is reported as page 0.
  const int active = book->GetSelection();
  run.lastActivePage = active == wxNOT_FOUND ? 0 : active;
  // Null when the Script tab was never shown; scriptTab then keeps the value it came in with, even
  // after OK.
  if (scriptPage) {
    if (code == wxID_OK) run.scriptTab = scriptPage->GetCurrentTab();
    // Runs after Cancel as well as OK, so a cancelled sheet's script edits also reach the event
    // list and it is the caller's snapshot that takes them back.
    scriptPage->WriteBack();
  }
  // Every code other than wxID_OK counts as Cancel.
  return code == wxID_OK ? 1 : 2;
}

namespace {
// The builder's side does not own an installed runner, so this one is static and stays alive for
// as long as sheets can be opened.
CWxPropSheetRunner g_wxRunner;
}

void InstallPropertySheets() { SetPropSheetRunner(&g_wxRunner); }
