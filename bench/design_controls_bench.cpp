// A page of 200 design-time controls (input, list box, combo box, tree, progress: 40 each)
// painted into a 1024 x 768 bitmap, once with the controls kept from the previous frame and
// once with every control rebuilt (ReloadResources) before each frame, the reference. Needs a
// display (run under xvfb-run).
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include <benchmark/benchmark.h>
#include <wx/app.h>
#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/init.h>

#include "bench/GuiBenchMain.h"
#include "objects/KivraComboBoxObject.h"
#include "objects/KivraEditFieldObject.h"
#include "objects/KivraListBoxObject.h"
#include "objects/KivraProgressObject.h"
#include "objects/KivraTreeObject.h"

namespace {

// The kind follows i % 5, so the 200 controls come out as 40 of each kind, interleaved. Each keeps
// the size its constructor gave it and is only moved.
std::vector<std::unique_ptr<CKivraBaseObject>> MakePage() {
  std::vector<std::unique_ptr<CKivraBaseObject>> page;
  for (int i = 0; i < 200; ++i) {
    std::unique_ptr<CKivraBaseObject> obj;
    switch (i % 5) {
      case 0: {
        auto o = std::make_unique<CKivraEditFieldObject>();
        o->Text = "Input field " + std::to_string(i);
        obj = std::move(o);
        break;
      }
      case 1: {
        auto o = std::make_unique<CKivraListBoxObject>();
        for (int k = 0; k < 8; ++k) o->Items.push_back(std::make_unique<CListBoxItem>("Entry " + std::to_string(k), ""));
        obj = std::move(o);
        break;
      }
      case 2: {
        auto o = std::make_unique<CKivraComboBoxObject>();
        o->Items.push_back(std::make_unique<CListBoxItem>("Choice", ""));
        obj = std::move(o);
        break;
      }
      case 3:
        obj = std::make_unique<CKivraTreeObject>();
        break;
      default: {
        auto o = std::make_unique<CKivraProgressObject>();
        // Only i = 4, 9, 14, 19 and so on get here, alternately even and odd, so half of the 40
        // bars get 0 and half get 1.
        o->XPStyleBars = i % 2;
        obj = std::move(o);
      }
    }
    // Size is read before Left and Top are overwritten, because Right and Bottom are rebuilt from
    // it.
    const int w = obj->Right - obj->Left, h = obj->Bottom - obj->Top;
    // The remainder keeps the whole control inside the bitmap and needs w below 1024 and h below
    // 768. With w = 100, i = 30 gives 1110 % 924 = 186. Controls may overlap.
    obj->Left = (i * 37) % (1024 - w);
    obj->Top = (i * 53) % (768 - h);
    obj->Right = obj->Left + w;
    obj->Bottom = obj->Top + h;
    page.push_back(std::move(obj));
  }
  return page;
}

void DrawPage(benchmark::State& state, bool reload) {
  auto page = MakePage();
  // Declared before the DC that selects it, so the DC is destroyed first.
  wxBitmap bitmap(1024, 768, 24);
  wxMemoryDC dc(bitmap);
  // Untimed, so that first-time loading doesn't count towards the frames that keep their controls.
  for (auto& o : page) o->Draw(nullptr, &dc, 0, 0);  // resources loaded
  for (auto _ : state) {
    // Clearing is timed in both variants, so their difference is the cost of reloading.
    dc.SetBackground(*wxWHITE_BRUSH);
    dc.Clear();
    for (auto& o : page) {
      if (reload) o->ReloadResources();
      o->Draw(nullptr, &dc, 0, 0);
    }
  }
}

void BM_DesignControlsPage(benchmark::State& state) { DrawPage(state, false); }
void BM_DesignControlsPageReloaded(benchmark::State& state) { DrawPage(state, true); }
BENCHMARK(BM_DesignControlsPage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DesignControlsPageReloaded)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return kwbench::RunGuiBenchmarks(argc, argv, "design_controls_bench");
}
