// Every reader of outside files refuses a name that is no regular file (a FIFO, a socket, a
// device) as it refuses a folder, before it waits on it: the design view's image load, the
// build's media check, the copy, the export and the import.
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <functional>
#include <mutex>
#include <thread>

#include <gtest/gtest.h>

#include "builder/ProjectChecker.h"
#include "foundation/FileJobs.h"
#include "foundation/RasterImage.h"
#include "foundation/UnzipJob.h"
#include "tests/builder/MediaFixtures.h"
#include "tests/document/DesignDocTestSupport.h"

namespace fs = std::filesystem;

namespace kwtest {
namespace {

enum class Kind { Fifo, Socket, Folder, Device, Regular };

const char* KindName(Kind k) {
  switch (k) {
    case Kind::Fifo: return "FIFO";
    case Kind::Socket: return "socket";
    case Kind::Folder: return "folder";
    case Kind::Device: return "device";
    case Kind::Regular: return "regular file";
  }
  return "";
}

// Makes the name as the kind says, with content for a regular file; false when this system
// does not let the test make it (a device needs the right to).
bool MakeKind(Kind kind, const std::string& path, const std::string& content) {
  fs::create_directories(fs::path(path).parent_path());
  switch (kind) {
    case Kind::Fifo: return ::mkfifo(path.c_str(), 0644) == 0;
    case Kind::Socket: {
      const int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
      sockaddr_un address{};
      address.sun_family = AF_UNIX;
      if (s < 0 || path.size() >= sizeof address.sun_path) return false;
      std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
      const bool bound = ::bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
      ::close(s);  // the name stays
      return bound;
    }
    case Kind::Folder: return fs::create_directories(path);
    case Kind::Device: return ::mknod(path.c_str(), S_IFCHR | 0666, ::makedev(1, 3)) == 0;
    case Kind::Regular: WriteFile(path, content); return true;
  }
  return false;
}

// Should a reader wait on a FIFO after all, a writer comes after a while and lets it go on,
// so that the test fails instead of hanging.
class FifoWatchdog {
 public:
  explicit FifoWatchdog(std::vector<std::string> fifos) : m_fifos(std::move(fifos)) {
    m_thread = std::thread([this] {
      std::unique_lock<std::mutex> lock(m_mutex);
      while (!m_done) {
        if (!m_wake.wait_for(lock, std::chrono::seconds(5), [this] { return m_done; })) {
          for (const std::string& fifo : m_fifos) {
            struct stat st;
            if (::lstat(fifo.c_str(), &st) != 0 || !S_ISFIFO(st.st_mode)) continue;
            m_released = true;
            const int fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0) ::close(fd);
          }
        }
      }
    });
  }
  ~FifoWatchdog() {
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      m_done = true;
    }
    m_wake.notify_all();
    m_thread.join();
  }
  bool Released() const { return m_released; }

 private:
  std::vector<std::string> m_fifos;
  std::mutex m_mutex;
  std::condition_variable m_wake;
  bool m_done = false;
  std::atomic<bool> m_released{false};
  std::thread m_thread;
};

class OutsideFileKinds : public DesignDocTest {
 protected:
  void SetUp() override {
    DesignDocTest::SetUp();
    MakePages("A");
    project = SaveAndOpenProject();
    folder = fs::path(project).parent_path().string();
    WriteFile(folder + "/CD_Root/keep.txt", "kept");
  }
  std::string project, folder;
};

TEST_F(OutsideFileKinds, EveryReaderRefusesWhatIsNoRegularFileAsItRefusesAFolder) {
  const std::string png = TinyPng();
  ASSERT_FALSE(png.empty());
  std::string zip;
  {
    const std::string made = folder + "/../made.kwz";
    platform::zip::Writer writer;
    ASSERT_EQ(writer.Open(made), 0);
    ASSERT_EQ(writer.AddBuffer("Show.kw6", "<x/>", 4, 6, ""), 0);
    ASSERT_EQ(writer.Commit(), 0);
    zip = ReadFile(made);
    fs::remove(made);
  }
  for (Kind kind : {Kind::Fifo, Kind::Socket, Kind::Folder, Kind::Device, Kind::Regular}) {
    SCOPED_TRACE(KindName(kind));
    const std::string image = folder + "/CD_Root/Kivra/Images/pic.png";
    if (!MakeKind(kind, image, png)) {
      ASSERT_EQ(kind, Kind::Device) << "could not make the fixture";
      continue;  // no right to make a device here
    }
    const bool regular = kind == Kind::Regular;
    const std::string archive = folder + "/../in.kwz";
    FifoWatchdog watchdog({image, archive});

    // The design view and the previews.
    CRasterImage picture;
    EXPECT_EQ(picture.LoadFromFile(image) == KITERR_NONE, regular);

    // The build's check calls it missing, as a folder.
    EXPECT_EQ(CheckMediaFile(image, EMediaKind::Image),
              regular ? EMediaFault::None : EMediaFault::Missing);

    // A tree copy names it among the failed files; a folder is copied as a folder.
    {
      const std::string to = folder + "/../copy";
      fs::remove_all(to);
      fs::create_directories(to);
      CFileCopyJob job;
      job.m_strSource = folder + "/CD_Root/*";
      job.m_strDestination = to;
      job.m_bRecurse = 1;
      job.m_bContinueOnError = 1;
      const bool copyable = regular || kind == Kind::Folder;
      EXPECT_EQ(job.Run(), copyable ? 0 : 5);
      if (!copyable) {
        EXPECT_NE(job.m_strErrorPath.find("pic.png"), std::string::npos);
      }
      if (regular) {
        EXPECT_EQ(ReadFile(to + "/Kivra/Images/pic.png"), png);
      }
      fs::remove_all(to);
    }

    // The export refuses it by name and writes nothing.
    {
      const std::string exported = folder + "/../out.kwz";
      fs::remove(exported);
      prompt.messages.clear();
      const bool copyable = regular || kind == Kind::Folder;
      EXPECT_EQ(doc->ExportProject(exported, "", ""), copyable);
      EXPECT_EQ(fs::exists(exported), copyable);
      if (!copyable) {
        ASSERT_EQ(prompt.messages.size(), 1u);
        EXPECT_NE(prompt.messages[0].text.find("\"CD_Root/Kivra/Images/pic.png\""),
                  std::string::npos)
            << prompt.messages[0].text;
      }
      fs::remove(exported);
    }
    fs::remove_all(image);

    // The import's first read of an archive.
    {
      ASSERT_TRUE(MakeKind(kind, archive, zip));
      CZipItemList items;
      EXPECT_EQ(items.Read(archive, "*.*", 1) == 0, regular);
      fs::remove_all(archive);
    }
    EXPECT_FALSE(watchdog.Released()) << "a reader waited on the FIFO";
  }
}

}  // namespace
}  // namespace kwtest
