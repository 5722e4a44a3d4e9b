/*
 * Runs one build from the open project to the finished files in its root folder. Run works through
 * fixed steps that share the flag m_bSuccess: nearly all of them test it first, so a failure or an
 * abort turns the rest into skips while the closing lines still run. Merging, renaming and
 * expanding work on copies of the pages and settings. The data archive grows under a staging name
 * and takes its final name only at the end of a good run. The helpers above Run copy files and
 * edit profile entries by building a new file that then replaces the old one.
 */
#include "builder/BuildDriver.h"

#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>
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
#include "foundation/SafeReplace.h"
#include "objects/EmbeddedFont.h"
#include "platform/file/ReadFile.h"
#include "platform/framework/Archive.h"

namespace fs = std::filesystem;

namespace {

// The part after the last backslash of a stored path; npos when there is none.
std::size_t LastBackslash(const std::string& path) { return path.rfind('\\'); }

// Copies a file into a new file at temp (a replace's temporary).
safereplace::Result CopyIntoNewFile(const std::string& from, const std::string& temp) {
  const int in = platform::OpenRegularFile(from);  // a FIFO or a device is refused, not waited on
  if (in < 0) return safereplace::Result::Failure(errno);
  // O_EXCL makes the open fail when something already lies at temp, so existing data is never
  // overwritten here. The mode 0666 is narrowed by the umask and carries no execute bit.
  const int out = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  int error = out < 0 ? errno : 0;
  std::vector<char> block(1 << 16);
  // A failed open of the output has already set error, so the loop is skipped and control still
  // reaches the close of the input.
  while (!error) {
    const ssize_t n = ::read(in, block.data(), block.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n < 0) error = errno;
      break;
    }
    // A write may take fewer bytes than asked. With n = 65536 and a first write of 40000, done
    // becomes 40000 and the next round writes the remaining 25536.
    for (ssize_t done = 0; !error && done < n;) {
      const ssize_t w = ::write(out, block.data() + done, std::size_t(n - done));
      if (w < 0 && errno == EINTR) continue;
      // A write that takes nothing and reports no error would repeat forever, so it is turned into
      // EIO.
      if (w <= 0) error = w < 0 ? errno : EIO;
      else done += w;
    }
  }
  ::close(in);
  // Closing can report a write error that was held back until now. It counts only when no earlier
  // error exists, so the first cause is the one returned.
  if (out >= 0 && ::close(out) != 0 && !error) error = errno;
  return error ? safereplace::Result::Failure(error) : safereplace::Result{};
}

// A new copy of a file at to, replacing what lies there (a link included, its target untouched).
safereplace::Result ReplaceWithCopy(const std::string& from, const std::string& to) {
  return safereplace::ReplaceOutputFile(
      to, [&from](const std::string& temp) { return CopyIntoNewFile(from, temp); });
}

// The length test comes first because the pointer arithmetic below would otherwise start before
// the text. "SETUP.INF" matches ".inf", while "inf" is too short.
bool EndsWithNoCase(const std::string& text, const std::string& suffix) {
  return text.size() >= suffix.size() &&
         strcasecmp(text.c_str() + text.size() - suffix.size(), suffix.c_str()) == 0;
}

}  // namespace

// The month names come from a table, so the locale has no influence on them. 15:04:05 on 7 March
// 2024 gives "07-Mar-24  03:04:05 PM"; tm_year counts from 1900, so 124 % 100 gives the 24.
std::string CBuildDriver::FormatBuildTime(std::time_t time) {
  std::tm local{};
  localtime_r(&time, &local);
  static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                        "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  // Hours 0 and 12 both show as 12 and hour 13 as 1; AM or PM is chosen from the full 24-hour
  // value.
  const int hour12 = local.tm_hour % 12 == 0 ? 12 : local.tm_hour % 12;
  char text[64];
  std::snprintf(text, sizeof text, "%02d-%s-%02d  %02d:%02d:%02d %s", local.tm_mday,
                kMonths[local.tm_mon], local.tm_year % 100, hour12, local.tm_min, local.tm_sec,
                local.tm_hour < 12 ? "AM" : "PM");
  return text;
}

// Reads the whole file into lines, changes or inserts one of them and writes everything back. A
// file that is absent or cannot be opened leaves the list empty, so the result then holds just the
// section and its entry.
bool CBuildDriver::WriteProfileEntry(const std::string& path, const std::string& section,
                                     const std::string& key, const std::string& value,
                                     std::string* reason) {
  std::vector<std::string> lines;
  std::error_code ec;
  // A link at the file's name is replaced, and what it leads to is neither read nor written.
  if (!fs::is_symlink(path, ec)) {
    // The stream is opened through the checked descriptor and not by name, so the file that passed
    // the check is the one read. If the check fails the stream stays closed and the loop below
    // ends at once.
    const platform::CFileDescriptor checked(platform::OpenRegularFile(path));
    std::ifstream in;
    if (checked.IsOpen()) in.open(platform::DescriptorPath(checked.Get()), std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
      // The carriage return is dropped here because the output adds one to every line; keeping it
      // would double it on each build.
      if (!line.empty() && line.back() == '\r') line.pop_back();
      lines.push_back(line);
    }
  }
  // For a line of blanks both searches return npos, which is why the empty result is chosen before
  // the substring is taken.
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
      // The next heading ends the search, so only the first section of that name is looked at.
      if (sectionLine != std::string::npos) break;
      if (strcasecmp(t.c_str(), ("[" + section + "]").c_str()) == 0) sectionLine = i;
      continue;
    }
    if (sectionLine == std::string::npos) continue;
    // Remembers the place behind the last filled line, so a new key lands before the blank lines
    // that part two sections. With "[AutoRun]", "OPEN=a.exe", "" and "[Other]", a new ICON entry
    // is inserted at index 2.
    if (!t.empty()) insertAt = i + 1;
    const std::size_t eq = t.find('=');
    // Blanks around the key are ignored. The first match is replaced as a whole line, which also
    // drops its old spacing, and ends the search; a later duplicate key stays.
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
  std::string text;
  // Every line gets CR LF, the last one too, whatever line ends the file had before.
  for (const std::string& line : lines) text += line + "\r\n";
  const safereplace::Result written = safereplace::WriteOutputFile(path, text);
  if (!written && reason) *reason = written.reason;
  return written.ok();
}

// Only sets flags: Run reads m_bSuccess through a reference, so its next test sees the change.
// m_bAbortRequested picks the closing result line, and no error is counted for an abort.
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
  // A step only ever clears the result (an Abort clears it too, meanwhile), and one that fails
  // without counting an error of its own counts one: a failed run never ends with "0 Errors".
  auto step = [&](bool ok, int errorsBefore) {
    if (ok) return;
    s = false;
    if (errors == errorsBefore) ++errors;
  };

  // 1. Start.
  const bool frame = doc.Frame().HasMainFrame();
  // The answer is kept in frame, so the restart at the end matches this stop. Without a main frame
  // neither call is made.
  if (frame) doc.Frame().StopWorkerThreads();
  // The results of an earlier run are reset here, so the same driver can run again.
  m_bAbortRequested = false;
  m_bBuilding = true;
  s = true;
  errors = warnings = 0;
  m_strProgramToRun.clear();
  m_createdFiles.clear();
  // Taken once and used for both the heading and the data stream, so the two show the same moment.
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
    // Holds borrowed pointers to the document's settings and pages and callbacks that refer to
    // doc. It must not outlive this block.
    SCheckedProject project;
    project.Settings = &doc.m_projectInfo;
    for (int i = 0; i < doc.GetPageCount(); ++i) project.Pages.push_back(doc.GetPage(i));
    project.AbsolutePath = [&doc](const std::string& stored) {
      return doc.m_projectResources.GetAbsolutePath(stored);
    };
    project.PluginPath = [&doc](const std::string& dllFile) {
      return doc.GetObjectPluginFolder() + "/" + StoredToNativePath(dllFile);
    };
    CProjectChecker checker;
    checker.m_pLog = &log;
    checker.Run(project, &errors, &warnings);
    // The checker counts into the run's own totals. Warnings alone let the build go on; a single
    // error stops it.
    if (errors > 0) s = false;
  }

  // 4. Paths, clean-up and the constants.
  const std::string runtimeTemplate = doc.GetProgramFolder() + "/Data/win32rt.dat";
  const std::string& exeName = request.ExeName;
  const std::string root = doc.m_projectResources.GetBaseFolder();
  std::string archivePath, stagingPath, constants;
  if (s) {
    // An unsaved project has no root; building would write beside the working folder.
    const std::string confined = NameOfPath(exeName);
    if (root.empty()) {
      log.AppendFormat("Error: The project has no root folder; save it first.");
      step(false, errors);
    } else if (exeName.empty() || confined != exeName || exeName == "." || exeName == "..") {
      // The engine's path is joined from the root and this name, so the name must have no folder
      // part: "sub/autorun.exe" differs from its bare file name and is refused.
      log.AppendFormat("Error: Invalid executable name \"%s\".", exeName.c_str());
      step(false, errors);
    }
  }
  if (s) {
    archivePath = kwbuild::GetDataArchivePath(root, exeName);
    // The data archive is written into the root's Kivra folder: a link there must not lead
    // the build out of the project.
    std::string confined;
    if (!ResolveConfinedPath(root, "Kivra", confined)) {
      log.AppendFormat(
          "Error: The data folder \"%s\" is a link that leads out of the project's root folder; "
          "the build does not write through it.",
          (root + "/Kivra").c_str());
      step(false, errors);
    }
  }
  if (s) {
    // The previous archive stays until its successor is complete (see the end of the run).
    stagingPath = kwbuild::GetStagingArchivePath(archivePath);
    DeletePreviewLeftovers(root, NameOfPath(archivePath));
    std::error_code ec;
    // Later steps store into this file, so one left by a run that broke off has to go first. The
    // error code is ignored because normally nothing is there.
    fs::remove(stagingPath, ec);
    const int before = errors;
    step(BuildGlobalConstantsScript(doc, constants, &log, &errors), before);
  }

  // 5. Page copies.
  auto pages = std::make_unique<CPageTable>();
  // The later steps change these copies, so the open document keeps its own pages. An empty slot
  // stays empty, which keeps each page at its index.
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
    // This block runs even after a failure, because settings is used further down. The test of s
    // keeps a failed copy from adding a second error to a run that has already failed.
    if (!load.IsOk() && s) {
      log.AppendFormat("Error: Failed to copy the project settings: %s",
                       load.GetErrorText().c_str());
      step(false, errors);
    }
  }

  // 7. Model steps and collection.
  if (s) {
    log.AppendFormat("Merging inherited pages...");
    // The count is taken before the call because the step may raise it itself. If merging takes it
    // from 0 to 2, step sees the difference and adds nothing; if merging fails without counting,
    // step adds one.
    const int before = errors;
    step(doc.MergeInheritedPages(*pages, &log, &errors), before);
  }
  if (s) {
    // Runs after the merge, so the indexes are assigned on pages that already hold their inherited
    // content.
    log.AppendFormat("Assigning tab indexes...");
    const int before = errors;
    step(AssignTabIndexes(*pages, &log, &errors), before);
  }
  if (s) {
    const int before = errors;
    step(doc.CollectObjectPlugins(log, &errors), before);
  }
  if (s) {
    const int before = errors;
    step(doc.CollectTransitions(log, &errors), before);
  }
  // CollectSkins is given no error counter, so the current count serves as the earlier one and a
  // failure counts as one error.
  if (s) step(doc.CollectSkins(log), errors);

  // 8, 9. Obscured names.
  CBuildFileMapList* map = request.ObscureNames ? request.FileMapList : nullptr;
  // map is null when names are not obscured or no list was given; both lines then skip and the
  // dependency step receives null as well. The mappings must exist before names can be replaced.
  if (s && map) step(map->GenerateMappings(root, request.DataFolderName, &log), errors);
  if (s && map) map->ReplaceMappedNames(&settings, pages.get(), &log);

  // 10. Dependency data.
  if (s) {
    log.AppendFormat("Gathering Missing Technologies Modules...");
    CDetectorModuleList modules;
    step(BuildDetectData(doc.m_missingTech, doc.m_requiredTechs, stagingPath, map, modules, &log,
                         &warnings),
         errors);
  }

  // 11. Quick actions into the scripts.
  if (s) {
    log.AppendFormat("Expanding simple actions...");
    // Must come before the stream is written, which is built from these pages. The document's own
    // pages keep their quick actions unexpanded.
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
    // Borrowed pointers in slot order, with null for an empty slot. They are valid only while
    // pages lives.
    std::vector<const CKivraMenuPage*> slots;
    slots.reserve(pages->size());
    for (const auto& page : *pages) slots.push_back(page.get());
    std::vector<uint8_t> stream;
    // The && stores the stream only after it was written in full. Both parts form one step, so a
    // failure of either counts once.
    step(kwbuild::WriteDataStream(header, settings, slots, doc.GetPageCount(), stream, &log,
                                  &warnings) &&
             kwbuild::StoreProjectData(stagingPath, stream, &log),
         errors);
  }

  // 13. The icon choice and the external icon.
  CEXEResourceInfo& exeInfo = doc.m_projectInfo.EXEResourceInfo;
  std::string iconFileName;
  bool iconCopied = false;
  if (s) {
    // exeInfo refers to the open document and not to the settings copy, so these two values remain
    // in the project after the build. The stamping below reads them.
    exeInfo.ReplaceIcon = settings.UseCustomIcon ? 1 : 0;
    exeInfo.IconFilename = settings.IconFile;
    const std::size_t slash = LastBackslash(settings.IconFile);
    if (settings.UseCustomIcon) {
      log.AppendFormat("Copying external icon...");
      // For "Kivra\Icons\app.ico" the last backslash is at 11, so the copy goes to "app.ico"
      // directly in the root. Without a backslash nothing is copied and iconCopied stays false.
      if (slash != std::string::npos) {
        const std::string destination = root + "/" + settings.IconFile.substr(slash + 1);
        iconFileName = NameOfPath(destination);
        const std::string source = doc.m_projectResources.GetAbsolutePath(settings.IconFile);
        if (const safereplace::Result copied = ReplaceWithCopy(source, destination); !copied) {
          log.AppendFormat("Error: Failed to copy external icon \"%s\" to \"%s\": %s",
                           source.c_str(), destination.c_str(), copied.reason.c_str());
          step(false, errors);
        } else {
          // Lets the autorun step write its ICON entry, which should name only an icon this run
          // has put in the root.
          iconCopied = true;
          m_createdFiles.push_back(destination);
        }
      }
    } else if (slash != std::string::npos) {
      // A link of that name goes, its target stays.
      std::error_code ec;
      // Without a custom icon, a file of that name in the root, such as the copy of an earlier
      // build, is removed. A failure is ignored.
      fs::remove(root + "/" + settings.IconFile.substr(slash + 1), ec);
    }
  }

  // 14. The runtime engine.
  const std::string exePath = root + "/" + exeName;
  if (s) {
    log.AppendFormat("Copying runtime engine...");
    // Set before the copy is made, so a filled name does not mean that the build succeeded;
    // m_bSuccess tells that.
    if (request.RunAfterBuild) m_strProgramToRun = exePath;
    const safereplace::Result copied = ReplaceWithCopy(runtimeTemplate, exePath);
    if (!copied) {
      // Both codes mean that the file is in use, so the message names the likely cause instead of
      // the number.
      if (copied.error == ETXTBSY || copied.error == EBUSY)
        log.AppendFormat(
            "Error: Failed to copy runtime engine - there is already an instance running.");
      else
        log.AppendFormat("Error: (#%d) Failed to copy runtime engine from \"%s\" to \"%s\": %s",
                         copied.error, runtimeTemplate.c_str(), exePath.c_str(),
                         copied.reason.c_str());
      step(false, errors);
    } else {
      // A program: the new copy is ours, so its mode is set through the name.
      std::error_code ec;
      // The copy was created without execute bits, so they are added to what the umask left: 0644
      // becomes 0755.
      fs::permissions(exePath,
                      fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec,
                      fs::perm_options::add | fs::perm_options::nofollow, ec);
      m_createdFiles.push_back(exePath);
    }
  }
  // 15, 16. Icon and version resource.
  auto stamp = [&](const char* heading, const std::function<int(char*, int)>& replace) {
    log.AppendFormat("%s", heading);
    // An unsupported stamp is only a warning: the build goes on with the engine's own icon or
    // version.
    if (!IsResourceReplaceSupported(exePath)) {
      log.AppendFormat("WARNING: Skipped - operation not supported on build operating system.");
      ++warnings;
      return;
    }
    // Starts empty, so a failure that leaves no text logs an empty line. The text is logged
    // through "%s", so a percent sign in it is not read as a format.
    char message[kReplaceErrorBufferSize] = "";
    if (replace(message, sizeof message) != 0) {
      log.AppendFormat("%s", message);
      ++errors;
      s = false;
    }
  };
  // Stamping works on the copy at exePath, so it has to follow the engine step.
  if (s && exeInfo.ReplaceIcon) {
    const std::string icon = doc.m_projectResources.GetAbsolutePath(exeInfo.IconFilename);
    stamp("Inserting custom icon into runtime engine...", [&](char* message, int size) {
      return ReplaceExeIcon(exePath, icon, kExeIconResourceId, message, size);
    });
  }
  // Skipped when the icon stamp failed, since that clears s. The record is used by reference,
  // which is fine because stamp calls the function before it returns.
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
    // A project without plug-in fonts gets no font data in the archive.
    if (fonts.GetCount() > 0) {
      std::vector<uint8_t> data;
      fonts.SaveToMemFile(data);
      step(kwbuild::StoreFontData(stagingPath, data, &log), errors);
    }
  }

  // 18. "autorun.inf".
  if (s) {
    if (request.WriteAutorunInf) {
      log.AppendFormat("Creating autorun files...");
      const std::string inf = root + "/autorun.inf";
      const kwbuild::CRuntimeTextConverter text;
      bool lost = false;
      // The entries are written in turn: ICON only when OPEN succeeded and an icon was copied. On
      // failure, reason therefore belongs to the entry that failed.
      std::string reason;
      const bool written =
          WriteProfileEntry(inf, "AutoRun", "OPEN", text.Convert(exeName, lost), &reason) &&
          (!iconCopied ||
           WriteProfileEntry(inf, "AutoRun", "ICON", text.Convert(iconFileName, lost), &reason));
      if (!written) log.AppendFormat("Error: Failed to write \"%s\": %s", inf.c_str(), reason.c_str());
      step(written, errors);
    } else {
      std::error_code ec;
      // Removes every file ending in ".inf" that lies directly in the root, not just
      // "autorun.inf"; subfolders are not entered. The increment with an error code ends the loop
      // on a failure instead of throwing.
      for (fs::directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_regular_file(ec) && EndsWithNoCase(it->path().filename().string(), ".inf"))
          fs::remove(it->path(), ec);
    }
  }

  // The new data archive takes the place of the previous one only now that the whole run
  // succeeded; a failed or cancelled run leaves the previous one as it was.
  if (!stagingPath.empty()) {
    if (s) {
      // The finished archive is renamed to the temporary name and takes the final name from there,
      // so its contents are not copied again.
      const safereplace::Result replaced = safereplace::ReplaceOutputFile(
          archivePath, [&stagingPath](const std::string& temp) {
            return ::rename(stagingPath.c_str(), temp.c_str()) == 0
                       ? safereplace::Result{}
                       : safereplace::Result::Failure(errno);
          });
      if (!replaced) {
        log.AppendFormat("Error: Failed to replace the data archive \"%s\": %s",
                         archivePath.c_str(), replaced.reason.c_str());
        step(false, errors);
      }
    }
    // Tests s again because the replace above may have cleared it; a file that was not put in
    // place must not be listed.
    if (s) m_createdFiles.push_back(archivePath);
    std::error_code ec;
    // After a good run the staging name is already gone and this does nothing. After a failed one
    // it deletes the partial archive.
    fs::remove(stagingPath, ec);
  }

  // 19, 20. End.
  pages.reset();
  // Cleared before the closing lines, so an abort asked for from here on is refused and cannot
  // change the result they report.
  m_bBuilding = false;
  log.AppendFormat(" ");
  log.AppendFormat("%d Errors, %d Warnings", errors, warnings);
  if (s)
    log.AppendFormat("Build completed successfully.");
  else
    log.AppendFormat("%s", m_bAbortRequested ? "Build cancelled." : "Build failed.");
  if (frame) doc.Frame().RestartWorkerThreads();
}
