// Parsing and rewriting project-sized XML texts (250, 1000 and 2500 pages; the largest about
// 16 MB), with pugixml parsing and rewriting the same text in the same run as the reference.
// pugixml keeps whitespace-only text and CR LF line ends, as we do, so both write the same bytes.
// Every iteration builds a new document in memory of its own, as a project open does: neither
// side keeps the previous document's buffers.
#include <benchmark/benchmark.h>

#include <pugixml.hpp>

#include <map>
#include <string>

#include "foundation/XmlDocument.h"

namespace {

constexpr int kObjectsPerPage = 12;
constexpr int kEditEvery = 10;  // pages between two edited values

// A project-like text: pages of objects, each object a run of value elements, in the layout the
// program writes (CRLF lines, no indentation), with attributes, escaped text and a CDATA script.
std::string MakeProjectText(int pages) {
    std::string t;
    t.reserve(size_t(pages) * 7000 + 4096);
    t += "<DocumentData version=\"6\">\r\n<ProjectInfo>\r\n<Title>Bench &amp; Co</Title>\r\n"
         "</ProjectInfo>\r\n";
    for (int p = 0; p < pages; ++p) {
      t += "<Page name=\"Page" + std::to_string(p) + "\" kind=\"1\">\r\n";
      t += "<BackgroundColor format=\"hex\">ffffff</BackgroundColor>\r\n<Objects>\r\n";
      for (int o = 0; o < kObjectsPerPage; ++o) {
        const std::string n = std::to_string(o);
        t += "<Object kind=\"" + std::to_string(o % 7) + "\">\r\n";
        t += "<Name>Object" + n + "</Name>\r\n<Left>" + std::to_string(10 * o) +
             "</Left>\r\n<Top>" + std::to_string(20 * o) + "</Top>\r\n<Width>120</Width>\r\n"
             "<Height>24</Height>\r\n<Visible>1</Visible>\r\n<Enabled>1</Enabled>\r\n"
             "<TextColor format=\"hex\">000000</TextColor>\r\n"
             "<Text>Caption &lt;" + n + "&gt; with some words in it</Text>\r\n"
             "<MouseOverSndMode>0</MouseOverSndMode>\r\n<MouseOverSound/>\r\n"
             "<Font>\r\n<Face>Arial</Face>\r\n<Height>-12</Height>\r\n<Weight>400</Weight>\r\n"
             "</Font>\r\n<Events>\r\n<Event type=\"1\">\r\n<Script><![CDATA[Page.Jump(\"Page" +
             n + "\");\r\nif x < 3 then y = 1 end]]></Script>\r\n</Event>\r\n</Events>\r\n";
        t += "</Object>\r\n";
      }
      t += "</Objects>\r\n</Page>\r\n";
    }
    t += "</DocumentData>\r\n";
    return t;
}

// The text of a project of state.range(0) pages, made once per size.
const std::string& ProjectText(const benchmark::State& state) {
  static std::map<int, std::string> texts;
  const int pages = static_cast<int>(state.range(0));
  auto it = texts.find(pages);
  if (it == texts.end()) it = texts.emplace(pages, MakeProjectText(pages)).first;
  return it->second;
}

constexpr unsigned kPugiOptions =
    (pugi::parse_default | pugi::parse_ws_pcdata) & ~pugi::parse_eol;

void SetBytes(benchmark::State& state) {
  const std::string& text = ProjectText(state);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(text.size()));
  state.counters["MB"] = static_cast<double>(text.size()) / (1 << 20);
  // Inverted rate: the time over iterations x pages / 1e6, i.e. microseconds per page.
  state.counters["us_per_page"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * static_cast<double>(state.range(0)) / 1e6,
      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_Parse_Kivra(benchmark::State& state) {
  const std::string& text = ProjectText(state);
  for (auto _ : state) {
    CXmlDocument doc;  // a new document per load, as when a project is opened
    if (!doc.SetDocText(text)) state.SkipWithError(doc.GetErrorText().c_str());
    benchmark::DoNotOptimize(doc.GetElementCount());
  }
  SetBytes(state);
}

void BM_Parse_Pugixml(benchmark::State& state) {
  const std::string& text = ProjectText(state);
  for (auto _ : state) {
    pugi::xml_document doc;
    if (!doc.load_buffer(text.data(), text.size(), kPugiOptions)) state.SkipWithError("pugixml failed");
    benchmark::DoNotOptimize(doc.first_child());
  }
  SetBytes(state);
}

// Parse, change the "Left" of the first object on every tenth page and the name attribute of
// that page, and write the whole text back out.
void BM_Rewrite_Kivra(benchmark::State& state) {
  const std::string& text = ProjectText(state);
  size_t written = 0;
  for (auto _ : state) {
    CXmlDocument doc;
    doc.SetDocText(text);
    doc.FindElement("DocumentData");
    int page = 0;
    while (doc.FindChildElement("Page")) {
      if (page++ % kEditEvery != 0) continue;
      doc.SetAttributeAt(doc.GetCurrentChildIndex(), "name", "Edited page");
      doc.SavePosition("page");
      if (doc.EnterElement() && doc.FindChildElement("Objects/Object") && doc.EnterElement() &&
          doc.FindChildElement("Left")) {
        doc.SetElementDataAt(doc.GetCurrentChildIndex(), "12345", false);
      }
      doc.RestorePosition("page");
    }
    const std::string out = doc.GetDocText();
    written = out.size();
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["out_MB"] = static_cast<double>(written) / (1 << 20);
  SetBytes(state);
}

struct StringWriter : pugi::xml_writer {
  std::string out;
  void write(const void* data, size_t size) override {
    out.append(static_cast<const char*>(data), size);
  }
};

void BM_Rewrite_Pugixml(benchmark::State& state) {
  const std::string& text = ProjectText(state);
  size_t written = 0;
  for (auto _ : state) {
    pugi::xml_document doc;
    doc.load_buffer(text.data(), text.size(), kPugiOptions);
    int page = 0;
    for (pugi::xml_node p : doc.child("DocumentData").children("Page")) {
      if (page++ % kEditEvery != 0) continue;
      p.attribute("name").set_value("Edited page");
      p.child("Objects").child("Object").child("Left").text().set("12345");
    }
    StringWriter w;
    w.out.reserve(text.size() + 4096);
    doc.save(w, "", pugi::format_raw | pugi::format_no_declaration);
    written = w.out.size();
    benchmark::DoNotOptimize(w.out.data());
  }
  state.counters["out_MB"] = static_cast<double>(written) / (1 << 20);
  SetBytes(state);
}

}  // namespace

BENCHMARK(BM_Parse_Kivra)->Unit(benchmark::kMillisecond)->Arg(250)->Arg(1000)->Arg(2500);
BENCHMARK(BM_Parse_Pugixml)->Unit(benchmark::kMillisecond)->Arg(250)->Arg(1000)->Arg(2500);
BENCHMARK(BM_Rewrite_Kivra)->Unit(benchmark::kMillisecond)->Arg(250)->Arg(1000)->Arg(2500);
BENCHMARK(BM_Rewrite_Pugixml)->Unit(benchmark::kMillisecond)->Arg(250)->Arg(1000)->Arg(2500);
BENCHMARK_MAIN();
