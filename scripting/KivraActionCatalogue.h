#pragma once
// The document's action library and help-topic map: built by the document's constructor
// through the services that InstallActionServices puts in place at start-up.
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "document/ActionCatalogue.h"
#include "scripting/ActionLibrary.h"
#include "scripting/HelpTopicMap.h"

class CKivraActionCatalogue : public CDocActionCatalogue, public CActionPluginSource {
 public:
  // Loads Data/Actions and Data/_help_map.xml of the document's program folder. The templates
  // are read on a thread of their own, which the start does not wait for; the first use of the
  // library or the help map waits for them and shows a failure as "Failed to initialize action
  // templates.".
  explicit CKivraActionCatalogue(CDesignDoc& doc);
  ~CKivraActionCatalogue() override;

  void ReloadPluginActions() override { Library().ReloadPluginActions(*this); }
  bool ShowHelpTopic(const std::string& topic) override { return HelpMap().ShowTopic(topic); }
  bool ShowActionHelp(const std::string& action) override {
    return HelpMap().ShowActionHelp(action);
  }

  std::vector<SPluginXml> GetObjectPluginXml() override;
  std::vector<SPluginXml> GetActionPluginXml() override;

  CActionLibrary& Library();
  CHelpTopicMap& HelpMap() {
    Library();
    return m_help;
  }

 private:
  CDesignDoc& m_doc;
  CActionLibrary m_library;
  CHelpTopicMap m_help;
  std::thread m_loading;
  std::once_flag m_loaded;
  bool m_bLoadOk = false;
};

// The catalogue of the document; null while the scripting services were not installed when
// it was built.
CKivraActionCatalogue* GetActionCatalogue(const CDesignDoc& doc);
const CActionLibrary* GetActionLibrary(const CDesignDoc& doc);

void InstallActionServices();
