#pragma once
#include <memory>

#include "objects/DesignControlWindow.h"
#include "objects/KivraBaseObject.h"
#include "objects/ListBoxItem.h"
#include "objects/QXFont.h"

// A list of text entries, each with a hidden data text.
class CKivraListBoxObject : public CKivraBaseObject {
  KW_DECLARE_SERIAL(CKivraListBoxObject)

 public:
  // In the order a new object creates them...
  static constexpr SEventDef kEvents[] = {{"On Select", ""},
                                          {"On Double-Click", ""},
                                          {"On Key", "number e_Key, table e_Modifiers"},
                                          {"On Focus", ""}};
  // ...and in the order RebuildEvents leaves them.
  static constexpr std::string_view kEventOrder[] = {"On Double-Click", "On Select", "On Key",
                                                     "On Focus"};

  CKivraListBoxObject();
  ~CKivraListBoxObject() override { ReloadResources(); }

  // A damaged item list fails the archive; the items read until then stay.
  void Serialize(platform::Archive& ar) override;
  // Creates or moves the design-time control and paints it into dc at the object's rectangle.
  void Draw(wxWindow* viewWnd, wxDC* dc, int arg1, int arg2) override;
  // Destroys the design-time control; the next Draw rebuilds it from the current settings.
  void ReloadResources() override;
  void RebuildEvents() override { RebuildEventsWith(kEventOrder, kEvents); }
  // Always replaces the items: an element without "ListBoxItems" leaves none.
  bool ReadXml(CXmlDocument& doc) override;
  bool WriteXml(CXmlDocument& doc) override;

  void CreateDefaultEvents() { AddMissingEvents(kEvents); }

  COLORREF TextColor = 0;
  COLORREF BackgroundColor = 0xFFFFFF;
  CQXFont Font;
  int32_t BorderStyle = 2;
  int32_t Sort = 0;
  int32_t VerticalScrollbar = 1;
  int32_t HorizontalScrollbar = 0;
  int32_t MultipleSelect = 0;
  // Stored in the binary record for the run time only.
  int32_t Reserved = 1;
  CListBoxItemList Items;

  // The design-time window; not stored.
  std::unique_ptr<CListBoxObjectWnd> m_pWnd;
};
