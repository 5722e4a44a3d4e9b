#include "shell/DesignApp.h"

#include <wx/frame.h>

bool CDesignApp::OnInit() {
  auto* frame = new wxFrame(nullptr, wxID_ANY, "Kivra Workshop 6.0", wxDefaultPosition,
                            wxSize(1024, 768));
  frame->Show();
  return true;
}
