/*
 * Builds an installation, a gallery and a project in temporary folders and opens a resource
 * manager on each of the latter two. The fixture registers itself as the document services and
 * names the temporary installation as the install folder, so this happens before the managers
 * open. Message boxes go to a scripted prompt whose record the tests read. TearDown undoes the
 * steps in reverse, after pending window events have run.
 */
#pragma once
// An installation with a small gallery and a project, for the pickers and browser panes.
#include <filesystem>
#include <fstream>
#include <string>

#include "document/DocumentServices.h"
#include "document/ProjectResourceManager.h"
#include "platform/framework/Prompt.h"
#include "resources/ShellListCtrl.h"
#include "tests/common/GuiTest.h"
#include "tests/common/TempConfigHome.h"
#include "tests/document/DocTestSupport.h"

namespace kwtest {

class PickerFixture : public TempConfigHome, public CDocumentServices {
 protected:
  void SetUp() override {
    TempConfigHome::SetUp();
    SetDocumentServices(this);
    Write(install / "Data/_res_types.xml",
          "<ResourceTypes>"
          "<Resource><Name>Images</Name><Extensions><Ext>png</Ext><Ext>jpg</Ext></Extensions>"
          "</Resource>"
          "<Resource><Name>Buttons</Name><Extensions><Ext>btn</Ext></Extensions></Resource>"
          "<Resource><Name>Audio</Name><Extensions><Ext>wav</Ext></Extensions></Resource>"
          "<Resource><Name>Videos</Name><Extensions><Ext>ogv</Ext></Extensions></Resource>"
          "<Resource><Name>Flash</Name><Extensions><Ext>swf</Ext></Extensions></Resource>"
          "<Resource><Name>Scripts</Name><Extensions><Ext>lua</Ext></Extensions></Resource>"
          "<Resource><Name>Docs</Name><Default>1</Default></Resource>"
          "</ResourceTypes>");
    gallery = install / "Gallery";
    Write(gallery + "/Images/Elements/star.png", "png");
    // Sits beside star.png with an extension the Images type doesn't list, so a filtered list must
    // leave it out.
    Write(gallery + "/Images/Elements/notes.txt", "txt");
    Write(gallery + "/Images/photo.jpg", "jpg");
    Write(gallery + "/Buttons/blue.btn", "btn");
    Write(gallery + "/Audio/Music/tune.wav", "wav");
    Write(outside / "holiday.png", "holiday");
    Write(projects / "Show/Show.kw6", "<DocumentData/>");
    // A failed ASSERT leaves only this function: a derived SetUp goes on, while TearDown still
    // runs and must cope with an empty prompt.
    ASSERT_TRUE(galleryResources.Open("GLOBAL")) << galleryResources.GetLastErrorText();
    ASSERT_TRUE(projectResources.Open(projects / "Show/Show.kw6"))
        << projectResources.GetLastErrorText();
    cdRoot = projectResources.GetBaseFolder();
    // Written only now because the project's base folder is known once the project is open.
    Write(cdRoot + "/Kivra/Images/own.png", "own");
    prompt = std::make_unique<platform::ScopedPrompt>(answers);
  }
  void TearDown() override {
    // Derived fixtures have just called Destroy on their windows; the pending deletions run here
    // while the services and the prompt still stand.
    if (wxTheApp) wxTheApp->Yield(true);
    prompt.reset();
    SetDocumentServices(nullptr);
    TempConfigHome::TearDown();
  }
  std::string GetInstallFolder() override { return install.Path(); }

  static void Write(const std::string& path, const std::string& text) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << text;
  }
  static bool Filled(const CShellListCtrl* list) {
    return list && list->FillCount() > 0 && !list->IsFilling();
  }
  // Both conditions are checked in the same poll, so a finished fill of the previous folder
  // doesn't pass for the new one.
  static bool WaitShows(const CShellListCtrl* list, const std::string& folder) {
    return WaitFor([&] { return Filled(list) && list->GetFolderPath() == folder; });
  }

  // Members go in reverse order: the managers are destroyed before the folders they were opened
  // on, and the prompt before the answers it was made with.
  TempFolder install, projects, outside;
  std::string gallery, cdRoot;
  CProjectResourceManager galleryResources, projectResources;
  platform::ScriptedPrompt answers;
  std::unique_ptr<platform::ScopedPrompt> prompt;
};

}  // namespace kwtest
