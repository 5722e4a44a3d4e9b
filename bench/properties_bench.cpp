// A page rename applied across a generated project of 2500 pages, each with a dozen buttons
// whose scripts jump to pages (goal: under 200 ms), beside a plain replace-all of the quoted
// name over the same scripts. And the property-grid items of one object of each kind (goal:
// under 2 ms), beside writing the same objects' XML.
#include <benchmark/benchmark.h>
#include <wx/init.h>

#include <filesystem>
#include <memory>

#include "document/DesignDoc.h"
#include "document/KivraMenuPage.h"
#include "foundation/XmlDocument.h"
#include "objects/DesignObjectFactory.h"
#include "objects/KivraButtonObject.h"
#include "platform/framework/Prompt.h"
#include "properties/PgItemManager.h"
#include "properties/PropTables.h"
#include "properties/PropertyModel.h"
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

const CPGItemManager& Templates() {
  static CPGItemManager manager([](const std::string&) {});
  static const bool loaded = manager.LoadTemplates(PGDefsFolder(KW_APP_DIR)) == 0;
  if (!loaded) std::abort();
  return manager;
}

void BM_PageRename_Renamer(benchmark::State& state) {
  CDesignDoc& doc = Generated();
  bool forward = true;
  for (auto _ : state) {
    CScriptRefRenamer renamer;
    // Back and forth, so that every round has the same references to rewrite.
    renamer.Rename(doc, forward ? "Page 7" : "Chapter 7", forward ? "Chapter 7" : "Page 7", true, 0,
                   -1);
    forward = !forward;
  }
}

// The same rename as the property pane applies it: a rename step, the page's new name and the
// references on every page.
void BM_PageRename_Applier(benchmark::State& state) {
  CDesignDoc& doc = Generated();
  CPropertyApplier applier(doc, &Templates());
  bool forward = true;
  for (auto _ : state) {
    CKivraMenuPage* page = doc.GetPage(6);
    applier.ApplyToPage(*page, "Name", forward ? "Chapter 7" : "Page 7");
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
          for (std::size_t at = s.find(from); at != std::string::npos;
               at = s.find(from, at + to.size()))
            s.replace(at, from.size(), to);
        }
    forward = !forward;
  }
}

// One object of each kind on the generated project's first page.
std::vector<CKivraBaseObject*>& OneOfEachKind() {
  static std::vector<CKivraBaseObject*> objects = [] {
    std::vector<CKivraBaseObject*> list;
    CKivraMenuPage* page = Generated().GetPage(0);
    for (const SKindTable& table : AllKindTables()) {
      std::unique_ptr<CKivraBaseObject> object = CreateObjectOfType(table.Kind);
      object->Name = "Kind" + std::to_string(table.Kind);
      object->RebuildEvents();
      list.push_back(object.get());
      page->Objects.push_back(std::move(object));
    }
    return list;
  }();
  return objects;
}

void BM_BuildItems_OneOfEachKind(benchmark::State& state) {
  const CPGItemManager& templates = Templates();
  CDesignDoc& doc = Generated();
  std::vector<CKivraBaseObject*>& objects = OneOfEachKind();
  CPGCategoryList list;
  for (auto _ : state) {
    for (CKivraBaseObject* object : objects) {
      BuildObjectItems(templates, doc, *object, list);
      benchmark::DoNotOptimize(list.data());
    }
  }
}

void BM_BuildItems_ReferenceObjectXml(benchmark::State& state) {
  std::vector<CKivraBaseObject*>& objects = OneOfEachKind();
  for (auto _ : state) {
    for (CKivraBaseObject* object : objects) {
      CXmlDocument xml;
      xml.AddElement("Owner");
      if (!object->WriteXml(xml)) state.SkipWithError("object not written");
      benchmark::DoNotOptimize(xml.DocText().data());
    }
  }
}

BENCHMARK(BM_BuildItems_OneOfEachKind)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BuildItems_ReferenceObjectXml)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PageRename_Renamer)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PageRename_Applier)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PageRename_ReplaceAll)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  wxInitializer wx;
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
