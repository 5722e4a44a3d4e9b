#pragma once
#include <string>

#include "objects/KivraBaseObject.h"

// A Flash movie of the project's resources that the runtime engine plays on the page.
class CKivraFlashObject : public CKivraBaseObject {
  KW_DECLARE_SERIAL(CKivraFlashObject)

 public:
  static constexpr SEventDef kEvents[] = {
      {"On FSCommand", "string e_FSCommand, string e_FSArgs"}};

  CKivraFlashObject();
  ~CKivraFlashObject() override { ReloadResources(); }

  void Serialize(platform::Archive& ar) override;
  // There is no Flash player on this platform: a visible object always shows the placeholder,
  // whose text says more when the preference "LiveFlash" is on.
  void Draw(wxWindow* viewWnd, wxDC* dc, int arg1, int arg2) override;
  void ReloadResources() override {}
  void RebuildEvents() override { RebuildEventsWith(kEvents); }
  bool ReadXml(CXmlDocument& doc) override;
  bool WriteXml(CXmlDocument& doc) override;

  void CreateDefaultEvents() { AddMissingEvents(kEvents); }

  // The player's alignment flags (1 left, 2 right, 4 top, 8 bottom) for an Alignment code.
  static int32_t MapAlignment(int32_t alignment);
  // The player's quality name for a Quality code; "" for codes that set none.
  static std::string QualityName(int32_t quality);
  // The player's background colour: 0xRRGGBB of BGColor when overridden, else -1.
  int32_t PlayerBackgroundColor() const;

  std::string Filename;
  int32_t AutoStart = 1;
  int32_t Loop = 1;
  int32_t ShowFullMenu = 1;
  int32_t UseDeviceFont = 0;
  int32_t OverrideBGColor = 0;
  COLORREF BGColor = 0xFFFFFF;
  // 0 default, 1 top, 2 left, 3 bottom, 4 right, 5 to 8 the corners.
  int32_t Alignment = 0;
  // 0 low, 1 high, 2 auto-low, 3 auto-high.
  int32_t Quality = 3;
  // 0 show all, 1 no border, 2 exact fit.
  int32_t ScalingMode = 0;
  int32_t DTFrameToShow = 0;
  int32_t AltMode = 1;
  std::string AltImage;
};
