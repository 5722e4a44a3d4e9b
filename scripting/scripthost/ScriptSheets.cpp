/*
 * Builds the modal sheets around the script pages and hands the edited texts back. The functions
 * that open a sheet make it and its pages, then pass both to RunSheet, which creates the page
 * windows, wires buttons and page changes through WireScriptSheet, and shows the sheet through a
 * replaceable runner. Texts are read back after OK, while the sheet, and so its pages, still
 * exists. InstallScriptHosts puts the action editor sheet behind the document's hooks by wrapping
 * the hooks object found there.
 */
#include "scripting/scripthost/ScriptSheets.h"

#include <memory>
#include <set>

#include <wx/app.h>
#include <wx/bookctrl.h>
#include <wx/button.h>
#include <wx/weakref.h>

#include "document/DesignDoc.h"
#include "foundation/ResizePropSheet.h"
#include "scripting/scripthost/AdvancedActionsPropSheet.h"
#include "scripting/scripthost/ScriptEditorEmbedded.h"
#include "scripting/scripthost/ScriptPages.h"

namespace {

// The largest size_t, which no index into a page list can reach.
constexpr size_t kNoPage = size_t(-1);

// Compares by identity, so a window that is not in the list gives kNoPage.
size_t PageIndex(const std::vector<CScriptSheetPage*>& pages, wxWindow* window) {
  for (size_t i = 0; i < pages.size(); ++i)
    if (pages[i] == window) return i;
  return kNoPage;
}

using PageList = std::vector<std::pair<CScriptSheetPage*, std::string>>;

// Puts the pages into the sheet, wires it and runs it; the sheet's size is its placement's
// once it has one. A page that cannot be created (the author was told) ends it as cancelled.
int RunSheet(CQXResizePropSheet& sheet, const PageList& pages) {
  std::vector<CScriptSheetPage*> wired;
  for (size_t i = 0; i < pages.size(); ++i) {
    CScriptSheetPage* page = pages[i].first;
    if (!page->Create(sheet.GetBookCtrl())) {
      // Pages before i are already in the book and go with the sheet; page i and the later ones
      // were never added, so nobody else would free them. With three pages and a failure at i = 1,
      // pages 1 and 2 are deleted here and page 0 is left to the sheet.
      for (size_t j = i; j < pages.size(); ++j) delete pages[j].first;
      return wxID_CANCEL;
    }
    sheet.GetBookCtrl()->AddPage(page, wxString::FromUTF8(pages[i].second));
    wired.push_back(page);
  }
  sheet.CreateSheetButtons(wxOK | wxCANCEL | wxHELP);
  // Wired after the last AddPage, so that filling the book does not run the pages' leave check.
  WireScriptSheet(sheet, wired);
  sheet.SetMinSize(wxSize(420, 320));
  sheet.SetSize(wxSize(700, 520));
  CentreOnOwner(sheet);
  return ScriptSheetRunner()(sheet);
}

// Without a parent the application's top window owns the sheet; the result is null when there is
// no application object.
wxWindow* ParentOr(wxWindow* parent) {
  return parent ? parent : (wxTheApp ? wxTheApp->GetTopWindow() : nullptr);
}

// Wraps the hooks that were installed before it. The action editor is answered here; the other
// calls are passed on, or do nothing when there is no previous object.
class CScriptHostEditorHooks : public CDocEditorHooks {
 public:
  explicit CScriptHostEditorHooks(CDocEditorHooks* previous) : m_previous(previous) {}
  void ShowHelpTopic(const std::string& topic) override {
    if (m_previous) m_previous->ShowHelpTopic(topic);
  }
  void RunPublishWizard() override {
    if (m_previous) m_previous->RunPublishWizard();
  }
  bool RunActionEditor(const std::string& caption, CEventList& events,
                       std::vector<std::string>& scripts, int& startPage, bool project) override {
    return RunActionEditorSheet(nullptr, caption, events, scripts, startPage, project);
  }

 private:
  // Not owned; it must stay valid for as long as calls are forwarded to it.
  CDocEditorHooks* m_previous;
};

}  // namespace

// Returns a reference to one static function, so an assignment through it holds for the sheets
// shown afterwards.
std::function<int(CQXResizePropSheet&)>& ScriptSheetRunner() {
  static std::function<int(CQXResizePropSheet&)> runner = [](CQXResizePropSheet& sheet) {
    return sheet.ShowModal();
  };
  return runner;
}

// The handlers keep their own copy of the page list but refer to the sheet itself, so the pages
// must live as long as the sheet can send events.
void WireScriptSheet(CQXResizePropSheet& sheet, const std::vector<CScriptSheetPage*>& pages) {
  wxBookCtrlBase* book = sheet.GetBookCtrl();
  // Null when nothing is selected or the selected page is not a script page; the handlers below
  // then apply no page rule.
  auto current = [book, pages]() -> CScriptSheetPage* {
    const int selected = book->GetSelection();
    if (selected < 0) return nullptr;
    const size_t index = PageIndex(pages, book->GetPage(size_t(selected)));
    return index == kNoPage ? nullptr : pages[index];
  };
  auto focusLater = [&sheet, current] {
    // The call runs later from the event loop, when the sheet may be gone. The weak reference is
    // tested before current(), because that uses the sheet's book.
    wxWeakRef<CQXResizePropSheet> target(&sheet);
    sheet.CallAfter([target, current] {
      if (!target) return;
      if (CScriptSheetPage* page = current(); page && page->IsShownOnScreen()) page->FocusEditor();
    });
  };
  GuardPageChanges(
      book,
      [book, pages](int old) {
        const size_t index = PageIndex(pages, book->GetPage(size_t(old)));
        return index == kNoPage || pages[index]->OnKillActive();
      },
      // The page that comes forward hands the focus to its editor once it is on screen.
      [focusLater](int) { focusLater(); });
  sheet.Bind(
      wxEVT_BUTTON,
      [&sheet, current](wxCommandEvent&) {
        // Only the shown page is checked, since leaving a page already runs the same check.
        if (CScriptSheetPage* page = current(); page && !page->OnKillActive()) return;
        sheet.EndModal(wxID_OK);
      },
      wxID_OK);
  sheet.Bind(
      wxEVT_BUTTON,
      [&sheet, pages](wxCommandEvent&) {
        // Pages sharing one change list ask once for all of them.
        std::set<const void*> asked;
        // The key of a CScriptPage is its change list, that of other pages the page itself. Four
        // pages sharing one list ask once: the first insert succeeds and the next three find the
        // key taken. A CScriptPage without a list has a null key and is not asked.
        for (CScriptSheetPage* page : pages) {
          const auto* single = dynamic_cast<CScriptPage*>(page);
          const void* key = single ? static_cast<const void*>(single->GetChangeList()) : page;
          if (!key || !asked.insert(key).second) continue;
          // True means the Cancel was refused; returning without EndModal keeps the sheet open.
          if (page->ConfirmCancel(&sheet)) return;
        }
        sheet.EndModal(wxID_CANCEL);
      },
      wxID_CANCEL);
  sheet.Bind(
      wxEVT_BUTTON,
      [current](wxCommandEvent&) {
        if (CScriptSheetPage* page = current()) page->ShowHelp();
      },
      wxID_HELP);
  // The first page comes up without a page change, so showing the sheet also has to set the focus.
  // Skip lets other handlers see the event.
  sheet.Bind(wxEVT_SHOW, [focusLater](wxShowEvent& e) {
    if (e.IsShown()) focusLater();
    e.Skip();
  });
}

bool RunGlobalFunctionsSheet(wxWindow* parent, std::string& script) {
  CQXResizePropSheet sheet("Globals", ParentOr(parent));
  sheet.m_strPlacementName = "GlobalsScreen";
  CQXEvent event("Global Functions", "", script);
  CScriptChangeList changes;
  auto* page = new CScriptPage;
  page->SetScript(script);
  page->SetHelpTopic("GLOBAL_FUNCTIONS");
  page->SetChangeList(&changes);
  page->GetEmbeddedEditor().SetEvent(&event);
  if (RunSheet(sheet, {{page, "Global Functions"}}) != wxID_OK) return false;
  // Reached for OK alone; after a failed creation RunSheet has deleted the page, and it must not
  // be touched.
  script = page->GetScript();
  return true;
}

void RunScriptScratchpad(wxWindow* parent) {
  CQXResizePropSheet sheet("Script Scratchpad", ParentOr(parent));
  sheet.m_strPlacementName = "ScriptScratchpadScreen";
  CQXEvent event("Temp Code", "", "");
  // The page gets no change list, so Cancel closes the sheet without a question.
  auto* page = new CScriptPage;
  page->GetEmbeddedEditor().SetEvent(&event);
  RunSheet(sheet, {{page, "Temporary Script"}});
}

std::string ProjectEventHelpTopic(const std::string& eventName) {
  static const std::pair<const char*, const char*> kTopics[] = {
      {"On Startup", "PROJECT_ON_STARTUP"},
      {"On Shutdown", "PROJECT_ON_SHUTDOWN"},
      {"On Size", "PROJECT_ON_SIZE"},
      {"On Menu", "PROJECT_ON_MENU"},
  };
  // The match is exact, case included: "On Size" gives PROJECT_ON_SIZE, "on size" gives the empty
  // topic.
  for (const auto& [name, topic] : kTopics)
    if (eventName == name) return topic;
  return {};
}

bool RunActionEditorSheet(wxWindow* parent, const std::string& caption, CEventList& events,
                          std::vector<std::string>& scripts, int& startPage, bool project) {
  CAdvancedActionsPropSheet sheet(wxString::FromUTF8(caption), ParentOr(parent), startPage);
  sheet.m_strPlacementName = "ScriptModeActEditor";
  CScriptChangeList changes;
  PageList pages;
  std::vector<CScriptPage*> scriptPages;
  // Stops at the shorter list: with five scripts and four events there are four pages, and
  // scripts[4] stays as it is.
  for (size_t i = 0; i < scripts.size() && i < events.size(); ++i) {
    auto* page = new CScriptPage;
    page->SetScript(scripts[i]);
    page->SetChangeList(&changes);
    if (project) page->SetHelpTopic(ProjectEventHelpTopic(events[i]->Name));
    page->GetEmbeddedEditor().SetEvent(events[i].get());
    pages.emplace_back(page, events[i]->Name);
    scriptPages.push_back(page);
  }
  const bool ok = RunSheet(sheet, pages) == wxID_OK;
  // Taken over after Cancel too, so the next opening can start on the same page.
  startPage = sheet.m_nLastActivePage;
  if (ok)
    for (size_t i = 0; i < scriptPages.size(); ++i) scripts[i] = scriptPages[i]->GetScript();
  return ok;
}

void InstallScriptHosts() {
  if (!g_pDesignDoc) return;
  // A document may outlive a later one's installation, so no hooks object is ever freed.
  static std::vector<std::unique_ptr<CScriptHostEditorHooks>> installed;
  CDocEditorHooks* previous = &g_pDesignDoc->EditorHooks();
  // Already installed on this document; wrapping again would only add another layer of forwarding.
  if (dynamic_cast<CScriptHostEditorHooks*>(previous)) return;
  installed.push_back(std::make_unique<CScriptHostEditorHooks>(previous));
  g_pDesignDoc->SetEditorHooks(installed.back().get());
}
