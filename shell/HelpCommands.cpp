/*
 * Binds the help and tool commands to handlers on the frame's router and holds the lookups behind
 * them. A help command becomes a topic name, which is checked against the catalogue's topic map
 * and then passed to the document's editor hooks; the viewer installed in the map opens page
 * files. Web commands become an address built from a setting, and the update command starts a
 * configured program. The functions that open or start something outside the program first consult
 * one shared set of hooks, and a hook that is set replaces the real action together with its
 * failure message.
 */
#include "shell/HelpCommands.h"

#include <exception>
#include <filesystem>

#include <wx/app.h>
#include <wx/utils.h>

#include "document/DesignDoc.h"
#include "foundation/Paths.h"
#include "foundation/ShellHelpers.h"
#include "platform/framework/Prompt.h"
#include "platform/profile/Profile.h"
#include "platform/shell/Shell.h"
#include "scripting/KivraActionCatalogue.h"
#include "shell/CommandIds.h"
#include "shell/MainFrame.h"
#include "shell/UpdateCheckLauncher.h"

using platform::MessageButtons;
using platform::MessageIcon;

namespace {

// Indexed by the object's kind number, so the order is fixed: kind 0 is BUTTON and kind 12 is
// TREE.
const char* const kKindNames[] = {"BUTTON",  "LABEL",    "PARAGRAPH", "IMAGE", "FLASH",
                                  "VIDEO",   "WEB",      "INPUT",     "HOTSPOT", "LISTBOX",
                                  "COMBOBOX", "PROGRESS", "TREE"};

// Kind 3 with "_PANEL" gives IMAGE_PANEL and kind 40 gives PLUGIN_PANEL. Without a primary object,
// or for a kind outside the table such as 13, the caller's general topic is returned.
std::string TopicOfKind(int32_t kind, bool hasPrimary, const char* suffix, const char* other) {
  if (!hasPrimary) return other;
  if (kind >= 0 && kind < int32_t(std::size(kKindNames))) return std::string(kKindNames[kind]) + suffix;
  if (kind == 40) return std::string("PLUGIN") + suffix;
  return other;
}

// Returns whether the program was launched, not how it ended, because the call does not wait for
// it.
bool StartProgram(const std::vector<std::string>& argv) {
  if (HelpCommandHooks().startProgram) return HelpCommandHooks().startProgram(argv);
  std::vector<wxString> storage;
  for (const auto& a : argv) storage.push_back(wxString::FromUTF8(a));
  std::vector<const wxChar*> args;
  // The pointers are taken only after storage is complete: a later push_back could move the
  // strings and leave earlier pointers dangling. wxExecute needs the closing null to find the end
  // of the list.
  for (const auto& s : storage) args.push_back(s.wc_str());
  args.push_back(nullptr);
  return wxExecute(args.data(), wxEXEC_ASYNC) > 0;
}

void Say(wxWindow* parent, const std::string& text, MessageIcon icon = MessageIcon::Warning) {
  platform::ShowMessageBox(text, MessageButtons::Ok, icon, "Kivra Workshop", parent);
}

using platform::shell::WhyNotOpened;

// An empty reason from WhyNotOpened means success; any other text is shown to the user as it
// stands.
bool OpenUrl(const std::string& url, wxWindow* parent) {
  if (HelpCommandHooks().openUrl) return HelpCommandHooks().openUrl(url);
  const std::string why = WhyNotOpened(platform::shell::OpenUrl(url), "The web page " + url);
  if (why.empty()) return true;
  Say(parent, why);
  return false;
}

// The topics the Help menu opens have their pages in the installation; an installation that
// lost one is told so instead of doing nothing.
void ShowMenuTopic(CDesignDoc& doc, wxWindow* parent, const std::string& topic) {
  // Without a catalogue there is no map to check, so the topic goes straight to the editor hooks.
  if (CKivraActionCatalogue* catalogue = GetActionCatalogue(doc)) {
    const std::string page = HelpPageOfTopic(catalogue->HelpMap(), topic);
    if (page.empty()) {
      Say(parent, "The help page of this command (topic " + topic +
                      ") is missing from the Help folder of the installation.");
      return;
    }
  }
  doc.EditorHooks().ShowHelpTopic(topic);
}

}  // namespace

std::string OverviewTopicOfKind(int32_t kind, bool hasPrimary) {
  return TopicOfKind(kind, hasPrimary, "_OVERVIEW", "PROGRAM_REFERENCE");
}

std::string PanelTopicOfKind(int32_t kind, bool hasPrimary) {
  return TopicOfKind(kind, hasPrimary, "_PANEL", "ACTION_PANEL");
}

// Returns an empty string for an id outside the table. The setting is read on each matching call,
// so a changed site takes effect without a restart.
std::string WebPageOfCommand(int id) {
  static const std::pair<int, const char*> kPages[] = {
      {cmd::kHomePage, "kws60home"},       {cmd::kOrderOnline, "kws60buy"},
      {cmd::kSupportOptions, "kws60tech"}, {cmd::kSupportRequest, "submitsupportticket"},
      {cmd::kUserForum, "kws60forum"},     {cmd::kMorePlugins, "kws60plugins"},
      {cmd::kRelatedProduct1, "kis20home"}, {cmd::kRelatedProduct2, "kpt20home"},
      {cmd::kRelatedProduct3, "kst20home"},
  };
  for (const auto& [command, pid] : kPages) {
    if (command != id) continue;
    std::string site = platform::profile::GetString("Settings", "WebSite", "https://www.corvana.com/");
    // The setting may lack its final slash; without this the site and "route.php" would run
    // together.
    if (site.empty() || site.back() != '/') site += '/';
    return site + "route.php?pid=" + pid;
  }
  return {};
}

// The first entry with the topic's ID decides: when its page cannot be found the result is empty,
// and a later entry with the same ID is not tried.
std::string HelpPageOfTopic(const CHelpTopicMap& map, const std::string& topic) {
  for (const CHelpTopic& t : map.GetTopics()) {
    if (t.ID != topic) continue;
    std::string relative = t.Path;
    while (!relative.empty() && IsPathSeparator(relative.front())) relative.erase(0, 1);
    // An empty help folder ends the search here, so a relative path is never looked up against the
    // working directory.
    std::string native;
    if (map.GetHelpFolder().empty() || !ResolveConfinedPath(map.GetHelpFolder(), relative, native))
      return {};
    // The map's spelling may differ in case from the file on disk, which matters on a
    // case-sensitive file system.
    native = FindExistingPathNoCase(native);
    // With an error code, is_regular_file answers false on a failure instead of throwing, and the
    // page counts as missing.
    std::error_code ec;
    return !native.empty() && std::filesystem::is_regular_file(native, ec) ? native : std::string();
  }
  return {};
}

bool ShowHelpPage(const std::string& nativePath, wxWindow* parent) {
  if (HelpCommandHooks().openPage) return HelpCommandHooks().openPage(nativePath);
  const std::string why =
      WhyNotOpened(platform::shell::OpenDocument(nativePath), "The help page " + nativePath);
  if (why.empty()) return true;
  Say(parent, why);
  return false;
}

// Returns a reference to one static object, so a hook assigned here is used from the next call on.
// Members start empty, which selects the real action.
CHelpCommandHooks& HelpCommandHooks() {
  static CHelpCommandHooks hooks;
  return hooks;
}

// The handlers keep references to frame and doc, so both must outlive the handlers' last call.
void InstallHelpCommands(CMainFrame& frame, CDesignDoc& doc) {
  // Every help page, from the Help menu or a dialog's Help button, opens in the browser or
  // says why it cannot.
  if (CKivraActionCatalogue* catalogue = GetActionCatalogue(doc))
    catalogue->HelpMap().SetViewer([](const std::string& path) {
      wxWindow* top = wxTheApp ? wxTheApp->GetTopWindow() : nullptr;
      // The active window is preferred as parent, so that a failure message appears over the
      // dialog whose Help button was pressed and not behind it.
      return ShowHelpPage(path, wxGetActiveWindow() ? wxGetActiveWindow() : top);
    });
  CCommandRouter& r = frame.Router();
  // The handlers below capture this lambda by value, because the local variable is gone when they
  // run.
  auto topic = [&doc, &frame](const std::string& name) { ShowMenuTopic(doc, &frame, name); };
  r.SetHandler(cmd::kHelpContext, [&doc, topic](int) {
    // The selection is read when the command runs. With nothing selected, kind -1 and false lead
    // to the topic PROGRAM_REFERENCE.
    const CKivraBaseObject* primary = doc.GetPrimarySelectedObject(-1);
    topic(OverviewTopicOfKind(primary ? primary->Type : -1, primary != nullptr));
  });
  r.SetHandler(cmd::kNewFeatures, [topic](int) { topic("HELP_WHATS_NEW"); });
  r.SetHandler(cmd::kOrderingInfo, [topic](int) { topic("ORDERING_INFORMATION"); });
  // The guides are help pages of this installation, not documents beside it.
  r.SetHandler(cmd::kUsersGuide, [topic](int) { topic("USERS_GUIDE"); });
  r.SetHandler(cmd::kScriptingGuide, [topic](int) { topic("SCRIPTING_GUIDE"); });
  r.SetHandler(cmd::kTutorials, [&frame](int) {
    platform::ShowMessageBox("Help Tutorials Not Implemented Yet", MessageButtons::Ok,
                             MessageIcon::Information, "", &frame);
  });
  // These commands share one handler, which finds its page by the id the router passes in; an id
  // added here also needs a row in WebPageOfCommand.
  for (int id : {cmd::kHomePage, cmd::kOrderOnline, cmd::kSupportOptions, cmd::kSupportRequest,
                 cmd::kUserForum, cmd::kMorePlugins, cmd::kRelatedProduct1, cmd::kRelatedProduct2,
                 cmd::kRelatedProduct3})
    r.SetHandler(id, [&frame](int command) { OpenUrl(WebPageOfCommand(command), &frame); });
  r.SetHandler(cmd::kCheckUpdates, [&frame](int) {
    // A program the administrator configured runs; the designer itself has none.
    const std::string program = CUpdateCheckLauncher::ConfiguredProgram();
    if (program.empty()) {
      Say(&frame, kNoUpdatesMessage, MessageIcon::Information);
      return;
    }
    // The whole setting is passed as a single argument, so a path with spaces stays in one piece,
    // but options written after the program's name would be taken as part of it.
    if (!StartProgram({program}))
      Say(&frame, "The update program \"" + program + "\" could not be started.");
  });
  r.SetHandler(cmd::kButtonTool, [&frame](int) {
    Say(&frame, kNoButtonMakerMessage, MessageIcon::Information);
  });
  r.SetHandler(cmd::kPluginManager, [&frame](int) {
    platform::ShowMessageBox("This feature has not been implemented.", MessageButtons::Ok,
                             MessageIcon::Information, "Notice", &frame);
  });
  r.SetHandler(cmd::kErrorReportTest, [&frame](int) {
    // Any answer other than OK, such as closing the box, leaves the program running.
    if (platform::ShowMessageBox(
            "The menu item that you selected will cause the program to crash in order to test our "
            "crash bug submission system. You will lose all changes that you have made to your "
            "project.\r\n\r\nChoose OK to continue with the crash or Cancel to return to your "
            "work.",
            MessageButtons::OkCancel, MessageIcon::Warning, "Confirm", &frame) !=
        platform::MessageAnswer::Ok)
      return;
    // The hook takes the place of terminate(), so the command can be exercised without ending the
    // process.
    if (HelpCommandHooks().crash) {
      HelpCommandHooks().crash();
      return;
    }
    // No handler above catches it: the crash handler writes the report the next start offers.
    std::terminate();
  });
}
