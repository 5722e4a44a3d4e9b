// The program's text measurer: the label's own measuring rule on a screen-compatible DC.
#include <wx/app.h>
#include <wx/bitmap.h>
#include <wx/dcmemory.h>

#include "foundation/TextDraw.h"
#include "properties/PropTextMeasurer.h"

namespace {

// Text is measured but not drawn, so a bitmap of one pixel is enough to make the DC usable.
class CDCTextMeasurer : public IPropTextMeasurer {
 public:
  CDCTextMeasurer() : m_bitmap(1, 1), m_dc(m_bitmap) {}
  STextExtent MeasureText(const CQXFont& font, std::string_view text) override {
    STextRect r{0, 0, 0, 0};
    CalcMultilineTextRect(text, font.Height, font.Weight, font.Italic, font.Underline,
                          font.StrikeOut, font.CharacterSet, font.FontName, m_dc, r, 0, true);
    return {r.Width(), r.Height()};
  }

 private:
  // Must stay declared before m_dc: members are built in this order, and the DC needs a finished
  // bitmap that also outlives it.
  wxBitmap m_bitmap;
  wxMemoryDC m_dc;
};

}  // namespace

std::unique_ptr<IPropTextMeasurer> MakeDCTextMeasurer() {
  // Callers must be ready for null.
  if (!wxTheApp || !wxTheApp->IsGUI()) return nullptr;
  return std::make_unique<CDCTextMeasurer>();
}
