#pragma once
// A page as the object helper and the object clipboard see it. The project document's page
// class (or an adapter around it) implements it; tests use a small fake.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "objects/KivraBaseObject.h"

class IDesignPage {
 public:
  using ObjectList = std::vector<std::unique_ptr<CKivraBaseObject>>;

  virtual ~IDesignPage() = default;
  virtual const std::string& GetPageName() const = 0;
  // The page's objects from back to front; the page owns them.
  virtual ObjectList& GetObjectList() = 0;
  virtual CEventList& GetPageEvents() = 0;
  // An object of that name (case ignored) on the page or on the pages it inherits objects from.
  virtual bool HasObjectNamed(std::string_view name) const = 0;
  // The kind's name base and the first number no such object uses ("Button3").
  virtual std::string MakeUniqueObjectName(int32_t kind) const = 0;
  // Selection changes notify the main window.
  virtual void ClearSelection() = 0;
  virtual void SelectObjectByName(const std::string& name) = 0;
  // An unknown name only clears the primary selection.
  virtual void SetPrimarySelection(const std::string& name) = 0;
};
