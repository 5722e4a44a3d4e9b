// The Quick Action page in a small host dialog, driven through its kind list and the kinds'
// settings dialogs; every kind is saved as artifacts/quick_action_<code>.png for review.
#include <gtest/gtest.h>

#include <filesystem>

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/dialog.h>
#include <wx/hyperlink.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "properties/quickaction/ActionPropsDlgs.h"
#include "properties/quickaction/AutorunActionTab.h"
#include "tests/common/ControlDrivers.h"
#include "tests/common/GuiTest.h"
#include "tests/common/TempConfigHome.h"
#include "tests/properties/pages/PageTestSupport.h"
#include "tests/shell/ScreenGrab.h"

namespace fs = std::filesystem;

namespace {

using kwtest::Choose;
using kwtest::Click;

// A wrong id or control type fails the test but still yields an empty string, so the caller can go
// on without touching a null pointer.
wxString Text(wxWindow* in, int id) {
  auto* t = dynamic_cast<wxTextCtrl*>(in->FindWindow(id));
  EXPECT_NE(t, nullptr) << id;
  return t ? t->GetValue() : wxString();
}

// The picture is taken from the screen area, so the window has to be in front and visible first.
// The second wait has a condition that never holds; it runs out its 150 ms to give the controls
// time to paint.
void SaveShot(wxWindow& window, const std::string& name) {
  window.Raise();
  window.Update();
  kwtest::WaitFor([&] { return window.IsShownOnScreen(); });
  kwtest::WaitFor([] { return false; }, std::chrono::milliseconds(150));
  kwtest::SaveScreenArtifact(window.GetScreenRect(), name);
}

// The page in a dialog, as a properties sheet holds it.
struct STabHost {
  // The page gets its list, heading and help topic before Create makes its controls. The list is
  // passed by address and written when the page is left, so it must outlive the host.
  explicit STabHost(CQuickActionList& list) {
    dlg = new wxDialog(nullptr, wxID_ANY, "Button Properties", wxDefaultPosition, wxDefaultSize,
                       wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER);
    tab = new CAutorunActionTab;
    tab->SetActionList(&list);
    tab->SetHeading("When Object is Clicked");
    tab->SetHelpTopic("BUTTON_ACTION");
    tab->Create(dlg);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(tab, 1, wxEXPAND | wxALL, 6);
    dlg->SetSizerAndFit(sizer);
    dlg->Move(40, 40);
    dlg->Show();
  }
  // Destroy also removes the page, which is a child window of the dialog, so neither pointer is
  // deleted separately.
  ~STabHost() { dlg->Destroy(); }
  // The settings dialog of the kind selected now. Ask again after switching kinds, because the
  // answer changes with the selection.
  wxWindow* Shown() const { return tab->GetShownDialog(); }
  void Kind(const wxString& name) { Choose(tab, CAutorunActionTab::IDC_KIND, name); }
  wxDialog* dlg;
  CAutorunActionTab* tab;
};

class CQuickActionServices : public kwtest::CScriptedPageServices {
 public:
  using CScriptedPageServices::CScriptedPageServices;
  // Hands out the queued folders from front to back. With an empty queue it returns false and
  // leaves the path alone, as when no folder is picked.
  bool ChooseProjectFolder(wxWindow*, std::string& relative) override {
    if (folders.empty()) return false;
    relative = folders.front();
    folders.pop_front();
    return true;
  }
  std::vector<std::string> GetPageNames() override { return pages; }
  std::deque<std::string> folders;
  std::vector<std::string> pages{"Intro", "Contents", "Credits"};
};

class QuickActionTab : public kwtest::TempConfigHome {
 protected:
  void SetUp() override {
    // The skip returns from SetUp at once, so without a display the base class is never set up.
    // TearDown still runs and tests the same condition before undoing the base.
    if (!kwtest::HaveDisplay()) GTEST_SKIP() << "needs a display";
    TempConfigHome::SetUp();
    SetPropertyPageServices(&services);
  }
  void TearDown() override {
    // Both settings are global and may refer to this fixture: the services are a member and a root
    // folder function can capture it. They are cleared before the fixture is destroyed.
    SetQuickActionRootFolder(nullptr);
    SetPropertyPageServices(nullptr);
    if (kwtest::HaveDisplay()) TempConfigHome::TearDown();
  }
  // Members are made in the order of declaration. The services need the path of dir, and the
  // prompt scope needs the prompt, so this order must stay.
  kwtest::CTempFolder dir;
  CQuickActionServices services{dir.Path()};
  platform::ScriptedPrompt prompt;
  platform::ScopedPrompt promptScope{prompt};
  CQuickActionList list;
};

TEST_F(QuickActionTab, EveryKindShowsItsDialogAndTheListKeepsCodeOrder) {
  STabHost host(list);
  wxChoice* kinds = host.tab->GetKindList();
  ASSERT_EQ(kinds->GetCount(), 11u);
  EXPECT_EQ(kinds->GetStringSelection(), "None");
  EXPECT_EQ(host.tab->FindWindow(CAutorunActionTab::IDC_KIND_GROUP)->GetLabel(),
            "When Object is Clicked");
  const char* const texts[] = {"No action will be performed.",
                               "This action will toggle the play state of the background music.",
                               "This action will exit the application."};
  // textKinds[i] is the kind whose dialog shows texts[i]; the two arrays must be kept in step,
  // along with the count of 3 in the loop.
  const int textKinds[] = {AAT_NONE, AAT_BACKGROUND_MUSIC, AAT_EXIT};
  // The position in the list equals the kind's code, so one counter serves for selecting, for the
  // picture's name and for the comparison with the AAT_ values.
  for (int kind = 0; kind < 11; ++kind) {
    host.tab->SelectKind(kind);
    wxWindow* shown = host.Shown();
    ASSERT_NE(shown, nullptr) << kind;
    EXPECT_TRUE(shown->IsShown()) << kind;
    SaveShot(*host.dlg, "quick_action_" + std::to_string(kind) + ".png");
    for (int i = 0; i < 3; ++i) {
      if (textKinds[i] == kind) {
        EXPECT_EQ(shown->FindWindow(CActionPropsTextDlg::IDC_TEXT)->GetLabel(), texts[i]);
      }
    }
  }
  host.tab->SelectKind(AAT_RUN_PROGRAM);
  EXPECT_EQ(host.Shown()->FindWindow(CActionPropsRunProgram::IDC_BROWSE_FILE)->GetToolTipText(),
            "Browse for file");
  EXPECT_EQ(host.Shown()->FindWindow(CActionPropsRunProgram::IDC_BROWSE_FOLDER)->GetToolTipText(),
            "Browse for folder");
  // Help: the link opens the kind's topic, F1 the page's.
  wxHyperlinkEvent link(host.tab->FindWindow(CAutorunActionTab::IDC_HELP_LINK),
                        CAutorunActionTab::IDC_HELP_LINK, wxEmptyString);
  // ProcessEvent runs the handler before it returns, so the recorded topics can be compared
  // without waiting.
  host.tab->FindWindow(CAutorunActionTab::IDC_HELP_LINK)->GetEventHandler()->ProcessEvent(link);
  wxHelpEvent f1(wxEVT_HELP, host.tab->GetId());
  f1.SetEventObject(host.tab);
  host.tab->GetEventHandler()->ProcessEvent(f1);
  EXPECT_EQ(services.topics, (std::vector<std::string>{"RUN_PROGRAM", "BUTTON_ACTION"}));
}

TEST_F(QuickActionTab, ShowPageEnablesThePageListOnlyForASpecificPage) {
  STabHost host(list);
  host.Kind("Show Page");
  wxWindow* jump = host.Shown();
  ASSERT_NE(jump, nullptr);
  auto* pages = dynamic_cast<wxChoice*>(jump->FindWindow(CActionPropsJumpToPage::IDC_PAGE));
  EXPECT_EQ(pages->GetCount(), 3u);
  // The first page is preselected even while the list is disabled, so switching to "Specific Page"
  // starts with a valid target.
  EXPECT_EQ(pages->GetStringSelection(), "Intro");
  EXPECT_FALSE(pages->IsEnabled());
  EXPECT_FALSE(jump->FindWindow(CActionPropsJumpToPage::IDC_PAGE_LABEL)->IsEnabled());
  Choose(jump, CActionPropsJumpToPage::IDC_JUMPTYPE, "Specific Page");
  EXPECT_TRUE(pages->IsEnabled());
  EXPECT_TRUE(jump->FindWindow(CActionPropsJumpToPage::IDC_PAGE_LABEL)->IsEnabled());
  Choose(jump, CActionPropsJumpToPage::IDC_PAGE, "Credits");
  // Another kind and back: the choices stay.
  host.Kind("Send Email");
  dynamic_cast<wxTextCtrl*>(host.Shown()->FindWindow(CActionPropsOpenEmail::IDC_ADDRESS))
      ->SetValue("info@corvana.example");
  host.Kind("Show Page");
  // The pointer taken before the switch is still good, because the dialog of a kind is kept when
  // another kind is shown.
  EXPECT_EQ(pages->GetStringSelection(), "Credits");
  // Leaving the page is what writes the choices into the list. "Specific Page" is stored as jump
  // type 6 together with the page's name.
  ASSERT_TRUE(host.tab->OnKillActive());
  ASSERT_EQ(list.size(), 1u);
  const auto& stored = dynamic_cast<const CAutorunActionJumpToPage&>(*list.front());
  EXPECT_EQ(stored.JumpType, 6);
  EXPECT_EQ(stored.TargetPage, "Credits");
}

// The target is not among the three page names the services return. The list then has no
// selection, but the stored name must survive both opening and leaving the page.
TEST_F(QuickActionTab, AShowPageTargetThatIsGoneStaysNamedAndIsReported) {
  auto jump = std::make_unique<CAutorunActionJumpToPage>();
  jump->JumpType = 6;
  jump->TargetPage = "Old Credits";
  list.push_back(std::move(jump));
  STabHost host(list);
  EXPECT_EQ(host.tab->GetKindList()->GetStringSelection(), "Show Page");
  auto* pages = dynamic_cast<wxChoice*>(host.Shown()->FindWindow(CActionPropsJumpToPage::IDC_PAGE));
  EXPECT_EQ(pages->GetSelection(), wxNOT_FOUND) << "not quietly the first page";
  SaveShot(*host.dlg, "quick_action_missing_page.png");
  // OK keeps the author on the page, so OnKillActive returns false. Cancel, given further down,
  // lets the page go with the missing target unchanged.
  prompt.answers = {platform::MessageAnswer::Ok};
  EXPECT_FALSE(host.tab->OnKillActive());
  ASSERT_EQ(prompt.messages.size(), 1u);
  EXPECT_NE(prompt.messages[0].text.find("The page \"Old Credits\" to show no longer exists."),
            std::string::npos);
  prompt.answers = {platform::MessageAnswer::Cancel};
  EXPECT_TRUE(host.tab->OnKillActive());
  EXPECT_EQ(dynamic_cast<const CAutorunActionJumpToPage&>(*list.front()).TargetPage, "Old Credits");
}

TEST_F(QuickActionTab, TheFileKindsBrowseWithoutTheGalleryTab) {
  STabHost host(list);
  // The two document kinds ask for "Docs" files, the other two give no type. No file is queued in
  // the services, so only the request itself is checked.
  const struct {
    const char* kind;
    int browse;
    const char* type;
  } cases[] = {
      {"Open Document", CActionPropsOpenDocument::IDC_BROWSE, "Docs"},
      {"Print Document", CActionPropsPrintDocument::IDC_BROWSE, "Docs"},
      {"Play Multimedia", CActionPropsPlayMultimedia::IDC_BROWSE, ""},
      {"Run Program", CActionPropsRunProgram::IDC_BROWSE_FILE, ""},
  };
  for (const auto& c : cases) {
    host.Kind(c.kind);
    Click(host.Shown(), c.browse);
    ASSERT_FALSE(services.askedTypes.empty()) << c.kind;
    // Each click adds one entry to the recorded requests, so back() belongs to the click just
    // made.
    EXPECT_EQ(services.askedTypes.back(), c.type) << c.kind;
    EXPECT_TRUE(services.galleryHidden.back()) << c.kind;
  }
  EXPECT_EQ(services.askedTypes.size(), 4u);
}

TEST_F(QuickActionTab, BrowsedPathsAreStoredRawAndAFailedCopyChangesNothing) {
  fs::create_directories(dir.Path("Kivra"));
  // Puts a real file where the stored path Kivra\guide.pdf leads from the root folder set on the
  // next line.
  kwtest::WriteFile(dir.Path("Kivra/guide.pdf"), "%PDF");
  SetQuickActionRootFolder([this] { return dir.Path(); });
  STabHost host(list);
  host.Kind("Explore Folder");
  // One answer for each of the two browse clicks below, used in this order.
  services.folders = {"Docs\\Manuals", "_SourceFolder"};
  Click(host.Shown(), CActionPropsExploreFolder::IDC_BROWSE);
  EXPECT_EQ(Text(host.Shown(), CActionPropsExploreFolder::IDC_FOLDER), "Docs\\Manuals");
  // Points at the entry's own action, which stays the same object over both clicks. The second
  // browse can therefore be checked through the same pointer.
  const auto* explore = dynamic_cast<const CAutorunActionExploreFolder*>(
      host.tab->GetFlow().GetSelectedEntry()->GetAction());
  EXPECT_EQ(explore->Folder, "Docs\\Manuals") << "the browse saves the dialog into its action";
  Click(host.Shown(), CActionPropsExploreFolder::IDC_BROWSE);
  EXPECT_EQ(explore->Folder, "_SourceFolder");

  host.Kind("Open Document");
  // The first pick is added to the project and becomes a project path; the second meets the
  // failure switched on below.
  services.chosen = {"/docs/guide.pdf", "/docs/other.pdf"};
  Click(host.Shown(), CActionPropsOpenDocument::IDC_BROWSE);
  EXPECT_EQ(Text(host.Shown(), CActionPropsOpenDocument::IDC_FILE), "Kivra\\guide.pdf");
  // From here a file can still be picked, but adding it fails. One message appears and the field
  // keeps the path of the first pick.
  services.failAdd = true;
  Click(host.Shown(), CActionPropsOpenDocument::IDC_BROWSE);
  EXPECT_EQ(prompt.messages.size(), 1u);
  EXPECT_EQ(Text(host.Shown(), CActionPropsOpenDocument::IDC_FILE), "Kivra\\guide.pdf");
  // Two requests prove that the second file dialog was really opened and that the failure came
  // only after it.
  EXPECT_EQ(services.askedTypes, (std::vector<std::string>{"Docs", "Docs"}));
  dynamic_cast<wxRadioButton*>(host.Shown()->FindWindow(CActionPropsBaseDlg::IDC_RUN_MAXIMIZED))
      ->SetValue(true);
  // This time the page is stored through OnOK without a call of OnKillActive; the list must be
  // written all the same. The maximized button is stored as run mode 2.
  host.tab->OnOK();
  ASSERT_EQ(list.size(), 1u);
  const auto& stored = dynamic_cast<const CAutorunActionOpenDocument&>(*list.front());
  EXPECT_EQ(stored.File, "Kivra\\guide.pdf");
  EXPECT_EQ(stored.RunMode, 2);
}

}  // namespace
