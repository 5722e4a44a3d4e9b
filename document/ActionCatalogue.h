#pragma once
// What the project document needs of the action library and the help-topic map, which the
// scripting library builds. The document's constructor asks the installed services for its
// catalogue once the action plug-ins are scanned; until the services are installed the
// document has an empty catalogue that shows no help.
#include <memory>
#include <string>

class CDesignDoc;

class CDocActionCatalogue {
 public:
  virtual ~CDocActionCatalogue() = default;

  // Reads the actions of the project's object and action plug-ins again (after open, undo,
  // redo, and whenever the plug-in objects or the action plug-in list may have changed).
  virtual void ReloadPluginActions() {}
  // The help page of a topic id ("REMOVE_UNUSED_RESOURCES"); false when none is shown.
  virtual bool ShowHelpTopic(const std::string& topic) { return false; }
  // The help of an action of the library ("Page.Jump").
  virtual bool ShowActionHelp(const std::string& action) { return false; }
};

class CActionServices {
 public:
  virtual ~CActionServices() = default;
  // The catalogue of a document under construction: its action plug-ins and folders are set.
  virtual std::unique_ptr<CDocActionCatalogue> CreateCatalogue(CDesignDoc& doc) {
    return std::make_unique<CDocActionCatalogue>();
  }
};

CActionServices& ActionServices();
void SetActionServices(CActionServices* services);
