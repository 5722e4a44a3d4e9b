/*
 * Fills the open document from a version 4 XML file. ConvertProject loads the text, finds the root
 * element, and then imports settings, pages and MP3 events in that order. Event blocks are turned
 * into script by ConvertV4EventActions and attached to the new event that a name table picks for
 * the object type or page. What has no counterpart is mostly logged as a warning and does not stop
 * the run; only an unreadable file or a wrong root makes the conversion fail. Files the project
 * refers to are copied into the document's resources on the way.
 */
#include "import/ImportV4Conversion.h"

#include <filesystem>
#include <fstream>

#include "document/DesignDoc.h"
#include "foundation/BuildLog.h"
#include "foundation/Paths.h"
#include "foundation/XmlDocument.h"
#include "import/ImportText.h"
#include "import/V4ActionConverter.h"
#include "import/V4Xml.h"
#include "objects/DesignObjectType.h"
#include "objects/KivraBaseObject.h"
#include "platform/file/ReadFile.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kNoSuchOption = "This option does not exist in Kivra Workshop 5.0.";

// Reads an older project file whole, within the XML reader's limit.
bool LoadOldXml(const std::string& path, CXmlDocument& xml) {
  const std::string native = FindExistingPathNoCase(path);
  std::error_code ec;
  if (native.empty() || !fs::is_regular_file(native, ec)) return false;
  const uintmax_t size = fs::file_size(native, ec);
  // The size is checked before the buffer is allocated, so an oversized file costs no memory.
  if (ec || size > CXmlDocument::kMaxTextSize) return false;
  // A FIFO or a device never opens, as a folder does not.
  const platform::CFileDescriptor checked(platform::OpenRegularFile(native));
  std::ifstream in;
  // If the descriptor did not open, the stream stays closed and the read below fails, which
  // returns false.
  if (checked.IsOpen()) in.open(platform::DescriptorPath(checked.Get()), std::ios::binary);
  std::string text(size_t(size), '\0');
  if (!in.read(text.data(), std::streamsize(text.size()))) return false;
  return xml.SetDocText(kwimport::DecodeOldText(std::move(text))) && xml.HasRootElement();
}

using MapFn = const char* (*)(const std::string&);

// In these tables a null result means the old event has no counterpart, and ImportObject then logs
// it by name.
const char* MapMouseEvent(const std::string& name) {
  if (kwimport::SameTextNoCase(name, "On Mouse Click")) return "On Click";
  if (kwimport::SameTextNoCase(name, "On Mouse Leave")) return "On Leave";
  if (kwimport::SameTextNoCase(name, "On Mouse Over")) return "On Enter";
  return nullptr;
}

const char* MapFlashEvent(const std::string& name) {
  return kwimport::SameTextNoCase(name, "On FSCommand") ? "On FSCommand" : nullptr;
}

// The video object has no such event, so every block of a video ends in a warning.
const char* MapVideoEvent(const std::string&) { return "On State"; }

// Several old events share one new event, so their blocks end up one after another in the same
// script, in file order.
const char* MapWebEvent(const std::string& name) {
  for (const char* n :
       {"On Before Navigate", "On Download Begin", "On Progress Change", "On Status Text Change"})
    if (kwimport::SameTextNoCase(name, n)) return "On Navigate";
  for (const char* n : {"On Navigate Complete", "On Document Complete", "On Title Change"})
    if (kwimport::SameTextNoCase(name, n)) return "On Loaded";
  return nullptr;
}

const char* MapListBoxEvent(const std::string& name) {
  if (kwimport::SameTextNoCase(name, "On Selection Changed")) return "On Select";
  if (kwimport::SameTextNoCase(name, "On Double-click")) return "On Double-Click";
  return nullptr;
}

const char* MapPageEvent(const std::string& name) {
  if (kwimport::SameTextNoCase(name, "On Initialize")) return "On Preload";
  if (kwimport::SameTextNoCase(name, "On Show")) return "On Show";
  if (kwimport::SameTextNoCase(name, "On Close") || kwimport::SameTextNoCase(name, "On Destroy"))
    return "On Close";
  return nullptr;
}

// Null means the type takes no imported events at all. ImportObject uses this to choose between
// its "Improper event for location" and "could not be mapped" warnings.
MapFn EventMapFor(int32_t type) {
  switch (type) {
    case DOT_BUTTON:
    case DOT_LABEL:
    case DOT_PARAGRAPH:
    case DOT_IMAGE:
    case DOT_HOTSPOT:
      return MapMouseEvent;
    case DOT_FLASH:
      return MapFlashEvent;
    case DOT_VIDEO:
      return MapVideoEvent;
    case DOT_WEB:
      return MapWebEvent;
    case DOT_LISTBOX:
      return MapListBoxEvent;
    default:
      return nullptr;
  }
}

// Empty slots in the list are skipped. The returned pointer is owned by the list, so it must not
// be kept once the list changes.
CQXEvent* FindNamedEvent(CEventList& events, const std::string& name) {
  for (auto& event : events)
    if (event && kwimport::SameTextNoCase(event->Name, name)) return event.get();
  return nullptr;
}

}  // namespace

bool ImportFileExists(const std::string& path) {
  // A bare name such as "logo.bmp" is refused even if the working folder holds such a file;
  // ResolveImage relies on this to look under Resources instead.
  if (path.empty() || !IsAbsolutePath(StoredToNativePath(path))) return false;
  const std::string native = FindExistingPathNoCase(path);
  std::error_code ec;
  return !native.empty() && fs::is_regular_file(native, ec);
}

bool SetOldBackgroundKind(CKivraMenuPage& page, int32_t mode) {
  // Indexed by the old mode; a style of -1 leaves ImageStyle untouched. Mode 3, for example, sets
  // BackgroundType 2 and ImageStyle 0.
  static constexpr struct {
    int32_t type, style;
  } kKinds[] = {{0, -1}, {1, -1}, {2, 2}, {2, 0}, {2, 1}};
  if (mode < 0 || mode > 4) return false;
  page.BackgroundType = kKinds[mode].type;
  if (kKinds[mode].style >= 0) page.ImageStyle = kKinds[mode].style;
  return mode == 1;
}

// False means that nothing was appended, because there is no list or no event of that name; the
// caller then logs the block as lost.
bool AppendToNamedEvent(const std::string& target, const std::string& block, CEventList* events) {
  if (!events) return false;
  CQXEvent* event = FindNamedEvent(*events, target);
  if (!event) return false;
  event->Script += block;
  return true;
}

bool CImportV4Conversion::ConvertProject() {
  CXmlDocument xml;
  if (!LoadOldXml(m_strSourcePath, xml)) {
    m_log.AppendFormat("\r\nERROR: Failed to load XML");
    return false;
  }
  const CV4Node root = FindV4Root(xml, "KivraWorkshopDocument");
  if (!root) {
    m_log.AppendFormat("\r\nERROR: Invalid XML file (could not find tag KivraWorkshopDocument)");
    return false;
  }
  m_log.AppendFormat("\r\nConverting Project Information.\r\n");
  ImportProjectSettings(root);
  m_log.AppendFormat("\r\nLoading pages...\r\n");
  // Pages must come before the MP3 events, whose blocks are appended to an event of page 0.
  ImportPages(root);
  m_log.AppendFormat("\r\nLoading MP3 Events...\r\n");
  ImportMp3Events(root);
  return true;
}

// The source folder ends in "/", so the result can mix separators, as in
// "/work/old/Resources\logo.bmp"; ImportFileExists converts the stored form before looking. The
// file need not exist, so callers check the result themselves.
std::string CImportV4Conversion::ResolveImage(const std::string& value) const {
  if (ImportFileExists(value)) return value;
  return m_strSourceFolder + "Resources\\" + value;
}

// Only brings the file along: the resource-relative name is dropped, and no project setting refers
// to the copy.
void CImportV4Conversion::CopySettingsImage(const std::string& value, const std::string& item) {
  const std::string path = ResolveImage(value);
  std::string relative;
  if (!ImportFileExists(path) || !m_doc.m_projectResources.AddFileToResources(path, relative))
    LogWarning("Project Settings", "General", item,
               "This file could not be imported properly: ", path);
}

void CImportV4Conversion::ImportProjectSettings(const CV4Node& root) {
  CKivraProjectInfo& info = m_doc.m_projectInfo;
  const std::string where = "Project Settings";
  if (const CV4Node project = root.Child("ProjectInfo")) {
    if (const CV4Node start = project.Child("StartupPage"); start && start.Text() != "%PageFirst%")
      LogWarning(where, "General", "Default value of %PageStart%",
                 "The built-in variable %PageStart% does not exist in Kivra Workshop 5.0.", "");
    if (const CV4Node styles = project.Child("WindowStyles")) {
      const bool title = styles.Int("ShowTitleBar", 1) != 0;
      const bool border = styles.Int("ShowWindowBorder", 1) != 0;
      const bool full = styles.Int("FullScreen", 0) != 0;
      // Without a border the style is 3 for full screen and 2 otherwise. With a border it is 0
      // with a title bar and 1 without, and the full-screen flag has no effect. The defaults 1, 1,
      // 0 for absent tags therefore give 0.
      info.WindowStyle = !border ? (full ? 3 : 2) : (title ? 0 : 1);
      info.Width = styles.Int("Width", 0);
      info.Height = styles.Int("Height", 0);
    }
    struct SScreen {
      const char* tag;
      const char* flag;
      const char* item;
      const char* file;
      const char* fileItem;
    };
    // Both screens go through the same steps. The image is copied even when the display flag is
    // off, since the file name is tested separately.
    for (const SScreen& s : {SScreen{"SplashScreen", "DisplayAtStartup", "Splash Screen",
                                     "Filename", "Splash Screen Image"},
                             SScreen{"CreditsScreen", "DisplayAtShutdown", "Credits Screen",
                                     "Filename", "Credits Screen Image"}}) {
      const CV4Node screen = project.Child(s.tag);
      if (!screen) continue;
      if (screen.Int(s.flag) != 0) LogWarning(where, "General", s.item, kNoSuchOption, "");
      if (const std::string file = screen.String(s.file); !file.empty())
        CopySettingsImage(file, s.fileItem);
    }
    if (const CV4Node window = project.Child("TransparentWindow")) {
      if (window.Int("UseTransparentBackground") != 0)
        LogWarning(where, "General", "Use Transparent Background",
                   "This option cannot be translated to Kivra Workshop 5.0. ",
                   "In Kivra Workshop 5.0 the transparent color must be black.");
      if (const std::string file = window.String("TransparentImage"); !file.empty())
        CopySettingsImage(file, "Transparent image file");
    }
    if (const CV4Node req = project.Child("ActiveXRequirements")) {
      for (auto [tag, item] :
           {std::pair<const char*, const char*>{"FlashRequired", "Macromedia Flas Player control"},
            {"IERequired", "Microsoft Internet Explorer control"},
            {"MediaPlayerRequired", "Microsoft Media Player control"}}) {
        if (req.Int(tag) != 0)
          LogWarning(where, "Requirements", item,
                     "This option is handled differently in Kivra Workshop 5.0 and cannot be "
                     "imported.  ",
                     "Please choose Project | Dependencies.");
      }
      // The Has tests keep the document's own value when the old file lacks the tag.
      if (req.Has("ShowHelpButton")) m_doc.m_missingTech.ShowHelpBtn = req.Int("ShowHelpButton");
      if (req.Has("HelpLink")) m_doc.m_missingTech.HelpURL = req.String("HelpLink");
    }
    for (const CV4Node& event : project.Children("Event")) {
      std::string name;
      const std::string block = ConvertV4EventActions(event, name);
      if (name.empty() || block.empty()) continue;
      CQXEvent* target = nullptr;
      // Initialize replaces the startup script, so the last such block wins. Close goes in front
      // of the shutdown script and Destroy behind it: with an existing script S, a Close block C
      // and a Destroy block D, the result is C, S, D in whichever order the two events are read.
      if (kwimport::SameTextNoCase(name, "On Initialize")) {
        if ((target = FindNamedEvent(info.Events, "On Startup"))) target->Script = block;
      } else if (kwimport::SameTextNoCase(name, "On Close")) {
        if ((target = FindNamedEvent(info.Events, "On Shutdown")))
          target->Script = block + target->Script;
      } else if (kwimport::SameTextNoCase(name, "On Destroy")) {
        if ((target = FindNamedEvent(info.Events, "On Shutdown"))) target->Script += block;
      }
      // Reached with null both for an unknown event name and for a project whose list lacks the
      // startup or shutdown event.
      if (!target) LogWarning(where, "Events", name, "Improper event for location.", "");
    }
  }
  if (const CV4Node build = root.Child("BuildSettings")) {
    if (const CV4Node exe = build.Child("ExecutableFilename");
        exe && !kwimport::SameTextNoCase(exe.Text(), "autorun.exe"))
      LogWarning(where, "Build", "Executable filename",
                 "The Kivra 4.0 project file has an executable filename different then "
                 "'autorun.exe'.",
                 "");
    if (build.Has("CreateAutorunINF")) {
      // One old switch sets all three publish settings to the same value.
      const int32_t value = build.Int("CreateAutorunINF");
      m_doc.m_publishSettings.EnableKivraFeatureBTF = value;
      m_doc.m_publishSettings.EnableKivraFeatureCDRW = value;
      m_doc.m_publishSettings.EnableKivraFeatureISO = value;
    }
    if (const CV4Node icon = build.Child("ExternalIcon")) {
      if (icon.Has("Enabled")) info.UseCustomIcon = icon.Int("Enabled");
      if (const std::string path = icon.String("Path"); !path.empty()) {
        std::string relative;
        if (ImportFileExists(path) && m_doc.m_projectResources.AddFileToResources(path, relative)) {
          info.IconFile = relative;
        } else {
          // The original path is kept so the user can see which icon was meant, but the custom
          // icon is switched off, overriding the Enabled value read above.
          LogWarning(where, "Build", "External icon file",
                     "This file could not be imported properly: ", path);
          info.IconFile = path;
          info.UseCustomIcon = 0;
        }
      }
    }
    for (auto [tag, item] :
         {std::pair<const char*, const char*>{"PreBuildStep", "Run before build"},
          {"PostBuildStep", "Run after build"}}) {
      if (build.Child(tag).Int("Run") != 0) LogWarning(where, "Build", item, kNoSuchOption, "");
    }
    if (build.Int("PromptForBuildConfig") != 0)
      LogWarning(where, "Build", "Always prompt before build", kNoSuchOption, "");
    // Logged for every file that has build settings, as there is no single tag to test for.
    LogWarning(where, "Configurations", "Build Configurations", kNoSuchOption, "");
  }
}

// Needs page.Name to be set already, because the warnings use it as their location.
void CImportV4Conversion::ImportPageBackground(const CV4Node& background, CKivraMenuPage& page) {
  const int32_t type = background.Int("Type", 0);
  uint32_t top = background.Color("TopColor", 0xff0000);
  uint32_t bottom = background.Color("BottomColor", 0xffffff);
  const std::string parent = background.String("ParentPage");
  if (background.Int("ShowParentDT") != 0)
    LogWarning(page.Name, "Properties", "Show the parent page at design time.", kNoSuchOption, "");
  const std::string normalName = background.Child("NormalImage").String("Filename");
  // The page has no use for these two images, so their resource names are dropped; the flag only
  // triggers the log line at the end.
  bool extraCopied = false;
  for (const char* tag : {"MouseDownImage", "MouseOverImage"}) {
    const std::string value = background.Child(tag).String("Filename");
    if (value.empty()) continue;
    const std::string path = ResolveImage(value);
    std::string relative;
    if (ImportFileExists(path) && m_doc.m_projectResources.AddFileToResources(path, relative))
      extraCopied = true;
  }
  // The one old parent page supplies both the inherited objects and the inherited background.
  page.InheritObs = page.InheritBG = parent;
  const std::string normalPath = ResolveImage(normalName);
  if (!normalName.empty()) {
    // The full path is stored first and replaced only when the copy succeeds, so after a failed
    // copy the page still names the source image.
    page.ImageFile = normalPath;
    std::string relative;
    if (ImportFileExists(normalPath) &&
        m_doc.m_projectResources.AddFileToResources(normalPath, relative))
      page.ImageFile = relative;
  }
  // For a gradient the two colours change places. With neither colour in the file, mode 1 ends
  // with TopColor 0xffffff and BottomColor 0xff0000, while the other modes keep them the other way
  // round.
  if (SetOldBackgroundKind(page, type)) std::swap(top, bottom);
  page.TopColor = top;
  page.BottomColor = bottom;
  // Modes 0 and 1 do not draw the image, so a missing file is reported only for the image modes 2
  // to 4.
  if (type >= 2 && type <= 4 && !normalName.empty() && !ImportFileExists(normalPath))
    LogWarning(page.Name, "Page Settings", "Normal Image",
               "The image file could not be found: ", normalName);
  if (extraCopied)
    m_log.AppendFormat(
        "\r\nINFO: Mouse Over and Mouse Down page images have been copied into new project.");
}

bool CImportV4Conversion::ImportPages(const CV4Node& root) {
  // Limits the "project is full" warning to one, however many pages are left over.
  bool fullReported = false;
  for (const CV4Node& element : root.Children("Page")) {
    const std::string name = element.String("Name");
    if (name.empty()) continue;
    // Tested before the page is built, so nothing is converted or copied for a page that cannot be
    // added. Unnamed pages were skipped above and never trigger the warning.
    if (m_doc.GetPageCount() >= kMaxPages) {
      if (!fullReported)
        LogWarning(name, "Properties", "Page",
                   "The project already holds the most pages a project can hold; this page and "
                   "the ones after it were not imported.",
                   "");
      fullReported = true;
      continue;
    }
    auto page = std::make_unique<CKivraMenuPage>();
    page->Name = name;
    if (const CV4Node background = element.Child("Background"))
      ImportPageBackground(background, *page);
    for (const CV4Node& object : element.Children("Object")) ImportObject(object, *page);
    for (const CV4Node& event : element.Children("Event")) {
      std::string eventName;
      const std::string block = ConvertV4EventActions(event, eventName);
      if (eventName.empty() || block.empty()) continue;
      // Page events without a counterpart are dropped with no log line, unlike those of objects.
      // Close and Destroy both map to "On Close", so their blocks accumulate there.
      if (const char* target = MapPageEvent(eventName)) {
        for (auto& pageEvent : page->Events)
          if (pageEvent && kwimport::SameTextNoCase(pageEvent->Name, target))
            pageEvent->Script += block;
      }
    }
    m_doc.AppendImportedPage(page);
  }
  return true;
}

void CImportV4Conversion::ImportObject(const CV4Node& element, CKivraMenuPage& page) {
  CV4ObjectConverter converter;
  converter.m_pLog = &m_log;
  converter.m_strSourceFolder = m_strSourceFolder;
  converter.m_strPageName = page.Name;
  // The cache belongs to the conversion and not to the converter, which is new for each object;
  // that way it is shared across all pages.
  converter.m_pButtonFiles = &m_buttonFiles;
  converter.m_pResources = &m_doc.m_projectResources;
  std::unique_ptr<CKivraBaseObject> object = converter.Convert(element);
  // When the converter returns no object, the element's events are dropped with it.
  if (!object) return;
  const MapFn map = EventMapFor(object->Type);
  for (const CV4Node& event : element.Children("Event")) {
    std::string name;
    const std::string block = ConvertV4EventActions(event, name);
    if (name.empty() || block.empty()) continue;
    const char* target = map ? map(name) : nullptr;
    // The warning below covers three cases: a type without a table, a name its table does not
    // know, and a target event missing from the object.
    if (target && AppendToNamedEvent(target, block, &object->Events)) continue;
    LogWarning(page.Name, object->Name, "Events",
               map ? "Event could not be mapped: " : "Improper event for location: ", name);
  }
  // Moved last, because the loop above still uses the object's events and name.
  page.Objects.push_back(std::move(object));
}

bool CImportV4Conversion::ImportMp3Events(const CV4Node& root) {
  const CV4Node player = root.Child("MP3Player");
  for (const CV4Node& event : player.Children("Event")) {
    std::string name;
    const std::string block = ConvertV4EventActions(event, name);
    if (name.empty() || block.empty()) continue;
    // Without any page there is nowhere to put the script, so each event that has a block gets its
    // own warning.
    if (CKivraMenuPage* first = m_doc.GetPage(0)) {
      for (auto& pageEvent : first->Events)
        if (pageEvent && kwimport::SameTextNoCase(pageEvent->Name, "On Audio"))
          pageEvent->Script += block;
    } else {
      LogWarning("MP3 Plaver", "Events", name, "Could not locate initial page.", "");
    }
  }
  return true;
}
