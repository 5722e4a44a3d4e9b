/*
 * Checks which page the action sheet reports as last active after it closes: each round runs it
 * modally from a start page, may switch page, ends it with OK or Cancel and compares
 * LastActivePage.
 */
#include <gtest/gtest.h>
#include <wx/bookctrl.h>
#include <wx/panel.h>

#include "scripting/scripthost/AdvancedActionsPropSheet.h"
#include "tests/common/GuiTest.h"
#include "tests/common/TempConfigHome.h"

namespace kwtest {
namespace {

class AdvancedActionsPropSheetTest : public TempConfigHome {};

TEST_F(AdvancedActionsPropSheetTest, RemembersThePageActiveAtOkAndCancel) {
  KW_REQUIRE_DISPLAY();
  // A choose of -1 leaves the start page alone, so the {1, -1, wxID_OK, 1} round expects 1 back.
  for (const auto& [startPage, choose, code, expected] :
       std::vector<std::tuple<int, int, int, int>>{
           {0, 2, wxID_CANCEL, 2}, {1, -1, wxID_OK, 1}, {2, 0, wxID_OK, 0}}) {
    CAdvancedActionsPropSheet sheet("Action Editor: Project", nullptr, startPage);
    sheet.m_strPlacementName = "ScriptModeActEditor";
    for (const char* title : {"On Startup", "On Shutdown", "On Timer"})
      sheet.GetBookCtrl()->AddPage(new wxPanel(sheet.GetBookCtrl()), title);
    sheet.CreateSheetButtons(wxOK | wxCANCEL | wxHELP);
    // Queued beforehand because ShowModal does not return until the sheet ends.
    sheet.CallAfter([&sheet, choose = choose, code = code] {
      if (choose >= 0) sheet.GetBookCtrl()->SetSelection(choose);
      sheet.EndModal(code);
    });
    EXPECT_EQ(sheet.ShowModal(), code);
    EXPECT_EQ(sheet.LastActivePage, expected) << startPage << " " << choose;
  }
}

}  // namespace
}  // namespace kwtest
