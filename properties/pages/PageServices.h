#pragma once
// What the property pages and their small dialogs need of the project and of the windows above
// them: the file picker, copying a chosen file into the project, help topics, the reference
// chooser and the font dialog. The defaults work on the open document with plain toolkit
// choosers; the shell installs its file picker, tests install a scripted fake.
#include <cstdint>
#include <string>
#include <vector>

#include "objects/QXFont.h"

class wxWindow;

class CPropertyPageServices {
 public:
  virtual ~CPropertyPageServices() = default;

  // A file of a resource type ("Buttons", "Images" with sub-key "Elements", "Docs"; "" for any
  // file); false on Cancel. hideGalleryTab: the picker offers only the computer and the
  // project, for files that are the author's own (documents, programs).
  virtual bool ChooseFile(wxWindow* parent, const std::string& resourceType,
                          const std::string& subKey, std::string& path, bool hideGalleryTab);
  // Copies the file into the project's resource folders; its stored relative path, or false
  // with the resource manager's error text.
  virtual bool AddFileToResources(const std::string& fullPath, std::string& relativePath,
                                  std::string& error);
  // The full native path of a stored project path.
  virtual std::string GetAbsolutePath(const std::string& relativePath);
  virtual void ShowHelpTopic(const std::string& topic);
  // mode 0 the project's pages, 1 the current page's objects; false on Cancel.
  virtual bool PickReference(wxWindow* parent, int mode, std::string& name);
  // The font dialog on the font, anti-alias box included, until it is cancelled or gives a face
  // whose TrueType file can be found (the "Invalid Font" box refuses the others); false on
  // Cancel, font unchanged.
  bool ChooseFont(wxWindow* parent, CQXFont& font);
  // One run of the font dialog on logFont; OK leaves the choice in logFont and antiAlias.
  virtual bool RunFontDialog(wxWindow* parent, SLogFont& logFont, bool& antiAlias);

  // A folder of the project: relative to its root folder ("Docs\\Manuals"), "_SourceFolder"
  // for the root itself; false on Cancel.
  virtual bool ChooseProjectFolder(wxWindow* parent, std::string& relative);
  // The project's page names in page order.
  virtual std::vector<std::string> GetPageNames();
  // The names of the project's video-transport skins.
  virtual std::vector<std::string> GetTransportSkinNames();
  // A movie's natural size with its control bar counted; false when it cannot be measured.
  virtual bool GetVideoFrameSize(const std::string& fullPath, int32_t& width, int32_t& height);
};

CPropertyPageServices& PageServices();
// Installs the services (null: the defaults). The caller keeps ownership.
void SetPropertyPageServices(CPropertyPageServices* services);

// The standard box of a file that could not be copied into the project.
void ShowAddFileFailure(wxWindow* parent, const std::string& chosen, const std::string& error);
// Chooses a file and copies it into the project: true with the relative path; false when
// cancelled or when the copy failed (after the failure box).
bool BrowseProjectFile(wxWindow* parent, const std::string& resourceType,
                       const std::string& subKey, std::string& relativePath,
                       std::string* chosenPath = nullptr, bool hideGalleryTab = false);

// Menu items cannot carry the commands' numbers from 32768 up; those become 10000 + (id - 32768)
// inside the pages' menus, as in the code editor's.
constexpr int PageMenuItemId(int command) { return command >= 32768 ? 10000 + (command - 32768) : command; }
constexpr int PageCommandOfMenuItem(int item) {
  return item >= 10000 && item < 10000 + 32768 ? item - 10000 + 32768 : item;
}

// The dialog's choice written into an object's font: face, height, weight, the three effects,
// character set and anti-alias.
void ApplyFontChoice(CQXFont& font, const SLogFont& chosen, bool antiAlias);
