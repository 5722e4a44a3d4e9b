/*
 * Reads a version 3 project into memory and rebuilds it in the document: first the project
 * settings, then the build settings, then the pages with their objects, and at last saves the
 * result as XML. Files named by the old project are added to the document's resources along the
 * way, and what cannot be carried over is logged as a warning while the conversion goes on. Old
 * actions are not translated into working script; they become readable text inside a script
 * comment attached to the matching event. The settings step has to come first, because it sets the
 * defaults and the old source folder that later path lookups rely on.
 */
#include "import/ProjectConverterV3.h"

#include <filesystem>
#include <fstream>

#include "document/DesignDoc.h"
#include "foundation/BuildLog.h"
#include "foundation/Paths.h"
#include "import/ImportText.h"
#include "import/ImportV4Conversion.h"
#include "import/V4ActionConverter.h"
#include "import/V4ObjectConverter.h"
#include "objects/KivraButtonObject.h"
#include "objects/KivraEditFieldObject.h"
#include "objects/KivraHotspotObject.h"
#include "objects/KivraImageObject.h"
#include "objects/KivraParagraphObject.h"
#include "objects/KivraVideoObject.h"
#include "platform/file/ReadFile.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kNoSuchOption = "This option does not exist in Kivra Workshop 5.0.";
// Counted in bytes. ConvertTextBox still reads a file of exactly 350000 bytes and refuses one of
// 350001.
constexpr uintmax_t kMaxTextFileSize = 350000;

// Replaces each %s or %d with the next argument, so numbers must be passed as strings already.
// Inserted text is not scanned again, which keeps a "%s" inside a user's path intact. When the
// arguments run out, further placeholders are copied as they stand.
std::string Format(const char* format, std::initializer_list<std::string> args) {
  std::string out;
  auto arg = args.begin();
  for (const char* p = format; *p; ++p) {
    if (p[0] == '%' && (p[1] == 's' || p[1] == 'd') && arg != args.end()) {
      out += *arg++;
      ++p;
    } else {
      out += *p;
    }
  }
  return out;
}

// Falls back to the first label when the value is negative or too large, so a damaged number still
// gives a printable word: with three labels, 2 gives the third and 3 gives the first. The list
// must not be empty.
const char* Pick(int32_t value, std::initializer_list<const char*> labels) {
  if (value < 0 || size_t(value) >= labels.size()) return *labels.begin();
  return labels.begin()[value];
}

// Describes one old action as a line of text ending in CRLF. The labels are worked out up front
// from fields that several action types share, whether or not the type uses them. A type without a
// case gives an empty string, so ConvertActions adds no line for it.
std::string ActionLine(const CActionData& a) {
  const std::string state = GetWindowStateLabel(a.WindowState);
  const std::string wait = a.Wait ? "Synchronous" : "Asynchronous";
  // The MP3 actions take their repeat choice from WindowState, the same field the program and
  // document actions print as a window state.
  const std::string repeat = a.WindowState ? "Repeat" : "Do not repeat";
  const std::string root =
      Pick(a.RootKey, {"HKEY_CLASSES_ROOT", "HKEY_CURRENT_CONFIG", "HKEY_CURRENT_USER",
                       "HKEY_LOCAL_MACHINE", "HKEY_USERS"});
  const std::string write = Pick(
      a.WriteMode, {"Overwrite", "Do not Overwrite", "Prepend", "Prepend if our data not found",
                    "Append", "Append if our data not found", "Increment", "Decrement"});
  const std::string operation =
      Pick(a.RegistryOp, {"Create Key", "Delete Key", "Set Value", "Delete Value"});
  auto flag = [](int32_t v) { return std::string(v ? "TRUE" : "FALSE"); };
  // Value 3 is answered before Pick is called, so the fourth label only holds a place that keeps
  // value 4 on "Product version string".
  const std::string result = a.SearchResult == 3
                                 ? "TRUE"
                                 : Pick(a.SearchResult, {"Full path", "Drive and folder", "Drive",
                                                         "Full path", "Product version string"});
  switch (a.Type) {
    case 1:
      return Format("Execute Program (\"%s\",\"%s\",\"%s\",\"%s\",%d)\r\n",
                    {a.Target, a.Arguments, a.WorkingFolder, state, std::to_string(a.ProgramFlag)});
    case 2:
      return Format("Open Document (\"%s\",\"%s\")\r\n", {a.Target, state});
    case 3:
      return Format("Open URL  (\"%s\",\"%s\")\r\n", {a.Target, state});
    case 4:
      return Format("Print Document  (\"%s\",\"%s\")\r\n", {a.Target, state});
    case 5:
      return Format("Explore Folder  (\"%s\",\"%s\")\r\n", {a.Target, state});
    case 6:
      return Format("Play Multimedia  (\"%s\",\"%s\")\r\n", {a.Target, state});
    case 7:
      return Format("Custom Verb  (\"%s\",\"%s\",\"%s\")\r\n", {a.Target, a.Verb, state});
    case 8:
      return Format("Jump to page  (\"%s\")\r\n", {a.PageName});
    case 9:
      return "Close/Exit ()\r\n";
    case 10:
      return Format("Play WAV File  (\"%s\",\"%s\")\r\n", {a.Target, wait});
    case 12:
      return Format(
          "Modify Registry  (\"%s\",\"%s\",\"%s\",\"%s\",\"%s\",\"%s\",\"%s\",\"%s\")\r\n",
          {operation, root, a.Key, a.ValueName, a.StringValue ? "REG_SZ" : "REG_DWORD", a.ValueData,
           write, a.WriteData});
    case 13:
      return Format("Modify INI File  (\"%s\",\"%s\",\"%s\",\"%s\",\"%s\",\"%s\",\"%s\")\r\n",
                    {"Create Key", a.Target, a.Section, a.Key, a.ValueData, write, a.WriteData});
    case 14:
      return Format(
          "Read From Registry  (\"%s\",\"%s\",\"%s\",\"%s\",\"%s\",\"%s\",\"%s\",\"%s\")\r\n",
          {a.Variable, a.DefaultValue, root, a.Key, a.Section, a.Key, a.ValueName,
           flag(a.ReadFlag)});
    case 15:
      return Format("Read From INI File  (\"%s\",\"%s\",\"%s\",\"%s\",\"%s\")\r\n",
                    {a.Variable, a.DefaultValue, a.Target, a.Section, a.Key});
    case 16:
      return Format(
          "Search For File  "
          "(\"%s\",\"%s\",\"%s\",\"%s\",\"%s\",\"%s\",\"%s\",\"%s\",\"%s\",\"%s\")\r\n",
          {a.Variable, a.DefaultValue, a.MessageText, a.Target, a.SearchFile,
           Pick(a.SearchDrives,
                {"Fixed Drives", "Fixed and network drives", "Priority search paths only"}),
           result, flag(a.SearchFlag), a.Key, a.MessageText});
    case 17:
      return Format("Assign Value (\"%s\",\"%s\")\r\n", {a.Variable, a.ValueData});
    case 18:
      return Format("Dialog Get Into (\"%s\",\"%s\",\"%s\",\"%s\",\"%s\")\r\n",
                    {a.Variable, a.DefaultValue, a.DialogTitle, a.MessageText,
                     Pick(a.BrowseKind, {"None", "File", "Folder"})});
    case 19:
      return Format("Dialog Show Message (\"%s\",\"%s\")\r\n", {a.DialogTitle, a.MessageText});
    case 20:
      return Format("Show Object (\"%s\")\r\n", {a.ObjectName});
    case 21:
      return Format("Hide Object (\"%s\")\r\n", {a.ObjectName});
    case 22:
      return "Window Minimize ()\r\n";
    case 23:
      return "Window Restore ()\r\n";
    case 24:
      return Format("Dialog Get Password (\"%s\",\"%s\",\"%s\",\"%d\",\"%s\")\r\n",
                    {a.DialogTitle, a.MessageText, a.DialogText, std::to_string(a.Attempts),
                     flag(a.PasswordDialog)});
    case 25:
      return Format("Play AVI Object (\"%s\")\r\n", {a.ObjectName});
    case 26:
      return Format("Pause AVI Object (\"%s\")\r\n", {a.ObjectName});
    case 27:
      return Format("Stop AVI Object (\"%s\")\r\n", {a.ObjectName});
    case 28:
      return "Window Refresh ()\r\n";
    case 29:
      return Format("Play WAV Reference  (\"%s\",\"%s\")\r\n", {a.Target, wait});
    case 30:
      return "Stop WAV ()\r\n";
    case 31:
      return Format("Play MP3 File (\"%s\",\"%s\")\r\n", {a.Target, repeat});
    case 32:
      return Format("Play MP3 Reference (\"%s\",\"%s\")\r\n", {a.Target, repeat});
    case 34:
      return "Stop MP3 ()\r\n";
    case 35:
      return "Pause MP3 ()\r\n";
    case 36:
      return "Page Forward ()\r\n";
    case 37:
      return "Page Backward ()\r\n";
    case 38:
      return "Page First ()\r\n";
    case 39:
      return "Page Last ()\r\n";
    case 40:
      return "Page Previous ()\r\n";
    case 41:
      return "Page Start ()\r\n";
    case 43:
      return Format("Dialog Yes/No (\"%s\",\"%s\",\"%s\")\r\n",
                    {a.Variable, a.DialogTitle, a.MessageText});
    default:
      return {};
  }
}

// Tells ConvertActions for which types Target is also to be added to the resources. The numbers
// are the case values of ActionLine, so the two must be kept in step when a type changes.
bool CopiesFile(int32_t type) {
  return (type >= 1 && type <= 7) || type == 10 || type == 13 || type == 15 || type == 29 ||
         type == 31 || type == 32;
}

// Builds up to three bracketed clauses, for the operating system, language and variables, joined
// by " AND ". The result is empty when the action has no restriction, and the caller then writes
// no conditions line.
std::string ConditionText(const CActionData& a) {
  std::string text;
  // Six bits stand for six systems, and all of them set means no restriction. A mask of 0x30 has
  // bits 4 and 5 set and gives "(WindowsME OR WindowsXP)", once the trailing " OR " has been cut
  // off.
  if ((a.OperatingSystems & 0x3F) != 0x3F) {
    text = "(";
    const char* words[] = {"Windows95 OR ",   "Windows98 OR ", "WindowsNT4 OR ",
                           "Windows2000 OR ", "WindowsME OR ", "WindowsXP OR "};
    for (int bit = 0; bit < 6; ++bit)
      if (a.OperatingSystems & (1 << bit)) text += words[bit];
    if (text.size() > 4 && text.compare(text.size() - 4, 4, " OR ") == 0)
      text.resize(text.size() - 4);
    text += ")";
  }
  if (a.Language != 0) {
    text += text.empty() ? "(" : " AND (";
    // The cast prints the stored bits as an unsigned number, so -1 would appear as 4294967295.
    text += "SystemLanguage == " + std::to_string(uint32_t(a.Language)) + ")";
  }
  if (!a.Conditions.empty()) {
    text += text.empty() ? "(" : " AND (";
    const char* comparisons[] = {" = ", " > ", " < ", " >= ", " <= ", " <> "};
    for (const auto& c : a.Conditions) {
      if (!c) continue;
      // The range check guards the table lookup; an unknown comparison leaves the operator out and
      // the variable and value stand side by side.
      const char* cmp = c->Comparison >= 0 && c->Comparison <= 5 ? comparisons[c->Comparison] : "";
      text += "(" + c->Variable + cmp + c->Value + ") AND ";
    }
    // Each condition was written with a trailing " AND ", so the last one is cut here. Two
    // conditions end up as "((A = 1) AND (B > 2))". If every entry was null there is nothing to
    // cut, which is why the ending is tested first.
    if (text.size() >= 5 && text.compare(text.size() - 5, 5, " AND ") == 0)
      text.resize(text.size() - 5);
    text += ")";
  }
  return text;
}

void CopyFont(const CMenuButton& old, CQXFont& font) {
  font.FontName = old.FontFace;
  font.Height = old.FontHeight;
  font.Weight = old.FontWeight;
  font.Italic = old.Italic;
  font.Underline = old.Underline;
  font.StrikeOut = old.StrikeOut;
  font.CharacterSet = old.CharSet;
  font.AntiAlias = 1;
}

// Fills what all object kinds share and leaves Type and the special fields to the caller. It has
// to run before events are converted or warnings logged, since both use object.Name, and before
// any adjustment of the rectangle.
void CopyCommonFields(const CMenuButton& old, CKivraBaseObject& object) {
  object.Name = old.Name;
  object.Left = old.Left;
  object.Top = old.Top;
  object.Right = old.Right;
  object.Bottom = old.Bottom;
  object.ToolTip = old.ToolTip;
  object.Cursor = old.Cursor;
  object.VisibleAtDesignTime = old.VisibleAtDesignTime;
  object.VisibleAtRunTime = 1;
  object.Locked = old.Locked;
}

}  // namespace

std::string GetWindowStateLabel(int32_t state) {
  return state == 1 ? "Minimized" : state == 2 ? "Maximized" : "Normal";
}

// The log is optional; without one the warning is dropped and the conversion carries on.
void CProjectConverterV3::LogWarning(const std::string& where, const std::string& part,
                                     const std::string& item, const std::string& text,
                                     const std::string& extra) {
  if (m_pLog) m_pLog->AppendLine(FormatImportWarning(where, part, item, text, extra));
}

// Clearing relative first means a missing file leaves it empty instead of holding a path from an
// earlier call. The existence test comes first, so missing files never reach the resources.
bool CProjectConverterV3::AddFile(const std::string& path, std::string& relative) {
  relative.clear();
  return ImportFileExists(path) && m_doc.m_projectResources.AddFileToResources(path, relative);
}

// A path that exists is used unchanged. Otherwise the source placeholders and leading backslashes
// are removed and the rest is put below the old source folder: with the folder "C:\Old",
// "%SrcDir%\Img\a.bmp" becomes "C:\Old\Img\a.bmp". The result may not exist, so callers still
// check it through AddFile. An empty path yields the folder itself with a backslash, so callers
// test for empty first.
std::string CProjectConverterV3::SourcePathRule(const std::string& path) const {
  if (ImportFileExists(path)) return path;
  std::string rest = path;
  for (const char* prefix : {"%SrcDir%", "%SrcDrv%"})
    if (rest.rfind(prefix, 0) == 0) rest.erase(0, std::string_view(prefix).size());
  // When only backslashes are left, the search returns npos and the erase empties the whole
  // string.
  rest.erase(0, rest.find_first_not_of('\\'));
  if (rest.find_first_not_of('\\') == std::string::npos) rest.clear();
  return RemoveTrailingSeparators(m_strOldSourceFolder) + "\\" + rest;
}

// Returns the loader's code unchanged when loading fails, before the document has been touched.
// ConvertProject compares the result with the RUN_ constants, so the loader's values and those
// constants must agree. After a failed save the document keeps the converted content; nothing is
// rolled back.
int CProjectConverterV3::Run(const std::string& sourcePath, const std::string& sourceFolder,
                             const std::string& newProjectPath) {
  m_strSourcePath = sourcePath;
  m_strSourceFolder = sourceFolder;
  m_strNewProjectPath = newProjectPath;
  // Starts from an empty project so that nothing from an earlier run is left in the fields.
  m_file = CV3Project();
  const int loaded = LoadV3Project(sourcePath, m_file);
  if (loaded != V3_LOAD_OK) return loaded;
  ConvertProjectSettings();
  ConvertBuildSettings();
  ConvertPages();
  return m_doc.SaveProjectXml(newProjectPath, true) ? RUN_OK : RUN_SAVE_FAILED;
}

// Must run before the other conversion steps: SetDefaults would otherwise come after the icon
// settings and window title they write, and SourcePathRule needs the old source folder stored
// here.
void CProjectConverterV3::ConvertProjectSettings() {
  CKivraProjectInfo& info = m_doc.m_projectInfo;
  const CProjectInfo& old = m_file.Project;
  const std::string where = "Project Settings";
  info.SetDefaults();
  m_strOldSourceFolder = old.SourceFolder;
  // The border decides first: with one, the title bar selects style 0 or 1, and FullScreen is not
  // looked at. Without a border, FullScreen selects 3 and otherwise the style is 2.
  info.WindowStyle = old.Border ? (old.TitleBar ? 0 : 1) : (old.FullScreen ? 3 : 2);
  info.Width = old.Width;
  info.Height = old.Height;
  struct SScreen {
    int32_t flag;
    const std::string& image;
    const char* item;
    const char* imageItem;
  };
  // Both screens have no counterpart in the new project, so they are only logged, but their images
  // are still added to the resources. The struct refers to strings in m_file, which outlive the
  // loop.
  for (const SScreen& s :
       {SScreen{old.Splash, old.SplashImage, "Splash Screen", "Splash Screen Image"},
        SScreen{old.Credits, old.CreditsImage, "Credits Screen", "Credits Screen Image"}}) {
    if (!s.flag) continue;
    LogWarning(where, "General", s.item, kNoSuchOption, "");
    if (s.image.empty()) continue;
    // A name that does not exist as given is looked up in the Resources folder of the source. The
    // names are simply joined, so m_strSourceFolder must end with a separator.
    const std::string path =
        ImportFileExists(s.image) ? s.image : m_strSourceFolder + "Resources\\" + s.image;
    std::string relative;
    if (!AddFile(path, relative))
      LogWarning(where, "General", s.imageItem, "This file could not be imported properly: ", path);
  }
  if (!old.IntroVideo.empty()) {
    CIntroVideoSettings& intro = info.IntroVideo;
    const std::string path = SourcePathRule(old.IntroVideo);
    std::string relative;
    if (AddFile(path, relative)) {
      intro.VideoFileName = relative;
      intro.UseIntroVideo = 1;
    } else {
      LogWarning(where, "Intro Video", "AVI Video File",
                 "This file could not be imported properly: ", path);
      // The intro is switched off when its file is missing, yet the settings below are still
      // carried over.
      intro.UseIntroVideo = 0;
    }
    intro.VideoType = 0;
    intro.TitleBar = 0;
    intro.UseBorder = 0;
    intro.BackgroundColor = uint32_t(old.IntroBackground);
    intro.AllowClickToSkip = old.IntroClickSkips;
    intro.WindowMode = old.IntroWindowMode ? 1 : 0;
    // The mode numbers differ between the versions: 0, 1, 2 and 3 become 1, 3, 2 and 4. Old mode 1
    // also overrides the WindowMode set just above, and only mode 3 carries a size. An unknown
    // mode leaves MediaMode as it was.
    switch (old.IntroMode) {
      case 0:
        intro.MediaMode = 1;
        break;
      case 1:
        intro.MediaMode = 3;
        intro.WindowMode = 0;
        break;
      case 2:
        intro.MediaMode = 2;
        break;
      case 3:
        intro.MediaMode = 4;
        intro.MediaWidth = old.IntroWidth;
        intro.MediaHeight = old.IntroHeight;
        break;
      default:
        break;
    }
  }
  // Logged for every project, whatever its settings.
  LogWarning(where, "Startup Page", "Language", kNoSuchOption, "");
  AppendToNamedEvent("On Startup", ConvertActions(&old.OnStart, "Project", "On Startup", "Actions"),
                     &info.Events);
  AppendToNamedEvent("On Shutdown", ConvertActions(&old.OnEnd, "Project", "On Shutdown", "Actions"),
                     &info.Events);
}

// Writes to both the publish settings and the project info, so it depends on the defaults having
// been set already.
void CProjectConverterV3::ConvertBuildSettings() {
  CPublishSettings& publish = m_doc.m_publishSettings;
  CKivraProjectInfo& info = m_doc.m_projectInfo;
  publish.EXEName = m_file.ExecutableName;
  // Storing in a subfolder called exactly "Data" passes without a warning; any other name is
  // reported as lost.
  if (m_file.StoreInSubfolder && m_file.Subfolder != "Data")
    LogWarning("Build", "Settings", "Store output in subfolder", kNoSuchOption, "");
  // One old switch drives all three new ones.
  publish.EnableKivraFeatureBTF = publish.EnableKivraFeatureCDRW = publish.EnableKivraFeatureISO =
      m_file.AutorunFeature;
  info.UseCustomIcon = m_file.UseCustomIcon;
  if (!m_file.IconFile.empty()) {
    std::string relative;
    if (AddFile(m_file.IconFile, relative)) {
      info.IconFile = relative;
    } else {
      LogWarning("Project Settings", "General", "External icon file",
                 "This file could not be imported properly: ", m_file.IconFile);
      // The old path stays visible in the settings, while the flag copied from the project above
      // is turned off so that the absent icon is not used.
      info.IconFile = m_file.IconFile;
      info.UseCustomIcon = 0;
    }
  }
}

// Builds each page completely, with its events and objects, before offering it to the document.
void CProjectConverterV3::ConvertPages() {
  for (size_t i = 0; i < m_file.Pages.size(); ++i) {
    const CPageInfo& old = *m_file.Pages[i];
    auto page = std::make_unique<CKivraMenuPage>();
    page->Name = old.Name;
    // Both colours start out equal; the second colour is applied only when SetOldBackgroundKind
    // reports that the background mode uses it.
    page->TopColor = page->BottomColor = uint32_t(old.Color);
    page->InheritObs.clear();
    page->InheritBG.clear();
    if (SetOldBackgroundKind(*page, old.BackgroundMode))
      page->BottomColor = uint32_t(old.SecondColor);
    // Holds the old path until the copy below succeeds and replaces it with the path inside the
    // resources.
    page->ImageFile = old.NormalImage;
    std::string relative;
    if (ImportFileExists(old.NormalImage)) {
      if (m_doc.m_projectResources.AddFileToResources(old.NormalImage, relative)) {
        page->ImageFile = relative;
      } else {
        LogWarning(old.Name, "Page Settings", "Normal Image",
                   "The image file could not be found: ", old.NormalImage);
      }
    }
    // The page gets no field for this image; the file is only kept among the resources.
    if (ImportFileExists(old.HighlightImage) &&
        !m_doc.m_projectResources.AddFileToResources(old.HighlightImage, relative))
      LogWarning(old.Name, "Page Settings", "Highligh Image",
                 "The image file could not be found: ", old.HighlightImage);
    // The new project has one window title, so the first page supplies it and the titles of later
    // pages are not used.
    if (i == 0) m_doc.m_projectInfo.WindowTitle = old.Title;
    AppendToNamedEvent("On Show", ConvertActions(&old.OnShow, old.Name, "On Show", "Actions"),
                       &page->Events);
    AppendToNamedEvent("On Close", ConvertActions(&old.OnClose, old.Name, "On Close", "Actions"),
                       &page->Events);
    for (const auto& button : old.Objects) {
      if (!button) continue;
      // An object of an unknown kind comes back as null and is left out, while the rest of the
      // page is kept.
      if (std::unique_ptr<CKivraBaseObject> object = ConvertObject(*button, old.Name))
        page->Objects.push_back(std::move(object));
    }
    // Once a page is refused, the remaining ones are not tried, and Run goes on to save the pages
    // added so far.
    if (!m_doc.AppendImportedPage(page)) break;
  }
}

// Turns an action list into one Lua block comment, so the old actions can be read in the new
// project but do not run. A single Close action gives the heading, "Close/Exit ()" and the closing
// "--]]". As a side effect, files named by the actions are added to the resources; where, part and
// item only label the warnings for them. A null or empty list gives an empty string.
std::string CProjectConverterV3::ConvertActions(const CV3ActionList* actions,
                                                const std::string& where, const std::string& part,
                                                const std::string& item) {
  if (!actions || actions->empty()) return {};
  std::string block = "--[[Converted from Kivra Menuworks 3.0\r\n\r\n";
  for (const auto& action : *actions) {
    if (!action) continue;
    if (const std::string conditions = ConditionText(*action); !conditions.empty())
      block += "Conditions: " + EscapeLongCommentText(conditions) + "\r\n";
    if (CopiesFile(action->Type)) ImportReferencedFile(action->Target, where, part, item);
    // The text comes from the old project, and a "]]" in it would end the block comment early and
    // turn the rest into script, hence the escaping here and for the conditions.
    block += EscapeLongCommentText(ActionLine(*action));
  }
  return block + "--]]";
}

void CProjectConverterV3::ImportReferencedFile(const std::string& path, const std::string& where,
                                               const std::string& part, const std::string& item) {
  // An empty target has to stop here, because SourcePathRule would turn it into the source folder.
  if (path.empty()) return;
  const std::string resolved = SourcePathRule(path);
  std::string relative;
  if (!AddFile(resolved, relative))
    LogWarning(where, part, item, "The file could not be found:", resolved);
}

// Version 3 has one kind for images and buttons. An image without a highlight picture becomes a
// plain image object, and one with it becomes a button, which can show a second state.
std::unique_ptr<CKivraBaseObject> CProjectConverterV3::ConvertObject(const CMenuButton& old,
                                                                     const std::string& page) {
  switch (old.Kind) {
    case 0:
      return old.HighlightImage.empty() ? ConvertImage(old, page) : ConvertButton(old, page);
    case 1:
      return ConvertParagraph(old, page);
    case 2:
      return ConvertHotspot(old, page);
    case 3:
      return ConvertVideo(old, page);
    case 4:
      return ConvertTextBox(old, page);
    default:
      return nullptr;
  }
}

// Files the three mouse action lists under their new event names. The event name also serves as
// the item in warnings, and object.Name must have been copied by then.
void CProjectConverterV3::AppendMouseEvents(const CMenuButton& old, const std::string& page,
                                            CKivraBaseObject& object) {
  for (auto [list, name] : {std::pair<const CV3ActionList*, const char*>{&old.OnClick, "On Click"},
                            {&old.OnEnter, "On Enter"},
                            {&old.OnLeave, "On Leave"}})
    AppendToNamedEvent(name, ConvertActions(list, page, object.Name, name), &object.Events);
}

std::unique_ptr<CKivraBaseObject> CProjectConverterV3::ConvertImage(const CMenuButton& old,
                                                                    const std::string& page) {
  if (m_pLog)
    m_pLog->AppendFormat("\r\nINFO: 3.0 Image Object imported as Kivra Workshop 5.0 Image Object.");
  auto image = std::make_unique<CKivraImageObject>();
  CopyCommonFields(old, *image);
  image->Type = 3;
  if (!old.NormalImage.empty()) {
    std::string relative;
    if (AddFile(SourcePathRule(old.NormalImage), relative)) {
      image->Filename = relative;
    } else {
      LogWarning(page, image->Name, "Normal Image",
                 "The file could not be found:", old.NormalImage);
      // Keeps the old path, so the object still shows which picture it was meant to have.
      image->Filename = old.NormalImage;
    }
  }
  // The old field has two uses: here and for buttons it switches transparency, while
  // ConvertTextBox reads it as the sign of a custom font.
  image->UseTransColor = old.TransparentOrCustomFont;
  image->TransClr = uint32_t(old.TransparentColor);
  AppendMouseEvents(old, page, *image);
  return image;
}

// Combines the separate old pictures into one button file. If that fails, the object is still
// returned, with its position and events but no file name.
std::unique_ptr<CKivraBaseObject> CProjectConverterV3::ConvertButton(const CMenuButton& old,
                                                                     const std::string& page) {
  if (m_pLog)
    m_pLog->AppendFormat(
        "\r\nINFO: 3.0 Image Object imported as Kivra Workshop 5.0 Button Object.");
  auto button = std::make_unique<CKivraButtonObject>();
  CopyCommonFields(old, *button);
  button->Type = 0;
  CV4ButtonImageSet set;
  // Adds the picture to the resources but returns its path on disk, since the button is built from
  // the source pictures. The path is returned even after a warning, so BuildButtonFile decides
  // whether the set can be used.
  auto resolve = [&](const std::string& value, const char* item) {
    if (value.empty()) return std::string();
    const std::string path = SourcePathRule(value);
    std::string relative;
    if (!AddFile(path, relative))
      LogWarning(page, button->Name, item, "The file could not be found:", value);
    return path;
  };
  set.NormalPath = resolve(old.NormalImage, "Normal Image");
  set.NormalTrans = set.DownTrans = set.OverTrans = old.TransparentOrCustomFont;
  set.NormalColor = set.DownColor = set.OverColor = uint32_t(old.TransparentColor);
  // The old project has a single highlight picture, which serves for both the pressed and the
  // mouse-over state.
  set.DownPath = set.OverPath = resolve(old.HighlightImage, "Highlight Image");
  CV4ObjectConverter maker;
  // The maker needs the resources before BuildButtonFile is called.
  maker.m_pResources = &m_doc.m_projectResources;
  if (maker.BuildButtonFile(set)) {
    button->Filename = set.Result;
  } else {
    LogWarning(page, button->Name, "Button File",
               "The image object could not be converted into a button.", "");
    button->Filename.clear();
  }
  AppendMouseEvents(old, page, *button);
  return button;
}

std::unique_ptr<CKivraBaseObject> CProjectConverterV3::ConvertParagraph(const CMenuButton& old,
                                                                        const std::string& page) {
  auto text = std::make_unique<CKivraParagraphObject>();
  CopyCommonFields(old, *text);
  // Enlarges the copied rectangle by 5 to the right and 7 at the bottom, so a box ending at 100,
  // 40 now ends at 105, 47. This must follow CopyCommonFields, which would overwrite it.
  text->Right += 5;
  text->Bottom += 7;
  text->Type = 2;
  text->Text = old.Text;
  text->NormalColor = uint32_t(old.TextColor);
  text->HighlightColor = text->MouseDownColor = uint32_t(old.HighlightColor);
  text->Alignment = old.Alignment;
  CopyFont(old, text->Font);
  text->VSMode = 2;
  text->HSMode = 2;
  AppendMouseEvents(old, page, *text);
  return text;
}

std::unique_ptr<CKivraBaseObject> CProjectConverterV3::ConvertHotspot(const CMenuButton& old,
                                                                      const std::string& page) {
  auto hotspot = std::make_unique<CKivraHotspotObject>();
  CopyCommonFields(old, *hotspot);
  hotspot->Type = 8;
  // For hotspots this field means the highlight pane, which is only reported; ConvertTextBox uses
  // the same field to choose typed text over a file.
  if (old.PaneOrTyped)
    LogWarning(page, hotspot->Name, "Show highlight pane on mouse over",
               "This option does not exist for hotspot objects in Kivra Workshop 5.0.", "");
  AppendMouseEvents(old, page, *hotspot);
  return hotspot;
}

std::unique_ptr<CKivraBaseObject> CProjectConverterV3::ConvertVideo(const CMenuButton& old,
                                                                    const std::string& page) {
  auto video = std::make_unique<CKivraVideoObject>();
  CopyCommonFields(old, *video);
  video->Type = 5;
  video->SizeMode = 0;
  if (!old.VideoFile.empty()) {
    std::string relative;
    if (AddFile(SourcePathRule(old.VideoFile), relative)) {
      video->MovieFile = relative;
    } else {
      LogWarning(page, video->Name, "AVI Video File name",
                 "The file could not be found:", old.VideoFile);
      video->MovieFile = old.VideoFile;
    }
  }
  video->AutoStart = old.AutoStart;
  video->ShowBorder = old.ShowBorder;
  video->ShowControls = 0;
  video->ButtonMode = 0;
  // For a video the OnEnter list is taken as the actions to run at the end of playback. That is
  // why the lists are handled here and not by AppendMouseEvents, which would file this one under
  // "On Enter".
  AppendToNamedEvent("On Finish", ConvertActions(&old.OnEnter, page, video->Name, "On Finish"),
                     &video->Events);
  AppendToNamedEvent("On Click", ConvertActions(&old.OnClick, page, video->Name, "On Click"),
                     &video->Events);
  return video;
}

// Version 3 could load the text from a file when the menu ran; here the file's content is read
// once, during the import, and stored in the object as fixed, read-only text.
std::unique_ptr<CKivraBaseObject> CProjectConverterV3::ConvertTextBox(const CMenuButton& old,
                                                                      const std::string& page) {
  auto box = std::make_unique<CKivraEditFieldObject>();
  CopyCommonFields(old, *box);
  box->Type = 7;
  box->Mode = 0;
  box->ReadOnly = 1;
  box->Style = 1;
  // Typed text is used when it was chosen or when no file is named, so the branch below can count
  // on a file name.
  if (old.PaneOrTyped == 1 || old.TextBoxFile.empty()) {
    box->Text = old.Text;
  } else {
    const std::string path = SourcePathRule(old.TextBoxFile);
    std::string relative;
    if (!AddFile(path, relative)) {
      LogWarning(page, box->Name, "Load from file at runtime",
                 "The file could not be found:", old.TextBoxFile);
      // The message becomes the content of the box, so the gap shows in the project as well as in
      // the log.
      box->Text = "The file could not be found: " + old.TextBoxFile;
    } else {
      // The old path may differ in case from the name on disk, and the size query and the open
      // below need the real spelling on a case-sensitive file system.
      const std::string native = FindExistingPathNoCase(path);
      std::error_code ec;
      const uintmax_t size = fs::file_size(native, ec);
      // A FIFO or a device never opens, as a folder does not.
      const platform::CFileDescriptor checked(platform::OpenRegularFile(native));
      std::ifstream in;
      // Opens the stream through the descriptor already checked, not by name again, so the
      // descriptor must stay open until this is done.
      if (checked.IsOpen()) in.open(platform::DescriptorPath(checked.Get()), std::ios::binary);
      if (!ec && in && size > kMaxTextFileSize) {
        LogWarning(page, box->Name, "Reading file contents",
                   "The specified file is too large to be imported:", old.TextBoxFile);
      } else if (!ec && in) {
        std::string text(size_t(size), '\0');
        in.read(text.data(), std::streamsize(text.size()));
        // The buffer was sized from an earlier query; if fewer bytes were read, the unused zeros
        // are cut off before decoding.
        text.resize(size_t(in.gcount()));
        box->Text = kwimport::DecodeOldText(std::move(text));
      }
    }
  }
  box->VerticalScrollbar = old.VerticalScrollbar;
  box->HorizontalScrollbar = old.HorizontalScrollbar;
  box->RightToLeftReadingOrder = old.RightToLeft;
  // Gives 0 without a border, and otherwise 2 or 1 depending on BorderKind, which has no effect
  // when HasBorder is off.
  box->BorderStyle = !old.HasBorder ? 0 : old.BorderKind ? 2 : 1;
  box->TextColor = uint32_t(old.TextColor);
  // In a text box the old highlight colour is the background colour.
  box->BackgroundColor = uint32_t(old.HighlightColor);
  box->Alignment = old.Alignment;
  // Without a custom font the box keeps the font it was created with.
  if (old.TransparentOrCustomFont) CopyFont(old, box->Font);
  return box;
}

// Adds a log line of its own only for a damaged project file, with the converter's error text; any
// other failure is reported to the caller just as false.
bool CImportV3Conversion::ConvertProject() {
  CProjectConverterV3 converter(m_doc, &m_log);
  const int rc = converter.Run(m_strSourcePath, m_strSourceFolder, m_strNewProjectPath);
  if (rc == CProjectConverterV3::RUN_DAMAGED)
    m_log.AppendFormat("\r\nERROR: The project file is damaged: %s",
                       converter.GetErrorText().c_str());
  return rc == CProjectConverterV3::RUN_OK;
}
