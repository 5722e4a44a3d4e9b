#pragma once
// Build-time steps on the build's copies of the pages and on the installation's data files.
// Problems become "ERROR:" lines of the log and count in the build's error counter (either may
// be null); a false result stops the build.
#include <string>

#include "document/DesignDoc.h"

class CBuildLogSink;

// The Lua text of the runtime's constants ("Data/_constants.xml") followed by the error and
// notification message tables of the includes folder; false (and the text so far) after the
// first file that is missing or invalid.
[[nodiscard]] bool BuildGlobalConstantsScript(CDesignDoc& doc, std::string& text,
                                              CBuildLogSink* log, int* errors);
// Numbers the tab stops of every page copy up to the first empty slot; always true.
bool AssignTabIndexes(CPageTable& pages, CBuildLogSink* log, int* errors);

// Numbers one page's focusable objects from the front-most, from 0; every other object
// gets -1. Holds the page, log and counter of the call.
class CTabIndexAssigner {
 public:
  virtual ~CTabIndexAssigner() = default;
  bool NumberPage(CKivraMenuPage* page, CBuildLogSink* log, int* errors);

 private:
  CKivraMenuPage* m_pPage = nullptr;
  CBuildLogSink* m_pLog = nullptr;
  int* m_pErrors = nullptr;
};
