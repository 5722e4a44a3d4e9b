/*
 * Tests the installed Slider library without drawing it: its exported texts, what a new object
 * declares about itself, and the text form of its range. SliderHost scans the plug-in folder when
 * it is built and then creates instances from the loaded library, so the plug-in must be installed
 * before these tests can pass. The range travels as "Minimum,Maximum" text, first through the
 * object's own calls and at the end through the designer's XML and back.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <fstream>
#include <sstream>
#include <vector>

#include "foundation/XmlDocument.h"
#include "objects/KivraPluginObject.h"
#include "platform/plugin/Library.h"
#include "tests/objects/ObjectTestSupport.h"
#include "tests/plugins/slider/SliderTestSupport.h"

namespace {

using kwtest::SliderHost;

// Binary mode keeps the line ends as stored, which the exact comparison below relies on. A file
// that cannot be opened gives an empty string.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Every <Name> text in document order.
std::vector<std::string> NamesIn(const std::string& xml) {
  std::vector<std::string> names;
  for (std::size_t at = xml.find("<Name>"); at != std::string::npos;
       at = xml.find("<Name>", at + 1)) {
    // 6 is the length of "<Name>". For "<Name>Maximum</Name>" at 0 the text starts at 6, the end
    // tag is found at 13, and 7 characters are taken. Without an end tag the rest of the text is
    // taken.
    const std::size_t start = at + 6;
    names.push_back(xml.substr(start, xml.find("</Name>", start) - start));
  }
  return names;
}

TEST(SliderPluginTest, InstalledLibraryIsListedAndAnswersItsTexts) {
  SliderHost host;
  const CObjectPluginFile* file = host.files.FindByDllFile(kwtest::kSliderDllFile);
  ASSERT_NE(file, nullptr) << "Slider.kwo is not in " << KW_APP_DIR << "/Plugins/Objects";
  EXPECT_EQ(file->Name, "Slider");

  CObjectPluginDll* dll = host.Dll();
  ASSERT_NE(dll, nullptr);
  EXPECT_EQ(dll->GetPluginVersion(), "1.0.0.5");
  const std::string author = dll->GetAuthorInfo();
  // Lines are counted by their separators, so three line breaks make four lines.
  int lines = 1;
  for (std::size_t at = author.find("\r\n"); at != std::string::npos;
       at = author.find("\r\n", at + 2))
    ++lines;
  EXPECT_EQ(lines, 4) << author;

  // The runtime engine's exports; the optional ones the Slider leaves out.
  platform::Library library;
  // The library is opened here by its path, apart from the host's list, so that its exports can be
  // looked up directly by name.
  ASSERT_TRUE(library.Load(file->Path)) << library.GetErrorText();
  EXPECT_EQ(
      library.GetFunction<PluginGetObjectVersionFn>(PluginExport::kGetQXPluginObjectVersion)(), 1);
  // The plug-in must report the Lua version that this test is compiled with.
  EXPECT_STREQ(library.GetFunction<PluginGetLuaVersionFn>(PluginExport::kGetLuaVersion)(),
               LUA_VERSION);
  for (const char* name : {PluginExport::kGetDependencies, PluginExport::kObjectGetFonts,
                           PluginExport::kObjectTranslateMessage})
    EXPECT_EQ(library.GetSymbol(name), nullptr) << name;
}

TEST(SliderPluginTest, ActionTemplatesAreTheResourceTextExactly) {
  SliderHost host;
  ASSERT_NE(host.Dll(), nullptr);
  std::string expected = ReadFile(std::string(KW_SLIDER_SOURCE_DIR) + "/SliderActions.xml");
  // Only the white space at the end of the source file is dropped; everything before it must match
  // byte for byte. The cast is needed because isspace is undefined for negative char values.
  while (!expected.empty() && std::isspace(static_cast<unsigned char>(expected.back())))
    expected.pop_back();
  const std::string actions = host.Dll()->GetPluginActionXml();
  EXPECT_EQ(actions, expected);
  EXPECT_TRUE(actions.ends_with("</ActionTemplates>"));

  CXmlDocument doc;
  ASSERT_TRUE(doc.SetDocText(actions)) << doc.GetErrorText();
  // Each action's name is followed by the names of its arguments, so this list fixes the order of
  // both.
  const std::vector<std::string> names = {
      "Slider.GetRange", "ObjectName",      "Slider.GetSliderPos",
      "ObjectName",      "Slider.SetRange", "ObjectName",
      "Minumum",         "Maximum",         "Slider.SetSliderPos",
      "ObjectName",      "Position"};
  EXPECT_EQ(NamesIn(actions), names);
}

TEST(SliderPluginTest, ObjectDeclaresItsSizeEventsAndRuntimeAnswers) {
  SliderHost host;
  auto instance = host.NewInstance();
  ASSERT_TRUE(instance);
  EXPECT_EQ(instance->GetDefaultSize().cx, 100);
  EXPECT_EQ(instance->GetDefaultSize().cy, 50);
  EXPECT_TRUE(instance->HasWindow());
  EXPECT_TRUE(instance->AcceptsFocus());
  EXPECT_EQ(instance->GetProperties(), "0,100");

  ASSERT_EQ(instance->GetEventCount(), 3);
  const std::pair<const char*, const char*> events[] = {
      {"On PosChange", "number e_Pos"},
      {"On Key", "number e_Key, table e_Modifiers"},
      {"On Focus", ""}};
  for (int i = 0; i < 3; ++i) {
    std::string name, args;
    ASSERT_TRUE(instance->GetEventInfo(i, name, args));
    EXPECT_EQ(name, events[i].first);
    EXPECT_EQ(args, events[i].second);
  }
  CQXPluginObject* object = instance->GetPluginObject();
  // 3 is one past the last event and -1 lies before the first. Both must return 0 and leave the
  // record alone, which the 'x' filling makes visible.
  for (int32_t index : {3, -1}) {
    char record[PluginEventInfo::kSize];
    std::memset(record, 'x', sizeof record);
    EXPECT_EQ(object->GetEventInfo(index, record), 0) << index;
    EXPECT_EQ(record[0], 'x');
  }
  char type[100] = {};
  // The size goes in as the capacity of the buffer.
  int32_t size = sizeof type;
  object->GetObjectTypeName(type, &size);
  EXPECT_STREQ(type, "QX_SLIDER_OBJECT");
  EXPECT_EQ(object->QueryRuntimeFlagA(), 0);
  EXPECT_EQ(object->QueryRuntimeFlagB(), 0);
  EXPECT_EQ(object->QueryRuntimeFlagC(), 1);
  EXPECT_EQ(object->GetWindowHandle(), nullptr);  // no window before the first drawing
}

TEST(SliderPluginTest, PropertiesTextSetsMinimumThenMaximum) {
  SliderHost host;
  struct Case {
    const char* text;
    const char* expected;  // from 7,8
  };
  // Reading a number stops at the first character that does not fit: " 12abc" gives 12 and " -3.9"
  // gives -3. Values beyond 32 bits stop at the limits instead of wrapping round.
  const Case cases[] = {
      {"-5,250", "-5,250"},
      {"42", "42,8"},             // one number: Minimum only
      {"1,2,3", "1,2"},           // further tokens are ignored
      {"", "7,8"},                // nothing changes
      {"abc,xyz", "0,0"},         // no digits give 0
      {",9", "9,8"},              // a leading comma is skipped
      {",,3,,4", "3,4"},          // so are empty tokens between
      {" 12abc, -3.9", "12,-3"},  // a number is read from the token's start
      {"99999999999,-99999999999", "2147483647,-2147483648"},  // damaged: the nearest limits
  };
  for (const Case& c : cases) {
    auto instance = host.NewInstance();
    ASSERT_TRUE(instance);
    // 7,8 differs from the default 0,100, so a half that the text leaves alone cannot be mistaken
    // for one that was reset.
    instance->SetProperties("7,8");
    instance->SetProperties(c.text);
    EXPECT_EQ(instance->GetProperties(), c.expected) << '"' << c.text << '"';
  }
}

TEST(SliderPluginTest, PropertiesTextAnswersTheSizeProtocol) {
  SliderHost host;
  auto instance = host.NewInstance();
  ASSERT_TRUE(instance);
  CQXPluginObject* object = instance->GetPluginObject();
  object->SetProperties("-10,10");

  // "-10,10" has 6 characters and needs 7 bytes with its terminator, so this buffer is one byte
  // short. The call then returns -1 and leaves the size at 6; it does not report the size needed.
  char small[6];
  int32_t size = sizeof small;
  std::memset(small, 'x', sizeof small);
  EXPECT_EQ(object->GetProperties(small, &size), -1);
  EXPECT_EQ(size, 6);
  EXPECT_EQ(small[0], 'x');  // untouched

  char fits[7];
  size = sizeof fits;
  // The returned length leaves out the terminator: 6 for the 7 bytes used.
  EXPECT_EQ(object->GetProperties(fits, &size), 6);
  EXPECT_STREQ(fits, "-10,10");
}

// The document's side: the installation's plug-ins and the libraries loaded from them.
class CSliderDoc : public CDesignDocServices {
 public:
  CObjectPluginDllList* GetObjectPluginDlls() override { return &host.dlls; }
  SliderHost host;
};

// The designer's object: the plug-in's properties travel as CustomData and come back, and the
// object takes the plug-in's events.
TEST(SliderPluginTest, DesignObjectStoresThePropertiesAsCustomData) {
  // The plug-in object is given no document, so this one has to be installed before the XML is
  // read, and it outlives both objects.
  kwtest::CInstalled<CSliderDoc> doc;
  CKivraPluginObject object;
  ASSERT_TRUE(kwtest::ReadObjectXml(
      object, kwtest::ObjectXml("<Name>Slider1</Name>"
                                "<PLUGIN><DLLFile>Slider\\Slider.kwo</DLLFile>"
                                "<CustomData>-5,250</CustomData></PLUGIN>")));
  ASSERT_TRUE(object.Instance);
  EXPECT_EQ(object.Instance->GetProperties(), "-5,250");
  // The XML names no events; these three come from the plug-in.
  ASSERT_EQ(object.Events.size(), 3u);
  EXPECT_EQ(object.Events[1]->Name, "On Key");

  // The change is made on the instance alone, so the written XML shows that the text is fetched
  // from the plug-in when saving.
  object.Instance->SetProperties("1,2");
  const std::string written = kwtest::WriteObjectXml(object);
  EXPECT_NE(written.find("<CustomData>1,2</CustomData>"), std::string::npos) << written;
  CKivraPluginObject again;
  ASSERT_TRUE(kwtest::ReadObjectXml(again, written));
  ASSERT_TRUE(again.Instance);
  EXPECT_EQ(again.Instance->GetProperties(), "1,2");
}

}  // namespace
