// Loading the installed action library with the Slider's actions, as the document does at
// start-up and after every open (goal: under 50 ms), beside pugixml parsing the same texts
// and walking their Action names.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <pugixml.hpp>
#include <wx/init.h>

#include "objects/PluginHost.h"
#include "scripting/ActionLibrary.h"

namespace {

// kActions is built from kApp, and globals in one file are initialised in order of definition, so
// kApp has to stay first.
const std::string kApp = KW_APP_DIR;
const std::string kActions = kApp + "/Data/Actions";

// The Slider as the document holds it: loaded once, its XML asked at every reload.
struct Slider {
  // Declared before dlls, which keeps its address: members are built in this order and destroyed
  // in reverse.
  CObjectPluginFileList files;
  CObjectPluginDllList dlls{&files};
  // Stays null when the plug-in cannot be had; both benchmarks test it before their loops.
  CObjectPluginDll* dll = nullptr;
  Slider() {
    files.Scan(kApp + "/Plugins/Objects");
    dll = dlls.GetPluginDllForFile("Slider\\Slider.kwo");
  }
};

// Built on the first call, which is the null test ahead of a timing loop, so the folder scan and
// the plug-in load are not timed.
Slider& TheSlider() {
  static Slider slider;
  return slider;
}

class SliderSource : public CActionPluginSource {
 public:
  // Relies on the caller having found dll non-null. The XML is asked for on each call, so its cost
  // falls inside the timed reload.
  std::vector<SPluginXml> GetObjectPluginXml() override {
    CObjectPluginDll* dll = TheSlider().dll;
    return {{"Slider\\Slider.kwo", dll->GetPluginName(), dll->GetPluginActionXml()}};
  }
  std::vector<SPluginXml> GetActionPluginXml() override { return {}; }
};

void BM_LoadActions_Kivra(benchmark::State& state) {
  if (!TheSlider().dll) return state.SkipWithError("no Slider plug-in in the build tree");
  SliderSource source;
  std::size_t count = 0;
  for (auto _ : state) {
    // A new library each time, so no iteration profits from what an earlier one loaded; its
    // destruction is timed too.
    CActionLibrary library;
    if (!library.Load(kActions)) state.SkipWithError("the installed library did not load");
    library.ReloadPluginActions(source);
    count = library.GetTemplates().size();
  }
  state.counters["templates"] = static_cast<double>(count);
}

void BM_LoadActions_Pugixml(benchmark::State& state) {
  if (!TheSlider().dll) return state.SkipWithError("no Slider plug-in in the build tree");
  std::size_t count = 0;
  for (auto _ : state) {
    // Restarted so that the counter reports one pass: 3 iterations over 10 actions give 10, not
    // 30.
    count = 0;
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(kActions))
      if (entry.path().extension() == ".xml") files.push_back(entry.path());
    // directory_iterator promises no order; sorting keeps the parse order the same from run to
    // run.
    std::sort(files.begin(), files.end());
    std::vector<std::string> texts;
    for (const auto& path : files) {
      std::ifstream in(path, std::ios::binary);
      std::stringstream text;
      text << in.rdbuf();
      texts.push_back(text.str());
    }
    texts.push_back(TheSlider().dll->GetPluginActionXml());
    for (const std::string& text : texts) {
      pugi::xml_document doc;
      if (!doc.load_buffer(text.data(), text.size())) state.SkipWithError("pugixml failed");
      // A missing child is an empty node in pugixml, so a text without ActionTemplates adds 0 to
      // the count.
      for (pugi::xml_node action : doc.child("ActionTemplates").children("Action")) {
        benchmark::DoNotOptimize(action.child("Name").text().get());
        for (pugi::xml_node arg : action.child("Arguments").children("Arg"))
          benchmark::DoNotOptimize(arg.child("EasyMode").child("DataType").text().get());
        ++count;
      }
    }
  }
  state.counters["templates"] = static_cast<double>(count);
}

BENCHMARK(BM_LoadActions_Kivra)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadActions_Pugixml)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  wxInitializer wx;
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
