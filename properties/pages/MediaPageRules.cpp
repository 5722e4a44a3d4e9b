/*
 * Turns a video object's control bar settings into a list entry and back, and copies the page's
 * fields between the object and SVideoPageValues. The list has two fixed entries ahead of the
 * skins, so SelectControlBarEntry can answer with an index, while ControlBarFromEntry works from
 * the chosen text. StoreVideoPageValues compares before it copies and reports whether the preview
 * is out of date. Nothing is remembered between calls; the state lives in the arguments.
 */
#include "properties/pages/MediaPageRules.h"

#include <algorithm>
#include <cctype>

#include "objects/KivraVideoObject.h"

namespace {

bool SameNoCase(const std::string& a, const std::string& b) {
  // The sizes are compared first because std::equal with three iterators reads as many characters
  // from b as a has.
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
           // The lambda takes unsigned char because std::tolower is undefined for negative values,
           // which a plain char can hold for non-ASCII bytes.
           return std::tolower(x) == std::tolower(y);
         });
}

// These indexes must match the order in which ControlBarEntries builds the list.
constexpr int kNone = 0, kStandard = 1, kFirstSkin = 2;

}  // namespace

std::vector<std::string> ControlBarEntries(const std::vector<std::string>& skinNames) {
  std::vector<std::string> entries{"None", "Standard"};
  entries.insert(entries.end(), skinNames.begin(), skinNames.end());
  return entries;
}

int SelectControlBarEntry(const std::vector<std::string>& entries, int32_t& buttonMode,
                          const std::string& skinFile) {
  // Without both fixed entries the mode cannot be shown: an empty list gives -1, a single entry
  // gives 0, and buttonMode stays.
  if (entries.size() < kFirstSkin) return entries.empty() ? -1 : 0;
  if (buttonMode == 0) return kNone;
  if (buttonMode == 1) return kStandard;
  if (buttonMode != 2) return 0;
  // Only a skin of exactly that name: a prefix would pick "Blue Large" for "Blue", and a skin
  // called "None" must not switch the bar off.
  for (std::size_t i = kFirstSkin; i < entries.size(); ++i)
    if (SameNoCase(entries[i], skinFile)) return static_cast<int>(i);
  // With the entries None, Standard, Blue and the skinFile "Red", the loop finds nothing, so the
  // mode becomes 1 and index 1 is returned; skinFile keeps its text.
  buttonMode = 1;
  return kStandard;
}

void ControlBarFromEntry(const std::string* entry, int32_t& buttonMode, std::string& skinFile) {
  if (!entry) return;
  if (*entry == "None" || *entry == "Standard") {
    buttonMode = *entry == "None" ? 0 : 1;
    skinFile.clear();
    return;
  }
  buttonMode = 2;
  skinFile = *entry;
}

SVideoPageValues VideoPageValuesOf(const CKivraVideoObject& v) {
  SVideoPageValues s;
  s.MovieFile = v.MovieFile;
  s.BackColor = v.BackColor;
  s.CtrlBackColor = v.CtrlBackColor;
  s.CtrlForeColor = v.CtrlForeColor;
  s.AutoStart = v.AutoStart;
  s.ShowBorder = v.ShowBorder;
  s.ShowControls = v.ShowControls;
  s.Loop = v.Loop;
  s.ShowSlider = v.ShowSlider;
  s.TimeDisplayMode = v.TimeDisplayMode;
  s.SizeMode = v.SizeMode;
  s.ApplyWindowMask = v.ApplyWindowMask;
  s.TransparentImage = v.TransparentImage;
  s.FitTrans = v.FitTrans;
  s.ButtonMode = v.ButtonMode;
  s.SkinFile = v.SkinFile;
  return s;
}

bool VideoPreviewNeedsRebuild(const CKivraVideoObject& v, const SVideoPageValues& s) {
  return s.MovieFile != v.MovieFile || s.BackColor != v.BackColor ||
         s.CtrlBackColor != v.CtrlBackColor || s.CtrlForeColor != v.CtrlForeColor ||
         s.ShowBorder != v.ShowBorder || s.ShowControls != v.ShowControls ||
         s.ShowSlider != v.ShowSlider || s.ButtonMode != v.ButtonMode ||
         s.SkinFile != v.SkinFile || s.TimeDisplayMode != v.TimeDisplayMode ||
         s.SizeMode != v.SizeMode || s.ApplyWindowMask != v.ApplyWindowMask ||
         s.TransparentImage != v.TransparentImage || s.FitTrans != v.FitTrans;
}

bool StoreVideoPageValues(CKivraVideoObject& v, const SVideoPageValues& s) {
  // The comparison has to come before the assignments; after them both sides are equal and no
  // change would be seen.
  const bool rebuild = VideoPreviewNeedsRebuild(v, s);
  v.MovieFile = s.MovieFile;
  v.BackColor = s.BackColor;
  v.CtrlBackColor = s.CtrlBackColor;
  v.CtrlForeColor = s.CtrlForeColor;
  v.AutoStart = s.AutoStart;
  v.ShowBorder = s.ShowBorder;
  v.ShowControls = s.ShowControls;
  v.Loop = s.Loop;
  v.ShowSlider = s.ShowSlider;
  v.TimeDisplayMode = s.TimeDisplayMode;
  v.SizeMode = s.SizeMode;
  v.ApplyWindowMask = s.ApplyWindowMask;
  v.TransparentImage = s.TransparentImage;
  v.FitTrans = s.FitTrans;
  v.ButtonMode = s.ButtonMode;
  v.SkinFile = s.SkinFile;
  return rebuild;
}
