#pragma once
// The document's action library and help-topic map: built by the document's constructor
// through the services that InstallActionServices puts in place at start-up.
#include <string>
#include <vector>

#include "document/ActionCatalogue.h"
#include "scripting/ActionLibrary.h"
#include "scripting/HelpTopicMap.h"

class CKivraActionCatalogue : public CDocActionCatalogue, public CActionPluginSource {
 public:
  // Loads Data/Actions (a failure is shown as "Failed to initialize action templates.") and
  // Data/_help_map.xml of the document's program folder.
  explicit CKivraActionCatalogue(CDesignDoc& doc);

  void ReloadPluginActions() override { m_library.ReloadPluginActions(*this); }
  bool ShowHelpTopic(const std::string& topic) override { return m_help.ShowTopic(topic); }
  bool ShowActionHelp(const std::string& action) override {
    return m_help.ShowActionHelp(action);
  }

  std::vector<SPluginXml> GetObjectPluginXml() override;
  std::vector<SPluginXml> GetActionPluginXml() override;

  CActionLibrary& Library() { return m_library; }
  CHelpTopicMap& HelpMap() { return m_help; }

 private:
  CDesignDoc& m_doc;
  CActionLibrary m_library;
  CHelpTopicMap m_help;
};

// The catalogue of the document; null while the scripting services were not installed when
// it was built.
CKivraActionCatalogue* GetActionCatalogue(const CDesignDoc& doc);
const CActionLibrary* GetActionLibrary(const CDesignDoc& doc);

void InstallActionServices();
