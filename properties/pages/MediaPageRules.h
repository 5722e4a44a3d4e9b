#pragma once
// The window-free rules of the video settings page: which entry of the control-bar list shows
// the object's ButtonMode and SkinFile, what a chosen entry stores, and whether the changed
// settings need a new preview.
#include <cstdint>
#include <string>
#include <vector>

#include "objects/DesignObjectType.h"

class CKivraVideoObject;

// "None", "Standard", then the transport skins in their own order.
std::vector<std::string> ControlBarEntries(const std::vector<std::string>& skinNames);

// The entry that shows ButtonMode 0 ("None"), 1 ("Standard") or 2 (the skin SkinFile, matched
// exactly without regard to case and only among the skins). A skin that is gone turns
// buttonMode into 1 and selects "Standard"; anything else unmatched selects the first entry.
int SelectControlBarEntry(const std::vector<std::string>& entries, int32_t& buttonMode,
                          const std::string& skinFile);

// What a chosen entry stores: "None" 0, "Standard" 1, any other text 2 with SkinFile = the
// text. Without a selection (null) both stay.
void ControlBarFromEntry(const std::string* entry, int32_t& buttonMode, std::string& skinFile);

// The fields the video page edits.
struct SVideoPageValues {
  std::string MovieFile;
  COLORREF BackColor = 0, CtrlBackColor = 0, CtrlForeColor = 0;
  int32_t AutoStart = 0, ShowBorder = 0, ShowControls = 0, Loop = 0, ShowSlider = 0;
  int32_t TimeDisplayMode = 0, SizeMode = 0, ApplyWindowMask = 0, FitTrans = 0;
  std::string TransparentImage;
  int32_t ButtonMode = 0;
  std::string SkinFile;
};
SVideoPageValues VideoPageValuesOf(const CKivraVideoObject& video);

// True when a field the preview shows differs; AutoStart and Loop only matter when playing.
bool VideoPreviewNeedsRebuild(const CKivraVideoObject& video, const SVideoPageValues& values);

// Writes the values into the object; true when the preview must be rebuilt (the caller reloads).
bool StoreVideoPageValues(CKivraVideoObject& video, const SVideoPageValues& values);
