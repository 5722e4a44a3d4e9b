/*
 * Scans temporary plug-in folders and checks the resulting list: names, paths, icons and command
 * numbers. The folders mix working, nameless and broken plug-ins, so the fallbacks for name and
 * icon are covered. Prompts are captured, which shows when a scan reports a problem and when it
 * stays silent.
 */
#include <gtest/gtest.h>
#include <wx/imagbmp.h>
#include <wx/image.h>

#include <algorithm>
#include <set>

#include "objects/PluginHost.h"
#include "platform/framework/Prompt.h"
#include "tests/plugins/host/PluginTestFolder.h"

namespace {

// An icon file of the given side, written by the toolkit's own icon writer.
std::string WriteIcon(kwtest::PluginFolder& folder, const std::string& relative, int side) {
  // The handler is added only if none is registered; wxImage takes ownership of it.
  if (!wxImage::FindHandler(wxBITMAP_TYPE_ICO)) wxImage::AddHandler(new wxICOHandler);
  wxImage image(side, side);
  image.SetRGB(wxRect(0, 0, side, side), 200, 10, 10);
  const std::string path = folder.Path(relative);
  EXPECT_TRUE(image.SaveFile(wxString::FromUTF8(path), wxBITMAP_TYPE_ICO));
  return path;
}

// Compares the listed name exactly, with backslashes and case. The pointer leads into the list, so
// it must not be used after another Scan or RemoveAll.
const CObjectPluginFile* ByDllFile(const CObjectPluginFileList& list, const std::string& name) {
  for (std::size_t i = 0; i < list.GetCount(); ++i)
    if (list.GetAt(i).DllFile == name) return &list.GetAt(i);
  return nullptr;
}

TEST(ObjectPluginFileListTest, ScanListsEveryPluginFileWithNameIconAndCommand) {
  kwtest::PluginFolder folder("scan");
  folder.Add("Slide.kwo", KW_TEST_PLUGIN);
  WriteIcon(folder, "Slide.ico", 48);
  folder.Add("Sub/Deep/Bare.kwo", KW_BARE_PLUGIN);  // reports no name
  folder.Write("Sub/Deep/Bare.ico", "not an icon");
  // Listed in spite of its upper-case extension and unloadable content, under the file's title.
  folder.Write("Broken.KWO", "no library at all");
  folder.Write("Readme.txt", "not a plug-in");

  platform::ScriptedPrompt prompt;
  platform::ScopedPrompt scoped(prompt);
  CObjectPluginFileList list;
  // The trailing slash must not show up in the names or paths checked below.
  list.Scan(folder.Path() + "/");
  EXPECT_TRUE(prompt.messages.empty());
  ASSERT_EQ(list.GetCount(), 3u);

  const CObjectPluginFile* slide = ByDllFile(list, "Slide.kwo");
  const CObjectPluginFile* bare = ByDllFile(list, "Sub\\Deep\\Bare.kwo");
  const CObjectPluginFile* broken = ByDllFile(list, "Broken.KWO");
  ASSERT_TRUE(slide && bare && broken);
  EXPECT_EQ(slide->Name, "Test Plugin");
  EXPECT_EQ(bare->Name, "Bare");  // the file's title
  EXPECT_EQ(broken->Name, "Broken");
  EXPECT_EQ(slide->Path, folder.Path("Slide.kwo"));
  EXPECT_EQ(slide->IconFile, folder.Path("Slide.ico"));
  EXPECT_EQ(slide->Icon.GetWidth(), 48);  // the icon's own size
  EXPECT_EQ(bare->IconFile, folder.Path("Sub/Deep/Bare.ico"));
  EXPECT_EQ(broken->IconFile, "");
  for (const CObjectPluginFile* f : {slide, bare, broken}) {
    EXPECT_TRUE(f->Icon.IsOk()) << f->DllFile;  // the designer's own icon stands in
  }
  EXPECT_EQ(bare->Icon.GetWidth(), 32);

  // Commands are numbered in list order from 20300.
  for (std::size_t i = 0; i < list.GetCount(); ++i) {
    EXPECT_EQ(list.GetAt(i).CommandId, 20300 + static_cast<int>(i));
    EXPECT_EQ(list.FindByCommandId(20300 + static_cast<int>(i)), &list.GetAt(i));
  }
  // Three files take 20300 to 20302, so 20303 belongs to none and is the next to be given out.
  EXPECT_EQ(list.FindByCommandId(20303), nullptr);
  EXPECT_EQ(list.GetNextCommandId(), 20303);

  // A second scan replaces the list: still three entries, numbered from 20300 again.
  list.Scan(folder.Path());
  EXPECT_EQ(list.GetCount(), 3u);
  EXPECT_EQ(list.GetAt(0).CommandId, 20300);
  list.RemoveAll();
  EXPECT_EQ(list.GetCount(), 0u);
  EXPECT_EQ(list.GetNextCommandId(), 20300);
}

TEST(ObjectPluginFileListTest, MissingFolderIsReportedAndAnEmptyOneIsNot) {
  // Declared before the scope that installs it, so it outlives that scope.
  platform::ScriptedPrompt prompt;
  platform::ScopedPrompt scoped(prompt);
  kwtest::PluginFolder folder("empty");
  CObjectPluginFileList list;
  list.Scan(folder.Path());
  EXPECT_EQ(list.GetCount(), 0u);
  EXPECT_TRUE(prompt.messages.empty());

  // Only now is a message expected: the empty folder before it gave none.
  list.Scan(folder.Path("Nowhere"));
  EXPECT_EQ(list.GetCount(), 0u);
  ASSERT_EQ(prompt.messages.size(), 1u);
  EXPECT_EQ(prompt.messages[0].text, "Failed to locate Plugins folder.");
  EXPECT_EQ(prompt.messages[0].buttons, platform::MessageButtons::Ok);
}

}  // namespace
