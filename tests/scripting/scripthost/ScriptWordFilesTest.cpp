// The editor's constants, ids and global variables as the data files give them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "scripting/scripthost/ScriptWordFiles.h"
#include "tests/common/TempConfigHome.h"

namespace kwtest {
namespace {

namespace fs = std::filesystem;

class ScriptWordFilesTest : public TempConfigHome {
 protected:
  // Writes below Data in the temporary home, so that Dir() can be handed to the loaders as the
  // application folder. Writing the same name again replaces the contents.
  std::string Write(const std::string& name, const std::string& text) {
    const fs::path path = fs::path(Dir()) / "Data" / name;
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
    return path.string();
  }
};

TEST_F(ScriptWordFilesTest, EntriesGiveNameAndTextWhateverTheOrderOfTheirChildren) {
  // Each case gives one file and the words it must yield. The text of a word is the name, then =
  // and the value or hint if there is one: 16 under MB_ICONSTOP gives MB_ICONSTOP=16, while IDOK
  // without a value stays IDOK.
  struct Case {
    const char* what;
    bool globals;
    std::string xml;
    std::vector<CScriptWord> words;
  } cases[] = {
      {"value before name", false,
       "<Constants><Constant><Value>16</Value><Name>MB_ICONSTOP</Name></Constant>"
       "<Constant><Name>MB_OK</Name><Value>0</Value></Constant></Constants>",
       {{"MB_ICONSTOP", "MB_ICONSTOP=16"}, {"MB_OK", "MB_OK=0"}}},
      {"a constant without a value", false,
       "<Constants><Constant><Name>IDOK</Name></Constant></Constants>", {{"IDOK", "IDOK"}}},
      {"entries without a name are skipped", false,
       "<Constants><Constant><Value>7</Value></Constant><Constant><Name></Name></Constant>"
       "<Constant><Name>A</Name><Value>1</Value></Constant></Constants>",
       {{"A", "A=1"}}},
      {"a global with and without a hint", true,
       "<Globals><GlobalVar><Hint>Where it started</Hint><Name>_SourceFolder</Name></GlobalVar>"
       "<GlobalVar><Name>_TempFolder</Name></GlobalVar><GlobalVar><Hint>x</Hint></GlobalVar>"
       "</Globals>",
       {{"_SourceFolder", "_SourceFolder=Where it started"}, {"_TempFolder", "_TempFolder"}}},
      {"another root gives nothing", false,
       "<Globals><Constant><Name>A</Name></Constant></Globals>", {}},
      {"damaged XML gives nothing", false, "<Constants><Constant><Name>A</Name>", {}},
      {"an empty file gives nothing", true, "", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // All cases share one file name, so each starts from exactly its own XML and nothing of the
    // one before.
    const std::string path = Write("words.xml", c.xml);
    EXPECT_EQ(c.globals ? ReadScriptGlobalsFile(path) : ReadScriptConstantsFile(path), c.words);
  }
  // A file that does not exist is treated like a damaged one: an empty list and no exception.
  EXPECT_TRUE(ReadScriptConstantsFile(Dir() + "/Data/missing.xml").empty());
}

TEST_F(ScriptWordFilesTest, TheConstantsComeBeforeTheIdsAndEitherFileMayBeMissing) {
  // Nothing has been written yet, so this is the case where both files are missing.
  EXPECT_TRUE(LoadEditorConstants(Dir()).empty());
  Write("_ctrl_IDs.xml", "<Constants><Constant><Name>VK_RETURN</Name><Value>13</Value>"
                         "</Constant></Constants>");
  EXPECT_EQ(LoadEditorConstants(Dir()), (std::vector<CScriptWord>{{"VK_RETURN", "VK_RETURN=13"}}));
  Write("_constants.xml", "<Constants><Constant><Name>MB_OK</Name><Value>0</Value>"
                          "</Constant></Constants>");
  // The ids were written first and still come second, so the order is set by the loader and not by
  // the age of the files.
  EXPECT_EQ(LoadEditorConstants(Dir()),
            (std::vector<CScriptWord>{{"MB_OK", "MB_OK=0"}, {"VK_RETURN", "VK_RETURN=13"}}));
  Write("_globalvars.xml", "<Globals><GlobalVar><Name>_SourceFolder</Name></GlobalVar></Globals>");
  EXPECT_EQ(LoadEditorGlobals(Dir()), (std::vector<CScriptWord>{{"_SourceFolder", "_SourceFolder"}}));
}

TEST(ShippedScriptWords, EveryFileHasWordsAndNoNameIsOfferedTwice) {
  // Reads the application's own data in place of files made by the test.
  const std::string app = KW_APP_DIR;
  const std::vector<CScriptWord> constants = LoadEditorConstants(app);
  const std::vector<CScriptWord> ids = ReadScriptConstantsFile(app + "/Data/_ctrl_IDs.xml");
  const std::vector<CScriptWord> globals = LoadEditorGlobals(app);
  EXPECT_FALSE(ids.empty());
  EXPECT_FALSE(globals.empty());
  // The constants list already includes the ids, so being strictly longer proves that the
  // constants file adds words of its own.
  EXPECT_GT(constants.size(), ids.size());
  std::set<std::string> names;
  // insert reports false for a name already in the set. One set serves both lists, so a global
  // variable may not share its name with a constant either. The ids need no pass of their own, as
  // they are part of the constants.
  for (const auto* list : {&constants, &globals})
    for (const CScriptWord& w : *list) EXPECT_TRUE(names.insert(w.Name).second) << w.Name;
}

}  // namespace
}  // namespace kwtest
