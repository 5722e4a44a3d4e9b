#include "builder/BuildDriver.h"

#include <strings.h>
#include <sys/stat.h>

#include <cerrno>
#include <clocale>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>

#include "builder/BuildFileMap.h"
#include "builder/DataArchive.h"
#include "builder/ExeStamp.h"
#include "builder/MissingTech.h"
#include "builder/ProjectChecker.h"
#include "builder/RuntimeText.h"
#include "document/DesignDoc.h"
#include "document/DesignDocBuildSteps.h"
#include "document/DocUtils.h"
#include "foundation/BuildLog.h"
#include "foundation/Paths.h"
#include "objects/EmbeddedFont.h"
#include "platform/framework/Archive.h"

namespace fs = std::filesystem;

namespace {

// The part after the last backslash of a stored path; npos when there is none.
std::size_t LastBackslash(const std::string& path) { return path.rfind('\\'); }

void DeleteFileForcibly(const std::string& path) {
  std::error_code ec;
  fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::add,
                  ec);
  fs::remove(path, ec);
}

// Copies over an existing file; the errno of the failure, 0 on success.
int CopyReplacing(const std::string& from, const std::string& to) {
  std::ifstream in(from, std::ios::binary);
  if (!in) return errno ? errno : ENOENT;
  // Opening the target for writing fails with ETXTBSY while the program runs.
  std::ofstream out(to, std::ios::binary | std::ios::trunc);
  if (!out) return errno ? errno : EACCES;
  out << in.rdbuf();
  out.close();
  if (!out || in.bad()) return errno ? errno : EIO;
  return 0;
}

bool EndsWithNoCase(const std::string& text, const std::string& suffix) {
  return text.size() >= suffix.size() &&
         strcasecmp(text.c_str() + text.size() - suffix.size(), suffix.c_str()) == 0;
}

}  // namespace

std::string CBuildDriver::FormatBuildTime(std::time_t time) {
  std::tm local{};
  localtime_r(&time, &local);
  static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                        "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  const int hour12 = local.tm_hour % 12 == 0 ? 12 : local.tm_hour % 12;
  char text[64];
  std::snprintf(text, sizeof text, "%02d-%s-%02d  %02d:%02d:%02d %s", local.tm_mday,
                kMonths[local.tm_mon], local.tm_year % 100, hour12, local.tm_min, local.tm_sec,
                local.tm_hour < 12 ? "AM" : "PM");
  return text;
}

bool CBuildDriver::WriteProfileEntry(const std::string& path, const std::string& section,
                                     const std::string& key, const std::string& value) {
  std::vector<std::string> lines;
  {
    std::ifstream in(path, std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      lines.push_back(line);
    }
  }
  auto trimmed = [](std::string s) {
    const std::size_t a = s.find_first_not_of(" \t"), b = s.find_last_not_of(" \t");
    return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
  };
  const std::string entry = key + "=" + value;
  std::size_t sectionLine = std::string::npos, insertAt = lines.size();
  bool done = false;
  for (std::size_t i = 0; i < lines.size() && !done; ++i) {
    const std::string t = trimmed(lines[i]);
    if (!t.empty() && t.front() == '[') {
      if (sectionLine != std::string::npos) break;
      if (strcasecmp(t.c_str(), ("[" + section + "]").c_str()) == 0) sectionLine = i;
      continue;
    }
    if (sectionLine == std::string::npos) continue;
    if (!t.empty()) insertAt = i + 1;
    const std::size_t eq = t.find('=');
    if (eq != std::string::npos && strcasecmp(trimmed(t.substr(0, eq)).c_str(), key.c_str()) == 0) {
      lines[i] = entry;
      done = true;
    }
  }
  if (!done) {
    if (sectionLine == std::string::npos) {
      lines.push_back("[" + section + "]");
      lines.push_back(entry);
    } else {
      if (insertAt <= sectionLine) insertAt = sectionLine + 1;
      lines.insert(lines.begin() + std::ptrdiff_t(insertAt), entry);
    }
  }
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  for (const std::string& line : lines) out << line << "\r\n";
  out.close();
  return bool(out);
}

bool CBuildDriver::RequestAbort() {
  if (!m_bBuilding) return false;
  m_bSuccess = false;
  m_bAbortRequested = true;
  return true;
}

void CBuildDriver::Run() {
  CDesignDoc& doc = m_doc;
  CBuildLogSink& log = m_log;
  const CBuildRequest& request = m_request;
  bool& s = m_bSuccess;
  int& errors = m_nErrors;
  int& warnings = m_nWarnings;

  // 1. Start.
  const bool frame = doc.Frame().HasMainFrame();
  if (frame) doc.Frame().StopWorkerThreads();
  m_bAbortRequested = false;
  m_bBuilding = true;
  s = true;
  errors = warnings = 0;
  m_strProgramToRun.clear();
  const std::time_t buildTime = std::time(nullptr);
  doc.m_buildStreamWord = 0;

  // 2. Heading.
  log.AppendFormat("Starting build...");
  log.AppendLine(FormatBuildTime(buildTime));
  log.AppendFormat("Project file: %s",
                   doc.GetPathName().empty() ? "Unsaved Document" : doc.GetPathName().c_str());
  log.AppendFormat(" ");

  // 3. Checks (a one-page build has none).
  if (!request.SinglePage) {
    log.AppendFormat("Performing Pre-Build Checks...");
    SCheckedProject project;
    project.Settings = &doc.m_projectInfo;
    for (int i = 0; i < doc.GetPageCount(); ++i) project.Pages.push_back(doc.GetPage(i));
    project.AbsolutePath = [&doc](const std::string& stored) {
      return doc.m_projectResources.GetAbsolutePath(stored);
    };
    CProjectChecker checker;
    checker.m_pLog = &log;
    checker.Run(project, &errors, &warnings);
    if (errors > 0) s = false;
  }

  // 4. Paths, clean-up and the constants.
  const std::string runtimeTemplate = doc.GetProgramFolder() + "/Data/win32rt.dat";
  const std::string& exeName = request.ExeName;
  const std::string root = doc.m_projectResources.GetBaseFolder();
  std::string archivePath, constants;
  if (s) {
    // An unsaved project has no root; building would write beside the working folder.
    const std::string confined = NameOfPath(exeName);
    if (root.empty()) {
      log.AppendFormat("Error: The project has no root folder; save it first.");
      s = false;
    } else if (exeName.empty() || confined != exeName || exeName == "." || exeName == "..") {
      log.AppendFormat("Error: Invalid executable name \"%s\".", exeName.c_str());
      s = false;
    }
  }
  if (s) {
    archivePath = kwbuild::GetDataArchivePath(root, exeName);
    DeletePreviewLeftovers(root);
    s = BuildGlobalConstantsScript(doc, constants, &log, &errors);
  }

  // 5. Page copies.
  auto pages = std::make_unique<CPageTable>();
  if (s) {
    const CPageTable& source = doc.GetPageTable();
    for (std::size_t i = 0; i < source.size(); ++i)
      if (source[i]) (*pages)[i] = std::make_unique<CKivraMenuPage>(source[i].get());
  }

  // 6. Settings copy, through the archive form the runtime reads.
  CKivraProjectInfo settings;
  {
    platform::Archive store;
    doc.m_projectInfo.Serialize(store);
    platform::Archive load(store.TakeBuffer());
    settings.Serialize(load);
    if (!load.IsOk() && s) {
      log.AppendFormat("Error: Failed to copy the project settings: %s",
                       load.GetErrorText().c_str());
      s = false;
    }
  }

  // 7. Model steps and collection.
  if (s) {
    log.AppendFormat("Merging inherited pages...");
    s = doc.MergeInheritedPages(*pages, &log, &errors);
  }
  if (s) {
    log.AppendFormat("Assigning tab indexes...");
    s = AssignTabIndexes(*pages, &log, &errors);
  }
  if (s) s = doc.CollectObjectPlugins(log, &errors);
  if (s) s = doc.CollectTransitions(log, &errors);
  if (s) s = doc.CollectSkins(log);

  // 8, 9. Obscured names.
  CBuildFileMapList* map = request.ObscureNames ? request.FileMapList : nullptr;
  if (s && map && !map->GenerateMappings(root, request.DataFolderName, &log)) {
    s = false;
    ++errors;
  }
  if (s && map) map->ReplaceMappedNames(&settings, pages.get(), &log);

  // 10. Dependency data.
  if (s) {
    log.AppendFormat("Gathering Missing Technologies Modules...");
    CDetectorModuleList modules;
    s = BuildDetectData(doc.m_missingTech, doc.m_requiredTechs, archivePath, map, modules, &log,
                        &warnings);
  }

  // 11. Quick actions into the scripts.
  if (s) {
    log.AppendFormat("Expanding simple actions...");
    for (int i = 0; i < doc.GetPageCount(); ++i)
      if ((*pages)[std::size_t(i)]) (*pages)[std::size_t(i)]->ExpandQuickActions();
  }

  // 12. The data stream.
  if (s) {
    log.AppendFormat("Generating data file...");
    kwbuild::SDataStreamHeader header;
    header.GlobalConstantsScript = constants;
    header.IsPreview = request.IsPreview;
    header.SinglePage = request.SinglePage;
    header.PageIndex = request.PageIndex;
    header.DesignerVersion = doc.GetProgramVersion();
    header.BuildTime = buildTime;
    header.DataFolderName = request.DataFolderName;
    header.DebugFlag = doc.m_preferences.AutoDebugPreview;
    std::vector<const CKivraMenuPage*> slots;
    slots.reserve(pages->size());
    for (const auto& page : *pages) slots.push_back(page.get());
    std::vector<uint8_t> stream;
    s = kwbuild::WriteDataStream(header, settings, slots, doc.GetPageCount(), stream, &log,
                                 &warnings) &&
        kwbuild::StoreProjectData(archivePath, stream, &log);
  }

  // 13. The icon choice and the external icon.
  CEXEResourceInfo& exeInfo = doc.m_projectInfo.EXEResourceInfo;
  std::string iconFileName;
  bool iconCopied = false;
  if (s) {
    exeInfo.ReplaceIcon = settings.UseCustomIcon ? 1 : 0;
    exeInfo.IconFilename = settings.IconFile;
    const std::size_t slash = LastBackslash(settings.IconFile);
    if (settings.UseCustomIcon) {
      log.AppendFormat("Copying external icon...");
      if (slash != std::string::npos) {
        const std::string destination = root + "/" + settings.IconFile.substr(slash + 1);
        iconFileName = NameOfPath(destination);
        const std::string source = doc.m_projectResources.GetAbsolutePath(settings.IconFile);
        DeleteFileForcibly(destination);
        if (CopyReplacing(source, destination) != 0) {
          log.AppendFormat("Error: Failed to copy external icon \"%s\" to \"%s\"",
                           source.c_str(), destination.c_str());
          s = false;
        } else {
          iconCopied = true;
        }
      }
    } else if (slash != std::string::npos) {
      DeleteFileForcibly(root + "/" + settings.IconFile.substr(slash + 1));
    }
  }

  // 14. The runtime engine.
  const std::string exePath = root + "/" + exeName;
  if (s) {
    log.AppendFormat("Copying runtime engine...");
    if (request.RunAfterBuild) m_strProgramToRun = exePath;
    const int error = CopyReplacing(runtimeTemplate, exePath);
    if (error == ETXTBSY || error == EBUSY) {
      log.AppendFormat(
          "Error: Failed to copy runtime engine - there is already an instance running.");
      s = false;
    } else if (error != 0) {
      log.AppendFormat("Error: (#%d) Failed to copy runtime engine from \"%s\" to \"%s\"", error,
                       runtimeTemplate.c_str(), exePath.c_str());
      s = false;
    } else {
      std::error_code ec;
      fs::permissions(exePath,
                      fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec,
                      fs::perm_options::add, ec);
    }
  }

  // 15, 16. Icon and version resource.
  auto stamp = [&](const char* heading, const std::function<int(char*, int)>& replace) {
    log.AppendFormat("%s", heading);
    if (!IsResourceReplaceSupported(exePath)) {
      log.AppendFormat("WARNING: Skipped - operation not supported on build operating system.");
      ++warnings;
      return;
    }
    char message[kReplaceErrorBufferSize] = "";
    if (replace(message, sizeof message) != 0) {
      log.AppendFormat("%s", message);
      ++errors;
      s = false;
    }
  };
  if (s && exeInfo.ReplaceIcon) {
    const std::string icon = doc.m_projectResources.GetAbsolutePath(exeInfo.IconFilename);
    stamp("Inserting custom icon into runtime engine...", [&](char* message, int size) {
      return ReplaceExeIcon(exePath, icon, kExeIconResourceId, message, size);
    });
  }
  if (s && exeInfo.ReplaceVersionInfo) {
    ExeVersionRecord record;
    FillExeVersionRecord(record, exeInfo, kRuntimeInternalName, exeName);
    stamp("Inserting custom version resource information into runtime engine...",
          [&](char* message, int size) {
            return ReplaceExeVersionInfo(exePath, &record, message, size);
          });
  }

  // 17. Fonts.
  if (s) {
    log.AppendFormat("Collecting fonts...");
    CEmbeddedFontList fonts;
    doc.CollectPluginFonts(&fonts);
    if (fonts.GetCount() > 0) {
      std::vector<uint8_t> data;
      fonts.SaveToMemFile(data);
      s = kwbuild::StoreFontData(archivePath, data, &log);
    }
  }

  // 18. "autorun.inf".
  if (s) {
    if (request.WriteAutorunInf) {
      log.AppendFormat("Creating autorun files...");
      const std::string inf = root + "/autorun.inf";
      const kwbuild::CRuntimeTextConverter text;
      bool lost = false;
      WriteProfileEntry(inf, "AutoRun", "OPEN", text.Convert(exeName, lost));
      if (iconCopied) WriteProfileEntry(inf, "AutoRun", "ICON", text.Convert(iconFileName, lost));
    } else {
      std::error_code ec;
      for (fs::directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_regular_file(ec) && EndsWithNoCase(it->path().filename().string(), ".inf"))
          fs::remove(it->path(), ec);
    }
  }

  // 19, 20. End.
  pages.reset();
  m_bBuilding = false;
  log.AppendFormat(" ");
  log.AppendFormat("%d Errors, %d Warnings", errors, warnings);
  if (s)
    log.AppendFormat("Build completed successfully.");
  else
    log.AppendFormat("%s", m_bAbortRequested ? "Build cancelled." : "Build failed.");
  if (frame) doc.Frame().RestartWorkerThreads();
}
