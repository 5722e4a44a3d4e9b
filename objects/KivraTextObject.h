#pragma once
#include <string>
#include <vector>

#include "foundation/KeptPicture.h"
#include "foundation/TextDraw.h"
#include "objects/KivraBaseObject.h"
#include "objects/QXFont.h"

// The label: lines of text in one font that the design view keeps exactly as large as its text.
class CKivraTextObject : public CKivraBaseObject {
  KW_DECLARE_SERIAL(CKivraTextObject)

 public:
  static constexpr SEventDef kEvents[] = {
      {"On Click", ""}, {"On Right-Click", ""}, {"On Enter", ""}, {"On Leave", ""}};

  CKivraTextObject();

  // OriginalRect is not part of the record.
  void Serialize(platform::Archive& ar) override;
  // Fits the rectangle to the text (keeping the corner the orientation anchors) and draws
  // the lines turned by Orientation.
  void Draw(wxWindow* viewWnd, wxDC* dc, int arg1, int arg2) override;
  // Prunes to the kind's names, adds the missing ones through CreateDefaultEvents, orders.
  void RebuildEvents() override {
    RebuildEventsWith(kEvents, [this] { CreateDefaultEvents(); });
  }
  void ReloadResources() override { m_kept.Clear(); }
  bool ReadXml(CXmlDocument& doc) override;
  bool WriteXml(CXmlDocument& doc) override;

  // The kind's own lookup, the base's rule (first match, case ignored); the kind's default
  // events are found through it.
  virtual CQXEvent* FindEvent(std::string_view name) const {
    return CKivraBaseObject::FindEvent(name);
  }
  void CreateDefaultEvents() {
    AddMissingEventsBy(kEvents, [this](std::string_view name) { return FindEvent(name); });
  }
  // Turns the label to another angle: the rectangle swaps width and height when the text turns
  // between horizontal (0, 180) and vertical (90, 270); newAngle is stored in every case.
  void ChangeOrientation(int oldAngle, int newAngle);
  // After a caller set a new right (FitFontToWidth) or bottom edge (FitFontToHeight): makes the
  // font as large as the new size allows and fits the rectangle to the text again.
  void FitFontToWidth(int flag);
  void FitFontToHeight(int flag);
  // The rectangle resized to the measured text for the current orientation; the label stays.
  STextRect CalcTextSize() const;
  // Sets the rectangle to the measured text (measured with the default weight).
  void AutoSizeToText();

  // The font description the text helpers measure with.
  static STextFont ToTextFont(const CQXFont& font);

  // Lines separated by "\n"; a "\r" before the "\n" is allowed.
  std::string Text;
  COLORREF NormalColor = 0;
  COLORREF HighlightColor = 0;
  COLORREF MouseDownColor = 0;
  COLORREF DisabledColor = 0xC0C0C0;
  CQXFont Font;
  // 0 left, 1 centred, 2 right.
  int32_t Alignment = 0;
  int32_t AutoSize = 1;
  std::string MouseOverSound;
  std::string MouseClickSound;
  int32_t MouseOverSndMode = 0;
  int32_t MouseClickSndMode = 0;
  // Degrees counter-clockwise: 0, 90, 180 or 270.
  int32_t Orientation = 0;

 private:
  // The lines into the fitted rectangle; lengths are their measured widths.
  void PaintLines(wxDC& dc, const std::vector<std::string>& lines,
                  const std::vector<int>& lengths, unsigned format) const;

  CKeptPicture m_kept;
};
