/*
 * Builds a document's action library and help map, and gathers the action XML of the plug-ins the
 * document uses. The constructor loads the help map at once and starts a thread that fills the
 * library. Library() joins that thread on first use, and HelpMap() goes through it, so neither is
 * handed out while templates are still being read. The free functions at the end reach the
 * catalogue from a document and put its factory in place.
 */
#include "scripting/KivraActionCatalogue.h"

#include <algorithm>

#include <wx/app.h>

#include "document/DesignDoc.h"
#include "document/KivraMenuPage.h"
#include "objects/KivraPluginObject.h"
#include "objects/PluginHost.h"
#include "platform/framework/Prompt.h"

namespace {

class CKivraActionServices : public CActionServices {
 public:
  std::unique_ptr<CDocActionCatalogue> CreateCatalogue(CDesignDoc& doc) override {
    return std::make_unique<CKivraActionCatalogue>(doc);
  }
};

// Passed to the help map as a function, so the top window is looked up when a message needs it;
// null without an application object.
wxWindow* MainWindow() { return wxTheApp ? wxTheApp->GetTopWindow() : nullptr; }

}  // namespace

CKivraActionCatalogue::CKivraActionCatalogue(CDesignDoc& doc) : m_doc(doc) {
  const std::string program = doc.GetProgramFolder();
  // Runs on the constructing thread because a failure shows a message box. The result is not used:
  // a document without a help map is still built.
  m_help.Load(doc.m_strHelpMapPath, "kws60.chm", program + "/Help");
  m_help.SetActionSources(&m_library, &doc.m_objectPluginDlls, doc.GetObjectPluginFolder(),
                          &doc.m_actionPlugins, MainWindow);
  // Reading the templates took a share of the start before the first paint, which needs none
  // of them.
  m_loading = std::thread(
      [this, folder = program + "/Data/Actions"] { m_bLoadOk = m_library.Load(folder); });
}

// Shares the once flag with Library(): if nobody asked for the library, the thread is joined here,
// before the members it writes to go away. A std::thread destroyed while joinable ends the
// program, and a second join would throw.
CKivraActionCatalogue::~CKivraActionCatalogue() {
  std::call_once(m_loaded, [this] { m_loading.join(); });
}

CActionLibrary& CKivraActionCatalogue::Library() {
  bool failed = false;
  // Callers that arrive together wait here until the join is done. The local failed is set just in
  // the call that runs the block, so the message appears once.
  std::call_once(m_loaded, [this, &failed] {
    m_loading.join();
    failed = !m_bLoadOk;
  });
  // Shown outside the wait: the message's own event loop may use the library again.
  if (failed) {
    std::string text = "Failed to initialize action templates.";
    for (const std::string& error : m_library.GetLoadErrors()) text += "\n" + error;
    platform::ShowMessageBox(text, platform::MessageButtons::Ok, platform::MessageIcon::Warning,
                             "Error");
  }
  return m_library;
}

std::vector<CActionPluginSource::SPluginXml> CKivraActionCatalogue::GetObjectPluginXml() {
  // Files are kept in the order of their first use, by page and then by object, and a plug-in used
  // by several objects is asked once.
  std::vector<std::string> files;
  // Counting the pages walks the page table: once, not at every page of a large project.
  for (int p = 0, pages = m_doc.GetPageCount(); p < pages; ++p) {
    const CKivraMenuPage* page = m_doc.GetPage(p);
    if (!page) continue;
    for (const auto& object : page->Objects) {  // back to front
      const auto* plugin = dynamic_cast<const CKivraPluginObject*>(object.get());
      if (plugin && std::find(files.begin(), files.end(), plugin->DLLFile) == files.end())
        files.push_back(plugin->DLLFile);
    }
  }
  std::vector<SPluginXml> result;
  for (const std::string& file : files) {
    CObjectPluginDll* dll = m_doc.m_objectPluginDlls.GetPluginDllForFile(file);
    if (!dll) continue;
    SPluginXml entry{file, dll->GetPluginName(), dll->GetPluginActionXml()};
    if (!entry.xml.empty()) result.push_back(std::move(entry));
  }
  return result;
}

std::vector<CActionPluginSource::SPluginXml> CKivraActionCatalogue::GetActionPluginXml() {
  std::vector<std::string> paths;
  for (const std::string& path : m_doc.m_projectInfo.ActionPlugins)
    if (std::find(paths.begin(), paths.end(), path) == paths.end()) paths.push_back(path);
  std::vector<SPluginXml> result;
  for (const std::string& path : paths) {
    const CActionPlugin* plugin = m_doc.m_actionPlugins.FindByPath(path);
    if (!plugin) {
      // Unlike an object plug-in, which is skipped when it is not found, a missing action plug-in
      // keeps an entry with its path, empty texts and a false last field.
      result.push_back({path, {}, {}, false});
      continue;
    }
    result.push_back({path, plugin->GetPluginName(), plugin->GetPluginActionXml()});
  }
  return result;
}

CKivraActionCatalogue* GetActionCatalogue(const CDesignDoc& doc) {
  // The cast gives null when the document's catalogue is of another class, so callers must test
  // the result.
  return dynamic_cast<CKivraActionCatalogue*>(&doc.ActionCatalogue());
}

const CActionLibrary* GetActionLibrary(const CDesignDoc& doc) {
  CKivraActionCatalogue* catalogue = GetActionCatalogue(doc);
  return catalogue ? &catalogue->Library() : nullptr;
}

void InstallActionServices() {
  // Static because SetActionServices is given its address, which must stay valid after this
  // function returns.
  static CKivraActionServices services;
  SetActionServices(&services);
}
