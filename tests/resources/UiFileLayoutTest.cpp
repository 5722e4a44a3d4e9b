// The File Layout window under the pointer and the keyboard: a file dragged from the computer
// half onto the project's Images folder comes in through the resource manager, and F2 on a
// protected folder starts no rename.
#include <gtest/gtest.h>
#include <wx/uiaction.h>

#include <filesystem>
#include <thread>

#include "resources/toolkit/FileLayoutDlg.h"
#include "resources/toolkit/LayoutShellCtrls.h"
#include "tests/resources/PickerFixture.h"
#include "tests/resources/PointerDrag.h"

namespace fs = std::filesystem;

namespace {

class UiFileLayout : public kwtest::PickerFixture {
 protected:
  void SetUp() override {
    PickerFixture::SetUp();
    if (!kwtest::HaveDisplay()) GTEST_SKIP() << "needs a display";
  }
  void TearDown() override {
    if (dlg) dlg->Destroy();
    dlg = nullptr;
    PickerFixture::TearDown();
  }
  static wxPoint RowCentre(CLayoutShellListCtrl* list, int row) {
    wxRect rect;
    list->GetItemRect(row, rect, wxLIST_RECT_LABEL);
    return list->ClientToScreen(wxPoint(rect.x + std::min(rect.width / 2, 30), rect.y + rect.height / 2));
  }
  CFileLayoutDlg* dlg = nullptr;
};

TEST_F(UiFileLayout, DraggedFileComesInThroughTheManagerAndF2LeavesProtectedFolders) {
  dlg = new CFileLayoutDlg(nullptr, projectResources);
  dlg->SetSize(kwtest::UiWindowLeft(), 40, 500, 600);
  dlg->Show();
  dlg->Raise();
  ASSERT_TRUE(kwtest::WaitFor([&] { return dlg->IsShownOnScreen(); }));
  CLayoutShellListCtrl* from = dlg->GetComputerPane()->GetList();
  CLayoutShellListCtrl* to = dlg->GetProjectPane()->GetList();
  ASSERT_TRUE(dlg->GetComputerPane()->GetTree()->SelectPath(outside.Path()));
  ASSERT_TRUE(dlg->GetProjectPane()->GetTree()->SelectPath(cdRoot + "/Kivra"));
  const int source = from->Model().Find("holiday.png", true);
  const int images = to->Model().Find("Images", true);
  ASSERT_GE(source, 0);
  ASSERT_GE(images, 0);
  wxTheApp->ProcessIdle();
  wxTheApp->Yield(true);
  from->SelectRow(source);
  const wxPoint start = RowCentre(from, source), end = RowCentre(to, images);
  // The drag runs an event loop of its own that holds back our timers.
  std::thread pointer([start, end] { kwtest::DragPointer(start, end); });
  const bool copied =
      kwtest::WaitFor([&] { return fs::exists(cdRoot + "/Kivra/Images/holiday.png"); });
  pointer.join();
  ASSERT_TRUE(copied);
  EXPECT_TRUE(fs::exists(outside / "holiday.png"));
  EXPECT_EQ(to->GetDropRow(), -1);  // the highlight goes with the drop

  to->SetFocus();
  to->SelectRow(to->Model().Find("Images", true));
  wxUIActionSimulator sim;
  sim.Char(WXK_F2);
  wxTheApp->Yield(true);
  EXPECT_EQ(to->GetEditControl(), nullptr);
  EXPECT_TRUE(fs::is_directory(cdRoot + "/Kivra/Images"));
}

}  // namespace
