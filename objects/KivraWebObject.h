#pragma once
#include "objects/KivraBaseObject.h"

// A web browser area that the runtime engine shows; at design time only a placeholder.
class CKivraWebObject : public CKivraBaseObject {
  KW_DECLARE_SERIAL(CKivraWebObject)

 public:
  static constexpr SEventDef kEvents[] = {{"On Navigate", "string e_URL"},
                                          {"On Loaded", "string e_URL"}};

  CKivraWebObject();

  void Serialize(platform::Archive& ar) override;
  // A visible object shows the placeholder with its address.
  void Draw(wxWindow* viewWnd, wxDC* dc, int arg1, int arg2) override;
  void RebuildEvents() override { RebuildEventsWith(kEvents); }
  bool ReadXml(CXmlDocument& doc) override;
  bool WriteXml(CXmlDocument& doc) override;

  void CreateDefaultEvents() { AddMissingEvents(kEvents); }

  // The address new web objects open first: a setting, the maker's home page by default.
  static const std::string& GetDefaultHomePage();
  static void SetDefaultHomePage(std::string address);

  std::string InitialPage;
  int32_t AltMode = 1;
  std::string AltImage;
};
