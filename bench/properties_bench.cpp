// A page rename applied across a generated project of 2500 pages, each with a dozen buttons
// whose scripts jump to pages (goal: under 200 ms), beside a plain replace-all of the quoted
// name over the same scripts.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include <wx/init.h>

#include "document/DesignDoc.h"
#include "document/KivraMenuPage.h"
#include "objects/KivraButtonObject.h"
#include "platform/framework/Prompt.h"
#include "properties/ScriptRefRenamer.h"

namespace {

constexpr int kPages = 2500;
constexpr int kButtons = 12;

std::string ScriptFor(int page, int button) {
  return "-- Jump to the next chapter\r\nif (nCount > 3) then\r\n\tPage.Jump(\"Page " +
         std::to_string((page + button) % kPages + 1) +
         "\");\r\nelse\r\n\tDialog.Message(\"Notice\", \"Page 1 is the start\", MB_OK);\r\nend";
}

CDesignDoc& Generated() {
  static std::unique_ptr<CDesignDoc> doc = [] {
    const auto folder = std::filesystem::temp_directory_path() / "kw_properties_bench";
    std::filesystem::create_directories(folder / "Plugins/Objects");
    // A generated project on an empty installation: its messages are answered quietly.
    static platform::ScriptedPrompt prompt;
    platform::SetPrompt(&prompt);
    auto d = std::make_unique<CDesignDoc>(folder.string());
    for (int i = 0; i < kPages; ++i) {
      auto page = std::make_unique<CKivraMenuPage>();
      page->Name = "Page " + std::to_string(i + 1);
      for (int b = 0; b < kButtons; ++b) {
        auto button = std::make_unique<CKivraButtonObject>();
        button->Name = "Button" + std::to_string(b + 1);
        if (button->Events.empty()) button->RebuildEvents();
        button->Events.front()->Script = ScriptFor(i, b);
        page->Objects.push_back(std::move(button));
      }
      d->InsertPageAt(page, d->GetPageCount(), false);
    }
    return d;
  }();
  return *doc;
}

void BM_PageRename_Renamer(benchmark::State& state) {
  CDesignDoc& doc = Generated();
  bool forward = true;
  for (auto _ : state) {
    CScriptRefRenamer renamer;
    // Back and forth, so that every round has the same references to rewrite.
    renamer.Rename(doc, forward ? "Page 7" : "Chapter 7", forward ? "Chapter 7" : "Page 7", true,
                   0, -1);
    forward = !forward;
  }
}

void BM_PageRename_ReplaceAll(benchmark::State& state) {
  CDesignDoc& doc = Generated();
  bool forward = true;
  for (auto _ : state) {
    const std::string from = forward ? "\"Page 7\"" : "\"Chapter 7\"";
    const std::string to = forward ? "\"Chapter 7\"" : "\"Page 7\"";
    for (int i = 0; i < doc.GetPageCount(); ++i)
      for (auto& object : doc.GetPage(i)->Objects)
        for (auto& event : object->Events) {
          std::string& s = event->Script;
          for (std::size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
            s.replace(at, from.size(), to);
        }
    forward = !forward;
  }
}

BENCHMARK(BM_PageRename_Renamer)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PageRename_ReplaceAll)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  wxInitializer wx;
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
