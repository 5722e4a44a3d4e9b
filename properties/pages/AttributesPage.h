#pragma once
// The Attributes page every object's properties sheet carries: name, state, position and size,
// tooltip, cursor and the two mouse sounds, showing only what the object's kind has. The name
// is checked for uniqueness on the page; a new name reaches the object, the scripts'
// references and the selection only at the sheet's OK, so that a cancelled sheet leaves no
// script pointing at a name no object has. Sizes keep the aspect ratio when the object asks
// for it, and a label's font follows a typed or spun size at once.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "properties/PropTextMeasurer.h"
#include "properties/pages/SettingsPage.h"

class CKivraTextObject;
class wxBitmapButton;
class wxCheckBox;
class wxChoice;
class wxStaticBoxSizer;

// What the page offers for a kind.
struct SAttributeFeatures {
  bool sounds = false, tooltip = false, cursor = false;
};
SAttributeFeatures AttributeFeaturesOf(int32_t kind);
// The kind's word of the help topics ("BUTTON" ... "PLUGIN"; "" for another kind).
std::string AttributeKindWord(int32_t kind);

// The mouse-over (highlight) and click sound fields of the kinds that have sounds.
struct SSoundFields {
  int32_t* overMode = nullptr;
  std::string* overFile = nullptr;
  int32_t* clickMode = nullptr;
  std::string* clickFile = nullptr;
};
bool ObjectSoundFields(CKivraBaseObject& object, SSoundFields& fields);

// The checks of leaving the page, in their order.
enum class EAttributeCheck { Ok, DuplicateName, EmptyName, ClickSoundFile, HighlightSoundFile };
struct SAttributeValues {
  std::string name;
  bool hasSounds = false;
  int32_t overMode = -1, clickMode = -1;
  std::string overFile, clickFile;
};
// currentName: the object's name; nameUsed: whether a name is taken on the current page.
EAttributeCheck CheckAttributes(const SAttributeValues& values, const std::string& currentName,
                                const std::function<bool(const std::string&)>& nameUsed);
// The message box of a failed check: text and title.
struct SCheckMessage {
  const char* text;
  const char* caption;
};
SCheckMessage AttributeCheckMessage(EAttributeCheck check);

// The other side of a typed or spun size when the object keeps its aspect ratio: a width gives
// the height (width x HeightRatio), a height the width (height x WidthRatio), to the nearest
// integer with halves away from zero. False when the object keeps no ratio.
bool AspectPartner(const CKivraBaseObject& object, bool typedWidth, int32_t value, int32_t& other);

// The object's original size for the restore button: a button's file face (150 by 50 without
// one), an image's pixels (false when unreadable), a Flash movie's frame (each side at least
// 20; 200 by 150 when unreadable or without a frame), a video's natural size (false unless both
// sides are non-zero). False for other kinds.
bool OriginalObjectSize(CKivraBaseObject& object, bool videoControls, int32_t& width,
                        int32_t& height);

class CObPropAttributes : public CObPropSettingsPage {
 public:
  enum : int {
    IDD = 1354, IDC_NAME = 1662, IDC_ENABLED = 1663, IDC_VISIBLE = 1664, IDC_LEFT = 1106,
    IDC_LEFT_SPIN = 1670, IDC_TOP = 1104, IDC_TOP_SPIN = 1671, IDC_WIDTH = 1072,
    IDC_WIDTH_SPIN = 1145, IDC_HEIGHT = 1070, IDC_HEIGHT_SPIN = 1149, IDC_RESTORE = 1651,
    IDC_TOOLTIP = 1028, IDC_SPELL = 1650, IDC_CURSOR = 1672, IDC_OVERMODE = 1675,
    IDC_OVERFILE = 1676, IDC_OVERBROWSE = 1680, IDC_CLICKMODE = 1679, IDC_CLICKFILE = 1678,
    IDC_CLICKBROWSE = 1014, IDC_FEEDBACK = 1336, IDC_SOUNDS = 1673, IDC_TOOLTIP_LABEL = 1027,
    IDC_CURSOR_LABEL = 1035, IDC_OVERFILE_LABEL = 1758, IDC_CLICKFILE_LABEL = 1759
  };
  CObPropAttributes() : CObPropSettingsPage("") {}

  bool TransferDataToWindow() override;
  bool TransferDataFromWindow() override;
  // Checks and applies everything but a new name; false keeps the page.
  bool OnKillActive() override;
  // Every activation shows the object as it is now (other pages may have changed it); a name
  // accepted on leaving the page stays pending.
  void OnSetActive();
  void BrowseSound(bool click);
  void RestoreOriginalSize();
  // The end of a typed width or height (focus lost, or apply while the edit still holds it).
  void SizeTyped(bool width);
  // A click of the width or height spin to the new value; false when the spin's own change is
  // suppressed (a label is refitted instead).
  bool SizeSpun(bool width, int32_t value);

  // The video page's current controls choice, for the natural size of a video; the sheet sets
  // it (default: the object's own setting).
  std::function<bool()> m_videoControls;
  // How a label's text is measured (default: a device context); tests set their own.
  IPropTextMeasurer* m_pMeasurer = nullptr;

  std::string m_strName, m_strTooltip, m_strOverFile, m_strClickFile;
  int32_t m_bEnabled = 0, m_bVisible = 0, m_nLeft = 0, m_nTop = 0, m_nWidth = 0, m_nHeight = 0;
  int32_t m_nCursor = -1, m_nOverMode = -1, m_nClickMode = -1;
  SAttributeFeatures m_features;
  bool m_bWidthTyped = false, m_bHeightTyped = false;

 protected:
  void LoadFromObject() override;
  void StoreToObject() override;
  void CreateControls() override;
  void ApplyRules() override;

 private:
  // Writes the members into the object; with the name only at OK.
  void Apply(bool withName);
  void RenameTo(const std::string& name);
  // typed: the end of a typed size, else a spin click.
  void RefitLabel(bool width, int32_t value, bool typed);
  IPropTextMeasurer* Measurer();

  CKWS50Edit *m_pName = nullptr, *m_pOverFile = nullptr, *m_pClickFile = nullptr;
  wxCheckBox *m_pEnabled = nullptr, *m_pVisible = nullptr;
  SIntEdit m_left, m_top, m_width, m_height;
  wxBitmapButton *m_pRestore = nullptr, *m_pSpell = nullptr, *m_pOverBrowse = nullptr,
                 *m_pClickBrowse = nullptr;
  CSpellCheckEdit* m_pTooltip = nullptr;
  wxChoice *m_pCursor = nullptr, *m_pOverMode = nullptr, *m_pClickMode = nullptr;
  wxWindow *m_pTooltipLabel = nullptr, *m_pCursorLabel = nullptr, *m_pOverLabel = nullptr,
           *m_pClickLabel = nullptr;
  wxStaticBoxSizer *m_pFeedbackBox = nullptr, *m_pSoundsBox = nullptr;
  std::unique_ptr<IPropTextMeasurer> m_ownMeasurer;
  bool m_bLoaded = false;
};
