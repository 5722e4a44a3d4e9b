/*
 * Hands the shared status dialog a version 3 conversion working on the open document.
 */
#include "import/ImportV3StatusDlg.h"

#include "document/DesignDoc.h"

CImportV3StatusDlg::CImportV3StatusDlg(wxWindow* parent)
    : CImportStatusDlg(parent, [](CBuildLogSink& log) {
        return std::make_unique<CImportV3Conversion>(*g_pDesignDoc, log);
      }) {}
