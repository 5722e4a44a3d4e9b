#pragma once
#include <cstdint>
#include <string>

#include <wx/gdicmn.h>

class CKeptPicture;
class wxDC;
class wxImage;

// Paints the stand-in of an object whose content cannot be shown at design time (a missing
// button file, picture, movie or plug-in; a web page): a white box with a thin frame, the
// kind's icon and a text naming the kind, the object's file and the reason. Kinds build one on
// the stack in their Draw.
class CObjectPlaceholder {
 public:
  // Size of one icon of the strip; the strip holds, in this order, the icons of the button,
  // image, video, Flash movie, web browser and plug-in object.
  static constexpr int kIconSize = 24;
  static constexpr int kIconCount = 6;
  // Pixels of this colour in the strip are transparent.
  static constexpr uint32_t kMaskColour = 0xFF00FF;

  CObjectPlaceholder() = default;
  virtual ~CObjectPlaceholder() = default;

  // Does nothing when rect is null.
  void Set(int32_t kind, const wxRect* rect, const std::string& caption);
  // Paints into dc; returns 1.
  int Draw(wxDC* dc);
  // The same through a picture the object keeps from frame to frame (null paints directly).
  int Draw(wxDC* dc, CKeptPicture* kept);
  // Fills Message and IconIndex for Kind and Caption, as Draw does before it paints.
  void PrepareText();

  // The icon strip (144 by 24, no alpha, magenta where transparent).
  static const wxImage& GetIconStrip();

  int32_t Kind = -1;
  wxRect Rect{0, 0, 100, 100};
  std::string Message;
  wxDC* DC = nullptr;
  std::string Caption;
  // The object's file is there: an image that does not show cannot be read, a Flash movie
  // lacks its player.
  bool FileFound = false;
  int32_t IconIndex = 0;

 private:
  void Paint(wxDC& dc);
};
