#pragma once
// The runtime stand-in's window: the project's window size showing one page at a time, drawn
// by the designer's own object drawing (background, inherited objects, objects back to front).
// Page Up and Page Down move between the pages; Escape closes the window.
#include <memory>
#include <string>
#include <vector>

class CKivraMenuPage;
class CKivraProjectInfo;
class wxDC;
class wxWindow;

using StandinPages = std::vector<std::unique_ptr<CKivraMenuPage>>;

// What the window says of itself, in its title and below the page.
inline constexpr const char* kStandinTitleMark = "(Kivra runtime stand-in)";
// The notice fits below a page of the default window width.
inline constexpr const char* kStandinNotice =
    "Pages are shown; scripts do not run in this stand-in. Page Up/Down: pages, Esc: close.";

// Draws the page as the design view draws it (without selection, grid or guidelines) with its
// top-left corner at the DC's origin; media paths are resolved below rootFolder.
// view is the window the objects' own windows (video, web) would belong to.
void DrawStandinPage(wxDC& dc, wxWindow* view, const CKivraProjectInfo& settings,
                     const StandinPages& pages, size_t index);

// The window over the pages (which must outlive it), not yet shown; its title names the page.
class wxFrame* CreateStandinFrame(const CKivraProjectInfo& settings, const StandinPages& pages);

// Whether a display can be opened (the toolkit cannot start without one).
bool CanOpenDisplay();

// Runs the window until it is closed; the exit code of the program. When no display can be
// opened it returns -1 at once, and the caller goes on without a window.
int RunStandinWindow(int argc, char** argv, const CKivraProjectInfo& settings,
                     const StandinPages& pages, const std::string& rootFolder);
