#pragma once
// The windows of the publish wizard and of the script editor and the help-topic map, which
// their own subsystems build: they install their side in the document with
// CDesignDoc::SetEditorHooks. Until then the defaults show nothing, and the action editor ends
// as if cancelled.
#include <string>
#include <vector>

#include "objects/QXEvent.h"

class CDocEditorHooks {
 public:
  virtual ~CDocEditorHooks() = default;

  // Opens the help page of a topic of the help-topic map ("REMOVE_UNUSED_RESOURCES"); by
  // default through the document's help-topic map.
  virtual void ShowHelpTopic(const std::string& topic);
  // Runs the publish wizard ("Build Project") modally.
  virtual void RunPublishWizard() {}
  // Runs the action editor titled caption with one script page per event, opening on
  // startPage and leaving the last active page there; project: the events are the project's.
  // True for OK, with the pages' texts in scripts (one per event, in order); the events may
  // have changed meanwhile either way.
  virtual bool RunActionEditor(const std::string& caption, CEventList& events,
                               std::vector<std::string>& scripts, int& startPage, bool project) {
    return false;
  }
};
