#include "shell/HelpCommands.h"

#include <exception>
#include <filesystem>

#include <wx/utils.h>

#include "document/DesignDoc.h"
#include "foundation/Paths.h"
#include "foundation/ShellHelpers.h"
#include "platform/framework/Prompt.h"
#include "platform/profile/Profile.h"
#include "platform/shell/Shell.h"
#include "shell/CommandIds.h"
#include "shell/MainFrame.h"
#include "shell/UpdateCheckLauncher.h"

using platform::MessageButtons;
using platform::MessageIcon;

namespace {

const char* const kKindNames[] = {"BUTTON",  "LABEL",    "PARAGRAPH", "IMAGE", "FLASH",
                                  "VIDEO",   "WEB",      "INPUT",     "HOTSPOT", "LISTBOX",
                                  "COMBOBOX", "PROGRESS", "TREE"};

std::string TopicOfKind(int32_t kind, bool hasPrimary, const char* suffix, const char* other) {
  if (!hasPrimary) return other;
  if (kind >= 0 && kind < int32_t(std::size(kKindNames))) return std::string(kKindNames[kind]) + suffix;
  if (kind == 40) return std::string("PLUGIN") + suffix;
  return other;
}

bool StartProgram(const std::vector<std::string>& argv) {
  if (HelpCommandHooks().startProgram) return HelpCommandHooks().startProgram(argv);
  std::vector<wxString> storage;
  for (const auto& a : argv) storage.push_back(wxString::FromUTF8(a));
  std::vector<const wxChar*> args;
  for (const auto& s : storage) args.push_back(s.wc_str());
  args.push_back(nullptr);
  return wxExecute(args.data(), wxEXEC_ASYNC) > 0;
}

bool OpenUrl(const std::string& url) {
  if (HelpCommandHooks().openUrl) return HelpCommandHooks().openUrl(url);
  return platform::shell::OpenUrl(url) == platform::shell::OpenStatus::Opened;
}

std::string ProgramFile(const CDesignDoc& doc, const std::string& relative) {
  const std::string path = doc.GetProgramFolder() + "/" + relative;
  const std::string found = FindExistingPathNoCase(path);
  return found.empty() ? path : found;
}

bool FileExists(const std::string& path) {
  std::error_code ec;
  return std::filesystem::is_regular_file(path, ec);
}

}  // namespace

std::string OverviewTopicOfKind(int32_t kind, bool hasPrimary) {
  return TopicOfKind(kind, hasPrimary, "_OVERVIEW", "PROGRAM_REFERENCE");
}

std::string PanelTopicOfKind(int32_t kind, bool hasPrimary) {
  return TopicOfKind(kind, hasPrimary, "_PANEL", "ACTION_PANEL");
}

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
    if (site.empty() || site.back() != '/') site += '/';
    return site + "route.php?pid=" + pid;
  }
  return {};
}

CHelpCommandHooks& HelpCommandHooks() {
  static CHelpCommandHooks hooks;
  return hooks;
}

void InstallHelpCommands(CMainFrame& frame, CDesignDoc& doc) {
  CCommandRouter& r = frame.Router();
  auto topic = [&doc](const std::string& name) { doc.EditorHooks().ShowHelpTopic(name); };
  r.SetHandler(cmd::kHelpContext, [&doc, topic](int) {
    const CKivraBaseObject* primary = doc.GetPrimarySelectedObject(-1);
    topic(OverviewTopicOfKind(primary ? primary->Type : -1, primary != nullptr));
  });
  r.SetHandler(cmd::kNewFeatures, [topic](int) { topic("HELP_WHATS_NEW"); });
  r.SetHandler(cmd::kOrderingInfo, [topic](int) { topic("ORDERING_INFORMATION"); });
  r.SetHandler(cmd::kTutorials, [&frame](int) {
    platform::ShowMessageBox("Help Tutorials Not Implemented Yet", MessageButtons::Ok,
                             MessageIcon::Information, "", &frame);
  });
  const std::pair<int, std::pair<const char*, const char*>> guides[] = {
      {cmd::kUsersGuide, {"Docs/User Guide.pdf", "Kivra Workshop 6.0 User's Guide"}},
      {cmd::kScriptingGuide, {"Docs/KWS50 Scripting.pdf", "Kivra Workshop 6.0 Scripting Guide"}}};
  for (const auto& [id, guide] : guides)
    r.SetHandler(id, [&doc, &frame, file = guide.first, kind = guide.second](int) {
      CShellDocumentOpener().Open(ProgramFile(doc, file), kind, &frame, true);
    });
  for (int id : {cmd::kHomePage, cmd::kOrderOnline, cmd::kSupportOptions, cmd::kSupportRequest,
                 cmd::kUserForum, cmd::kMorePlugins, cmd::kRelatedProduct1, cmd::kRelatedProduct2,
                 cmd::kRelatedProduct3})
    r.SetHandler(id, [](int command) { OpenUrl(WebPageOfCommand(command)); });
  r.SetHandler(cmd::kCheckUpdates, [&doc, &frame](int) {
    // The configured update program where there is one; the installation's otherwise.
    std::string program = CUpdateCheckLauncher::ConfiguredProgram();
    if (program.empty()) program = ProgramFile(doc, "Update.exe");
    if (!FileExists(program)) {
      platform::ShowMessageBox("Error: Could not locate Update.exe file.", MessageButtons::Ok,
                               MessageIcon::Error, "", &frame);
      return;
    }
    StartProgram({program});
  });
  r.SetHandler(cmd::kButtonTool, [&doc, &frame](int) {
    const std::string program = ProgramFile(doc, "Tools/ButtonMaker");
    if (!FileExists(program)) {
      platform::ShowMessageBox("The Button Maker tool is not installed correctly.",
                               MessageButtons::Ok, MessageIcon::Warning, "Notice", &frame);
      return;
    }
    StartProgram({program});
  });
  r.SetHandler(cmd::kPluginManager, [&frame](int) {
    platform::ShowMessageBox("This feature has not been implemented.", MessageButtons::Ok,
                             MessageIcon::Information, "Notice", &frame);
  });
  r.SetHandler(cmd::kErrorReportTest, [&frame](int) {
    if (platform::ShowMessageBox(
            "The menu item that you selected will cause the program to crash in order to test our "
            "crash bug submission system. You will lose all changes that you have made to your "
            "project.\r\n\r\nChoose OK to continue with the crash or Cancel to return to your "
            "work.",
            MessageButtons::OkCancel, MessageIcon::Warning, "Confirm", &frame) !=
        platform::MessageAnswer::Ok)
      return;
    if (HelpCommandHooks().crash) {
      HelpCommandHooks().crash();
      return;
    }
    // No handler above catches it: the crash handler writes the report the next start offers.
    std::terminate();
  });
}
