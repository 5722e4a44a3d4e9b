// The toolkit's sheet behind the builder: its tabs, a caption and a script edited and kept by
// OK and taken back by Undo, a page's new name kept by OK. The button's and the page's
// sheets are saved as out/tests/artifacts/sheet_window_*.png for review.
#include <gtest/gtest.h>
#include <wx/bookctrl.h>
#include <wx/checkbox.h>
#include <wx/textctrl.h>

#include <filesystem>
#include <functional>

#include "document/CheckPointInfo.h"
#include "document/KivraMenuPage.h"
#include "foundation/ResizePropSheet.h"
#include "objects/KivraButtonObject.h"
#include "objects/KivraVideoObject.h"
#include "properties/pages/AttributesPage.h"
#include "properties/pages/MediaSettingsPages.h"
#include "properties/pages/ObjectSettingsPages.h"
#include "properties/pages/PagePropSettings.h"
#include "properties/sheet/PropSheetRunner.h"
#include "scripting/AutorunAction.h"
#include "scripting/KivraActionCatalogue.h"
#include "scripting/scripthost/ScriptEditorEmbedded.h"
#include "scripting/scripthost/ScriptPages.h"
#include "tests/common/GuiTest.h"
#include "tests/common/VideoClipFixture.h"
#include "tests/document/DesignDocTestSupport.h"
#include "tests/shell/ScreenGrab.h"

namespace kwtest {
namespace {

namespace fs = std::filesystem;

// Runs the real sheet window without a user: s_runSheet receives each sheet, the test works on its
// controls and a button press ends it. The result then travels through the runner to the builder
// as in the program.
class PropSheetWindowTest : public DesignDocTest {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(install / "Data");
    std::filesystem::copy(std::string(KW_APP_DIR) + "/Data/Actions", install / "Data/Actions",
                          std::filesystem::copy_options::recursive);
    InstallActionServices();
    InstallQuickActionFactory();
    DesignDocTest::SetUp();
    MakePages("AB");
    // Zero levels throw away the steps MakePages left, and 20 makes room for the sheets' own, so a
    // test can count from an empty list.
    doc->SetUndoLevels(0);
    doc->SetUndoLevels(20);
  }
  void TearDown() override {
    // The hook is static and holds references to a test's local variables, so it must not survive
    // that test.
    CWxPropSheetRunner::s_runSheet = nullptr;
    DesignDocTest::TearDown();
    SetActionServices(nullptr);
  }
  // Each sheet is handed to act once shown; act returns the button that ends it.
  void OnSheet(std::function<int(CQXResizePropSheet&)> act) {
    // act is copied into the hook, which runs later, from within the builder's call. Whatever act
    // refers to must live until that call returns.
    CWxPropSheetRunner::s_runSheet = [act](CQXResizePropSheet& sheet) {
      sheet.Show();
      EXPECT_TRUE(WaitFor([&] { return sheet.IsShownOnScreen(); }));
      const int button = act(sheet);
      wxWindow* w = sheet.FindWindow(button);
      wxCommandEvent press(wxEVT_BUTTON, button);
      press.SetEventObject(w);
      // The press is handed to the button's handler directly, so it depends on neither the mouse
      // nor the focus. If the button is missing, nothing is sent and the wait below reports it.
      if (w) w->GetEventHandler()->ProcessEvent(press);
      EXPECT_TRUE(WaitFor([&] { return !sheet.IsShown(); })) << "the sheet stayed open";
      // A sheet that failed to close is hidden so that it does not stay in front of later ones.
      if (sheet.IsShown()) sheet.Hide();
      // Shown without a modal loop, the dialog still keeps the id of the button that closed it.
      return sheet.GetReturnCode();
    };
  }
  // Returns the builder's answer, 1 for OK, after the hook has finished with the sheet.
  int Show(CKivraBaseObject* object) {
    CObjPropSheetBuilder builder(doc.get());
    builder.m_pRunner = &runner;
    return builder.ShowObjectProperties(object, nullptr);
  }
  // The labels come from the book itself, so tabs whose page has not been made yet are listed too.
  static std::vector<std::string> Tabs(CQXResizePropSheet& sheet) {
    std::vector<std::string> tabs;
    wxBookCtrlBase* book = sheet.GetBookCtrl();
    for (size_t i = 0; i < book->GetPageCount(); ++i)
      tabs.push_back(book->GetPageText(i).ToStdString());
    return tabs;
  }
  static void Screenshot(CQXResizePropSheet& sheet, const char* name) {
    sheet.Update();
    // The condition is never true, so the wait lasts its full 150 ms and gives the drawing time to
    // reach the screen.
    WaitFor([] { return false; }, std::chrono::milliseconds(150));
    kwtest::SaveScreenArtifact(sheet.GetScreenRect(), name);
  }

  // The page a tab holds, made when the tab is selected.
  template <class T>
  static T* PageOn(CQXResizePropSheet& sheet, size_t tab) {
    wxBookCtrlBase* book = sheet.GetBookCtrl();
    // Selecting the tab is what gets its page made; the children are then polled until one is a T.
    // The result is null if none turns up in time.
    book->SetSelection(tab);
    T* page = nullptr;
    WaitFor([&] {
      for (wxWindow* w : book->GetPage(tab)->GetChildren())
        if ((page = dynamic_cast<T*>(w))) return true;
      return false;
    });
    return page;
  }

  CWxPropSheetRunner runner;
};

// The caption and the script take different ways into the object, through the settings page and
// the script editor, yet one OK keeps both and one Undo takes both back.
TEST_F(PropSheetWindowTest, AButtonsCaptionAndScriptAreKeptByOkAndComeBackWithUndo) {
  KW_REQUIRE_DISPLAY();
  auto button = std::make_unique<CKivraButtonObject>();
  button->Name = "Go";
  button->Caption = "Start";
  button->RebuildEvents();
  button->FindEvent("On Click")->Script = "-- first";
  CKivraButtonObject* go = button.get();
  doc->GetPage(0)->Objects.push_back(std::move(button));

  // Filled while the sheet is open and compared after it has closed.
  std::vector<std::string> tabs;
  OnSheet([&](CQXResizePropSheet& sheet) {
    tabs = Tabs(sheet);
    // Settings is the first tab, so its controls exist without selecting it.
    auto* caption = dynamic_cast<wxTextCtrl*>(sheet.FindWindow(CObPropButtonSettings::IDC_CAPTION));
    // An ASSERT would not compile in a function that returns a value, so a missing control is
    // reported here and then stepped around.
    EXPECT_NE(caption, nullptr);
    if (caption) caption->SetValue("Go on");
    Screenshot(sheet, "sheet_window_button.png");
    wxBookCtrlBase* book = sheet.GetBookCtrl();
    // The script page is the last of four tabs, index 3, which is also the value
    // LastPropertiesPage must hold afterwards.
    const size_t last = book->GetPageCount() - 1;
    book->SetSelection(last);
    CScriptMultiTabsPage* scripts = nullptr;
    WaitFor([&] {
      for (wxWindow* w : book->GetPage(last)->GetChildren())
        if ((scripts = dynamic_cast<CScriptMultiTabsPage*>(w))) return true;
      return false;
    });
    EXPECT_NE(scripts, nullptr);
    CScriptEditorEmbedded* editor =
        scripts ? scripts->GetEmbeddedEditor(size_t(scripts->GetCurrentTab())) : nullptr;
    EXPECT_NE(editor, nullptr);
    // Changes the editor's text only; OK has to write it back into the event.
    if (editor) editor->ReplaceText("-- second");
    Screenshot(sheet, "sheet_window_script.png");
    return int(wxID_OK);
  });
  EXPECT_EQ(Show(go), 1);
  EXPECT_EQ(tabs, (std::vector<std::string>{"Settings", "Attributes", "Quick Action", "Script"}));
  EXPECT_EQ(go->Caption, "Go on");
  EXPECT_EQ(go->GetEventScript("On Click"), "-- second");
  EXPECT_EQ(go->LastPropertiesPage, 3);
  ASSERT_EQ(doc->GetUndoList().size(), 1u);
  EXPECT_EQ(doc->GetUndoList().front()->UndoName, "Button Properties");
  doc->Undo();
  // Undo made the page anew, so go is no longer usable and the button is looked up by name.
  auto* restored = static_cast<CKivraButtonObject*>(doc->GetPage(0)->FindObjectByName("Go"));
  ASSERT_NE(restored, nullptr);
  EXPECT_EQ(restored->Caption, "Start");
  EXPECT_EQ(restored->GetEventScript("On Click"), "-- first");
}

// page stays valid after OK, since only an Undo or Redo would replace it.
TEST_F(PropSheetWindowTest, APageSheetsNewNameIsKeptByOkAsOneStep) {
  KW_REQUIRE_DISPLAY();
  CKivraMenuPage* page = doc->GetPage(0);
  std::vector<std::string> tabs;
  OnSheet([&](CQXResizePropSheet& sheet) {
    tabs = Tabs(sheet);
    auto* name = dynamic_cast<wxTextCtrl*>(sheet.FindWindow(CPagePropSettings::IDC_NAME));
    EXPECT_NE(name, nullptr);
    if (name) name->SetValue("Welcome");
    Screenshot(sheet, "sheet_window_page.png");
    return int(wxID_OK);
  });
  // Show takes objects only, so the page's sheet needs its own builder.
  CObjPropSheetBuilder builder(doc.get());
  builder.m_pRunner = &runner;
  EXPECT_EQ(builder.ShowPageProperties(page, nullptr), 1);
  EXPECT_EQ(tabs, (std::vector<std::string>{"Settings", "Script"}));
  EXPECT_EQ(page->Name, "Welcome");
  ASSERT_EQ(doc->GetUndoList().size(), 1u);
  EXPECT_EQ(doc->GetUndoList().front()->UndoName, "Page Properties");
}

// The Attributes page's restore size measures the movie with or without its control bar as the
// video page shows it now, before OK has saved that choice into the object.
TEST_F(PropSheetWindowTest, AVideosRestoredSizeFollowsTheVideoPagesUnsavedShowControls) {
  KW_REQUIRE_DISPLAY();
  // The project needs a place on disk so that the stored relative path leads to a real file.
  SaveAndOpenProject();
  const std::string stored = "Kivra\\Videos\\clip.avi";
  const std::string clip = doc->m_projectResources.GetAbsolutePath(stored);
  fs::create_directories(fs::path(clip).parent_path());
  if (!MakeTestClip(clip, 64, 48)) GTEST_SKIP() << "GStreamer cannot make the test clip";
  // In each case the object and the page disagree about the control bar, so a size taken from the
  // object would be wrong. The clip is 64 by 48 and the bar adds 25: with the box ticked the
  // height must be 73, without it 48.
  struct Case {
    int32_t objectControls;
    bool pageControls;
    int button;
    int32_t width, height;  // the fields after Restore
  } cases[] = {
      {0, true, wxID_CANCEL, 64, 48 + 25},
      {1, false, wxID_CANCEL, 64, 48},
      {0, true, wxID_OK, 64, 48 + 25},
  };
  int n = 0;
  for (const Case& c : cases) {
    auto owned = std::make_unique<CKivraVideoObject>();
    CKivraVideoObject* video = owned.get();
    // Videos of earlier rounds stay on the page, so each needs its own name to be found again.
    video->Name = "Movie" + std::to_string(++n);
    video->MovieFile = stored;
    video->ShowControls = c.objectControls;
    // Starts at 200 by 150, unlike either restored size, so Restore has to change the fields.
    video->Left = 10, video->Top = 10, video->Right = 210, video->Bottom = 160;
    video->RebuildEvents();
    doc->GetPage(0)->Objects.push_back(std::move(owned));
    const std::string what = video->Name;

    std::string width, height;
    OnSheet([&](CQXResizePropSheet& sheet) {
      auto* box = dynamic_cast<wxCheckBox*>(sheet.FindWindow(CObPropVideoSettings::IDC_SHOWCONTROLS));
      EXPECT_NE(box, nullptr) << what;
      if (box) box->SetValue(c.pageControls);
      // Changes to the Attributes tab after the box is set, while the object still holds its old
      // choice.
      auto* attributes = PageOn<CObPropAttributes>(sheet, 1);
      EXPECT_NE(attributes, nullptr) << what;
      // Even this early way out names a button, so the sheet still gets closed.
      if (!attributes) return int(wxID_CANCEL);
      wxWindow* restore = attributes->FindWindow(CObPropAttributes::IDC_RESTORE);
      EXPECT_NE(restore, nullptr) << what;
      if (restore) {
        wxCommandEvent press(wxEVT_BUTTON, restore->GetId());
        press.SetEventObject(restore);
        restore->GetEventHandler()->ProcessEvent(press);
      }
      // A missing field gives an empty text, which fails the comparison below instead of crashing.
      const auto field = [&](int id) {
        auto* edit = dynamic_cast<wxTextCtrl*>(attributes->FindWindow(id));
        return edit ? edit->GetValue().ToStdString() : std::string();
      };
      // Read before the button is pressed, while the fields still exist.
      width = field(CObPropAttributes::IDC_WIDTH);
      height = field(CObPropAttributes::IDC_HEIGHT);
      return c.button;
    });
    // Counted in each round, since the list is carried over from one case to the next.
    const std::size_t steps = doc->GetUndoList().size();
    Show(video);
    video = static_cast<CKivraVideoObject*>(doc->GetPage(0)->FindObjectByName(what));
    ASSERT_NE(video, nullptr) << what;
    EXPECT_EQ(width, std::to_string(c.width)) << what;
    EXPECT_EQ(height, std::to_string(c.height)) << what;
    // OK stores the box and the restored size together in one step: for the third case
    // ShowControls 1 and 64 by 73.
    if (c.button == wxID_OK) {
      EXPECT_EQ(video->ShowControls, c.pageControls ? 1 : 0) << what;
      EXPECT_EQ(video->Right - video->Left, c.width) << what;
      EXPECT_EQ(video->Bottom - video->Top, c.height) << what;
      EXPECT_EQ(doc->GetUndoList().size(), steps + 1) << what;
    } else {
      // Cancel leaves the object at its old choice and its old rectangle, although the fields had
      // shown the new size.
      EXPECT_EQ(video->ShowControls, c.objectControls) << what;
      EXPECT_EQ((std::vector<int32_t>{video->Left, video->Top, video->Right, video->Bottom}),
                (std::vector<int32_t>{10, 10, 210, 160}))
          << what;
      EXPECT_EQ(doc->GetUndoList().size(), steps) << what;
    }
  }
}

}  // namespace
}  // namespace kwtest
