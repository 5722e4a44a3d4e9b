#pragma once
#include "foundation/KeptPicture.h"
#include "objects/KivraBaseObject.h"

// An invisible clickable area of the page, outlined at design time.
class CKivraHotspotObject : public CKivraBaseObject {
  KW_DECLARE_SERIAL(CKivraHotspotObject)

 public:
  static constexpr SEventDef kEvents[] = {
      {"On Click", ""}, {"On Right-Click", ""}, {"On Enter", ""}, {"On Leave", ""}};

  CKivraHotspotObject();

  void Serialize(platform::Archive& ar) override;
  // A black dotted outline with white gaps; the inside stays unpainted.
  void Draw(wxWindow* viewWnd, wxDC* dc, int arg1, int arg2) override;
  void RebuildEvents() override { RebuildEventsWith(kEvents); }
  void ReloadResources() override { m_kept.Clear(); }
  bool ReadXml(CXmlDocument& doc) override;
  // The fields are plain children of "Object"; the sound modes are "MouseOverSoundMode" and
  // "MouseClickSoundMode" here, unlike every other kind.
  bool WriteXml(CXmlDocument& doc) override;

  void CreateDefaultEvents() { AddMissingEvents(kEvents); }

  int32_t ShowMouseOverPane = 1;
  int32_t ShowMouseDownPane = 1;
  int32_t MouseOverSoundMode = 0;
  int32_t MouseClickSoundMode = 0;
  std::string MouseOverSound;
  std::string MouseClickSound;

 private:
  void Paint(wxDC& dc) const;

  CKeptPicture m_kept;
};
