#pragma once
#include "objects/KivraBaseObject.h"
#include "objects/QXFont.h"

// A block of text that wraps into its rectangle, with its own scroll bars, background and
// border.
class CKivraParagraphObject : public CKivraBaseObject {
  KW_DECLARE_SERIAL(CKivraParagraphObject)

 public:
  static constexpr SEventDef kEvents[] = {
      {"On Click", ""}, {"On Right-Click", ""}, {"On Enter", ""}, {"On Leave", ""}};
  static constexpr const char* kDefaultText =
      "The quick brown fox jumps over the lazy dog. The quick brown fox jumps over the lazy "
      "dog. The quick brown fox jumps over the lazy dog. The quick brown fox jumps over the "
      "lazy dog.";

  CKivraParagraphObject();

  void Serialize(platform::Archive& ar) override;
  void Draw(wxWindow* viewWnd, wxDC* dc, int arg1, int arg2) override {}
  void RebuildEvents() override { RebuildEventsWith(kEvents); }
  bool ReadXml(CXmlDocument& doc) override;
  bool WriteXml(CXmlDocument& doc) override;

  void CreateDefaultEvents() { AddMissingEvents(kEvents); }

  std::string Text;
  COLORREF NormalColor = 0;
  COLORREF HighlightColor = 0;
  COLORREF MouseDownColor = 0;
  COLORREF DisabledColor = 0xC0C0C0;
  COLORREF BorderColor = 0;
  COLORREF BackColor = 0xFFFFFF;
  // 1: no background is painted.
  int32_t TransBG = 1;
  // Scroll bars: 0 automatic, 1 always, 2 never (a horizontal 2 also wraps at words).
  int32_t VSMode = 0;
  int32_t HSMode = 2;
  // 0 the standard look; otherwise the scroll-bar skin named SBSkin.
  int32_t SBStyle = 0;
  std::string SBSkin;
  int32_t Border = 0;
  CQXFont Font;
  int32_t Alignment = 0;
  std::string MouseOverSound;
  std::string MouseClickSound;
  int32_t MouseOverSndMode = 0;
  int32_t MouseClickSndMode = 0;
};
