#include "shell/PropertiesPaneHost.h"

#include "document/DesignDoc.h"
#include "properties/pane/PropertiesPane.h"
#include "shell/CommandIds.h"
#include "shell/EditCommands.h"
#include "shell/MainFrame.h"

void InstallPropertiesPane(CMainFrame& frame, CDesignDoc& doc) {
  CPaneSlot* slot = frame.GetPaneSlot(pane::kProperties);
  if (!slot) return;
  auto* pane = new CPropertiesPane(slot, doc);
  pane->Hooks().chooseFile = [](wxWindow* parent, const std::string& type,
                                const std::string& subfolder, std::string& path) {
    return EditCommandHooks().ChooseResourceFile(parent, type, subfolder, path);
  };
  slot->SetContent(pane);
  pane->Refresh();
}

CPropertiesPane* GetPropertiesPane(const CMainFrame& frame) {
  return frame.GetPaneContent<CPropertiesPane>(pane::kProperties);
}

void RefreshPropertiesPane(const CMainFrame& frame) {
  if (CPropertiesPane* pane = GetPropertiesPane(frame)) pane->Refresh();
}
