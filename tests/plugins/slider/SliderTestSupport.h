#pragma once
// The Slider as the designer holds it: the installation's object plug-in folder scanned and the
// library loaded through the document's list, plus a page window for its child windows.
#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/panel.h>

#include <memory>
#include <string>

#include "objects/PluginHost.h"
#include "platform/engine/EngineLua.h"
#include "tests/common/OnScreen.h"

namespace kwtest {

inline constexpr char kSliderDllFile[] = "Slider\\Slider.kwo";

class SliderHost {
 public:
  SliderHost() { files.Scan(std::string(KW_APP_DIR) + "/Plugins/Objects"); }

  CObjectPluginDll* Dll() { return dlls.GetPluginDllForFile(kSliderDllFile); }
  std::unique_ptr<CPluginInstance> NewInstance() {
    return CreateHostedPluginInstance(dlls, kSliderDllFile);
  }

  CObjectPluginFileList files;
  CObjectPluginDllList dlls{&files};
};

// A frame whose client area is the page window that slider windows are placed on.
class SliderPage {
 public:
  explicit SliderPage(const wxPoint& at = wxPoint(40, 40)) {
    frame = new wxFrame(nullptr, wxID_ANY, "Slider page", at, wxSize(400, 300));
    view = new wxPanel(frame, wxID_ANY);
    view->SetBackgroundColour(wxColour(255, 0, 255));
    EXPECT_TRUE(kwtest::ShowOnScreen(frame));
  }
  ~SliderPage() { frame->Destroy(); }

  wxFrame* frame;
  wxPanel* view;
};

// An object of the plug-in with the engine stand-in's state registered, known to the engine
// under the name.
struct EngineSlider {
  EngineSlider(SliderHost& host, platform::engine::EngineLuaState& engine, const char* name)
      : instance(host.NewInstance()) {
    if (!instance) return;
    object = instance->GetPluginObject();
    engine.AddObject(name, object);
    object->RegisterLuaFunctions(engine.GetState());
  }
  std::unique_ptr<CPluginInstance> instance;
  CQXPluginObject* object = nullptr;
};

}  // namespace kwtest
