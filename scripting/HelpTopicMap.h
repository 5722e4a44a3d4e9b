#pragma once
// Help by symbolic topic id: "\\Data\\_help_map.xml" (TopicIDMap / Topic { ID, Path }) maps
// each id that a dialog asks for to a page of the installation's Help folder, which the
// desktop's browser shows. Help for an action goes by its name: a data-file action has its
// page under Program_Reference/Actions, a plug-in action asks its plug-in.
#include <functional>
#include <string>
#include <vector>

class CActionLibrary;
class CObjectPluginDllList;
class CActionPluginList;
class wxWindow;

struct CHelpTopic {
  std::string ID;
  std::string Path;
};

class CHelpTopicMap {
 public:
  // Opens a page file; tests replace it. The default goes through the desktop
  // (platform::shell::OpenDocument, an argument vector, never a shell string).
  using Viewer = std::function<bool(const std::string& nativePath)>;

  CHelpTopicMap();
  virtual ~CHelpTopicMap() = default;

  // Reads the map; on failure a message ("Help topic ID file does not exist: ..." and the
  // like), no topics and false. helpFolder is the folder the pages' paths start from.
  bool Load(const std::string& mapPath, const std::string& helpFileName,
            const std::string& helpFolder);
  // The page of the first topic with exactly that id; false (no message) for an unknown id
  // or a page that does not open.
  bool ShowTopic(const std::string& id);
  // A page of the help folder ("/Dialogs/Button_Settings.htm"); paths that leave the folder
  // open nothing.
  bool ShowPath(const std::string& path);
  // The help of a library action: the data-file page, or the plug-in's help export.
  bool ShowActionHelp(const std::string& name);

  // What ShowActionHelp consults; unset parts count as empty.
  void SetActionSources(const CActionLibrary* library, CObjectPluginDllList* objectPlugins,
                        std::string objectPluginFolder, const CActionPluginList* actionPlugins,
                        std::function<wxWindow*()> mainWindow);
  void SetViewer(Viewer viewer);

  const std::vector<CHelpTopic>& GetTopics() const { return m_topics; }
  const std::string& GetHelpFolder() const { return m_helpFolder; }

 private:
  std::vector<CHelpTopic> m_topics;
  std::string m_helpFileName;
  std::string m_helpFolder;
  Viewer m_viewer;
  const CActionLibrary* m_library = nullptr;
  CObjectPluginDllList* m_objectPlugins = nullptr;
  std::string m_objectPluginFolder;
  const CActionPluginList* m_actionPlugins = nullptr;
  std::function<wxWindow*()> m_mainWindow;
};
