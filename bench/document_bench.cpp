// Opening, saving and one-page undo checkpoints of a generated 2500-page project (about 16 MB
// of project XML), with pugixml parsing the same file in the same run as the reference. The
// peak memory of the process after opening is reported as "PeakMB".
#include <benchmark/benchmark.h>

#include <pugixml.hpp>
#include <wx/init.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "document/DesignDoc.h"
#include "foundation/XmlDocument.h"
#include "objects/DesignObjectFactory.h"
#include "platform/framework/Prompt.h"

namespace {

constexpr int kObjectsPerPage = 3;

// A scratch installation, configuration and project folder for the whole run.
struct SBenchFolders {
  SBenchFolders() {
    char tmpl[] = "/tmp/kw-docbench-XXXXXX";
    root = mkdtemp(tmpl);
    setenv("XDG_CONFIG_HOME", (root + "/config").c_str(), 1);
    std::filesystem::create_directories(root + "/install/Data");
    std::filesystem::create_directories(root + "/install/Plugins/Objects");
    std::ofstream(root + "/install/Data/_res_types.xml")
        << "<ResourceTypes>\r\n<Resource>\r\n<Name>Images</Name>\r\n<Default>1</Default>\r\n"
           "</Resource>\r\n</ResourceTypes>\r\n";
    std::filesystem::create_directories(root + "/Bench");
    project = root + "/Bench/Bench.kw6";
  }
  ~SBenchFolders() {
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
  }
  std::string root, project;
};

SBenchFolders& Folders() {
  static SBenchFolders folders;
  return folders;
}

platform::ScriptedPrompt& Prompt() {
  static platform::ScriptedPrompt prompt;
  static platform::ScopedPrompt scoped(prompt);
  return prompt;
}

std::unique_ptr<CDesignDoc> NewDoc() {
  Prompt();
  auto doc = std::make_unique<CDesignDoc>(Folders().root + "/install");
  doc->SetUndoLevels(10);
  return doc;
}

// The generated project, written once.
const std::string& ProjectFile() {
  static const std::string path = [] {
    auto doc = NewDoc();
    const int32_t kinds[kObjectsPerPage] = {0, 1, 3};
    for (int p = 0; p < kMaxPages; ++p) {
      auto page = std::make_unique<CKivraMenuPage>();
      page->Name = "Page" + std::to_string(p + 1);
      for (int o = 0; o < kObjectsPerPage; ++o) {
        auto object = CreateObjectOfType(kinds[o]);
        object->Name = "Object" + std::to_string(o + 1);
        object->Left = 10 * o, object->Top = 20 * o;
        if (!object->Events.empty())
          object->Events.front()->Script = "-- " + object->Events.front()->Name +
                                           "\r\nPage.Jump(\"Page" + std::to_string(p) +
                                           "\");\r\nif x < 3 then y = \"<&>\" end\r\n";
        page->Objects.push_back(std::move(object));
      }
      page->Guidelines.Add(100, true, 0);
      const int count = doc->GetPageCount();
      doc->InsertPageAt(page, count, false);
    }
    doc->SaveProjectXml(Folders().project, true);
    return Folders().project;
  }();
  return path;
}

double FileMB() {
  return static_cast<double>(std::filesystem::file_size(ProjectFile())) / (1 << 20);
}

// VmHWM of the process in MB.
double PeakMB() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::atof(line.c_str() + 6) / 1024.0;
  return 0;
}

void BM_OpenProject(benchmark::State& state) {
  const std::string& path = ProjectFile();
  auto doc = NewDoc();
  for (auto _ : state) {
    if (!doc->OnOpenDocument(path) || doc->GetPageCount() != kMaxPages)
      state.SkipWithError("open failed");
  }
  state.counters["MB"] = FileMB();
  state.counters["PeakMB"] = PeakMB();
}

// The parse alone, without building the model.
void BM_OpenProject_XmlParseOnly(benchmark::State& state) {
  const std::string& path = ProjectFile();
  for (auto _ : state) {
    CXmlDocument xml;
    if (!xml.LoadFromFile(path)) state.SkipWithError("parse failed");
  }
}

void BM_OpenProject_PugixmlParse(benchmark::State& state) {
  const std::string& path = ProjectFile();
  for (auto _ : state) {
    pugi::xml_document xml;
    if (!xml.load_file(path.c_str())) state.SkipWithError("parse failed");
    benchmark::DoNotOptimize(xml.first_child());
  }
  state.counters["MB"] = FileMB();
}

void BM_SaveProject(benchmark::State& state) {
  auto doc = NewDoc();
  doc->OnOpenDocument(ProjectFile());
  const std::string target = Folders().root + "/Bench/Saved.kw6";
  for (auto _ : state) {
    if (!doc->SaveProjectXml(target, true)) state.SkipWithError("save failed");
  }
  state.counters["MB"] = FileMB();
}

// The same tree built in memory, without the file.
void BM_WriteProjectXml(benchmark::State& state) {
  auto doc = NewDoc();
  doc->OnOpenDocument(ProjectFile());
  for (auto _ : state) {
    CXmlDocument xml;
    if (!doc->WriteProjectXml(xml)) state.SkipWithError("write failed");
  }
}

void BM_SaveProject_PugixmlWrite(benchmark::State& state) {
  pugi::xml_document xml;
  xml.load_file(ProjectFile().c_str());
  const std::string target = Folders().root + "/Bench/Pugi.kw6";
  for (auto _ : state) {
    if (!xml.save_file(target.c_str(), "", pugi::format_raw)) state.SkipWithError("save failed");
  }
}

void BM_PageCheckpoint(benchmark::State& state) {
  auto doc = NewDoc();
  doc->OnOpenDocument(ProjectFile());
  int page = 0;
  for (auto _ : state) {
    doc->CreateCheckpoint(CP_PAGE, "Edit Object", false, page, true);
    page = (page + 1) % kMaxPages;
  }
}

}  // namespace

BENCHMARK(BM_OpenProject)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenProject_XmlParseOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenProject_PugixmlParse)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveProject)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteProjectXml)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveProject_PugixmlWrite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PageCheckpoint)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
  wxInitializer wx;  // the preferences ask wx for the user's folders
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
