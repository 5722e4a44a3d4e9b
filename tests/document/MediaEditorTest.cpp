/*
 * Checks how a file association turns into an editor start. The manager keeps pairs of file
 * extension and command line, which can be read from and written to text, XML and a binary
 * archive. To open a file it finds the pair by extension, splits the command line into a program
 * and one argument, and hands both to a launcher. That launcher is shared by all managers, so a
 * test that replaces it has to put it back.
 */
#include <fstream>

#include <gtest/gtest.h>

#include "document/MediaEditorManager.h"
#include "tests/document/DocTestSupport.h"

namespace {

// Both strings are in and out: program enters as the whole command line, argument as the file
// path. An unclosed quote or a program with nothing after it is refused.
TEST(ParseEditorCommandLine, SplitsProgramAndTheOneFileArgument) {
  const struct {
    const char* commandLine;
    bool ok;
    const char* program;
    const char* argument;
  } cases[] = {
      {"\"/opt/My Editor/edit\" %1", true, "/opt/My Editor/edit", "/p/a b.png"},
      {"notepad.exe %1", true, "notepad.exe", "/p/a b.png"},
      {"gimp -n %1", true, "gimp", "/p/a b.png"},  // text before %1 is not passed
      {"viewer --open", true, "viewer", "/p/a b.png"},
      {"tool %1 --x %1", true, "tool", "/p/a b.png --x /p/a b.png"},
      {"\"/opt/edit %1", false, "", ""},
      {"edit", false, "", ""},
  };
  for (const auto& c : cases) {
    std::string program = c.commandLine, argument = "/p/a b.png";
    ASSERT_EQ(ParseEditorCommandLine(program, argument), c.ok) << c.commandLine;
    if (!c.ok) continue;
    EXPECT_EQ(program, c.program) << c.commandLine;
    EXPECT_EQ(argument, c.argument) << c.commandLine;
  }
}

TEST(MediaEditorManager, TextFormParsesTrimsAndReportsBadLines) {
  CMediaEditorManager m;
  // The missing dot is added, the blanks around the equals sign go and the empty line is skipped.
  // Lookup ignores case, yet .WAV keeps its spelling.
  EXPECT_TRUE(m.SetAssociationsFromText("png = editor.exe %1\r\n\r\n.WAV=\"/a b/au\" %1"));
  ASSERT_EQ(m.Associations.size(), 2u);
  EXPECT_EQ(m.Associations[0]->FileExtension, ".png");
  EXPECT_EQ(m.Associations[0]->CommandLine, "editor.exe %1");
  EXPECT_EQ(m.FindAssociation(".PNG"), m.Associations[0].get());
  EXPECT_EQ(m.FindAssociation(".wav"), m.Associations[1].get());
  EXPECT_EQ(m.FindAssociation(""), nullptr);
  EXPECT_EQ(m.GetAssociationsText(), ".png=editor.exe %1\r\n.WAV=\"/a b/au\" %1\r\n");

  // Parsing adds to the list and keeps what came before the bad line: two entries plus .txt make
  // three.
  EXPECT_FALSE(m.SetAssociationsFromText(".txt=ed %1\r\nbroken line"));
  EXPECT_EQ(m.GetLastErrorText(), "File Associations: Invalid file association, line 2.");
  EXPECT_EQ(m.Associations.size(), 3u);
  EXPECT_FALSE(m.SetAssociationsFromText(".gif="));
  EXPECT_EQ(m.Associations.size(), 3u);
}

TEST(MediaEditorManager, XmlAndBinaryFormsRoundTrip) {
  KW_REQUIRE_XML();
  CMediaEditorManager m;
  m.AddAssociation(".png", "gimp %1");
  m.AddAssociation(".wav", "au %1");
  const std::string text = kwtest::WriteUnderRoot(m);
  CXmlDocument doc;
  kwtest::OpenUnderRoot(doc, text);
  CMediaEditorManager copy;
  // This entry must be gone after ReadXml, which replaces the list rather than adding to it.
  copy.AddAssociation(".old", "x %1");
  ASSERT_TRUE(copy.ReadXml(doc));
  EXPECT_EQ(copy.GetAssociationsText(), m.GetAssociationsText());

  const auto golden = kwtest::LoadHexFixture("mediaeditors.hex");
  EXPECT_EQ(kwtest::Hex(kwtest::StoreRecord(m)), kwtest::Hex(golden));
  CMediaEditorManager loaded;
  platform::Archive in(golden);
  loaded.Serialize(in);
  ASSERT_TRUE(in.IsOk()) << in.GetErrorText();
  EXPECT_EQ(loaded.GetAssociationsText(), m.GetAssociationsText());

  CXmlDocument none;
  kwtest::OpenUnderRoot(none, kwtest::UnderRoot("<Other/>\r\n"));
  // An absent element is no error but still empties the list.
  EXPECT_TRUE(copy.ReadXml(none));
  EXPECT_TRUE(copy.Associations.empty());
}

TEST(MediaEditorManager, EditorGetsTheFileAsOneArgumentWhateverItsName) {
  kwtest::TempFolder folder;
  const std::string file = folder / "a \"$(touch pwned)\"; b.PNG";
  std::ofstream(file) << "x";
  std::vector<std::vector<std::string>> launched;
  CMediaEditorManager::SetLauncher([&](const std::vector<std::string>& argv) {
    launched.push_back(argv);
    return true;
  });
  CMediaEditorManager m;
  m.AddAssociation(".png", "\"/opt/my tools/paint\" %1");
  m.AddAssociation(".bad", "paint");
  EXPECT_TRUE(m.OpenWithEditor(file));
  ASSERT_EQ(launched.size(), 1u);
  EXPECT_EQ(launched[0], (std::vector<std::string>{"/opt/my tools/paint", file}));

  const std::string bad = folder / "x.bad";
  std::ofstream(bad) << "x";
  EXPECT_FALSE(m.OpenWithEditor(bad));
  EXPECT_EQ(m.GetLastErrorText(), "Failed to open source file: Invalid file association.");
  // A missing file counts as success here, but nothing is launched.
  EXPECT_TRUE(m.OpenWithEditor(folder / "missing.png"));
  EXPECT_EQ(launched.size(), 1u);
  // The launcher holds a reference to the local launched list, so it must be removed before that
  // list goes.
  CMediaEditorManager::SetLauncher(nullptr);
}

}  // namespace
