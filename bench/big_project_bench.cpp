// A 2500-page project in the designer's own shell (run under a display): the project, about
// 19,000 objects of eight kinds whose buttons' scripts jump to other pages, is generated,
// saved, and opened as the designer opens a project; then, through the frame's own key
// routing (the keys reach the frame as the toolkit's char hook gives them):
// - Shift+G to the Goto Page dialog drawn (goal: at most 0.2 s), beside the same key on a
//   3-page project and a plain wxDialog holding a wxComboBox of the same 2500 names;
// - the Script Explorer command to its window drawn (goal: at most 0.5 s), beside the same
//   command on the 3-page project;
// - PageDown to the next page drawn (goal: at most 30 ms), beside the draw of that same page
//   alone (the view invalidated and drawn by the same event loop).
// A dialog is drawn at the first idle of the event loop after its first paint: the paint itself
// (a tree lays its items out there) is counted. The page is drawn when the view's paint has
// returned; "to_idle" adds what else painted or ran before the loop was idle again (free for
// the next key). Times are medians over the iterations.
// `big_project_bench --make_project=FOLDER` only writes the generated project and ends.
#include <benchmark/benchmark.h>
#include <wx/app.h>
#include <wx/combobox.h>
#include <wx/dialog.h>
#include <wx/evtloop.h>
#include <wx/init.h>
#include <wx/log.h>
#include <wx/sizer.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "document/DesignDoc.h"
#include "document/KivraMenuPage.h"
#include "objects/DesignObjectFactory.h"
#include "objects/DesignObjectType.h"
#include "objects/KivraBaseObject.h"
#include "objects/QXEvent.h"
#include "platform/framework/Prompt.h"
#include "platform/profile/Profile.h"
#include "shell/CommandIds.h"
#include "bench/ShellBenchApp.h"
#include "shell/DesignApp.h"
#include "shell/DesignView.h"
#include "shell/InstallFolder.h"
#include "shell/MainFrame.h"
#include "shell/PageDialogs.h"
#include "shell/ScriptExplorer.h"
#include "shell/ShellDocument.h"
#include "shell/WelcomeDlg.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kBigPages = 2500;

// Pages of seven or eight objects (7.6 on average): a button whose click jumps to another
// page, a label, a paragraph, an image without a file, a hotspot that jumps back, an input,
// a list box and, on three pages of five, a progress bar.
std::string GenerateProject(const std::string& folder, int pages) {
  std::filesystem::create_directories(folder + "/CD_Root");
  const std::string path = folder + "/Big.kw6";
  CDesignDoc doc(KW_APP_DIR);
  size_t objects = 0;
  for (int i = 0; i < pages; ++i) {
    auto page = std::make_unique<CKivraMenuPage>();
    page->Name = "Page " + std::to_string(i + 1);
    page->BottomColor = 0x336699 + 0x10 * uint32_t(i % 8);
    std::vector<int32_t> kinds = {DOT_BUTTON, DOT_LABEL, DOT_PARAGRAPH, DOT_IMAGE,
                                  DOT_HOTSPOT, DOT_INPUT, DOT_LISTBOX};
    if (i % 5 < 3) kinds.push_back(DOT_PROGRESS);
    for (int32_t kind : kinds) {
      auto o = CreateObjectOfType(kind);
      o->Name = page->MakeUniqueObjectName(kind);
      const int32_t n = int32_t(page->Objects.size());
      o->Left = 20 + 180 * (n % 4);
      o->Top = 40 + 120 * (n / 4);
      o->Right = o->Left + 160;
      o->Bottom = o->Top + 90;
      o->RebuildEvents();
      if ((kind == DOT_BUTTON || kind == DOT_HOTSPOT) && !o->Events.empty()) {
        const int to = kind == DOT_BUTTON ? (i + 7) % pages : (i + pages - 1) % pages;
        o->Events.front()->Script = "Page.Jump(\"Page " + std::to_string(to + 1) + "\");";
      }
      page->Objects.push_back(std::move(o));
      ++objects;
    }
    doc.InsertPageAt(page, doc.GetPageCount(), false);
  }
  if (!doc.SaveProjectXml(path, true)) {
    std::fprintf(stderr, "cannot write %s: %s\n", path.c_str(), doc.GetLastFileError().c_str());
    std::exit(1);
  }
  std::printf("%s: %d pages, %zu objects\n", path.c_str(), pages, objects);
  return path;
}

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// Watches every event: once a window that `wanted` accepts has painted, the first idle
// after it is the moment the window is drawn; `drawn` runs then. The design view is drawn
// when its own paint handler returns: what waits for the idle (a pane that refreshes itself
// then) comes after the page is on the screen.
class CDrawnWatch : public wxEventFilter {
 public:
  std::function<bool(wxWindow*)> wanted;
  std::function<void()> drawn;
  bool painted = false;
  Clock::time_point at;

  int FilterEvent(wxEvent& event) override {
    if (!wanted || m_bInViewPaint) return Event_Skip;
    const wxEventType type = event.GetEventType();
    if (type == wxEVT_PAINT && !painted) {
      m_bViewDrawn = false;
      auto* window = dynamic_cast<wxWindow*>(event.GetEventObject());
      if (!window || !wanted(window)) return Event_Skip;
      if (window != g_pDesignView) {
        painted = true;
        return Event_Skip;
      }
      m_bInViewPaint = true;
      window->GetEventHandler()->ProcessEvent(event);
      m_bInViewPaint = false;
      at = Clock::now();
      painted = m_bViewDrawn = true;
      return Event_Processed;
    }
    if (type == wxEVT_IDLE && painted) {
      idleAt = Clock::now();
      if (!m_bViewDrawn) at = idleAt;
      wanted = nullptr;
      painted = false;
      if (drawn) wxTheApp->CallAfter(drawn);
    }
    return Event_Skip;
  }
  // The first idle after the paint: the event loop is free for the next key.
  Clock::time_point idleAt;

 private:
  bool m_bInViewPaint = false;
  bool m_bViewDrawn = false;
};

CDrawnWatch g_watch;
CDesignShell* g_shell = nullptr;
// RunUntilDrawn's last time from start to the first idle after the paint.
double g_lastIdleMs = 0;

void Settle() {
  while (wxTheApp->Pending()) wxTheApp->Dispatch();
  wxTheApp->ProcessIdle();
}

// The key as the toolkit hands it to the frame: its char hook decides what it runs.
void PressKey(int keyCode, int modifiers) {
  wxKeyEvent key(wxEVT_CHAR_HOOK);
  key.m_keyCode = keyCode;
  key.m_controlDown = (modifiers & wxMOD_CONTROL) != 0;
  key.m_shiftDown = (modifiers & wxMOD_SHIFT) != 0;
  key.m_altDown = (modifiers & wxMOD_ALT) != 0;
  key.SetEventObject(g_pMainFrame);
  g_pMainFrame->GetEventHandler()->ProcessEvent(key);
}

template <class T>
bool InDialogOf(wxWindow* window) {
  return dynamic_cast<T*>(wxGetTopLevelParent(window)) != nullptr;
}

// Runs the event loop from start() until the watched window is drawn, then until close()
// (run once it is drawn) has let start() return. The time from start to drawn, or a negative
// value when it was not drawn within 60 seconds.
double RunUntilDrawn(const std::function<bool(wxWindow*)>& wanted, const std::function<void()>& start,
                     const std::function<void()>& close) {
  wxGUIEventLoop loop;
  bool drawn = false, started = false;
  g_watch.painted = false;
  g_watch.drawn = [&] {
    drawn = true;
    if (close) close();
    if (started) loop.Exit();
  };
  Clock::time_point t0;
  wxTheApp->CallAfter([&] {
    // Paints already due when the loop starts are not the ones that start() causes.
    g_watch.wanted = wanted;
    t0 = Clock::now();
    start();
    started = true;
    if (drawn) loop.Exit();
  });
  wxTimer giveUp;
  giveUp.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
    g_watch.wanted = nullptr;
    if (close) close();
    loop.Exit();
  });
  giveUp.StartOnce(60000);
  loop.Run();
  giveUp.Stop();
  g_watch.wanted = nullptr;
  g_watch.drawn = nullptr;
  g_lastIdleMs = drawn ? Ms(g_watch.idleAt - t0) : -1;
  return drawn ? Ms(g_watch.at - t0) : -1;
}

void CloseModal() {
  if (auto* dialog = dynamic_cast<wxDialog*>(wxGetTopLevelParent(wxWindow::FindFocus())))
    if (dialog->IsModal()) return dialog->EndModal(wxID_CANCEL);
  for (wxWindow* w : wxTopLevelWindows)
    if (auto* dialog = dynamic_cast<wxDialog*>(w); dialog && dialog->IsModal())
      return dialog->EndModal(wxID_CANCEL);
}

std::string g_small, g_big;

// The project open in the shell, opened as File Open does and drawn; false when it did not.
bool EnsureProject(const std::string& path) {
  CDesignDoc* doc = g_shell ? g_shell->GetDocument() : nullptr;
  if (!doc || !g_pDesignView) {
    std::fprintf(stderr, "no document or view\n");
    return false;
  }
  if (doc->GetPathName() == path) return true;
  doc->SetModifiedFlag(false);
  if (!GetShellDocument() || !GetShellDocument()->OpenDocument(path)) {
    std::fprintf(stderr, "%s did not open: %s\n", path.c_str(), doc->GetLastFileError().c_str());
    return false;
  }
  const bool opened = doc->GetPathName() == path;
  const double ms = RunUntilDrawn([](wxWindow* w) { return w == g_pDesignView; },
                                  [] { g_pDesignView->Refresh(); }, {});
  Settle();
  if (!opened || ms < 0)
    std::fprintf(stderr, "%s %s\n", path.c_str(), opened ? "was not drawn" : "is not the open project");
  return opened && ms >= 0;
}

// Each benchmark's median, by name, for the summary.
std::map<std::string, double> g_medians;

void Report(benchmark::State& state, const std::vector<double>& ms, const std::string& name) {
  g_medians[name] = Median(ms);
  state.counters["median_ms"] = Median(ms);
  state.counters["max_ms"] = ms.empty() ? 0 : *std::max_element(ms.begin(), ms.end());
}

// Opens a dialog again and again, each time until it is drawn, then closes it; the times go to
// the figures under name.
void TimeDialog(benchmark::State& state, const std::function<bool(wxWindow*)>& drawn,
                const std::function<void()>& open, const std::string& what,
                const std::string& name) {
  std::vector<double> times;
  for (auto _ : state) {
    const double ms = RunUntilDrawn(drawn, open, CloseModal);
    if (ms < 0) return state.SkipWithError((what + " was not drawn").c_str());
    state.SetIterationTime(ms / 1000);
    times.push_back(ms);
    Settle();
  }
  Report(state, times, name);
}

void GoToPageKey(benchmark::State& state, const std::string* project, const char* name) {
  if (!EnsureProject(*project)) return state.SkipWithError("the project did not open");
  TimeDialog(state, InDialogOf<CGoToPageDlg>, [] { PressKey('G', wxMOD_SHIFT); }, "Goto Page",
             name);
}

// A plain dialog with a combo box of the big project's page names, filled in one call.
class CPlainComboDlg : public wxDialog {
 public:
  explicit CPlainComboDlg(wxWindow* parent) : wxDialog(parent, wxID_ANY, "Goto Page") {
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* box = new wxComboBox(this, wxID_ANY, "", wxDefaultPosition, wxSize(240, -1));
    wxArrayString names;
    for (int i = 0; i < kBigPages; ++i) names.Add(wxString::Format("Page %d", i + 1));
    box->Set(names);
    box->SetValue("Page 1");
    top->Add(box, 0, wxEXPAND | wxALL, 10);
    top->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 10);
    SetSizerAndFit(top);
    CentreOnParent();
  }
};

void BM_GoToPage_Reference_PlainComboOf2500(benchmark::State& state) {
  TimeDialog(
      state, InDialogOf<CPlainComboDlg>,
      [] {
        CPlainComboDlg dlg(g_pMainFrame);
        dlg.ShowModal();
      },
      "the plain dialog", "BM_GoToPage_Reference_PlainComboOf2500");
}

void ScriptExplorerCommand(benchmark::State& state, const std::string* project,
                           const char* name) {
  if (!EnsureProject(*project)) return state.SkipWithError("the project did not open");
  TimeDialog(
      state, InDialogOf<CScriptExplorerDlg>,
      [] {
        wxCommandEvent command(wxEVT_MENU, ToWxId(cmd::kScriptExplorer));
        command.SetEventObject(g_pMainFrame);
        g_pMainFrame->ProcessWindowEvent(command);
      },
      "Script Explorer", name);
}

bool ViewShowsPage(wxWindow* w, int index) {
  return w == g_pDesignView && g_pDesignDoc && g_pDesignDoc->GetCurrentPageIndex() == index;
}

// PageDown, timed until the design view has drawn the next page; negative when it did not.
double PageDownUntilDrawn(int& next) {
  next = (g_pDesignDoc->GetCurrentPageIndex() + 1) % g_pDesignDoc->GetPageCount();
  const int page = next;
  return RunUntilDrawn([page](wxWindow* w) { return ViewShowsPage(w, page); },
                       [] { PressKey(WXK_PAGEDOWN, 0); }, {});
}

void BM_PageDown_2500Pages(benchmark::State& state) {
  if (!EnsureProject(g_big)) return state.SkipWithError("the project did not open");
  std::vector<double> times, idle;
  for (auto _ : state) {
    int next = 0;
    const double ms = PageDownUntilDrawn(next);
    if (ms < 0) return state.SkipWithError("the next page was not drawn");
    state.SetIterationTime(ms / 1000);
    times.push_back(ms);
    idle.push_back(g_lastIdleMs);
  }
  Report(state, times, "BM_PageDown_2500Pages");
  state.counters["to_idle_median_ms"] = Median(idle);
}

// The same pages in turn, each drawn again on its own once the key's work is over.
void BM_PageDown_Reference_DrawSamePage(benchmark::State& state) {
  if (!EnsureProject(g_big)) return state.SkipWithError("the project did not open");
  std::vector<double> times, idle;
  for (auto _ : state) {
    state.PauseTiming();
    int next = 0;
    if (PageDownUntilDrawn(next) < 0) return state.SkipWithError("the next page was not drawn");
    Settle();
    state.ResumeTiming();
    const double ms = RunUntilDrawn([next](wxWindow* w) { return ViewShowsPage(w, next); },
                                    [] { g_pDesignView->Refresh(); }, {});
    if (ms < 0) return state.SkipWithError("the page was not drawn again");
    state.SetIterationTime(ms / 1000);
    times.push_back(ms);
    idle.push_back(g_lastIdleMs);
  }
  Report(state, times, "BM_PageDown_Reference_DrawSamePage");
  state.counters["to_idle_median_ms"] = Median(idle);
}

}  // namespace


wxIMPLEMENT_APP_NO_MAIN(kwbench::ShellBenchApp);

int main(int argc, char** argv) {
  char tmpl[] = "/tmp/kw-bigbench-XXXXXX";
  const std::string work = mkdtemp(tmpl);
  setenv("XDG_CONFIG_HOME", (work + "/config").c_str(), 1);
  SetInstallFolder(KW_APP_DIR);
  for (int i = 1; i < argc; ++i)
    if (std::strncmp(argv[i], "--make_project=", 15) == 0) {
      wxInitializer wx;
      GenerateProject(argv[i] + 15, kBigPages);
      std::filesystem::remove_all(work);
      return 0;
    }
  if (!std::getenv("DISPLAY")) {
    std::printf("big_project_bench: needs a display (xvfb-run)\n");
    std::filesystem::remove_all(work);
    return 0;
  }
  benchmark::Initialize(&argc, argv);
  int wxArgc = 1;
  char* wxArgv[] = {argv[0], nullptr};
  if (!wxEntryStart(wxArgc, wxArgv) || !wxTheApp || !wxTheApp->CallOnInit()) return 1;
  g_small = GenerateProject(work + "/small", 3);
  g_big = GenerateProject(work + "/big", kBigPages);
  // The more-than-250-pages notice and any other message are answered at once.
  platform::ScriptedPrompt prompt;
  platform::ScopedPrompt scoped(prompt);
  (void)platform::profile::WriteInt("MissingControlsDlg", "Supress", 1);
  wxEvtHandler::AddFilter(&g_watch);
  {
    CDesignShell shell;
    g_shell = &shell;
    shell.m_bShowSplash = false;
    shell.runWelcome = [](CWelcomeDlg&) { return int(CWelcomeDlg::kCancelled); };
    if (!shell.Start({g_small})) return 1;
    for (int i = 0; i < 100 && !(g_pDesignDoc && g_pDesignDoc->GetPathName() == g_small); ++i)
      Settle(), wxMilliSleep(20);
    if (!EnsureProject(g_small)) std::fprintf(stderr, "the small project did not open\n");

    benchmark::RegisterBenchmark("BM_GoToPage_Reference_3Pages", GoToPageKey, &g_small,
                                 "BM_GoToPage_Reference_3Pages")
        ->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(20);
    benchmark::RegisterBenchmark("BM_ScriptExplorer_Reference_3Pages", ScriptExplorerCommand,
                                 &g_small, "BM_ScriptExplorer_Reference_3Pages")
        ->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);
    benchmark::RegisterBenchmark("BM_GoToPage_2500Pages", GoToPageKey, &g_big,
                                 "BM_GoToPage_2500Pages")
        ->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(20);
    benchmark::RegisterBenchmark("BM_GoToPage_Reference_PlainComboOf2500",
                                 BM_GoToPage_Reference_PlainComboOf2500)
        ->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(20);
    benchmark::RegisterBenchmark("BM_ScriptExplorer_2500Pages", ScriptExplorerCommand, &g_big,
                                 "BM_ScriptExplorer_2500Pages")
        ->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
    benchmark::RegisterBenchmark("BM_PageDown_2500Pages", BM_PageDown_2500Pages)
        ->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(100);
    benchmark::RegisterBenchmark("BM_PageDown_Reference_DrawSamePage",
                                 BM_PageDown_Reference_DrawSamePage)
        ->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(100);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    const auto median = [](const char* name) {
      const auto it = g_medians.find(name);
      return it == g_medians.end() ? 0.0 : it->second;
    };
    std::printf("medians, ours beside the references:\n");
    std::printf("  Goto Page      %7.1f ms (goal <= 200), 3 pages %6.1f ms, plain combo of 2500 %7.1f ms\n",
                median("BM_GoToPage_2500Pages"), median("BM_GoToPage_Reference_3Pages"),
                median("BM_GoToPage_Reference_PlainComboOf2500"));
    std::printf("  Script Explorer %6.1f ms (goal <= 500), 3 pages %6.1f ms\n",
                median("BM_ScriptExplorer_2500Pages"), median("BM_ScriptExplorer_Reference_3Pages"));
    std::printf("  PageDown       %7.1f ms (goal <= 30), the same page drawn alone %5.1f ms\n",
                median("BM_PageDown_2500Pages"), median("BM_PageDown_Reference_DrawSamePage"));

    // Closed as the author closes it.
    if (CDesignDoc* doc = shell.GetDocument()) doc->SetModifiedFlag(false);
    if (CMainFrame* frame = shell.GetFrame()) {
      frame->GetHooks().canClose = nullptr;
      frame->Close(true);
    }
    while (g_pMainFrame) Settle();
    shell.Stop();
    g_shell = nullptr;
  }
  wxEvtHandler::RemoveFilter(&g_watch);
  wxTheApp->OnExit();
  wxEntryCleanup();
  std::filesystem::remove_all(work);
  return 0;
}
