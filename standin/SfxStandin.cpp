// Stands in for the self-extracting stub (Data/sfe.dat) so that a published compressed
// executable runs here: it finds the settings block after its own program, extracts the zip
// archive that follows into a private temporary folder (with the self-extractor password when
// the settings ask for it), starts the executable the settings name in that folder, waits for
// it, removes the folder and ends with the program's exit code. Failures end it with code 2
// and a line on stderr.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "builder/PublishEngine.h"
#include "builder/SfxExeWriter.h"
#include "foundation/Paths.h"
#include "foundation/UnzipJob.h"
#include "foundation/XmlDocument.h"
#include "foundation/XmlValues.h"
#include "platform/shell/TemporaryNames.h"

namespace fs = std::filesystem;

namespace {

constexpr uint32_t kMaxSettingsLength = 64 * 1024;

int Fail(const std::string& message) {
  std::fprintf(stderr, "kivra self-extractor: %s\n", message.c_str());
  return 2;
}

uint32_t ReadLength(const std::string& data, std::size_t at) {
  return uint32_t(uint8_t(data[at])) | uint32_t(uint8_t(data[at + 1])) << 8 |
         uint32_t(uint8_t(data[at + 2])) << 16 | uint32_t(uint8_t(data[at + 3])) << 24;
}

// The first marker that is followed by a settings block and a zip archive: the program's own
// bytes may hold the marker's bytes too, and a match there has no such block after it.
bool FindPayload(const std::string& data, std::string& settings, std::size_t& zipStart) {
  const std::string marker(reinterpret_cast<const char*>(kSfxMarker.data()), kSfxMarker.size());
  for (std::size_t at = data.find(marker); at != std::string::npos; at = data.find(marker, at + 1)) {
    const std::size_t lengthAt = at + marker.size();
    if (lengthAt + 4 > data.size()) break;
    const uint32_t length = ReadLength(data, lengthAt);
    const std::size_t textAt = lengthAt + 4;
    if (length > kMaxSettingsLength || textAt + length + 4 > data.size()) continue;
    const std::string text = data.substr(textAt, length);
    const std::size_t zip = textAt + length;
    if (text.find("<QX_ZCD") == std::string::npos || data.compare(zip, 2, "PK") != 0) continue;
    settings = text;
    zipStart = zip;
    return true;
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  std::error_code ec;
  fs::path self = fs::read_symlink("/proc/self/exe", ec);
  if (ec) self = fs::absolute(argc > 0 ? argv[0] : "sfe.dat");
  std::ifstream in(self, std::ios::binary);
  const std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::string settingsText;
  std::size_t zipStart = 0;
  if (!FindPayload(data, settingsText, zipStart)) return Fail("no archive is appended to " + self.string());

  CXmlDocument settings;
  if (!settings.SetDocText(settingsText) || !settings.FindElement("QX_ZCD"))
    return Fail("the settings block cannot be read");
  std::string run = "autorun.exe", message;
  int usePassword = 0, showProgress = 0;
  XmlReadString(settings, "Run", run);
  XmlReadInt(settings, "UsePW", usePassword);
  XmlReadInt(settings, "Prog", showProgress);
  XmlReadString(settings, "Message", message);

  const char* tmp = std::getenv("TMPDIR");
  // The work folder carries the process id: a run that is killed leaves it to the next run.
  const std::string temp = tmp && *tmp ? tmp : "/tmp";
  platform::temporary::RemoveStale(temp);
  // A folder others write into too: the name is still made unique by mkdtemp.
  std::string work = platform::temporary::PathBeside(temp + "/kwsfx") + "-XXXXXX";
  if (!::mkdtemp(work.data())) return Fail("cannot create a temporary folder");
  struct Remove {
    std::string folder;
    ~Remove() {
      std::error_code e;
      fs::remove_all(folder, e);
    }
  } removeWork{work};

  const std::string root = work + "/root";
  fs::create_directories(root, ec);
  if (showProgress) std::printf("Kivra self-extractor: %s\n", message.c_str());
  // The appended archive's offsets count from the start of this program, so the program itself
  // is the archive.
  CUnzipJob unzip;
  unzip.SetArchivePath(self.string());
  unzip.SetDestinationFolder(root);
  unzip.SetOverwriteMode(2);
  unzip.SetRecurse(1);
  unzip.SetUseFolderNames(1);
  unzip.SetPassword(usePassword, usePassword ? GetSfxPassword() : std::string());
  unzip.AddItem("*");
  if (const int rc = unzip.Run(); rc != 0)
    return Fail("the archive cannot be extracted (code " + std::to_string(rc) + ")");

  std::string program;
  if (!ResolveConfinedPath(root, run, program) || !fs::is_regular_file(program))
    return Fail("the archive holds no program \"" + run + "\"");
  // Zip archives made on Windows carry no execute permission.
  ::chmod(program.c_str(), 0755);
  std::fflush(stdout);
  const pid_t child = ::fork();
  if (child < 0) return Fail("cannot start \"" + run + "\"");
  if (child == 0) {
    if (::chdir(FolderOfPath(program).c_str()) != 0) _exit(127);
    // The program gets the self-extractor's own arguments, as a started program would.
    std::vector<char*> args{program.data()};
    for (int i = 1; i < argc; ++i) args.push_back(argv[i]);
    args.push_back(nullptr);
    ::execv(program.c_str(), args.data());
    _exit(127);
  }
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : 2;
}
