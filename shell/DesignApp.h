#pragma once
#include <wx/app.h>

// The designer's application object. Start-up opens the main window; "--version" prints the
// file version and ends.
class CDesignApp : public wxApp {
 public:
  bool OnInit() override;
};
