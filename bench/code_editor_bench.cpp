// Opening a 20,000-line script in the code editor with Lua colouring (and the spelling of the
// lines on screen) beside a plain wxStyledTextCtrl SetText of the same text; and the syntax
// check of 10,000 small scripts beside a bare luaL_loadbuffer loop on one Lua state. Goals:
// under 150 ms and under 1 s. Needs a display (run under xvfb-run).
#include <benchmark/benchmark.h>
#include <wx/app.h>
#include <wx/frame.h>
#include <wx/init.h>
#include <wx/stc/stc.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

#include "bench/GuiBenchMain.h"
#include "scripting/CodeEditorWnd.h"
#include "scripting/LuaSyntax.h"

namespace {

const std::string& LongScript() {
  static const std::string text = [] {
    std::string s;
    for (int i = 0; i < 20000; ++i) {
      switch (i % 5) {
        case 0:
          s += "-- Jump to the next page when the user clicks " + std::to_string(i);
          break;
        case 1:
          s += "local nCount" + std::to_string(i) + " = " + std::to_string(i) + " * 2;";
          break;
        case 2:
          s += "if (nCount > 10) then Page.Jump(\"Page" + std::to_string(i) + "\"); end";
          break;
        case 3:
          s += "for i = 1, 10 do Dialog.Message(\"Notice\", \"Item \" .. i); end";
          break;
        default:
          s += "function OnItem" + std::to_string(i) + "(e_ID) return e_ID ~= nil end";
      }
      s += "\r\n";
    }
    return s;
  }();
  return text;
}

std::vector<std::string> SmallScripts() {
  std::vector<std::string> scripts;
  for (int i = 0; i < 10000; ++i) {
    std::string s =
        "local a = " + std::to_string(i) + "\r\nif a > 5 then\r\n\tPage.Jump(\"P\");\r\n";
    s += (i % 10 == 0) ? "els\r\n" : "end\r\n";  // one script in ten does not compile
    scripts.push_back(std::move(s));
  }
  return scripts;
}

wxFrame* Frame() {
  static wxFrame* frame = [] {
    auto* f = new wxFrame(nullptr, wxID_ANY, "bench", wxDefaultPosition, wxSize(800, 600));
    f->Show();
    return f;
  }();
  return frame;
}

void BM_CodeEditorOpenColoured(benchmark::State& state) {
  auto* editor = new CQXCodeEditorWnd;
  editor->Create(0, wxRect(0, 0, 780, 580), Frame(), wxID_ANY);
  editor->RegisterLanguage();
  const wxString text = wxString::FromUTF8(LongScript());
  for (auto _ : state) {
    // A host opens a script into an empty editor and starts its undo history there.
    state.PauseTiming();
    editor->ClearAll();
    editor->EmptyUndoBuffer();
    state.ResumeTiming();
    editor->SetText(text);
    editor->EmptyUndoBuffer();
    editor->Colourise(0, -1);
    editor->CheckSpelling(0, editor->LinesOnScreen());
    benchmark::DoNotOptimize(editor->GetEndStyled());
  }
  editor->Destroy();
}

void BM_PlainStyledTextSetText(benchmark::State& state) {
  auto* plain = new wxStyledTextCtrl(Frame(), wxID_ANY, wxPoint(0, 0), wxSize(780, 580));
  const wxString text = wxString::FromUTF8(LongScript());
  for (auto _ : state) {
    state.PauseTiming();
    plain->ClearAll();
    plain->EmptyUndoBuffer();
    state.ResumeTiming();
    plain->SetText(text);
    plain->EmptyUndoBuffer();
    benchmark::DoNotOptimize(plain->GetLength());
  }
  plain->Destroy();
}

void BM_SyntaxCheck10000(benchmark::State& state) {
  const auto scripts = SmallScripts();
  for (auto _ : state) {
    int failed = 0;
    for (const auto& s : scripts) failed += CheckLuaSyntax(s).ok ? 0 : 1;
    benchmark::DoNotOptimize(failed);
  }
}

void BM_BareLoadBuffer10000(benchmark::State& state) {
  const auto scripts = SmallScripts();
  lua_State* L = luaL_newstate();
  for (auto _ : state) {
    int failed = 0;
    for (const auto& s : scripts) {
      failed += luaL_loadbuffer(L, s.data(), s.size(), "=script") != 0;
      lua_settop(L, 0);
    }
    benchmark::DoNotOptimize(failed);
  }
  lua_close(L);
}

BENCHMARK(BM_CodeEditorOpenColoured)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainStyledTextSetText)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SyntaxCheck10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareLoadBuffer10000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return kwbench::RunGuiBenchmarks(argc, argv, "code_editor_bench", [] { Frame()->Destroy(); });
}
