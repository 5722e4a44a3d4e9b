/*
 * Draws a Flash object and a web object onto a green bitmap and samples single pixels to tell
 * whether the white placeholder box was painted. Each object is drawn visible and then hidden,
 * with the live Flash setting on and off, and the expected pixels are the same under both
 * settings.
 */
#include <gtest/gtest.h>
#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/image.h>

#include "ObjectTestSupport.h"
#include "objects/KivraFlashObject.h"
#include "objects/KivraWebObject.h"
#include "tests/common/GuiTest.h"

namespace {

class CLiveFlashDoc : public CDesignDocServices {
 public:
  int GetLiveFlash() override { return LiveFlash; }
  int LiveFlash = 1;
};

// The object painted onto a green canvas.
wxImage Paint(CKivraBaseObject& object) {
  wxBitmap bitmap(400, 300, 24);
  {
    // The inner block destroys the device context first, so the bitmap is no longer selected into
    // it when its pixels are converted.
    wxMemoryDC dc(bitmap);
    dc.SetBackground(*wxGREEN_BRUSH);
    dc.Clear();
    object.Draw(nullptr, &dc, 0, 0);
  }
  return bitmap.ConvertToImage();
}

bool IsWhite(const wxImage& image, int x, int y) {
  return image.GetRed(x, y) == 255 && image.GetGreen(x, y) == 255 && image.GetBlue(x, y) == 255;
}

TEST(FlashWebPreview, VisibleObjectsShowThePlaceholderHiddenOnesNothing) {
  KW_REQUIRE_DISPLAY();
  kwtest::CInstalled<CLiveFlashDoc> doc;
  CKivraFlashObject flash;
  flash.Filename = "Kivra\\Flash\\intro.swf";
  flash.Left = 20, flash.Top = 30, flash.Right = 220, flash.Bottom = 180;
  CKivraWebObject web;
  web.Left = 50, web.Top = 40;
  web.Right = 350, web.Bottom = 240;
  for (int live : {1, 0}) {
    doc.services.LiveFlash = live;
    for (CKivraBaseObject* object : {static_cast<CKivraBaseObject*>(&flash),
                                     static_cast<CKivraBaseObject*>(&web)}) {
      object->VisibleAtDesignTime = 1;
      wxImage image = Paint(*object);
      // Below the icon, left of the text: the placeholder's white box.
      EXPECT_TRUE(IsWhite(image, object->Left + 10, object->Bottom - 10)) << object->Type;
      // For the Flash object, (225, 185) lies just outside its corner at (220, 180) and must still
      // be green.
      EXPECT_FALSE(IsWhite(image, object->Right + 5, object->Bottom + 5));
      object->VisibleAtDesignTime = 0;
      image = Paint(*object);
      EXPECT_FALSE(IsWhite(image, object->Left + 10, object->Bottom - 10)) << object->Type;
    }
  }
}

}  // namespace
