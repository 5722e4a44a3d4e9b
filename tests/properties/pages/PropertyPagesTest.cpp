// The settings pages and the dialogs of the property pages on fixture objects: each opens showing
// the object's values, and OK writes back what was changed through its controls.
#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <optional>

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/clrpicker.h>
#include <wx/combobox.h>
#include <wx/frame.h>
#include <wx/grid.h>
#include <wx/listbox.h>
#include <wx/menu.h>
#include <wx/radiobox.h>
#include <wx/textctrl.h>

#include "objects/KivraButtonObject.h"
#include "objects/KivraFlashObject.h"
#include "objects/KivraImageObject.h"
#include "objects/KivraTextObject.h"
#include "objects/KivraTreeObject.h"
#include "properties/pages/KWS50Edit.h"
#include "properties/pages/ListItemsGrid.h"
#include "properties/pages/MLTextEditDlg.h"
#include "properties/pages/PageServices.h"
#include "properties/pages/ObjectSettingsPages.h"
#include "properties/pages/SmallValueDlgs.h"
#include "properties/pages/SpellCheckEdit.h"
#include "properties/pages/TreeItemsEditor.h"
#include "tests/common/ControlDrivers.h"
#include "tests/common/GuiTest.h"
#include "tests/common/TempConfigHome.h"
#include "tests/properties/pages/PageTestSupport.h"
#include "tests/common/OnScreen.h"
#include "tests/shell/ForeignClipboard.h"

namespace {

using kwtest::Check;
using kwtest::ChooseRadio;
using kwtest::Click;
using kwtest::Find;

// These tests work the property pages and their dialogs through the controls a user would touch,
// then compare the edited object, the controls and the recorded messages. Type and Text write and
// read a text control by its id, and SPageFixture puts one settings page into a dialog that is
// shown but not modal, so a test can go on acting on it. The PropertyPages fixture installs
// scripted page services and a scripted prompt. A test therefore queues the files, fonts or item
// names it will need before it triggers the command that asks for them. Settings pages then end in
// Confirm, which validates and stores, or in Discard, which restores the object.
void Type(wxWindow* in, int id, const std::string& text) {
  // SetValue sends a text event, which ChangeValue would not, so handlers of the page run as they
  // do for a typed edit.
  Find<wxTextCtrl>(in, id)->SetValue(wxString::FromUTF8(text));
}

// The result is UTF-8, so it compares directly with the literals and with the std::string members
// of the objects.
std::string Text(wxWindow* in, int id) {
  return Find<wxTextCtrl>(in, id)->GetValue().ToStdString(wxConvUTF8);
}

// A settings page in its single-page dialog, shown without a modal loop.
template <class Page>
struct SPageFixture {
  // The dialog works on the caller's object by reference, so the object has to be declared before
  // the fixture and outlive it.
  explicit SPageFixture(CKivraBaseObject& object) {
    page = new Page;
    dlg = new CSettingsPageDlg(nullptr, "Settings", page, object);
    dlg->Show();
  }
  // Top-level windows are closed through Destroy, which wxWidgets may put off until its event loop
  // is idle, so that events still queued for the window do not reach a deleted one.
  ~SPageFixture() { dlg->Destroy(); }
  Page* page;
  CSettingsPageDlg* dlg;
};

class PropertyPages : public kwtest::TempConfigHome {
 protected:
  void SetUp() override {
    // The skip returns before the base SetUp has run and leaves scope null. TearDown still runs
    // after a skip, so it has to cope with both.
    if (!kwtest::HaveDisplay()) GTEST_SKIP() << "needs a display";
    TempConfigHome::SetUp();
    scope = std::make_unique<kwtest::SPageServicesScope>();
  }
  void TearDown() override {
    // The services and the prompt are removed first, while the base fixture's setup is still in
    // place. After a skipped SetUp this resets a null pointer, which does nothing.
    scope.reset();
    // The same display test as in SetUp keeps the base TearDown paired with a base SetUp that
    // really ran.
    if (kwtest::HaveDisplay()) TempConfigHome::TearDown();
  }
  // Writes the bytes into the scope's temporary folder and returns the full path. Files that a
  // page must read after choosing them have to lie there, because the scripted services turn
  // "Kivra\name" back into a path in that folder.
  std::string Fixture(const std::string& name, const std::string& bytes) {
    kwtest::WriteFile(scope->dir.Path(name), bytes);
    return scope->dir.Path(name);
  }
  // Builds a button file as a zip with six single-colour faces, f0.png to f5.png, each w by h
  // pixels, and a manifest that names them in that order. The size of the faces is what a page can
  // take as the button's natural size.
  std::string ButtonFile(const std::string& name, int w, int h) {
    std::map<std::string, std::string> files;
    std::vector<std::string> faces;
    for (int i = 0; i < 6; ++i) {
      faces.push_back("f" + std::to_string(i) + ".png");
      files[faces.back()] = kwtest::SolidPng(w, h, 0xFF0000FF);
    }
    files["_manifest.xml"] = kwtest::ButtonManifest(faces);
    kwtest::WriteZip(scope->dir.Path(name), files);
    return scope->dir.Path(name);
  }
  std::unique_ptr<kwtest::SPageServicesScope> scope;
};

TEST_F(PropertyPages, ButtonPageShowsValuesAndStoresTheEditedOnes) {
  CKivraButtonObject b;
  b.Caption = "Start";
  // Four different colours, so that the checks after OK can tell which of them the match button
  // overwrote.
  b.UpColor = 0x0000FF, b.HighlightColor = 0x00FF00, b.DownColor = 0xFF0000, b.DisabledColor = 0x808080;
  SPageFixture<CObPropButtonSettings> f(b);
  wxWindow* p = f.page;
  EXPECT_EQ(Text(p, CObPropButtonSettings::IDC_CAPTION), "Start");
  // The State list is grey while the style is standard.
  EXPECT_FALSE(Find<wxChoice>(p, CObPropButtonSettings::IDC_STATE)->IsEnabled());
  ChooseRadio(p, CObPropButtonSettings::IDC_STYLE, 1);
  EXPECT_TRUE(Find<wxChoice>(p, CObPropButtonSettings::IDC_STATE)->IsEnabled());
  Type(p, CObPropButtonSettings::IDC_CAPTION, "Go on");
  Type(p, CObPropButtonSettings::IDC_CAPX, "-12");
  // Match spreads the up colour over highlight and down: both end as 0x0000FF, while the disabled
  // colour keeps 0x808080. The object still has its old highlight here, because the page holds the
  // change in its controls until Confirm.
  Click(p, CObPropButtonSettings::IDC_MATCH);
  EXPECT_EQ(b.HighlightColor, 0x00FF00u) << "matching waits for OK";
  ASSERT_TRUE(f.dlg->Confirm());
  EXPECT_EQ(b.Caption, "Go on");
  EXPECT_EQ(b.Style, 1);
  EXPECT_EQ(b.CapXOff, -12);
  EXPECT_EQ(b.HighlightColor, 0x0000FFu);
  EXPECT_EQ(b.DownColor, 0x0000FFu);
  EXPECT_EQ(b.DisabledColor, 0x808080u);

  // A number edit that holds no integer is refused.
  Type(p, CObPropButtonSettings::IDC_CAPY, "abc");
  EXPECT_FALSE(f.dlg->Confirm());
  ASSERT_FALSE(scope->prompt.messages.empty());
  EXPECT_EQ(scope->prompt.messages.back().text, "Please enter an integer.");
}

TEST_F(PropertyPages, FirstButtonFileSizesTheButtonAtOnceAndCancelTakesItBack) {
  CKivraButtonObject b;
  b.Cursor = 0;
  // The button starts at 200 by 150, a size that neither file has, so a change to 48 by 16 can
  // come only from the first file.
  b.Left = 10, b.Top = 10, b.Right = 210, b.Bottom = 160;
  scope->services.chosen = {ButtonFile("big.btn", 48, 16), ButtonFile("small.btn", 20, 8)};
  SPageFixture<CObPropButtonSettings> f(b);
  Click(f.page, CObPropButtonSettings::IDC_BROWSE);
  EXPECT_EQ(scope->services.askedTypes, std::vector<std::string>{"Buttons"});
  EXPECT_EQ(Text(f.page, CObPropButtonSettings::IDC_FILE), "Kivra\\big.btn");
  // These checks come before Confirm: size, cursor and font are written to the object as soon as
  // the file is chosen. The caption is read from its edit box.
  EXPECT_EQ(b.Right - b.Left, 48);
  EXPECT_EQ(b.Bottom - b.Top, 16);
  EXPECT_EQ(b.Cursor, 1);
  EXPECT_EQ(b.Font.FontName, "Verdana");
  EXPECT_EQ(Text(f.page, CObPropButtonSettings::IDC_CAPTION), "Go");
  // A second file changes only the file name.
  Click(f.page, CObPropButtonSettings::IDC_BROWSE);
  EXPECT_EQ(Text(f.page, CObPropButtonSettings::IDC_FILE), "Kivra\\small.btn");
  // small.btn is 20 by 8, yet the width stays 48, because the button already had a file when this
  // one was chosen.
  EXPECT_EQ(b.Right - b.Left, 48);
  // Discard has to undo the writes already made to the object, not merely drop what the controls
  // hold: the right edge returns to 210, the cursor to 0 and the font to Arial.
  f.dlg->Discard();
  EXPECT_EQ(b.Right, 210);
  EXPECT_EQ(b.Cursor, 0);
  EXPECT_EQ(b.Font.FontName, "Arial");
  EXPECT_EQ(b.Filename, "");
}

TEST_F(PropertyPages, FailedCopyShowsTheStandardBoxAndKeepsTheField) {
  CKivraImageObject image;
  image.Filename = "Kivra\\old.png";
  // The path need not exist, since the scripted copy fails before anything would read the file.
  scope->services.chosen = {"/somewhere/new.png"};
  scope->services.failAdd = true;
  SPageFixture<CObPropImageSettings> f(image);
  Click(f.page, CObPropImageSettings::IDC_BROWSE);
  ASSERT_EQ(scope->prompt.messages.size(), 1u);
  EXPECT_EQ(scope->prompt.messages[0].text,
            "Failed to add file \"/somewhere/new.png\"\nto resources.\n\nThe disk is full.");
  EXPECT_EQ(scope->prompt.messages[0].caption, "Error");
  EXPECT_EQ(scope->prompt.messages[0].icon, platform::MessageIcon::Error);
  EXPECT_EQ(Text(f.page, CObPropImageSettings::IDC_FILE), "Kivra\\old.png");
  // The scripted services join resource type and sub key with a slash, so this entry stands for
  // the type "Images" with the sub key "Elements".
  EXPECT_EQ(scope->services.askedTypes, std::vector<std::string>{"Images/Elements"});
}

TEST_F(PropertyPages, LabelTurnsAtOnceAndCancelTurnsItBack) {
  CKivraTextObject label;
  label.Text = "Hello";
  label.Left = 10, label.Top = 10, label.Right = 210, label.Bottom = 50;
  {
    SPageFixture<CObPropLabelSettings> f(label);
    EXPECT_EQ(Text(f.page, CObPropLabelSettings::IDC_TEXT), "Hello");
    ChooseRadio(f.page, CObPropLabelSettings::IDC_ORIENTATION, 1);
    // The label was 200 by 40. Turning it swaps the sides to 40 by 200, and radio entry 1 is
    // stored as the angle 90, not as its index.
    EXPECT_EQ(label.Right - label.Left, 40);
    EXPECT_EQ(label.Bottom - label.Top, 200);
    EXPECT_EQ(label.Orientation, 90);
    f.dlg->Discard();
  }
  EXPECT_EQ(label.Right - label.Left, 200);
  EXPECT_EQ(label.Bottom - label.Top, 40);
  EXPECT_EQ(label.Orientation, 0);

  SPageFixture<CObPropLabelSettings> f(label);
  // An empty text is refused, and the label must keep "Hello". The page stays usable after the
  // refusal, so a valid text can be confirmed in the same dialog.
  Type(f.page, CObPropLabelSettings::IDC_TEXT, "");
  EXPECT_FALSE(f.dlg->Confirm());
  ASSERT_EQ(scope->prompt.messages.size(), 1u);
  EXPECT_EQ(scope->prompt.messages[0].text, "\"Text\" - Must contain at least one character.");
  EXPECT_EQ(scope->prompt.messages[0].caption, "Data validation failed");
  EXPECT_EQ(label.Text, "Hello");
  Type(f.page, CObPropLabelSettings::IDC_TEXT, "Bye");
  ChooseRadio(f.page, CObPropLabelSettings::IDC_ALIGN, 2);
  ASSERT_TRUE(f.dlg->Confirm());
  EXPECT_EQ(label.Text, "Bye");
  // Unlike the orientation, the alignment is stored as the index of the chosen radio entry.
  EXPECT_EQ(label.Alignment, 2);
}

TEST_F(PropertyPages, FontButtonWritesTheChoiceAtOnceWithItsAntiAlias) {
  CKivraTextObject label;
  // A face without a font file is refused and the dialog opens again on it.
  SLogFont missing;
  missing.lfFaceName = "No Such Face Anywhere";
  missing.lfHeight = -12;
  SLogFont chosen;
  // This face must have a font file on the machine that runs the test, or it would be refused like
  // the first one.
  chosen.lfFaceName = "DejaVu Serif";
  chosen.lfHeight = -30;
  chosen.lfWeight = 700;
  scope->services.fontChoices = {missing, chosen};
  scope->services.fontAntiAlias = false;
  SPageFixture<CObPropLabelSettings> f(label);
  Click(f.page, CObPropLabelSettings::IDC_FONT);
  // The scripted dialog records the face it is opened on before it hands out its choice. The two
  // entries show that it ran twice: first on the label's own font, then on the refused one.
  EXPECT_EQ(scope->services.fontDialogOpenedOn,
            (std::vector<std::string>{"Arial", "No Such Face Anywhere"}));
  ASSERT_EQ(scope->prompt.messages.size(), 1u);
  EXPECT_EQ(scope->prompt.messages[0].caption, "Invalid Font");
  EXPECT_EQ(scope->prompt.messages[0].text,
            "The font you have selected is either not a TrueType Font(TTF) or is registered in a "
            "non-standard manner:\nNo Such Face Anywhere");
  EXPECT_EQ(scope->prompt.messages[0].icon, platform::MessageIcon::Warning);
  EXPECT_EQ(label.Font.FontName, "DejaVu Serif");
  // Read before Discard, so the font and its anti-alias flag have already reached the object.
  // Discard then has to bring back both, Arial and 1.
  EXPECT_EQ(label.Font.AntiAlias, 0);
  f.dlg->Discard();
  EXPECT_EQ(label.Font.FontName, "Arial");
  EXPECT_EQ(label.Font.AntiAlias, 1);
  // Cancelling after a refusal leaves the font as it was.
  scope->services.fontChoices = {missing};
  SPageFixture<CObPropLabelSettings> again(label);
  Click(again.page, CObPropLabelSettings::IDC_FONT);
  // The count goes on from the first part of the test: one earlier refusal plus this one. After
  // the refusal the dialog runs again, finds no choice left and reports Cancel, which ends the
  // loop.
  EXPECT_EQ(scope->prompt.messages.size(), 2u);
  EXPECT_EQ(label.Font.FontName, "Arial");
}

TEST_F(PropertyPages, ImagePageRefusesOpacityOutOfRangeAndStoresTheRest) {
  CKivraImageObject image;
  image.Opacity = 80;
  SPageFixture<CObPropImageSettings> f(image);
  wxWindow* p = f.page;
  EXPECT_EQ(Text(p, CObPropImageSettings::IDC_OPACITY), "80");
  // Tolerance starts grey because the image does not use a transparent colour. Ticking the box has
  // to enable both the tolerance and the colour picker.
  EXPECT_FALSE(Find<wxTextCtrl>(p, CObPropImageSettings::IDC_TOLERANCE)->IsEnabled());
  Check(p, CObPropImageSettings::IDC_USETRANS, true);
  EXPECT_TRUE(Find<wxTextCtrl>(p, CObPropImageSettings::IDC_TOLERANCE)->IsEnabled());
  EXPECT_TRUE(Find<wxColourPickerCtrl>(p, CObPropImageSettings::IDC_TRANSCOLOR)->IsEnabled());
  // 101 is the first value above the allowed range. The refused Confirm must leave the object at
  // 80, and the corrected 55 then goes through in the same dialog.
  Type(p, CObPropImageSettings::IDC_OPACITY, "101");
  EXPECT_FALSE(f.dlg->Confirm());
  ASSERT_EQ(scope->prompt.messages.size(), 1u);
  EXPECT_EQ(scope->prompt.messages[0].text, "Opacity must be between 0 and 100");
  EXPECT_EQ(scope->prompt.messages[0].caption, "Notice");
  EXPECT_EQ(image.Opacity, 80);
  Type(p, CObPropImageSettings::IDC_OPACITY, "55");
  ASSERT_TRUE(f.dlg->Confirm());
  EXPECT_EQ(image.Opacity, 55);
  EXPECT_EQ(image.UseTransColor, 1);
}

TEST_F(PropertyPages, FlashPageSizesToTheFirstMovieAndStoresItsChoices) {
  CKivraFlashObject flash;
  flash.Loop = 1;
  // The movie's frame is 10 by 300 pixels, narrower than the page lets the object become.
  scope->services.chosen = {Fixture("tall.swf", kwtest::FlashMovie(10, 300))};
  SPageFixture<CObPropFlashSettings> f(flash);
  wxWindow* p = f.page;
  EXPECT_TRUE(Find<wxCheckBox>(p, CObPropFlashSettings::IDC_LOOP)->GetValue());
  EXPECT_FALSE(Find<wxColourPickerCtrl>(p, CObPropFlashSettings::IDC_BGCOLOR)->IsEnabled());
  Check(p, CObPropFlashSettings::IDC_OVERRIDEBG, true);
  EXPECT_TRUE(Find<wxColourPickerCtrl>(p, CObPropFlashSettings::IDC_BGCOLOR)->IsEnabled());
  Click(p, CObPropFlashSettings::IDC_BROWSE);
  // The width of 10 is raised to 20, while the height of 300 is taken as it is. Both are in the
  // object before Confirm.
  EXPECT_EQ(flash.Right - flash.Left, 20);
  EXPECT_EQ(flash.Bottom - flash.Top, 300);
  Check(p, CObPropFlashSettings::IDC_LOOP, false);
  Find<wxChoice>(p, CObPropFlashSettings::IDC_SCALE)->SetSelection(2);
  ASSERT_TRUE(f.dlg->Confirm());
  EXPECT_EQ(flash.Loop, 0);
  EXPECT_EQ(flash.ScalingMode, 2);
  EXPECT_EQ(flash.OverrideBGColor, 1);
  EXPECT_EQ(flash.Filename, "Kivra\\tall.swf");
}

// The item dialog answered by the test: each call renames the item (or cancels).
struct SItemDialogScript {
  std::deque<std::optional<std::string>> answers;
  SItemDialogScript() {
    CTreeItemsEditor::s_itemDialog = [this](wxWindow*, STreeItem& item) {
      // The empty test must come first, because front() on an empty deque is undefined. For the
      // same reason a cancel pops an entry only if there was one.
      if (answers.empty() || !answers.front()) {
        if (!answers.empty()) answers.pop_front();
        return false;
      }
      if (!answers.front()->empty()) item.Text = *answers.front();
      answers.pop_front();
      return true;
    };
  }
  ~SItemDialogScript() { CTreeItemsEditor::s_itemDialog = saved; }
  // Member initializers run before the constructor body, so this holds the earlier hook and not
  // the one installed there.
  CTreeItemsEditor::ItemDialog saved = CTreeItemsEditor::s_itemDialog;
};

TEST_F(PropertyPages, TreeItemsDialogCommitsOnOkAndCancelLeavesTheObject) {
  CKivraTreeObject tree;
  tree.CreateDefaultItems();
  const std::string first = tree.Root->Data->Text;
  SItemDialogScript script;
  {
    CTreeItemsDlg dlg(nullptr, &tree);
    dlg.Show();
    CTreeItemsEditor* e = dlg.Editor();
    e->SelectPath({0});
    script.answers = {std::string("Renamed")};
    ASSERT_TRUE(e->RunCommand(CTreeItemsEditor::IDC_PROPERTIES));
    // The new name shows in the dialog's own tree while the object still has the old one: the
    // editor works on a model of its own until Commit.
    EXPECT_EQ(e->Tree()->GetItemText(e->Tree()->GetSelection()), "Renamed");
    // Closed without OK: the object keeps its text.
  }
  EXPECT_EQ(tree.Root->Data->Text, first);

  // The page's design-time tree is up while its items are edited.
  const auto shownChildren = [&tree] {
    // Draw brings the object's tree control up to date, so each call compares what a paint would
    // show. If there is no control the list comes back empty and the comparison fails without a
    // null access.
    tree.Draw(nullptr, nullptr, 0, 0);
    CTreeObjectWnd* wnd = tree.GetControlHwnd();
    std::vector<std::string> texts;
    if (!wnd) return texts;
    HTREEITEM root = wnd->GetFirstVisibleRoot();
    for (HTREEITEM i = CTreeObjectWnd::GetChildItem(root); i; i = CTreeObjectWnd::GetNextSiblingItem(i))
      texts.push_back(CTreeObjectWnd::GetItemData(i)->Text);
    return texts;
  };
  ASSERT_EQ(shownChildren(), (std::vector<std::string>{"Sub Item 1", "Sub Item 2"}));
  CTreeItemsDlg dlg(nullptr, &tree);
  dlg.Show();
  CTreeItemsEditor* e = dlg.Editor();
  // With nothing selected the new item goes to the top level, so its path has a single index. The
  // empty answer accepts the item with its default text and data.
  e->Tree()->UnselectAll();
  script.answers = {std::string("")};
  ASSERT_TRUE(e->RunCommand(CTreeItemsEditor::IDC_ADD));
  const TreePath added = e->GetSelectedPath();
  ASSERT_EQ(added.size(), 1u);
  EXPECT_EQ(dlg.Model().Get(added)->Text, "New Item");
  EXPECT_EQ(dlg.Model().Get(added)->Data, "New Data");
  // The context menu offers no clipboard commands, and its states follow the selection.
  std::unique_ptr<wxMenu> menu(e->BuildContextMenu());
  for (int id : {33153, 33154, 33155}) EXPECT_EQ(menu->FindItem(PageMenuItemId(id)), nullptr);
  EXPECT_EQ(menu->GetMenuItemCount(), 9u);
  // The new item is the last one at the top level: it can move up, but there is nothing below it
  // and no parent level to move out to.
  EXPECT_TRUE(menu->IsEnabled(PageMenuItemId(CTreeItemsEditor::ID_MENU_UP)));
  EXPECT_FALSE(menu->IsEnabled(PageMenuItemId(CTreeItemsEditor::ID_MENU_DOWN)));
  EXPECT_FALSE(menu->IsEnabled(PageMenuItemId(CTreeItemsEditor::ID_MENU_LEFT)));
  // Moving right makes the item a child of the sibling before it, so its path grows from one index
  // to two. That sibling is the root item shown by the page, which is why "New Item" appears after
  // its two sub items below.
  ASSERT_TRUE(e->RunCommand(CTreeItemsEditor::ID_MENU_RIGHT));
  EXPECT_EQ(e->GetSelectedPath().size(), 2u);
  dlg.Commit();
  // Reading the model back from the object checks what was really stored. The editor's path stays
  // valid for it, because both have the same shape.
  CTreeItemsModel after = CTreeItemsModel::FromObject(tree);
  EXPECT_EQ(after.CountAll(), dlg.Model().CountAll());
  EXPECT_EQ(after.Get(e->GetSelectedPath())->Text, "New Item");
  // The page's tree shows the committed items at its next paint, from the new nodes.
  EXPECT_EQ(shownChildren(), (std::vector<std::string>{"Sub Item 1", "Sub Item 2", "New Item"}));
  dlg.Destroy();
}

// An add under the deepest level, or a move right that would take a subtree past it, is refused
// with the reason, from the buttons' state as from the keys.
TEST_F(PropertyPages, TreeItemsEditorRefusesNestingDeeperThanAProjectOpens) {
  CKivraTreeObject tree;
  tree.Root = std::make_unique<CTreeNode>();
  tree.Root->Data = std::make_unique<CTreeNodeData>();
  // The chain starts at the second top-level item, so that it has a sibling before it and a move
  // right would be possible but for the depth.
  CTreeNode* node = tree.Root->NewSibling();
  TreePath deepest{1};
  for (int level = 1; level <= kMaxTreeDepth; ++level) {
    node->Data = std::make_unique<CTreeNodeData>();
    node->Data->Text = "level " + std::to_string(level);
    // The last level gets no child, so deepest ends with kMaxTreeDepth indices. With a limit of 3
    // it would be {1, 0, 0}.
    if (level < kMaxTreeDepth) node = node->NewChild(), deepest.push_back(0);
  }
  SItemDialogScript script;
  CTreeItemsDlg dlg(nullptr, &tree);
  dlg.Show();
  CTreeItemsEditor* e = dlg.Editor();
  const std::string why =
      "Tree items cannot be nested more than " + std::to_string(kMaxTreeDepth) + " levels deep.";
  struct Case {
    TreePath select;
    // Adding below the deepest item would open one level too many. Moving {1} right would push its
    // whole subtree down one level, and the deepest item with it past the limit.
    int command;
  } cases[] = {{deepest, CTreeItemsEditor::IDC_ADD}, {{1}, CTreeItemsEditor::IDC_RIGHT}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    e->SelectPath(c.select);
    EXPECT_FALSE(e->IsCommandEnabled(c.command));
    scope->prompt.messages.clear();
    script.answers = {std::string("")};
    // RunCommand returns true although nothing changes: the command counts as handled, and the
    // refusal is told through the prompt.
    ASSERT_TRUE(e->RunCommand(c.command));
    ASSERT_EQ(scope->prompt.messages.size(), 1u);
    EXPECT_EQ(scope->prompt.messages[0].text, why);
    // One item for each level plus the first top-level item, the same number as before the
    // command.
    EXPECT_EQ(dlg.Model().CountAll(), std::size_t(kMaxTreeDepth) + 1);
    EXPECT_EQ(dlg.Model().Roots.size(), 2u);
  }
  // One level up, both are allowed again.
  e->SelectPath(TreePath(deepest.begin(), deepest.end() - 1));
  EXPECT_TRUE(e->IsCommandEnabled(CTreeItemsEditor::IDC_ADD));
  dlg.Destroy();
}

TEST_F(PropertyPages, TreeSettingsPageStoresOptionsAndItems) {
  CKivraTreeObject tree;
  tree.CreateDefaultItems();
  tree.HasLines = 1;
  SPageFixture<CObPropTreeSettings> f(tree);
  wxWindow* p = f.page;
  CTreeItemsEditor* e = f.page->Editor();
  EXPECT_EQ(e->Tree()->GetCount(), f.page->Model().CountAll());
  EXPECT_TRUE(Find<wxCheckBox>(p, CObPropTreeSettings::IDC_HASLINES)->GetValue());
  EXPECT_FALSE(Find<wxTextCtrl>(p, CObPropTreeSettings::IDC_IMAGELIST)->IsEnabled());
  Check(p, CObPropTreeSettings::IDC_USEIMAGES, true);
  EXPECT_TRUE(Find<wxTextCtrl>(p, CObPropTreeSettings::IDC_IMAGELIST)->IsEnabled());
  Check(p, CObPropTreeSettings::IDC_HASLINES, false);
  // Delete acts on the selection, here the first top-level item. The last check compares the
  // stored tree with the page's model, so the deletion has to reach the object on OK together with
  // the options.
  e->SelectPath({0});
  ASSERT_TRUE(e->RunCommand(CTreeItemsEditor::IDC_DELETE));
  ASSERT_TRUE(f.dlg->Confirm());
  EXPECT_EQ(tree.HasLines, 0);
  EXPECT_EQ(tree.UseImageList, 1);
  EXPECT_EQ(CTreeItemsModel::FromObject(tree).CountAll(), f.page->Model().CountAll());
}

TEST_F(PropertyPages, ListContentsDialogKeepsTheItemsOfNonEmptyRows) {
  CListBoxContentsDlg dlg(nullptr);
  dlg.m_strTitle = "ComboBox Contents";
  dlg.m_items.push_back(std::make_unique<CListBoxItem>("one", "1"));
  dlg.m_items.push_back(std::make_unique<CListBoxItem>("two", "2"));
  dlg.TransferDataToWindow();
  dlg.Show();
  EXPECT_EQ(dlg.GetTitle(), "ComboBox Contents");
  wxGrid* grid = dlg.Editor()->Grid();
  EXPECT_EQ(grid->GetNumberRows(), 300);
  EXPECT_EQ(grid->GetColLabelValue(0), "Item Text");
  EXPECT_EQ(grid->GetRowLabelValue(299), "300");
  EXPECT_EQ(grid->GetCellValue(1, 1), "2");
  // Moving the first row down through its button.
  dlg.Editor()->SelectRows(1, 1);
  ASSERT_TRUE(dlg.Editor()->RunCommand(CListItemsGrid::IDC_DOWN));
  EXPECT_EQ(grid->GetCellValue(0, 0), "two");
  // Grid rows 2 to 4 stay empty and are skipped on Commit, so the text in grid row 5 becomes the
  // third item.
  grid->SetCellValue(5, 0, "six");
  dlg.Commit();
  ASSERT_EQ(dlg.m_items.size(), 3u);
  EXPECT_EQ(dlg.m_items[0]->Text, "two");
  EXPECT_EQ(dlg.m_items[2]->Text, "six");
  dlg.Destroy();
}

TEST_F(PropertyPages, MultiLineTextLoadSaveFailuresKeepTheText) {
  // 10485761 bytes is 10 * 1024 * 1024 + 1, one byte more than 10 MiB, and the dialog refuses to
  // load it.
  const std::string big = Fixture("big.txt", std::string(10485761, 'a'));
  const std::string good = Fixture("good.txt", "from file");
  // The paths are used up in the order of the calls below: load, save, load. The hook takes
  // front() unchecked, so a further load or save needs a further path here. No file can be created
  // under /proc, so the save fails whatever rights the test has.
  std::deque<std::string> paths = {big, "/proc/no-such-dir/out.txt", good};
  auto saved = CMLTextEditDlg::s_chooseFile;
  CMLTextEditDlg::s_chooseFile = [&](wxWindow*, bool, std::string& path) {
    path = paths.front();
    paths.pop_front();
    return true;
  };
  {
    CMLTextEditDlg dlg(nullptr);
    dlg.m_strText = "typed";
    dlg.TransferDataToWindow();
    dlg.Show();
    dlg.LoadText();
    ASSERT_EQ(scope->prompt.messages.size(), 1u);
    EXPECT_EQ(scope->prompt.messages[0].text, "Failed to load text file:\n\n" + big);
    EXPECT_EQ(scope->prompt.messages[0].caption, "Export Error");
    EXPECT_EQ(dlg.Edit()->GetValue(), "typed");
    dlg.SaveText();
    ASSERT_EQ(scope->prompt.messages.size(), 2u);
    EXPECT_EQ(scope->prompt.messages[1].text, "Failed to save text file:\n\n/proc/no-such-dir/out.txt");
    dlg.LoadText();
    EXPECT_EQ(dlg.Edit()->GetValue(), "from file");
    // Not confirmed: the caller's text stands.
    EXPECT_EQ(dlg.m_strText, "typed");
    // The size outlives the dialog: the next one opens at 500 by 333 without being told.
    dlg.SetSize(wxRect(30, 40, 500, 333));
  }
  CMLTextEditDlg again(nullptr);
  EXPECT_EQ(again.GetSize(), wxSize(500, 333));
  CMLTextEditDlg::s_chooseFile = saved;
}

TEST_F(PropertyPages, SmallDialogsShowTheirValuesAndRules) {
  CNewWebObjectDlg web(nullptr);
  web.m_strAddress = "http://www.kivra.example/start.html";
  web.TransferDataToWindow();
  EXPECT_EQ(Text(&web, CNewWebObjectDlg::IDC_ADDRESS), "http://www.kivra.example/start.html");
  web.TransferDataFromWindow();
  EXPECT_EQ(web.m_strAddress, "http://www.kivra.example/start.html");
  scope->services.chosen = {Fixture("manual.pdf", "%PDF")};
  web.Browse();
  EXPECT_EQ(web.m_strAddress, "Kivra\\manual.pdf");
  EXPECT_EQ(Text(&web, CNewWebObjectDlg::IDC_ADDRESS), "Kivra\\manual.pdf");
  EXPECT_EQ(scope->services.askedTypes, std::vector<std::string>{"Docs"});

  // The first mask leaves the box at 6 entries and "AAA" raises it to 7, so a mask that is not in
  // the list is added to it. The entry at index 1 is the same in both runs.
  for (auto [mask, count] : {std::pair<const char*, unsigned>{"##/##/####", 6}, {"AAA", 7}}) {
    CInputMaskDlg dlg(nullptr);
    dlg.m_strMask = mask;
    dlg.m_nReturnMode = 1;
    dlg.TransferDataToWindow();
    EXPECT_EQ(dlg.MaskBox()->GetValue(), mask);
    EXPECT_EQ(dlg.MaskBox()->GetCount(), count);
    EXPECT_EQ(dlg.MaskBox()->GetString(1), "###\\.###\\.###\\.###");
    dlg.TransferDataFromWindow();
    EXPECT_EQ(dlg.m_nReturnMode, 1);
  }

  // The list is sorted without regard to case. A plain byte order would put "Beta" before "alpha",
  // since capitals come first.
  const std::vector<std::string> values = {"Zeta", "alpha", "Beta"};
  CInsertValueDlg pick(nullptr);
  // The dialog is given a pointer to the values, so the vector is kept alive beside it.
  pick.m_pValues = &values;
  pick.TransferDataToWindow();
  ASSERT_EQ(pick.ListBox()->GetCount(), 3u);
  EXPECT_EQ(pick.ListBox()->GetString(0), "alpha");
  EXPECT_EQ(pick.ListBox()->GetString(1), "Beta");
  EXPECT_EQ(pick.ListBox()->GetSelection(), 0);
  pick.TransferDataFromWindow();
  EXPECT_EQ(pick.m_strValue, "alpha");
  EXPECT_EQ(pick.GetTitle(), "Insert Value");
  CInsertValueDlg empty(nullptr);
  empty.TransferDataToWindow();
  empty.Show();
  // With no values there is nothing to select, so OK shows the message and leaves the dialog open.
  Click(&empty, wxID_OK);
  ASSERT_EQ(scope->prompt.messages.size(), 1u);
  EXPECT_EQ(scope->prompt.messages[0].text, "Please select a value.");
  EXPECT_TRUE(empty.IsShown());
  empty.Hide();
}

TEST_F(PropertyPages, EditBoxMenuAndInsertsFollowTheControl) {
  wxFrame frame(nullptr, wxID_ANY, "edit");
  auto* edit = new CKWS50Edit(&frame, wxID_ANY, "C:\\x");
  // The text box selects all of its text when the focus arrives, as a window manager hands it
  // over: the caret is placed once it has.
  ASSERT_TRUE(kwtest::ShowOnScreen(&frame));
  ASSERT_TRUE(kwtest::FocusOnScreen(edit));
  edit->SetSelection(0, 0);
  scope->services.chosen = {Fixture("f.txt", "x")};
  ASSERT_TRUE(edit->RunCommand(CKWS50Edit::ID_INSERT_FILEPATH));
  // The backslash of the inserted path is doubled, while the one already in the text is left
  // alone. The caret was at 0, so the path lands in front.
  EXPECT_EQ(edit->GetValue(), "Kivra\\\\f.txtC:\\x");
  // The insertion is undone, also where the toolkit's control keeps no undo; the undo itself
  // is undone in its turn.
  ASSERT_TRUE(edit->CanUndoEdit());
  ASSERT_TRUE(edit->RunCommand(CKWS50Edit::ID_EDIT_UNDO));
  EXPECT_EQ(edit->GetValue(), "C:\\x");
  ASSERT_TRUE(edit->RunCommand(CKWS50Edit::ID_EDIT_UNDO));
  EXPECT_EQ(edit->GetValue(), "Kivra\\\\f.txtC:\\x");

  // A read-only field takes no insertion, but its menu empties it, and that is undone too.
  edit->SetEditable(false);
  std::unique_ptr<wxMenu> menu(edit->BuildContextMenu());
  EXPECT_TRUE(menu->IsEnabled(CKWS50Edit::ID_EDIT_CLEAR));
  EXPECT_FALSE(menu->IsEnabled(CKWS50Edit::ID_EDIT_PASTE));
  EXPECT_TRUE(menu->IsEnabled(CKWS50Edit::ID_EDIT_SELECTALL));
  EXPECT_EQ(menu->GetMenuItemCount(), 9u);
  // A file is queued so that the refusal must come from the read-only state. With an empty queue
  // the command would fail anyway, as if the picker had been cancelled.
  scope->services.chosen = {Fixture("g.txt", "x")};
  EXPECT_FALSE(edit->RunCommand(CKWS50Edit::ID_INSERT_FILEPATH));
  ASSERT_TRUE(edit->RunCommand(CKWS50Edit::ID_EDIT_CLEAR));
  EXPECT_TRUE(edit->GetValue().empty());
  ASSERT_TRUE(edit->RunCommand(CKWS50Edit::ID_EDIT_UNDO));
  EXPECT_EQ(edit->GetValue(), "Kivra\\\\f.txtC:\\x");
  edit->SetEditable(true);
  ASSERT_TRUE(edit->RunCommand(CKWS50Edit::ID_EDIT_CLEAR));
  EXPECT_TRUE(edit->GetValue().empty());
  // Select All keeps the whole text selected.
  edit->SetValue("abc");
  // An empty selection in the middle, so that the range 0 to 3 can come only from the command.
  edit->SetSelection(1, 1);
  ASSERT_TRUE(edit->RunCommand(CKWS50Edit::ID_EDIT_SELECTALL));
  long from = 0, to = 0;
  edit->GetSelection(&from, &to);
  EXPECT_EQ(std::make_pair(from, to), std::make_pair(0L, 3L));
  // Text another program copied comes after the paste command has returned; Undo still takes
  // the paste back, and only the paste.
  {
    kwtest::ForeignClipboard copied("xyz");
    ASSERT_TRUE(copied.Owned());
    // Puts the caret at the end and drops the selection left by Select All, which the paste would
    // otherwise replace.
    edit->SetSelection(3, 3);
    ASSERT_TRUE(edit->RunCommand(CKWS50Edit::ID_EDIT_PASTE));
    // The clipboard's owner stays in scope until the text has arrived, because the paste is still
    // under way when RunCommand returns.
    EXPECT_TRUE(kwtest::WaitFor([&] { return edit->GetValue() == "abcxyz"; })) << edit->GetValue();
  }
  ASSERT_TRUE(edit->RunCommand(CKWS50Edit::ID_EDIT_UNDO));
  EXPECT_EQ(edit->GetValue(), "abc");
}

}  // namespace
