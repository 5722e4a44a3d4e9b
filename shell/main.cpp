#include <cstdio>
#include <cstring>

#include <wx/app.h>

#include "platform/framework/Version.h"
#include "shell/DesignApp.h"
#include "shell/ErrorReport.h"

wxIMPLEMENT_APP_NO_MAIN(CDesignApp);

int main(int argc, char** argv) {
  // Answered before the toolkit starts, so that it works without a display.
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--version") == 0) {
      std::printf("%s\n", platform::FileVersionText().c_str());
      return 0;
    }
  }
  // From the first moment: the toolkit's own handler shows a box whose Stop ends the designer.
  InstallAssertionReport();
  return wxEntry(argc, argv);
}
