// The gallery and System Browser panes in a plain frame over a small gallery.
#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/sizer.h>
#include <wx/bmpcbox.h>
#include <wx/tglbtn.h>

#include "platform/profile/Profile.h"
#include "resources/pickers/GalleryPane.h"
#include "resources/pickers/ShellFolderPane.h"
#include "tests/resources/PickerFixture.h"

namespace {

// Owns one frame per test. The panes are its children and go with it, so tests create them with
// new and don't delete them.
class BrowserPanes : public kwtest::PickerFixture {
 protected:
  void SetUp() override {
    PickerFixture::SetUp();
    // The skip returns with frame still null, and TearDown runs all the same, hence its check.
    if (!kwtest::HaveDisplay()) GTEST_SKIP() << "needs a display";
    frame = new wxFrame(nullptr, wxID_ANY, "Panes", wxPoint(60, 60), wxSize(360, 420));
    frame->SetSizer(new wxBoxSizer(wxVERTICAL));
    frame->Show();
  }
  void TearDown() override {
    // The frame goes before the base TearDown, whose Yield carries out the deletion while the
    // services are still set.
    if (frame) frame->Destroy();
    frame = nullptr;
    PickerFixture::TearDown();
  }
  // The pane as the frame makes it: folders from the gallery's manager, then the last category.
  CGalleryPane* MakeGallery() {
    auto* pane = new CGalleryPane(frame, 1124);
    frame->GetSizer()->Add(pane, 1, wxEXPAND);
    frame->Layout();
    // The folders are set before a category is selected, so that the list has a folder to show.
    // Without a stored LastTab the pane starts at category 0.
    for (int i = 0; i < kGalleryCategoryCount; ++i)
      pane->SetCategoryFolder(
          i, galleryResources.GetResourceFolderPath(kGalleryCategoryTable[i].folder));
    pane->SelectCategory(platform::profile::GetInt("Gallery", "LastTab", 0));
    return pane;
  }
  // Collects the index of each pushed button, so comparing with a single-element vector also
  // proves that the other buttons are up.
  static std::vector<int> Pushed(const CGalleryPane* pane) {
    std::vector<int> pushed;
    for (int i = 0; i < kGalleryCategoryCount; ++i)
      if (pane->GetButton(i)->GetValue()) pushed.push_back(i);
    return pushed;
  }

  wxFrame* frame = nullptr;
};

TEST_F(BrowserPanes, FirstStartShowsButtonsAndEachButtonItsCategory) {
  CGalleryPane* pane = MakeGallery();
  EXPECT_EQ(pane->GetName(), "shgalpn");
  EXPECT_EQ(pane->GetCurrentCategory(), 0);
  ASSERT_TRUE(WaitShows(pane->GetList(), gallery + "/Buttons"));
  EXPECT_EQ(Pushed(pane), std::vector<int>{0});
  const struct {
    int category;
    const char* folder;
    const char* tip;
  } cases[] = {{1, "Images", "Images"}, {2, "Audio", "Audio"},  {3, "Videos", "Videos"},
               {4, "Flash", "Flash"},   {5, "Docs", "Docs"},    {6, "Scripts", "Scriptlets"},
               {0, "Buttons", "Buttons"}};
  // The table ends with category 0, which was on show at the start, so Buttons too is reached by a
  // real change. The profile default of -1 is no category: a LastTab that wasn't written fails the
  // test.
  for (const auto& c : cases) {
    pane->PressCategoryButton(c.category);
    EXPECT_TRUE(WaitShows(pane->GetList(), gallery + "/" + c.folder)) << c.folder;
    EXPECT_EQ(Pushed(pane), std::vector<int>{c.category});
    EXPECT_EQ(pane->GetButton(c.category)->GetToolTipText(), c.tip);
    EXPECT_EQ(platform::profile::GetInt("Gallery", "LastTab", -1), c.category);
  }
  // The buttons stand in the order of the table's left edges: Videos before Audio.
  EXPECT_LT(pane->GetButton(3)->GetPosition().x, pane->GetButton(2)->GetPosition().x);
  EXPECT_LT(pane->GetButton(6)->GetPosition().x, pane->GetButton(5)->GetPosition().x);
}

TEST_F(BrowserPanes, EachCategoryComesBackToItsFolderAndUpStopsAtTheCategory) {
  // Stored before the pane is made, because MakeGallery reads LastTab once to choose its first
  // category; 1 is Images.
  EXPECT_TRUE(platform::profile::WriteInt("Gallery", "LastTab", 1));
  CGalleryPane* pane = MakeGallery();
  CResShellListCtrl* list = pane->GetList();
  ASSERT_TRUE(WaitShows(list, gallery + "/Images"));
  list->SetFolder(gallery + "/Images/Elements");
  ASSERT_TRUE(WaitShows(list, gallery + "/Images/Elements"));
  // This press leaves Images while Elements is on show and so keeps Elements for category 1. The
  // next press of button 1 keeps Music for Audio in the same way and returns to Elements.
  pane->PressCategoryButton(2);
  ASSERT_TRUE(WaitShows(list, gallery + "/Audio"));
  list->SetFolder(gallery + "/Audio/Music");
  ASSERT_TRUE(WaitShows(list, gallery + "/Audio/Music"));
  pane->PressCategoryButton(1);
  ASSERT_TRUE(WaitShows(list, gallery + "/Images/Elements"));
  ASSERT_TRUE(list->CanGoUp());
  list->GoUp();
  ASSERT_TRUE(WaitShows(list, gallery + "/Images"));
  // The gallery folder lies above, yet Up ends here: the category's folder is the list's top.
  EXPECT_FALSE(list->CanGoUp());
  // Only a button saves the folder it leaves: Images stays at Elements.
  pane->SelectCategory(2);
  // The list stood at Images itself when SelectCategory left it. Had that been saved, the press
  // below would show Images instead of Elements.
  ASSERT_TRUE(WaitShows(list, gallery + "/Audio/Music"));
  pane->PressCategoryButton(1);
  ASSERT_TRUE(WaitShows(list, gallery + "/Images/Elements"));
  // A saved folder outside the category shows the category's own.
  EXPECT_TRUE(platform::profile::WriteString("Gallery", "3", outside.Path()));
  pane->PressCategoryButton(3);
  EXPECT_TRUE(WaitShows(list, gallery + "/Videos"));
}

TEST_F(BrowserPanes, SystemBrowserStartsAtTheComputerAndItsBoxFollows) {
  auto* pane = new CShellBrowsePane(frame, 1123);
  frame->GetSizer()->Add(pane, 1, wxEXPAND);
  frame->Layout();
  EXPECT_EQ(pane->GetName(), "MyComputerShell");
  CShellListCtrl* list = pane->GetList();
  ASSERT_TRUE(WaitShows(list, ""));
  EXPECT_EQ(pane->GetCombo()->GetBox()->GetSelection(), 0);
  list->SetFolder(gallery + "/Images");
  ASSERT_TRUE(WaitShows(list, gallery + "/Images"));
  EXPECT_EQ(pane->GetCombo()->GetShownFolder(), gallery + "/Images");
  // No category bounds this pane, so Up goes from Images to the gallery folder itself.
  pane->UpFolder();
  EXPECT_TRUE(WaitShows(list, gallery));
}

}  // namespace
