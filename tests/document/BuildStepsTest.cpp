// Build-time steps: the constants script and its data files, the merge of inherited pages on
// the build's copies, tab-order numbering and the global variable names.
#include <filesystem>

#include "document/DesignDocBuildSteps.h"
#include "foundation/BuildLog.h"
#include "objects/DesignObjectFactory.h"
#include "objects/KivraPluginObject.h"
#include "tests/document/DesignDocTestSupport.h"

namespace fs = std::filesystem;

namespace kwtest {
namespace {

// The log and the error counter are handed to the steps under test. A failing step writes to the
// first and adds to the second, so the tests compare both.
class BuildStepsTest : public DesignDocTest {
 protected:
  std::string Data(const std::string& name) { return install / ("Data/" + name); }
  // The smallest contents used as valid files; the cases of bad files below show that a file is
  // accepted once it contains the name of its table.
  void WriteIncludes() {
    WriteFile(Data("Includes/_error_messages.lua"), "_tblErrorMessages = {};");
    WriteFile(Data("Includes/_notification_messages.lua"), "_tblNotificationMessages = {};");
  }
  CKivraBaseObject* Add(CKivraMenuPage* page, int kind, const std::string& name) {
    auto object = CreateObjectOfType(kind);
    object->Name = name;
    // No numbering in these tests reaches 99, so an object that was passed over can be told from
    // one that got an index.
    object->TabIndex = 99;
    CKivraBaseObject* added = object.get();
    page->Objects.push_back(std::move(object));
    return added;
  }
  // The build's copies of the document's pages.
  std::unique_ptr<CPageTable> Copies() {
    // Slot i gets a new page made from the document's page i, and the slots behind the last page
    // stay empty.
    auto copies = std::make_unique<CPageTable>();
    for (int i = 0; i < doc->GetPageCount(); ++i)
      (*copies)[size_t(i)] = std::make_unique<CKivraMenuPage>(doc->GetPage(i));
    return copies;
  }
  // Names in list order, which runs from back to front, with a single blank between them.
  static std::string Names(const CKivraMenuPage& page) {
    std::string out;
    for (const auto& o : page.Objects) out += (out.empty() ? "" : " ") + o->Name;
    return out;
  }

  CStringBuildLog log;
  int errors = 0;
};

TEST_F(BuildStepsTest, ConstantsScriptJoinsConstantsAndMessageTables) {
  // The constant without a name is dropped, while the one without a value is still written, with
  // nothing after the equals sign.
  WriteFile(Data("_constants.xml"),
            "<Constants><Constant><Name>MB_OK</Name><Value>0</Value></Constant>"
            "<Constant><Value>7</Value></Constant>"
            "<Constant><Name>EMPTY</Name></Constant></Constants>");
  WriteIncludes();
  // The text from before must be replaced, not added to.
  std::string text = "old";
  ASSERT_TRUE(BuildGlobalConstantsScript(*doc, text, &log, &errors));
  // Each message file is set off by two empty lines and closed with its own CR LF.
  EXPECT_EQ(text,
            "MB_OK = 0;\r\nEMPTY = ;\r\n"
            "\r\n\r\n_tblErrorMessages = {};\r\n"
            "\r\n\r\n_tblNotificationMessages = {};\r\n");
  EXPECT_EQ(errors, 0);
  EXPECT_EQ(log.GetText(), "");
}

TEST_F(BuildStepsTest, ConstantsScriptStopsAtTheFirstBadFile) {
  const std::string constants = Data("_constants.xml");
  const std::string messages = Data("Includes/_error_messages.lua");
  const std::string notes = Data("Includes/_notification_messages.lua");
  const std::string good =
      "<Constants><Constant><Name>A</Name><Value>1</Value></Constant>"
      "</Constants>";
  // The files are read in the order constants, error messages, notification messages, and text
  // keeps what was finished before the failure. A bad first file leaves it empty, a bad second one
  // leaves the constants, and a bad third one leaves the error messages as well.
  struct Case {
    std::string constants, messages, notes;  // "-": no file
    std::string line, text;
  };
  const Case cases[] = {
      {"-", "_tblErrorMessages", "_tblNotificationMessages",
       "ERROR: Could not find constants file: \"" + constants + "\"", ""},
      {"<Constants><Constant>", "_tblErrorMessages", "_tblNotificationMessages",
       "ERROR: Invalid XML in constants file: \"" + constants + "\"", ""},
      {"<Other/>", "_tblErrorMessages", "_tblNotificationMessages",
       "ERROR: Invalid constants file: \"" + constants + "\"", ""},
      {good, "-", "_tblNotificationMessages",
       "ERROR: Could not find error messages file: \"" + messages + "\"", "A = 1;\r\n"},
      {good, "tblErrors", "_tblNotificationMessages",
       "ERROR: Invalid error messages file: \"" + messages + "\"", "A = 1;\r\n"},
      {good, "_tblErrorMessages", "-",
       "ERROR: Could not find notification messages file: \"" + notes + "\"",
       "A = 1;\r\n\r\n\r\n_tblErrorMessages\r\n"},
      {good, "_tblErrorMessages", "_tblErrorMessages",
       "ERROR: Invalid notification messages file: \"" + notes + "\"",
       "A = 1;\r\n\r\n\r\n_tblErrorMessages\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    for (const auto& [path, content] :
         {std::pair{constants, c.constants}, {messages, c.messages}, {notes, c.notes}}) {
      // The files of the case before are removed first; otherwise "-" would find an old one.
      fs::remove(path);
      if (content != "-") WriteFile(path, content);
    }
    log.Clear();
    errors = 0;
    std::string text;
    EXPECT_FALSE(BuildGlobalConstantsScript(*doc, text, &log, &errors));
    EXPECT_EQ(log.GetText(), c.line);
    EXPECT_EQ(errors, 1);
    EXPECT_EQ(text, c.text);
  }
}

TEST_F(BuildStepsTest, ShippedDataFilesAreValid) {
  for (const char* name : {"_constants.xml", "_globalvars.xml", "Includes/_error_messages.lua",
                           "Includes/_notification_messages.lua"}) {
    // The application's own data files are copied into the test's install folder, where the
    // document looks for them.
    const std::string shipped = ReadFile(std::string(KW_APP_DIR) + "/Data/" + name);
    ASSERT_FALSE(shipped.empty()) << name;
    WriteFile(Data(name), shipped);
  }
  std::string text;
  // The log and the error counter are optional; this run gets neither.
  EXPECT_TRUE(BuildGlobalConstantsScript(*doc, text, nullptr, nullptr));
  EXPECT_NE(text.find("MB_OK = 0;\r\n"), std::string::npos);
  EXPECT_NE(text.find("SW_SHOWNORMAL = 1;\r\n"), std::string::npos);
  std::vector<std::string> names;
  doc->GetGlobalVariableNames(&names);
  EXPECT_NE(std::find(names.begin(), names.end(), "_SourceFolder"), names.end());
}

TEST_F(BuildStepsTest, GlobalVariableNamesAreReadUntilFoundAndThenKept) {
  std::vector<std::string> names{"mine"};
  // There is no file yet. A null list is accepted, the caller's list keeps what it had, and the
  // failure is not remembered, so the read after WriteFile finds the names.
  doc->ReadGlobalVariableNames(nullptr);
  doc->ReadGlobalVariableNames(&names);
  EXPECT_EQ(names, (std::vector<std::string>{"mine"}));
  WriteFile(Data("_globalvars.xml"),
            "<Globals><GlobalVar><Name>_SourceFolder</Name><Hint>x</Hint></GlobalVar>"
            "<GlobalVar><Hint>no name</Hint></GlobalVar>"
            "<GlobalVar><Name>_CommandLineArgs</Name></GlobalVar></Globals>");
  doc->ReadGlobalVariableNames(&names);
  // The names are added behind the caller's own entry, and the variable without a name is skipped.
  EXPECT_EQ(names, (std::vector<std::string>{"mine", "_SourceFolder", "_CommandLineArgs"}));
  // With the file gone, the names can only come from what the document kept after its first
  // successful read.
  fs::remove(Data("_globalvars.xml"));
  std::vector<std::string> again;
  doc->GetGlobalVariableNames(&again);
  EXPECT_EQ(again, (std::vector<std::string>{"_SourceFolder", "_CommandLineArgs"}));
}

TEST_F(BuildStepsTest, MergeBringsMastersOneLevelDeepAndReportsEveryProblem) {
  // One letter makes one page, in slot order: G is 0, M is 1, C is 2, O is 3, D is 4 and B is 5.
  MakePages("GMCODB");
  CKivraMenuPage* grand = doc->GetPage(0);
  CKivraMenuPage* master = doc->GetPage(1);
  Add(grand, DOT_HOTSPOT, "G1");
  // M inherits from G, and C below inherits from M. This chain shows whether C also receives G1.
  master->InheritObs = "G";
  master->BackgroundType = 2;
  master->ImageStyle = 3;
  master->ImageFile = "Kivra\\Images\\back.png";
  master->TopColor = 0x112233;
  master->BottomColor = 0x445566;
  master->TransitionEffect = "Fade";
  Add(master, DOT_HOTSPOT, "M1");  // back
  Add(master, DOT_BUTTON, "M2");   // front
  CKivraMenuPage* child = doc->GetPage(2);
  child->InheritBG = "Missing";
  child->InheritObs = "M";
  Add(child, DOT_LABEL, "Own");
  doc->GetPage(3)->InheritObs = "Nowhere";
  CKivraMenuPage* dup = doc->GetPage(4);
  dup->InheritObs = "M";
  Add(dup, DOT_INPUT, "M1");
  // The background and the objects are looked up separately: B gets M's background although the
  // search for its object page "m" fails.
  doc->GetPage(5)->InheritBG = "M";
  doc->GetPage(5)->InheritObs = "m";  // names compare with case

  auto copies = Copies();
  // A problem does not end the run. The other pages are still merged, the four messages follow the
  // page order, and the result is false at the end.
  EXPECT_FALSE(doc->MergeInheritedPages(*copies, &log, &errors));
  EXPECT_EQ(log.GetText(),
            "ERROR: Could not locate master page \"Missing\" for background merge with page "
            "\"C.\"\r\n"
            "ERROR: Could not locate master page \"Nowhere\" for objects merge with page "
            "\"O\".\r\n"
            "ERROR: Page \"D\" and inherited objects page \"M\" both have objects named "
            "\"M1\".  Duplicate object names on the same page is not allowed.\r\n"
            "ERROR: Could not locate master page \"m\" for objects merge with page \"B\".");
  EXPECT_EQ(errors, 4);

  // Inherited objects go before the page's own ones in the list and so lie behind them.
  EXPECT_EQ(Names(*(*copies)[1]), "G1 M1 M2");
  EXPECT_EQ(Names(*(*copies)[2]), "M1 M2 Own");  // not what the master itself inherits
  // The duplicate name is reported, but M's objects are merged all the same, so M1 is in the list
  // twice.
  EXPECT_EQ(Names(*(*copies)[4]), "M1 M2 M1");
  EXPECT_EQ((*copies)[2]->Objects[1]->Type, DOT_BUTTON);
  const CKivraMenuPage& merged = *(*copies)[5];
  EXPECT_EQ(merged.BackgroundType, 2);
  EXPECT_EQ(merged.ImageStyle, 3);
  EXPECT_EQ(merged.ImageFile, "Kivra\\Images\\back.png");
  EXPECT_EQ(merged.TopColor, 0x112233u);
  EXPECT_EQ(merged.BottomColor, 0x445566u);
  // The transition effect does not belong to the background: M has "Fade", yet the page keeps its
  // own empty value.
  EXPECT_EQ(merged.TransitionEffect, "");
  // The project's own pages stay as they were.
  EXPECT_EQ(Names(*child), "Own");
  EXPECT_EQ(doc->GetPage(5)->BackgroundType, 0);
  // The merged objects are copies. Taking over the master's pointer would give one object two
  // owners.
  EXPECT_NE((*copies)[2]->Objects[0].get(), master->Objects[0].get());
}

// A plug-in instance that answers the focus question with the value given to its constructor; its
// other methods do nothing or return empty results.
class CFocusInstance : public CPluginInstance {
 public:
  explicit CFocusInstance(bool accepts) : m_accepts(accepts) {}
  int GetEventCount() override { return 0; }
  bool GetEventInfo(int, std::string&, std::string&) override { return false; }
  std::string GetProperties() override { return {}; }
  void SetProperties(const std::string&) override {}
  bool HasWindow() override { return false; }
  void DrawDesign(wxDC*, wxWindow*, const wxRect&, bool, bool) override {}
  void DestroyWindow() override {}
  bool AcceptsFocus() override { return m_accepts; }

 private:
  bool m_accepts;
};

TEST_F(BuildStepsTest, TabStopsCountFromTheFrontOnEachPage) {
  auto pages = std::make_unique<CPageTable>();
  // Slot 2 stays empty on purpose: the numbering stops there and never reaches the page in slot 3.
  for (size_t i : {0u, 1u, 3u}) (*pages)[i] = std::make_unique<CKivraMenuPage>();
  CKivraMenuPage& first = *(*pages)[0];
  // Back to front.
  auto* refusing = static_cast<CKivraPluginObject*>(Add(&first, DOT_PLUGIN, "Refusing"));
  refusing->Instance = std::make_unique<CFocusInstance>(false);
  CKivraBaseObject* list = Add(&first, DOT_LISTBOX, "List");
  CKivraBaseObject* label = Add(&first, DOT_LABEL, "Label");
  CKivraBaseObject* input = Add(&first, DOT_INPUT, "Input");
  CKivraMenuPage& second = *(*pages)[1];
  CKivraBaseObject* unloadable = Add(&second, DOT_PLUGIN, "Unloadable");
  auto* accepting = static_cast<CKivraPluginObject*>(Add(&second, DOT_PLUGIN, "Accepting"));
  accepting->Instance = std::make_unique<CFocusInstance>(true);
  CKivraBaseObject* tree = Add(&second, DOT_TREE, "Tree");
  CKivraBaseObject* combo = Add(&second, DOT_COMBOBOX, "Combo");
  CKivraBaseObject* button = Add(&second, DOT_BUTTON, "Button");
  CKivraBaseObject* beyond = Add((*pages)[3].get(), DOT_INPUT, "Beyond");

  EXPECT_TRUE(AssignTabIndexes(*pages, &log, &errors));
  // Numbering starts at the end of the list, the front. Input is last and gets 0, Label takes no
  // focus and gets -1, List gets 1, and Refusing gets -1 because its instance declines.
  EXPECT_EQ(input->TabIndex, 0);
  EXPECT_EQ(label->TabIndex, -1);
  EXPECT_EQ(list->TabIndex, 1);
  EXPECT_EQ(refusing->TabIndex, -1);
  // Each page counts from 0 again. Button is the frontmost object here but gets -1 and uses up no
  // number, so Combo behind it gets 0.
  EXPECT_EQ(button->TabIndex, -1);
  EXPECT_EQ(combo->TabIndex, 0);
  EXPECT_EQ(tree->TabIndex, 1);
  EXPECT_EQ(accepting->TabIndex, 2);
  EXPECT_EQ(unloadable->TabIndex, 3);  // no plug-in to ask: it may take the focus
  EXPECT_EQ(beyond->TabIndex, 99);     // after the first empty slot
  EXPECT_EQ(log.GetText(), "");
  EXPECT_EQ(errors, 0);
}

}  // namespace
}  // namespace kwtest
