// Drawing a design page of 200 mixed objects (buttons, labels, paragraphs, images scaled from
// larger pictures, hotspots, placeholders) into a 1600 x 1200 bitmap: once with the objects'
// resources prepared, and as the reference the same page with every object's resources
// reloaded each frame. Then the design view's whole frame, the page drawn through the
// offscreen buffer it keeps, beside the same frame with a buffer made anew each time and the
// frame with no objects. Needs a display (run under xvfb-run).
#include <algorithm>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <unistd.h>
#include <wx/app.h>
#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/init.h>

#include "foundation/OffscreenDC.h"
#include "foundation/RasterImage.h"
#include "objects/DesignDocServices.h"
#include "objects/KivraButtonObject.h"
#include "objects/KivraHotspotObject.h"
#include "objects/KivraImageObject.h"
#include "objects/KivraParagraphObject.h"
#include "objects/KivraTextObject.h"
#include "platform/zip/Zip.h"

namespace {

class CBenchServices : public CDesignDocServices {
 public:
  std::string folder;
  std::string GetAbsolutePath(const std::string& rel) override {
    return rel.empty() ? rel : folder + "/" + rel;
  }
};

std::string Png(int w, int h, int seed) {
  CRasterImage pic;
  pic.Allocate(uint32_t(w), uint32_t(h), 32);
  uint8_t* p = pic.GetPixels();
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x, p += 4) {
      p[0] = uint8_t(x * 255 / w + seed * 40);
      p[1] = uint8_t(y * 255 / h);
      p[2] = uint8_t((x ^ y) + seed * 17);
      p[3] = 255;
    }
  std::string out(size_t(w) * h * 5 + 4096, '\0');
  size_t n = 0;
  if (pic.SaveToMemory(out.data(), out.size(), IMGFMT_PNG_ALPHA, "x.png", &n) != 0) std::abort();
  out.resize(n);
  return out;
}

struct SPage {
  std::filesystem::path dir;
  CBenchServices services;
  std::vector<std::unique_ptr<CKivraBaseObject>> objects;

  SPage() {
    dir = std::filesystem::temp_directory_path() / ("kw_draw_bench_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    services.folder = dir.string();
    SetDesignDocServices(&services);
    for (int i = 0; i < 4; ++i)
      std::ofstream(dir / ("photo" + std::to_string(i) + ".png"), std::ios::binary)
          << Png(800, 600, i);
    {
      platform::zip::Writer w;
      const std::string face = Png(240, 80, 5);
      using platform::zip::kOk;
      bool made = w.Open((dir / "face.btn").string()) == kOk &&
                  w.AddBuffer("face.png", face.data(), face.size(), 6, "") == kOk;
      std::string manifest = "<QX_Button><Up>";
      for (const char* s : {"Normal", "Highlight", "Disabled"})
        manifest += std::string("<") + s + "><Image>face.png</Image></" + s + ">";
      manifest += "</Up><Down>";
      for (const char* s : {"Normal", "Highlight", "Disabled"})
        manifest += std::string("<") + s + "><Image>face.png</Image></" + s + ">";
      manifest += "</Down></QX_Button>";
      made = made &&
             w.AddBuffer("_manifest.xml", manifest.data(), manifest.size(), 6, "") == kOk &&
             w.Commit() == kOk;
      if (!made) std::fprintf(stderr, "the button file was not written\n");
    }
    for (int i = 0; i < 200; ++i) {
      std::unique_ptr<CKivraBaseObject> o;
      switch (i % 8) {
        case 0:
        case 1: {
          auto b = std::make_unique<CKivraButtonObject>();
          b->Filename = "face.btn";
          b->Caption = "Button " + std::to_string(i);
          o = std::move(b);
          break;
        }
        case 2: {
          auto l = std::make_unique<CKivraTextObject>();
          l->Text = "Label " + std::to_string(i) + "\nsecond line";
          l->Orientation = (i / 8) % 2 ? 90 : 0;
          o = std::move(l);
          break;
        }
        case 3: {
          auto p = std::make_unique<CKivraParagraphObject>();
          p->TransBG = 0;
          p->Border = 1;
          o = std::move(p);
          break;
        }
        case 4:
        case 5: {
          auto im = std::make_unique<CKivraImageObject>();
          im->Filename = "photo" + std::to_string(i % 4) + ".png";
          im->Opacity = i % 3 ? 100 : 60;
          im->UseTransColor = i % 5 == 0;
          o = std::move(im);
          break;
        }
        case 6: o = std::make_unique<CKivraHotspotObject>(); break;
        default: {
          auto im = std::make_unique<CKivraImageObject>();
          im->Filename = "missing.png";  // the placeholder
          o = std::move(im);
        }
      }
      const int x = (i % 14) * 112 + 8, y = (i / 14) * 80 + 8;
      o->Left = x, o->Top = y, o->Right = x + 104, o->Bottom = y + 72;
      objects.push_back(std::move(o));
    }
  }
  ~SPage() {
    SetDesignDocServices(nullptr);
    objects.clear();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
  void Draw(wxDC& dc) {
    dc.SetBackground(*wxWHITE_BRUSH);
    dc.Clear();
    for (auto& o : objects) o->Draw(nullptr, &dc, 0, 0);
  }
};

// Made on first use and freed before the toolkit shuts down.
std::unique_ptr<SPage> g_page;
SPage& Page() {
  if (!g_page) g_page = std::make_unique<SPage>();
  return *g_page;
}

void BM_DrawPageResourcesLoaded(benchmark::State& state) {
  SPage& page = Page();
  wxBitmap bmp(1600, 1200, 24);
  wxMemoryDC dc(bmp);
  // Loads and prepares every resource; objects make their pictures the second time they are
  // drawn alike, as the design view has them do once it rests after a paint.
  page.Draw(dc);
  page.Draw(dc);
  for (auto _ : state) page.Draw(dc);
}
BENCHMARK(BM_DrawPageResourcesLoaded)->Unit(benchmark::kMillisecond)->UseRealTime();

// The design view's frame: the page drawn into an offscreen buffer over the window (here a
// bitmap of the window's size) and copied onto it, the buffer kept from frame to frame. As in
// the view, the buffer is not filled where the page's background paints (here all of it).
const wxRect kWholePage(0, 0, 1600, 1200);
struct SKeptBufferFrame {
  SPage& page = Page();
  wxBitmap window{1600, 1200, 24};
  wxMemoryDC target{window};
  wxBitmap kept;
  void operator()() {
    CDibMemDC dc(target, kept, nullptr, nullptr, &kWholePage);
    page.Draw(dc);
  }
  // The first frame, and the one the view paints when it rests after it, which makes the
  // objects' pictures.
  void Settle() {
    (*this)();
    (*this)();
  }
};

void BM_DrawPageFrameKeptBuffer(benchmark::State& state) {
  SKeptBufferFrame frame;
  frame.Settle();
  for (auto _ : state) frame();
}
BENCHMARK(BM_DrawPageFrameKeptBuffer)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same frame with its buffer made anew each time.
void BM_ReferenceFrameFreshBuffer(benchmark::State& state) {
  SPage& page = Page();
  wxBitmap window(1600, 1200, 24);
  wxMemoryDC target(window);
  auto frame = [&] {
    CDibMemDC dc(target);
    page.Draw(dc);
  };
  frame();
  frame();
  for (auto _ : state) frame();
}
BENCHMARK(BM_ReferenceFrameFreshBuffer)->Unit(benchmark::kMillisecond)->UseRealTime();

// The frame's fixed part, the same buffer cleared and copied with no object on it: what of a
// frame's budget the machine's memory takes before any object draws.
void BM_ReferenceFrameNoObjects(benchmark::State& state) {
  wxBitmap window(1600, 1200, 24);
  wxMemoryDC target(window);
  wxBitmap kept;
  auto frame = [&] {
    CDibMemDC dc(target, kept, nullptr, nullptr, &kWholePage);
    dc.SetBackground(*wxWHITE_BRUSH);
    dc.Clear();
  };
  frame();
  for (auto _ : state) frame();
}
BENCHMARK(BM_ReferenceFrameNoObjects)->Unit(benchmark::kMillisecond)->UseRealTime();

// The frames one by one, in 40 short runs as a design view repaints while the author works:
// each run's mean (the benchmark's time), every frame's wall and processor time, and how many
// frames took 8 ms or more (counter "frames_over_8ms" of "frames"; "slowest_ms" and
// "slowest_cpu_ms" for the slowest; "median_ms", "p90_ms" and "median_cpu_ms"). A frame slow in
// processor time did more work; one slow only in wall time waited for the machine.
double ThreadCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return t.tv_sec * 1000.0 + t.tv_nsec / 1e6;
}

void BM_DrawPageFrameTail(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  SKeptBufferFrame frame;
  frame.Settle();
  constexpr int kFramesPerRun = 10;
  std::vector<double> wall, cpu;
  for (auto _ : state) {
    double runMs = 0;
    for (int i = 0; i < kFramesPerRun; ++i) {
      const auto start = Clock::now();
      const double cpuStart = ThreadCpuMs();
      frame();
      cpu.push_back(ThreadCpuMs() - cpuStart);
      wall.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
      runMs += wall.back();
    }
    state.SetIterationTime(runMs / kFramesPerRun / 1000.0);
  }
  size_t slowest = 0;
  int over = 0, overCpu = 0;
  for (size_t i = 0; i < wall.size(); ++i) {
    if (wall[i] > wall[slowest]) slowest = i;
    over += wall[i] >= 8.0;
    overCpu += cpu[i] >= 8.0;
  }
  state.counters["frames"] = double(wall.size());
  state.counters["frames_over_8ms"] = over;
  state.counters["frames_over_8ms_cpu"] = overCpu;
  state.counters["slowest_ms"] = wall.empty() ? 0 : wall[slowest];
  state.counters["slowest_cpu_ms"] = cpu.empty() ? 0 : cpu[slowest];
  // Where the tail starts: a wide gap from the median to the 90th is a tail, not a slow machine.
  auto percentile = [](std::vector<double> v, double p) {
    if (v.empty()) return 0.0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, size_t(p * double(v.size())))];
  };
  state.counters["median_ms"] = percentile(wall, 0.5);
  state.counters["p90_ms"] = percentile(wall, 0.9);
  state.counters["median_cpu_ms"] = percentile(cpu, 0.5);
}
BENCHMARK(BM_DrawPageFrameTail)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(40);

void BM_ReferenceDrawPageReloadingResources(benchmark::State& state) {
  SPage& page = Page();
  wxBitmap bmp(1600, 1200, 24);
  wxMemoryDC dc(bmp);
  for (auto _ : state) {
    for (auto& o : page.objects) o->ReloadResources();
    page.Draw(dc);
  }
}
BENCHMARK(BM_ReferenceDrawPageReloadingResources)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  wxApp::SetInstance(new wxApp);
  int wxArgc = 1;
  if (!wxEntryStart(wxArgc, argv) || !wxTheApp->CallOnInit()) {
    std::fprintf(stderr, "draw_bench needs a display (run it under xvfb-run)\n");
    return 1;
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  g_page.reset();
  wxEntryCleanup();
  return 0;
}
