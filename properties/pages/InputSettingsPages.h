#pragma once
// The settings pages of the combo box and the input field. The combo box page edits its items
// in the list items grid; they replace the object's items as a whole at OK. The input page keeps
// the mask settings in members that only the input mask dialog changes.
#include <functional>
#include <string>

#include "objects/ListBoxItem.h"
#include "properties/pages/SettingsPage.h"

class CListItemsGrid;
class CListRowModel;
class wxCheckBox;
class wxChoice;
class wxRadioBox;

// The grid's rows as the object's items: every row whose text or data is not empty, in grid
// order, sorted by text without regard to case when asked.
CListBoxItemList ItemsFromGridRows(const CListRowModel& rows, bool sort);

class CObPropComboBoxSettings : public CObPropSettingsPage {
 public:
  enum : int {
    IDD = 1449, IDC_TYPE = 1838, IDC_SORT = 1754, IDC_LINES = 1840, IDC_LINES_SPIN = 1332,
    IDC_FONT = 1648, IDC_BGCOLOR = 1565, IDC_TEXTCOLOR = 1707
  };
  CObPropComboBoxSettings() : CObPropSettingsPage("COMBOBOX_SETTINGS") {}

  bool TransferDataToWindow() override;
  bool TransferDataFromWindow() override;
  CListItemsGrid* Grid() const { return m_pGrid; }

  int32_t m_nLines = 0, m_nComboType = 0, m_bSort = 0;
  COLORREF m_crBackground = 0, m_crText = 0;

 protected:
  void LoadFromObject() override;
  void StoreToObject() override;
  void CreateControls() override;

 private:
  CListItemsGrid* m_pGrid = nullptr;
  wxRadioBox* m_pType = nullptr;
  wxCheckBox* m_pSort = nullptr;
  SIntEdit m_lines;
  wxColourPickerCtrl *m_pBackground = nullptr, *m_pText = nullptr;
};

class CObPropInputSettings : public CObPropSettingsPage {
 public:
  enum : int {
    IDD = 1364, IDC_TEXT = 1184, IDC_FONT = 1648, IDC_SPELL = 1650, IDC_MULTILINE = 1739,
    IDC_VSCROLL = 1740, IDC_HSCROLL = 1741, IDC_MODE = 1743, IDC_MASKOPTIONS = 1746,
    IDC_BORDER = 1752, IDC_READINGORDER = 1751, IDC_READONLY = 1748, IDC_BGCOLOR = 1565,
    IDC_TEXTCOLOR = 1707, IDC_ALIGN = 1154
  };
  CObPropInputSettings() : CObPropSettingsPage("INPUT_SETTINGS") {}

  bool TransferDataToWindow() override;
  bool TransferDataFromWindow() override;
  // The input mask dialog on the page's mask values; on OK they become the page's.
  void EditMask();

  // Runs the mask dialog; tests answer it themselves.
  using MaskDialog = std::function<bool(wxWindow* parent, std::string& mask, std::string& symbol,
                                        int32_t& returnMode)>;
  static MaskDialog s_maskDialog;

  std::string m_strText, m_strMask, m_strMaskSymbol;
  int32_t m_nMaskRetMode = 0, m_bMultiLine = 0, m_bHScroll = 0, m_bVScroll = 0, m_nBorder = -1;
  int32_t m_bReadOnly = 0, m_nMode = 0, m_nReadingOrder = -1, m_nAlign = 0;
  COLORREF m_crBackground = 0, m_crText = 0;

 protected:
  void LoadFromObject() override;
  void StoreToObject() override;
  void CreateControls() override;
  void ApplyRules() override;

 private:
  CSpellCheckEdit* m_pText = nullptr;
  wxCheckBox *m_pMultiLine = nullptr, *m_pVScroll = nullptr, *m_pHScroll = nullptr,
             *m_pReadOnly = nullptr;
  wxRadioBox *m_pMode = nullptr, *m_pAlign = nullptr;
  wxWindow* m_pMaskOptions = nullptr;
  wxChoice *m_pBorder = nullptr, *m_pReadingOrder = nullptr;
  wxColourPickerCtrl *m_pBackground = nullptr, *m_pTextColor = nullptr;
};
