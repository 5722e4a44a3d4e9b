// Unused-resource cleaning: finds the files of the resource folders that nothing in the project
// names, and moves them out of the resource folders into a folder of the project from which
// the author can take them back.
#include <algorithm>
#include <filesystem>
#include <system_error>

#include <wx/string.h>

#include "document/DesignDoc.h"
#include "foundation/Paths.h"
#include "foundation/ProgressDialog.h"
#include "foundation/ShellServices.h"
#include "foundation/StringUtil.h"
#include "objects/KivraButtonObject.h"
#include "objects/KivraFlashObject.h"
#include "objects/KivraHotspotObject.h"
#include "objects/KivraImageObject.h"
#include "objects/KivraListBoxObject.h"
#include "objects/KivraParagraphObject.h"
#include "objects/KivraPluginObject.h"
#include "objects/KivraTextObject.h"
#include "objects/KivraTreeObject.h"
#include "objects/KivraVideoObject.h"
#include "objects/KivraWebObject.h"
#include "objects/TransitionPlugins.h"
#include "platform/file/ReadFile.h"
#include "platform/framework/Prompt.h"

namespace fs = std::filesystem;

namespace {

bool SameNoCase(const std::string& a, const std::string& b) { return AsciiLower(a) == AsciiLower(b); }

// One file of the resource folders and the forms in which the project may name it.
struct SCandidate {
  std::string fullPath;
  std::string fileName;
  std::string key;
  // Lower-case texts searched for in scripts: the key as written in a Lua string literal
  // (backslashes doubled), and also with single backslashes and with forward slashes.
  std::vector<std::string> scriptForms;
};

// Picks the key by folder: a file whose relative path runs through a scripts or plugins folder is
// known by its bare name, another file by its relative path. The two folder tests expect
// backslashes in that path.
SCandidate MakeCandidate(const CProjectResourceManager& resources, const std::string& path) {
  SCandidate c;
  c.fullPath = path;
  c.fileName = NameOfPath(path);
  std::string relative;
  resources.MakeRelativePath(path, relative);
  const std::string lowered = AsciiLower(relative);
  if (lowered.find("\\scripts\\") != std::string::npos ||
      lowered.find("\\plugins\\") != std::string::npos) {
    c.key = c.fileName;
    c.scriptForms = {AsciiLower(c.fileName)};
    return c;
  }
  c.key = relative;
  // For the lowered path a\b.png the forms are a\\b.png, a\b.png and a/b.png.
  std::string doubled, slashed = lowered;
  for (char ch : lowered) doubled += ch == '\\' ? std::string("\\\\") : std::string(1, ch);
  std::replace(slashed.begin(), slashed.end(), '\\', '/');
  c.scriptForms = {doubled, lowered, slashed};
  return c;
}

// A plain substring search, so a name inside a Lua comment or a longer name also counts as use,
// which errs towards keeping the file. An empty form is skipped because find would report it in
// every script.
bool ScriptNames(const std::string& script, const SCandidate& c) {
  if (script.empty()) return false;
  const std::string text = AsciiLower(script);
  for (const std::string& form : c.scriptForms)
    if (!form.empty() && text.find(form) != std::string::npos) return true;
  return false;
}

bool EventsName(const CEventList& events, const SCandidate& c) {
  for (const auto& e : events)
    if (e && ScriptNames(e->Script, c)) return true;
  return false;
}

// The properties of an object that name a media file.
bool ObjectNames(const CKivraBaseObject& object, const SCandidate& c) {
  const auto is = [&](const std::string& value) { return SameNoCase(value, c.key); };
  // The first cast that succeeds decides, so an object is tested only against the fields of that
  // one type; a type not listed here names nothing.
  if (auto* o = dynamic_cast<const CKivraButtonObject*>(&object))
    return is(o->Filename) || is(o->MouseOverSound) || is(o->MouseClickSound);
  if (auto* o = dynamic_cast<const CKivraTextObject*>(&object))
    return is(o->MouseOverSound) || is(o->MouseClickSound);
  if (auto* o = dynamic_cast<const CKivraParagraphObject*>(&object))
    return is(o->MouseOverSound) || is(o->MouseClickSound) || is(o->SBSkin);
  if (auto* o = dynamic_cast<const CKivraImageObject*>(&object))
    return is(o->Filename) || is(o->MouseOverSound) || is(o->MouseClickSound);
  if (auto* o = dynamic_cast<const CKivraFlashObject*>(&object))
    return is(o->Filename) || is(o->AltImage);
  if (auto* o = dynamic_cast<const CKivraVideoObject*>(&object))
    return is(o->MovieFile) || is(o->SkinFile) || is(o->MouseOverSound) ||
           is(o->MouseClickSound) || is(o->TransparentImage);
  if (auto* o = dynamic_cast<const CKivraWebObject*>(&object))
    return is(o->InitialPage) || is(o->AltImage);
  if (auto* o = dynamic_cast<const CKivraHotspotObject*>(&object))
    return is(o->MouseOverSound) || is(o->MouseClickSound);
  if (auto* o = dynamic_cast<const CKivraListBoxObject*>(&object)) {
    for (const auto& item : o->Items)
      if (item && is(item->Data)) return true;
    return false;
  }
  if (auto* o = dynamic_cast<const CKivraTreeObject*>(&object)) return is(o->ImageList);
  // DLLFile is searched for the key rather than compared with it, so a stored path that contains
  // the bare plug-in name matches. Without the test for an empty key, such a key would be found in
  // every DLLFile.
  if (auto* o = dynamic_cast<const CKivraPluginObject*>(&object))
    return (!c.key.empty() && AsciiLower(o->DLLFile).find(AsciiLower(c.key)) != std::string::npos) ||
           is(o->MouseOverSound) || is(o->MouseClickSound);
  return false;
}

// The progress dialog when asked for and a frame shows one; null otherwise.
class CProgress {
 public:
  explicit CProgress(bool wanted) {
    if (!wanted) return;
    m_shell = GetShellServices();
    if (m_shell) {
      m_shell->ShowProgressDialog();
      m_dlg = m_shell->GetProgressDialog();
    }
  }
  ~CProgress() { Hide(); }
  // May be called again: the first call clears m_shell, so the destructor does not hide the dialog
  // a second time.
  void Hide() {
    if (m_shell) m_shell->HideProgressDialog();
    m_shell = nullptr;
    m_dlg = nullptr;
  }
  CProgressDialog* operator->() const { return m_dlg; }
  explicit operator bool() const { return m_dlg != nullptr; }
  // Pumps waiting events; true when the user asked to stop.
  bool Cancelled() {
    // Without a shell there is nothing to pump and no way to cancel, so work without progress runs
    // to its end.
    if (!m_shell) return false;
    while (m_shell->HasWaitingMessage())
      if (!m_shell->PumpMessage()) return true;
    // Fetched again because the events just pumped may have closed the dialog; callers that test
    // the object then skip their updates.
    m_dlg = m_shell->GetProgressDialog();
    return m_dlg && m_dlg->m_nCancel;
  }

 private:
  IShellServices* m_shell = nullptr;
  CProgressDialog* m_dlg = nullptr;
};

}  // namespace

// Collects the files of the selected folders as candidates, then keeps those for which isUsed
// finds no reference. Returns false, with an empty list, only when the user cancels; a project
// that cannot be opened gives true and an empty list.
bool CDesignDoc::FindUnusedResources(std::vector<std::string>& unused,
                                     const SCleanResourcesOptions& options, bool progress) {
  unused.clear();
  CProgress dlg(progress);
  if (dlg) {
    dlg->SetTitle("Cleaning Resources");
    dlg->SetMainText("Finding unreferenced files...");
    dlg->SetDetailText("");
    dlg->SetRange(0, 100);
    dlg->SetPos(0);
  }
  if (!m_projectResources.IsOpen() && !GetPathName().empty())
    (void)m_projectResources.Open(GetPathName());  // IsOpen below decides
  if (!m_projectResources.IsOpen()) return true;

  const std::pair<int32_t, const char*> folders[] = {
      {options.Audio, "Audio"},   {options.Buttons, "Buttons"}, {options.Docs, "Docs"},
      {options.Flash, "Flash"},   {options.Icons, "Icons"},     {options.Images, "Images"},
      {options.Plugins, "Plugins"}, {options.Scripts, "Scripts"}, {options.Videos, "Videos"}};
  std::vector<SCandidate> candidates;
  for (const auto& [selected, type] : folders) {
    if (!selected) continue;
    const std::string folder = m_projectResources.GetResourceFolderPath(type);
    std::vector<std::string> files;
    std::error_code ec;
    // A missing folder sets ec at construction and contributes nothing. Symbolic links are tested
    // for separately because is_regular_file follows them to their target.
    for (auto it = fs::recursive_directory_iterator(folder, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
      if (it->is_regular_file(ec) && !it->is_symlink(ec)) files.push_back(it->path().string());
    }
    std::sort(files.begin(), files.end());
    for (const std::string& f : files) candidates.push_back(MakeCandidate(m_projectResources, f));
  }

  CTransitionPluginList transitions;
  // The plug-in folder is scanned at the first page found with a transition effect and the result
  // reused for later candidates; a project without transitions never reads it.
  bool transitionsScanned = false;
  const CKivraProjectInfo& info = m_projectInfo;
  const auto isUsed = [&](const SCandidate& c) {
    const auto is = [&](const std::string& value) { return SameNoCase(value, c.key); };
    // The project file itself must not be listed, even when it lies in a scanned folder.
    if (c.fullPath == StoredToNativePath(GetPathName())) return true;
    if (is(info.MouseOverSoundDefault) || is(info.MouseClickSoundDefault)) return true;
    // A file named by a switchable setting counts only while the setting is in force: with
    // UseCustomIcon off, IconFile does not keep its icon.
    if (info.WindowStyle == 4 && is(info.TransparentImage)) return true;
    if (info.UseCustomIcon && is(info.IconFile)) return true;
    if (info.IntroVideo.UseIntroVideo && is(info.IntroVideo.VideoFileName)) return true;
    if (dlg) dlg->SetMainText("Scanning project events...");
    for (const std::string& track : info.BackgroundMusic.Tracks)
      if (is(track)) return true;
    if (EventsName(info.Events, c) || ScriptNames(info.Globals.Script, c)) return true;
    for (int i = 0; i < GetPageCount(); ++i) {
      const CKivraMenuPage* page = GetPage(i);
      if (!page) continue;
      if (dlg) dlg->SetMainText(wxString::FromUTF8("Page: " + page->Name));
      if (is(page->ImageFile)) return true;
      if (!page->TransitionEffect.empty()) {
        if (!transitionsScanned) {
          transitions.Scan(m_strTransitionPluginFolder);
          transitionsScanned = true;
        }
        const CTransitionPlugin* plugin = transitions.FindByName(page->TransitionEffect);
        // A page stores the name of the effect, not its file, so the plug-in list translates it
        // and the bare file names are compared.
        if (plugin && SameNoCase(NameOfPath(plugin->Path), c.fileName)) return true;
      }
      if (EventsName(page->Events, c)) return true;
      for (const auto& object : page->Objects)
        if (object && (ObjectNames(*object, c) || EventsName(object->Events, c))) return true;
    }
    return false;
  };

  bool cancelled = false;
  if (dlg) {
    dlg->SetMainText("Scanning Resources...");
    dlg->SetRange(0, static_cast<int>(candidates.size()));
  }
  std::vector<SCandidate> remaining;
  for (const SCandidate& c : candidates) {
    // Asked before each file, since a single isUsed call may walk the scripts of all pages and
    // objects.
    if (dlg.Cancelled()) {
      cancelled = true;
      break;
    }
    if (dlg) {
      dlg->SetDetailText(wxString::FromUTF8(c.key));
      dlg->StepIt();
    }
    if (!isUsed(c)) remaining.push_back(c);
  }
  if (!cancelled) {
    if (dlg) {
      dlg->SetRange(0, static_cast<int>(remaining.size()));
      dlg->SetPos(0);
    }
    for (const SCandidate& c : remaining) {
      if (dlg.Cancelled()) {
        cancelled = true;
        break;
      }
      if (dlg) dlg->StepIt();
      // Inserting at the front turns the order round: a, b, c come out as c, b, a.
      unused.insert(unused.begin(), c.fullPath);
    }
  }
  dlg.Hide();
  if (cancelled) unused.clear();
  return !cancelled;
}

// A project file in /work/app gives /work/app/Removed Resources. A project not yet saved gives an
// empty string, on which DeleteUnusedResources does nothing.
std::string CDesignDoc::GetRemovedResourcesFolder() const {
  if (GetPathName().empty()) return {};
  return RemoveTrailingSeparators(FolderOfPath(StoredToNativePath(GetPathName()))) +
         "/Removed Resources";
}

// Moves the files instead of erasing them and returns how many have left their place. Returns 0
// without a document, a path or a saved project, and when the question is not answered with Yes.
int DeleteUnusedResources(const std::vector<std::string>& paths, bool progress, bool confirm) {
  CDesignDoc* doc = g_pDesignDoc;
  if (!doc || paths.empty()) return 0;
  const std::string target = doc->GetRemovedResourcesFolder();
  if (target.empty()) return 0;
  const std::string projectFolder = FolderOfPath(target);

  if (confirm) {
    // With 23 paths the message lists 20 and then says "... and 3 more".
    constexpr size_t kListed = 20;
    std::string text = "These " + std::to_string(paths.size()) +
                       " unused files will be moved to the folder\r\n" + target +
                       "\r\n\r\n";
    for (size_t i = 0; i < paths.size() && i < kListed; ++i) {
      std::string relative;
      doc->m_projectResources.MakeRelativePath(paths[i], relative);
      text += (relative.empty() ? paths[i] : relative) + "\r\n";
    }
    if (paths.size() > kListed)
      text += "... and " + std::to_string(paths.size() - kListed) + " more\r\n";
    text += "\r\nDo you want to continue?";
    if (platform::ShowMessageBox(text, platform::MessageButtons::YesNo,
                                 platform::MessageIcon::Question, "Clean Resources") !=
        platform::MessageAnswer::Yes)
      return 0;
  }

  // Keep the code below free of early returns: the matching restart of the worker threads stands
  // at its end.
  doc->Frame().StopWorkerThreads();
  CProgress dlg(progress);
  if (dlg) {
    dlg->SetTitle("Cleaning Resources");
    dlg->SetMainText("Cleaning folders");
    dlg->SetDetailText("");
    dlg->SetRange(0, 100);
    dlg->SetPos(0);
  }
  int moved = 0;
  for (size_t i = 0; i < paths.size(); ++i) {
    // Files moved before a cancel stay moved and are counted.
    if (dlg.Cancelled()) break;
    const std::string source = StoredToNativePath(paths[i]);
    if (dlg) {
      dlg->SetDetailText(wxString::FromUTF8(source));
      // Counts from one, so three files show 33, 66 and 100.
      dlg->SetPos(static_cast<int>((i + 1) * 100 / paths.size()));
    }
    // Only files of this project are moved, and only to a place below the removed folder.
    const std::string prefix = projectFolder + "/";
    std::string destination;
    // With the project in /work/app, /work/app/Images/a.png goes to /work/app/Removed
    // Resources/Images/a.png and so keeps its sub-folders. The slash in the prefix stops
    // /work/app2 from matching. A path that fails either test is skipped.
    if (source.compare(0, prefix.size(), prefix) != 0 ||
        !ResolveConfinedPath(target, source.substr(prefix.size()), destination))
      continue;
    std::error_code ec;
    // symlink_status looks at the entry itself, so a link is skipped, as is a file that has
    // vanished since the search.
    if (!fs::is_regular_file(fs::symlink_status(source, ec))) continue;
    fs::create_directories(fs::path(destination).parent_path(), ec);
    const fs::path wanted(destination);
    // If a.png is taken, a (2).png is tried, then a (3).png; building from wanted keeps the
    // suffixes from piling up. A free name is needed because rename can silently replace an
    // existing file.
    for (int n = 2; fs::exists(destination, ec); ++n)
      destination = (wanted.parent_path() / (wanted.stem().string() + " (" + std::to_string(n) +
                                             ")" + wanted.extension().string()))
                        .string();
    fs::rename(source, destination, ec);
    if (ec) {
      // Another file system: copy, then remove the original only once the copy is complete.
      ec.clear();
      // Zero means the copy succeeded. The file is counted only once the original is gone too; if
      // the removal fails, both remain.
      if (platform::CopyRegularFile(source, destination, false) == 0) {
        fs::remove(source, ec);
        if (!ec) ++moved;
      }
      continue;
    }
    ++moved;
  }
  dlg.Hide();
  doc->Frame().RestartWorkerThreads();
  return moved;
}
