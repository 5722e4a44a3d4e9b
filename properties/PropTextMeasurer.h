#pragma once
// How the label refit measures text: a small interface, so that the appliers need no display.
// The program measures through a device context (PropTextMeasurerDC.cpp); tests use a fake.
#include <cstdint>
#include <memory>
#include <string_view>

#include "objects/QXFont.h"

struct STextExtent {
  int32_t Width = 0;
  int32_t Height = 0;
  bool operator==(const STextExtent&) const = default;
};

class IPropTextMeasurer {
 public:
  virtual ~IPropTextMeasurer() = default;
  // The extent of the label's text box in the font: the widest line + 6 by the height of all
  // lines + 6 ("\n" separates lines; an empty text gives 5 by 5). The font's Height is the one
  // to measure with.
  virtual STextExtent MeasureText(const CQXFont& font, std::string_view text) = 0;
};

// A measurer over a screen-compatible memory device context; null without a running GUI
// toolkit.
std::unique_ptr<IPropTextMeasurer> MakeDCTextMeasurer();

class CKivraTextObject;
// A label's font refitted so that its text box reaches the new width (or height) n, the label
// sized to the text and kept at least 5 by 5; false when nothing was changed.
bool RefitLabelToSize(CKivraTextObject& label, bool width, int32_t n, IPropTextMeasurer* measurer);
// The same where n gives only the direction: the font steps until the text just passes (or,
// shrinking, falls below) the label's current width (or height).
bool RefitLabelTowards(CKivraTextObject& label, bool width, int32_t n,
                       IPropTextMeasurer* measurer);
