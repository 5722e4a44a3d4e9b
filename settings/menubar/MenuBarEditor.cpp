/*
 * Edits the project's menu bar on a property sheet with one page. The page receives its own copy
 * of the items, so Cancel needs no undoing. After OK the undo step comes first, then the new state
 * is stored, then the document is marked modified.
 */
#include "settings/menubar/MenuBarEditor.h"

#include <wx/bookctrl.h>
#include <wx/button.h>

#include "document/CheckPointInfo.h"
#include "document/DesignDoc.h"
#include "foundation/ResizePropSheet.h"
#include "settings/menubar/MenuEditorPage.h"

std::function<int(wxDialog&, CMenuEditorPage&)>& MenuBarSheetRunner() {
  static std::function<int(wxDialog&, CMenuEditorPage&)> runner =
      [](wxDialog& sheet, CMenuEditorPage&) { return sheet.ShowModal(); };
  return runner;
}

bool EditProjectMenuBar(CDesignDoc& doc, wxWindow* parent) {
  CQXMenuManager& bar = doc.m_projectInfo.MenuBar;
  CQXResizePropSheet sheet("Menu Bar", parent, 0, 0x30);
  sheet.m_strPlacementName = "MenuEditor";
  auto* page = new CMenuEditorPage(sheet.GetBookCtrl(), CopyMenuItems(bar.Items), bar.Enabled != 0);
  auto help = [&doc](const std::string& topic) { doc.EditorHooks().ShowHelpTopic(topic); };
  page->m_showHelp = help;
  sheet.GetBookCtrl()->AddPage(page, "Menu Bar");
  sheet.CreateSheetButtons(wxOK | wxCANCEL | wxHELP);
  sheet.Bind(
      wxEVT_BUTTON, [help](wxCommandEvent&) { help("MENU_BAR"); }, wxID_HELP);
  sheet.Bind(wxEVT_HELP, [help](wxHelpEvent&) { help("MENU_BAR"); });
  sheet.LayoutDialog();
  sheet.SetMinSize(sheet.GetSize());
  page->GetTree()->SetFocus();
  if (MenuBarSheetRunner()(sheet, *page) != wxID_OK) return false;
  // The step holds the menu bar as it was before the sheet.
  doc.CreateCheckpoint(CP_PROJECT_SETTINGS, "Menu Bar", false);
  bar.Enabled = page->IsMenuBarEnabled() ? 1 : 0;
  // The items are copied again because the page's model still owns its list and is destroyed with
  // the sheet.
  bar.Items = CopyMenuItems(page->Model().Items());
  doc.SetModifiedFlag();
  return true;
}
