#pragma once
// The toolkit's properties sheet for CObjPropSheetBuilder: a CQXResizePropSheet with one tab per
// page role, each page made when its tab is first shown (so it starts from what the pages
// before it changed at once), leaving a page only when it agrees, OK only when the active page
// agrees (then every page made stores its values), Cancel only when no page refuses it.
#include <functional>
#include <memory>
#include <vector>

#include <wx/bitmap.h>

#include "properties/sheet/ObjPropSheetBuilder.h"

class CObPropSettingsPage;
class CQXResizePropSheet;

class CWxPropSheetRunner : public CPropSheetRunner {
 public:
  bool Offers(SheetPageRole role, int32_t kind) const override;
  int Run(SPropSheetRun& run) override;

  // How a filled sheet is run; the default shows it modally. Tests show it modelessly and
  // press its buttons; the sheet ends (hidden, with its return code) either way.
  static std::function<int(CQXResizePropSheet&)> s_runSheet;
};

// The settings page of an object kind, or null for a kind without one here.
std::unique_ptr<CObPropSettingsPage> MakeObjectSettingsPage(int32_t kind);
// The tab caption of a role.
const char* SheetPageTitle(SheetPageRole role);
// One 16 by 16 picture per role, side by side; the colour 204, 204, 204 is transparent.
wxBitmap SheetTabStrip(const std::vector<SheetPageRole>& roles);

// Makes the builder's sheets the toolkit's (call once at start-up).
void InstallPropertySheets();
