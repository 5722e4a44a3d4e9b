#pragma once
#include <memory>

#include "objects/KivraBaseObject.h"
#include "objects/ProgressWindow.h"
#include "objects/QXFont.h"

// A progress bar, horizontal or vertical, in blocks or smooth, with an optional text.
class CKivraProgressObject : public CKivraBaseObject {
  KW_DECLARE_SERIAL(CKivraProgressObject)

 public:
  static constexpr SEventDef kEvents[] = {{"On Click", ""}};

  CKivraProgressObject();
  ~CKivraProgressObject() override;

  void Serialize(platform::Archive& ar) override;
  // Creates or moves the design-time control and paints it into dc at the object's rectangle.
  void Draw(wxWindow* viewWnd, wxDC* dc, int arg1, int arg2) override;
  // Destroys the design-time control; the next Draw rebuilds it from the current settings.
  void ReloadResources() override;
  void RebuildEvents() override { RebuildEventsWith(kEvents); }
  bool ReadXml(CXmlDocument& doc) override;
  bool WriteXml(CXmlDocument& doc) override;

  void CreateDefaultEvents() { AddMissingEvents(kEvents); }
  // The design-time window when it exists, else null.
  CProgressObjectWnd* GetControlHwnd() const;
  void ShowControl(int show);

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

  // The design-time window; not stored.
  std::unique_ptr<CProgressObjectWnd> m_pWnd;
};
