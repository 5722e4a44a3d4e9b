// The code editor's aids at the end of a 5,000-line script, over the installed action library:
// the member list for "Page." (the lexer's context at the caret, the members, the control's
// list shown) and the argument tip of "Dialog.Message(" (the open call found from the top of
// the script). Goal: under 20 ms each. References in the same run: the control's own
// AutoCompShow with a fixed list of the same length, and a plain scan of the same text (its
// bytes fetched from the control and its commas counted). Needs a display (run under
// xvfb-run).
#include <benchmark/benchmark.h>
#include <wx/app.h>
#include <wx/frame.h>
#include <wx/init.h>
#include <wx/stc/stc.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "bench/GuiBenchMain.h"
#include "scripting/ActionLibrary.h"
#include "scripting/CodeEditorWnd.h"

namespace {

const std::string kActions = std::string(KW_APP_DIR) + "/Data/Actions";

const std::string& Script() {
  static const std::string text = [] {
    std::string s;
    for (int i = 0; i < 5000; ++i) {
      switch (i % 5) {
        case 0:
          s += "-- Jump to the next page (when the user clicks, " + std::to_string(i) + ")";
          break;
        case 1:
          s += "local nCount" + std::to_string(i) + " = " + std::to_string(i) + " * 2;";
          break;
        case 2:
          s += "if (nCount > 10) then Page.Jump(\"Page, " + std::to_string(i) + "\"); end";
          break;
        case 3:
          s += "for i = 1, 10 do Dialog.Message(\"Notice\", \"Item (\" .. i); end";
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

wxFrame* Frame() {
  static wxFrame* frame = [] {
    auto* f = new wxFrame(nullptr, wxID_ANY, "bench", wxDefaultPosition, wxSize(800, 600));
    f->Show();
    return f;
  }();
  return frame;
}

CActionLibrary& Library() {
  static CActionLibrary library;
  static const bool loaded = library.Load(kActions);
  (void)loaded;
  return library;
}

// An editor as the embedded editor sets it up, holding the script with the caret at its end.
CQXCodeEditorWnd* MakeEditor() {
  auto* editor = new CQXCodeEditorWnd;
  editor->Create(0, wxRect(0, 0, 780, 580), Frame(), wxID_ANY);
  editor->RegisterLanguage();
  editor->SetActionTemplates(&Library());
  for (int i = 0; i < 60; ++i) editor->AddConstant("KW_CONST_" + std::to_string(i), "=1");
  for (int i = 0; i < 20; ++i) editor->AddGlobalVariable("_Global" + std::to_string(i), "");
  editor->BuildWordLists();
  editor->SetText(wxString::FromUTF8(Script()));
  editor->Colourise(0, -1);
  editor->DocumentEnd();
  return editor;
}

// What the control reports after the author typed `typed` at the end of the script.
void TypeAtEnd(CQXCodeEditorWnd* editor, const char* typed) {
  editor->AddText(typed);
  wxStyledTextEvent added(wxEVT_STC_CHARADDED, editor->GetId());
  added.SetEventObject(editor);
  added.SetKey(typed[strlen(typed) - 1]);
  editor->ProcessWindowEvent(added);
}

void Restore(CQXCodeEditorWnd* editor, size_t typedLength) {
  editor->AutoCompCancel();
  editor->CallTipCancel();
  const int end = editor->GetLength();
  editor->DeleteRange(end - static_cast<int>(typedLength), static_cast<int>(typedLength));
  editor->Colourise(0, -1);
  editor->DocumentEnd();
}

void BM_MemberListPageDot(benchmark::State& state) {
  CQXCodeEditorWnd* editor = MakeEditor();
  for (auto _ : state) {
    TypeAtEnd(editor, "Page.");
    if (!editor->AutoCompActive()) state.SkipWithError("no member list");
    state.PauseTiming();
    Restore(editor, 5);
    state.ResumeTiming();
  }
  editor->Destroy();
}

void BM_ArgumentTipDialogMessage(benchmark::State& state) {
  CQXCodeEditorWnd* editor = MakeEditor();
  for (auto _ : state) {
    state.PauseTiming();
    editor->AddText("Dialog.Message");
    state.ResumeTiming();
    TypeAtEnd(editor, "(");
    if (editor->GetTipKind() != CQXCodeEditorWnd::TipKind::Argument)
      state.SkipWithError("no argument tip");
    state.PauseTiming();
    Restore(editor, strlen("Dialog.Message("));
    state.ResumeTiming();
  }
  editor->Destroy();
}

// Reference: the control alone showing a fixed list as long as Page's members.
void BM_ControlAutoCompShowFixedList(benchmark::State& state) {
  CQXCodeEditorWnd* editor = MakeEditor();
  wxString list;
  const int members = static_cast<int>(editor->Completion().MemberList("Page").size());
  for (int i = 0; i < std::max(members, 1); ++i) {
    if (i) list += ' ';
    list += wxString::Format("Member%02d", i);
  }
  auto* plain = new wxStyledTextCtrl(Frame(), wxID_ANY, wxPoint(0, 0), wxSize(780, 580));
  plain->SetText(wxString::FromUTF8(Script()));
  plain->DocumentEnd();
  for (auto _ : state) {
    plain->AutoCompShow(0, list);
    if (!plain->AutoCompActive()) state.SkipWithError("no list");
    state.PauseTiming();
    plain->AutoCompCancel();
    state.ResumeTiming();
  }
  plain->Destroy();
  editor->Destroy();
}

// Reference: the script's bytes fetched from the control and scanned once.
void BM_PlainScanOfTheScript(benchmark::State& state) {
  CQXCodeEditorWnd* editor = MakeEditor();
  for (auto _ : state) {
    const wxCharBuffer raw = editor->GetTextRangeRaw(0, editor->GetLength());
    benchmark::DoNotOptimize(std::count(raw.data(), raw.data() + raw.length(), ','));
  }
  editor->Destroy();
}

BENCHMARK(BM_MemberListPageDot)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ArgumentTipDialogMessage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ControlAutoCompShowFixedList)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainScanOfTheScript)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return kwbench::RunGuiBenchmarks(argc, argv, "completion_bench", [] { Frame()->Destroy(); });
}
