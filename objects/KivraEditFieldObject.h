#pragma once
#include <memory>

#include "objects/DesignControlWindow.h"
#include "objects/KivraBaseObject.h"
#include "objects/QXFont.h"

// The input field: single-line (normal, password or masked) or multi-line text entry.
class CKivraEditFieldObject : public CKivraBaseObject {
  KW_DECLARE_SERIAL(CKivraEditFieldObject)

 public:
  static constexpr SEventDef kEvents[] = {{"On Key", "number e_Key, table e_Modifiers"},
                                          {"On Focus", ""}};

  CKivraEditFieldObject();
  ~CKivraEditFieldObject() override { ReloadResources(); }

  void Serialize(platform::Archive& ar) override;
  // Creates or moves the design-time control and paints it into dc at the object's rectangle.
  void Draw(wxWindow* viewWnd, wxDC* dc, int arg1, int arg2) override;
  // Destroys the design-time control; the next Draw rebuilds it from the current settings.
  void ReloadResources() override;
  void RebuildEvents() override { RebuildEventsWith(kEvents); }
  bool ReadXml(CXmlDocument& doc) override;
  bool WriteXml(CXmlDocument& doc) override;

  void CreateDefaultEvents() { AddMissingEvents(kEvents); }

  std::string Text;
  COLORREF TextColor = 0;
  COLORREF BackgroundColor = 0xFFFFFF;
  CQXFont Font;
  int32_t Alignment = 0;
  // 0 none, 1 a flat border, 2 a flat border and the sunken client edge.
  int32_t BorderStyle = 2;
  int32_t VerticalScrollbar = 1;
  int32_t HorizontalScrollbar = 0;
  int32_t RightToLeftReadingOrder = 0;
  // 0 single line, 1 multi-line.
  int32_t Style = 0;
  // Single line only: 0 normal, 1 password, 2 input mask.
  int32_t Mode = 0;
  std::string Mask;
  // The mask's prompt: its character when it is exactly one character long.
  std::string MaskSymbol = " ";
  int32_t MaskRetMode = 0;
  int32_t ReadOnly = 0;

  // The design-time edit field; not stored.
  std::unique_ptr<CInputObjectWnd> m_pWnd;
};
