/*
 * Extends the resizable sheet so that closing it with OK or Cancel records the page selected at
 * that moment.
 */
#include "scripting/scripthost/AdvancedActionsPropSheet.h"

#include <wx/bookctrl.h>

CAdvancedActionsPropSheet::CAdvancedActionsPropSheet(const wxString& caption, wxWindow* parent,
                                                     int startPage, long resizeOption)
    : CQXResizePropSheet(caption, parent, startPage, resizeOption) {}

void CAdvancedActionsPropSheet::EndModal(int code) {
  if (code == wxID_OK || code == wxID_CANCEL) {
    // Read before the base class ends the dialog; with no book or no selection, page 0 is
    // recorded.
    const int page = GetBookCtrl() ? GetBookCtrl()->GetSelection() : wxNOT_FOUND;
    LastActivePage = page == wxNOT_FOUND ? 0 : page;
  }
  CQXResizePropSheet::EndModal(code);
}
