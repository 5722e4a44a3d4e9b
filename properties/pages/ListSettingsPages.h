#pragma once
// The settings pages of the list box, the paragraph and the progress bar. The list box edits its
// items in the list items grid (they replace the object's items at OK); the paragraph can take
// its text from a text file, which is checked before anything is copied into the project.
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "properties/pages/SettingsPage.h"

class CListItemsGrid;
class wxCheckBox;
class wxChoice;
class wxRadioBox;

// ---- The paragraph's text file ----

inline constexpr std::size_t kMaxParagraphFileSize = 350000;
// Only the head of a file is looked at to tell text from other data.
inline constexpr std::size_t kParagraphTextProbe = 1024;

enum class EParagraphLoad { Ok, Unreadable, TooLarge, NotText };
// The text of a file of at most kMaxParagraphFileSize bytes whose first kParagraphTextProbe bytes
// hold no control character but tab, line feed, form feed and carriage return. UTF-8 is taken as
// it is (without a byte-order mark), anything else is read as the ANSI code page; zero bytes
// after the probe are dropped. text is only set on Ok.
EParagraphLoad LoadParagraphTextFile(const std::string& path, std::string& text);

// The scroll-bar list: "Standard", then the skins in the document's order.
std::vector<std::string> ScrollBarEntries(const std::vector<std::string>& skinNames);
// The entry of the paragraph's skin: the one of that whole name (letter case aside, as the skin
// loader finds it), else the first.
int ScrollBarSelection(const std::vector<std::string>& entries, const std::string& skin);
// The chosen entry as the paragraph stores it: none or "Standard" give style 0 and no skin.
void ScrollBarOfEntry(const std::string* entry, int32_t& style, std::string& skin);

class CObPropListBoxSettings : public CObPropSettingsPage {
 public:
  enum : int {
    IDD = 1365, IDC_MULTISELECT = 1753, IDC_SORT = 1754, IDC_VSCROLL = 1755, IDC_HSCROLL = 1756,
    IDC_BORDER = 1752, IDC_BGCOLOR = 1565, IDC_TEXTCOLOR = 1707, IDC_FONT = 1648
  };
  CObPropListBoxSettings() : CObPropSettingsPage("LISTBOX_SETTINGS") {}

  bool TransferDataToWindow() override;
  bool TransferDataFromWindow() override;
  CListItemsGrid* Grid() const { return m_pGrid; }

  int32_t m_nBorder = -1, m_bHScroll = 0, m_bVScroll = 0, m_bSort = 0, m_bMultiSelect = 0;
  COLORREF m_crBackground = 0, m_crText = 0;

 protected:
  void LoadFromObject() override;
  void StoreToObject() override;
  void CreateControls() override;

 private:
  CListItemsGrid* m_pGrid = nullptr;
  wxCheckBox *m_pMultiSelect = nullptr, *m_pSort = nullptr, *m_pVScroll = nullptr,
             *m_pHScroll = nullptr;
  wxChoice* m_pBorder = nullptr;
  wxColourPickerCtrl *m_pBackground = nullptr, *m_pText = nullptr;
};

class CObPropParagraphSettings : public CObPropSettingsPage {
 public:
  enum : int {
    IDD = 1357, IDC_TEXT = 1184, IDC_SPELL = 1650, IDC_FONT = 1648, IDC_LOADFILE = 1013,
    IDC_BACKGROUND = 1686, IDC_BACKCOLOR = 1651, IDC_BORDER = 1654, IDC_BORDERCOLOR = 1652,
    IDC_ALIGN = 1154, IDC_SCROLLBARS = 1690, IDC_VSMODE = 1691, IDC_HSMODE = 1692,
    IDC_NORMALCOLOR = 1649, IDC_HIGHLIGHTCOLOR = 1658, IDC_DOWNCOLOR = 1659,
    IDC_DISABLEDCOLOR = 1660, IDC_MATCH = 1661
  };
  CObPropParagraphSettings() : CObPropSettingsPage("PARAGRAPH_SETTINGS") {}

  bool TransferDataToWindow() override;
  bool TransferDataFromWindow() override;
  // The text from a chosen file, checked, then the file copied into the project.
  void LoadTextFile();
  void MatchColors();

  // The scroll-bar skins offered (default: the document's).
  static std::function<std::vector<std::string>()> s_skinNames;

  std::string m_strText;
  COLORREF m_crNormal = 0, m_crHighlight = 0, m_crDown = 0, m_crDisabled = 0, m_crBack = 0,
           m_crBorder = 0;
  // Radio positions: background 0 solid, 1 transparent; border 0 solid, 1 none.
  int32_t m_nTransBG = 0, m_nBorder = 1, m_nAlign = 0, m_nHSMode = 0, m_nVSMode = 0;
  int32_t m_nSBStyle = 0;
  std::string m_strSBSkin;

 protected:
  void LoadFromObject() override;
  void StoreToObject() override;
  void CreateControls() override;
  void ApplyRules() override;

 private:
  CSpellCheckEdit* m_pText = nullptr;
  wxRadioBox *m_pBackground = nullptr, *m_pBorder = nullptr, *m_pAlign = nullptr;
  wxColourPickerCtrl *m_pBack = nullptr, *m_pBorderColor = nullptr, *m_pNormal = nullptr,
                     *m_pHighlight = nullptr, *m_pDown = nullptr, *m_pDisabled = nullptr;
  wxChoice *m_pScrollBars = nullptr, *m_pVSMode = nullptr, *m_pHSMode = nullptr;
  std::vector<std::string> m_scrollEntries;
};

class CObPropProgressSettings : public CObPropSettingsPage {
 public:
  enum : int {
    IDD = 1453, IDC_TEXT = 1015, IDC_SPELL = 1018, IDC_FONT = 1016, IDC_STYLE = 1004,
    IDC_ORIENTATION = 1002, IDC_MIN = 1006, IDC_MIN_SPIN = 1007, IDC_MAX = 1008,
    IDC_MAX_SPIN = 1009, IDC_STEP = 1010, IDC_STEP_SPIN = 1011, IDC_BGCOLOR = 1012,
    IDC_BARCOLOR = 1013, IDC_TEXTCOLOR = 1017, IDC_XPSTYLE = 1014
  };
  CObPropProgressSettings() : CObPropSettingsPage("PROGRESS_SETTINGS") {}

  bool TransferDataToWindow() override;
  bool TransferDataFromWindow() override;

  std::string m_strText;
  int32_t m_nOrientation = 0, m_nStyle = 0, m_bXPStyle = 0, m_nMax = 0, m_nMin = 0, m_nStep = 0;
  COLORREF m_crBar = 0, m_crBackground = 0, m_crText = 0;

 protected:
  void LoadFromObject() override;
  void StoreToObject() override;
  void CreateControls() override;

 private:
  CSpellCheckEdit* m_pText = nullptr;
  wxRadioBox *m_pStyle = nullptr, *m_pOrientation = nullptr;
  SIntEdit m_min, m_max, m_step;
  wxColourPickerCtrl *m_pBackground = nullptr, *m_pBar = nullptr, *m_pTextColor = nullptr;
  wxCheckBox* m_pXPStyle = nullptr;
};
