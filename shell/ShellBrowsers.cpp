#include "shell/ShellBrowsers.h"

#include "resources/ShellListSubclasses.h"
#include "resources/media/ResourcePreviewPane.h"
#include "resources/pickers/GalleryPane.h"
#include "resources/pickers/ShellFolderPane.h"
#include "resources/toolkit/FileLayoutDlg.h"
#include "document/DesignDoc.h"
#include "shell/CommandIds.h"
#include "shell/GalleryPane.h"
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

// The gallery pane as the frame asks for it.
class CShellGalleryPane : public CGalleryPane, public IGalleryPane {
 public:
  using CGalleryPane::CGalleryPane;
  void SetCategoryFolder(int category, const std::string& folder) override {
    CGalleryPane::SetCategoryFolder(category, folder);
  }
  void SelectCategory(int category) override { CGalleryPane::SelectCategory(category); }
};

// The child ids of the lists the main frame creates.
constexpr int kSystemBrowserId = 1123;
constexpr int kGalleryId = 1124;
constexpr int kProjectBrowserListId = 1125;

// The project's folder for the Project Files list, also before the list is made.
std::string g_projectFolder;

}  // namespace

// The browsers are made when their panes first open: most starts show none of them.
void InstallShellBrowsers(CMainFrame& frame) {
  SetResourceBrowserHost(&g_host);
  g_projectFolder.clear();
  if (CPaneSlot* slot = frame.GetPaneSlot(pane::kSystemBrowser))
    slot->SetContentMaker(
        [](CPaneSlot& in) { return new CShellBrowsePane(&in, kSystemBrowserId); });
  if (CPaneSlot* slot = frame.GetPaneSlot(pane::kGallery))
    slot->SetContentMaker([](CPaneSlot& in) { return new CShellGalleryPane(&in, kGalleryId); },
                          [&frame] { frame.InitGalleryCategories(); });
  if (CPaneSlot* slot = frame.GetPaneSlot(pane::kProjectBrowser))
    slot->SetContentMaker([](CPaneSlot& in) {
      auto* list = new CResShellListCtrl(&in, kProjectBrowserListId);
      if (!g_projectFolder.empty()) list->SetStartFolder(g_projectFolder);
      return list;
    });
  if (CPaneSlot* slot = frame.GetPaneSlot(pane::kResourcePreview))
    slot->SetContentMaker([](CPaneSlot& in) { return new CResPreviewView(&in, wxID_ANY, "rpv"); });
  frame.Router().SetHandler(cmd::kFileLayout, [&frame](int) {
    if (!g_pDesignDoc) return;
    {
      CFileLayoutDlg dlg(&frame, g_pDesignDoc->m_projectResources);
      dlg.ShowModal();
    }
    // The project's files may have changed.
    frame.StartProjectSizeThread();
  });
}

void ShowProjectInShellBrowser(CMainFrame& frame, const std::string& baseFolder) {
  if (baseFolder.empty()) return;
  g_projectFolder = baseFolder;
  CPaneSlot* slot = frame.GetPaneSlot(pane::kProjectBrowser);
  if (auto* list = slot && slot->HasContent() ? dynamic_cast<CResShellListCtrl*>(slot->GetContent())
                                              : nullptr)
    list->SetStartFolder(baseFolder);
}
