#pragma once
// The pictures of the commands on the toolbars and in the menus, and of the fourteen object
// kinds. Common commands (new, open, save, clipboard, undo, help...) take the desktop icon
// theme's picture of that name (Debian's adwaita-icon-theme); the designer's own commands and
// the object kinds are drawn here. Both come through wxArtProvider: the art ids "kivra-..."
// are served by the provider that InstallCommandArt pushes.
#include <string>

#include <wx/bitmap.h>

// Pushes the designer's art provider; once per program (later calls do nothing).
void InstallCommandArt();

// The picture of a command at size x size pixels; a null bitmap for a command without one.
// A theme picture that is missing is drawn instead.
wxBitmap CommandBitmap(int commandId, int size);
// The picture of an object kind (DesignObjectType; 40 is a plug-in); null for another code.
wxBitmap ObjectKindBitmap(int kind, int size);

// Where a command's picture comes from: a theme icon name, or a "kivra-..." id drawn here.
// Empty for a command without a picture.
std::string CommandArtId(int commandId);
