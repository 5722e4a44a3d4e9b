#pragma once
#include <wx/app.h>
#include <wx/window.h>

#include "tests/common/GuiTest.h"

namespace kwtest {

// Destroys a test's top-level window and waits until it is gone, so that none of its pending
// paints reaches a document the test takes down next.
template <class Window>
void DestroyNow(Window*& window) {
  if (!window) return;
  wxWindow* gone = window;
  window = nullptr;
  gone->Destroy();
  WaitFor([gone] { return !wxTheApp || !wxTheApp->IsScheduledForDestruction(gone); });
}

}  // namespace kwtest
