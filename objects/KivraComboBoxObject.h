#pragma once
#include <memory>

#include "objects/DesignControlWindow.h"
#include "objects/KivraBaseObject.h"
#include "objects/ListBoxItem.h"
#include "objects/QXFont.h"

// A drop-down choice of text entries, each with a hidden data text.
class CKivraComboBoxObject : public CKivraBaseObject {
  KW_DECLARE_SERIAL(CKivraComboBoxObject)

 public:
  static constexpr SEventDef kEvents[] = {{"On Select", "number e_Selection"},
                                          {"On Key", "number e_Key, table e_Modifiers"},
                                          {"On Focus", ""}};

  CKivraComboBoxObject();
  ~CKivraComboBoxObject() override;

  // A damaged item list fails the archive; the items read until then stay.
  void Serialize(platform::Archive& ar) override;
  // Creates or moves the design-time combo box, paints it into dc and fits the object's
  // height to the combo box's own (without an undo step).
  void Draw(wxWindow* viewWnd, wxDC* dc, int arg1, int arg2) override;
  void ReloadResources() override;
  void RebuildEvents() override { RebuildEventsWith(kEvents); }
  // Always replaces the items: an element without "ComboItems" leaves none.
  bool ReadXml(CXmlDocument& doc) override;
  bool WriteXml(CXmlDocument& doc) override;

  void CreateDefaultEvents() { AddMissingEvents(kEvents); }
  void DeleteAllItems() { Items.clear(); }
  // The design-time window when it exists, else null.
  CComboObjectWnd* GetControlHwnd() const;
  void ShowControl(int show);
  int HasControl() const { return GetControlHwnd() != nullptr; }
  // Replaces the items by the window's entries (their order, data and selection); 0 without
  // a window.
  int ReadItemsFromControl();
  void SetDropDownLines(int lines);

  int32_t Sort = 0;
  int32_t LinesToDisplay = 4;
  // 0 a drop-down list, 1 a drop-down box with an editable entry field.
  int32_t ComboType = 0;
  COLORREF TextColor = 0;
  COLORREF BackgroundColor = 0xFFFFFF;
  CQXFont Font;
  // Stored in the binary record for the run time only.
  std::string Reserved;
  CListBoxItemList Items;

  // The design-time window; not stored.
  std::unique_ptr<CComboObjectWnd> m_pWnd;
};
