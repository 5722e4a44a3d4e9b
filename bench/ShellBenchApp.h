#pragma once
// The application of a benchmark that runs the designer's shell: what the shell logs goes to
// stderr, and an assertion is printed, not shown in a box that would stop the timing.
#include <wx/app.h>
#include <wx/filename.h>
#include <wx/log.h>

#include <cstdio>

#include "shell/DesignApp.h"

namespace kwbench {

class ShellBenchApp : public wxApp {
 public:
  bool OnInit() override {
    wxLog::SetActiveTarget(new wxLogStderr);
    wxLog::SetLogLevel(wxLOG_Message);
    return true;
  }
  // As the designer's own application has it.
  wxLayoutDirection GetLayoutDirection() const override { return UiLocaleLayoutDirection(); }
  void OnAssertFailure(const wxChar* file, int line, const wxChar* func, const wxChar* cond,
                       const wxChar* msg) override {
    std::fprintf(stderr, "%s: assertion %s failed in %s (%s:%d): %s\n",
                 wxFileName(argv[0]).GetName().utf8_str().data(), wxString(cond).utf8_str().data(),
                 wxString(func).utf8_str().data(), wxString(file).utf8_str().data(), line,
                 wxString(msg).utf8_str().data());
  }
};

}  // namespace kwbench
