#pragma once
// The designer's own pictures for plug-ins: the plug-in icon shown for a plug-in file without
// an icon of its own and in its about box, and the small icon of the about box's link button.
#include <wx/icon.h>
#include <wx/image.h>

#include <string>

// 32 by 32 pixels, with alpha.
wxImage MakePluginIconImage();
// 16 by 16 pixels, with alpha.
wxImage MakeFindPluginsIconImage();

wxIcon GetDefaultPluginIcon();
// The icon of an ".ico" file at its own size; an invalid icon when the file cannot be read.
wxIcon LoadIconFile(const std::string& path);
