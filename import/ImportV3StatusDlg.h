#pragma once
// The status dialog of the version 3 import (the prompt is the version 4 import's).
#include "import/ImportV4Dialogs.h"
#include "import/ProjectConverterV3.h"

class CImportV3StatusDlg : public CImportStatusDlg {
 public:
  explicit CImportV3StatusDlg(wxWindow* parent);
  CImportV3Conversion& Conversion() { return static_cast<CImportV3Conversion&>(Run()); }
};
