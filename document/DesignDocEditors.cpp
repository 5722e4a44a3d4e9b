// The document's side of the action editor and the publish wizard, whose windows their own
// subsystems install (CDocEditorHooks).
#include "document/DesignDoc.h"
#include "foundation/XmlDocument.h"
#include "objects/EventList.h"

namespace {

// The editor holds no more script pages than this.
constexpr std::size_t kMaxScriptPages = 20;

}  // namespace

void ShowPublishWizard() {
  if (g_pDesignDoc) g_pDesignDoc->EditorHooks().RunPublishWizard();
}

void CDesignDoc::EditProjectActions(CEventList& events, int& startPage, bool project) {
  std::string caption = "Action Editor: ";
  if (project) {
    caption += "Project";
  } else if (const CKivraBaseObject* object = GetPrimarySelectedObject(-1)) {
    caption += object->Name;
  } else if (const CKivraMenuPage* page = GetCurrentPage()) {
    caption += page->Name;
  }

  // Cancel puts back every event as it was, whatever the editor's wizards changed meanwhile.
  CXmlDocument snapshot;
  const bool saved = snapshot.AddElement("Events") && WriteEventList(&events, snapshot);
  std::vector<std::string> scripts;
  for (std::size_t i = 0; i < events.size() && i < kMaxScriptPages; ++i)
    scripts.push_back(events[i]->Script);

  if (EditorHooks().RunActionEditor(caption, events, scripts, startPage, project)) {
    CreateCheckpoint(CP_PROJECT_SETTINGS, "Project Actions", false);
    for (std::size_t i = 0; i < scripts.size() && i < events.size(); ++i)
      events[i]->Script = scripts[i];
    Frame().InvalidateMainWindow(true);
    SetModifiedFlag(true);
  } else if (saved && snapshot.FindElement("/Events")) {
    ReadEventList(&events, snapshot);
  }
}
