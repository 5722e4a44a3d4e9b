/*
 * Runs plug-in objects against a real test library in a temporary folder. An installed document
 * supplies the scanned files and loaded libraries; objects are read from XML, drawn, reloaded and
 * written back. A second handle on the same library lets the tests switch the plug-in's behaviour
 * and read its counters, so each step can be checked from the object's side and from the
 * plug-in's. The failing cases check that stored data survives without an instance.
 */
#include <gtest/gtest.h>
#include <algorithm>
#include <cstring>
#include <functional>

#include <wx/bitmap.h>
#include <wx/dcmemory.h>

#include "objects/DesignControlWindow.h"
#include "objects/KivraPluginObject.h"
#include "objects/ObjectPlaceholder.h"
#include "objects/PluginHost.h"
#include "platform/plugin/Library.h"
#include "tests/common/GuiTest.h"
#include "tests/objects/ObjectTestSupport.h"
#include "tests/plugins/host/PluginTestFolder.h"

namespace {

using kwtest::ObjectXml;
using kwtest::ReadObjectXml;
using kwtest::WriteObjectXml;

// The document's side: scanned plug-in files, their libraries and the page origin.
class CPluginDoc : public CDesignDocServices {
 public:
  CObjectPluginDllList* GetObjectPluginDlls() override { return &dlls; }
  wxPoint GetPageOrigin() override { return origin; }

  CObjectPluginFileList files;
  // Keeps a pointer to files, so files must be declared first: it is then built before dlls and
  // destroyed after it.
  CObjectPluginDllList dlls{&files};
  wxPoint origin{0, 0};
};

// A plug-in folder with a copy of the test plug-in, scanned by the installed document. The
// copy's state is driven through its kwtest_ exports.
class HostedPluginObjectTest : public testing::Test {
 protected:
  // The copy must be in the folder before the scan, or the document would not list it. m_control
  // loads the same path as the document's library, so both work on one set of plug-in variables.
  // EXPECT is used because ASSERT cannot return from a constructor.
  HostedPluginObjectTest() : m_folder("hosted") {
    m_path = m_folder.Add("Slide/Slide.kwo", KW_TEST_PLUGIN);
    m_doc.services.files.Scan(m_folder.Path());
    EXPECT_TRUE(m_control.Load(m_path)) << m_control.GetErrorText();
  }
  // Puts both switches back, so a setting does not outlast its test. The members are still alive
  // at this point, so m_control can still be called.
  ~HostedPluginObjectTest() override {
    Set("kwtest_SetHasWindow", 0);
    Set("kwtest_SetCreateFails", 0);
  }
  void Set(const char* name, int32_t value) {
    // The cast is not checked: the name must belong to an export that takes one int32_t and
    // returns nothing.
    m_control.GetFunction<void (*)(int32_t)>(name)(value);
  }
  int32_t Get(const char* name) { return m_control.GetFunction<int32_t (*)()>(name)(); }
  PluginRect LastRect() {
    PluginRect rect{};
    m_control.GetFunction<void (*)(PluginRect*)>("kwtest_LastRect")(&rect);
    return rect;
  }

  // Members are destroyed in reverse order: the control handle goes first, then the document with
  // its libraries, and the folder last, when its files are no longer in use.
  kwtest::PluginFolder m_folder;
  std::string m_path;
  kwtest::CInstalled<CPluginDoc> m_doc;
  platform::Library m_control;
};

// The library is spelled slide\SLIDE.kwo while the file on disk is Slide/Slide.kwo, so binding
// must ignore case and accept backslashes. Only one event is stored, though the plug-in has two.
const std::string kStored =
    "<Name>Slider1</Name>"
    "<Event><Name>On PosChange</Name><Args>number e_Pos</Args><Script>Pos = e_Pos;</Script>"
    "</Event>"
    "<PLUGIN><DLLFile>slide\\SLIDE.kwo</DLLFile><CustomData>0,100,42</CustomData></PLUGIN>"
    "<MouseOverSndMode>2</MouseOverSndMode><MouseOverSound>Audio\\o.ogg</MouseOverSound>"
    "<MouseClickSndMode>1</MouseClickSndMode><MouseClickSound></MouseClickSound>";

TEST_F(HostedPluginObjectTest, ReadingBindsTheObjectToItsPluginAndKeepsStoredScripts) {
  CKivraPluginObject object;
  ASSERT_TRUE(ReadObjectXml(object, ObjectXml(kStored)));
  ASSERT_TRUE(object.Instance);
  ASSERT_NE(object.Instance->GetPluginDll(), nullptr);
  EXPECT_EQ(object.Instance->GetPluginDll()->GetPath(), m_path);
  EXPECT_EQ(object.Instance->GetProperties(), "0,100,42");
  EXPECT_EQ(object.Instance->GetDefaultSize().cx, 120);
  EXPECT_TRUE(object.Instance->AcceptsFocus());

  // The plug-in's events: the stored one keeps its script, the missing one is appended.
  ASSERT_EQ(object.Events.size(), 2u);
  EXPECT_EQ(object.Events[0]->Name, "On PosChange");
  EXPECT_EQ(object.Events[0]->Script, "Pos = e_Pos;");
  EXPECT_EQ(object.Events[1]->Name, "On Focus");
  EXPECT_EQ(object.Events[1]->Args, "");
  EXPECT_EQ(object.Events[1]->Script, "");

  // What is written back reads into the same text again.
  const std::string written = WriteObjectXml(object);
  EXPECT_NE(written.find("<CustomData>0,100,42</CustomData>"), std::string::npos);
  EXPECT_NE(written.find("<DLLFile>slide\\SLIDE.kwo</DLLFile>"), std::string::npos);
  CKivraPluginObject again;
  ASSERT_TRUE(ReadObjectXml(again, written));
  // The first output need not equal kStored, since an event was added; from then on reading and
  // writing must change nothing.
  EXPECT_EQ(WriteObjectXml(again), written);
  EXPECT_EQ(again.Events[0]->Script, "Pos = e_Pos;");

  // Re-creating and reloading keep the instance and the scripts.
  CPluginInstance* instance = object.Instance.get();
  // With an instance present the call succeeds and keeps it, as the unchanged pointer below shows.
  EXPECT_TRUE(object.CreatePluginInstance());
  object.ReloadResources();
  EXPECT_EQ(object.Instance.get(), instance);
  EXPECT_EQ(object.GetEventScript("On PosChange"), "Pos = e_Pos;");
}

TEST_F(HostedPluginObjectTest, InstancesLiveInThePluginUntilTheObjectGoes) {
  // Live objects are counted from this starting value, so the test does not depend on the counter
  // being zero.
  const int32_t before = Get("kwtest_LiveObjects");
  {
    CKivraPluginObject object;
    object.DLLFile = "Slide\\Slide.kwo";
    ASSERT_TRUE(object.CreatePluginInstance());
    EXPECT_EQ(Get("kwtest_LiveObjects"), before + 1);
    EXPECT_EQ(m_doc.services.dlls.GetCount(), 1u);
  }
  EXPECT_EQ(Get("kwtest_LiveObjects"), before);
  EXPECT_EQ(m_doc.services.dlls.GetCount(), 1u);  // the library stays loaded
}

TEST_F(HostedPluginObjectTest, WindowedPluginsDrawInViewCoordinatesOthersInPageCoordinates) {
  m_doc.services.origin = wxPoint(40, 30);
  wxPoint scroll;
  SetDesignViewScrollSource([&scroll] { return scroll; });
  // Declared after scroll, so it is destroyed before it: the source, which refers to scroll, is
  // gone in time even when an ASSERT leaves the test early.
  struct ResetScroll {
    ~ResetScroll() { SetDesignViewScrollSource({}); }
  } resetScroll;
  CKivraPluginObject object;
  object.DLLFile = "Slide\\Slide.kwo";
  object.Left = 10;
  object.Top = 20;
  object.Right = 110;
  object.Bottom = 70;
  object.Enabled = 0;

  struct Case {
    int32_t hasWindow;
    wxPoint scroll;
    PluginRect expected;
  };
  // For the second row left is 10 + 40 - 15 = 35 and top 20 + 30 - 5 = 45; for the third top is 20
  // + 30 - 60 = -10, so negative positions pass through. The first row has no window and ignores
  // origin and scroll.
  const Case cases[] = {
      {0, {15, 5}, {10, 20, 110, 70}},
      {1, {15, 5}, {35, 45, 135, 95}},  // + origin - scroll
      {1, {0, 60}, {50, -10, 150, 40}},
  };
  for (const Case& c : cases) {
    // The instance from the first row stays in use, so a change of this switch must take effect at
    // the next draw, not only at creation.
    Set("kwtest_SetHasWindow", c.hasWindow);
    scroll = c.scroll;
    const int32_t draws = Get("kwtest_DrawCalls");
    object.Draw(nullptr, nullptr, 0, 0);  // creates the instance at the first paint
    ASSERT_EQ(Get("kwtest_DrawCalls"), draws + 1);
    const PluginRect r = LastRect();
    EXPECT_EQ(r.left, c.expected.left);
    EXPECT_EQ(r.top, c.expected.top);
    EXPECT_EQ(r.right, c.expected.right);
    EXPECT_EQ(r.bottom, c.expected.bottom);
    EXPECT_EQ(Get("kwtest_LastFlags"), 1);  // visible, not enabled
  }
  // The last row left the window switch on, so the reload has a window to destroy.
  const int32_t destroyed = Get("kwtest_DestroyWindowCalls");
  object.ReloadResources();
  EXPECT_EQ(Get("kwtest_DestroyWindowCalls"), destroyed + 1);
}

TEST_F(HostedPluginObjectTest, WithoutAnInstanceTheStoredDataIsWrittenBackUnchanged) {
  struct Case {
    const char* what;
    std::string dllFile;
    bool createFails;
  };
  const Case cases[] = {
      {"missing library", "Gone.kwo", false},
      {"create export gives none", "Slide\\Slide.kwo", true},
      {"outside the plug-in folder", "..\\Slide\\Slide.kwo", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Set("kwtest_SetCreateFails", c.createFails ? 1 : 0);
    std::string stored = kStored;
    // 15 is the length of slide\SLIDE.kwo, so exactly the library's name is exchanged.
    stored.replace(stored.find("slide\\SLIDE.kwo"), 15, c.dllFile);
    CKivraPluginObject object;
    ASSERT_TRUE(ReadObjectXml(object, ObjectXml(stored)));
    EXPECT_FALSE(object.Instance);
    // Drawing tries again to create the instance; the second check shows that this attempt fails
    // as well and leaves none behind.
    object.Draw(nullptr, nullptr, 0, 0);
    EXPECT_FALSE(object.Instance);

    const std::string written = WriteObjectXml(object);
    CKivraPluginObject again;
    ASSERT_TRUE(ReadObjectXml(again, written));
    EXPECT_EQ(again.DLLFile, c.dllFile);
    EXPECT_EQ(again.CustomData, "0,100,42");
    EXPECT_EQ(again.MouseOverSound, "Audio\\o.ogg");
    EXPECT_EQ(again.GetEventScript("On PosChange"), "Pos = e_Pos;");
    EXPECT_EQ(WriteObjectXml(again), written);
  }
}

// What a DC shows after painting on white.
wxImage Paint(const std::function<void(wxDC&)>& paint) {
  // The inner block ends the memory DC before the conversion, because a bitmap should not be read
  // while it is still selected into a DC.
  wxBitmap bitmap(220, 120, 24);
  {
    wxMemoryDC dc(bitmap);
    dc.SetBackground(*wxWHITE_BRUSH);
    dc.Clear();
    paint(dc);
  }
  return bitmap.ConvertToImage();
}

TEST_F(HostedPluginObjectTest, WithoutItsLibraryTheObjectDrawsThePluginPlaceholder) {
  KW_REQUIRE_DISPLAY();
  CKivraPluginObject object;
  object.DLLFile = "Gone\\Gone.kwo";
  object.Left = 10;
  object.Top = 5;
  object.Right = 210;
  object.Bottom = 105;
  const wxImage drawn = Paint([&](wxDC& dc) { object.Draw(nullptr, &dc, 0, 0); });
  const wxImage expected = Paint([](wxDC& dc) {
    CObjectPlaceholder placeholder;
    // The object's edges 10, 5, 210, 105 become position 10, 5 and size 200 by 100.
    const wxRect rect(10, 5, 200, 100);
    placeholder.Set(DOT_PLUGIN, &rect, "Gone\\Gone.kwo");
    placeholder.Draw(&dc);
  });
  ASSERT_EQ(drawn.GetSize(), expected.GetSize());
  // wxImage holds three bytes for each pixel, so 220 * 120 * 3 = 79200 bytes are compared.
  EXPECT_EQ(std::memcmp(drawn.GetData(), expected.GetData(), 220 * 120 * 3), 0);
  // And it is not a blank box: the placeholder painted its icon and text.
  const unsigned char* px = drawn.GetData();
  // Two blank images would also be equal; white is 0xFF in each byte, so fewer than 79200 such
  // bytes means something was painted.
  EXPECT_NE(std::count(px, px + 220 * 120 * 3, 0xFF), 220 * 120 * 3);

  CObjectPlaceholder probe;
  const wxRect small(0, 0, 10, 10);
  probe.Set(DOT_PLUGIN, &small, object.DLLFile);
  probe.PrepareText();
  EXPECT_NE(probe.Message.find("Gone\\Gone.kwo"), std::string::npos);
  EXPECT_NE(probe.Message.find("Plugin can not be loaded."), std::string::npos);
}

}  // namespace
