/*
 * Exercises the life of a plug-in object's instance: when it is created, which events and
 * properties it exchanges with the object, and when it is freed. The installed document services
 * hand out fake instances that log into one shared record, and the tests compare that log with the
 * object's state. Reading XML with custom data creates the instance, on another thread only after
 * a finishing call, and an explicit call creates it too. The services are declared before the
 * objects in each test because a dying instance still writes to the record.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <thread>
#include <vector>

#include "objects/DesignObjectFactory.h"
#include "objects/KivraPluginObject.h"
#include "tests/objects/ObjectTestSupport.h"

namespace {

using kwtest::ObjectXml;
using kwtest::ReadObjectXml;
using kwtest::WriteObjectXml;

// The log shared by the fake services, which own it, and the instances, which hold a reference. It
// must outlive the instances.
struct FakePlugin {
  std::vector<std::string> created;  // DLL files asked for
  std::vector<std::string> propertiesSet;
  // Raised by an instance's constructor and lowered by its destructor, so 0 after a release proves
  // that the instance was really freed.
  int alive = 0;
};

// An instance that marks what comes from it: properties set as "k=v" are returned as "live=k=v",
// so a test can tell the instance's answer from the object's own CustomData.
class CFakeInstance : public CPluginInstance {
 public:
  explicit CFakeInstance(FakePlugin& plugin) : m_plugin(plugin) { ++m_plugin.alive; }
  ~CFakeInstance() override { --m_plugin.alive; }
  // Counts the unnamed index as well. A caller that stopped at the first refusal would never see
  // "On Click" at index 2.
  int GetEventCount() override { return 3; }
  bool GetEventInfo(int index, std::string& name, std::string& args) override {
    if (index == 1) return false;  // an index the plug-in does not name
    name = index == 0 ? "On Slide" : "On Click";
    args = index == 0 ? "number e_Pos" : "";
    return true;
  }
  std::string GetProperties() override { return "live=" + m_props; }
  void SetProperties(const std::string& text) override {
    m_props = text;
    m_plugin.propertiesSet.push_back(text);
  }
  bool HasWindow() override { return false; }
  void DrawDesign(wxDC*, wxWindow*, const wxRect&, bool, bool) override {}
  void DestroyWindow() override {}

 private:
  FakePlugin& m_plugin;
  std::string m_props;
};

class CFakeDoc : public CDesignDocServices {
 public:
  std::unique_ptr<CPluginInstance> CreatePluginInstance(const std::string& dllFile) override {
    // Logged before the name is judged, so an empty list means that the object did not even ask,
    // and not that it was refused.
    plugin.created.push_back(dllFile);
    if (dllFile != "Slide.kwo" && dllFile != "sub\\Slide.kwo") return nullptr;
    return std::make_unique<CFakeInstance>(plugin);
  }
  FakePlugin plugin;
};

// "On Slide" comes with a script and is also an event of the plug-in, while "On Click" is left
// out. This shows both sides of the merge: keeping a read event and adding a missing one.
const std::string kElement =
    "<Event><Name>On Slide</Name><Args>number e_Pos</Args><Script>kept();</Script></Event>"
    "<PLUGIN><DLLFile>Slide.kwo</DLLFile><CustomData>k=v</CustomData></PLUGIN>"
    "<MouseOverSndMode>2</MouseOverSndMode><MouseOverSound>o.wav</MouseOverSound>";

TEST(PluginObject, ReadingCreatesTheInstanceWhichAddsOnlyMissingEvents) {
  kwtest::CInstalled<CFakeDoc> doc;
  CKivraPluginObject object;
  ASSERT_TRUE(ReadObjectXml(object, ObjectXml(kElement)));
  ASSERT_TRUE(object.Instance);
  EXPECT_EQ(doc.services.plugin.propertiesSet, std::vector<std::string>{"k=v"});
  // Two events, not three: the plug-in's "On Slide" matches the one read and must not replace its
  // script or appear twice.
  ASSERT_EQ(object.Events.size(), 2u);
  EXPECT_EQ(object.Events[0]->Name, "On Slide");
  EXPECT_EQ(object.Events[0]->Script, "kept();");
  EXPECT_EQ(object.Events[1]->Name, "On Click");
  EXPECT_EQ(object.Events[1]->Script, "");
  EXPECT_EQ(object.MouseOverSndMode, 2);
  EXPECT_EQ(object.MouseOverSound, "o.wav");

  // Stored records take the instance's properties.
  const std::string text = WriteObjectXml(object);
  // The object held "k=v"; the prefix shows that writing asks the live instance, whose properties
  // may have changed since reading.
  EXPECT_NE(text.find("<CustomData>live=k=v</CustomData>"), std::string::npos);
  const std::vector<uint8_t> bytes = kwtest::StoreRecord(object);
  const std::string live = "live=k=v";
  EXPECT_NE(std::search(bytes.begin(), bytes.end(), live.begin(), live.end()), bytes.end());
}

// A project read ahead reads its objects on another thread; plug-ins are toolkit code, so the
// instance is made once the object is handed to the main thread, and ends as a read there.
TEST(PluginObject, ReadOnAnotherThreadTheInstanceIsMadeOnTheMainThread) {
  kwtest::CInstalled<CFakeDoc> doc;
  CKivraPluginObject onMain;
  ASSERT_TRUE(ReadObjectXml(onMain, ObjectXml(kElement)));
  // Clears the log so that the checks below see only the second object. The first object's
  // instance still lives, so the alive count means nothing from here on.
  doc.services.plugin = {};

  CKivraPluginObject ahead;
  bool read = false;
  // Joined at once, so the result and the object are complete before this thread looks at them.
  std::thread([&] { read = ReadObjectXml(ahead, ObjectXml(kElement)); }).join();
  ASSERT_TRUE(read);
  // The read itself succeeds but leaves the instance out, and the services must not have been
  // asked from the other thread.
  EXPECT_FALSE(ahead.Instance);
  EXPECT_TRUE(doc.services.plugin.created.empty());
  FinishObjectReadOffMainThread(ahead);
  ASSERT_TRUE(ahead.Instance);
  EXPECT_EQ(doc.services.plugin.propertiesSet, std::vector<std::string>{"k=v"});
  // The same XML as from a read on the main thread, so the later creation loses neither events nor
  // properties.
  EXPECT_EQ(WriteObjectXml(ahead), WriteObjectXml(onMain));
  FinishObjectReadOffMainThread(ahead);  // once only
  EXPECT_EQ(doc.services.plugin.created.size(), 1u);
}

TEST(PluginObject, WithoutItsPluginTheObjectKeepsAndStoresWhatItRead) {
  kwtest::CInstalled<CFakeDoc> doc;
  // The file name is acceptable, but the fake services return no instance for it, as with a
  // plug-in that is not installed.
  const std::string element =
      "<PLUGIN><DLLFile>Missing.kwo</DLLFile><CustomData>k=v</CustomData></PLUGIN>"
      "<MouseClickSndMode>1</MouseClickSndMode><MouseClickSound>c.wav</MouseClickSound>";
  CKivraPluginObject object;
  ASSERT_TRUE(ReadObjectXml(object, ObjectXml(element)));
  EXPECT_FALSE(object.Instance);
  // Without an instance the text read is the only copy of the properties, so writing falls back to
  // it and adds no "live=".
  EXPECT_EQ(object.CustomData, "k=v");

  CKivraPluginObject back;
  ASSERT_TRUE(ReadObjectXml(back, WriteObjectXml(object)));
  EXPECT_EQ(back.DLLFile, "Missing.kwo");
  EXPECT_EQ(back.CustomData, "k=v");
  EXPECT_EQ(back.MouseClickSndMode, 1);
  EXPECT_EQ(back.MouseClickSound, "c.wav");

  // The build's record keeps the properties too instead of an empty text.
  CKivraPluginObject loaded;
  // An archive built from bytes reads, so the same Serialize call that stored the record now loads
  // it.
  platform::Archive in(kwtest::StoreRecord(object));
  loaded.Serialize(in);
  ASSERT_TRUE(in.IsOk());
  EXPECT_EQ(loaded.CustomData, "k=v");
  EXPECT_FALSE(loaded.Instance);  // loading creates no instance
}

TEST(PluginObject, WithoutCustomDataNoInstanceIsCreatedOnReading) {
  kwtest::CInstalled<CFakeDoc> doc;
  CKivraPluginObject object;
  ASSERT_TRUE(ReadObjectXml(object, ObjectXml("<PLUGIN><DLLFile>Slide.kwo</DLLFile></PLUGIN>")));
  EXPECT_FALSE(object.Instance);
  EXPECT_TRUE(doc.services.plugin.propertiesSet.empty());
  // Creating on request works without custom data, but the instance then keeps its own defaults:
  // no empty text is handed to it.
  EXPECT_TRUE(object.CreatePluginInstance());
  EXPECT_TRUE(doc.services.plugin.propertiesSet.empty());
}

TEST(PluginObject, CreatingAgainKeepsTheInstanceAndTheScripts) {
  kwtest::CInstalled<CFakeDoc> doc;
  CKivraPluginObject object;
  object.DLLFile = "Slide.kwo";
  ASSERT_TRUE(object.CreatePluginInstance());
  // The object had no events of its own; this one was added by creating the instance, which is why
  // the pointer can be used directly.
  object.FindEvent("On Slide")->Script = "mine();";
  CPluginInstance* first = object.Instance.get();
  ASSERT_TRUE(object.CreatePluginInstance());
  // The second call reports success without replacing the instance. Otherwise its state would be
  // lost and the scripts with it.
  EXPECT_EQ(object.Instance.get(), first);
  EXPECT_EQ(object.GetEventScript("On Slide"), "mine();");
  EXPECT_EQ(doc.services.plugin.created.size(), 1u);

  object.ReleasePluginInstance();
  EXPECT_FALSE(object.Instance);
  // Releasing drops the events too, even the one with a script, so a caller that wants to keep
  // scripts must not release first.
  EXPECT_TRUE(object.Events.empty());
  EXPECT_EQ(doc.services.plugin.alive, 0);
}

TEST(PluginObject, PluginFilesOutsideThePluginFolderAreNotLoaded) {
  kwtest::CInstalled<CFakeDoc> doc;
  // Parent steps, drive and root paths are refused with either kind of slash, and so is an empty
  // name. "sub\\..\\..\\Slide.kwo" goes one folder down and two up, so it ends outside although it
  // starts inside.
  for (const char* name : {"..\\Slide.kwo", "sub\\..\\..\\Slide.kwo", "C:\\Slide.kwo",
                           "\\Slide.kwo", "/tmp/Slide.kwo", "../Slide.kwo", ""}) {
    CKivraPluginObject object;
    object.DLLFile = name;
    EXPECT_FALSE(object.CreatePluginInstance()) << name;
  }
  // The object judges the name itself, before asking the services.
  EXPECT_TRUE(doc.services.plugin.created.empty());
  CKivraPluginObject inside;
  // A subfolder is allowed: a separator alone does not make a name unacceptable.
  inside.DLLFile = "sub\\Slide.kwo";
  EXPECT_TRUE(inside.CreatePluginInstance());
}

TEST(PluginObject, DestroyingTheObjectFreesItsInstance) {
  kwtest::CInstalled<CFakeDoc> doc;
  {
    CKivraPluginObject object;
    object.DLLFile = "Slide.kwo";
    ASSERT_TRUE(object.CreatePluginInstance());
    EXPECT_EQ(doc.services.plugin.alive, 1);
  }
  // The object left its scope while the services still exist, so its destructor alone brought the
  // count from 1 to 0.
  EXPECT_EQ(doc.services.plugin.alive, 0);
}

}  // namespace
