// The property pane following the selection (run under a display): selecting one object,
// refreshing the pane and painting its grid (goal: under 10 ms), and selecting 50 objects,
// merging their items, refreshing and painting (goal: under 50 ms). Each selection alternates
// with another of the same size, so every refresh rebuilds the grid; the counter
// "grid_paints" says how many times the grid painted per refresh (at least one). Beside each:
// the merge model alone for the same selection.
#include <benchmark/benchmark.h>
#include <wx/app.h>
#include <wx/frame.h>
#include <wx/init.h>
#include <wx/propgrid/propgrid.h>
#include <wx/stopwatch.h>
#include <wx/utils.h>

#include <cstdio>
#include <filesystem>
#include <memory>

#include "document/DesignDoc.h"
#include "document/KivraMenuPage.h"
#include "objects/DesignObjectFactory.h"
#include "objects/KivraButtonObject.h"
#include "platform/framework/Prompt.h"
#include "properties/PgItemManager.h"
#include "properties/pane/PaneModel.h"
#include "properties/pane/PropertiesPane.h"

namespace {

constexpr int kObjects = 100;

struct SBench {
  std::unique_ptr<CDesignDoc> doc;
  wxFrame* frame = nullptr;
  CPropertiesPane* pane = nullptr;
};

SBench& Bench() {
  static SBench b = [] {
    SBench s;
    static platform::ScriptedPrompt prompt;
    platform::SetPrompt(&prompt);
    s.doc = std::make_unique<CDesignDoc>(KW_APP_DIR);
    auto page = std::make_unique<CKivraMenuPage>();
    page->Name = "Page1";
    for (int i = 0; i < kObjects; ++i) {
      auto object = CreateObjectOfType(i % 3 == 0 ? DOT_LABEL : DOT_BUTTON);
      object->Name = "Object" + std::to_string(i + 1);
      object->Left = 10 + i, object->Top = 10 + i, object->Right = 110 + i, object->Bottom = 50 + i;
      object->RebuildEvents();
      page->Objects.push_back(std::move(object));
    }
    s.doc->InsertPageAt(page, 0, false);
    s.frame = new wxFrame(nullptr, wxID_ANY, "Properties", wxDefaultPosition, wxSize(300, 700));
    s.pane = new CPropertiesPane(s.frame, *s.doc);
    s.frame->Show();
    // The grid paints only once the window is on screen: the loop runs until it has painted.
    bool painted = false;
    auto first = [&painted](wxPaintEvent& e) {
      painted = true;
      e.Skip();
    };
    s.pane->Grid()->Bind(wxEVT_PAINT, first);
    for (wxStopWatch wait; !painted && wait.Time() < 10000;) {
      wxTheApp->Yield(true);
      wxMilliSleep(1);
    }
    s.pane->Grid()->Unbind(wxEVT_PAINT, first);
    if (!painted) std::fprintf(stderr, "properties_pane_bench: the grid never painted\n");
    return s;
  }();
  return b;
}

// Selects count objects starting at first, the first of them primary.
void Select(CDesignDoc& doc, int first, int count) {
  CKivraMenuPage* page = doc.GetPage(0);
  page->ClearSelection(0);
  for (int i = first; i < first + count; ++i) page->SelectObjectByName("Object" + std::to_string(i + 1), 0);
  page->SetPrimarySelection("Object" + std::to_string(first + 1), 0);
}

void Refresh(benchmark::State& state, int count) {
  SBench& b = Bench();
  int paints = 0;
  auto counting = [&paints](wxPaintEvent& e) {
    ++paints;
    e.Skip();
  };
  b.pane->Grid()->Bind(wxEVT_PAINT, counting);
  bool flip = false;
  for (auto _ : state) {
    Select(*b.doc, flip ? 1 : 0, count);
    b.pane->Refresh();
    // What the refresh invalidated is painted now, as the next turn of the event loop would.
    b.pane->Update();
    flip = !flip;
  }
  b.pane->Grid()->Unbind(wxEVT_PAINT, counting);
  state.counters["grid_paints"] = double(paints) / double(state.iterations());
}

void Model(benchmark::State& state, int count) {
  SBench& b = Bench();
  bool flip = false;
  CPaneModel model;
  for (auto _ : state) {
    Select(*b.doc, flip ? 1 : 0, count);
    model.Build(*b.doc);
    benchmark::DoNotOptimize(model.Categories().data());
    flip = !flip;
  }
}

void BM_Pane_SelectOneObject(benchmark::State& state) { Refresh(state, 1); }
void BM_Pane_SelectOneObject_ReferenceModelOnly(benchmark::State& state) { Model(state, 1); }
void BM_Pane_Select50Objects(benchmark::State& state) { Refresh(state, 50); }
void BM_Pane_Select50Objects_ReferenceModelOnly(benchmark::State& state) { Model(state, 50); }

BENCHMARK(BM_Pane_SelectOneObject)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Pane_SelectOneObject_ReferenceModelOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Pane_Select50Objects)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Pane_Select50Objects_ReferenceModelOnly)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // The benchmark takes its own options off the command line before the toolkit reads it.
  benchmark::Initialize(&argc, argv);
  wxApp::SetInstance(new wxApp);
  if (!wxEntryStart(argc, argv) || !wxTheApp->CallOnInit()) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  wxEntryCleanup();
  return 0;
}
