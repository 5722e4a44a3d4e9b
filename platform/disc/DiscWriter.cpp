#include "platform/disc/DiscWriter.h"

#include <fnmatch.h>
#include <strings.h>
#include <unistd.h>

#include <libburn/libburn.h>
#include <libisofs/libisofs.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <map>
#include <mutex>

#include <wx/timer.h>

namespace fs = std::filesystem;
// libburn declares itself inside namespace burn for C++; libisofs names the same C struct
// burn_source at global scope, so the two pointer types are cast into each other.
using namespace burn;

namespace platform {
namespace {

constexpr int kBlock = 2048;

// libburn and libisofs are set up once per process; their messages are queued, not printed.
void InitLibraries() {
  static std::once_flag once;
  std::call_once(once, [] {
    iso_init();
    iso_set_msgs_severities(const_cast<char*>("NEVER"), const_cast<char*>("NEVER"),
                            const_cast<char*>("libisofs: "));
    burn_initialize();
    burn_msgs_set_severities(const_cast<char*>("ALL"), const_cast<char*>("NEVER"),
                             const_cast<char*>("libburn: "));
  });
}

std::string LastBurnMessage(const std::string& fallback) {
  std::string text;
  char msg[BURN_MSGS_MESSAGE_LEN], severity[80];
  int code = 0, os = 0;
  while (burn_msgs_obtain(const_cast<char*>("SORRY"), &code, msg, &os, severity) == 1) text = msg;
  return text.empty() ? fallback : text;
}

// Converts a stored or native disc path to the layout's form: '/' separated, no leading '/'.
std::string DiscPathKey(const std::string& path) {
  std::string p = path;
  std::replace(p.begin(), p.end(), '\\', '/');
  while (!p.empty() && p.front() == '/') p.erase(0, 1);
  while (!p.empty() && p.back() == '/') p.pop_back();
  return p;
}

bool EqualNoCase(const std::string& a, const std::string& b) {
  return a.size() == b.size() && strncasecmp(a.c_str(), b.c_str(), a.size()) == 0;
}

struct SLayoutFile {
  std::string discPath;  // "Kivra/Images/a.png"
  std::string source;    // native
};

// An ISO image of the layout as a libisofs burn source; the image lives as long as the source.
class CIsoSource {
 public:
  ~CIsoSource() { Free(); }
  bool Create(const std::vector<SLayoutFile>& files, const std::string& volumeId, bool keepTimes,
              std::string& error) {
    InitLibraries();
    if (iso_image_new(volumeId.c_str(), &m_image) < 0) {
      error = "The ISO image could not be set up.";
      return false;
    }
    iso_image_set_application_id(m_image, "KIVRA WORKSHOP 6.0");
    std::map<std::string, IsoDir*> dirs{{"", iso_image_get_root(m_image)}};
    auto dirOf = [&](const std::string& folder) -> IsoDir* {
      std::string at;
      IsoDir* dir = dirs[""];
      std::size_t start = 0;
      while (start < folder.size()) {
        const std::size_t slash = folder.find('/', start);
        const std::string part = folder.substr(start, slash - start);
        at += (at.empty() ? "" : "/") + part;
        auto found = dirs.find(at);
        if (found == dirs.end()) {
          IsoDir* made = nullptr;
          if (iso_tree_add_new_dir(dir, part.c_str(), &made) < 0) return nullptr;
          found = dirs.emplace(at, made).first;
        }
        dir = found->second;
        if (slash == std::string::npos) break;
        start = slash + 1;
      }
      return dir;
    };
    for (const SLayoutFile& f : files) {
      const std::size_t slash = f.discPath.rfind('/');
      IsoDir* dir = dirOf(slash == std::string::npos ? "" : f.discPath.substr(0, slash));
      const std::string name = slash == std::string::npos ? f.discPath : f.discPath.substr(slash + 1);
      IsoNode* node = nullptr;
      if (!dir || iso_tree_add_new_node(m_image, dir, name.c_str(), f.source.c_str(), &node) < 0) {
        error = "Cannot add \"" + f.source + "\" to the ISO image.";
        return false;
      }
    }
    IsoWriteOpts* opts = nullptr;
    if (iso_write_opts_new(&opts, 1) < 0) {
      error = "The ISO image could not be set up.";
      return false;
    }
    iso_write_opts_set_iso_level(opts, 3);
    iso_write_opts_set_joliet(opts, 1);
    iso_write_opts_set_rockridge(opts, 1);
    iso_write_opts_set_always_gmt(opts, 1);
    if (!keepTimes) {
      iso_write_opts_set_replace_timestamps(opts, 2);
      iso_write_opts_set_default_timestamp(opts, std::time(nullptr));
    }
    const int rc = iso_image_create_burn_source(m_image, opts, reinterpret_cast<::burn_source**>(&m_source));
    iso_write_opts_free(opts);
    if (rc < 0 || !m_source) {
      m_source = nullptr;
      error = "The ISO image could not be created.";
      return false;
    }
    return true;
  }
  burn::burn_source* Source() const { return m_source; }
  // Hands the source to a consumer (a fifo) that frees it.
  burn::burn_source* Release() {
    burn::burn_source* s = m_source;
    m_source = nullptr;
    return s;
  }
  int Read(unsigned char* buffer, int size) {
    if (m_source->version >= 1 && m_source->read_xt) return m_source->read_xt(m_source, buffer, size);
    return m_source->read(m_source, buffer, size);
  }
  void Cancel() {
    if (m_source && m_source->version >= 1 && m_source->cancel) m_source->cancel(m_source);
  }
  void Free() {
    if (m_source) burn_source_free(m_source);
    m_source = nullptr;
    if (m_image) iso_image_unref(m_image);
    m_image = nullptr;
  }

 private:
  IsoImage* m_image = nullptr;
  burn::burn_source* m_source = nullptr;
};

struct SDrive {
  std::string address, vendor, product;
  bool canWrite = true;
};

class CLibburnDiscWriter : public IDiscWriter {
 public:
  CLibburnDiscWriter(const std::vector<std::string>& extra, bool scan) {
    InitLibraries();
    if (scan) ScanDrives();
    for (const std::string& address : extra) m_drives.push_back({address, "stdio", "pseudo drive", true});
    m_timer.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { Poll(); });
  }
  ~CLibburnDiscWriter() override {
    m_timer.Stop();
    if (m_drive && m_busy) {
      burn_drive_cancel(m_drive);
      while (burn_drive_get_status(m_drive, nullptr) != BURN_DRIVE_IDLE) usleep(10000);
    }
    FreeWrite();
    ReleaseDrive();
  }

  void SetEventTarget(CDiscWriterEvents* target) override { m_events = target; }
  void Initialize() override {
    if (m_busy) return;
    m_files.clear();
    m_volumeId = "NEWDISC";
    m_cache = false;
    m_keepTimes = true;
    m_burnProof = false;
    m_speed = 0;
    m_abort = false;
  }
  void SetVolumeId(const std::string& id) override { m_volumeId = id; }
  void SetCacheFileData(bool cache) override { m_cache = cache; }
  void SetKeepFileTimes(bool keep) override { m_keepTimes = keep; }

  long GetDriveCount() override { return long(m_drives.size()); }
  std::string GetDriveName(long i) override { return Valid(i) ? m_drives[i].address : ""; }
  std::string GetDriveVendor(long i) override { return Valid(i) ? m_drives[i].vendor : ""; }
  std::string GetDriveProduct(long i) override { return Valid(i) ? m_drives[i].product : ""; }
  bool CanWrite(long i) override { return Valid(i) && m_drives[i].canWrite; }

  bool SelectDrive(long i) override {
    if (!Valid(i) || m_busy) return false;
    if (m_current == i && m_drive) return true;
    ReleaseDrive();
    std::string address = m_drives[i].address;
    if (burn_drive_scan_and_grab(&m_info, address.data(), 1) <= 0 || !m_info) {
      m_error = LastBurnMessage("The drive \"" + address + "\" cannot be used.");
      m_info = nullptr;
      return false;
    }
    m_drive = m_info[0].drive;
    m_current = i;
    return true;
  }
  bool ReleaseAfterWrite(bool eject) override {
    if (m_busy) return false;
    if (eject && m_drive) {
      burn_drive_release(m_drive, 1);
      burn_drive_info_free(m_info);
      m_drive = nullptr;
      m_info = nullptr;
      m_current = -1;
    }
    return true;
  }

  long GetMediaType() override {
    if (!m_drive) return kMediaNone;
    while (burn_drive_get_status(m_drive, nullptr) != BURN_DRIVE_IDLE && !m_busy) usleep(10000);
    if (burn_disc_get_status(m_drive) == BURN_DISC_EMPTY) return kMediaNone;
    int profile = 0;
    char name[80] = "";
    burn_disc_get_profile(m_drive, &profile, name);
    switch (profile) {
      case 0x0a: return kMediaCdRw;
      case 0x08: case 0x09: case 0xffff: return kMediaCd;
      case 0x13: case 0x14: return kMediaDvdRw;
      case 0x1a: return kMediaDvdPlusRw;
      case 0: return kMediaNone;
      default: return kMediaOtherDvd;
    }
  }
  long IsNotBlank() override {
    if (!m_drive) return 0;
    return burn_disc_get_status(m_drive) == BURN_DISC_BLANK ? 0 : 1;
  }
  bool HasFeature(long code) override {
    if (!m_drive || code != kFeatureBurnProof || burn_drive_get_drive_role(m_drive) != 1) return false;
    // Buffer under-run protection is the BUF bit of the CD Track at Once feature.
    unsigned char flags = 0, length = 0, *data = nullptr;
    char* text = nullptr;
    const int found = burn_drive_get_feature(m_drive, 0x2D, &flags, &length, &data, &text);
    const bool buf = found > 0 && data && length > 0 && (data[0] & 0x40);
    std::free(data);
    std::free(text);
    return buf;
  }
  bool SetBurnProof(bool on) override {
    m_burnProof = on;
    return true;
  }
  long GetMaxWriteSpeed() override { return m_drive ? burn_drive_get_write_speed(m_drive) : 0; }
  bool SetWriteSpeed(long kb) override {
    m_speed = kb;
    if (m_drive) burn_drive_set_speed(m_drive, 0, int(kb));
    return true;
  }

  bool AddFiles(const std::string& discFolder, const std::string& pattern) override {
    const fs::path p(pattern);
    const std::string folder = p.parent_path().string(), mask = p.filename().string();
    const bool all = mask == "*.*" || mask == "*";
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) {
      m_error = "The folder \"" + folder + "\" does not exist.";
      return false;
    }
    const std::string base = DiscPathKey(discFolder);
    std::vector<SLayoutFile> found;
    auto it = fs::recursive_directory_iterator(folder, fs::directory_options::none, ec);
    for (; !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
      const fs::directory_entry& e = *it;
      const std::string rel = fs::relative(e.path(), folder, ec).generic_string();
      const bool isFolder = e.is_directory(ec);
      if (m_events)
        m_events->OnItemEnumerated(e.path().filename().string(), rel, e.path().string(), "",
                                   isFolder, 0.0, isFolder ? 0 : long(e.file_size(ec)));
      if (isFolder || !e.is_regular_file(ec)) continue;
      if (!all && fnmatch(mask.c_str(), e.path().filename().c_str(), FNM_CASEFOLD) != 0) continue;
      found.push_back({base.empty() ? rel : base + "/" + rel, e.path().string()});
    }
    if (ec) {
      m_error = "The folder \"" + folder + "\" could not be read: " + ec.message();
      return false;
    }
    std::sort(found.begin(), found.end(),
              [](const SLayoutFile& a, const SLayoutFile& b) { return a.discPath < b.discPath; });
    for (SLayoutFile& f : found) {
      std::erase_if(m_files, [&](const SLayoutFile& old) { return old.discPath == f.discPath; });
      m_files.push_back(std::move(f));
    }
    return true;
  }
  bool RemoveFile(const std::string& discPath) override {
    const std::string key = DiscPathKey(discPath);
    return std::erase_if(m_files, [&](const SLayoutFile& f) { return EqualNoCase(f.discPath, key); }) > 0;
  }

  bool WriteIsoImage(const std::string& path) override {
    if (m_busy) return false;
    m_abort = false;
    CIsoSource iso;
    if (!iso.Create(m_files, m_volumeId, m_keepTimes, m_error)) return false;
    if (m_events) m_events->OnPercent(0);
    const off_t total = iso.Source()->get_size(iso.Source());
    std::string tmp = path + ".kwiso-XXXXXX";
    const int fd = mkstemp(tmp.data());
    if (fd < 0) {
      m_error = "The ISO image file \"" + path + "\" could not be created.";
      iso.Cancel();
      return false;
    }
    std::vector<unsigned char> buffer(kBlock * 32);
    off_t written = 0;
    int lastPercent = 0;
    bool ok = true;
    while (ok) {
      // The generator hands out whole blocks: a larger request at its end would come back
      // empty and lose the image's last blocks.
      int n = 0;
      while (n < int(buffer.size())) {
        const int got = iso.Read(buffer.data() + n, kBlock);
        if (got <= 0) {
          if (got < 0) ok = false;
          break;
        }
        n += got;
      }
      if (!ok) {
        m_error = "The ISO image could not be created.";
        break;
      }
      if (n == 0) break;
      for (int done = 0; done < n;) {
        const ssize_t w = ::write(fd, buffer.data() + done, size_t(n - done));
        if (w < 0) {
          if (errno == EINTR) continue;
          m_error = "Writing the ISO image file \"" + path + "\" failed.";
          ok = false;
          break;
        }
        done += int(w);
      }
      written += n;
      const int percent = total > 0 ? int(std::min<off_t>(100, written * 100 / total)) : 100;
      if (percent != lastPercent && percent > 0 && m_events) {
        lastPercent = percent;
        m_events->OnPercent(short(percent));
      }
      if (m_abort) {
        m_error = "The ISO image was cancelled.";
        ok = false;
      }
    }
    if (!ok) iso.Cancel();
    if (::fsync(fd) != 0 || ::close(fd) != 0) ok = false;
    if (ok && (written <= 0 || (total > 0 && written != total))) {
      m_error = "The ISO image is incomplete.";
      ok = false;
    }
    if (ok && ::rename(tmp.c_str(), path.c_str()) != 0) {
      m_error = "The ISO image file \"" + path + "\" could not be created.";
      ok = false;
    }
    if (!ok) ::unlink(tmp.c_str());
    return ok;
  }

  bool StartWrite() override {
    if (m_busy || !m_drive) {
      m_error = m_busy ? "The writer is busy." : "No drive is selected.";
      return false;
    }
    m_abort = false;
    auto iso = std::make_unique<CIsoSource>();
    if (!iso->Create(m_files, m_volumeId, m_keepTimes, m_error)) return false;
    m_trackBlocks = long((iso->Source()->get_size(iso->Source()) + kBlock - 1) / kBlock);
    m_fifo = burn_fifo_source_new(iso->Source(), kBlock, m_cache ? 8192 : 1024, 0);
    m_iso = std::move(iso);
    if (!m_fifo) {
      m_error = "The disc write could not be set up.";
      FreeWrite();
      return false;
    }
    m_disc = burn_disc_create();
    m_session = burn_session_create();
    m_track = burn_track_create();
    burn_track_define_data(m_track, 0, 0, 1, BURN_MODE1);
    burn_disc_add_session(m_disc, m_session, BURN_POS_END);
    burn_session_add_track(m_session, m_track, BURN_POS_END);
    if (burn_track_set_source(m_track, m_fifo) != BURN_SOURCE_OK) {
      m_error = "The disc write could not be set up.";
      FreeWrite();
      return false;
    }
    m_opts = burn_write_opts_new(m_drive);
    burn_write_opts_set_perform_opc(m_opts, 0);
    burn_write_opts_set_multi(m_opts, 0);
    burn_write_opts_set_underrun_proof(m_opts, m_burnProof ? 1 : 0);
    char reasons[BURN_REASONS_LEN] = "";
    if (burn_write_opts_auto_write_type(m_opts, m_disc, reasons, 0) == BURN_WRITE_NONE) {
      m_error = std::string("The medium cannot be written: ") + reasons;
      FreeWrite();
      return false;
    }
    burn_drive_set_speed(m_drive, 0, int(m_speed));
    m_busy = true;
    m_erasing = false;
    m_trackStarted = m_closingSent = m_disk8Sent = false;
    burn_disc_write(m_opts, m_disc);
    m_timer.Start(100);
    return true;
  }

  bool Erase(bool fast) override {
    if (m_busy || !m_drive || !burn_disc_erasable(m_drive)) {
      m_error = "The disc cannot be erased.";
      return false;
    }
    m_busy = true;
    m_erasing = true;
    if (m_events) m_events->OnEraseStarted();
    burn_disc_erase(m_drive, fast ? 1 : 0);
    m_timer.Start(200);
    return true;
  }

  void Abort() override {
    m_abort = true;
    if (m_busy && m_drive && !m_erasing) burn_drive_cancel(m_drive);
  }
  bool IsBusy() const override { return m_busy; }
  std::string GetLastError() const override { return m_error; }

 private:
  bool Valid(long i) const { return i >= 0 && i < long(m_drives.size()); }

  void ScanDrives() {
    burn_drive_info* infos = nullptr;
    unsigned int count = 0;
    if (burn_drive_scan(&infos, &count) <= 0 || !infos) return;
    for (unsigned int i = 0; i < count; ++i) {
      char address[BURN_DRIVE_ADR_LEN] = "";
      if (burn_drive_get_adr(&infos[i], address) <= 0) continue;
      const bool writes = infos[i].write_cdr || infos[i].write_cdrw || infos[i].write_dvdr ||
                          infos[i].write_dvdram;
      m_drives.push_back({address, infos[i].vendor, infos[i].product, writes});
    }
    burn_drive_info_free(infos);
  }

  void ReleaseDrive() {
    if (m_drive) burn_drive_release(m_drive, 0);
    if (m_info) burn_drive_info_free(m_info);
    m_drive = nullptr;
    m_info = nullptr;
    m_current = -1;
  }

  void FreeWrite() {
    if (m_opts) burn_write_opts_free(m_opts);
    if (m_disc) burn_disc_free(m_disc);
    if (m_session) burn_session_free(m_session);
    if (m_track) burn_track_free(m_track);
    if (m_fifo) burn_source_free(m_fifo);
    m_opts = nullptr;
    m_disc = nullptr;
    m_session = nullptr;
    m_track = nullptr;
    m_fifo = nullptr;
    m_iso.reset();
  }

  // Turns the drive's status into events on the timer's (the main) thread.
  void Poll() {
    if (!m_busy || !m_drive) {
      m_timer.Stop();
      return;
    }
    burn_progress progress{};
    const burn_drive_status status = burn_drive_get_status(m_drive, &progress);
    if (m_erasing) {
      if (status != BURN_DRIVE_IDLE) return;
      m_timer.Stop();
      m_busy = m_erasing = false;
      if (m_events) m_events->OnEraseFinished();
      return;
    }
    switch (status) {
      case BURN_DRIVE_WRITING:
      case BURN_DRIVE_WRITING_SYNC:
        if (!m_trackStarted) {
          m_trackStarted = true;
          if (m_events) m_events->OnTrackProgress(progress.track + 1, 0, m_trackBlocks);
        } else if (progress.sector > 0 && m_events) {
          m_events->OnTrackProgress(progress.track + 1, std::min<long>(progress.sector, m_trackBlocks),
                                    m_trackBlocks);
        }
        return;
      case BURN_DRIVE_CLOSING_SESSION:
      case BURN_DRIVE_CLOSING_TRACK:
        if (!m_closingSent && m_events) m_events->OnClosingSession();
        m_closingSent = true;
        return;
      case BURN_DRIVE_WRITING_LEADOUT:
        if (!m_disk8Sent && m_events) m_events->OnClosingDisc();
        m_disk8Sent = true;
        return;
      case BURN_DRIVE_IDLE:
        break;
      default:
        return;
    }
    m_timer.Stop();
    m_busy = false;
    const bool well = burn_drive_wrote_well(m_drive) != 0;
    FreeWrite();
    if (!m_events) return;
    if (m_abort) {
      m_events->OnWriteCancelled();
    } else if (well) {
      if (!m_trackStarted) m_events->OnTrackProgress(1, 0, m_trackBlocks);
      if (m_trackBlocks > 0) m_events->OnTrackProgress(1, m_trackBlocks, m_trackBlocks);
      m_events->OnWriteCompleted();
    } else {
      m_error = LastBurnMessage("The disc write failed.");
      m_events->OnWriteError(2, 0, m_error, "");
    }
  }

  std::vector<SDrive> m_drives;
  std::vector<SLayoutFile> m_files;
  CDiscWriterEvents* m_events = nullptr;
  burn_drive_info* m_info = nullptr;
  burn_drive* m_drive = nullptr;
  long m_current = -1;
  std::string m_volumeId = "NEWDISC", m_error;
  bool m_cache = false, m_keepTimes = true, m_burnProof = false;
  long m_speed = 0;
  bool m_abort = false, m_busy = false, m_erasing = false;
  bool m_trackStarted = false, m_closingSent = false, m_disk8Sent = false;
  long m_trackBlocks = 0;
  std::unique_ptr<CIsoSource> m_iso;
  burn::burn_source* m_fifo = nullptr;
  burn_disc* m_disc = nullptr;
  burn_session* m_session = nullptr;
  burn_track* m_track = nullptr;
  burn_write_opts* m_opts = nullptr;
  wxTimer m_timer;
};

}  // namespace

std::unique_ptr<IDiscWriter> CreateDiscWriter(const std::vector<std::string>& extraAddresses,
                                              bool scanDrives) {
  return std::make_unique<CLibburnDiscWriter>(extraAddresses, scanDrives);
}

}  // namespace platform
