/*
 * Finds help pages by topic id or action name and hands them to a replaceable viewer. Load fills
 * the topic list and sets the help folder; ShowTopic turns an id into a path, and ShowPath checks
 * that path against the folder before the viewer sees it. ShowActionHelp looks the action up in
 * the library and goes either to ShowPath or to the plug-in that supplied it. SetActionSources
 * must have been called before that lookup can find an action.
 */
#include "scripting/HelpTopicMap.h"

#include <filesystem>
#include <system_error>

#include "document/ActionPluginList.h"
#include "foundation/Paths.h"
#include "foundation/StringUtil.h"
#include "foundation/XmlDocument.h"
#include "objects/PluginHost.h"
#include "platform/framework/Prompt.h"
#include "platform/shell/Shell.h"
#include "scripting/ActionLibrary.h"

namespace {

void ShowError(const std::string& text, wxWindow* owner = nullptr) {
  platform::ShowMessageBox(text, platform::MessageButtons::Ok, platform::MessageIcon::Warning,
                           "Error", owner);
}

constexpr char kNoHelpMessage[] = "Help could not be displayed for that topic.";

}  // namespace

CHelpTopicMap::CHelpTopicMap()
    : m_viewer([](const std::string& path) {
        return platform::shell::OpenDocument(path) == platform::shell::OpenStatus::Opened;
      }) {}

void CHelpTopicMap::SetViewer(Viewer viewer) {
  // An empty function is ignored, so m_viewer stays callable; ShowPath calls it without a test.
  if (viewer) m_viewer = std::move(viewer);
}

void CHelpTopicMap::SetActionSources(const CActionLibrary* library,
                                     CObjectPluginDllList* objectPlugins,
                                     std::string objectPluginFolder,
                                     const CActionPluginList* actionPlugins,
                                     std::function<wxWindow*()> mainWindow) {
  // The library and the two plug-in lists are borrowed, not copied: they must live as long as
  // ShowActionHelp may be called.
  m_library = library;
  m_objectPlugins = objectPlugins;
  m_objectPluginFolder = std::move(objectPluginFolder);
  m_actionPlugins = actionPlugins;
  m_mainWindow = std::move(mainWindow);
}

bool CHelpTopicMap::Load(const std::string& mapPath, const std::string& helpFileName,
                         const std::string& helpFolder) {
  // Old topics go before the checks, so a failed load leaves none behind. The folder is set here
  // too, so ShowPath still works when the map could not be read.
  m_topics.clear();
  m_helpFileName = helpFileName;
  m_helpFolder = helpFolder;
  if (mapPath.empty()) {
    ShowError("Help topic ID filename is empty");
    return false;
  }
  const std::string native = FindExistingPathNoCase(StoredToNativePath(mapPath));
  std::error_code ec;
  if (native.empty() || !std::filesystem::is_regular_file(native, ec)) {
    ShowError("Help topic ID file does not exist: " + mapPath);
    return false;
  }
  CXmlDocument xml;
  if (!xml.LoadFromFile(native) || !xml.HasRootElement()) {
    ShowError("Invalid XML file: " + mapPath);
    return false;
  }
  if (!xml.FindElement("TopicIDMap")) {
    ShowError("Invalid help topic ID file: " + mapPath);
    return false;
  }
  // The child position is reset between the two lookups, so "Path" may come before "ID". A topic
  // that lacks either is still added, with that text empty.
  while (xml.FindChildElement("Topic")) {
    CHelpTopic topic;
    xml.EnterElement();
    if (xml.FindChildElement("ID")) topic.ID = xml.GetData();
    xml.ResetChildPosition();
    if (xml.FindChildElement("Path")) topic.Path = xml.GetData();
    xml.LeaveElement();
    m_topics.push_back(std::move(topic));
  }
  return true;
}

bool CHelpTopicMap::ShowTopic(const std::string& id) {
  for (const CHelpTopic& topic : m_topics)
    if (topic.ID == id) return ShowPath(topic.Path);
  return false;
}

bool CHelpTopicMap::ShowPath(const std::string& path) {
  // Pages are written as "/Dialogs/Button_Settings.htm"; without the leading separator the path
  // counts as relative to the help folder.
  std::string relative = path;
  while (!relative.empty() && IsPathSeparator(relative.front())) relative.erase(0, 1);
  std::string native;
  if (m_helpFolder.empty() || !ResolveConfinedPath(m_helpFolder, relative, native)) return false;
  // The case-blind search comes after the confinement check and may change the spelling of the
  // path, so the file test and the viewer use its result.
  native = FindExistingPathNoCase(native);
  std::error_code ec;
  if (native.empty() || !std::filesystem::is_regular_file(native, ec)) return false;
  return m_viewer(native);
}

bool CHelpTopicMap::ShowActionHelp(const std::string& name) {
  // The window is asked for at the time of the call, as it may not have existed when the sources
  // were set. Without one the messages have no owner.
  wxWindow* owner = m_mainWindow ? m_mainWindow() : nullptr;
  const CActionTemplate* action = m_library ? m_library->FindTemplate(name) : nullptr;
  if (!action) {
    ShowError("The action \"" + name + "\" does not have a help topic", owner);
    return false;
  }
  // That action's page is filed under the underscore form.
  const std::string shown = AsciiLower(name) == "tree.collapsenode" ? "Tree_CollapseNode" : name;
  bool shownByPlugin = false;
  // A data-file action returns straight from ShowPath, so a missing page gives false without a
  // message. The plug-in cases leave the switch and share the message below it; a list that is
  // unset or a plug-in that is not found counts as no help shown.
  switch (action->Source) {
    case FromDataFile:
      return ShowPath("/Program_Reference/Actions/" + shown + ".htm");
    case FromObjectPlugin: {
      CObjectPluginDll* dll =
          m_objectPlugins ? m_objectPlugins->GetPluginDllForFile(action->PluginPath) : nullptr;
      shownByPlugin = dll && dll->ShowHelpForAction(shown, owner);
      break;
    }
    case FromActionPlugin: {
      const CActionPlugin* plugin =
          m_actionPlugins ? m_actionPlugins->FindByPath(action->PluginPath) : nullptr;
      shownByPlugin = plugin && plugin->ShowHelpForAction(shown, owner) != 0;
      break;
    }
    default:
      return false;
  }
  // A plug-in that is gone shows no help either: say so instead of claiming success.
  if (!shownByPlugin) ShowError(kNoHelpMessage, owner);
  return shownByPlugin;
}
