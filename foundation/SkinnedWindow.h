#pragma once
// The look and move of the program's borderless skinned windows (Welcome, New Project): the
// background picture painted as is, a drag anywhere on the window moving it, and the pictures
// read from the skin's archive.
#include <string>

#include <wx/window.h>

class CRasterImage;

// Binds paint, left-button drag and capture loss on `window`; `background` must outlive it.
void BindSkinnedWindow(wxWindow& window, const CRasterImage& background);

// Where a skinned window's pictures come from.
struct SSkinArchive {
  std::string path;
  std::string password;     // empty for an unprotected archive
  bool ignoreCase = false;  // member names compared without case
};

// Reads the picture `member` of the archive into target. A failure is shown to the user
// ("Failed to ... image: <member>", with the archive's reason where it has one) and gives false.
bool LoadSkinPicture(const SSkinArchive& archive, const std::string& member, CRasterImage& target);
