// The plug-in, video and web settings pages on fixture objects, driven through their controls;
// each page is saved as artifacts/media_page_<kind>.png beside the test program for review.
#include <gtest/gtest.h>

#include <filesystem>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/dialog.h>
#include <wx/imagpng.h>
#include <wx/imagbmp.h>
#include <wx/textctrl.h>
#include <wx/timer.h>

#include "objects/DesignDocServices.h"
#include "objects/KivraPluginObject.h"
#include "objects/KivraVideoObject.h"
#include "objects/KivraWebObject.h"
#include "objects/PluginAboutDlg.h"
#include "objects/PluginHost.h"
#include "properties/pages/MediaSettingsPages.h"
#include "tests/common/ControlDrivers.h"
#include "tests/common/GuiTest.h"
#include "tests/common/TempConfigHome.h"
#include "tests/properties/pages/PageTestSupport.h"
#include "tests/shell/ScreenGrab.h"

namespace fs = std::filesystem;

namespace {

using kwtest::Check;
using kwtest::Choose;
using kwtest::Click;
using kwtest::Find;

bool Enabled(wxWindow* in, int id) { return in->FindWindow(id)->IsEnabled(); }

// Raises the window and waits until it is shown, then lets a further 150 ms pass through a
// condition that never holds, so that the screen copy finds it painted.
void SaveShot(wxWindow& window, const std::string& name) {
  window.Raise();
  window.Update();
  kwtest::WaitFor([&] { return window.IsShownOnScreen(); });
  kwtest::WaitFor([] { return false; }, std::chrono::milliseconds(150));
  kwtest::SaveScreenArtifact(window.GetScreenRect(), name);
}

// Makes a plain red 32 by 32 icon, registering the ICO handler if needed. A failed ASSERT leaves
// only this helper, not the test that called it.
void WriteIcon(const std::string& path) {
  if (!wxImage::FindHandler(wxBITMAP_TYPE_ICO)) wxImage::AddHandler(new wxICOHandler);
  wxImage image(32, 32);
  image.SetRGB(wxRect(0, 0, 32, 32), 200, 0, 0);
  ASSERT_TRUE(image.SaveFile(wxString::FromUTF8(path), wxBITMAP_TYPE_ICO));
}

// Adds what the video page asks for to the scripted services: the skin names a test sets, and a
// frame size of 320 by 265 for whatever path is given. Paths are noted in measured, so a test can
// also prove that a movie was not measured.
class CMediaPageServices : public kwtest::CScriptedPageServices {
 public:
  using CScriptedPageServices::CScriptedPageServices;
  std::vector<std::string> GetTransportSkinNames() override { return skins; }
  bool GetVideoFrameSize(const std::string& path, int32_t& width, int32_t& height) override {
    measured.push_back(path);
    width = 320;
    height = 265;
    return true;
  }
  std::vector<std::string> skins, measured;
};

// The Slider plug-in as the document lists it, for the plug-in page.
class CSliderDocServices : public CDesignDocServices {
 public:
  // The scan runs after both members exist and fills the file list that dlls already points to.
  explicit CSliderDocServices(const std::string& folder) { files.Scan(folder); }
  CObjectPluginDllList* GetObjectPluginDlls() override { return &dlls; }
  // Must stay above dlls, which takes its address: members are built in this order and destroyed
  // in reverse, so the list outlives its user.
  CObjectPluginFileList files;
  CObjectPluginDllList dlls{&files};
};

// Shows a page for the length of a scope. Declare it after the object it edits, so that the dialog
// is dismissed before the object is destroyed.
template <class Page>
struct SPageFixture {
  explicit SPageFixture(CKivraBaseObject& object) {
    page = new Page;
    dlg = new CSettingsPageDlg(nullptr, "Settings", page, object);
    dlg->Move(40, 40);
    dlg->Show();
  }
  ~SPageFixture() { dlg->Destroy(); }
  Page* page;
  CSettingsPageDlg* dlg;
};

class MediaPages : public kwtest::TempConfigHome {
 protected:
  void SetUp() override {
    if (!kwtest::HaveDisplay()) GTEST_SKIP() << "needs a display";
    TempConfigHome::SetUp();
    // The pages reach the services through this global pointer. It is cleared in TearDown because
    // services is a member and dies with the fixture.
    SetPropertyPageServices(&services);
  }
  void TearDown() override {
    SetPropertyPageServices(nullptr);
    if (kwtest::HaveDisplay()) TempConfigHome::TearDown();
  }
  // Declared before services, whose constructor needs its path; prompt likewise comes before the
  // scope that refers to it.
  kwtest::CTempFolder dir;
  CMediaPageServices services{dir.Path()};
  platform::ScriptedPrompt prompt;
  platform::ScopedPrompt promptScope{prompt};
};

// Follows the control bar from a skin that no longer exists to a newly chosen one, checking on the
// way which controls each choice disables.
TEST_F(MediaPages, VideoPageFallsBackFromAGoneSkinAndStoresTheControlBar) {
  services.skins = {"Chrome", "Blue"};
  CKivraVideoObject video;
  video.MovieFile = "Kivra\\Videos\\intro.ogv";
  video.ButtonMode = 2;
  video.SkinFile = "Gone";
  video.ApplyWindowMask = 1;
  video.TransparentImage = "Kivra\\Images\\Window Masks\\round.png";
  SPageFixture<CObPropVideoSettings> f(video);
  wxWindow* page = f.page;
  auto* bar = Find<wxChoice>(page, CObPropVideoSettings::IDC_CONTROLBAR);
  EXPECT_EQ(bar->GetStringSelection(), "Standard");
  // The mode is corrected in the object as the page opens, without waiting for OK. SkinFile is not
  // touched then and still reads "Gone" until Confirm.
  EXPECT_EQ(video.ButtonMode, 1) << "the missing skin is given up at once";
  // "None" and "Standard" come first, then the two skins in the order the services gave them, so
  // index 2 is "Chrome".
  ASSERT_EQ(bar->GetCount(), 4u);
  EXPECT_EQ(bar->GetString(2), "Chrome");
  SaveShot(*f.dlg, "media_page_video.png");

  // Without a control bar its time display, colours and labels have no use and are disabled;
  // choosing a skin enables the time display again.
  Choose(page, CObPropVideoSettings::IDC_CONTROLBAR, "None");
  for (int id : {CObPropVideoSettings::IDC_TIMEDISPLAY, CObPropVideoSettings::IDC_BACKCOLOR,
                 CObPropVideoSettings::IDC_CTRLBACKCOLOR, CObPropVideoSettings::IDC_CTRLFORECOLOR,
                 CObPropVideoSettings::IDC_SHOWCONTROLS, CObPropVideoSettings::IDC_SHOWSLIDER,
                 CObPropVideoSettings::IDC_LABEL_TIME, CObPropVideoSettings::IDC_LABEL_COLORS})
    EXPECT_FALSE(Enabled(page, id)) << id;
  Choose(page, CObPropVideoSettings::IDC_CONTROLBAR, "Blue");
  EXPECT_TRUE(Enabled(page, CObPropVideoSettings::IDC_TIMEDISPLAY));
  EXPECT_TRUE(Enabled(page, CObPropVideoSettings::IDC_MASKFILE));
  Check(page, CObPropVideoSettings::IDC_APPLYMASK, false);
  for (int id : {CObPropVideoSettings::IDC_MASKFILE, CObPropVideoSettings::IDC_MASKBROWSE,
                 CObPropVideoSettings::IDC_FITTRANS})
    EXPECT_FALSE(Enabled(page, id)) << id;
  Check(page, CObPropVideoSettings::IDC_LOOP, true);
  Choose(page, CObPropVideoSettings::IDC_TIMEDISPLAY, "Both");

  EXPECT_EQ(video.SkinFile, "Gone") << "nothing else before OK";
  ASSERT_TRUE(f.dlg->Confirm());
  EXPECT_EQ(video.ButtonMode, 2);
  EXPECT_EQ(video.SkinFile, "Blue");
  EXPECT_EQ(video.Loop, 1);
  EXPECT_EQ(video.TimeDisplayMode, 3);
  EXPECT_EQ(video.ApplyWindowMask, 0);
  EXPECT_EQ(video.MovieFile, "Kivra\\Videos\\intro.ogv");
}

TEST_F(MediaPages, OnlyTheFirstMovieSizesTheVideoAndTheMaskGoesToWindowMasks) {
  CKivraVideoObject video;
  video.Left = 10;
  video.Top = 20;
  video.Right = 110;
  video.Bottom = 120;
  SPageFixture<CObPropVideoSettings> f(video);
  // Taken one per Browse call: two movies and then the mask image.
  services.chosen = {"/media/first.ogv", "/media/second.ogv", "/media/round.png"};
  f.page->BrowseMovie();
  EXPECT_EQ(Find<wxTextCtrl>(f.page, CObPropVideoSettings::IDC_FILE)->GetValue(), "Kivra\\first.ogv");
  // Left 10 plus the width 320 gives 330, and top 20 plus the height 265 gives 285. The object is
  // resized at once, before OK.
  EXPECT_EQ(video.Right, 330);
  EXPECT_EQ(video.Bottom, 285);
  // A width unlike the movie's, so that a second resize would show. The second movie is not even
  // measured.
  video.Right = 200;
  f.page->BrowseMovie();
  EXPECT_EQ(video.Right, 200) << "a second movie keeps the author's size";
  EXPECT_EQ(services.measured.size(), 1u);
  Check(f.page, CObPropVideoSettings::IDC_APPLYMASK, true);
  f.page->BrowseMask();
  EXPECT_EQ(services.askedTypes,
            (std::vector<std::string>{"Videos", "Videos", "Images/Window Masks"}));
  ASSERT_TRUE(f.dlg->Confirm());
  EXPECT_EQ(video.MovieFile, "Kivra\\second.ogv");
  EXPECT_EQ(video.TransparentImage, "Kivra\\round.png");
  EXPECT_EQ(video.ApplyWindowMask, 1);
}

TEST_F(MediaPages, WebPageStoresTheAddressAndAFailedCopyKeepsIt) {
  CKivraWebObject web;
  web.InitialPage = "https://corvana.example";
  SPageFixture<CObPropWebSettings> f(web);
  auto* address = Find<wxTextCtrl>(f.page, CObPropWebSettings::IDC_ADDRESS);
  EXPECT_EQ(address->GetValue(), "https://corvana.example");
  SaveShot(*f.dlg, "media_page_web.png");
  address->SetValue("https://corvana.example/catalogue");
  // Makes the copy into the project fail. The address typed just before must survive the error
  // message, and OK must then store it.
  services.failAdd = true;
  services.chosen = {"/docs/guide.html"};
  Click(f.page, CObPropWebSettings::IDC_BROWSE);
  ASSERT_EQ(prompt.messages.size(), 1u);
  EXPECT_EQ(prompt.messages[0].text,
            "Failed to add file \"/docs/guide.html\"\nto resources.\n\nThe disk is full.");
  EXPECT_EQ(address->GetValue(), "https://corvana.example/catalogue");
  EXPECT_EQ(services.askedTypes, std::vector<std::string>{"Docs"});
  ASSERT_TRUE(f.dlg->Confirm());
  EXPECT_EQ(web.InitialPage, "https://corvana.example/catalogue");
}

// Drives the plug-in's modal dialog from a timer of whatever loop runs it.
class ModalStep {
 public:
  // Create this before the click that opens the modal dialog, since that click returns only when
  // the dialog is closed. The timer keeps firing inside the dialog's own event loop, where find
  // can see it.
  ModalStep(std::function<wxDialog*()> find, std::function<void(wxDialog&)> act)
      : m_find(std::move(find)), m_act(std::move(act)) {
    m_timer.Bind(wxEVT_TIMER, [this](wxTimerEvent&) {
      // After the first hit find is no longer called, so the action runs at most once.
      wxDialog* dialog = m_done ? nullptr : m_find();
      if (!dialog) return;
      m_done = true;
      // Deferred so that the timer handler returns before the action runs, as the action may close
      // the dialog.
      dialog->CallAfter([this, dialog] { m_act(*dialog); });
    });
    m_timer.Start(10);
  }
  // True once the dialog was found, which is just before the action itself runs.
  bool Done() const { return m_done; }

 private:
  std::function<wxDialog*()> m_find;
  std::function<void(wxDialog&)> m_act;
  bool m_done = false;
  // Declared last and so destroyed first: the timer stops before the functions its handler uses
  // are gone.
  wxTimer m_timer;
};

// Matches the exact title among visible top-level windows, passing over hidden dialogs; null tells
// ModalStep to look again at the next tick.
wxDialog* ShownDialog(const wxString& title) {
  for (wxWindow* window : wxTopLevelWindows) {
    auto* dialog = dynamic_cast<wxDialog*>(window);
    if (dialog && dialog->IsShown() && dialog->GetTitle() == title) return dialog;
  }
  return nullptr;
}

// Gives each test a temporary plug-in folder with a copy of the Slider plug-in, so that an icon
// can be added or removed beside it without touching the application's folder.
class PluginPage : public MediaPages {
 protected:
  void SetUp() override {
    MediaPages::SetUp();
    // A skip in the base SetUp returns only from that function, so it has to be checked before
    // going on.
    if (IsSkipped()) return;
    const fs::path slider = fs::path(KW_APP_DIR) / "Plugins/Objects/Slider/Slider.kwo";
    if (!fs::exists(slider)) GTEST_SKIP() << "the Slider plug-in is not built";
    fs::create_directories(plugins.Path("Slider"));
    fs::copy_file(slider, plugins.Path("Slider/Slider.kwo"));
  }
  // Both globals may still refer to things local to the finished test, the document services and
  // the captured variables, so they are reset before the base tears down.
  void TearDown() override {
    SetDesignDocServices(nullptr);
    CObPropPluginSettings::s_showAbout = nullptr;
    MediaPages::TearDown();
  }
  // The global gets a bare pointer, so the caller must keep the result for as long as a page is
  // using the plug-in lists.
  std::unique_ptr<CSliderDocServices> Install() {
    auto doc = std::make_unique<CSliderDocServices>(plugins.Path());
    SetDesignDocServices(doc.get());
    return doc;
  }
  kwtest::CTempFolder plugins;
};

TEST_F(PluginPage, ShowsThePluginsNameAboutBoxAndItsOwnDialog) {
  WriteIcon(plugins.Path("Slider/Slider.ico"));
  auto doc = Install();
  CKivraPluginObject object;
  object.DLLFile = "Slider\\Slider.kwo";
  object.Instance = CreateHostedPluginInstance(doc->dlls, object.DLLFile);
  ASSERT_TRUE(object.Instance);
  object.Instance->SetProperties("0,100");
  CObjectPluginDll* dll = doc->dlls.GetPluginDllForFile(object.DLLFile);
  ASSERT_NE(dll, nullptr);

  SPageFixture<CObPropPluginSettings> f(object);
  EXPECT_EQ(Find<wxTextCtrl>(f.page, CObPropPluginSettings::IDC_NAME)->GetValue().ToStdString(),
            dll->GetPluginName());
  EXPECT_FALSE(dll->GetPluginName().empty());
  SaveShot(*f.dlg, "media_page_plugin.png");

  std::string summary, information;
  bool icon = false;
  // Receives the filled-in About box instead of having it shown, and copies what the test
  // compares, since the box need not exist after the click.
  CObPropPluginSettings::s_showAbout = [&](CPluginAboutDlg& about) {
    summary = about.m_strSummary;
    information = about.m_strInformation;
    icon = about.m_hIcon.IsOk();
  };
  Click(f.page, CObPropPluginSettings::IDC_ABOUT);
  EXPECT_EQ(summary, CPluginAboutDlg::FormatSummary(dll->GetPluginName(), "Slider\\Slider.kwo",
                                                    dll->GetPluginVersion()));
  EXPECT_EQ(information, dll->GetAuthorInfo());
  EXPECT_TRUE(icon) << "the .ico beside the plug-in";
  // The page stays open between the two clicks, so the second shows that the icon is looked up
  // anew for each About box.
  fs::remove(plugins.Path("Slider/Slider.ico"));
  Click(f.page, CObPropPluginSettings::IDC_ABOUT);
  EXPECT_FALSE(icon) << "without it the designer's plug-in icon";

  // Set up ahead of the click on Properties. It writes 5 and 50 into the dialog's text boxes and
  // presses OK, turning "0,100" into "5,50".
  ModalStep step([] { return ShownDialog("Slider Properties"); }, [](wxDialog& dialog) {
    dynamic_cast<wxTextCtrl*>(dialog.FindWindow(1000))->SetValue("5");
    dynamic_cast<wxTextCtrl*>(dialog.FindWindow(1002))->SetValue("50");
    wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
    ok.SetEventObject(dialog.FindWindow(wxID_OK));
    dialog.FindWindow(wxID_OK)->GetEventHandler()->ProcessEvent(ok);
  });
  Click(f.page, CObPropPluginSettings::IDC_PROPERTIES);
  EXPECT_TRUE(step.Done());
  // The instance already has the new values before the settings page is confirmed, and Confirm
  // must then leave them alone.
  EXPECT_EQ(object.Instance->GetProperties(), "5,50") << "the plug-in's dialog changes it at once";
  ASSERT_TRUE(f.dlg->Confirm());
  EXPECT_EQ(object.Instance->GetProperties(), "5,50");
}

TEST_F(PluginPage, AFileOutsideThePluginFolderIsNeverLoaded) {
  auto doc = Install();
  // One path climbs out of the folder, one is absolute, and one lies inside but names no existing
  // file.
  for (const std::string file : {"..\\Slider\\Slider.kwo", "/tmp/Slider.kwo", "Slider\\Missing.kwo"}) {
    CKivraPluginObject object;
    object.DLLFile = "Slider\\Slider.kwo";
    object.Instance = CreateHostedPluginInstance(doc->dlls, object.DLLFile);
    ASSERT_TRUE(object.Instance);
    // Swapped only after a working instance was made, so the empty name and the unopened About box
    // must follow from the path, not from a missing instance.
    object.DLLFile = file;
    bool shown = false;
    CObPropPluginSettings::s_showAbout = [&](CPluginAboutDlg&) { shown = true; };
    SPageFixture<CObPropPluginSettings> f(object);
    EXPECT_EQ(Find<wxTextCtrl>(f.page, CObPropPluginSettings::IDC_NAME)->GetValue(), "") << file;
    Click(f.page, CObPropPluginSettings::IDC_ABOUT);
    EXPECT_FALSE(shown) << file;
  }
}

}  // namespace
