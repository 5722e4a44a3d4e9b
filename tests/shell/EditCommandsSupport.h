#pragma once
// The editing commands on a headless document: a frame that records the refreshes asked of it
// and hooks that answer the dialogs from the test.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "objects/DesignObjectFactory.h"
#include "objects/KivraImageObject.h"
#include "platform/image/ImageCodec.h"
#include "shell/EditCommands.h"
#include "shell/InsertCommands.h"
#include "tests/document/DesignDocTestSupport.h"

namespace kwtest {

// A grey 24-bit PNG of the size.
inline void WritePng(const std::string& path, int width, int height) {
  // Three bytes per pixel, all 0x80, so equal channels give grey; 64 by 32 takes 6144 bytes. A
  // failed assertion returns from this helper alone, and the calling test runs on without the
  // file.
  std::vector<uint8_t> pixels(size_t(width) * size_t(height) * 3, 0x80), png;
  platform::EncodeParams params;
  params.pixels = pixels.data();
  params.width = uint32_t(width);
  params.height = uint32_t(height);
  ASSERT_EQ(platform::EncodeImage(platform::ImageType::Png, params, png), 0);
  WriteFile(path, std::string(png.begin(), png.end()));
}

class CRecordingFrame : public CFakeFrame {
 public:
  void RefreshObjectBrowser() override { ++browserRefreshes; }
  void InvalidateView(bool) override { ++viewInvalidations; }
  void InvalidatePageRect(int32_t l, int32_t t, int32_t r, int32_t b) override {
    pageRects.push_back({l, t, r, b});
  }
  int browserRefreshes = 0, viewInvalidations = 0;
  std::vector<std::vector<int32_t>> pageRects;
};

class CScriptedEditHooks : public CEditCommandHooks {
 public:
  void UpdateScrollSizes() override { ++scrollUpdates; }
  void ReloadPluginActions() override { ++actionReloads; }
  bool ExplorerTakesCommand(int) override { return explorerFocused; }
  // An empty exportPath plays the cancelled dialog. The path is overwritten in both cases, so a
  // caller must go by the result.
  bool ChooseExportPageFile(wxWindow*, std::string& path) override {
    path = exportPath;
    return !exportPath.empty();
  }
  bool ChooseResourceFile(wxWindow*, const std::string& type, const std::string&,
                          std::string& path) override {
    askedTypes.push_back(type);
    path = mediaFile;
    return !mediaFile.empty();
  }
  // The address offered to the user is kept before the cancel check, so a test can read the preset
  // even when webAddress is unset and the dialog counts as cancelled.
  bool AskWebAddress(wxWindow*, std::string& address) override {
    presetAddress = address;
    if (!webAddress) return false;
    address = *webAddress;
    return true;
  }
  bool RunInsertPageDlg(wxWindow*, SInsertPageChoice& choice) override {
    if (!insertChoice) return false;
    choice = *insertChoice;
    return true;
  }
  // The changed flag is reported and the organize callback runs even when organizeOk is false,
  // which lets a test alter pages and then cancel.
  bool RunOrganizePagesDlg(wxWindow*, bool& changed) override {
    changed = organizeChanged;
    if (organize) organize();
    return organizeOk;
  }
  int GetPageListSelection() override { return pageListSelection; }
  std::string GetObjectListText() override { return objectListText; }

  int scrollUpdates = 0, actionReloads = 0;
  bool explorerFocused = false;
  std::string exportPath, mediaFile, presetAddress;
  std::vector<std::string> askedTypes;
  std::optional<std::string> webAddress;
  std::optional<SInsertPageChoice> insertChoice;
  bool organizeOk = false, organizeChanged = false;
  std::function<void()> organize;
  int pageListSelection = -1;
  std::string objectListText;
};

class EditCommandsTest : public DesignDocTest {
 protected:
  void SetUp() override {
    DesignDocTest::SetUp();
    doc->SetFrameServices(&rec);
    SetEditCommandHooks(&hooks);
  }
  void TearDown() override {
    SetEditCommandHooks(nullptr);
    DesignDocTest::TearDown();
  }

  // The page owns the object; the returned pointer is borrowed and must not be deleted. New
  // objects go to the end of the list, so the order of the calls is the page order.
  CKivraBaseObject* Add(int32_t kind, const std::string& name, int l = 0, int t = 0, int r = 50,
                        int b = 40, int page = -1) {
    auto object = CreateObjectOfType(kind);
    object->Name = name;
    object->Left = l, object->Top = t, object->Right = r, object->Bottom = b;
    CKivraBaseObject* raw = object.get();
    doc->GetPage(page)->Objects.push_back(std::move(object));
    return raw;
  }
  CKivraMenuPage& Page() { return *doc->GetCurrentPage(); }
  // The selected names in page order, the primary one marked with '*'.
  std::string Selection() {
    // Back and Front selected with Back as primary gives "Back*,Front"; no selection gives an
    // empty string.
    std::string out;
    for (auto& o : Page().Objects) {
      if (!Page().IsObjectSelected(o.get())) continue;
      if (!out.empty()) out += ",";
      out += o->Name + (Page().GetPrimarySelectedObject() == o.get() ? "*" : "");
    }
    return out;
  }
  std::string ObjectNames() {
    std::string out;
    for (auto& o : Page().Objects) out += (out.empty() ? "" : ",") + o->Name;
    return out;
  }
  // The newest step sits at the front of the undo list.
  std::string NewestUndo() const {
    return doc->GetUndoList().empty() ? "" : doc->GetUndoList().front()->UndoName;
  }

  CRecordingFrame rec;
  CScriptedEditHooks hooks;
};

}  // namespace kwtest
