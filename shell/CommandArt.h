#pragma once
// The pictures of the commands on the toolbars and in the menus, and of the fourteen object
// kinds. Common commands (new, open, save, clipboard, undo, help...) take the desktop icon
// theme's picture of that name (Debian's adwaita-icon-theme); the designer's own commands and
// the object kinds are drawn here. Both come through wxArtProvider: the art ids "kivra-..."
// are served by the provider that InstallCommandArt pushes.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <wx/bitmap.h>
#include <wx/bmpbndl.h>
#include <wx/image.h>

class wxAuiToolBarArt;

// Pushes the designer's art provider; once per program (later calls do nothing).
void InstallCommandArt();

// The picture of a command at size x size pixels; a null bitmap for a command without one.
// A theme picture that is missing is drawn instead.
wxBitmap CommandBitmap(int commandId, int size);
// A picture that is drawn only when the toolkit first asks for it at a size (a toolbar or menu
// that shows it), then kept: the frame's toolbars and menus hold these, so that no picture is
// drawn before the frame's first paint unless that paint shows it. The size is the picture's
// at the normal resolution; draw is called with the side the toolkit asks for, and a null
// result stands as a transparent picture.
wxBitmapBundle DrawnWhenShown(int size, std::function<wxBitmap(int side)> draw);
// CommandBitmap as such a picture; a null bundle for a command without one.
wxBitmapBundle CommandBitmapWhenShown(int commandId, int size);
// The toolbars' look, the toolkit's own, except that a tool is measured by its picture's size
// without drawing the picture (the toolkit draws it to measure it). The caller owns it.
wxAuiToolBarArt* NewToolbarArt();
// The picture of an object kind (DesignObjectType; 40 is a plug-in); null for another code.
wxBitmap ObjectKindBitmap(int kind, int size);

// A small square picture of one colour with a short white text, for commands and panes that
// have no picture of their own. Taken from the start's thread when it drew it.
wxBitmap MakeGlyphIcon(int size, unsigned rgb, const std::string& text);
struct SGlyphArt {
  unsigned rgb;
  const char* text;
};
// The glyph pictures the start shows at 16 pixels, drawn with its other pictures.
namespace glyphart {
inline constexpr SGlyphArt kProject{0x4A7FB5, "P"};
inline constexpr SGlyphArt kPage{0x5A6E8C, "Pg"};
inline constexpr SGlyphArt kEvent{0xB0B0B0, "e"};
inline constexpr SGlyphArt kScriptedEvent{0xC27A2C, "e"};
inline constexpr SGlyphArt kQuickActions{0xC0A020, "Q"};
inline constexpr SGlyphArt kNoQuickAction{0xB8B8B8, "Q"};
inline constexpr SGlyphArt kPageTab{0x4A7FB5, ""};
inline constexpr SGlyphArt kProjectSize{0x3C8D5A, "MB"};
inline constexpr SGlyphArt kMousePosition{0x4A7FB5, "+"};
inline constexpr SGlyphArt kObjectPosition{0xC27A2C, "xy"};
inline constexpr SGlyphArt kObjectSize{0x8A5BB0, "wh"};
}  // namespace glyphart

// Draws the designer's own pictures that the start shows, on a thread of their own while the
// frame is built: the fourteen object kinds and the start's glyph pictures at 16 pixels, then
// these commands' at these sizes (a theme icon loaded as the toolkit's art provider loads it,
// through an icon theme of the thread's own).
// Each is taken the first time it is asked for, waited for if it is still to come. Once per
// program, on the main thread; JoinArtAhead waits for the thread (at the latest before exit).
void DrawStartupArtAhead(const std::vector<std::pair<int, int>>& commandsAtSizes);
void JoinArtAhead();
// Gives that thread the icon theme's name, on the main thread once its window exists: asking
// the toolkit earlier loads its settings and theme before the window does, where that took
// longer. The theme icons are loaded last, after it; one asked for before loads none ahead.
void LetStartupArtLoadThemeIcons();
// Has the toolkit draw the trees' expander triangles itself rather than take them from the icon
// theme. Once, on the main thread, before the trees are made.
void UseBuiltInTreeExpanders();
// The picture of a "kivra-..." art id at size x size pixels, drawn on the calling thread; empty
// for another id. Safe on any thread while no other thread draws art.
wxImage DrawnArtImage(const std::string& artId, int size);
// The name of the toolkit's icon theme (main thread).
std::string ToolkitIconThemeName();
// An icon of that theme at size pixels, as the toolkit's art provider loads it for a toolbar,
// through an icon theme of the calling thread's own (any thread); empty for a name the theme
// does not have.
wxImage ThemeIconImage(const std::string& themeName, const std::string& icon, int size);
// The art id of a glyph picture, for DrawnArtImage.
std::string GlyphArtId(unsigned rgb, const std::string& text);

// Where a command's picture comes from: a theme icon name, or a "kivra-..." id drawn here.
// Empty for a command without a picture.
std::string CommandArtId(int commandId);
