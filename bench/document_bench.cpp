// Opening, saving and one-page undo checkpoints of generated projects of 250, 1000 and 2500
// pages (the largest about 16 MB of project XML). The references, in the same run: pugixml
// parsing the same file and reading every value out of its tree (open), and building a pugixml
// tree of the same elements and writing it (save). "PeakMB" is one more such open or save's own
// peak: what the process's resident memory rose to above where it stood before it, with freed
// memory given back to the system first and the kernel's high-water mark reset.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <pugixml.hpp>
#include <wx/init.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>

#include "document/DesignDoc.h"
#include "foundation/TextCodec.h"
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
  }
  ~SBenchFolders() {
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
  }
  std::string root;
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

// The generated project of state.range(0) pages, written once per size.
const std::string& ProjectFile(const benchmark::State& state) {
  static std::map<int, std::string> files;
  const int pages = static_cast<int>(state.range(0));
  if (auto it = files.find(pages); it != files.end()) return it->second;
  const std::string path = [pages] {
    const std::string file = Folders().root + "/Bench/Bench" + std::to_string(pages) + ".kw6";
    auto doc = NewDoc();
    const int32_t kinds[kObjectsPerPage] = {0, 1, 3};
    for (int p = 0; p < pages; ++p) {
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
    if (!doc->SaveProjectXml(file, true)) {
      std::fprintf(stderr, "cannot write %s: %s\n", file.c_str(),
                   doc->GetLastFileError().c_str());
      std::exit(1);
    }
    return file;
  }();
  return files.emplace(pages, path).first->second;
}

double FileMB(const benchmark::State& state) {
  return static_cast<double>(std::filesystem::file_size(ProjectFile(state))) / (1 << 20);
}

void PerPage(benchmark::State& state) {
  state.counters["MB"] = FileMB(state);
  // Inverted rate: the time over iterations x pages / 1e6, i.e. microseconds per page.
  state.counters["us_per_page"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * static_cast<double>(state.range(0)) / 1e6,
      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// pugixml keeping whitespace-only text and CR LF line ends, as the project reader does.
constexpr unsigned kPugiOptions =
    (pugi::parse_default | pugi::parse_ws_pcdata) & ~pugi::parse_eol;

// Reads every attribute and every element's text, as filling the model does.
size_t ReadEveryValue(const pugi::xml_node& node) {
  size_t bytes = 0;
  for (pugi::xml_node n = node.first_child(); n; n = n.next_sibling()) {
    if (n.type() != pugi::node_element) continue;
    for (pugi::xml_attribute a = n.first_attribute(); a; a = a.next_attribute())
      bytes += std::string(a.value()).size();
    bytes += std::string(n.child_value()).size();
    bytes += ReadEveryValue(n);
  }
  return bytes;
}

// Builds the elements of `from` into `to` one by one from their names and texts, as the
// project writer builds its tree from the model.
void BuildSameElements(const pugi::xml_node& from, pugi::xml_node to) {
  for (pugi::xml_node n = from.first_child(); n; n = n.next_sibling()) {
    if (n.type() == pugi::node_element) {
      pugi::xml_node e = to.append_child(std::string(n.name()).c_str());
      for (pugi::xml_attribute a = n.first_attribute(); a; a = a.next_attribute())
        e.append_attribute(std::string(a.name()).c_str()).set_value(std::string(a.value()).c_str());
      BuildSameElements(n, e);
    } else {
      to.append_child(n.type()).set_value(std::string(n.value()).c_str());
    }
  }
}

// A value of /proc/self/status in MB.
double StatusMB(const char* key) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind(key, 0) == 0) return std::atof(line.c_str() + std::strlen(key)) / 1024.0;
  return 0;
}

// The peak resident memory of one piece of work above what stood before it.
template <typename Work>
double OwnPeakMB(Work&& work) {
  malloc_trim(0);  // freed memory back to the system, so that the work's own allocations show
  std::ofstream("/proc/self/clear_refs") << "5";  // the high-water mark starts again from here
  const double before = StatusMB("VmRSS:");
  work();
  return StatusMB("VmHWM:") - before;
}

void BM_OpenProject(benchmark::State& state) {
  const std::string& path = ProjectFile(state);
  auto doc = NewDoc();
  for (auto _ : state) {
    if (!doc->OnOpenDocument(path) || doc->GetPageCount() != state.range(0))
      state.SkipWithError("open failed");
  }
  PerPage(state);
  doc.reset();
  state.counters["PeakMB"] = OwnPeakMB([&] {
    auto fresh = NewDoc();
    fresh->OnOpenDocument(path);
  });
}

// The parse alone, without building the model, through the project open's own reader.
void BM_OpenProject_XmlParseOnly(benchmark::State& state) {
  const std::string& path = ProjectFile(state);
  for (auto _ : state) {
    CXmlDocument xml;
    int codePage = 0;
    if (!textcodec::LoadXmlFile(path, xml, &codePage)) state.SkipWithError("parse failed");
  }
  PerPage(state);
}

void BM_OpenProject_PugixmlParseAndRead(benchmark::State& state) {
  const std::string& path = ProjectFile(state);
  for (auto _ : state) {
    pugi::xml_document xml;
    if (!xml.load_file(path.c_str(), kPugiOptions)) state.SkipWithError("parse failed");
    benchmark::DoNotOptimize(ReadEveryValue(xml));
  }
  PerPage(state);
  state.counters["PeakMB"] = OwnPeakMB([&] {
    pugi::xml_document xml;
    xml.load_file(path.c_str(), kPugiOptions);
    benchmark::DoNotOptimize(ReadEveryValue(xml));
  });
}

void BM_SaveProject(benchmark::State& state) {
  auto doc = NewDoc();
  doc->OnOpenDocument(ProjectFile(state));
  const std::string target = Folders().root + "/Bench/Saved.kw6";
  for (auto _ : state) {
    if (!doc->SaveProjectXml(target, true)) state.SkipWithError("save failed");
  }
  PerPage(state);
  state.counters["PeakMB"] = OwnPeakMB([&] {
    if (!doc->SaveProjectXml(target, true)) state.SkipWithError("save failed");
  });
}

// The same tree built in memory, without the file.
void BM_WriteProjectXml(benchmark::State& state) {
  auto doc = NewDoc();
  doc->OnOpenDocument(ProjectFile(state));
  for (auto _ : state) {
    CXmlDocument xml;
    if (!doc->WriteProjectXml(xml)) state.SkipWithError("write failed");
  }
}

void BM_SaveProject_PugixmlBuildAndWrite(benchmark::State& state) {
  pugi::xml_document source;
  source.load_file(ProjectFile(state).c_str(), kPugiOptions);
  const std::string target = Folders().root + "/Bench/Pugi.kw6";
  for (auto _ : state) {
    pugi::xml_document xml;
    BuildSameElements(source, xml);
    if (!xml.save_file(target.c_str(), "", pugi::format_raw | pugi::format_no_declaration))
      state.SkipWithError("save failed");
  }
  PerPage(state);
  state.counters["PeakMB"] = OwnPeakMB([&] {
    pugi::xml_document xml;
    BuildSameElements(source, xml);
    xml.save_file(target.c_str(), "", pugi::format_raw | pugi::format_no_declaration);
  });
}

void BM_PageCheckpoint(benchmark::State& state) {
  auto doc = NewDoc();
  doc->OnOpenDocument(ProjectFile(state));
  const int pages = static_cast<int>(state.range(0));
  int page = 0;
  for (auto _ : state) {
    doc->CreateCheckpoint(CP_PAGE, "Edit Object", false, page, true);
    page = (page + 1) % pages;
  }
}

}  // namespace

#define KW_PAGES ->Arg(250)->Arg(1000)->Arg(2500)
BENCHMARK(BM_OpenProject)->Unit(benchmark::kMillisecond) KW_PAGES;
BENCHMARK(BM_OpenProject_XmlParseOnly)->Unit(benchmark::kMillisecond) KW_PAGES;
BENCHMARK(BM_OpenProject_PugixmlParseAndRead)->Unit(benchmark::kMillisecond) KW_PAGES;
BENCHMARK(BM_SaveProject)->Unit(benchmark::kMillisecond) KW_PAGES;
BENCHMARK(BM_WriteProjectXml)->Unit(benchmark::kMillisecond) KW_PAGES;
BENCHMARK(BM_SaveProject_PugixmlBuildAndWrite)->Unit(benchmark::kMillisecond) KW_PAGES;
BENCHMARK(BM_PageCheckpoint)->Unit(benchmark::kMicrosecond) KW_PAGES;

int main(int argc, char** argv) {
  wxInitializer wx;  // the preferences ask wx for the user's folders
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
