/*
 * Runs Lua chunks against one slider registered in an engine state and checks what comes back: the
 * script's result, the last error code and the engine's log of calls in their order. The first
 * tests work without a window, where the range lives in the plug-in object alone; the later ones
 * draw the slider on a page so that a real trackbar takes part. TakeCalls hands over the log and
 * empties it, so a test calls it just before the step whose calls it compares exactly. Event
 * scripts leave their arguments in Lua globals, which a later chunk reads back.
 */
#include <gtest/gtest.h>
#include <wx/slider.h>

#include <string>
#include <vector>

#include "plugins/sdk/QXPluginLua.h"
#include "tests/common/GuiTest.h"
#include "tests/plugins/slider/SliderTestSupport.h"

namespace {

using kwtest::EngineSlider;
using kwtest::SliderHost;
using Calls = std::vector<std::string>;

// An object of another plug-in on the same page.
class CButtonLikeObject : public CQXPluginObject {
 public:
  // With another type name the object can be found by name and still be refused as a slider.
  CButtonLikeObject() { SetObjectTypeName("QX_BUTTON_OBJECT"); }
};

class SliderLuaTest : public testing::Test {
 protected:
  // Button1 goes in beside Slider1, and the log is emptied so that each test starts without the
  // entries of this setup.
  SliderLuaTest() : slider(host, engine, "Slider1") {
    engine.AddObject("Button1", &button);
    engine.TakeCalls();
  }
  // Runs the chunk; the value of the global "result" as text afterwards.
  std::string Eval(const std::string& chunk) {
    // The chunk hands its value over in the global "result", which a second chunk turns into text,
    // so nil arrives as "nil" and not as a null pointer. The global outlives the call: a chunk
    // that assigns nothing would show the value of an earlier one.
    const std::string error = engine.Run(chunk);
    EXPECT_EQ(error, "") << chunk;
    engine.Run("result_text = tostring(result)");
    lua_getglobal(engine.GetState(), "result_text");
    std::string text = lua_tostring(engine.GetState(), -1);
    lua_pop(engine.GetState(), 1);
    return text;
  }
  // The page must exist first, as the slider's window becomes a child of its view. A failed ASSERT
  // only leaves this function, so callers wrap the call in ASSERT_NO_FATAL_FAILURE to stop as
  // well.
  void DrawOnPage() {
    page = std::make_unique<kwtest::SliderPage>();
    slider.object->DrawRuntime(nullptr, page->view, PluginRect{10, 10, 110, 60}, 1, 1);
    ASSERT_NE(slider.object->GetWindowHandle(), nullptr);
  }

  // The order of these members matters: slider is built from host and engine, and being last it is
  // destroyed first, while its page, its engine and the loaded library still exist.
  SliderHost host;
  platform::engine::EngineLuaState engine;
  CButtonLikeObject button;
  std::unique_ptr<kwtest::SliderPage> page;
  EngineSlider slider;
};

TEST_F(SliderLuaTest, SliderWithoutWindowKeepsItsRangeAndHasNoPosition) {
  ASSERT_NE(slider.object, nullptr);
  // Numbers are cut toward zero; the range waits for the window.
  Eval("Slider.SetRange('Slider1', 1.9, -0.5)");
  // 1.9 becomes 1 and -0.5 becomes 0, where rounding down would give -1. The result has Minimum
  // above Maximum and is still accepted.
  EXPECT_EQ(slider.instance->GetProperties(), "1,0");
  EXPECT_EQ(engine.TakeCalls(), (Calls{"reset", "redraw Slider1", "error 0"}));

  // Here nil comes with code 0, so a script can tell a slider without a window from an unknown
  // name only by the last error.
  EXPECT_EQ(Eval("result = Slider.GetRange('Slider1')"), "nil");
  EXPECT_EQ(engine.GetLastError(), 0);
  EXPECT_EQ(Eval("result = Slider.GetSliderPos('Slider1')"), "0");
  EXPECT_EQ(engine.GetLastError(), 0);
  Eval("Slider.SetSliderPos('Slider1', 40)");
  EXPECT_EQ(engine.GetLastError(), 0);
}

TEST_F(SliderLuaTest, NamesThatAreNoSliderLeaveTheNotFoundCode) {
  ASSERT_NE(slider.object, nullptr);
  // The same slider gets a second name made of a digit, for the row that passes a number instead
  // of a string.
  engine.AddObject("5", slider.object);
  struct Case {
    const char* call;
    const char* result;
    int code;
  };
  // Button1 exists but has the wrong type and Nobody does not exist; both end in 1100. On failure
  // GetRange gives nil and GetSliderPos gives 0.
  const Case cases[] = {
      {"result = Slider.GetRange('Button1')", "nil", 1100},
      {"result = Slider.GetSliderPos('Button1')", "0", 1100},
      {"result = Slider.SetRange('Nobody', 3, 4)", "nil", 1100},
      {"result = Slider.SetSliderPos('Button1', 3)", "nil", 1100},
      {"result = Slider.GetSliderPos(5)", "0", 0},  // a number names the object "5"
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Eval(c.call), c.result) << c.call;
    EXPECT_EQ(engine.GetLastError(), c.code) << c.call;
    const Calls calls = engine.TakeCalls();
    // The redraw entry carries the name used in the call. It is expected even for reading the
    // position, so it marks that the slider was found.
    const bool redrawn = std::find(calls.begin(), calls.end(), "redraw 5") != calls.end();
    EXPECT_EQ(redrawn, c.code == 0) << c.call;
  }
  EXPECT_EQ(slider.instance->GetProperties(), "0,100");
}

TEST_F(SliderLuaTest, BadArgumentsRaiseTheEnginesFormOfTheError) {
  struct Case {
    const char* call;
    const char* error;
  };
  // An explicit nil counts as an argument: GetRange(nil) passes the count check and fails on the
  // type.
  const Case cases[] = {
      {"Slider.GetSliderPos()", "Script error: 1 arguments required."},
      {"Slider.SetRange('Slider1', 1)", "Script error: 3 arguments required."},
      {"Slider.SetSliderPos({}, 1)", "Script error: Argument 1 must be a string."},
      {"Slider.GetRange(nil)", "Script error: Argument 1 must be a string."},
  };
  for (const Case& c : cases) {
    // A code other than 0 is planted and its log entry dropped, so the lone "reset" below belongs
    // to the failing call.
    engine.Run("Application.SetLastError(77)");
    engine.TakeCalls();
    EXPECT_EQ(engine.Run(c.call), c.error) << c.call;
    // The last error was reset and never set.
    EXPECT_EQ(engine.TakeCalls(), Calls{"reset"}) << c.call;
  }
  // More arguments than needed are ignored.
  EXPECT_EQ(engine.Run("Slider.GetRange('Slider1', 1, 2, 3)"), "");
  // Without the engine's formatting the plain message is raised.
  engine.Run("Debug = nil");
  // Debug stays nil in this engine state, so this check has to come last.
  EXPECT_EQ(engine.Run("Slider.GetSliderPos()"), "1 arguments required.");
}

TEST_F(SliderLuaTest, RegisteringAgainKeepsTheLibraryAndTheStack) {
  lua_State* L = engine.GetState();
  const int top = lua_gettop(L);
  EngineSlider second(host, engine, "Slider2");
  ASSERT_NE(second.object, nullptr);
  EXPECT_EQ(lua_gettop(L), top);
  EXPECT_EQ(Eval("result = type(Slider.SetRange) .. type(Slider.GetRange) .. "
                 "type(Slider.SetSliderPos) .. type(Slider.GetSliderPos)"),
            "functionfunctionfunctionfunction");
}

TEST_F(SliderLuaTest, SettersMoveTheTrackbarAndFirePosChangeBeforeReturning) {
  KW_REQUIRE_DISPLAY();
  ASSERT_NO_FATAL_FAILURE(DrawOnPage());
  // The handler copies e_Pos to a global. Reading LastPos in the same chunk as the setter shows
  // that the event ran before the setter returned.
  engine.SetEventScript(slider.object, "On PosChange", "LastPos = e_Pos");
  engine.TakeCalls();

  // Beyond Maximum: the control keeps the thumb at Maximum, which is what the event sees.
  EXPECT_EQ(Eval("Slider.SetSliderPos('Slider1', 150) result = LastPos"), "100");
  EXPECT_EQ(engine.TakeCalls(), (Calls{"reset", "fire Slider1 On PosChange|local e_Pos = 100;",
                                       "redraw Slider1", "error 0"}));
  EXPECT_EQ(Eval("result = Slider.GetSliderPos('Slider1')"), "100");

  // A range that leaves the position outside moves it in.
  EXPECT_EQ(Eval("Slider.SetRange('Slider1', -20, 10) result = LastPos"), "10");
  EXPECT_EQ(Eval("local r = Slider.GetRange('Slider1') result = r.Minimum .. ':' .. r.Maximum"),
            "-20:10");
  EXPECT_EQ(slider.instance->GetProperties(), "-20,10");
  EXPECT_EQ(dynamic_cast<wxSlider*>(slider.object->GetWindowHandle())->GetValue(), 10);

  // Minimum above Maximum is stored and reported as given.
  Eval("Slider.SetRange('Slider1', 50, 10)");
  EXPECT_EQ(Eval("local r = Slider.GetRange('Slider1') result = r.Minimum .. ':' .. r.Maximum"),
            "50:10");
  EXPECT_EQ(slider.instance->GetProperties(), "50,10");
  EXPECT_TRUE(engine.GetScriptErrors().empty());
}

// The events of a running slider, raised by the toolkit's messages to its windows.
class SliderEventsTest : public SliderLuaTest {
 protected:
  wxSlider* Trackbar() { return dynamic_cast<wxSlider*>(slider.object->GetWindowHandle()); }
  // The event goes straight to the control's handler and is processed before ProcessEvent returns,
  // so no real focus is needed. The slider must have been drawn, or Trackbar() is null.
  void Key(int keyCode, bool shift = false) {
    wxKeyEvent key(wxEVT_KEY_DOWN);
    key.m_keyCode = keyCode;
    key.SetShiftDown(shift);
    key.SetEventObject(Trackbar());
    Trackbar()->GetEventHandler()->ProcessEvent(key);
  }
};

TEST_F(SliderEventsTest, KeysMoveTheThumbBeforeOnKey) {
  KW_REQUIRE_DISPLAY();
  ASSERT_NO_FATAL_FAILURE(DrawOnPage());
  struct Case {
    int key;
    int vk;
    int position;  // from 50 in 0..100
  };
  // Arrows move by 1 and page keys by 20, with up and left lowering the value: from 50, Page Up
  // gives 30 and Down gives 51.
  const Case cases[] = {{WXK_LEFT, 37, 49}, {WXK_RIGHT, 39, 51},  {WXK_UP, 38, 49},
                        {WXK_DOWN, 40, 51}, {WXK_PAGEUP, 33, 30}, {WXK_PAGEDOWN, 34, 70},
                        {WXK_HOME, 36, 0},  {WXK_END, 35, 100}};
  for (const Case& c : cases) {
    Trackbar()->SetValue(50);
    engine.TakeCalls();
    Key(c.key);
    EXPECT_EQ(Trackbar()->GetValue(), c.position) << c.key;
    const std::string onKey = "fire Slider1 On Key|local e_Key=" + std::to_string(c.vk) +
                              ";local e_Modifiers = {};e_Modifiers.ctrl=false;"
                              "e_Modifiers.alt=false;e_Modifiers.shift=false";
    EXPECT_EQ(engine.TakeCalls(),
              (Calls{"fire Slider1 On PosChange|local e_Pos = " + std::to_string(c.position) + ";",
                     onKey}))
        << c.key;
  }
}

TEST_F(SliderEventsTest, TabMovesTheFocusThenFiresOnKeyWithItsModifiers) {
  KW_REQUIRE_DISPLAY();
  ASSERT_NO_FATAL_FAILURE(DrawOnPage());
  engine.SetEventScript(slider.object, "On Key",
                        "Seen = e_Key .. ':' .. tostring(e_Modifiers.shift) .. ':' .. "
                        "tostring(e_Modifiers.ctrl)");
  const int before = Trackbar()->GetValue();
  Key(WXK_TAB, true);
  Key(WXK_TAB);
  const Calls calls = engine.TakeCalls();
  // Nothing was taken from the log since the setup, so four entries also mean that drawing logged
  // nothing.
  ASSERT_EQ(calls.size(), 4u);
  EXPECT_EQ(calls[0], "tab back");
  EXPECT_TRUE(calls[1].starts_with("fire Slider1 On Key|local e_Key=9;")) << calls[1];
  EXPECT_EQ(calls[2], "tab forward");
  EXPECT_EQ(Eval("result = Seen"), "9:false:false");
  EXPECT_EQ(Trackbar()->GetValue(), before);

  Key('A', true);
  EXPECT_EQ(Eval("result = Seen"), "65:true:false");
}

TEST_F(SliderEventsTest, ScrollAndFocusMessagesFireTheirEvents) {
  KW_REQUIRE_DISPLAY();
  ASSERT_NO_FATAL_FAILURE(DrawOnPage());
  engine.TakeCalls();
  Trackbar()->SetValue(33);
  // Both messages carry 33, and each must fire: an unchanged position is not filtered out.
  for (const wxEventType type : {wxEVT_SCROLL_THUMBTRACK, wxEVT_SCROLL_THUMBRELEASE}) {
    wxScrollEvent scroll(type, Trackbar()->GetId(), 33);
    scroll.SetEventObject(Trackbar());
    Trackbar()->GetEventHandler()->ProcessEvent(scroll);
  }
  wxFocusEvent focus(wxEVT_SET_FOCUS, Trackbar()->GetId());
  focus.SetEventObject(Trackbar());
  Trackbar()->GetEventHandler()->ProcessEvent(focus);
  EXPECT_EQ(engine.TakeCalls(),
            (Calls{"fire Slider1 On PosChange|local e_Pos = 33;",
                   "fire Slider1 On PosChange|local e_Pos = 33;", "fire Slider1 On Focus|"}));
}

}  // namespace
