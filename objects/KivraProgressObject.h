#pragma once
#include "objects/KivraBaseObject.h"
#include "objects/QXFont.h"

// A progress bar, horizontal or vertical, in blocks or smooth, with an optional text.
class CKivraProgressObject : public CKivraBaseObject {
  KW_DECLARE_SERIAL(CKivraProgressObject)

 public:
  static constexpr SEventDef kEvents[] = {{"On Click", ""}};

  CKivraProgressObject();
  ~CKivraProgressObject() override { ReloadResources(); }

  void Serialize(platform::Archive& ar) override;
  void Draw(wxWindow* viewWnd, wxDC* dc, int arg1, int arg2) override {}
  void ReloadResources() override {}
  void RebuildEvents() override { RebuildEventsWith(kEvents); }
  bool ReadXml(CXmlDocument& doc) override;
  bool WriteXml(CXmlDocument& doc) override;

  void CreateDefaultEvents() { AddMissingEvents(kEvents); }

  // 0 horizontal, 1 vertical.
  int32_t Orientation = 0;
  // 0 blocks, 1 smooth.
  int32_t Style = 0;
  int32_t Maximum = 100;
  int32_t Minimum = 0;
  int32_t Step = 10;
  COLORREF BarColor = 0x2BD228;
  COLORREF BackgroundColor = 0xFFFFFF;
  COLORREF TextColor = 0;
  std::string ProgressText;
  int32_t XPStyleBars = 0;
  CQXFont Font;
};
