// The build's collecting steps: object, action and transition plug-ins with the files they
// depend on, skin images and fonts, gathered from the document's pages into the output.
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "document/DesignDoc.h"
#include "foundation/BuildLog.h"
#include "foundation/Paths.h"
#include "foundation/SafeReplace.h"
#include "foundation/StringUtil.h"
#include "foundation/TextCodec.h"
#include "foundation/XmlDocument.h"
#include "foundation/XmlValues.h"
#include "objects/DesignObjectType.h"
#include "objects/EmbeddedFont.h"
#include "objects/KivraButtonObject.h"
#include "objects/KivraEditFieldObject.h"
#include "objects/KivraParagraphObject.h"
#include "objects/KivraPluginObject.h"
#include "objects/KivraTextObject.h"
#include "objects/KivraVideoObject.h"
#include "platform/file/ReadFile.h"
#include "plugins/sdk/QXPluginObject.h"

namespace fs = std::filesystem;

namespace {

// Gathers the files that pages and the project refer to into the output's plug-in folder, and the
// fonts that page objects use into a font list. Each file collector builds a list without repeats,
// prepares the output folder and then copies, stopping at the first copy that fails. Plug-ins and
// transitions first pass through GetPluginDependencies, which loads the library and appends the
// files it names to the same list, so that they are copied along with it. Shared helpers find
// names regardless of case, replace what is already at the target and turn the outcome into a log
// line.
constexpr int32_t kDependenciesBufferSize = 100;

bool EqualsNoCase(const std::string& a, const std::string& b) { return AsciiUpper(a) == AsciiUpper(b); }

void Count(int* errors) {
  if (errors) ++*errors;
}

bool Contains(const std::vector<std::string>& list, const std::string& item) {
  return std::find(list.begin(), list.end(), item) != list.end();
}

// The error texts of one kind of file ("plugin", "transition", "skin").
struct SCopyMessages {
  // Each text needs one "%s" for the file name. ReportCopy uses locate and remove as format
  // strings but fills copy by searching for the "%s", and std::string::replace would throw if it
  // were not there.
  const char* locate;
  const char* remove;
  const char* copy;
};

constexpr SCopyMessages kPluginMessages{"ERROR: Could not locate plugin file: \"%s\"",
                                        "ERROR: Could not delete existing plugin file: \"%s\"",
                                        "ERROR: Could not copy plugin file: \"%s\""};
constexpr SCopyMessages kTransitionMessages{
    "ERROR: Could not locate transition file: \"%s\"",
    "ERROR: Could not delete existing transition file: \"%s\"",
    "ERROR: Could not copy transition file: \"%s\""};
constexpr SCopyMessages kSkinMessages{"ERROR: Could not locate skin file: \"%s\"",
                                      "ERROR: Could not delete existing skin file: \"%s\"",
                                      "ERROR: Could not copy skin file: \"%s\""};

// The output is read on Windows, where names differ by case only in looks: a folder or file
// already there under another case is the one meant.
std::string ResolveTargetNoCase(const std::string& path) {
  const std::string existing = FindExistingPathNoCase(path);
  if (!existing.empty()) return existing;
  // Climbs to the nearest folder that exists and adds the remaining names as given: with only
  // /out/Plugins on disk, /out/plugins/New/a.dll becomes /out/Plugins/New/a.dll.
  const std::string parent = FolderOfPath(path);
  // Ends the recursion where no shorter parent is left, as at a root, which would otherwise be
  // asked for again and again.
  if (parent.empty() || parent.size() >= path.size()) return path;
  return ResolveTargetNoCase(parent) + "/" + NameOfPath(path);
}

// kMissing and kNotDeletable are decided before any copying. kFailed covers the copy itself and,
// in CopyRelativeFiles, a name that has no valid place in the output.
enum class CopyResult { kCopied, kMissing, kNotDeletable, kFailed };

// Replaces whatever lies at the target (a read-only file included) with a copy of the source.
// What is no regular file (a FIFO, a device) is missing, and never waited on.
// error receives the system's errno of a failed copy.
CopyResult ReplaceWithCopy(const std::string& source, const std::string& target,
                           int* error = nullptr) {
  // The source is checked before the target is touched, so a missing source leaves an earlier copy
  // in place.
  if (source.empty() || platform::CheckRegularFile(source) != 0) return CopyResult::kMissing;
  std::error_code ec;
  struct stat st;
  // lstat reports a link itself and not what it points to, so a dangling link at the target is
  // noticed and removed as well.
  if (::lstat(target.c_str(), &st) == 0) {
    ::chmod(target.c_str(), st.st_mode | S_IWUSR);
    if (!fs::remove(target, ec) || ec) return CopyResult::kNotDeletable;
  }
  // The error code is not looked at here; a folder that could not be created shows up as a failed
  // copy just below.
  fs::create_directories(fs::path(target).parent_path(), ec);
  const int copyError = platform::CopyRegularFile(source, target, false);
  if (error) *error = copyError;
  return copyError == 0 ? CopyResult::kCopied : CopyResult::kFailed;
}

// Logs the copy's error; counts the locate error only when asked. False after any error.
// A failed copy names the file it could not write and the system's reason.
bool ReportCopy(CopyResult result, const std::string& source, const std::string& target,
                const SCopyMessages& messages, bool countMissing, CBuildLogSink& log, int* errors,
                int copyError = 0) {
  switch (result) {
    case CopyResult::kCopied:
      return true;
    case CopyResult::kMissing:
      log.AppendFormat(messages.locate, source.c_str());
      if (countMissing) Count(errors);
      return false;
    case CopyResult::kNotDeletable:
      log.AppendFormat(messages.remove, target.c_str());
      Count(errors);
      return false;
    case CopyResult::kFailed: {
      std::string text = messages.copy;
      // The name is filled in by hand so that the system's reason can follow it. The finished text
      // is then logged through "%s", since a percent sign in a path must not act as a format. An
      // empty target means that no place in the output was found, and the source is named instead.
      text.replace(text.find("%s"), 2, target.empty() ? source : target);
      if (copyError) text += " " + safereplace::ReasonForError(copyError);
      log.AppendFormat("%s", text.c_str());
      Count(errors);
    }
      return false;
  }
  return false;
}

// Copies relative stored names from a folder of the installation to the same names below the
// output folder.
bool CopyRelativeFiles(const std::vector<std::string>& names, const std::string& fromFolder,
                       const std::string& output, bool countMissing, CBuildLogSink& log,
                       int* errors) {
  for (const std::string& name : names) {
    std::string source, target, linkOut;
    const bool inside = ResolveConfinedPath(fromFolder, name, source, &linkOut);
    // A link that leads out of the folder is never followed, and says so by name.
    if (!linkOut.empty()) {
      log.AppendFormat("ERROR: %s", linkOut.c_str());
      Count(errors);
      return false;
    }
    // This path serves only the error message: existing stays empty for a name outside the folder,
    // so the file is reported as missing and never opened.
    if (!inside) source = fromFolder + "/" + StoredToNativePath(name);
    const std::string existing = inside ? FindExistingPathNoCase(source) : std::string();
    // The name is confined a second time, now to the output folder, because it decides where the
    // copy is written as well as where it is read. The lookup regardless of case follows only for
    // a name that passed.
    const bool placed = !existing.empty() && ResolveConfinedPath(output, name, target);
    if (placed) target = ResolveTargetNoCase(target);
    int copyError = 0;
    // A source that exists but has no valid place in the output is a failed copy, not a missing
    // file.
    const CopyResult result = existing.empty() ? CopyResult::kMissing
                              : placed         ? ReplaceWithCopy(existing, target, &copyError)
                                               : CopyResult::kFailed;
    if (!ReportCopy(result, source, placed ? target : std::string(), kPluginMessages,
                    countMissing, log, errors, copyError))
      return false;
  }
  return true;
}

// Creates the output folder. Without a project there is none, which is an error only when
// something is to be copied.
bool PrepareOutputFolder(const std::string& output, bool toCopy, const char* what,
                         CBuildLogSink& log) {
  if (output.empty()) {
    if (toCopy)
      log.AppendFormat("ERROR: There is no project folder to collect the %s into.", what);
    return false;
  }
  std::error_code ec;
  // The error code is dropped, so true means only that there is an output path. A folder that
  // could not be created shows up at the first copy.
  fs::create_directories(output, ec);
  return true;
}

void AddFont(CEmbeddedFontList& fonts, const CQXFont& font) {
  CQXTTFInfo wanted;
  wanted.FaceName = font.FontName;
  wanted.Weight = font.Weight;
  wanted.Italic = font.Italic;
  wanted.CharacterSet = font.CharacterSet;
  fonts.AddFont(wanted);
}

template <class Kind>
void AddFontOf(CEmbeddedFontList& fonts, const CKivraBaseObject& object) {
  // An object whose class does not match Kind adds no font, so the caller may choose Kind by the
  // type tag alone.
  if (const auto* o = dynamic_cast<const Kind*>(&object)) AddFont(fonts, o->Font);
}

// "PluginFonts" with one "Font" per font; a font without a face name names nothing to embed.
void AddPluginFonts(CEmbeddedFontList& fonts, const std::string& text) {
  CXmlDocument xml;
  // Text that is empty, cannot be parsed or has no "PluginFonts" element adds no fonts and is not
  // reported.
  if (text.empty() || !xml.SetDocText(textcodec::ToModelText(text)) ||
      !xml.FindElement("PluginFonts"))
    return;
  while (xml.FindChildElement("Font")) {
    if (!xml.EnterElement()) break;
    CQXTTFInfo wanted;
    int weight = 400, charset = 0;
    std::string italic;
    XmlReadInt(xml, "Weight", weight);
    XmlReadString(xml, "Italic", italic);
    XmlReadInt(xml, "CharSet", charset);
    XmlReadString(xml, "FaceName", wanted.FaceName);
    // Leaving the element before the face name is tested keeps enter and leave paired for a
    // nameless font too.
    xml.LeaveElement();
    wanted.Weight = weight;
    // Takes "true" in any case or a nonzero number: "TRUE" and "1" mean italic, while "0", "no"
    // and an empty text do not, as atoi gives 0 for text that does not start with a number.
    wanted.Italic = EqualsNoCase(italic, "true") || (!italic.empty() && std::atoi(italic.c_str()));
    // Clamping comes before the cast, which alone would wrap: 300 becomes 255 instead of 44, and
    // -1 becomes 0 instead of 255.
    wanted.CharacterSet = static_cast<uint8_t>(std::clamp(charset, 0, 255));
    if (!wanted.FaceName.empty()) fonts.AddFont(wanted);
  }
}

}  // namespace

std::string CDesignDoc::GetOutputPluginFolder() const {
  // Without a project the folder would lie at the file system's root.
  if (!m_projectResources.IsOpen() || m_projectResources.GetBaseFolder().empty()) return {};
  // The prefix is joined to "Plugins" without a separator, so it has to end in one itself or be
  // empty.
  return m_projectResources.GetBaseFolder() + "/" +
         StoredToNativePath(m_projectResources.GetResourceRootPrefix()) + "Plugins";
}

// Appends to list the files that the library names, as stored relative paths if they lie below
// baseFolder and as full paths otherwise. A library that names none is a success. On false,
// entries added before the failing one stay in list.
bool CDesignDoc::GetPluginDependencies(const std::string& baseFolder, const std::string& dllPath,
                                       std::vector<std::string>* list) {
  if (!list) return false;
  const std::string path = FindExistingPathNoCase(StoredToNativePath(dllPath));
  std::error_code ec;
  if (path.empty() || !fs::is_regular_file(path, ec)) return false;

  // Only libraries that a scan of the plug-in folders found are ever loaded.
  bool listed = m_objectPluginFiles.FindByPath(path) != nullptr;
  // The two scans run only while no match has been found, and compare whole paths regardless of
  // case.
  for (std::size_t i = 0; !listed && i < m_transitionPlugins.GetCount(); ++i)
    listed = EqualsNoCase(m_transitionPlugins.GetAt(i).Path, path);
  for (std::size_t i = 0; !listed && i < m_actionPlugins.GetCount(); ++i)
    listed = EqualsNoCase(m_actionPlugins.GetAt(i).FullPath, path);
  if (!listed) return false;

  // Declared outside the block so that it outlives dll, which is gone before the named files are
  // looked up.
  std::string text;
  {
    CObjectPluginDll dll;
    if (!dll.Load(path)) return false;
    text = dll.QueryText(PluginExport::kGetDependencies, kDependenciesBufferSize);
  }

  const std::string folder = FolderOfPath(path);
  const std::string base = RemoveTrailingSeparators(StoredToNativePath(baseFolder));
  size_t start = 0;
  // Splits at the bars and skips empty items: "a.dll||b.dll" gives a.dll and b.dll. When no bar is
  // left, min turns npos into the text's length, the rest becomes the last item, and start moves
  // past the end, which stops the loop.
  while (start <= text.size()) {
    const size_t bar = std::min(text.find('|', start), text.size());
    const std::string item = text.substr(start, bar - start);
    start = bar + 1;
    if (item.empty()) continue;
    // A named file outside the plug-in's folder would be copied from anywhere: not found.
    std::string full, linkOut;
    if (!ResolveConfinedPath(folder, item, full, &linkOut)) {
      if (linkOut.empty()) return false;
      // Listed as it is named, so that the copy refuses the link by name.
      full = folder + "/" + StoredToNativePath(item);
    } else if (FindExistingPathNoCase(full).empty()) {
      return false;
    }
    std::string entry = full;
    // The path is shortened only if base is a whole leading folder: with base /p/Plug,
    // /p/Plug/x.dll becomes x.dll, while /p/Plugins/x.dll fails the slash test and stays full. The
    // size test makes sure that something follows the slash.
    if (!base.empty() && full.size() > base.size() + 1 && full.compare(0, base.size(), base) == 0 &&
        full[base.size()] == '/')
      entry = NativeToStoredPath(full.substr(base.size() + 1));
    if (!Contains(*list, entry)) list->push_back(entry);
  }
  return true;
}

bool CDesignDoc::CollectObjectPlugins(CBuildLogSink& log, int* errors) {
  log.AppendFormat("Collecting Plugins...");
  const std::string output = GetOutputPluginFolder();
  if (output.empty()) {
    log.AppendFormat("ERROR: There is no project folder to collect the plugins into.");
    Count(errors);
    return false;
  }

  std::vector<std::string> names;
  for (int p = 0; p < GetPageCount(); ++p) {
    for (const auto& object : GetPage(p)->Objects) {
      const auto* plugin = dynamic_cast<const CKivraPluginObject*>(object.get());
      if (!plugin) continue;
      // Upper case turns two spellings of one file into a single entry. The copy still finds the
      // source, because its lookup ignores case.
      const std::string name = AsciiUpper(plugin->DLLFile);
      if (Contains(names, name)) continue;
      names.push_back(name);
      // The whole loop runs before the first copy, so an object plug-in that cannot be loaded ends
      // the step before anything is written to the output.
      CObjectPluginDll* dll = m_objectPluginDlls.GetPluginDllForFile(plugin->DLLFile);
      if (!dll) {
        log.AppendFormat(
            "ERROR: Could not load plugin file: \"%s\"",
            (m_strObjectPluginFolder + "/" + StoredToNativePath(plugin->DLLFile)).c_str());
        Count(errors);
        return false;
      }
      if (!GetPluginDependencies(m_strObjectPluginFolder, dll->GetPath(), &names)) {
        log.AppendFormat("Error: Plugin \"%s\" dependency file(s) not found.",
                         dll->GetPath().c_str());
        return false;
      }
    }
  }
  // output was already found not to be empty, so the result has nothing to add here.
  PrepareOutputFolder(output, true, "plugins", log);
  if (!CopyRelativeFiles(names, m_strObjectPluginFolder, output, false, log, errors)) return false;

  // Action plug-ins are named relative to a different folder, so they get a list and a copy pass
  // of their own.
  names.clear();
  for (const std::string& path : m_projectInfo.ActionPlugins)
    if (!Contains(names, path)) names.push_back(path);
  // The count is fixed first because GetPluginDependencies appends to names inside the loop: the
  // added files are to be copied, not looked up as action plug-ins.
  const std::size_t actionCount = names.size();
  for (std::size_t i = 0; i < actionCount; ++i) {
    // A copy rather than a reference, because appending to names can move its strings while
    // relative is still needed for the message below.
    const std::string relative = names[i];
    const CActionPlugin* plugin = m_actionPlugins.FindByPath(relative);
    if (!plugin) {
      log.AppendFormat("ERROR: Action plugin is not installed: \"%s\"", relative.c_str());
      Count(errors);
      return false;
    }
    if (!GetPluginDependencies(m_strActionPluginFolder, plugin->FullPath, &names)) {
      log.AppendFormat("Error: Plugin \"%s\" dependency file(s) not found.", relative.c_str());
      return false;
    }
  }
  return CopyRelativeFiles(names, m_strActionPluginFolder, output, true, log, errors);
}

bool CDesignDoc::CollectTransitions(CBuildLogSink& log, int* errors) {
  log.AppendFormat("Collecting Page Transitions...");
  // Full paths, and the names the copies get in the output.
  std::vector<std::string> files, targets;
  std::vector<std::string> seen;  // the transition files in upper case
  for (int p = 0; p < GetPageCount(); ++p) {
    const CKivraMenuPage* page = GetPage(p);
    if (page->TransitionEffect.empty()) continue;
    const CTransitionPlugin* transition = m_transitionPlugins.FindByName(page->TransitionEffect);
    // A page whose effect matches no installed transition is passed over without a message.
    if (!transition) continue;
    const std::string key = AsciiUpper(transition->Path);
    if (Contains(seen, key)) continue;
    // The upper-case keys are kept apart from files, which needs the paths as they are for loading
    // and copying.
    seen.push_back(key);
    files.push_back(transition->Path);
    // files and targets run in parallel, files[i] being copied to targets[i]. The transition's own
    // name goes in before its dependencies reach files, so the loop below adds just the names that
    // are still lacking.
    targets.push_back(AsciiUpper(NameOfPath(transition->Path)));
    // The empty base folder keeps the dependencies as full paths, which is what files holds.
    if (!GetPluginDependencies("", transition->Path, &files)) {
      log.AppendFormat("Error: Plugin \"%s\" dependency file(s) not found.",
                       transition->Path.c_str());
      Count(errors);
      return false;
    }
    while (targets.size() < files.size()) targets.push_back(NameOfPath(files[targets.size()]));
  }

  const std::string output = GetOutputPluginFolder();
  // Without an output folder the step succeeds only if there was nothing to copy.
  if (!PrepareOutputFolder(output, !files.empty(), "transitions", log)) return files.empty();
  for (std::size_t i = 0; i < files.size(); ++i) {
    const std::string target = ResolveTargetNoCase(output + "/" + targets[i]);
    int copyError = 0;
    // If the file is no longer there, the lookup gives an empty path, which ReplaceWithCopy
    // answers with kMissing; the message then names the path from files.
    const CopyResult result = ReplaceWithCopy(FindExistingPathNoCase(files[i]), target, &copyError);
    if (!ReportCopy(result, files[i], target, kTransitionMessages, false, log, nullptr, copyError))
      return false;
  }
  return true;
}

bool CDesignDoc::CollectSkins(CBuildLogSink& log) {
  log.AppendFormat("Collecting Skins...");
  std::vector<std::string> files;
  for (int p = 0; p < GetPageCount(); ++p) {
    for (const auto& object : GetPage(p)->Objects) {
      std::string file;
      // Paragraphs and videos take their skins from separate sets, so the object's class decides
      // which one is asked. Other objects add nothing.
      if (const auto* paragraph = dynamic_cast<const CKivraParagraphObject*>(object.get()))
        file = m_scrollbarSkins.GetSkinFile(paragraph->SBSkin);
      else if (const auto* video = dynamic_cast<const CKivraVideoObject*>(object.get()))
        file = m_transportSkins.GetSkinFile(video->SkinFile);
      else
        continue;
      if (!Contains(files, file)) files.push_back(file);
    }
  }

  const std::string output = GetOutputPluginFolder();
  if (!PrepareOutputFolder(output, !files.empty(), "skins", log)) return files.empty();
  for (const std::string& file : files) {
    std::error_code ec;
    // A skin without a regular file behind it is passed over silently, whereas a missing plug-in
    // or transition file ends its step.
    if (file.empty() || !fs::is_regular_file(file, ec)) continue;
    // Skins go directly into the output folder under their bare file names, whatever folder they
    // came from.
    const std::string target = ResolveTargetNoCase(output + "/" + NameOfPath(file));
    int copyError = 0;
    if (!ReportCopy(ReplaceWithCopy(file, target, &copyError), file, target, kSkinMessages, false,
                    log, nullptr, copyError))
      return false;
  }
  return true;
}

void CDesignDoc::CollectPluginFonts(CEmbeddedFontList* fonts) {
  if (!fonts) return;
  for (int p = 0; p < GetPageCount(); ++p) {
    for (const auto& object : GetPage(p)->Objects) {
      // The type tag picks the class to try, and AddFontOf then checks that the object really is
      // of it. Types that are not listed add no font.
      switch (object->Type) {
        case DOT_BUTTON:
          AddFontOf<CKivraButtonObject>(*fonts, *object);
          break;
        case DOT_LABEL:
          AddFontOf<CKivraTextObject>(*fonts, *object);
          break;
        case DOT_PARAGRAPH:
          AddFontOf<CKivraParagraphObject>(*fonts, *object);
          break;
        case DOT_INPUT:
          AddFontOf<CKivraEditFieldObject>(*fonts, *object);
          break;
        // Only an instance that already exists is asked for its fonts. None is created here,
        // unlike in the tab order step, so a plug-in without an instance adds none.
        case DOT_PLUGIN:
          if (auto* o = dynamic_cast<CKivraPluginObject*>(object.get());
              o && o->Instance && m_objectPluginDlls.GetPluginDllForFile(o->DLLFile))
            AddPluginFonts(*fonts, o->Instance->GetFonts());
          break;
        default:
          break;
      }
    }
  }
}
