// The code editor's preferences file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tests/common/TempConfigHome.h"
#include "foundation/XmlDocument.h"
#include "scripting/CodeEditorCommands.h"
#include "scripting/CodePreferences.h"

namespace {

// Path() lies below the Dir() of the base fixture. WriteFile creates the prefs folder first,
// because an ofstream does not create missing folders and the write would be lost silently.
class CodePreferencesTest : public kwtest::TempConfigHome {
 protected:
  std::string Path() const { return Dir() + "/prefs/_codeprefs.xml"; }
  void WriteFile(const std::string& xml) {
    std::filesystem::create_directories(Dir() + "/prefs");
    std::ofstream(Path(), std::ios::binary) << xml;
  }
};

// Fills the sections with values that vary from name to name, so a round trip that mixes up
// neighbouring entries is caught.
CCodePreferences FullPreferences() {
  CCodePreferences p;
  p.window.emplace();
  int n = 0;
  // Cycles through 0, 1, 2, 0 and so on, so adjacent names never share a value.
  for (const char* name : CCodePreferences::kWindowNames) (*p.window)[name] = n++ % 3;
  (*p.window)["TABSIZE"] = 8;
  p.colors.emplace();
  n = 0;
  // The increment comes first, so the colors run 0x010203, 0x020406 and onward, and none starts
  // out as zero. The value set after the loop needs all 32 bits.
  for (const char* name : CCodePreferences::kColorNames) (*p.colors)[name] = 0x010203u * ++n;
  (*p.colors)["LighlightedLine"] = 0xFFFFFFFFu;
  p.fontStyles.emplace();
  n = 0;
  for (const char* name : CCodePreferences::kFontStyleNames) (*p.fontStyles)[name] = n++ % 4;
  CCodeEditorFont font;
  font.lfFaceName = "DejaVu Sans Mono";
  font.lfHeight = -15;
  font.lfWeight = 700;
  p.font = font;
  p.lineNumbering = CCodePreferences::Values{{"Enabled", 1}, {"StartAt", 5}, {"Style", 10}};
  // The explicit length of 4 matters: the second byte is zero, and without the length the string
  // would end after the first one.
  p.macros[0] = std::string("\x01\x00\x02\xFF", 4);
  // This slot holds an empty string, which differs from the slots never assigned; the difference
  // does not survive saving.
  p.macros[3] = std::string();
  p.macros[9] = std::string(300, 'm');
  CHotKeyTable keys;
  keys.InstallDesignerDefaults();
  p.hotKeysSection = true;
  p.hotKeys = keys.Serialize();
  return p;
}

// Loads into a fresh object, so each value compared must have come from the file.
TEST_F(CodePreferencesTest, WhatIsSavedReadsBackTheSame) {
  const CCodePreferences saved = FullPreferences();
  ASSERT_TRUE(SaveCodePreferences(Path(), saved));
  CCodePreferences read;
  ASSERT_EQ(LoadCodePreferences(Path(), read), CodePrefsLoad::Loaded);
  EXPECT_EQ(read.window, saved.window);
  EXPECT_EQ(read.colors, saved.colors);
  EXPECT_EQ(read.fontStyles, saved.fontStyles);
  EXPECT_EQ(read.font, saved.font);
  EXPECT_EQ(read.lineNumbering, saved.lineNumbering);
  EXPECT_EQ(read.macros[0], saved.macros[0]);
  EXPECT_EQ(read.macros[9], saved.macros[9]);
  EXPECT_FALSE(read.macros[3]) << "an empty slot (BuffSize 0) leaves the editor's slot alone";
  EXPECT_TRUE(read.hotKeysSection);
  EXPECT_EQ(read.hotKeys, saved.hotKeys);
  // The element names are the file's own, typo included.
  CXmlDocument doc;
  ASSERT_TRUE(doc.LoadFromFile(Path()));
  EXPECT_TRUE(doc.FindElement("CodePreferences/ColorInfo/LighlightedLine"));
}

TEST_F(CodePreferencesTest, APartialFileGivesOnlyWhatItHolds) {
  // One name in one section and a font with only its face name; the other sections are absent
  // altogether.
  WriteFile(
      "<CodePreferences><WindowProperties><TABSIZE>8</TABSIZE></WindowProperties>"
      "<Font><lfFaceName>Liberation Mono</lfFaceName></Font></CodePreferences>");
  CCodePreferences p;
  ASSERT_EQ(LoadCodePreferences(Path(), p), CodePrefsLoad::Loaded);
  ASSERT_TRUE(p.window);
  // Comparing the whole map shows that names missing from the file are not filled in with
  // defaults. The font differs: its absent height and weight read as -12 and 400.
  EXPECT_EQ(*p.window, (CCodePreferences::Values{{"TABSIZE", 8}}));
  EXPECT_FALSE(p.colors);
  EXPECT_FALSE(p.lineNumbering);
  ASSERT_TRUE(p.font);
  EXPECT_EQ(p.font->lfFaceName, "Liberation Mono");
  EXPECT_EQ(p.font->lfHeight, -12);
  EXPECT_EQ(p.font->lfWeight, 400u);
  EXPECT_FALSE(p.hotKeysSection) << "no HotKeys section: the editor takes its built-in keys";
}

TEST_F(CodePreferencesTest, MissingUnreadableAndRootlessFilesAreTold) {
  CCodePreferences p;
  EXPECT_EQ(LoadCodePreferences(Path(), p), CodePrefsLoad::Missing);
  // The elements are never closed, so parsing fails, and the result is the same as for an absent
  // file. Only a well-formed document with another root gives NoRoot.
  WriteFile("<CodePreferences><WindowProperties>");
  EXPECT_EQ(LoadCodePreferences(Path(), p), CodePrefsLoad::Missing);
  WriteFile("<Other/>");
  EXPECT_EQ(LoadCodePreferences(Path(), p), CodePrefsLoad::NoRoot);
}

TEST_F(CodePreferencesTest, ABufferWhoseLengthDisagreesWithBuffSizeIsLeftOut) {
  // The encoded data is always 3 bytes long. A BuffSize of 3 is accepted, while 5 and 2 disagree
  // with it in either direction and 0 marks an empty slot whatever the data. A rejected buffer
  // does not fail the load.
  const std::string abc = CXmlDocument::EncodeBase64("abc", 3);
  WriteFile(
      "<CodePreferences><Macros>"
      "<Macro0 BuffSize=\"3\">" +
      abc +
      "</Macro0>"
      "<Macro1 BuffSize=\"5\">" +
      abc +
      "</Macro1>"
      "<Macro2 BuffSize=\"2\">" +
      abc +
      "</Macro2>"
      "<Macro3 BuffSize=\"0\">" +
      abc +
      "</Macro3>"
      "</Macros><HotKeys><HOTKEYS BuffSize=\"40\">" +
      abc +
      "</HOTKEYS></HotKeys>"
      "</CodePreferences>");
  CCodePreferences p;
  ASSERT_EQ(LoadCodePreferences(Path(), p), CodePrefsLoad::Loaded);
  EXPECT_EQ(p.macros[0], std::string("abc"));
  EXPECT_FALSE(p.macros[1]);
  EXPECT_FALSE(p.macros[2]);
  EXPECT_FALSE(p.macros[3]);
  // The section counts as present although its 3 bytes do not match the declared 40, so a caller
  // can tell unusable keys from a file with no HotKeys section.
  EXPECT_TRUE(p.hotKeysSection);
  EXPECT_FALSE(p.hotKeys);
}

TEST_F(CodePreferencesTest, SaveGoesToTheUsersFolderNotTheInstallation) {
  // rfind with position 0 can match only at the very start, so a result of 0 means the path begins
  // with Dir().
  EXPECT_EQ(UserCodePreferencesPath().rfind(Dir(), 0), 0u);
  EXPECT_EQ(InstalledCodePreferencesPath("/opt/kw"), "/opt/kw/Data/_codeprefs.xml");
}

TEST(CodeEditorHotKeys, DesignerDefaultsBindTheDocumentedKeys) {
  CHotKeyTable t;
  t.InstallDesignerDefaults();
  struct Case {
    uint8_t mod;
    int32_t key;
    int command;
  } cases[] = {
      {HK_CTRL, 'E', codecmd::kEditAction},    {0, 123, codecmd::kSyntaxCheck},
      {HK_CTRL, 'H', codecmd::kReplace},       {HK_CTRL, 'A', codecmd::kSelectAll},
      {HK_CTRL, 'X', codecmd::kCut},           {HK_CTRL, 'Y', codecmd::kRedo},
      {HK_CTRL, 'P', codecmd::kPrint},         {HK_CTRL, 'S', codecmd::kExportScript},
      {HK_CTRL | HK_SHIFT, 32, codecmd::kTip}, {HK_CTRL, 'B', codecmd::kInsertPageReference},
  };
  // The two trailing zeros mean there is no second keystroke; key 123 is the one shown as F12
  // below.
  for (const Case& c : cases)
    EXPECT_EQ(t.Find(CHotKey{c.mod, c.key, 0, 0}), c.command) << HotKeyText(CHotKey{c.mod, c.key});
  // The designer's key replaces the built-in first one; a key runs one command only.
  EXPECT_EQ(t.KeysOf(codecmd::kCut).size(), 1u);
  EXPECT_EQ(t.KeysOf(codecmd::kUndo).size(), 2u);
  // The table is filled with codecmd numbers but the text is asked for by edcmd number, so these
  // lines also cover the mapping between the two sets.
  EXPECT_EQ(CommandHotKeyText(t, edcmd::kSyntaxCheck), "F12");
  EXPECT_EQ(CommandHotKeyText(t, edcmd::kReplace), "Ctrl+H");
  EXPECT_EQ(CommandHotKeyText(t, edcmd::kToggleDoubleClick), "") << "shows no hot key";
  EXPECT_EQ(CommandHotKeyText(t, edcmd::kInsertVariable), "") << "has none";
}

TEST(CodeEditorHotKeys, TextsNameModifiersInOrderAndOnlyTheFirstKey) {
  // The modifiers are combined here in another order than they are shown; the text always puts
  // Ctrl before Shift before Alt.
  EXPECT_EQ(HotKeyText({HK_ALT | HK_SHIFT | HK_CTRL, 33}), "Ctrl+Shift+Alt+Page Up");
  EXPECT_EQ(HotKeyText({0, 107}), "Num +");
  // Four values describe a two-step key: modifier and key, then the second modifier and key.
  EXPECT_EQ(HotKeyText({HK_CTRL, 'K', HK_CTRL, 'C'}), "Ctrl+K, Ctrl+C");
  EXPECT_EQ(KeyName(200), "");
  CHotKeyTable t;
  t.Register(codecmd::kPrint, {HK_CTRL, 'P'});
  // A second key for the same command is kept in the table, but the text still names the one
  // registered first.
  t.Register(codecmd::kPrint, {0, 42});
  EXPECT_EQ(CommandHotKeyText(t, edcmd::kPrint), "Ctrl+P");
}

TEST(CodeEditorHotKeys, TableSurvivesItsBufferAndRefusesAPartialOne) {
  CHotKeyTable t;
  t.InstallDesignerDefaults();
  CHotKeyTable back;
  ASSERT_TRUE(back.Deserialize(t.Serialize()));
  EXPECT_EQ(back.Serialize(), t.Serialize());
  // The first 30 bytes are not a whole table. Deserialize has to refuse them without touching the
  // entries already held, which the next line confirms.
  EXPECT_FALSE(back.Deserialize(t.Serialize().substr(0, 30)));
  EXPECT_EQ(back.Serialize(), t.Serialize()) << "a refused buffer leaves the table";
}

// Ties the installed file to InstallDesignerDefaults: changing the default keys in one place but
// not the other fails here.
TEST(CodeEditorHotKeys, InstalledPreferencesCarryTheDesignerDefaults) {
  CCodePreferences p;
  ASSERT_EQ(LoadCodePreferences(std::string(KW_APP_DIR) + "/Data/_codeprefs.xml", p),
            CodePrefsLoad::Loaded);
  ASSERT_TRUE(p.hotKeys);
  CHotKeyTable shipped, defaults;
  ASSERT_TRUE(shipped.Deserialize(*p.hotKeys));
  defaults.InstallDesignerDefaults();
  EXPECT_EQ(shipped.Serialize(), defaults.Serialize());
}

}  // namespace
