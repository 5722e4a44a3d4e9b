// The Import Registry Values dialog: its lazily filled key tree over the registry store or the
// keys of a ".reg" file, and the root index and key path it hands back.
#include <gtest/gtest.h>
#include <wx/frame.h>

#include <filesystem>
#include <fstream>

#include "platform/framework/Prompt.h"
#include "platform/profile/Registry.h"
#include "scripting/CodeEditorCommands.h"
#include "scripting/CodeEditorWnd.h"
#include "scripting/LuaSyntax.h"
#include "scripting/regimport/ImportRegistryDlg.h"
#include "tests/common/GuiTest.h"
#include "tests/common/TempConfigHome.h"

namespace {

namespace reg = platform::registry;

TEST(ImportRegistryPath, SplitsAtTheFirstBackslashIntoRootIndexAndKey) {
  struct Case {
    const char* path;
    bool ok;
    // Index of the root in the dialog's order, 0 to 4. For "HKEY_CURRENT_USER\\Software\\X" the
    // split at the first backslash gives 2 and "Software\\X".
    int root;
    const char* key;
  } cases[] = {
      {"HKEY_CLASSES_ROOT", true, 0, ""},
      {"HKEY_CURRENT_CONFIG\\A", true, 1, "A"},
      {"HKEY_CURRENT_USER\\Software\\X", true, 2, "Software\\X"},
      {"HKEY_LOCAL_MACHINE", true, 3, ""},
      {"HKEY_USERS\\.DEFAULT", true, 4, ".DEFAULT"},
      {"HKEY_BOGUS\\A", false, 0, "A"},
      {"hkey_users", false, 0, ""},
  };
  for (const Case& c : cases) {
    int root = 0;
    std::string key;
    EXPECT_EQ(SplitRegistryPath(c.path, root, key), c.ok) << c.path;
    // A refused path makes no promise about root and key, so the values in those rows are not
    // compared.
    if (!c.ok) continue;
    EXPECT_EQ(root, c.root) << c.path;
    EXPECT_EQ(key, c.key) << c.path;
  }
}

class ImportRegistryDlgTest : public kwtest::TempConfigHome {
 protected:
  void TearDown() override {
    // Removes the files that Write noted, so the tests need no clean-up of their own.
    for (const auto& p : paths_) std::filesystem::remove(p);
    TempConfigHome::TearDown();
  }
  // The process id and the number of files so far make each name unique: the second file ends in
  // "-1.reg". Binary mode keeps the line ends exactly as the test gives them.
  std::string Write(const std::string& text) {
    const std::string path =
        (std::filesystem::temp_directory_path() /
         ("kw-regdlg-" + std::to_string(::getpid()) + "-" + std::to_string(paths_.size()) + ".reg"))
            .string();
    std::ofstream(path, std::ios::binary) << text;
    paths_.push_back(path);
    return path;
  }
  // Lists the direct children only, in tree order. The cookie carries the position from
  // GetFirstChild to GetNextChild.
  static std::vector<std::string> Children(wxTreeCtrl* tree, const wxTreeItemId& item) {
    std::vector<std::string> names;
    wxTreeItemIdValue cookie;
    for (wxTreeItemId c = tree->GetFirstChild(item, cookie); c.IsOk();
         c = tree->GetNextChild(item, cookie))
      names.push_back(tree->GetItemText(c).ToStdString());
    return names;
  }
  // Compares the label with case and returns an invalid item if nothing matches, so callers can
  // check IsOk.
  static wxTreeItemId Child(wxTreeCtrl* tree, const wxTreeItemId& item, const std::string& name) {
    wxTreeItemIdValue cookie;
    for (wxTreeItemId c = tree->GetFirstChild(item, cookie); c.IsOk();
         c = tree->GetNextChild(item, cookie))
      if (tree->GetItemText(c) == name) return c;
    return {};
  }
  std::vector<std::string> paths_;
  platform::ScriptedPrompt prompt;
  // Declared after prompt so that it is destroyed first.
  platform::ScopedPrompt scoped{prompt};
};

TEST_F(ImportRegistryDlgTest, RegFileTreeHoldsEveryKeyOfItsSections) {
  CRegFileKeyTree tree;
  std::string error;
  // Only the deepest key has a section, so its parents must be added by the loader. The second
  // section spells Software in lower case and must join the existing key, and the unknown root is
  // passed over without failing the load.
  ASSERT_TRUE(tree.Load(Write("REGEDIT4\r\n[HKEY_CURRENT_USER\\Software\\Demo\\Deep]\r\n"
                              "\"a\"=\"b\"\r\n[HKEY_CURRENT_USER\\software\\Other]\r\n"
                              "[HKEY_BOGUS\\x]\r\n[HKEY_USERS]\r\n"),
                        error))
      << error;
  std::vector<std::string> names;
  EXPECT_TRUE(tree.GetSubkeys(2, "", names));
  // The spelling seen first is the one kept.
  EXPECT_EQ(names, std::vector<std::string>{"Software"});
  EXPECT_TRUE(tree.GetSubkeys(2, "SOFTWARE", names)) << "keys are found ignoring case";
  EXPECT_EQ(names, (std::vector<std::string>{"Demo", "Other"}));
  EXPECT_TRUE(tree.GetSubkeys(4, "", names));
  // The names of the call before are gone, so a listing replaces the vector's contents. A root
  // without keys is a success with an empty list.
  EXPECT_TRUE(names.empty());
  // A key that does not exist gives false, unlike one that merely has no subkeys.
  EXPECT_FALSE(tree.GetSubkeys(2, "Software\\Missing", names));

  EXPECT_FALSE(tree.Load(Write("REGEDIT5\r\n[HKEY_USERS]\r\n"), error));
  EXPECT_EQ(error, "Could not identify .REG file format.");
  // The header is a good one here; the load fails only because there is no second line.
  EXPECT_FALSE(tree.Load(Write("REGEDIT4"), error));
  EXPECT_EQ(error, "Not a valid REG file.  Must have at least two lines.");
}

TEST_F(ImportRegistryDlgTest, TreeFillsLazilyAndOkGivesRootAndKey) {
  KW_REQUIRE_DISPLAY();
  // Setting the value also creates the keys above it, which gives the test three levels below the
  // root.
  ASSERT_TRUE(reg::SetValue(reg::LocalMachine, "Software\\Beta\\Inner\\Leaf", "v",
                            reg::Value::FromDWord(1)));
  ASSERT_TRUE(reg::CreateKey(reg::LocalMachine, "Software\\alpha"));
  CImportRegistryDlg dlg(nullptr);
  // Set before the transfer, so that the controls show it; TakeSelection later reads the same 2
  // back.
  dlg.m_nImportKind = 2;
  dlg.TransferDataToWindow();
  wxTreeCtrl* tree = dlg.GetTree();
  // No event loop runs in the test, so the fill that the dialog posts to itself is called by hand.
  dlg.FillRoots();
  dlg.FillRoots();  // the posted fill finds the roots already there
  EXPECT_EQ(Children(tree, tree->GetRootItem()), RegistryRootNames());
  // Without a selected item the dialog refuses, says why and must not close.
  EXPECT_FALSE(dlg.TakeSelection());
  ASSERT_FALSE(prompt.messages.empty());
  EXPECT_EQ(prompt.messages.back().text, "Please select a key.");
  EXPECT_EQ(prompt.messages.back().caption, "Notice");
  // In this test user is the HKEY_LOCAL_MACHINE item.
  const wxTreeItemId user = Child(tree, tree->GetRootItem(), "HKEY_LOCAL_MACHINE");
  ASSERT_TRUE(user.IsOk());
  EXPECT_EQ(Children(tree, user), std::vector<std::string>{"Software"})
      << "each root has its first level";
  const wxTreeItemId software = Child(tree, user, "Software");
  EXPECT_TRUE(Children(tree, software).empty()) << "nothing deeper yet";

  // A selection fills the selected key; opening its parent afterwards must not fill it again.
  tree->SelectItem(software);
  // Sorted without regard to case: Beta was created first but comes after alpha.
  EXPECT_EQ(Children(tree, software), (std::vector<std::string>{"alpha", "Beta"}));
  tree->Expand(user);
  EXPECT_EQ(Children(tree, software), (std::vector<std::string>{"alpha", "Beta"}));
  // Expanding an item fills the level below its children, so Beta has its Inner before anyone
  // opens Beta.
  tree->Expand(software);
  const wxTreeItemId beta = Child(tree, software, "Beta");
  EXPECT_EQ(Children(tree, beta), std::vector<std::string>{"Inner"});
  tree->Collapse(software);
  tree->Expand(software);
  EXPECT_EQ(Children(tree, beta), std::vector<std::string>{"Inner"}) << "filled once only";
  EXPECT_EQ(dlg.GetStatusWindow(), nullptr) << "the status window lives only during a fill";

  tree->SelectItem(beta);
  ASSERT_TRUE(dlg.TakeSelection());
  EXPECT_EQ(dlg.m_nRootIndex, 3);
  EXPECT_EQ(dlg.m_strKeyPath, "Software\\Beta");
  EXPECT_EQ(dlg.m_nImportKind, 2);
  // A root chosen by itself gives an empty key path, which must also replace the path left from
  // the last selection.
  tree->SelectItem(Child(tree, tree->GetRootItem(), "HKEY_USERS"));
  ASSERT_TRUE(dlg.TakeSelection());
  EXPECT_EQ(dlg.m_nRootIndex, 4);
  EXPECT_EQ(dlg.m_strKeyPath, "");
}

// A source whose listing of one key stops the running fill, as the status window's Cancel
// does.
class CCancellingSource : public CRegistryKeySource {
 public:
  bool GetSubkeys(int root, const std::string& key, std::vector<std::string>& names) override {
    names.clear();
    if (root != 2) return true;
    if (key.empty()) names = {"A", "B", "C"};
    // Sets the flag in the middle of the listing and still returns "x" for A, so the dialog has to
    // look at the flag after the call and drop what it got.
    if (key == "A" && dlg) dlg->m_nCancel = 1;
    if (key.size() == 1) names = {"x"};
    return true;
  }
  // Null until the test sets it, so the roots can be filled without a stop.
  CImportRegistryDlg* dlg = nullptr;
};

TEST_F(ImportRegistryDlgTest, CancelStopsTheFillAndKeepsWhatWasInserted) {
  KW_REQUIRE_DISPLAY();
  CCancellingSource source;
  // The dialog reads its keys from this source instead of the registry store.
  CImportRegistryDlg dlg(nullptr, &source);
  wxTreeCtrl* tree = dlg.GetTree();
  dlg.FillRoots();
  const wxTreeItemId user = Child(tree, tree->GetRootItem(), "HKEY_CURRENT_USER");
  source.dlg = &dlg;
  // A, B and C are already there from FillRoots; expanding lists their subkeys, and the listing of
  // A stops the fill.
  tree->Expand(user);
  EXPECT_TRUE(Children(tree, Child(tree, user, "A")).empty());
  EXPECT_TRUE(Children(tree, Child(tree, user, "B")).empty()) << "the siblings after a stop";
  EXPECT_EQ(Children(tree, user), (std::vector<std::string>{"A", "B", "C"}));
  EXPECT_EQ(dlg.m_nCancel, 0) << "the next fill starts afresh";
}

TEST_F(ImportRegistryDlgTest, OpenedRegFileReplacesTheStoreInTheTree) {
  KW_REQUIRE_DISPLAY();
  const std::string path = Write(
      "REGEDIT4\r\n[HKEY_LOCAL_MACHINE\\Software\\Shipped]\r\n"
      "\"a\"=\"b\"\r\n");
  CImportRegistryDlg dlg(nullptr);
  wxTreeCtrl* tree = dlg.GetTree();
  dlg.FillRoots();
  // The file has two lines, so it passes the length check and fails on its unknown header.
  EXPECT_FALSE(dlg.OpenRegFile(Write("not a reg file\r\nat all\r\n")));
  EXPECT_EQ(prompt.messages.back().text,
            "Failed to import REG file:\r\nCould not identify .REG file format.");
  EXPECT_TRUE(dlg.m_strRegFile.empty());
  ASSERT_TRUE(dlg.OpenRegFile(path));
  EXPECT_EQ(dlg.m_strRegFile, path);
  // The old roots must go before the new ones are added, or each would appear twice.
  EXPECT_EQ(Children(tree, tree->GetRootItem()), RegistryRootNames());
  // Looked up after the file was opened, because the tree has been rebuilt and earlier items no
  // longer count.
  const wxTreeItemId machine = Child(tree, tree->GetRootItem(), "HKEY_LOCAL_MACHINE");
  tree->Expand(machine);
  // Shipped is already there without expanding Software, as opening the root fills one level below
  // its children.
  const wxTreeItemId shipped = Child(tree, Child(tree, machine, "Software"), "Shipped");
  ASSERT_TRUE(shipped.IsOk());
  tree->SelectItem(shipped);
  ASSERT_TRUE(dlg.TakeSelection());
  EXPECT_EQ(dlg.m_nRootIndex, 3);
  EXPECT_EQ(dlg.m_strKeyPath, "Software\\Shipped");
}

// The editor's two registry imports, through the real dialog: a whole ".reg" file, and one key
// chosen from a ".reg" file opened in the Import Registry Values dialog.
TEST_F(ImportRegistryDlgTest, EditorImportsAFileAndAKeyChosenFromIt) {
  KW_REQUIRE_DISPLAY();
  // Holds one of each case to convert: escaped quotes, a dword, a default value in a subkey and a
  // key under another root.
  const std::string path = Write(
      "Windows Registry Editor Version 5.00\r\n\r\n"
      "[HKEY_CURRENT_USER\\Software\\Show]\r\n\"Title\"=\"My \\\"Show\\\"\"\r\n"
      "\"Runs\"=dword:0000000a\r\n\r\n"
      "[HKEY_CURRENT_USER\\Software\\Show\\Paths]\r\n@=\"C:\\\\Show\"\r\n\r\n"
      "[HKEY_LOCAL_MACHINE\\Software\\Other]\r\n\"x\"=\"y\"\r\n");
  auto* frame = new wxFrame(nullptr, wxID_ANY, "editor", wxDefaultPosition, wxSize(500, 400));
  auto* editor = new CQXCodeEditorWnd;
  editor->Create(0, wxRect(0, 0, 480, 360), frame, wxID_ANY);
  editor->RegisterLanguage();
  frame->Show();

  ASSERT_TRUE(editor->ImportRegFile(path));
  const std::string whole = editor->GetText().ToStdString(wxConvUTF8);
  EXPECT_NE(whole.find("\r\n--Imported from REG file: " + path), std::string::npos);
  // The backslash of the path and the quotes of the value must be escaped again in the Lua text,
  // so the script contains "Software\\\\Show" with two backslashes.
  EXPECT_NE(whole.find("Registry.SetValue(HKEY_CURRENT_USER,\"Software\\\\Show\",\"Title\","
                       "\"My \\\"Show\\\"\",REG_SZ);"),
            std::string::npos)
      << whole;
  EXPECT_NE(whole.find("Registry.SetValue(HKEY_LOCAL_MACHINE,\"Software\\\\Other\",\"x\",\"y\","
                       "REG_SZ);"),
            std::string::npos);
  EXPECT_TRUE(CheckLuaSyntax(whole).ok) << whole;

  // Emptied so that the text checked below comes from the second import alone.
  editor->SetText("");
  int presetKind = -1;
  // Runner returns a reference to the function that runs the dialog. It is shared by all dialogs,
  // so the old one is kept to be put back.
  auto savedRunner = CImportRegistryDlg::Runner();
  // Plays the user in place of the modal loop: opens the file, walks to the key and answers OK or
  // Cancel. The captures by reference are good because RunCommand calls it while this test is
  // running.
  CImportRegistryDlg::Runner() = [&](CImportRegistryDlg& dlg) {
    presetKind = dlg.m_nImportKind;
    dlg.FillRoots();
    if (!dlg.OpenRegFile(path)) return int(wxID_CANCEL);
    wxTreeCtrl* tree = dlg.GetTree();
    const wxTreeItemId user = Child(tree, tree->GetRootItem(), "HKEY_CURRENT_USER");
    // Each level is expanded before the next lookup, just as a user would reach the key.
    tree->Expand(user);
    const wxTreeItemId software = Child(tree, user, "Software");
    tree->Expand(software);
    tree->SelectItem(Child(tree, software, "Show"));
    return dlg.TakeSelection() ? int(wxID_OK) : int(wxID_CANCEL);
  };
  EXPECT_TRUE(editor->RunCommand(edcmd::kImportRegistry));
  // Put back before the checks, so later tests get the usual runner even if one of these fails.
  CImportRegistryDlg::Runner() = savedRunner;
  EXPECT_EQ(presetKind, 2) << "the editor asks for values and subkeys";
  const std::string key = editor->GetText().ToStdString(wxConvUTF8);
  EXPECT_NE(key.find("Registry.CreateKey(HKEY_CURRENT_USER,\"Software\\\\Show\");"),
            std::string::npos)
      << key;
  // The file's dword:0000000a is hexadecimal and is written as the decimal 10.
  EXPECT_NE(key.find("\"Runs\",\"10\",REG_DWORD);"), std::string::npos) << key;
  EXPECT_EQ(key.find("Paths"), std::string::npos) << "subkeys only when recursing";
  EXPECT_EQ(key.find("Other"), std::string::npos);
  EXPECT_TRUE(CheckLuaSyntax(key).ok) << key;
  // Destroying the frame also destroys the editor, its child window, so neither is deleted here.
  frame->Destroy();
}

}  // namespace
