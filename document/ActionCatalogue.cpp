/*
 * Holds the one installed services pointer, falls back to a default object while none is set, and
 * passes help topics to the current document's catalogue.
 */
#include "document/ActionCatalogue.h"

#include "document/DesignDoc.h"
#include "document/DocEditorHooks.h"

namespace {
CActionServices* g_actions = nullptr;
}  // namespace

CActionServices& ActionServices() {
  static CActionServices defaults;
  return g_actions ? *g_actions : defaults;
}
void SetActionServices(CActionServices* services) { g_actions = services; }

void CDocEditorHooks::ShowHelpTopic(const std::string& topic) {
  if (g_pDesignDoc) g_pDesignDoc->ActionCatalogue().ShowHelpTopic(topic);
}
