#pragma once
// The resizable sheet in which an event editor shows its script pages: it opens on a start page
// and tells its owner, after it closed with OK or Cancel, which page was active, so that the
// next opening starts there.
#include "foundation/ResizePropSheet.h"

class CAdvancedActionsPropSheet : public CQXResizePropSheet {
 public:
  CAdvancedActionsPropSheet(const wxString& caption, wxWindow* parent, int startPage = 0,
                            long resizeOption = 0);
  void EndModal(int code) override;

  // The page active when the sheet was closed with OK or Cancel (counted from 0).
  int LastActivePage = 0;
};
