/*
 * Writes and reads lists of quick actions without knowing their concrete classes. On reading, the
 * "Type" of each "Action" goes to the installed factory, and the object it returns reads the rest.
 * SetQuickActionFactory must therefore run before any list is read, or every action is skipped.
 */
#include "objects/QuickAction.h"

#include "foundation/XmlDocument.h"
#include "foundation/XmlValues.h"
#include "objects/XmlHelpers.h"

namespace {
// The static inside the function is built on first use, so a factory can be installed even during
// static initialisation.
QuickActionFactory& Factory() {
  static QuickActionFactory factory;
  return factory;
}
}  // namespace

void SetQuickActionFactory(QuickActionFactory factory) { Factory() = std::move(factory); }

std::unique_ptr<CQuickAction> CreateQuickActionOfType(int32_t type) {
  return Factory() ? Factory()(type) : nullptr;
}

bool WriteActionList(const CQuickActionList* list, CXmlDocument& doc) {
  if (!kwobjects::AddAndEnter(doc, "Actions")) return false;
  bool ok = true;
  if (list) {
    for (const auto& action : *list) {
      if (!action->WriteXml(doc)) {
        ok = false;
        break;
      }
    }
  }
  doc.LeaveElement();
  return ok;
}

bool ReadActionList(CQuickActionList* list, CXmlDocument& doc) {
  if (!list) return false;
  list->clear();
  if (!kwobjects::EnterChildFromStart(doc, "Actions")) return false;
  while (doc.FindChildElement("Action")) {
    if (!doc.EnterElement()) break;
    int type = 0;
    if (XmlReadInt(doc, "Type", type)) {
      if (auto action = CreateQuickActionOfType(type)) {
        // Looking for "Type" may have moved past other children, so ReadXml starts again from the
        // first one.
        doc.ResetChildPosition();
        if (action->ReadXml(doc)) list->push_back(std::move(action));
      }
    }
    doc.LeaveElement();
  }
  doc.LeaveElement();
  return true;
}
