#pragma once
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
  ~CKivraComboBoxObject() override { ReloadResources(); }

  // A damaged item list fails the archive; the items read until then stay.
  void Serialize(platform::Archive& ar) override;
  void Draw(wxWindow* viewWnd, wxDC* dc, int arg1, int arg2) override {}
  void ReloadResources() override {}
  void RebuildEvents() override { RebuildEventsWith(kEvents); }
  // Always replaces the items: an element without "ComboItems" leaves none.
  bool ReadXml(CXmlDocument& doc) override;
  bool WriteXml(CXmlDocument& doc) override;

  void CreateDefaultEvents() { AddMissingEvents(kEvents); }
  void DeleteAllItems() { Items.clear(); }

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
};
