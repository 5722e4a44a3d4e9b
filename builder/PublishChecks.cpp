/*
 * Decides, for wizard pages that hold the windows, what may happen next and which words to show.
 * The functions share no state and report through return values: an empty string or -1 stands for
 * no message or no page. A start choice leads through NextPageForChoice to a dialog number, which
 * PublishPageIndex turns into a position. All of it is calculation on the arguments except
 * CheckOutputFolder, which looks at the disk and may create the folder.
 */
#include "builder/PublishChecks.h"

#include <cmath>
#include <filesystem>

#include "foundation/FileEntry.h"
#include "foundation/Paths.h"
#include "foundation/ShellHelpers.h"

namespace fs = std::filesystem;

// The index follows the order of kPublishPages, not the size of the dialog numbers: 137 gives 2,
// while 1315 gives 6 and 1327 gives 4. Reordering that list moves every index.
int PublishPageIndex(int pageId) {
  for (int i = 0; i < int(std::size(kPublishPages)); ++i)
    if (kPublishPages[i] == pageId) return i;
  return -1;
}

int NextPageForChoice(const SStartChoice& c) {
  switch (c.choice) {
    // Burning needs a writer and at least one writable drive; an ISO image below needs the writer
    // but no drive, since it ends up as a file.
    case 0: return c.writerReady && c.writableDrives > 0 ? kPageCd : -1;
    case 1: return kPageFolder;
    case 2: return kPageCompressedExe;
    case 3: return c.writerReady ? kPageIso : -1;
    case 4: return kPageDuplication;
    default: return -1;
  }
}

// The choice numbers are the same as in NextPageForChoice, so a new or moved choice has to change
// in both.
std::string ChoiceDescription(int choice) {
  switch (choice) {
    case 0:
      return "Burn your project directly to CD-R/RW or DVD\u00b1R/DVD\u00b1RW. It\u2019s the fastest "
             "and easiest option for most projects. Simply insert a blank disc and click Next.";
    case 1:
      return "Publish your project to a folder on your computer. This option gives you the most "
             "flexibility. Choose it if you\u2019d like to burn your project using your regular "
             "CD/DVD burning software (Nero, Roxio) or package it up with an installation "
             "program.";
    case 2:
      return "Create a compressed, single executable file. This option is perfect for small "
             "projects distributed through email or as web downloads. The only downside is that "
             "your project must decompress when run, which will increase the startup time on "
             "large projects.";
    case 3:
      return "This advanced option produces what is known as an ISO image. It is usable by many "
             "third-party CD/DVD burning applications and service bureaus that specialize in "
             "mass CD/DVD production.";
    case 4:
      return "Have your project duplicated on professionally printed discs by a disc duplication "
             "service.";
    default:
      return {};
  }
}

// The tests run in order and the first failure decides the message, so a name with both a colon
// and a space is reported for the colon.
std::string CheckExecutableName(const std::string& name, bool autorunEnabled, bool withBackslash) {
  if (name.empty()) return "The executable filename cannot be empty.";
  const std::string bad = withBackslash ? "/*?:><\"|\\" : "/*?:><\"|";
  if (name.find_first_of(bad) != std::string::npos)
    return "The executable filename cannot contain the following characters:\r\n \\ : * / ? \" < > |";
  if (autorunEnabled && name.find(' ') != std::string::npos)
    return "The executable filename cannot contain spaces when 'Enable Kivra Feature' is selected.";
  return {};
}

SFolderCheck CheckOutputFolder(const std::string& text, bool folderPage) {
  SFolderCheck r;
  const std::string folder = RemoveTrailingSeparators(StoredToNativePath(text));
  // Handing over an error code keeps the filesystem queries below from throwing on a folder that
  // cannot be reached.
  std::error_code ec;
  // The root of the file system (the system drive's root on Windows), however it is written.
  if (!folder.empty() && (folder == "/" || (IsAbsolutePath(folder) &&
                                            fs::path(folder).lexically_normal() == "/"))) {
    r.message = "The root of the C: drive cannot be used as the Output Folder.";
    return r;
  }
  if (folder.empty()) {
    r.message = "The output folder cannot be empty.";
    return r;
  }
  // A relative path stops here, before the disk is touched, because it would be resolved against
  // the process's current directory.
  if (!IsAbsolutePath(folder)) {
    r.message = "The output folder could not be created.";
    return r;
  }
  // A missing folder is created by the check itself and is not removed again here, even if the
  // user then goes no further.
  if (!fs::exists(folder, ec)) {
    if (!CreateFolderPath(folder)) {
      r.message = "The output folder could not be created.";
      return r;
    }
  } else if (!fs::is_directory(folder, ec)) {
    r.message = folderPage ? "The output folder is a file, not a folder."
                           : "The output folder specified is a file, not a folder.";
    return r;
  }
  // With an error code, is_empty returns false on failure, so a folder that cannot be listed also
  // leads to the question.
  if (folderPage && !fs::is_empty(folder, ec)) {
    r.askNotEmpty = true;
    r.message = "The output folder is not empty.\r\nWould you like to continue?";
  }
  // ok is set even when the question is pending, so a caller must look at askNotEmpty as well
  // before going on.
  r.ok = true;
  return r;
}

std::string ProjectSizeWarning(double mb, bool dvd) {
  char text[256];
  const long roundedMb = long(RoundToNearest(mb));
  // The GB figure is a whole number: 4700 MB is 4.59 GB and is shown as 5.
  const long gb = long(RoundToNearest(mb / 1024.0));
  // The first matching range wins, so 703.05 MB still gets this milder text although the next
  // range starts at 703.
  if (!dvd && mb >= 650 && mb < 703.1) {
    std::snprintf(text, sizeof text,
                  "Please note that your project is %ld MB in size. It may not fit on a standard "
                  "650 MB CD. We recommend you use a 700 MB CD or a DVD\u00b1R if the burn fails.",
                  roundedMb);
  } else if (!dvd && mb >= 703 && mb < 4608) {
    std::snprintf(text, sizeof text,
                  "Please note that your project is %ld MB in size. It will not fit on a standard "
                  "CD. We recommend you use a DVD\u00b1R if the burn fails.",
                  roundedMb);
  } else if (mb >= 4608 && mb < 4812.8) {
    std::snprintf(text, sizeof text,
                  "Please note that your project is %ld GB in size. It may not fit on standard "
                  "DVD\u00b1R/DVD\u00b1RW media. If the burn fails, you will need to reduce the size "
                  "of your project.",
                  gb);
  } else if (mb > 4812.8) {
    std::snprintf(text, sizeof text,
                  "Please note that your project is %ld GB in size. It will not fit on standard "
                  "DVD\u00b1R/DVD\u00b1RW media. You will need to reduce the size of your project "
                  "before you publish to DVD.",
                  gb);
  } else {
    return {};
  }
  return text;
}

std::vector<std::pair<std::string, int>> WriteSpeedList(long highest, long oneX) {
  std::vector<std::pair<std::string, int>> list;
  if (highest < 1 || oneX < 1) {
    list.emplace_back("Default", 0);
    return list;
  }
  // Steps down by 4 while above 4, then halves until 0 ends the loop. With 6000 and 150 the list
  // runs 40x, 36x and so on to 8x, 4x, 2x, 1x; a start of 10 gives 10x, 6x, 2x, 1x.
  for (long n = highest / oneX; n > 0; n = n > 4 ? n - 4 : n / 2)
    list.emplace_back(std::to_string(n) + "x", int(n));
  // A highest speed below 1x divides to 0, so the loop adds nothing and the default entry fills
  // the list.
  if (list.empty()) list.emplace_back("Default", 0);
  return list;
}

long ChooseWriteSpeed(int preference, long highest, long oneX) {
  if (preference == -2) return highest;
  if (preference == -1) return -1;
  const long w = preference;
  // With a highest speed of 6000 and 1x of 150, preference 16 gives 2400, 48 would need 7200 and
  // falls back to 6000, and 0 gives 150.
  if (w * oneX <= highest) return w < 1 ? oneX : w * oneX;
  return highest;
}

namespace {

std::string ProjectName(const std::string& projectFile) {
  // Only the last extension is dropped, so a project file named Demo.v2.abc yields Demo.v2.
  return projectFile.empty() ? std::string() : fs::path(projectFile).stem().string();
}

std::string Documents(const std::string& documents) {
  // Trailing separators go because the callers add their own slash.
  return RemoveTrailingSeparators(documents);
}

}  // namespace

std::string DefaultOutputFolder(const std::string& documents, const std::string& projectFile) {
  const std::string name = ProjectName(projectFile);
  return Documents(documents) + "/" + (name.empty() ? "MyFolder" : name) + "/";
}

std::string DefaultIsoImage(const std::string& documents, const std::string& projectFile) {
  const std::string name = ProjectName(projectFile);
  return Documents(documents) + "/" + (name.empty() ? "ISOImage" : name) + ".iso";
}

// The result already ends in .exe, so WithExeExtension leaves it unchanged when publishing.
std::string DefaultCompressedExe(const std::string& documents, const std::string& projectFile) {
  const std::string name = ProjectName(projectFile);
  return Documents(documents) + "/" + (name.empty() ? "CompressedExecutable" : name) + ".exe";
}
