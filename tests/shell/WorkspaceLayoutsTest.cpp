/*
 * Exercises the list of custom workspace layouts on a profile and a live wxAuiManager: ids given
 * by position, the check of perspective texts, loading from the profile and from files, and the
 * save and remove dialogs. Tests plant layouts by writing the profile directly, so they build or
 * reload their list afterwards. LayoutStore serves the tests that need no window; LayoutPanes adds
 * a frame with managed panes, which a test rearranges before loading a layout and then inspects.
 */
#include <gtest/gtest.h>
#include <wx/aui/aui.h>
#include <wx/aui/auibar.h>
#include <wx/choice.h>
#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/textctrl.h>

#include <fstream>
#include <string>

#include "platform/framework/Prompt.h"
#include "platform/profile/Registry.h"
#include "shell/InstallFolder.h"
#include "shell/WorkspaceLayouts.h"
#include "tests/common/GuiTest.h"
#include "tests/shell/PaneTestWindow.h"
#include "tests/common/TempConfigHome.h"

namespace reg = platform::registry;
using platform::MessageAnswer;

namespace {

// The fields of one docking pane without its name: a test puts the name in front and a bar behind.
// The nested-key test swaps dir=4 for dir=2, so that text has to stay in here; without it find
// gives npos and replace throws.
const std::string kPane =
    "caption=X;state=2099196;dir=4;layer=1;row=0;pos=0;prop=100000;bestw=200;besth=300;"
    "minw=60;minh=30;maxw=-1;maxh=-1;floatx=-1;floaty=-1;floatw=-1;floath=-1";

class LayoutStore : public kwtest::TempConfigHome {
 protected:
  void SetUp() override {
    TempConfigHome::SetUp();
    SetInstallFolder(KW_APP_DIR);
  }
  // Writes straight into the profile, past the list and the dialog, so that damaged texts and
  // names with a backslash can be planted. A backslash makes a key within a key. The default text
  // describes no pane and still counts as valid.
  static void Store(const std::string& name, const std::string& perspective = "layout2|") {
    reg::SetValue(reg::CurrentUser, CWorkspaceLayoutList::GetLayoutsKeyPath() + "\\" + name,
                  "Perspective", reg::Value::FromString(perspective));
  }
  static std::string Listed(const CWorkspaceLayoutList& list) {
    std::string out;
    for (const auto& e : list.Entries()) out += e.name + "=" + std::to_string(e.commandId) + " ";
    return out;
  }
};

TEST_F(LayoutStore, ListNumbersCustomLayoutsAndLeavesOutTheFramesOwn) {
  EXPECT_EQ(CWorkspaceLayoutList().GetCount(), 0);
  Store("Wide");
  Store("NormalLayout");
  Store("Narrow");
  // Built after the stores, as no Reload follows and the constructor reads the profile.
  // NormalLayout gets no id, so the two others are numbered without a gap.
  CWorkspaceLayoutList list;
  // In the order the profile lists its keys.
  EXPECT_EQ(Listed(list), "Narrow=20000 Wide=20001 ");
  EXPECT_TRUE(list.FindByName("Narrow"));
  EXPECT_FALSE(list.FindByName("narrow"));

  // Ids are positions: after a removal the following layouts move up.
  EXPECT_EQ(list.RemoveLayout("Narrow"), 20000);
  EXPECT_EQ(Listed(list), "Wide=20000 ");
  EXPECT_FALSE(reg::KeyExists(reg::CurrentUser,
                              CWorkspaceLayoutList::GetLayoutsKeyPath() + "\\Narrow"));
  EXPECT_EQ(list.RemoveLayout("Unknown"), -1);
  // 20000 is a valid id here, Wide's, so the refusal comes from the list having been built without
  // a manager.
  EXPECT_FALSE(list.LoadLayoutById(20000)) << "no panes to arrange";
}

TEST_F(LayoutStore, PerspectiveTextsAreCheckedBeforeTheManagerSeesThem) {
  struct Case {
    std::string text;
    bool ok;
  };
  // One bad field in a docking pane refuses the whole text. The two full dock_size rows differ in
  // the count of numbers: (4,1,0) passes and (4,1) does not. The pane's name matters too:
  // state=8192 is accepted for Standard and refused for pane61214.
  const Case cases[] = {
      {"layout2|name=pane61214;" + kPane + "|dock_size(4,1,0)=220|", true},
      {"layout2|", true},
      {"layout1|name=pane61214;" + kPane + "|", false},
      {"", false},
      {"layout2|name=pane61214;colour=3|", false},
      {"layout2|name=pane61214;dir=west|", false},
      {"layout2|caption=No name;dir=4|", false},
      {"layout2|name=pane61214;dir=5|", false},               // a docking pane in the centre
      {"layout2|name=view;dir=5|name=Standard;state=8192|", true},  // others are left out
      {"layout2|name=pane61214;state=8192|", false},          // turned into a toolbar
      {"layout2|name=pane61214;" + kPane + "|dock_size(4,1)=9|", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsPerspectiveText(c.text), c.ok) << c.text;
  // Toolbars and the centre pane are no part of what a layout applies.
  EXPECT_EQ(DockingPerspectiveOf("layout2|name=Standard;dir=1|name=pane61214;dir=4|"),
            "layout2|name=pane61214;dir=4|");
}

TEST_F(LayoutStore, BuiltInLayoutFilesHoldPerspectives) {
  for (const char* name : {"Default", "KWS30", "KWS40", "KWS50"}) {
    std::ifstream in(CWorkspaceLayoutList::GetLayoutsFolder() + "/" + name + ".xml");
    const std::string text((std::istreambuf_iterator<char>(in)), {});
    const auto start = text.find("<Perspective>") + 13;
    const auto end = text.find("</Perspective>");
    // A file that cannot be opened reads as empty text, so the closing tag is not found and the
    // test stops before substr.
    ASSERT_NE(end, std::string::npos) << name;
    EXPECT_TRUE(IsPerspectiveText(text.substr(start, end - start))) << name;
    EXPECT_NE(text.find(std::string("Name=\"") + name + "\""), std::string::npos);
  }
}

// A frame with two docking panes, a toolbar and a centre pane, as the main frame names them.
class LayoutPanes : public LayoutStore {
 protected:
  void SetUp() override {
    LayoutStore::SetUp();
    if (!kwtest::HaveDisplay()) GTEST_SKIP() << "needs a display";
    window = new wxFrame(nullptr, wxID_ANY, "layouts", wxPoint(20, 20), wxSize(600, 400));
    aui.SetManagedWindow(window);
    auto* bar = new wxAuiToolBar(window, wxID_ANY);
    bar->AddTool(1, "t", wxBitmap(16, 16));
    bar->Realize();
    aui.AddPane(bar, wxAuiPaneInfo().Name("Standard").ToolbarPane().Top());
    aui.AddPane(new wxWindow(window, wxID_ANY), wxAuiPaneInfo().Name("view").CenterPane());
    for (int id : {61214, 61211, 61207})
      aui.AddPane(new wxWindow(window, wxID_ANY), wxAuiPaneInfo()
                                                      .Name(wxString::Format("pane%d", id))
                                                      .Caption("p")
                                                      .BestSize(200, 300)
                                                      .CloseButton(true)
                                                      .MaximizeButton(false)
                                                      .Left()
                                                      .Layer(1));
    aui.GetPane("pane61207").Hide();
    aui.Update();
    window->Show();
  }
  void TearDown() override {
    // The manager hooks itself into the frame's event handling, so it has to let go before the
    // frame is destroyed. TearDown also runs after a skip in SetUp, when the window is still null.
    if (window) aui.UnInit();
    kwtest::DestroyNow(window);
    LayoutStore::TearDown();
  }
  // wxAuiManager answers an unknown name with a shared invalid pane rather than an error, so a
  // misspelt name would quietly read and write that one.
  wxAuiPaneInfo& Pane(const char* name) { return aui.GetPane(name); }

  wxFrame* window = nullptr;
  wxAuiManager aui;
};

TEST_F(LayoutPanes, SavedLayoutsComeBackWithoutMovingTheToolbars) {
  CWorkspaceLayoutList list(&aui);
  ASSERT_TRUE(list.SaveLayout("Mine"));
  list.Reload();
  ASSERT_EQ(list.GetCount(), 1);

  // Each change departs from the saved state; loading has to undo the first two and leave the
  // toolbar alone.
  Pane("pane61214").Right();
  Pane("pane61207").Show();
  Pane("Standard").Hide();
  aui.Update();
  ASSERT_TRUE(list.LoadLayoutById(20000));
  EXPECT_EQ(Pane("pane61214").dock_direction, wxAUI_DOCK_LEFT);
  EXPECT_FALSE(Pane("pane61207").IsShown());
  // The toolbar stays as the user left it, and the centre pane stays.
  EXPECT_FALSE(Pane("Standard").IsShown());
  EXPECT_TRUE(Pane("view").IsShown());

  // The frame's own start-up arrangement is no custom layout.
  ASSERT_TRUE(list.SaveLayout("NormalLayout"));
  list.Reload();
  EXPECT_EQ(list.GetCount(), 1);
  EXPECT_TRUE(reg::GetValue(reg::CurrentUser, std::string(reg::kProfileKey) + "\\NormalLayout",
                            "Perspective"));
}

// Older profiles stored a name holding a backslash as keys within keys: such a layout lists,
// loads and goes under its whole name, and a key that only held it is no layout of its own.
TEST_F(LayoutPanes, ALayoutStoredAsNestedKeysKeepsItsWholeName) {
  // The same pane docked right: 2 is wxAUI_DOCK_RIGHT and 4 is wxAUI_DOCK_LEFT, so a load that
  // works moves the pane from where SetUp put it.
  std::string right = "layout2|name=pane61214;" + kPane + "|";
  right.replace(right.find("dir=4"), 5, "dir=2");
  Store("Old\\Wide", right);
  Store("Plain");
  Store("Outer");
  Store("Outer\\Inner\\Deep", right);
  CWorkspaceLayoutList list(&aui);
  // Old and Outer\Inner hold no perspective of their own and get no entry. Outer has one, so it is
  // listed beside the layout nested below it.
  EXPECT_EQ(Listed(list), "Old\\Wide=20000 Outer=20001 Outer\\Inner\\Deep=20002 Plain=20003 ");

  ASSERT_TRUE(list.LoadLayoutById(20000));
  EXPECT_EQ(Pane("pane61214").dock_direction, wxAUI_DOCK_RIGHT);
  Pane("pane61214").Left();
  aui.Update();
  ASSERT_TRUE(list.LoadLayout("Outer\\Inner\\Deep"));
  EXPECT_EQ(Pane("pane61214").dock_direction, wxAUI_DOCK_RIGHT);

  const std::string keys = CWorkspaceLayoutList::GetLayoutsKeyPath();
  EXPECT_EQ(list.RemoveLayout("Old\\Wide"), 20000);
  EXPECT_FALSE(reg::KeyExists(reg::CurrentUser, keys + "\\Old"));
  // A layout with an older one below it gives up only its own.
  EXPECT_EQ(list.RemoveLayout("Outer"), 20000);
  // After the first removal Outer was 20000 and Outer\Inner\Deep 20001; with Outer gone the nested
  // one takes 20000.
  EXPECT_EQ(Listed(list), "Outer\\Inner\\Deep=20000 Plain=20001 ");
  EXPECT_EQ(list.RemoveLayout("Outer\\Inner\\Deep"), 20000);
  EXPECT_EQ(Listed(list), "Plain=20000 ");
  EXPECT_FALSE(reg::KeyExists(reg::CurrentUser, keys + "\\Outer"));
}

TEST_F(LayoutPanes, BuiltInLayoutsLoadTheirSectionAndMissingFilesChangeNothing) {
  CWorkspaceLayoutList list(&aui);
  const std::string folder = CWorkspaceLayoutList::GetLayoutsFolder();
  const wxString before = aui.SavePerspective();
  EXPECT_FALSE(list.LoadLayoutFile(folder + "/Missing.xml", "Default"));
  // This file exists but has no section named Default; the load fails rather than falling back on
  // the section it does have.
  EXPECT_FALSE(list.LoadLayoutFile(folder + "/KWS30.xml", "Default"));
  EXPECT_EQ(aui.SavePerspective(), before);

  ASSERT_TRUE(list.LoadLayoutFile(folder + "/KWS30.xml", "KWS30"));
  // Version 3 kept the properties on the right and had no explorer.
  EXPECT_EQ(Pane("pane61211").dock_direction, wxAUI_DOCK_RIGHT);
  EXPECT_FALSE(Pane("pane61214").IsShown());
  ASSERT_TRUE(list.LoadLayoutFile(folder + "/Default.xml", "Default"));
  EXPECT_EQ(Pane("pane61214").dock_direction, wxAUI_DOCK_LEFT);
  EXPECT_TRUE(Pane("pane61214").IsShown());
  EXPECT_TRUE(Pane("Standard").IsShown());

  // A damaged stored layout is left alone.
  Store("Broken", "layout2|name=pane61214;dir=west|");
  // Without this the list would not know Broken, and the load would fail for the name instead of
  // for dir=west.
  list.Reload();
  const wxString now = aui.SavePerspective();
  EXPECT_FALSE(list.LoadLayout("Broken"));
  EXPECT_EQ(aui.SavePerspective(), now);
}

TEST_F(LayoutPanes, SaveDialogRefusesBlankNamesAndAsksBeforeOverwriting) {
  Store("My Layout");
  CWorkspaceLayoutList list;
  platform::ScriptedPrompt prompt;
  platform::ScopedPrompt scoped(prompt);
  struct Case {
    const char* typed;
    MessageAnswer answer;
    bool ends, asked, overwrite;
  };
  // Blanks around a name are dropped before it is compared: " My Layout " meets the stored one,
  // and No keeps the dialog open with m_bOverwrite false, while Yes ends it with true. Case
  // counts, so "my layout" raises no question and its answer goes unused.
  const Case cases[] = {
      {"   ", MessageAnswer::Ok, false, true, false},  // the notice
      {" My Layout ", MessageAnswer::No, false, true, false},
      {"My Layout", MessageAnswer::Yes, true, true, true},
      {"my layout", MessageAnswer::Ok, true, false, false},  // another name by case
      {"a\\b", MessageAnswer::Ok, false, true, false},  // would be a key below "a"
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    CSaveLayoutDlg dlg(window, &list);
    dlg.GetNameBox()->ChangeValue(c.typed);
    prompt.messages.clear();
    prompt.answers = {c.answer};
    // wxDialog closes on OK only when Validate returns true, so false here means that it stays
    // open.
    EXPECT_EQ(dlg.Validate(), c.ends);
    EXPECT_EQ(!prompt.messages.empty(), c.asked);
    EXPECT_EQ(dlg.m_bOverwrite, c.overwrite);
    if (std::string(c.typed) == "   ") {
      ASSERT_FALSE(prompt.messages.empty());
      EXPECT_EQ(prompt.messages[0].text, "You must enter a workspace layout name.");
    }
    if (std::string(c.typed) == "a\\b") {
      ASSERT_FALSE(prompt.messages.empty());
      EXPECT_EQ(prompt.messages[0].text, "A workspace layout name cannot contain a backslash (\\).");
    }
  }
}

TEST_F(LayoutPanes, RemoveDialogOffersTheLayoutsSorted) {
  Store("Zeta");
  Store("Alpha");
  CWorkspaceLayoutList list;
  CRemoveLayoutDlg dlg(window, list);
  ASSERT_EQ(dlg.GetNameBox()->GetCount(), 2u);
  EXPECT_EQ(dlg.GetNameBox()->GetString(0), "Alpha");
  // The test chooses nothing, so the first entry has to be selected from the start; Validate
  // copies it to m_strName.
  ASSERT_TRUE(dlg.Validate());
  EXPECT_EQ(dlg.m_strName, "Alpha");
}

}  // namespace
