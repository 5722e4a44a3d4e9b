// The settings sheets over a saved project: values copied in, stored only on OK with one undo
// step when something changed, refusals that keep the sheet open, and the files that Add
// copied taken back on Cancel.
#include <filesystem>
#include <functional>

#include <wx/bookctrl.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/checklst.h>
#include <wx/choice.h>
#include <wx/listctrl.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>

#include <gtest/gtest.h>

#include "foundation/ResizePropSheet.h"
#include "platform/zip/Zip.h"
#include "settings/project/ProjectSheets.h"
#include "settings/project/SettingsPages.h"
#include "tests/common/ControlDrivers.h"
#include "tests/common/GuiTest.h"
#include "tests/document/DesignDocTestSupport.h"

namespace fs = std::filesystem;

namespace kwtest {
namespace {

// The result is null when the page at that index has another type, and the tests dereference it at
// once, so index and type have to follow the order of the sheet's pages.
template <typename T>
T* PageOf(CQXResizePropSheet& sheet, size_t index) {
  return dynamic_cast<T*>(sheet.GetBookCtrl()->GetPage(index));
}

// Fixture for the sheet tests: a saved and opened one-page project, with the hooks that would wait
// for a user replaced by scripted ones. A test calls Drive to say what happens in the sheet, then
// calls one of the Run...Sheet functions, which reaches that script through the runSheet hook.
class ProjectSheets : public DesignDocTest {
 protected:
  void SetUp() override {
    DesignDocTest::SetUp();
    // A fatal failure in the base SetUp returns from that function alone, so without this check
    // the lines below would go on with a document that may not be ready.
    if (HasFatalFailure()) return;
    MakePages("A");
    SaveAndOpenProject();
    // ProjectSheetHooks() hands out shared state that outlives the test. The copy is taken before
    // anything is replaced, so that TearDown can put it back.
    saved = ProjectSheetHooks();
    // Stands in for the file picker. It logs each request, for example "Audio/Music (several)",
    // and answers with the paths in picked; an empty picked returns false, as when the user
    // chooses nothing.
    ProjectSheetHooks().chooseFiles = [this](wxWindow*, const std::string& type,
                                             const std::string& sub, bool multiple,
                                             std::vector<std::string>& paths) {
      pickerCalls.push_back(type + "/" + sub + (multiple ? " (several)" : ""));
      paths = picked;
      return !picked.empty();
    };
    // Building and saving the project may leave the flag set, so it is cleared last; IsModified
    // then tells what the sheet did.
    doc->SetModifiedFlag(false);
  }
  void TearDown() override {
    // The installed lambdas capture this fixture, so they must be gone before it is destroyed.
    ProjectSheetHooks() = saved;
    DesignDocTest::TearDown();
  }
  // Runs the sheet with act, then presses OK (ok) or Cancel; a sheet still open after OK is
  // cancelled. The number of message boxes shown meanwhile.
  void Drive(const std::function<void(CQXResizePropSheet&)>& act, bool ok) {
    // Installs the script and returns; nothing runs until the test opens a sheet. The lambda
    // outlives this call, so act and ok are captured by value. It stays installed for later runs
    // until the next Drive replaces it.
    ProjectSheetHooks().runSheet = [this, act, ok](CQXResizePropSheet& sheet) {
      // ShowModal blocks, so the script has to be queued before it and runs once the modal loop
      // handles events. The reference to sheet stays valid because ShowModal has not returned by
      // then.
      sheet.CallAfter([this, act, ok, &sheet] {
        act(sheet);
        Click(sheet, ok ? wxID_OK : wxID_CANCEL);
        // A refused OK leaves the sheet on screen. The result is noted first, then Cancel is
        // pressed, since otherwise ShowModal would not return and the test would hang.
        stillOpen = sheet.IsShown();
        if (stillOpen) Click(sheet, wxID_CANCEL);
      });
      return sheet.ShowModal();
    };
  }
  // The file lies under "outside", apart from the project's resource folders, so adding it to the
  // project takes a copy.
  std::string Source(const std::string& name, const std::string& bytes = "data") {
    const std::string path = (fs::path(projects.Path()) / "outside" / name).string();
    WriteFile(path, bytes);
    return path;
  }
  // Tests compare this count before and after a run, so steps already in the list do not matter.
  size_t Steps() const { return doc->GetUndoList().size(); }

  CProjectSheetHooks saved;
  // picked is the input of the scripted picker and pickerCalls is its log, one entry for each
  // request.
  std::vector<std::string> picked, pickerCalls;
  bool stillOpen = false;
  // Passed to the Run functions, which open the sheet on this page and write back the page of the
  // last OK, so it carries over between the runs of one test.
  int start = 0;
};

// Three runs over the same project: an edit that is cancelled, an OK without edits and an OK with
// edits on all three pages. The first two are measured against the same step count, and the third
// has to add exactly one.
TEST_F(ProjectSheets, ProjectSettingsStoreOnOkWithOneStepAndCancelLeavesNothing) {
  KW_REQUIRE_DISPLAY();
  CKivraProjectInfo& info = doc->m_projectInfo;
  // 640 x 480 matches none of the window presets, so the sheet has to show "Custom". The width is
  // also the value that Undo must bring back at the end.
  info.Width = 640;
  info.Height = 480;
  // No page edit below touches this text; finding it unchanged after the last OK shows that
  // storing Company leaves its neighbours alone.
  info.EXEResourceInfo.Comments = "kept";
  const std::string oldTitle = info.WindowTitle;
  const size_t steps = Steps();
  std::string shownPreset;
  Drive(
      [&](CQXResizePropSheet& sheet) {
        auto* window = PageOf<CProjPropWindow>(sheet, 0);
        // Control values are copied out while the sheet exists and checked after the run, when the
        // sheet may be gone.
        shownPreset = window->m_preset->GetStringSelection().ToStdString();
        window->m_title->SetValue("Changed");
      },
      false);
  EXPECT_FALSE(RunProjectSettingsSheet(*doc, nullptr, start));
  EXPECT_EQ(shownPreset, "Custom");
  EXPECT_EQ(info.WindowTitle, oldTitle);
  EXPECT_EQ(Steps(), steps) << "Cancel records no step";
  EXPECT_FALSE(doc->IsModified());

  Drive([](CQXResizePropSheet&) {}, true);
  // False although OK was pressed: the result says whether something was stored, not which button
  // closed the sheet.
  EXPECT_FALSE(RunProjectSettingsSheet(*doc, nullptr, start));
  EXPECT_EQ(Steps(), steps) << "an OK that changes nothing records no step";

  Drive(
      [&](CQXResizePropSheet& sheet) {
        auto* window = PageOf<CProjPropWindow>(sheet, 0);
        window->m_title->SetValue("My Show");
        // SetValue on a text control raises a text event, so the page can follow the typing. With
        // 630 and 405 entered, the preset choice moves from "Custom" to the matching entry before
        // it is read below.
        window->m_width.Edit()->SetValue("630");
        window->m_height.Edit()->SetValue("405");
        shownPreset = window->m_preset->GetStringSelection().ToStdString();
        auto* version = PageOf<CProjPropVersionPage>(sheet, 1);
        version->m_replace->SetValue(true);
        version->m_texts[0]->SetValue("Corvana");
        // The largest accepted version part; the next test shows 65536 being refused.
        version->m_productVer[3].Edit()->SetValue("65535");
        auto* advanced = PageOf<CProjPropAdvanced>(sheet, 2);
        advanced->m_methods[2]->SetValue(true);
        // OK is pressed with this page in front, which is what makes start 2 afterwards.
        sheet.GetBookCtrl()->SetSelection(2);
      },
      true);
  EXPECT_TRUE(RunProjectSettingsSheet(*doc, nullptr, start));
  EXPECT_EQ(shownPreset, "Medium (with Menu Bar)");
  EXPECT_EQ(info.WindowTitle, "My Show");
  EXPECT_EQ(info.Width, 630);
  EXPECT_EQ(info.Height, 405);
  EXPECT_EQ(info.EXEResourceInfo.ReplaceVersionInfo, 1u);
  EXPECT_EQ(info.EXEResourceInfo.Company, "Corvana");
  EXPECT_EQ(info.EXEResourceInfo.ProductVer[3], 65535);
  EXPECT_EQ(info.EXEResourceInfo.Comments, "kept");
  EXPECT_EQ(info.MemMngMethod, 2);
  EXPECT_EQ(start, 2) << "the next run opens on the page of the last OK";
  EXPECT_TRUE(doc->IsModified());
  // Fatal on a mismatch, because front() on an empty list is undefined. New steps go to the front,
  // so this is the one just recorded.
  ASSERT_EQ(Steps(), steps + 1);
  EXPECT_EQ(doc->GetUndoList().front()->UndoName, "Project Settings");
  // A single Undo takes back the title and the width together, as both belong to the one step.
  doc->Undo();
  EXPECT_EQ(info.WindowTitle, oldTitle);
  EXPECT_EQ(info.Width, 640);
}

// Each row spoils one field and presses OK. The sheet must show one message, stay open and store
// nothing.
TEST_F(ProjectSheets, FieldsOutOfRangeKeepTheSheetOpen) {
  KW_REQUIRE_DISPLAY();
  const struct {
    const char* what;
    std::function<void(CQXResizePropSheet&)> act;
    const char* message;
  } cases[] = {
      {"product version part 65536",
       [](CQXResizePropSheet& sheet) {
         auto* version = PageOf<CProjPropVersionPage>(sheet, 1);
         // The version fields are disabled while this box is clear, so it is ticked before a part
         // is typed, as a user would have to.
         version->m_replace->SetValue(true);
         version->m_productVer[0].Edit()->SetValue("65536");
       },
       "Please enter an integer between 0 and 65535."},
      {"width 3001",
       [](CQXResizePropSheet& sheet) {
         PageOf<CProjPropWindow>(sheet, 0)->m_width.Edit()->SetValue("3001");
       },
       "Please enter an integer between 10 and 3000."},
      {"height that is no number",
       [](CQXResizePropSheet& sheet) {
         // Text that is no number gets the same range message as a number outside the range.
         PageOf<CProjPropWindow>(sheet, 0)->m_height.Edit()->SetValue("tall");
       },
       "Please enter an integer between 10 and 3000."},
  };
  for (const auto& c : cases) {
    // Both are members that keep the previous row's results. Left alone, old messages would spoil
    // the count of one, and an old true in stillOpen could hide a sheet that closed.
    prompt.messages.clear();
    stillOpen = false;
    Drive(c.act, true);
    EXPECT_FALSE(RunProjectSettingsSheet(*doc, nullptr, start)) << c.what;
    EXPECT_TRUE(stillOpen) << c.what;
    ASSERT_EQ(prompt.messages.size(), 1u) << c.what;
    EXPECT_EQ(prompt.messages[0].text, c.message) << c.what;
    // 1 and 630 are what the untouched project holds. Checking both after every row also shows
    // that one row's bad value does not reach the next.
    EXPECT_EQ(doc->m_projectInfo.EXEResourceInfo.ProductVer[0], 1) << c.what;
    EXPECT_EQ(doc->m_projectInfo.Width, 630) << c.what;
  }
}

TEST_F(ProjectSheets, PagesShowTheProjectsChoices) {
  KW_REQUIRE_DISPLAY();
  CKivraProjectInfo& info = doc->m_projectInfo;
  // The choices are written to the project before the sheet opens, so the pages have to pick them
  // up when they are filled.
  info.MemMngMethod = 2;
  info.EXEResourceInfo.ReplaceVersionInfo = 0;
  info.WindowStyle = 0;
  info.Resizable = 1;
  bool conserve = false, versionEnabled = true, enabledAfterTick = false;
  bool resizableAtKiosk = true, resizableEnabledAtKiosk = true, resizableBack = false;
  Drive(
      [&](CQXResizePropSheet& sheet) {
        auto* advanced = PageOf<CProjPropAdvanced>(sheet, 2);
        conserve = advanced->m_methods[2]->GetValue() &&
                   advanced->m_methods[2]->GetLabel() == "&Conserve memory";
        auto* version = PageOf<CProjPropVersionPage>(sheet, 1);
        versionEnabled = version->m_texts[0]->IsEnabled();
        version->m_replace->SetValue(true);
        // Ticking a check box from code raises no event, so the handler is called by hand.
        // UpdateStyleControls is called below for the same reason after a radio button is set.
        version->OnReplaceVersionClicked();
        enabledAfterTick = version->m_texts[6]->IsEnabled() &&
                           version->m_fileVer[0].Edit()->IsEnabled();
        auto* window = PageOf<CProjPropWindow>(sheet, 0);
        // Style 3 clears and disables the resizable box. Going back to style 0 brings the earlier
        // tick back, so the page remembers it: the box goes from 1 to off, to on, and to off again
        // with the last switch to style 3.
        window->m_styles[3]->SetValue(true);
        window->UpdateStyleControls();
        resizableAtKiosk = window->m_resizable->GetValue();
        resizableEnabledAtKiosk = window->m_resizable->IsEnabled();
        window->m_styles[0]->SetValue(true);
        window->UpdateStyleControls();
        resizableBack = window->m_resizable->GetValue();
        window->m_styles[3]->SetValue(true);
        window->UpdateStyleControls();
      },
      true);
  EXPECT_TRUE(RunProjectSettingsSheet(*doc, nullptr, start));
  EXPECT_TRUE(conserve);
  EXPECT_FALSE(versionEnabled);
  EXPECT_TRUE(enabledAfterTick);
  EXPECT_FALSE(resizableAtKiosk);
  EXPECT_FALSE(resizableEnabledAtKiosk);
  EXPECT_TRUE(resizableBack);
  EXPECT_EQ(info.WindowStyle, 3);
  EXPECT_EQ(info.Resizable, 0u) << "OK after the kiosk choice stores Resizable 0";
}

TEST_F(ProjectSheets, MusicAddKeepsGoingPastARefusedFileAndCancelTakesTheCopiesBack) {
  KW_REQUIRE_DISPLAY();
  doc->m_projectInfo.BackgroundMusic.Tracks = {"Kivra\\Audio\\old.ogg"};
  // The second path is never written to disk, so adding it fails between two files that can be
  // copied.
  picked = {Source("one.ogg"), (fs::path(projects.Path()) / "outside" / "missing.ogg").string(),
            Source("three.ogg")};
  std::vector<std::string> tracks, copies;
  Drive(
      [&](CQXResizePropSheet& sheet) {
        auto* music = PageOf<CProjPropBGAudioPg>(sheet, 0);
        music->AddTracks();
        tracks = music->m_tracks;
        // The paths are worked out while the list still holds the added tracks. copies[0] is the
        // track that was there before Add; copies[1] and copies[2] are the new files Cancel has to
        // remove.
        for (const std::string& t : tracks)
          copies.push_back(doc->m_projectResources.GetAbsolutePath(t));
      },
      false);
  EXPECT_FALSE(RunAudioSettingsSheet(*doc, nullptr, start));
  EXPECT_EQ(pickerCalls, (std::vector<std::string>{"Audio/Music (several)"}));
  EXPECT_EQ(tracks, (std::vector<std::string>{"Kivra\\Audio\\old.ogg", "Kivra\\Audio\\one.ogg",
                                              "Kivra\\Audio\\three.ogg"}));
  ASSERT_EQ(prompt.messages.size(), 1u);
  // rfind with position 0 can match at the start alone, so this checks the beginning of the
  // message and leaves the rest of its text open.
  EXPECT_EQ(prompt.messages[0].text.rfind("Failed to add file \"" + picked[1] + "\"\nto resources.",
                                          0),
            0u)
      << prompt.messages[0].text;
  EXPECT_EQ(doc->m_projectInfo.BackgroundMusic.Tracks,
            (std::vector<std::string>{"Kivra\\Audio\\old.ogg"}));
  ASSERT_EQ(copies.size(), 3u);
  EXPECT_FALSE(fs::exists(copies[1])) << "Cancel removes the copies Add made";
  EXPECT_FALSE(fs::exists(copies[2]));
  EXPECT_FALSE(doc->IsModified());

  // A file that was in the resources already stays there after a Cancel.
  const std::string inside = doc->m_projectResources.GetResourceFolderPath("Audio") + "/own.ogg";
  WriteFile(inside, "mine");
  // Same name and same bytes as the file inside, so Cancel can tell it from a fresh copy only by
  // knowing that Add did not create it.
  picked = {Source("own.ogg", "mine")};
  Drive([&](CQXResizePropSheet& sheet) { PageOf<CProjPropBGAudioPg>(sheet, 0)->AddTracks(); },
        false);
  RunAudioSettingsSheet(*doc, nullptr, start);
  EXPECT_TRUE(fs::exists(inside));

  const size_t steps = Steps();
  picked = {Source("one.ogg")};
  std::vector<std::string> order;
  Drive(
      [&](CQXResizePropSheet& sheet) {
        auto* music = PageOf<CProjPropBGAudioPg>(sheet, 0);
        music->AddTracks();
        // The list is old.ogg, one.ogg at this point. Selecting row 0 and dropping it on -1,
        // meaning below the last row, moves old.ogg to the end and gives one.ogg, old.ogg.
        music->SelectOnly({0});
        music->DropSelectedOn(-1);
        order = music->m_tracks;
        // An edit on the second page in the same run; together with the new track order it must
        // still make one undo step.
        PageOf<CProjPropDefaults>(sheet, 1)->m_volume.Edit()->SetValue("128");
      },
      true);
  EXPECT_TRUE(RunAudioSettingsSheet(*doc, nullptr, start));
  EXPECT_EQ(order, (std::vector<std::string>{"Kivra\\Audio\\one.ogg", "Kivra\\Audio\\old.ogg"}));
  EXPECT_EQ(doc->m_projectInfo.BackgroundMusic.Tracks, order);
  EXPECT_EQ(doc->m_projectInfo.BackgroundMusic.EffectsVolume, 128);
  EXPECT_TRUE(fs::exists(doc->m_projectResources.GetAbsolutePath("Kivra\\Audio\\one.ogg")));
  ASSERT_EQ(Steps(), steps + 1);
  EXPECT_EQ(doc->GetUndoList().front()->UndoName, "Project Audio Settings");
}

TEST_F(ProjectSheets, StartupMovieRefusesAFileOfTheOtherType) {
  KW_REQUIRE_DISPLAY();
  const std::string video = doc->m_projectResources.GetResourceFolderPath("Videos") + "/clip.avi";
  WriteFile(video, "RIFF\x10\0\0\0AVI LIST");
  CIntroVideoSettings& intro = doc->m_projectInfo.IntroVideo;
  intro.UseIntroVideo = 1;
  intro.VideoType = 1;
  intro.VideoFileName = "Kivra\\Videos\\clip.avi";
  // Nothing is edited, so the refusal comes from the values the project brought along: type 1 with
  // an .avi file.
  Drive([](CQXResizePropSheet&) {}, true);
  EXPECT_FALSE(RunStartupMovieSheet(*doc, nullptr));
  EXPECT_TRUE(stillOpen);
  ASSERT_EQ(prompt.messages.size(), 1u);
  EXPECT_EQ(prompt.messages[0].text, "The selected intro video file is not a Flash file");

  bool borderEnabled = true;
  Drive(
      [&](CQXResizePropSheet& sheet) {
        auto* page = PageOf<CProjPropIntroVideo>(sheet, 0);
        // Type 0 fits the .avi file, so the same project now passes the check on OK.
        page->m_types[0]->SetValue(true);
        page->m_titleBar->SetValue(true);
        page->UpdateDependentControls();
        borderEnabled = page->m_border->IsEnabled();
      },
      true);
  EXPECT_TRUE(RunStartupMovieSheet(*doc, nullptr));
  EXPECT_FALSE(borderEnabled);
  EXPECT_EQ(intro.VideoType, 0);
  EXPECT_EQ(intro.TitleBar, 1);
  // The title bar disables the border box but does not clear it, so 1 is still stored. The
  // resizable box in the project settings behaves differently and stores 0 when it is disabled.
  EXPECT_EQ(intro.UseBorder, 1);
  EXPECT_EQ(doc->GetUndoList().front()->UndoName, "Project Startup Movie");
}

// Adds a folder of detection modules to the fixture, which the tests pass to RunDependenciesSheet
// in place of the installed one.
class DependencySheet : public ProjectSheets {
 protected:
  void SetUp() override {
    ProjectSheets::SetUp();
    if (HasFatalFailure()) return;
    detect = fs::path(projects.Path()) / "Detect";
    fs::create_directories(detect);
    // The authored modules of the installation, zipped as the build's packaging does.
    const fs::path sources =
        fs::path(KW_TEST_DATA_DIR).parent_path().parent_path().parent_path() / "data" /
        "Plugins" / "Detect";
    for (const char* name : {"DirectX", "MediaPlayer"}) {
      platform::zip::Writer w;
      ASSERT_EQ(w.Open((detect / (std::string(name) + ".det")).string()), platform::zip::kOk);
      // Files go in under their bare names, so they sit at the root of the archive whatever folder
      // they came from.
      for (const auto& entry : fs::directory_iterator(sources / name))
        ASSERT_EQ(w.AddFile(entry.path().filename().string(), entry.path().string(), 5, ""),
                  platform::zip::kOk);
      ASSERT_EQ(w.Commit(), platform::zip::kOk);
    }
  }
  fs::path detect;
};

// The project needs one technology that has a module in the folder, DirectX.det, and one that has
// none, Gone.det. The sheet lists the modules, so Gone.det never shows there and must still
// survive an OK.
TEST_F(DependencySheet, TicksAreStoredOnlyOnOkAndUnknownTechnologiesStay) {
  KW_REQUIRE_DISPLAY();
  auto add = [&](const std::string& file, const std::string& name) {
    auto item = std::make_unique<CMissingTechnologyItem>();
    item->FileName = file;
    item->TechName = name;
    item->MinVer = "1";
    doc->m_requiredTechs.push_back(std::move(item));
  };
  add("DirectX.det", "DX");
  add("Gone.det", "Gone");
  std::vector<std::string> entries;
  Drive(
      [&](CQXResizePropSheet& sheet) {
        auto* page = PageOf<CProjSettingsMissingTech>(sheet, 0);
        // A failed ASSERT leaves just this lambda; Drive then still presses its button, so the
        // sheet closes.
        ASSERT_EQ(page->m_entries.Count(), 2);
        for (unsigned i = 0; i < page->m_list->GetCount(); ++i)
          entries.push_back(page->m_list->GetString(i).ToStdString() +
                            (page->m_list->IsChecked(i) ? " [x]" : ""));
        // Changes the page's own copy of the entries. The Cancel that follows must drop it, and
        // the next run starts with DX ticked again.
        page->m_entries.Entry(0).ticked = false;  // "DX (1+)"
      },
      false);
  EXPECT_FALSE(RunDependenciesSheet(*doc, nullptr, start, detect.string()));
  // DX shows the name and version 1 held by the project, while the entry the project does not
  // require shows those of its module.
  EXPECT_EQ(entries, (std::vector<std::string>{"DX (1+) [x]", "Windows Media Player (9.0.0.0+)"}));
  ASSERT_EQ(doc->m_requiredTechs.size(), 2u) << "Cancel keeps the project's list";

  const size_t steps = Steps();
  Drive(
      [&](CQXResizePropSheet& sheet) {
        auto* page = PageOf<CProjSettingsMissingTech>(sheet, 0);
        ASSERT_EQ(page->m_entries.Count(), 2);
        page->m_list->SetSelection(1);
        // Selecting a row from code raises no event, so the page is told by hand. OnGridValue then
        // applies "11" to the second entry and leaves DirectX at 1.
        page->OnSelectionChanged();
        page->m_entries.Entry(1).ticked = true;
        page->OnGridValue("Minimum Version", wxVariant(wxString("11")));
        auto* texts = PageOf<CProjSettingsMTDialog>(sheet, 1);
        texts->m_title->SetValue("Missing");
      },
      true);
  EXPECT_TRUE(RunDependenciesSheet(*doc, nullptr, start, detect.string()));
  std::vector<std::string> stored;
  for (const auto& item : doc->m_requiredTechs)
    stored.push_back(item->FileName + " " + item->MinVer);
  // Ticked entries come first in list order, then the ones without a module, so Gone.det moves
  // behind the newly added MediaPlayer.det.
  EXPECT_EQ(stored, (std::vector<std::string>{"DirectX.det 1", "MediaPlayer.det 11", "Gone.det 1"}));
  EXPECT_EQ(doc->m_missingTech.DlgTitle, "Missing");
  ASSERT_EQ(Steps(), steps + 1);
  EXPECT_EQ(doc->GetUndoList().front()->UndoName, "Project Dependencies");
  doc->Undo();
  EXPECT_EQ(doc->m_requiredTechs.size(), 2u);
}

}  // namespace
}  // namespace kwtest
