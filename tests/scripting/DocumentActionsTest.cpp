// The document's action library and help map as the program builds them: installed
// templates, the Slider's actions and an action plug-in, reloaded after open, undo and redo.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include <lua.hpp>

#include "document/CheckPointInfo.h"
#include "objects/KivraPluginObject.h"
#include "scripting/KivraActionCatalogue.h"
#include "scripting/ZUBAction.h"
#include "tests/document/DesignDocTestSupport.h"

namespace kwtest {
namespace {

namespace fs = std::filesystem;

// Gives each test a temporary installation filled from the application's own data files, so a test
// can add or damage files there without touching the originals.
class DocumentActionsTest : public DesignDocTest {
 protected:
  // The folder is filled and the action services are installed before the base SetUp runs;
  // TearDown undoes this in the opposite order.
  void SetUp() override {
    const fs::path app = KW_APP_DIR;
    const fs::path root = install.Path();
    // fs::copy creates the target folder itself but not its parents, so Data has to exist first.
    fs::create_directories(root / "Data");
    fs::copy(app / "Data/Actions", root / "Data/Actions", fs::copy_options::recursive);
    fs::copy_file(app / "Data/_help_map.xml", root / "Data/_help_map.xml");
    fs::copy(app / "Help", root / "Help", fs::copy_options::recursive);
    fs::create_directories(root / "Plugins/Objects/Slider");
    // Without the recursive option only the files lying directly in the Slider folder are copied.
    fs::copy(app / "Plugins/Objects/Slider", root / "Plugins/Objects/Slider");
    fs::create_directories(root / "Plugins/Actions/Tools");
    fs::copy_file(KW_TEST_ACTIONS, root / "Plugins/Actions/Tools/Crypto.lmd");
    InstallActionServices();
    DesignDocTest::SetUp();
  }
  void TearDown() override {
    DesignDocTest::TearDown();
    // Withdrawn last, so the services are still installed while the base TearDown runs.
    SetActionServices(nullptr);
  }

  // Asks the document again on every call instead of keeping a reference across a reload. It
  // dereferences unchecked; the first test asserts the pointer.
  const CActionLibrary& Library() { return *GetActionLibrary(*doc); }
  // Each comparison adds 0 or 1, so the sum is the number of templates from that source.
  int CountFrom(ActionTemplateSource source) {
    int n = 0;
    for (const auto& t : Library().GetTemplates()) n += t->Source == source;
    return n;
  }
  // Only appends the object. The library learns of its actions when the project is opened, on undo
  // or redo, or through ReloadPluginActions.
  void AddSlider(int page, const std::string& name) {
    auto slider = std::make_unique<CKivraPluginObject>();
    slider->Name = name;
    slider->DLLFile = "Slider\\Slider.kwo";
    doc->GetPage(page)->Objects.push_back(std::move(slider));
  }
};

TEST_F(DocumentActionsTest, TheConstructorLoadsTheInstalledTemplatesOnly) {
  ASSERT_NE(GetActionLibrary(*doc), nullptr);
  EXPECT_NE(Library().FindTemplate("Page.Jump"), nullptr);
  // Neither count can be negative, so a sum of 0 proves that both are 0.
  EXPECT_EQ(CountFrom(FromObjectPlugin) + CountFrom(FromActionPlugin), 0);
  EXPECT_TRUE(prompt.messages.empty());
}

TEST_F(DocumentActionsTest, PluginActionsFollowTheProjectThroughOpenUndoAndRedo) {
  MakePages("AB");
  AddSlider(0, "Volume");
  AddSlider(0, "Speed");  // the same plug-in twice: its actions come once
  // The first two entries differ only in case and mean the copied Tools/Crypto.lmd; the third has
  // no file and must be reported.
  doc->m_projectInfo.ActionPlugins = {"tools\\crypto.lmd", "Tools\\Crypto.lmd", "Missing.lmd"};
  SaveAndOpenProject();
  EXPECT_EQ(CountFrom(FromObjectPlugin), 4);
  EXPECT_EQ(CountFrom(FromActionPlugin), 2);  // the two spellings of one plug-in
  // The template belongs to the library, so this pointer is read only before the reloads further
  // down.
  const CActionTemplate* range = Library().FindTemplate("Slider.SetRange");
  ASSERT_NE(range, nullptr);
  EXPECT_EQ(range->PluginPath, "Slider\\Slider.kwo");
  // Of two spellings the first one listed is kept, in the case it was written.
  EXPECT_EQ(Library().FindTemplate("Hash.Text")->PluginPath, "tools\\crypto.lmd");
  ASSERT_EQ(prompt.messages.size(), 1u);
  EXPECT_EQ(prompt.messages[0].text, "Failed to locate action plugin: Missing.lmd\n");

  // The Slider's calls as the wizard writes them are Lua.
  for (const char* name : {"Slider.SetRange", "Slider.GetRange", "Slider.SetSliderPos",
                           "Slider.GetSliderPos"}) {
    const CActionTemplate* t = Library().FindTemplate(name);
    ASSERT_NE(t, nullptr) << name;
    CZUBAction call;
    call.InitFromTemplate(t);
    const std::string line = call.GetScriptText(t);
    // luaL_loadbuffer compiles the line without running it, so a bare state without any Slider
    // functions is enough; 0 means it compiled.
    lua_State* L = luaL_newstate();
    EXPECT_EQ(luaL_loadbuffer(L, line.data(), line.size(), name), 0) << line;
    lua_close(L);
  }

  // Removing every slider takes their actions away; undo and redo follow.
  doc->m_projectInfo.ActionPlugins.clear();
  // The checkpoint has to come before the objects are cleared, since Undo goes back to the state
  // it recorded.
  doc->CreateCheckpoint(CP_PAGE, "Delete", false, 0);
  doc->GetPage(0)->Objects.clear();
  // Clearing the vector directly tells nobody, so the reload is asked for here. Undo and Redo
  // below get no such call and must refresh the library themselves.
  doc->ReloadPluginActions();
  EXPECT_EQ(CountFrom(FromObjectPlugin), 0);
  doc->Undo();
  EXPECT_EQ(CountFrom(FromObjectPlugin), 4);
  doc->Redo();
  EXPECT_EQ(CountFrom(FromObjectPlugin), 0);
  EXPECT_NE(Library().FindTemplate("Page.Jump"), nullptr);
}

TEST_F(DocumentActionsTest, HelpTopicsOfTheDialogsOpenInstalledPages) {
  std::vector<std::string> opened;
  // Stands in for the help window: it records the path and reports success only if the file
  // exists, so a true result proves an installed page.
  GetActionCatalogue(*doc)->HelpMap().SetViewer([&opened](const std::string& path) {
    opened.push_back(path);
    return fs::exists(path);
  });
  // This route's result is not looked at; its success shows only in opened[0].
  doc->EditorHooks().ShowHelpTopic("REMOVE_UNUSED_RESOURCES");
  EXPECT_TRUE(doc->ActionCatalogue().ShowHelpTopic("BUTTON_ATTRIBUTES"));
  EXPECT_TRUE(doc->ActionCatalogue().ShowActionHelp("Tree.CollapseNode"));
  EXPECT_FALSE(doc->ActionCatalogue().ShowHelpTopic("NO_SUCH_TOPIC"));
  // Three, not four: the unknown topic never reaches the viewer.
  ASSERT_EQ(opened.size(), 3u);
  EXPECT_EQ(fs::path(opened[0]).filename(), "remove_unused_resources.htm");
  // The page's file name has an underscore where the action name has a dot.
  EXPECT_EQ(fs::path(opened[2]).filename(), "Tree_CollapseNode.htm");

  // Every data-file action has its page.
  for (const auto& t : Library().GetTemplates())
    EXPECT_TRUE(doc->ActionCatalogue().ShowActionHelp(t->Name)) << t->Name;
  EXPECT_TRUE(prompt.messages.empty());
}

// A message box runs an event loop, whose handlers may use the library again.
class CReentrantPrompt : public platform::ScriptedPrompt {
 public:
  explicit CReentrantPrompt(std::function<void()> during) : m_during(std::move(during)) {}
  platform::MessageAnswer ShowMessage(const platform::MessageRequest& request) override {
    // Runs the callback before the message is recorded, while the code that shows the message is
    // still inside its call.
    if (m_during) m_during();
    return ScriptedPrompt::ShowMessage(request);
  }

 private:
  std::function<void()> m_during;
};

TEST_F(DocumentActionsTest, ADamagedTemplateFileIsReportedAndTheRestLoads) {
  WriteFile(install / "Data/Actions/_at_Broken.xml", "<ActionTemplates><Action>");
  WriteFile(install / "Data/Actions/_at_Empty.xml", "<Nothing/>");
  doc.reset();
  // The callback reads doc, which stays empty until make_unique has returned. It therefore relies
  // on the report coming at the first use of the library and not from the constructor.
  CReentrantPrompt reporting([this] { EXPECT_NE(GetActionLibrary(*doc), nullptr); });
  const platform::ScopedPrompt scoped(reporting);
  doc = std::make_unique<CDesignDoc>(install.Path());
  CDesignDoc& second = *doc;
  // Reported once, at the first use of the library.
  ASSERT_NE(GetActionLibrary(second), nullptr);
  // The second call must neither load nor report again; the single message expected below covers
  // both damaged files.
  ASSERT_NE(GetActionLibrary(second), nullptr);
  const auto& messages = reporting.messages;
  ASSERT_EQ(messages.size(), 1u);
  // rfind with start position 0 can match only at the beginning, so a result of 0 means the text
  // starts with this line.
  EXPECT_EQ(messages[0].text.rfind("Failed to initialize action templates.\n", 0), 0u);
  EXPECT_NE(messages[0].text.find("_at_Empty.xml"), std::string::npos);
  EXPECT_EQ(messages[0].caption, "Error");
  EXPECT_NE(GetActionLibrary(second)->FindTemplate("Page.Jump"), nullptr);
  EXPECT_NE(GetActionLibrary(second)->FindTemplate("Window.Find"), nullptr);
}

}  // namespace
}  // namespace kwtest
