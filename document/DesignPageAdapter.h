#pragma once
// A project page as the object helper and the object clipboard see it: IDesignPage over a
// CKivraMenuPage that the document owns. The adapter holds no state of its own, so one can be
// made wherever a page is handed to the helper.
#include "document/KivraMenuPage.h"
#include "objects/DesignPage.h"

class CDesignPageAdapter : public IDesignPage {
 public:
  explicit CDesignPageAdapter(CKivraMenuPage& page) : m_page(page) {}

  CKivraMenuPage& Page() const { return m_page; }

  const std::string& GetPageName() const override { return m_page.Name; }
  ObjectList& GetObjectList() override { return m_page.Objects; }
  CEventList& GetPageEvents() override { return m_page.Events; }
  bool HasObjectNamed(std::string_view name) const override { return m_page.HasObjectNamed(name); }
  std::string MakeUniqueObjectName(int32_t kind) const override {
    return m_page.MakeUniqueObjectName(kind);
  }
  // Mode 0: the change came from neither the Project Explorer nor the Object Browser, so both
  // refresh.
  void ClearSelection() override { m_page.ClearSelection(0); }
  void SelectObjectByName(const std::string& name) override { m_page.SelectObjectByName(name, 0); }
  void SetPrimarySelection(const std::string& name) override {
    m_page.SetPrimarySelection(name, 0);
  }

 private:
  CKivraMenuPage& m_page;
};
