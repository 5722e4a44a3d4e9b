/*
 * Checks how the version 5 upgrade turns Plugin calls in scripts into calls on the native ComboBox
 * and Progress kinds. The tests go from the inside out: first the replacement in a single string,
 * then the walk over the scripts of a whole document with given name lists, and last the full
 * document upgrade, which finds the converted names itself. The first two need no installed
 * services, while the last one installs them and takes them out again.
 */
#include <gtest/gtest.h>

#include "foundation/XmlDocument.h"
#include "foundation/XmlValues.h"
#include "import/ProjectConverterV5.h"

namespace {

// "Both" stands in this list and in kBars, so that the order of the two passes shows in the
// result.
const std::vector<std::string> kCombos = {"Combo1", "Both"};
const std::vector<std::string> kBars = {"Bar1", "Both", "Größe"};

// The Plugin prefix must match exactly, while object names ignore case: "bar1" finds Bar1, but
// "plugin.SetPos" stays. "größe" finds "Größe", yet "GRÖSSE" does not, since its SS is two letters
// where the name has ß. The last case has no closing quote and so no complete name, and is left as
// it is.
TEST(ProjectConverterV5, CallsOnConvertedNamesTakeTheNativeKind) {
  struct Case {
    const char* script;
    const char* expected;
  } cases[] = {
      {"Plugin.SetPos(\"Combo1\", 2);", "ComboBox.SetPos(\"Combo1\", 2);"},
      {"x = Plugin.GetPos(\"bar1\")", "x = Progress.GetPos(\"bar1\")"},
      // Not converted, written in other letter case, or an empty quoted text: unchanged.
      {"Plugin.SetVisible(\"Other\", true)", "Plugin.SetVisible(\"Other\", true)"},
      {"plugin.SetPos(\"Combo1\", 1)", "plugin.SetPos(\"Combo1\", 1)"},
      {"Plugin.SetPos(\"\", 1)", "Plugin.SetPos(\"\", 1)"},
      {"Plugin.SetPos(\"\") Plugin.SetPos(\"Bar1\")",
       "Plugin.SetPos(\"\") Progress.SetPos(\"Bar1\")"},
      // A call without a quoted name takes the next quoted text in the script.
      {"Plugin.IsVisible(n) Dialog.Message(\"Bar1\")",
       "Progress.IsVisible(n) Dialog.Message(\"Bar1\")"},
      // The combo box pass runs first.
      {"Plugin.SetEnabled(\"Both\", false)", "ComboBox.SetEnabled(\"Both\", false)"},
      // Letters beyond ASCII compare without regard to case too.
      {"Plugin.SetSize(\"GRÖSSE\", 1, 2) Plugin.SetSize(\"größe\", 1, 2)",
       "Plugin.SetSize(\"GRÖSSE\", 1, 2) Progress.SetSize(\"größe\", 1, 2)"},
      {"Plugin.GetSize(\"Combo1\") Plugin.IsEnabled(\"Bar1\") Plugin.SetPos(\"Combo1\")",
       "ComboBox.GetSize(\"Combo1\") Progress.IsEnabled(\"Bar1\") ComboBox.SetPos(\"Combo1\")"},
      {"Plugin.SetPos(\"Combo1", "Plugin.SetPos(\"Combo1"},
  };
  CProjectConverterV5 converter;
  for (const Case& c : cases) {
    std::string script = c.script;
    // Each pass rewrites the string in place and the next one works on that result. After this
    // pass the call on "Both" starts with ComboBox, so the Progress pass finds no Plugin prefix
    // there.
    converter.ReplacePluginCalls(script, "ComboBox", kCombos);
    converter.ReplacePluginCalls(script, "Progress", kBars);
    EXPECT_EQ(script, c.expected) << c.script;
  }
}

// Moves the document's current position to the path. The marker keeps a path that was not found
// apart from a script that is empty.
std::string ScriptAt(CXmlDocument& doc, const std::string& path) {
  return doc.FindElement(path) ? doc.GetElementText() : "<missing>";
}

TEST(ProjectConverterV5, EveryScriptOfProjectPagesAndObjectsIsUpgradedAndWrittenEscaped) {
  CXmlDocument doc;
  ASSERT_TRUE(doc.SetDocText(
      "<DocumentData><ProjectInfo>"
      "<Globals><Script><![CDATA[Plugin.SetPos(\"Combo1\", 1) if a < b then "
      "end]]></Script></Globals>"
      "<Event><Name>On Startup</Name><Script>Plugin.GetPos(&quot;Bar1&quot;)</Script></Event>"
      "</ProjectInfo>"
      "<Page><Name>P</Name>"
      "<Object><Name>O</Name><Event><Name>On Click</Name>"
      "<Script><![CDATA[Plugin.SetVisible(\"Bar1\", true)]]></Script></Event></Object>"
      "<Event><Name>On Show</Name><Script><![CDATA[x = 1 < 2]]></Script></Event>"
      "<Event><Name>On Close</Name></Event>"
      "</Page>"
      "<Page><Name>Q</Name></Page>"
      "</DocumentData>"));
  CProjectConverterV5().UpgradePluginScripts(doc, kCombos, kBars);
  EXPECT_EQ(ScriptAt(doc, "/DocumentData/ProjectInfo/Globals/Script"),
            "ComboBox.SetPos(\"Combo1\", 1) if a < b then end");
  // The source spells the quotes as &quot;, so this holds only if the text is decoded before names
  // are looked for and the replacement works on the plain script.
  EXPECT_EQ(ScriptAt(doc, "/DocumentData/ProjectInfo/Event/Script"), "Progress.GetPos(\"Bar1\")");
  EXPECT_EQ(ScriptAt(doc, "/DocumentData/Page/Object/Event/Script"),
            "Progress.SetVisible(\"Bar1\", true)");
  EXPECT_EQ(ScriptAt(doc, "/DocumentData/Page/Event/Script"), "x = 1 < 2");
  // Written back as escaped text, not as CDATA, changed or not.
  EXPECT_EQ(doc.DocText().find("CDATA"), std::string::npos);
  EXPECT_NE(doc.DocText().find("x = 1 &lt; 2"), std::string::npos);
  // Events without scripts stay as they were.
  EXPECT_NE(doc.DocText().find("<Event><Name>On Close</Name></Event>"), std::string::npos);
}

// The script names Combo1 and would be rewritten under the expected root. Comparing the whole text
// also shows that the document was not written back in another form.
TEST(ProjectConverterV5, DocumentWithoutDocumentDataIsLeftAlone) {
  const std::string text =
      "<Other><ProjectInfo><Globals><Script>Plugin.SetPos(\"Combo1\")</Script></Globals>"
      "</ProjectInfo></Other>";
  CXmlDocument doc;
  ASSERT_TRUE(doc.SetDocText(text));
  CProjectConverterV5().UpgradePluginScripts(doc, kCombos, kBars);
  EXPECT_EQ(doc.DocText(), text);
}

}  // namespace

#include "document/DesignDoc.h"
#include "document/ImportServices.h"
#include "import/KivraImportServices.h"

namespace {

// The document's upgrade converts the plug-in objects and, through the installed services,
// the calls on them.
TEST(ProjectConverterV5, UpgradeOfTheDocumentRewritesCallsOnConvertedPlugins) {
  // Must come before the upgrade, which reaches the script rewriting through these services.
  InstallImportServices();
  CXmlDocument doc;
  // Two objects give the names for the lists: Pick from the combo box plug-in and Meter from the
  // progress plug-in. The script calls "pick" in lower case, which must still match, and "Other",
  // which names no object and must keep its Plugin call.
  ASSERT_TRUE(doc.SetDocText(
      "<DocumentData><ProjectInfo/><Page><Name>P</Name>"
      "<Object><Type>40</Type><Name>Pick</Name><PLUGIN><DLLFile>QXComboBox.kwo</DLLFile>"
      "<CustomData></CustomData></PLUGIN></Object>"
      "<Object><Type>40</Type><Name>Meter</Name><PLUGIN><DLLFile>Progress.kwo</DLLFile>"
      "<CustomData></CustomData></PLUGIN></Object>"
      "<Event><Name>On Show</Name><Script>Plugin.SetPos(\"Meter\", 5) Plugin.SetPos(\"Other\") "
      "Plugin.SetEnabled(\"pick\", false)"
      "</Script></Event></Page></DocumentData>"));
  UpgradeVersion5Document(doc);
  // Takes the services out again before the checks, so that later tests do not run with them.
  SetImportServices(nullptr);
  EXPECT_NE(doc.DocText().find("Progress.SetPos(\"Meter\", 5) Plugin.SetPos(\"Other\") "
                               "ComboBox.SetEnabled(\"pick\", false)"),
            std::string::npos)
      << doc.DocText();
}

}  // namespace
