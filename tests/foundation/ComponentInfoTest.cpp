/*
 * Tests how installed component versions are found and compared, how version texts are read from
 * DLL files, and how the missing-components dialog uses the comparison. Most version tests replace
 * the real lookup by a process-wide source that lasts for one scope, while the file tests build
 * small DLLs in a temporary directory. The dialog tests go from the list's contents for given
 * versions to the stored choice not to show the dialog again.
 */
#include <array>
#include <filesystem>
#include <optional>

#include <gtest/gtest.h>
#include <wx/checkbox.h>
#include <wx/timer.h>
#include <wx/vlbox.h>

#include "foundation/ComponentInfo.h"
#include "foundation/MissingControlsDlg.h"
#include "platform/profile/Profile.h"
#include "tests/common/GuiTest.h"
#include "tests/common/PeFixture.h"
#include "tests/common/TempConfigHome.h"

namespace fs = std::filesystem;

namespace {

using Installed = std::optional<std::array<uint16_t, 4>>;

// Installs fixed versions for the two components for one test.
struct FakeComponents {
  // The lambda copies both values, so the source does not depend on the constructor's arguments
  // staying alive. An empty optional reports the component as not installed and leaves the output
  // untouched. Component 0 is Flash and any other index gets the browser's version.
  FakeComponents(Installed flash, Installed browser) {
    CComponentInfo::SetVersionSource([flash, browser](int component, uint16_t v[4]) {
      const Installed& which = component == 0 ? flash : browser;
      if (!which) return false;
      for (int i = 0; i < 4; ++i) v[i] = (*which)[i];
      return true;
    });
  }
  // The source is static state of CComponentInfo, so it is cleared here to keep the fixed versions
  // out of later tests.
  ~FakeComponents() { CComponentInfo::SetVersionSource(nullptr); }
};

}  // namespace

TEST(ComponentInfo, NoFlashPlayerOnThisPlatform) {
  CComponentInfo info;
  // Starting from sevens shows that a failed query writes zeros rather than leaving the caller's
  // numbers alone.
  int v[4] = {7, 7, 7, 7};
  EXPECT_FALSE(info.GetFlashPlayerVersion(&v[0], &v[1], &v[2], &v[3]));
  EXPECT_EQ(v[0] + v[1] + v[2] + v[3], 0);
  EXPECT_EQ(CComponentInfo::InstalledVersionText(CComponentInfo::kFlashPlayer), "0.0.0.0");
  EXPECT_FALSE(info.IsFlashPlayerNewerThan("6.0.0.0"));
  EXPECT_FALSE(info.IsFlashPlayerNewerThan("0.0.0.0"));
  // The web view's version is WebKitGTK's when its backend is there.
  if (info.GetWebBrowserControlVersion(&v[0], &v[1], &v[2], &v[3])) {
    EXPECT_GE(v[0], 2);
    EXPECT_TRUE(info.IsWebBrowserControlNewerThan("1.0"));
  }
}

TEST(ComponentInfo, NewerMeansStrictlyGreater) {
  FakeComponents fake(std::array<uint16_t, 4>{6, 0, 0, 0}, std::array<uint16_t, 4>{2, 40, 5, 0});
  CComponentInfo info;
  EXPECT_FALSE(info.IsFlashPlayerNewerThan("6.0.0.0"));
  EXPECT_TRUE(info.IsFlashPlayerNewerThan("5.9"));
  EXPECT_TRUE(info.IsWebBrowserControlNewerThan("2.40.4.9"));
  EXPECT_FALSE(info.IsWebBrowserControlNewerThan("2.40.5"));
  int v[4];
  EXPECT_TRUE(info.GetWebBrowserControlVersion(&v[0], &v[1], &v[2], &v[3]));
  EXPECT_EQ(v[1], 40);
}

class FileVersions : public ::testing::Test {
 protected:
  void SetUp() override {
    // The skip returns from SetUp before a directory exists, so dir stays empty and TearDown
    // removes nothing.
    if (!kwtest::HavePeTools()) GTEST_SKIP() << "binutils-mingw-w64-i686 is not installed";
    // mkdtemp replaces the X characters in place, so the template has to be a writable array.
    char tmpl[] = "/tmp/kw-ver-XXXXXX";
    dir = mkdtemp(tmpl);
  }
  void TearDown() override {
    if (!dir.empty()) fs::remove_all(dir);
  }
  std::string Build(const std::string& name, const std::string& strings, const std::string& var) {
    EXPECT_TRUE(kwtest::BuildPeFromResourceScript(
        dir, name, kwtest::VersionScript("1,2,3,4", "5,6,7,8", strings, var)));
    return dir + "/" + name;
  }
  std::string dir;
};

TEST_F(FileVersions, ProductAndFileVersionTexts) {
  const std::string translation = "    VALUE \"Translation\", 0x409, 1200\n";
  const std::string named = Build("named.dll", "      VALUE \"ProductVersion\", \"6.0 Gold\"\n", translation);
  EXPECT_EQ(GetProductVersionString(named), "6.0 Gold");
  EXPECT_EQ(GetFileVersionString(named), "1.2.3.4");

  // A translation but no "ProductVersion" string: the fixed product version, not the file's.
  const std::string unnamed = Build("unnamed.dll", "      VALUE \"FileVersion\", \"1.2.3.4\"\n", translation);
  EXPECT_EQ(GetProductVersionString(unnamed), "5.6.7.8");

  // An empty "ProductVersion" string counts as none.
  const std::string empty = Build("empty.dll", "      VALUE \"ProductVersion\", \"\"\n", translation);
  EXPECT_EQ(GetProductVersionString(empty), "5.6.7.8");

  // No translation: no product version, even with fixed information.
  const std::string untranslated = Build("untranslated.dll", "      VALUE \"ProductVersion\", \"9\"\n", "");
  EXPECT_EQ(GetProductVersionString(untranslated), "");
  EXPECT_EQ(GetFileVersionString(untranslated), "1.2.3.4");

  // A file that cannot be found gives empty texts, not 0.0.0.0.
  EXPECT_EQ(GetProductVersionString(dir + "/missing.dll"), "");
  EXPECT_EQ(GetFileVersionString(dir + "/missing.dll"), "");
}

TEST(MissingControlsDlg, ListsWhatIsOlderThanRequired) {
  KW_REQUIRE_DISPLAY();
  using V = std::array<uint16_t, 4>;
  struct Case {
    const char* name;
    Installed flash, browser;
    // Component indices in the order in which the rows are expected; an empty vector means the
    // dialog has nothing to report.
    std::vector<int> listed;
  } cases[] = {
      {"this platform: no Flash, a current web view", std::nullopt, V{2, 40, 5, 0}, {0}},
      {"Flash exactly the minimum", V{6, 0, 0, 0}, V{2, 0, 0, 0}, {}},
      {"old Flash and old web view", V{5, 0, 42, 0}, V{1, 10, 0, 0}, {0, 1}},
      {"nothing installed", std::nullopt, std::nullopt, {0, 1}},
      {"only the web view missing", V{9, 0, 0, 0}, std::nullopt, {1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeComponents fake(c.flash, c.browser);
    auto* dlg = new CMissingControlsDlg(nullptr);
    // FillList returns whether anything was listed, and it is called before the dialog is shown.
    EXPECT_EQ(dlg->FillList(), !c.listed.empty());
    ASSERT_EQ(dlg->GetItemCount(), static_cast<int>(c.listed.size()));
    for (size_t i = 0; i < c.listed.size(); ++i) {
      EXPECT_EQ(dlg->GetItemValue(static_cast<int>(i)), c.listed[i]);
      const auto& comp = CMissingControlsDlg::Components()[c.listed[i]];
      const std::string name = c.listed[i] == 0 ? "Macromedia Flash Player" : "WebKitGTK web browser control";
      EXPECT_EQ(dlg->GetItemText(static_cast<int>(i)),
                name + "\n" + comp.minimum + "\n" + comp.downloadUrl + "\nDouble-click Here");
    }
    if (!c.listed.empty()) {
      dlg->Show();
      EXPECT_TRUE(kwtest::WaitFor([&] { return dlg->IsShownOnScreen(); }));
      EXPECT_EQ(dlg->GetList()->GetItemCount(), c.listed.size());
      EXPECT_GE(dlg->GetList()->GetSize().GetHeight(), 60);
    } else {
      // With nothing to list the dialog ends at once as if Continue had been pressed.
      EXPECT_EQ(dlg->ShowModal(), wxID_OK);
      EXPECT_FALSE(dlg->IsShown());
    }
    dlg->Destroy();
    // Destroying a top-level window is deferred, so the event loop runs for up to half a second to
    // let the dialog go before the next case creates its own.
    kwtest::WaitFor([] { return wxTopLevelWindows.IsEmpty(); }, std::chrono::milliseconds(500));
  }
}

class MissingControlsProfile : public kwtest::TempConfigHome {};

TEST_F(MissingControlsProfile, DontShowAgainIsStoredAndHonoured) {
  KW_REQUIRE_DISPLAY();
  FakeComponents fake(std::nullopt, std::array<uint16_t, 4>{2, 40, 0, 0});
  bool shown = false;
  // Ticks the box and presses Continue once the modal dialog is up; a guard ends a dialog
  // that should not have appeared.
  wxTimer driver;
  // ShowUnlessSuppressed blocks while its modal dialog is open, so only something running inside
  // the dialog's event loop can press the button. The timer does that every 50 ms and ignores
  // windows that are not this dialog or are not yet modal.
  driver.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
    for (wxWindow* w : wxTopLevelWindows) {
      auto* dlg = dynamic_cast<CMissingControlsDlg*>(w);
      if (!dlg || !dlg->IsModal()) continue;
      shown = true;
      dlg->GetDontShowCheck()->SetValue(true);
      // The button event is handed straight to the dialog, so no mouse or screen position is
      // involved.
      wxCommandEvent click(wxEVT_BUTTON, wxID_OK);
      click.SetEventObject(dlg);
      dlg->ProcessWindowEvent(click);
    }
  });
  driver.Start(50);
  CMissingControlsDlg::ShowUnlessSuppressed(nullptr);
  EXPECT_TRUE(shown);
  Restart();
  // Section and key must match what the dialog writes, letter for letter.
  EXPECT_EQ(platform::profile::GetInt("MissingControlsDlg", "Supress", 0), 1);

  // The timer is still running, so a dialog that did appear would set the flag and be closed
  // instead of blocking the test.
  shown = false;
  CMissingControlsDlg::ShowUnlessSuppressed(nullptr);
  EXPECT_FALSE(shown);
  driver.Stop();
}
