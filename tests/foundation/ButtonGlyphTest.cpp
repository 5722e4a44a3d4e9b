// Small tool-button pictures: always 16 x 16, the glyph where the theme has nothing.
#include <cstdlib>

#include <wx/image.h>

#include "foundation/ButtonGlyph.h"
#include "tests/common/GuiTest.h"

namespace {

// Whether any pixel is close to the colour.
bool Shows(const wxBitmap& b, const wxColour& c) {
  const wxImage img = b.ConvertToImage();
  for (int y = 0; y < img.GetHeight(); ++y)
    for (int x = 0; x < img.GetWidth(); ++x)
      if (std::abs(img.GetRed(x, y) - c.Red()) + std::abs(img.GetGreen(x, y) - c.Green()) +
              std::abs(img.GetBlue(x, y) - c.Blue()) < 60)
        return true;
  return false;
}

}  // namespace

TEST(ButtonGlyph, EveryPictureIsSixteenSquareAndTheGlyphShowsItsColour) {
  KW_REQUIRE_DISPLAY();
  const wxColour blue(0, 0, 200);
  struct Case {
    const char* name;
    wxArtID art;
    bool glyph;  // known to fall back to the letters
  };
  for (const Case& k : {Case{"empty id", wxArtID(), true},
                        Case{"id no theme knows", wxArtID("kw-no-such-art"), true},
                        Case{"a stock id", wxArtID(wxART_FILE_OPEN), false}}) {
    const wxBitmap b = ThemeButtonBitmap(k.art, "AZ", blue);
    ASSERT_TRUE(b.IsOk()) << k.name;
    EXPECT_EQ(b.GetSize(), wxSize(16, 16)) << k.name;
    if (k.glyph) {
      EXPECT_TRUE(Shows(b, blue)) << k.name;
    }
  }
  for (const char* text : {"F", "abc"}) {
    const wxBitmap g = ButtonGlyph(text, blue);
    EXPECT_EQ(g.GetSize(), wxSize(16, 16)) << text;
    EXPECT_TRUE(Shows(g, blue)) << text;
    EXPECT_TRUE(Shows(g, *wxWHITE)) << text;
  }
}
