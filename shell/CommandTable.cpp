/*
 * Holds the editor's commands as one static table and lays out beside it the menus, context menus
 * and toolbars that refer to them by id. A lookup scans the table and treats an entry as an
 * inclusive range of ids, so one entry can stand for ten recent files or a whole block of plug-in
 * commands. How a command looks at a given moment is worked out from its entry's rule and a
 * snapshot of editor state, without touching a window. Menu trees keep ids, submenu labels,
 * separators and places to fill later; item labels and keys stay in the table, and whoever builds
 * the real menus joins the two. The trees are built on first use and do not change afterwards, so
 * the functions can be called in any order.
 */
#include "shell/CommandTable.h"

#include <algorithm>
#include <map>

#include "shell/CommandIds.h"

namespace {

using R = CmdRule;
using O = CmdOwner;

// Entries in menu order. Labels use '&' for the mnemonic.
const CCommandEntry kTable[] = {
    // File
    {cmd::kFileNew, cmd::kFileNew, "&New Project...", "Ctrl+N", R::kAlways, O::kShell, 0,
     "Create a new project"},
    {cmd::kFileOpen, cmd::kFileOpen, "&Open Project...", "Ctrl+O", R::kAlways, O::kApp, 0,
     "Open an existing project"},
    {cmd::kFileSave, cmd::kFileSave, "&Save Project", "Ctrl+S", R::kModified, O::kDocument, 0,
     "Save the project"},
    {cmd::kSaveAs, cmd::kSaveAs, "Save Project &As...", nullptr, R::kAlways, O::kProject, 0,
     "Copy the project under a new name and open the copy"},
    {cmd::kExportProject, cmd::kExportProject, "&Export Project...", nullptr, R::kAlways,
     O::kProject, 0, "Export the project as an archive or a template"},
    {cmd::kRevert, cmd::kRevert, "&Revert", nullptr, R::kAlways, O::kDocument, 0,
     "Go back to the saved project file"},
    {cmd::kDocumentProperties, cmd::kDocumentProperties, "&Document Properties...", nullptr,
     R::kAlways, O::kProject, 0, "Author information and statistics"},
    {cmd::kFileMru1, cmd::kFileMru1 + 9, "Recent File", nullptr, R::kAlways, O::kApp, 0,
     "Open this project"},
    {cmd::kAppExit, cmd::kAppExit, "E&xit", "Ctrl+Q", R::kAlways, O::kApp, 0,
     "Quit Kivra Workshop"},
    // Edit and selection
    {cmd::kUndo, cmd::kUndo, "&Undo", "Ctrl+Z", R::kUndo, O::kEditing, 0, "Undo the last change"},
    {cmd::kRedo, cmd::kRedo, "&Redo", "Ctrl+Y", R::kRedo, O::kEditing, 0,
     "Redo the last undone change"},
    {cmd::kCut, cmd::kCut, "Cu&t", "Ctrl+X", R::kHasPrimary, O::kEditing, 0,
     "Cut the selected objects"},
    {cmd::kCopy, cmd::kCopy, "&Copy", "Ctrl+C", R::kHasPrimary, O::kEditing, 0,
     "Copy the selected objects"},
    {cmd::kPaste, cmd::kPaste, "&Paste", "Ctrl+V", R::kClipboardObjects, O::kEditing, 0,
     "Paste objects"},
    {cmd::kDelete, cmd::kDelete, "&Delete", "Delete", R::kHasPrimary, O::kEditing, 0,
     "Delete the selected objects"},
    {cmd::kDuplicateObjects, cmd::kDuplicateObjects, "D&uplicate", "Ctrl+D", R::kUnlockedSelection,
     O::kEditing, 0, "Duplicate the selected objects"},
    {cmd::kSelectAll, cmd::kSelectAll, "Select &All", "Ctrl+A", R::kAlways, O::kEditing, 0,
     "Select all visible unlocked objects"},
    {cmd::kSelectNone, cmd::kSelectNone, "Select &None", "Ctrl+Shift+A", R::kUnlockedSelection,
     O::kEditing, 0, "Clear the selection"},
    {cmd::kInvertSelection, cmd::kInvertSelection, "&Invert Selection", nullptr, R::kAlways,
     O::kEditing, 0, "Invert the selection"},
    {cmd::kSelectPrevious, cmd::kSelectPrevious, "Select &Previous", "Shift+Tab",
     R::kUnlockedSelection, O::kEditing, 0, "Select the object above"},
    {cmd::kSelectNext, cmd::kSelectNext, "Select Ne&xt", "Tab", R::kUnlockedSelection, O::kEditing,
     0, "Select the object below"},
    {cmd::kObjectCombo, cmd::kObjectCombo, "", nullptr, R::kNoUpdate, O::kEditing, 0, ""},
    // Arrangement
    {cmd::kBringToFront, cmd::kBringToFront, "Bring to &Front", "Ctrl+Shift+Up", R::kZOrder,
     O::kEditing, 0, "Bring the selected objects to the front"},
    {cmd::kBringForward, cmd::kBringForward, "Bring F&orward", "Ctrl+Up", R::kZOrder, O::kEditing,
     0, "Bring the selected objects forward one step"},
    {cmd::kSendBackward, cmd::kSendBackward, "Send &Backward", "Ctrl+Down", R::kZOrder,
     O::kEditing, 0, "Send the selected objects back one step"},
    {cmd::kSendToBack, cmd::kSendToBack, "Send to Bac&k", "Ctrl+Shift+Down", R::kZOrder,
     O::kEditing, 0, "Send the selected objects to the back"},
    {cmd::kGroup, cmd::kGroup, "&Group", "Ctrl+G", R::kUnlockedSelection, O::kEditing, 0,
     "Group the selected objects"},
    {cmd::kUngroup, cmd::kUngroup, "U&ngroup", "Ctrl+Shift+G", R::kGrouped, O::kEditing, 0,
     "Ungroup the selected objects"},
    {cmd::kLock, cmd::kLock, "&Lock", "Ctrl+L", R::kAnySelection, O::kEditing, 0,
     "Lock the selected objects"},
    {cmd::kUnlockAll, cmd::kUnlockAll, "Unlock A&ll", "Ctrl+Shift+L", R::kAlways, O::kEditing, 0,
     "Unlock all objects of the page"},
    {cmd::kUnlock, cmd::kUnlock, "Unloc&k", nullptr, R::kAnySelection, O::kEditing, 0,
     "Unlock the selected objects"},
    {cmd::kContextLock, cmd::kContextLock, "&Lock", "Ctrl+L", R::kContextLock, O::kEditing, 0,
     "Lock or unlock this object"},
    {cmd::kPin, cmd::kPin, "&Pin", "Ctrl+P", R::kAnySelection, O::kEditing, 0,
     "Pin the selected objects"},
    {cmd::kUnpin, cmd::kUnpin, "Unpi&n All", "Ctrl+Shift+P", R::kAlways, O::kEditing, 0,
     "Unpin the selected objects"},
    {cmd::kContextPin, cmd::kContextPin, "&Pin", "Ctrl+P", R::kContextPin, O::kEditing, 0,
     "Pin or unpin this object"},
    {cmd::kHide, cmd::kHide, "&Hide", "Ctrl+H", R::kAnySelection, O::kEditing, 0,
     "Hide the selected objects while designing"},
    {cmd::kShowAllHidden, cmd::kShowAllHidden, "Sho&w All", nullptr, R::kAlways, O::kEditing, 0,
     "Show all hidden objects of the page"},
    {cmd::kContextHide, cmd::kContextHide, "&Hide", "Ctrl+H", R::kContextHide, O::kEditing, 0,
     "Hide or show this object while designing"},
    {cmd::kContextKeepAspect, cmd::kContextKeepAspect, "Keep &Aspect Ratio", "Ctrl+K",
     R::kContextKeepAspect, O::kEditing, 0, "Keep this object's aspect ratio"},
    {cmd::kResetSize, cmd::kResetSize, "&Reset Size", "Ctrl+R", R::kMediaKinds, O::kEditing, 0,
     "Reset the object to the natural size of its media"},
    {cmd::kEditSourceMedia, cmd::kEditSourceMedia, "&Edit Source Media", nullptr, R::kMediaKinds,
     O::kEditing, 0, "Open the media file in its editor"},
    {cmd::kEditObjectEvents, cmd::kEditObjectEvents, "Edit &Events...", nullptr, R::kHasPrimary,
     O::kEditing, 0, "Edit the object's events"},
    {cmd::kProperties, cmd::kProperties, "P&roperties...", "Ctrl+Enter", R::kPropertiesSelection,
     O::kProperties, 0, "Properties of the selection"},
    {cmd::kUnusedSelectionUpdate, cmd::kUnusedSelectionUpdate, "", nullptr, R::kUnlockedSelection,
     O::kUpdateOnly, 0, ""},
    // Alignment and size
    {cmd::kAlignLeft, cmd::kAlignLeft, "Align &Left", "Ctrl+Alt+1", R::kAlignSize, O::kEditing, 0,
     "Align left edges"},
    {cmd::kAlignCentreH, cmd::kAlignCentreH, "Align &Center", "Ctrl+Alt+2", R::kAlignSize,
     O::kEditing, 0, "Align horizontal centres"},
    {cmd::kAlignRight, cmd::kAlignRight, "Align &Right", "Ctrl+Alt+3", R::kAlignSize, O::kEditing,
     0, "Align right edges"},
    {cmd::kAlignTop, cmd::kAlignTop, "Align &Top", "Ctrl+Alt+4", R::kAlignSize, O::kEditing, 0,
     "Align top edges"},
    {cmd::kAlignCentreV, cmd::kAlignCentreV, "Align &Middle", "Ctrl+Alt+5", R::kAlignSize,
     O::kEditing, 0, "Align vertical centres"},
    {cmd::kAlignBottom, cmd::kAlignBottom, "Align &Bottom", "Ctrl+Alt+6", R::kAlignSize,
     O::kEditing, 0, "Align bottom edges"},
    {cmd::kCentreOnPageH, cmd::kCentreOnPageH, "Center &Horizontally", nullptr, R::kAlignSize,
     O::kEditing, 0, "Centre horizontally on the page"},
    {cmd::kCentreOnPageV, cmd::kCentreOnPageV, "Center &Vertically", nullptr, R::kAlignSize,
     O::kEditing, 0, "Centre vertically on the page"},
    {cmd::kSpaceEvenlyH, cmd::kSpaceEvenlyH, "Space Evenly &Across", "Ctrl+Alt+8", R::kAlignSize,
     O::kEditing, 0, "Space evenly, horizontally"},
    {cmd::kSpaceEvenlyV, cmd::kSpaceEvenlyV, "Space Evenly &Down", "Ctrl+Alt+7", R::kAlignSize,
     O::kEditing, 0, "Space evenly, vertically"},
    {cmd::kSameWidth, cmd::kSameWidth, "Same &Width", nullptr, R::kAlignSize, O::kEditing, 0,
     "Make same width"},
    {cmd::kSameHeight, cmd::kSameHeight, "Same H&eight", nullptr, R::kAlignSize, O::kEditing, 0,
     "Make same height"},
    {cmd::kSameSize, cmd::kSameSize, "Same &Size", nullptr, R::kAlignSize, O::kEditing, 0,
     "Make same size"},
    {cmd::kToPage, cmd::kToPage, "To &Page", "Ctrl+Alt+9", R::kToPageCheck, O::kEditing, 0,
     "Align and size relative to the page"},
    // Insertion
    {cmd::kInsertButton, cmd::kInsertButton, "&Button", "Ctrl+1", R::kAlways, O::kEditing, 0,
     "Insert a button"},
    {cmd::kInsertLabel, cmd::kInsertLabel, "&Label", "Ctrl+2", R::kAlways, O::kEditing, 0,
     "Insert a label"},
    {cmd::kInsertParagraph, cmd::kInsertParagraph, "&Paragraph", "Ctrl+3", R::kAlways, O::kEditing,
     0, "Insert a paragraph"},
    {cmd::kInsertImage, cmd::kInsertImage, "&Image", "Ctrl+4", R::kAlways, O::kEditing, 0,
     "Insert an image"},
    {cmd::kInsertVideo, cmd::kInsertVideo, "&Video", "Ctrl+5", R::kAlways, O::kEditing, 0,
     "Insert a video"},
    {cmd::kInsertFlash, cmd::kInsertFlash, "&Flash", "Ctrl+6", R::kAlways, O::kEditing, 0,
     "Insert a Flash movie"},
    {cmd::kInsertWeb, cmd::kInsertWeb, "&Web", "Ctrl+7", R::kAlways, O::kEditing, 0,
     "Insert a web object"},
    {cmd::kInsertHotspot, cmd::kInsertHotspot, "&Hotspot", "Ctrl+8", R::kAlways, O::kEditing, 0,
     "Insert a hotspot"},
    {cmd::kInsertInput, cmd::kInsertInput, "I&nput", "Ctrl+9", R::kAlways, O::kEditing, 0,
     "Insert an input box"},
    {cmd::kInsertListBox, cmd::kInsertListBox, "List Bo&x", "Ctrl+0", R::kAlways, O::kEditing, 0,
     "Insert a list box"},
    {cmd::kInsertComboBox, cmd::kInsertComboBox, "&Combo Box", nullptr, R::kAlways, O::kEditing, 0,
     "Insert a combo box"},
    {cmd::kInsertProgress, cmd::kInsertProgress, "P&rogress", nullptr, R::kAlways, O::kEditing, 0,
     "Insert a progress bar"},
    {cmd::kInsertTree, cmd::kInsertTree, "&Tree", nullptr, R::kAlways, O::kEditing, 0,
     "Insert a tree"},
    {cmd::kInsertPluginFirst, cmd::kInsertPluginLast, "Plugin", nullptr, R::kAlways, O::kEditing,
     0, "Insert a plug-in object"},
    {cmd::kMorePlugins, cmd::kMorePlugins, "&More Plugins...", nullptr, R::kAlways, O::kHelp, 0,
     "Find further plug-ins on the web"},
    // Pages
    {cmd::kAddPage, cmd::kAddPage, "&Add Page", "Insert", R::kAlways, O::kEditing, 0,
     "Add a page"},
    {cmd::kRemovePage, cmd::kRemovePage, "&Remove Page", "Ctrl+Delete", R::kAlways, O::kEditing, 0,
     "Remove the current page"},
    {cmd::kDuplicatePage, cmd::kDuplicatePage, "&Duplicate Page", "Ctrl+Shift+D", R::kAlways,
     O::kEditing, 0, "Duplicate the current page"},
    {cmd::kOrganizePages, cmd::kOrganizePages, "&Organize Pages...", nullptr, R::kAlways,
     O::kEditing, 0, "Reorder, rename and remove pages"},
    {cmd::kMovePageUp, cmd::kMovePageUp, "Move Page &Up", "Ctrl+PageUp", R::kNotFirstPage,
     O::kEditing, 0, "Move the current page up"},
    {cmd::kMovePageDown, cmd::kMovePageDown, "Move Page Do&wn", "Ctrl+PageDown", R::kNotLastPage,
     O::kEditing, 0, "Move the current page down"},
    {cmd::kExportPages, cmd::kExportPages, "&Export Pages...", nullptr, R::kAlways, O::kEditing, 0,
     "Export pages to a page file"},
    {cmd::kInsertPageAt, cmd::kInsertPageAt, "&Insert Page...", "Ctrl+Insert", R::kAlways,
     O::kEditing, 0, "Insert a page at a position"},
    {cmd::kPagePreview, cmd::kPagePreview, "Page Pre&view", nullptr, R::kAlways, O::kBuild, 0,
     "Preview the current page"},
    {cmd::kPageProperties, cmd::kPageProperties, "Page &Properties...", "Ctrl+Shift+Enter",
     R::kAlways, O::kProperties, 0, "Properties of the current page"},
    {cmd::kPageEvents, cmd::kPageEvents, "Page &Events...", nullptr, R::kAlways, O::kEditing, 0,
     "Edit the page's events"},
    {cmd::kNextPage, cmd::kNextPage, "&Next Page", "PageDown", R::kMultiplePages, O::kEditing, 0,
     "Go to the next page"},
    {cmd::kPreviousPage, cmd::kPreviousPage, "&Previous Page", "PageUp", R::kMultiplePages,
     O::kEditing, 0, "Go to the previous page"},
    {cmd::kGoToPage, cmd::kGoToPage, "&Go To Page...", "Shift+G", R::kAlways, O::kEditing, 0,
     "Go to a page"},
    {cmd::kRefreshPage, cmd::kRefreshPage, "&Refresh", "F3", R::kAlways, O::kEditing, 0,
     "Show the current page again"},
    {cmd::kPageCombo, cmd::kPageCombo, "", nullptr, R::kNoUpdate, O::kEditing, 0, ""},
    // View and panes
    {cmd::kStatusBarToggle, cmd::kStatusBarToggle, "&Status Bar", nullptr, R::kStatusBarCheck,
     O::kShell, 0, "Show or hide the status bar"},
    {cmd::kPanePropertiesToggle, cmd::kPanePropertiesToggle, "&Properties", nullptr, R::kPaneCheck,
     O::kShell, pane::kProperties, "Show or hide the properties"},
    {cmd::kPaneExplorerToggle, cmd::kPaneExplorerToggle, "Project &Explorer", nullptr,
     R::kPaneCheck, O::kShell, pane::kProjectExplorer, "Show or hide the Project Explorer"},
    {cmd::kPaneSizeToggle, cmd::kPaneSizeToggle, "Project &Size", nullptr, R::kPaneCheck,
     O::kShell, pane::kProjectSize, "Show or hide the project size"},
    {cmd::kPaneGalleryToggle, cmd::kPaneGalleryToggle, "&Gallery", nullptr, R::kPaneCheck,
     O::kShell, pane::kGallery, "Show or hide the gallery"},
    {cmd::kPaneSystemToggle, cmd::kPaneSystemToggle, "&My Computer", nullptr, R::kPaneCheck,
     O::kShell, pane::kSystemBrowser, "Show or hide the system browser"},
    {cmd::kPaneProjectBrowserToggle, cmd::kPaneProjectBrowserToggle, "Project &Files", nullptr,
     R::kPaneCheck, O::kShell, pane::kProjectBrowser, "Show or hide the project browser"},
    {cmd::kPanePreviewToggle, cmd::kPanePreviewToggle, "&Resource Preview", nullptr, R::kPaneCheck,
     O::kShell, pane::kResourcePreview, "Show or hide the resource preview"},
    {cmd::kPaneObjectBrowserToggle, cmd::kPaneObjectBrowserToggle, "&Object Browser", nullptr,
     R::kPaneCheck, O::kShell, pane::kObjectBrowser, "Show or hide the Object Browser"},
    {cmd::kPageTabsToggle, cmd::kPageTabsToggle, "Page &Tabs", nullptr, R::kPageTabsCheck,
     O::kShell, 0, "Show or hide the page tabs"},
    {cmd::kGridToggle, cmd::kGridToggle, "Show &Grid", "Ctrl+Shift+R", R::kGridCheck, O::kEditing,
     0, "Show or hide the design grid"},
    {cmd::kSnapToGrid, cmd::kSnapToGrid, "Snap to Gri&d", "Ctrl+Shift+N", R::kSnapGridCheck,
     O::kEditing, 0, "Snap objects to the grid"},
    {cmd::kSnapToPage, cmd::kSnapToPage, "Snap to &Page", nullptr, R::kSnapPageCheck, O::kEditing,
     0, "Snap objects to the page edges"},
    {cmd::kGuidelinesToggle, cmd::kGuidelinesToggle, "Show Guide&lines", nullptr,
     R::kGuidelinesCheck, O::kEditing, 0, "Show or hide the guidelines"},
    {cmd::kRulersToggle, cmd::kRulersToggle, "Show &Rulers", nullptr, R::kRulersCheck, O::kEditing,
     0, "Show or hide the rulers"},
    {cmd::kGridPreferences, cmd::kGridPreferences, "Grid &Settings...", nullptr, R::kAlways,
     O::kSettings, 0, "Grid settings"},
    {cmd::kSizePanePreferences, cmd::kSizePanePreferences, "&Properties...", nullptr, R::kNoUpdate,
     O::kSettings, 0, "Target medium settings"},
    {cmd::kSizePaneRefresh, cmd::kSizePaneRefresh, "&Refresh", nullptr, R::kNoUpdate, O::kShell, 0,
     "Count the project size again"},
    {cmd::kExplorerRename, cmd::kExplorerRename, "Re&name", nullptr, R::kNoUpdate, O::kExplorer, 0,
     "Rename the page"},
    {cmd::kExplorerRenameObject, cmd::kExplorerRenameObject, "Re&name", nullptr, R::kAlways,
     O::kExplorer, 0, "Rename the object"},
    {cmd::kExplorerCollapseAll, cmd::kExplorerCollapseAll, "&Collapse All", nullptr, R::kNoUpdate,
     O::kExplorer, 0, "Collapse all items"},
    {cmd::kExplorerExpandAll, cmd::kExplorerExpandAll, "&Expand All", nullptr, R::kNoUpdate,
     O::kExplorer, 0, "Expand all items"},
    {cmd::kExplorerEventsToggle, cmd::kExplorerEventsToggle, "Show &Events", nullptr,
     R::kExplorerEvents, O::kExplorer, 0, "Show or hide events in the Project Explorer"},
    {cmd::kStatusSize, cmd::kStatusSize, "", nullptr, R::kStatusPane, O::kUpdateOnly, 0,
     "Project size"},
    {cmd::kStatusObjectSize, cmd::kStatusObjectSize, "", nullptr, R::kStatusPane, O::kUpdateOnly,
     0, "Object dimensions"},
    {cmd::kStatusObjectPosition, cmd::kStatusObjectPosition, "", nullptr, R::kStatusPane,
     O::kUpdateOnly, 0, "Object position"},
    {cmd::kStatusMouse, cmd::kStatusMouse, "", nullptr, R::kStatusPane, O::kUpdateOnly, 0,
     "Mouse position (page coordinates)"},
    {cmd::kNothing33130, cmd::kNothing33130, "", nullptr, R::kNoUpdate, O::kShell, 0, ""},
    {cmd::kNothing33015, cmd::kNothing33015, "", nullptr, R::kNoUpdate, O::kShell, 0, ""},
    // Project
    {cmd::kProjectSettings, cmd::kProjectSettings, "Project &Settings...", nullptr, R::kAlways,
     O::kProject, 0, "Window, page defaults and advanced settings"},
    {cmd::kMenuBarEditor, cmd::kMenuBarEditor, "&Menu Bar...", nullptr, R::kAlways, O::kProject, 0,
     "Edit the project's menu bar"},
    {cmd::kAudioSettings, cmd::kAudioSettings, "&Audio Settings...", nullptr, R::kAlways,
     O::kProject, 0, "Background music"},
    {cmd::kStartupMovie, cmd::kStartupMovie, "Startup Mo&vie...", nullptr, R::kAlways, O::kProject,
     0, "Intro video"},
    {cmd::kDependencies, cmd::kDependencies, "&Dependencies...", nullptr, R::kAlways, O::kProject,
     0, "Required components"},
    {cmd::kProjectActions, cmd::kProjectActions, "Project &Actions...", nullptr, R::kAlways,
     O::kProject, 0, "Project events"},
    {cmd::kGlobalFunctions, cmd::kGlobalFunctions, "&Global Functions...", nullptr, R::kAlways,
     O::kProject, 0, "Global functions script"},
    {cmd::kActionPlugins, cmd::kActionPlugins, "Action &Plugins...", nullptr, R::kAlways,
     O::kProject, 0, "Action plug-ins of the project"},
    {cmd::kFileLayout, cmd::kFileLayout, "&File Layout...", nullptr, R::kAlways, O::kProject, 0,
     "The files of the built project"},
    {cmd::kScriptExplorer, cmd::kScriptExplorer, "Script &Explorer...", nullptr, R::kAlways,
     O::kProject, 0, "All scripts of the project"},
    {cmd::kScriptScratchpad, cmd::kScriptScratchpad, "Script &Scratchpad...", nullptr, R::kAlways,
     O::kProject, 0, "Try out script code"},
    {cmd::kActionsReport, cmd::kActionsReport, "Actions &Report...", nullptr, R::kAlways,
     O::kProject, 0, "Report of all actions"},
    {cmd::kOptimizeResources, cmd::kOptimizeResources, "&Optimize Resources...", nullptr,
     R::kAlways, O::kProject, 0, "Remove unused resource files"},
    // Publish and preferences
    {cmd::kPreview, cmd::kPreview, "&Preview", "F5", R::kAlways, O::kBuild, 0,
     "Build and run the project"},
    {cmd::kPublish, cmd::kPublish, "P&ublish...", "F7", R::kAlways, O::kBuild, 0,
     "Build and publish the project"},
    {cmd::kPreferences, cmd::kPreferences, "Pre&ferences...", nullptr, R::kAlways, O::kSettings, 0,
     "Program preferences"},
    // Tools, customisation and layouts
    {cmd::kButtonTool, cmd::kButtonTool, "&Button Maker", nullptr, R::kAlways, O::kHelp, 0,
     "Start the button tool"},
    {cmd::kPluginManager, cmd::kPluginManager, "Plugin &Manager...", nullptr, R::kAlways, O::kHelp,
     0, "Manage plug-ins"},
    {cmd::kCustomize, cmd::kCustomize, "&Customize...", nullptr, R::kAlways, O::kLayouts, 0,
     "Customize toolbars and menus"},
    {cmd::kCustomizeTools, cmd::kCustomizeTools, "&Customize...", nullptr, R::kAlways, O::kLayouts,
     0, "Customize toolbars and menus"},
    {cmd::kCustomizeKeys, cmd::kCustomizeKeys, "&Keyboard Shortcuts...", nullptr, R::kAlways,
     O::kLayouts, 0, "Change keyboard shortcuts"},
    {cmd::kCustomizeToolkit, cmd::kCustomizeToolkit, "&Customize...", nullptr, R::kAlways,
     O::kLayouts, 0, "Customize toolbars and menus"},
    {cmd::kSaveLayout, cmd::kSaveLayout, "&Save...", nullptr, R::kAlways, O::kLayouts, 0,
     "Save the workspace layout"},
    {cmd::kRemoveLayout, cmd::kRemoveLayout, "R&emove...", nullptr, R::kCustomLayoutExists,
     O::kLayouts, 0, "Remove a workspace layout"},
    {cmd::kLayoutDefault, cmd::kLayoutDefault, "&Restore Default", nullptr, R::kAlways, O::kLayouts,
     0, "Default workspace layout"},
    {cmd::kLayoutV3, cmd::kLayoutV3, "Kivra Menuworks &3.0", nullptr, R::kAlways, O::kLayouts, 0,
     "Workspace layout of version 3"},
    {cmd::kLayoutV4, cmd::kLayoutV4, "Kivra Workshop &4.0", nullptr, R::kAlways, O::kLayouts, 0,
     "Workspace layout of version 4"},
    {cmd::kLayoutV5, cmd::kLayoutV5, "Kivra Workshop &5.0", nullptr, R::kAlways, O::kLayouts, 0,
     "Workspace layout of version 5"},
    {cmd::kLayoutCustomFirst, cmd::kLayoutCustomLast, "Layout", nullptr, R::kAlways, O::kLayouts, 0,
     "Apply this workspace layout"},
    {cmd::kCloseAllPanels, cmd::kCloseAllPanels, "&Close All Panels", nullptr, R::kAlways,
     O::kLayouts, 0, ""},
    {cmd::kPinAllPanels, cmd::kPinAllPanels, "&Pin All Panels", nullptr, R::kAlways, O::kLayouts, 0,
     ""},
    // Help and web
    {cmd::kHelpContext, cmd::kHelpContext, "&Help", "F1", R::kAlways, O::kHelp, 0,
     "Help on the selection"},
    {cmd::kUsersGuide, cmd::kUsersGuide, "&User's Guide", nullptr, R::kAlways, O::kHelp, 0,
     "Open the user's guide"},
    {cmd::kScriptingGuide, cmd::kScriptingGuide, "&Scripting Guide", nullptr, R::kAlways, O::kHelp,
     0, "Open the scripting guide"},
    {cmd::kNewFeatures, cmd::kNewFeatures, "&What's New", nullptr, R::kAlways, O::kHelp, 0,
     "The new features"},
    {cmd::kOrderingInfo, cmd::kOrderingInfo, "&Ordering Information", nullptr, R::kAlways, O::kHelp,
     0, "How to order"},
    {cmd::kTutorials, cmd::kTutorials, "&Tutorials", nullptr, R::kAlways, O::kHelp, 0, ""},
    {cmd::kHomePage, cmd::kHomePage, "Corvana &Home Page", nullptr, R::kAlways, O::kHelp, 0,
     "Open the home page"},
    {cmd::kOrderOnline, cmd::kOrderOnline, "Order &Online", nullptr, R::kAlways, O::kHelp, 0,
     "Open the online ordering page"},
    {cmd::kSupportOptions, cmd::kSupportOptions, "Support &Options", nullptr, R::kAlways, O::kHelp,
     0, "Open the support options page"},
    {cmd::kSupportRequest, cmd::kSupportRequest, "Support &Request", nullptr, R::kAlways, O::kHelp,
     0, "Open the support request page"},
    {cmd::kUserForum, cmd::kUserForum, "User &Forum", nullptr, R::kAlways, O::kHelp, 0,
     "Open the user forum"},
    {cmd::kRelatedProduct1, cmd::kRelatedProduct1, "Corvana &Installer", nullptr, R::kAlways,
     O::kHelp, 0, "About another product"},
    {cmd::kRelatedProduct2, cmd::kRelatedProduct2, "Corvana &Patcher", nullptr, R::kAlways,
     O::kHelp, 0, "About another product"},
    {cmd::kRelatedProduct3, cmd::kRelatedProduct3, "Corvana &Setup", nullptr, R::kAlways, O::kHelp,
     0, "About another product"},
    {cmd::kCheckUpdates, cmd::kCheckUpdates, "Check for &Updates", "F9", R::kAlways, O::kHelp, 0,
     "Start the update program"},
    {cmd::kErrorReportTest, cmd::kErrorReportTest, "Test Error Report", nullptr, R::kAlways,
     O::kHelp, 0, ""},
    {cmd::kAppAbout, cmd::kAppAbout, "&About Kivra Workshop...", "F12", R::kAlways, O::kApp, 0,
     "Program version"},
    // Application-level page commands (no menu holds them)
    {cmd::kAppAddPage, cmd::kAppAddPage, "", nullptr, R::kAlways, O::kApp, 0, ""},
    {cmd::kAppDeletePage, cmd::kAppDeletePage, "", nullptr, R::kAlways, O::kApp, 0, ""},
    {cmd::kAppDuplicatePage, cmd::kAppDuplicatePage, "", nullptr, R::kAlways, O::kApp, 0, ""},
    {cmd::kAppPageProperties, cmd::kAppPageProperties, "", nullptr, R::kAlways, O::kApp, 0, ""},
};

// An item carries only its command id. Label, key and description stay in the table and are looked
// up there, so a text changed in kTable needs no change in the trees. The initialisers follow the
// member order kind, id, label, children, on which the helpers below depend as well.
CMenuNode Item(int id) { return CMenuNode{CMenuNode::kItem, id, {}, {}}; }
// A separator has id 0, the value Items() reads as a separator, so 0 must not become the id of a
// real command.
CMenuNode Sep() { return CMenuNode{CMenuNode::kSeparator, 0, {}, {}}; }
// A submenu has no table entry to take its label from, so the label is given here and the id stays
// 0. Both arguments are taken by value and moved into the node, so a temporary such as the result
// of Items() is handed on without copying its children.
CMenuNode Sub(std::string label, std::vector<CMenuNode> children) {
  return CMenuNode{CMenuNode::kSubmenu, 0, std::move(label), std::move(children)};
}
// A place marks where entries known only at run time go, such as the recent files, the plug-ins or
// the layouts. It has neither id nor label, so code that walks a tree must test the kind before it
// uses the id.
CMenuNode Place(CMenuNode::Kind kind) { return CMenuNode{kind, 0, {}, {}}; }
// Writes a flat run of items as a list of ids in which 0 stands for a separator: three values with
// 0 in the middle give item, separator, item. A leading, trailing or double 0 is kept as it is.
// The definitions below use this, since a 0 at the end of one run divides it from the part that
// Concat() puts after it.
std::vector<CMenuNode> Items(std::initializer_list<int> ids) {
  std::vector<CMenuNode> out;
  // Any number other than 0 becomes an item, with no check against the table, so an id that has no
  // entry is not noticed here.
  for (int id : ids) out.push_back(id ? Item(id) : Sep());
  return out;
}
// Joins runs of nodes in the order given. Items() can express only commands and separators, so a
// menu that also has submenus or places is put together from several runs and braced node lists.
std::vector<CMenuNode> Concat(std::initializer_list<std::vector<CMenuNode>> parts) {
  std::vector<CMenuNode> out;
  // The elements of an initializer_list are const, so the nodes are copied with their whole
  // subtrees. The definitions below build their trees once, in static locals, which keeps this a
  // one-time cost.
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// Shared by the Object menu, the page's context menu and the Add Object submenu of the Project
// Explorer, so a change here shows in all three. The separator and the last item are ordinary
// nodes and do not depend on how many plug-ins fill the place above them.
CMenuNode PluginsMenu() {
  return Sub("Plu&gins", {Place(CMenuNode::kPlugins), Sep(), Item(cmd::kMorePlugins)});
}
// Serves the context menu of an object. The Align menu of the menu bar has its own list, which
// also holds kResetSize, and the Align toolbar has a third, so a new alignment command has to be
// added to each list that should show it.
CMenuNode AlignSubmenu() {
  return Sub("&Align", Items({cmd::kAlignLeft, cmd::kAlignCentreH, cmd::kAlignRight, 0,
                              cmd::kAlignTop, cmd::kAlignCentreV, cmd::kAlignBottom, 0,
                              cmd::kSpaceEvenlyV, cmd::kSpaceEvenlyH, 0, cmd::kSameWidth,
                              cmd::kSameHeight, cmd::kSameSize, 0, cmd::kToPage}));
}
// One definition for both the Edit menu and the object's context menu, which keeps the two in the
// same order. The Align toolbar lists the same four commands itself, with its own order for the
// last two.
CMenuNode OrderSubmenu() {
  return Sub("&Order", Items({cmd::kBringToFront, cmd::kBringForward, cmd::kSendBackward,
                              cmd::kSendToBack}));
}

}  // namespace

// Gives a view of the static table and no copy, so entries and pointers to them stay valid while
// the program runs. The order is that of kTable, which matters to anyone deciding which of two
// commands holds a key.
std::span<const CCommandEntry> CommandTable() { return kTable; }

// Returns the first entry whose range from id to idLast, both ends included, holds the id; a
// single command has equal ends. The recent files span kFileMru1 to kFileMru1 + 9, so kFileMru1 +
// 3 finds the same entry as kFileMru1, and the caller gets the offset 3 by subtracting the entry's
// id. The pointer leads into the static table and is not to be freed; it is null when no entry
// matches.
const CCommandEntry* FindCommand(int id) {
  // The scan stops at the first hit, so ranges must not overlap: a command placed below a range
  // that contains its id would never be found.
  for (const auto& e : kTable)
    if (id >= e.id && id <= e.idLast) return &e;
  return nullptr;
}

// Gives a short lower-case word for an owner, for example "editing" for kEditing. The results are
// string literals, so a caller may keep the pointer.
const char* OwnerName(CmdOwner owner) {
  // There is no default label, so a compiler with switch warnings turned on can point out an owner
  // that was added to the enumeration but not here.
  switch (owner) {
    case O::kShell: return "shell";
    case O::kApp: return "application";
    case O::kDocument: return "document";
    case O::kEditing: return "editing";
    case O::kProperties: return "properties";
    case O::kBuild: return "build";
    case O::kProject: return "project";
    case O::kSettings: return "settings";
    case O::kHelp: return "help";
    case O::kLayouts: return "layouts";
    case O::kExplorer: return "explorer";
    case O::kUpdateOnly: return "update-only";
  }
  // Reached only by a value that no case names. The empty string spares callers a test for null.
  return "";
}

// Tells whether commands with this rule carry a tick. The answer depends on the rule alone, so it
// is known before there is any state to evaluate. The list must agree with EvaluateCommand(): a
// rule for which that function calls check() but which is absent here would come out as checked
// and yet not checkable.
bool IsCheckRule(CmdRule rule) {
  switch (rule) {
    case R::kToPageCheck:
    // The four context rules tick according to the object under the point. Three of them, pin,
    // hide and keep aspect, can also disable their command, so being a check rule does not mean
    // that the command is always enabled.
    case R::kContextLock:
    case R::kContextPin:
    case R::kContextHide:
    case R::kContextKeepAspect:
    case R::kStatusBarCheck:
    case R::kPaneCheck:
    case R::kPageTabsCheck:
    case R::kGridCheck:
    case R::kSnapGridCheck:
    case R::kSnapPageCheck:
    case R::kGuidelinesCheck:
    case R::kRulersCheck:
    // Belongs here although its state may be absent: the command stays checkable, and
    // EvaluateCommand() then asks for the item to be left as it is.
    case R::kExplorerEvents:
      return true;
    // A new rule ends up here and counts as a plain command until it is added to the list above.
    default:
      return false;
  }
}

// Works out how a command should look from its entry and the state snapshot. It reads only these
// two arguments and changes neither, so equal input gives equal results. The result starts with
// the defaults of CCommandUi, and a case overwrites just the fields its rule is about. The label
// is filled for undo and redo only; for other rules it keeps its default, and the text comes from
// the table.
CCommandUi EvaluateCommand(const CCommandEntry& e, const CCommandState& s) {
  CCommandUi ui;
  // Set ahead of the switch, so it also holds for results with leaveAsIs, where no tick is worked
  // out.
  ui.checkable = IsCheckRule(e.rule);
  // Sets the tick and nothing else, so a rule that only calls this leaves enabled at its default.
  auto check = [&](bool on) { ui.checked = on; };
  // A rule without a case runs through to the return and behaves like kAlways.
  switch (e.rule) {
    // No state is consulted, so the handler of such a command, Remove Page for example, can be
    // called whatever the document looks like.
    case R::kAlways: break;
    case R::kNoUpdate:
    // leaveAsIs tells the caller not to touch the item, and the other fields then carry no answer.
    // The status bar panes and the page and object combo boxes have these rules.
    case R::kStatusPane: ui.leaveAsIs = true; break;
    case R::kModified: ui.enabled = s.modified; break;
    case R::kUndo:
      // Presence of the name is what counts, not its text: an empty string would still enable the
      // command, and only an optional without a value disables it.
      ui.enabled = s.undoName.has_value();
      // With the name "Move" the label becomes "&Undo Move", a tab and "Ctrl+Z"; menus show the
      // text after the tab as the shortcut. The key is written out here and not read from the
      // entry, so a new default key in kTable has to be entered here too.
      ui.label = s.undoName ? "&Undo " + *s.undoName + "\tCtrl+Z" : "&Undo\tCtrl+Z";
      break;
    case R::kRedo:
      // Follows the same scheme as undo but with its own name, so the two are independent: both
      // can be enabled at once, for instance after one of two changes was undone.
      ui.enabled = s.redoName.has_value();
      ui.label = s.redoName ? "&Redo " + *s.redoName + "\tCtrl+Y" : "&Redo\tCtrl+Y";
      break;
    // Asks only for a primary object; neither the number of selected objects nor their locks play
    // a part.
    case R::kHasPrimary: ui.enabled = s.hasPrimary; break;
    case R::kClipboardObjects: ui.enabled = s.clipboardHasObjects; break;
    // Only unlocked objects count. With three objects selected and all three locked, Group is
    // disabled, while Unlock stays enabled because it uses kAnySelection below. A command that has
    // to reach locked objects therefore needs the other rule.
    case R::kUnlockedSelection: ui.enabled = s.selectedUnlockedCount > 0; break;
    case R::kAnySelection: ui.enabled = s.selectedCount > 0; break;
    // One unlocked object is enough, so a selection that mixes locked and unlocked objects keeps
    // the command enabled.
    case R::kZOrder: ui.enabled = s.selectedCount >= 1 && s.selectedUnlockedCount >= 1; break;
    case R::kGrouped: ui.enabled = s.selectionHasGroup; break;
    case R::kMediaKinds: ui.enabled = s.selectionHasMedia; break;
    // Stricter than kHasPrimary: a primary object together with a selected count of 0 leaves the
    // command disabled.
    case R::kPropertiesSelection: ui.enabled = s.hasPrimary && s.selectedCount > 0; break;
    case R::kAlignSize:
      // Aligning and matching sizes need something to measure against: a second unlocked object,
      // or the page. With two objects selected of which one is locked, the count is 1, so the
      // command is enabled only while relativeToPage is set. To Page itself has a rule that leaves
      // enabled alone, so the user can still switch it on in that situation.
      ui.enabled = s.selectedUnlockedCount >= 2 || (s.selectedUnlockedCount == 1 && s.relativeToPage);
      break;
    case R::kToPageCheck: check(s.relativeToPage); break;
    case R::kContextLock:
      // Never disabled; without an object under the point the item keeps its check.
      if (s.contextObjectFound) check(s.contextLocked); else ui.leaveAsIs = true;
      break;
    // The three rules share one case because they differ only in the fields they read. The last
    // arm of both conditional chains stands for kContextKeepAspect, so a further rule added to
    // this case would silently read the aspect fields unless both chains are extended.
    case R::kContextPin:
    case R::kContextHide:
    case R::kContextKeepAspect:
      // Without an object under the point the context fields describe nothing, so the case ends
      // before it reads them and the item keeps both its tick and its enabled state.
      if (!s.contextObjectFound) {
        ui.leaveAsIs = true;
        break;
      }
      check(e.rule == R::kContextPin    ? s.contextPinned
            : e.rule == R::kContextHide ? s.contextHidden
                                        : s.contextKeepAspect);
      {
        // The optional is the object's separate lock for this one property; no value means that
        // there is none. The arms are lvalues of one type, so the reference binds to the field in
        // the snapshot and nothing is copied.
        const std::optional<bool>& own = e.rule == R::kContextPin    ? s.contextPinLocked
                                         : e.rule == R::kContextHide ? s.contextHideLocked
                                                                     : s.contextAspectLocked;
        // A separate lock overrides the object's general one in both directions. On a locked
        // object without a separate lock, value_or() gives true and the command is disabled. If
        // the separate lock is present and false, the command is enabled although the object is
        // locked; if it is present and true, the command is disabled even on an unlocked object.
        ui.enabled = !own.value_or(s.contextLocked);
      }
      break;
    // The index counts from 0, so the first page, and a negative index as well, disable moving up.
    case R::kNotFirstPage: ui.enabled = s.pageCount > 0 && s.pageIndex > 0; break;
    case R::kNotLastPage:
      // With three pages the indexes 0 and 1 enable moving down, and 2, the last page, does not.
      // The lower bound is needed because an index of -1 is also less than 2 and would otherwise
      // enable the command.
      ui.enabled = s.pageCount > 0 && s.pageIndex >= 0 && s.pageIndex < s.pageCount - 1;
      break;
    // Looks at the number of pages and not at the current one, so Next Page stays enabled on the
    // last page and Previous Page on the first. What happens there is decided by the handler.
    case R::kMultiplePages: ui.enabled = s.pageCount > 1; break;
    case R::kStatusBarCheck: check(s.statusBarShown); break;
    // The eight pane toggles share this rule, and the paneId of the entry tells them apart. A new
    // pane toggle therefore needs its own pane id in the table but no new case here. Entries with
    // other rules hold 0 in that field, and it is not looked at for them.
    case R::kPaneCheck: check(s.shownPanes.count(e.paneId) > 0); break;
    case R::kPageTabsCheck: check(s.showPageTabs); break;
    case R::kGridCheck: check(s.gridShown); break;
    case R::kSnapGridCheck: check(s.snapToGrid); break;
    case R::kSnapPageCheck: check(s.snapToPage); break;
    case R::kGuidelinesCheck: check(s.guidelinesVisible); break;
    case R::kRulersCheck: check(s.rulersVisible); break;
    case R::kCustomLayoutExists: ui.enabled = s.hasCustomLayout; break;
    case R::kExplorerEvents:
      // An absent value and false are different answers: false removes the tick, while an absent
      // value leaves the item as it is.
      if (s.explorerEventsShown) check(*s.explorerEventsShown); else ui.leaveAsIs = true;
      break;
  }
  return ui;
}

// Builds a new list on each call, in table order and with at most one command for a key text. Keys
// are compared as text, so a chord has to be spelled the same way throughout the table:
// "Ctrl+Shift+A" and "Shift+Ctrl+A" would pass as two different keys.
std::vector<CKeyBinding> DefaultKeyBindings() {
  std::vector<CKeyBinding> out;
  std::map<std::string, int> taken;
  // Menu commands come before their context-menu twins in the table, so the first entry that
  // claims a key keeps it.
  for (const auto& e : kTable) {
    // A null key has to be skipped before it reaches the map, because building a std::string from
    // a null pointer is undefined. Ranges are left out since a binding names a single id, and
    // nothing would say which of the ten recent files a key should open.
    if (!e.keys || e.id != e.idLast) continue;
    // emplace() inserts only a key that is not there yet and reports this in second, so testing
    // and claiming are one step. For Ctrl+P, kPin comes first and gets the binding; the later
    // attempt of kContextPin fails and adds nothing. Ctrl+K appears only with kContextKeepAspect,
    // so that context command does get a binding.
    if (taken.emplace(e.keys, e.id).second) out.push_back({e.keys, e.id});
  }
  return out;
}

// Gives the key a command really has by default, which may differ from the text in its entry:
// kContextHide is listed with Ctrl+H, but the result is empty because kHide claimed that key
// first. The whole list is built again for each call, so code that asks about many commands does
// better to call DefaultKeyBindings() once.
std::string DefaultKeysOf(int id) {
  // The temporary list lives until the loop ends, and the key is copied out of it into the result,
  // so nothing returned refers to the list.
  for (const auto& b : DefaultKeyBindings())
    if (b.id == id) return b.keys;
  // Empty covers several cases alike: an unknown id, a command without a key, one that lost its
  // key to an earlier entry, and an id that belongs to a range.
  return {};
}

// Returns the menus of the bar from left to right. The static local is built at the first call,
// which the language makes safe across threads, and later calls return the same object, so
// references to its nodes stay valid. A command may stand in several trees, because a node holds
// nothing but the id.
const std::vector<CMenuDef>& MainMenuDef() {
  // In the File menu the first run ends with 0 and the place for recent files is followed by a
  // separator, so the projects stand between two separators with Exit below. CommandBars.h
  // describes FillRecentFiles() in terms of this layout, so the two have to change together.
  static const std::vector<CMenuDef> menus = {
      {"&File",
       Concat({Items({cmd::kFileNew, cmd::kFileOpen, cmd::kFileSave, cmd::kSaveAs,
                      cmd::kExportProject, 0, cmd::kRevert, cmd::kDocumentProperties, 0}),
               {Place(CMenuNode::kRecentFiles), Sep(), Item(cmd::kAppExit)}})},
      {"&Edit",
       Concat({Items({cmd::kUndo, cmd::kRedo, 0, cmd::kCut, cmd::kCopy, cmd::kPaste, cmd::kDelete,
                      cmd::kDuplicateObjects, 0}),
               {Sub("&Select", Items({cmd::kSelectAll, cmd::kSelectNone, cmd::kInvertSelection,
                                      0, cmd::kSelectNext, cmd::kSelectPrevious})),
                OrderSubmenu()},
               Items({0, cmd::kGroup, cmd::kUngroup, 0, cmd::kLock, cmd::kUnlockAll, 0,
                      cmd::kPin, cmd::kUnpin, 0, cmd::kHide, cmd::kShowAllHidden, 0,
                      cmd::kPreferences})})},
      {"&Align",
       Items({cmd::kAlignLeft, cmd::kAlignCentreH, cmd::kAlignRight, 0, cmd::kAlignTop,
              cmd::kAlignCentreV, cmd::kAlignBottom, 0, cmd::kSpaceEvenlyV, cmd::kSpaceEvenlyH, 0,
              cmd::kSameWidth, cmd::kSameHeight, cmd::kSameSize, cmd::kResetSize, 0,
              cmd::kToPage})},
      {"&Page",
       Concat({Items({cmd::kAddPage, cmd::kRemovePage, cmd::kDuplicatePage, 0}),
               {Sub("A&rrange", Items({cmd::kOrganizePages, cmd::kMovePageUp, cmd::kMovePageDown,
                                       0, cmd::kExportPages}))},
               Items({cmd::kInsertPageAt, cmd::kPagePreview, 0, cmd::kPageProperties})})},
      {"&Object",
       Concat({Items({cmd::kInsertButton, cmd::kInsertLabel, cmd::kInsertParagraph,
                      cmd::kInsertImage, cmd::kInsertVideo, 0, cmd::kInsertFlash, cmd::kInsertWeb,
                      cmd::kInsertHotspot, cmd::kInsertInput, cmd::kInsertListBox, 0,
                      cmd::kInsertComboBox, cmd::kInsertProgress, cmd::kInsertTree, 0}),
               {PluginsMenu(), Sep(), Item(cmd::kProperties)}})},
      {"P&roject",
       Items({cmd::kProjectSettings, cmd::kMenuBarEditor, cmd::kAudioSettings, cmd::kStartupMovie,
              cmd::kDependencies, 0, cmd::kProjectActions, cmd::kGlobalFunctions,
              cmd::kActionPlugins, 0, cmd::kFileLayout})},
      {"P&ublish", Items({cmd::kPreview, cmd::kPublish})},
      {"&View",
       Concat({{Sub("&Toolbars", {Place(CMenuNode::kToolbars)}),
                Sub("&Panels",
                    Items({cmd::kPanePropertiesToggle, cmd::kPaneExplorerToggle,
                           cmd::kPaneSizeToggle, 0, cmd::kPaneGalleryToggle,
                           cmd::kPaneSystemToggle, cmd::kPaneProjectBrowserToggle,
                           cmd::kPanePreviewToggle, cmd::kPaneObjectBrowserToggle, 0,
                           cmd::kPageTabsToggle, cmd::kStatusBarToggle})),
                Sub("&Layouts", {Place(CMenuNode::kLayouts)})},
               Items({0, cmd::kPreviousPage, cmd::kNextPage, cmd::kGoToPage, cmd::kRefreshPage,
                      0, cmd::kGridToggle, cmd::kSnapToGrid, cmd::kSnapToPage,
                      cmd::kGuidelinesToggle, cmd::kRulersToggle})})},
      {"&Tools",
       Items({cmd::kButtonTool, cmd::kOptimizeResources, cmd::kScriptExplorer,
              cmd::kEditSourceMedia, 0, cmd::kCustomizeTools})},
      {"&Help",
       Concat({Items({cmd::kHelpContext, cmd::kUsersGuide, cmd::kNewFeatures, 0,
                      cmd::kOrderingInfo, cmd::kOrderOnline}),
               {Sub("Related &Products", Items({cmd::kRelatedProduct1, cmd::kRelatedProduct2,
                                                cmd::kRelatedProduct3})),
                Sep(), Item(cmd::kHomePage),
                Sub("&Support", Items({cmd::kSupportOptions, cmd::kSupportRequest}))},
               Items({cmd::kUserForum, cmd::kCheckUpdates, 0, cmd::kAppAbout})})},
  };
  // The Toolbars and Layouts submenus hold only a place. Until a builder fills them they have no
  // commands, and CollectMenuIds() finds no id in them.
  return menus;
}

// The position is the index in the list below, from 0 to 5. A menu inserted in the middle would
// move the ones after it and change what callers get for the same number, so a new one belongs at
// the end, with ContextMenuCount() raised to match.
const std::vector<CMenuNode>& ContextMenuDef(int position) {
  // Menu 1 uses kContextLock, kContextPin and kContextHide, whose rules read the object under the
  // point and show a tick. Menu 3 uses kLock, kPin and kHide, whose rule looks at the selection
  // and has no tick. Exchanging one set for the other would change when the items are enabled.
  static const std::vector<std::vector<CMenuNode>> menus = {
      // 0: the page in the design view
      Concat({Items({cmd::kPageProperties, cmd::kPaste, 0, cmd::kInsertButton, cmd::kInsertLabel,
                     cmd::kInsertParagraph, cmd::kInsertImage, cmd::kInsertVideo, 0,
                     cmd::kInsertFlash, cmd::kInsertWeb, cmd::kInsertHotspot, cmd::kInsertInput,
                     cmd::kInsertListBox, 0, cmd::kInsertComboBox, cmd::kInsertProgress,
                     cmd::kInsertTree, 0}),
              {PluginsMenu()}}),
      // 1: an object in the design view
      Concat({Items({cmd::kProperties, 0, cmd::kCut, cmd::kCopy, cmd::kDelete,
                     cmd::kDuplicateObjects, 0}),
              {AlignSubmenu(), OrderSubmenu(), Item(cmd::kResetSize)},
              Items({0, cmd::kGroup, cmd::kUngroup, cmd::kContextLock, cmd::kContextPin,
                     cmd::kContextHide, 0, cmd::kContextKeepAspect})}),
      // 2: a page item of the Project Explorer
      Concat({Items({cmd::kPageProperties, cmd::kExplorerRename, 0, cmd::kExplorerCollapseAll,
                     cmd::kExplorerExpandAll, 0, cmd::kRemovePage, cmd::kDuplicatePage,
                     cmd::kPaste}),
              {Sub("Add &Object",
                   Concat({Items({cmd::kInsertButton, cmd::kInsertLabel, cmd::kInsertParagraph,
                                  cmd::kInsertImage, cmd::kInsertVideo, 0, cmd::kInsertFlash,
                                  cmd::kInsertWeb, cmd::kInsertHotspot, cmd::kInsertInput, 0,
                                  cmd::kInsertListBox, cmd::kInsertComboBox,
                                  cmd::kInsertProgress, cmd::kInsertTree, 0}),
                           {PluginsMenu()}}))},
              Items({0, cmd::kPagePreview})}),
      // 3: an object item of the Project Explorer
      Items({cmd::kProperties, cmd::kExplorerRenameObject, 0, cmd::kCut, cmd::kCopy, cmd::kDelete,
             cmd::kDuplicateObjects, 0, cmd::kLock, cmd::kUnlockAll, 0, cmd::kPin, cmd::kUnpin, 0,
             cmd::kHide, cmd::kShowAllHidden}),
      // 4: the menu bar editor page; its commands belong to that page
      Items({33300, 0, cmd::kCut, cmd::kCopy, cmd::kPaste, cmd::kDelete, 0, 33296, 33297, 33298,
             33299, 0, 33301}),
      // 5: the Script Explorer
      Items({33302, 33303}),
  };
  // at() throws std::out_of_range for a position past the end. A negative position fails the same
  // way: cast to size_t, -1 becomes the largest value of that type, so nothing in front of the
  // first menu is read.
  return menus.at(static_cast<size_t>(position));
}

// Written out by hand, so it has to follow the list in ContextMenuDef(): six menus, positions 0 to
// 5. A larger number would lead a loop over the positions into the exception thrown there, and a
// smaller one would leave the last menu out.
int ContextMenuCount() { return 6; }

// This menu stands apart from ContextMenuDef(): it has no position and is not part of
// ContextMenuCount(), so code that goes through all menus has to take it in separately. Both of
// its commands have the rule kNoUpdate, for which EvaluateCommand() answers leaveAsIs.
const std::vector<CMenuNode>& SizePaneMenuDef() {
  static const std::vector<CMenuNode> menu =
      Items({cmd::kSizePanePreferences, cmd::kSizePaneRefresh});
  return menu;
}

// Toolbars are flat lists of ids and not trees of nodes, so they do not pass through Items(). The
// zeros between the groups reach the caller unchanged, and a loop that looks the ids up has to
// deal with 0 first.
const std::vector<CToolbarDef>& ToolbarDefs() {
  // The commands listed here also stand in the menu bar, so hiding a toolbar takes no command away
  // from the user. The Align bar draws on two menus: its ordering commands come from the Order
  // submenu under Edit, the rest from Align.
  static const std::vector<CToolbarDef> bars = {
      {"Standard", 372, true,
       {cmd::kFileNew, cmd::kFileOpen, cmd::kFileSave, 0, cmd::kCut, cmd::kCopy, cmd::kPaste, 0,
        cmd::kUndo, cmd::kRedo}},
      {"Objects", 374, true,
       {cmd::kInsertButton, cmd::kInsertLabel, cmd::kInsertParagraph, cmd::kInsertImage,
        cmd::kInsertVideo, 0, cmd::kInsertFlash, cmd::kInsertWeb, cmd::kInsertHotspot,
        cmd::kInsertInput, cmd::kInsertListBox, 0, cmd::kInsertComboBox, cmd::kInsertProgress,
        cmd::kInsertTree, 0, cmd::kProperties}},
      {"Common", 373, true,
       {cmd::kAddPage, cmd::kRemovePage, cmd::kPageProperties, 0, cmd::kPreview, cmd::kPublish,
        0, cmd::kHelpContext}},
      {"Align", 375, false,
       {cmd::kAlignLeft, cmd::kAlignCentreH, cmd::kAlignRight, 0, cmd::kAlignTop,
        cmd::kAlignCentreV, cmd::kAlignBottom, 0, cmd::kSpaceEvenlyV, cmd::kSpaceEvenlyH, 0,
        cmd::kBringToFront, cmd::kBringForward, cmd::kSendToBack, cmd::kSendBackward, 0,
        cmd::kSameWidth, cmd::kSameHeight, cmd::kSameSize, 0, cmd::kResetSize, cmd::kToPage}},
      {"Project", 377, false,
       {cmd::kProjectSettings, cmd::kMenuBarEditor, cmd::kAudioSettings, cmd::kStartupMovie, 0,
        cmd::kDependencies, cmd::kProjectActions, cmd::kGlobalFunctions, cmd::kActionPlugins, 0,
        cmd::kFileLayout}},
  };
  return bars;
}

// Walks the tree depth first, so the ids come out in the order in which a user reads the menu.
// They are appended and the vector is not cleared, so several trees can be gathered by calls in a
// row, and a caller that wants just one tree passes an empty vector. A command that occurs twice
// is added twice.
void CollectMenuIds(const std::vector<CMenuNode>& items, std::vector<int>& ids) {
  for (const auto& n : items) {
    // Separators and places are passed over by their kind. Commands that a place receives at run
    // time are therefore missing from the result: the Plugins submenu yields kMorePlugins alone.
    if (n.kind == CMenuNode::kItem) ids.push_back(n.id);
    // The recursion appends to the same vector, so the ids of a submenu land between those of its
    // neighbours. The Object menu, for example, ends with kInsertTree, kMorePlugins and
    // kProperties.
    if (n.kind == CMenuNode::kSubmenu) CollectMenuIds(n.children, ids);
  }
}
