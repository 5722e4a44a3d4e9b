#include "shell/ShellBrowsers.h"

#include "resources/ShellListSubclasses.h"
#include "resources/media/ResourcePreviewPane.h"
#include "shell/CommandIds.h"
#include "shell/MainFrame.h"

namespace {

// The main frame as the shell lists see it.
class CFrameBrowserHost : public IResourceBrowserHost {
 public:
  void ShowResourcePreview(const std::string& path) override {
    if (!g_pMainFrame) return;
    if (auto* view = g_pMainFrame->GetPaneContent<CResPreviewView>(pane::kResourcePreview))
      view->SetPreviewFile(path);
  }
  void StopWorkerThreads() override {
    if (g_pMainFrame) g_pMainFrame->StopWorkerThreads();
  }
  void RestartWorkerThreads() override {
    if (g_pMainFrame) g_pMainFrame->RestartWorkerThreads();
  }
};

CFrameBrowserHost g_host;

// The child ids of the lists the main frame creates.
constexpr int kSystemBrowserListId = 1123;
constexpr int kProjectBrowserListId = 1125;

}  // namespace

void InstallShellBrowsers(CMainFrame& frame) {
  SetResourceBrowserHost(&g_host);
  if (CPaneSlot* slot = frame.GetPaneSlot(pane::kSystemBrowser)) {
    auto* list = new CResShellListCtrl(slot, kSystemBrowserListId);
    slot->SetContent(list);
    list->SetFolder("");
  }
  if (CPaneSlot* slot = frame.GetPaneSlot(pane::kProjectBrowser))
    slot->SetContent(new CResShellListCtrl(slot, kProjectBrowserListId));
  if (CPaneSlot* slot = frame.GetPaneSlot(pane::kResourcePreview))
    slot->SetContent(new CResPreviewView(slot, wxID_ANY, "rpv"));
}

void ShowProjectInShellBrowser(CMainFrame& frame, const std::string& baseFolder) {
  auto* list = frame.GetPaneContent<CResShellListCtrl>(pane::kProjectBrowser);
  if (list && !baseFolder.empty()) list->SetStartFolder(baseFolder);
}
