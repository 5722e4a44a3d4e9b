#pragma once
#include "objects/KivraBaseObject.h"

// A picture file of the project's resources with transparency, opacity and sounds.
class CKivraImageObject : public CKivraBaseObject {
  KW_DECLARE_SERIAL(CKivraImageObject)

 public:
  static constexpr SEventDef kEvents[] = {
      {"On Click", ""}, {"On Right-Click", ""}, {"On Enter", ""}, {"On Leave", ""}};

  CKivraImageObject();

  void Serialize(platform::Archive& ar) override;
  void Draw(wxWindow* viewWnd, wxDC* dc, int arg1, int arg2) override {}
  void ReloadResources() override {}
  void RebuildEvents() override { RebuildEventsWith(kEvents); }
  // Refuses (false, after leaving "Object") an element without "NormalImage".
  bool ReadXml(CXmlDocument& doc) override;
  bool WriteXml(CXmlDocument& doc) override;

  void CreateDefaultEvents() { AddMissingEvents(kEvents); }

  std::string Filename;
  int32_t UseTransColor = 0;
  COLORREF TransClr = 0xFFFFFF;
  // Per cent of the full channel range.
  int32_t TransTolerance = 10;
  int32_t Opacity = 100;
  // Run-time hit test: 0 the rectangle, 1 the visible pixels.
  int32_t HTMode = 0;
  int32_t MouseOverSndMode = 0;
  int32_t MouseClickSndMode = 0;
  std::string MouseOverSound;
  std::string MouseClickSound;
};
