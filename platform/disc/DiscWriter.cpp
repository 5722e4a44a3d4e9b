#include "platform/disc/DiscWriter.h"

#include <fcntl.h>
#include <fnmatch.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <libburn/libburn.h>
#include <libisofs/libisofs.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fstream>
#include <functional>
#include <future>
#include <map>
#include <mutex>

#include <wx/timer.h>

#include "platform/shell/TemporaryNames.h"

// libburn declares itself inside namespace burn for C++; libisofs names the same C struct
// burn_source at global scope, so the two pointer types are cast into each other.
using namespace burn;

namespace platform {
namespace {

constexpr int kBlock = 2048;

// libburn and libisofs are set up once per process; their warnings and errors are queued (and
// handed to the events and the notes), never printed.
void InitLibraries() {
  static std::once_flag once;
  std::call_once(once, [] {
    iso_init();
    iso_set_msgs_severities(const_cast<char*>("WARNING"), const_cast<char*>("NEVER"),
                            const_cast<char*>("libisofs: "));
    burn_initialize();
    burn_msgs_set_severities(const_cast<char*>("WARNING"), const_cast<char*>("NEVER"),
                             const_cast<char*>("libburn: "));
  });
}

struct SMessage {
  long severity;
  std::string text;
  long code;
};

long SeverityOf(const char* text) {
  return std::strcmp(text, "WARNING") == 0 || std::strcmp(text, "HINT") == 0 ||
                 std::strcmp(text, "NOTE") == 0
             ? kSeverityWarning
             : kSeverityError;
}

// The queued messages of both libraries, oldest first.
std::vector<SMessage> TakeMessages() {
  std::vector<SMessage> out;
  char text[4096], severity[80];
  int code = 0, image = 0;
  while (iso_obtain_msgs(const_cast<char*>("WARNING"), &code, &image, text, severity) == 1)
    out.push_back({SeverityOf(severity), text, long(code)});
  char burnText[BURN_MSGS_MESSAGE_LEN];
  int os = 0;
  while (burn_msgs_obtain(const_cast<char*>("WARNING"), &code, burnText, &os, severity) == 1)
    out.push_back({SeverityOf(severity), burnText, long(code)});
  return out;
}

// The last error of the libraries' queue, or the fallback.
std::string LastBurnMessage(const std::string& fallback) {
  std::string text;
  for (const SMessage& m : TakeMessages())
    if (m.severity == kSeverityError) text = m.text;
  return text.empty() ? fallback : text;
}

// Converts a stored disc folder to the layout's form: '/' separated, no leading '/'.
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

double OleDate(std::time_t t) { return double(t) / 86400.0 + 25569.0; }

// The umask of this process, read without changing it (another thread may create a file).
mode_t CurrentUmask() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("Umask:", 0) == 0) return mode_t(std::strtoul(line.c_str() + 6, nullptr, 8));
  const mode_t mask = ::umask(022);
  ::umask(mask);
  return mask;
}

struct SLayoutItem {
  std::string discPath;  // "Kivra/Images/a.png"
  std::string source;    // native, as walked (through links)
  bool isFolder = false;
  struct stat st {};
};

std::string LastPart(const std::string& discPath) {
  const std::size_t slash = discPath.rfind('/');
  return slash == std::string::npos ? discPath : discPath.substr(slash + 1);
}

std::string ParentPart(const std::string& discPath) {
  const std::size_t slash = discPath.rfind('/');
  return slash == std::string::npos ? std::string() : discPath.substr(0, slash);
}

// The files' data as libisofs reads it: a stream of our own over each file, so that the
// writer learns which file goes into the image (event 20). libisofs reads on a thread of its
// own; the streams only count and queue, the calling thread raises the events.
struct SFileFeed {
  std::mutex lock;
  std::vector<long> opened;  // indices into names, in the order the data was read
  std::vector<std::string> names;
  std::vector<long> sizes;
};

struct SFileStreamData {
  std::string path;
  off_t size = 0;
  dev_t dev = 0;
  ino_t ino = 0;
  int fd = -1;
  off_t done = 0;
  bool counted = false;
  long index = 0;
  std::shared_ptr<SFileFeed> feed;
};

// The C layout of struct iso_stream, which libisofs hides from C++.
struct SRawIsoStream {
  IsoStreamIface* iface;
  int refcount;
  void* data;
};

SFileStreamData* DataOf(IsoStream* stream) {
  return static_cast<SFileStreamData*>(reinterpret_cast<SRawIsoStream*>(stream)->data);
}

int StreamOpen(IsoStream* stream) {
  SFileStreamData* d = DataOf(stream);
  if (d->fd >= 0) return int(ISO_FILE_ALREADY_OPENED);
  d->fd = ::open(d->path.c_str(), O_RDONLY | O_CLOEXEC);
  if (d->fd < 0) return errno == EACCES ? int(ISO_FILE_ACCESS_DENIED) : int(ISO_FILE_ERROR);
  d->done = 0;
  if (!d->counted) {
    d->counted = true;
    std::lock_guard guard(d->feed->lock);
    d->feed->opened.push_back(d->index);
  }
  struct stat st;
  if (::fstat(d->fd, &st) == 0 && st.st_size != d->size) return st.st_size > d->size ? 2 : 3;
  return 1;
}

int StreamClose(IsoStream* stream) {
  SFileStreamData* d = DataOf(stream);
  if (d->fd < 0) return int(ISO_FILE_NOT_OPENED);
  ::close(d->fd);
  d->fd = -1;
  return 1;
}

off_t StreamSize(IsoStream* stream) { return DataOf(stream)->size; }

int StreamRead(IsoStream* stream, void* buffer, size_t count) {
  SFileStreamData* d = DataOf(stream);
  if (d->fd < 0) return int(ISO_FILE_NOT_OPENED);
  // Never more than the size announced: a file that grew meanwhile is cut there.
  count = size_t(std::min<off_t>(off_t(count), d->size - d->done));
  size_t got = 0;
  while (got < count) {
    const ssize_t n = ::read(d->fd, static_cast<char*>(buffer) + got, count - got);
    if (n < 0) {
      if (errno == EINTR) continue;
      return int(ISO_FILE_READ_ERROR);
    }
    if (n == 0) break;
    got += size_t(n);
  }
  d->done += off_t(got);
  return int(got);
}

int StreamRepeatable(IsoStream*) { return 1; }

void StreamId(IsoStream* stream, unsigned int* fs, dev_t* dev, ino_t* ino) {
  const SFileStreamData* d = DataOf(stream);
  *fs = 1;  // the local file system: a file laid out twice (a link and its target) is stored once
  *dev = d->dev;
  *ino = d->ino;
}

void StreamFree(IsoStream* stream) {
  SFileStreamData* d = DataOf(stream);
  if (d->fd >= 0) ::close(d->fd);
  delete d;
}

int StreamUpdateSize(IsoStream* stream) {
  SFileStreamData* d = DataOf(stream);
  struct stat st;
  if (::stat(d->path.c_str(), &st) != 0) return int(ISO_FILE_ERROR);
  d->size = st.st_size;
  return 1;
}

IsoStreamIface g_fileStreamIface = {1,           {'u', 's', 'e', 'r'}, StreamOpen,
                                    StreamClose, StreamSize,           StreamRead,
                                    StreamRepeatable, StreamId,        StreamFree,
                                    StreamUpdateSize, nullptr,         nullptr,
                                    nullptr};

IsoStream* NewFileStream(const SLayoutItem& item, long index, const std::shared_ptr<SFileFeed>& feed) {
  auto* raw = static_cast<SRawIsoStream*>(std::calloc(1, sizeof(SRawIsoStream)));
  if (!raw) return nullptr;
  auto* d = new SFileStreamData;
  d->path = item.source;
  d->size = item.st.st_size;
  d->dev = item.st.st_dev;
  d->ino = item.st.st_ino;
  d->index = index;
  d->feed = feed;
  raw->iface = &g_fileStreamIface;
  raw->refcount = 1;
  raw->data = d;
  return reinterpret_cast<IsoStream*>(raw);
}

void SetNodeStatus(IsoNode* node, const struct stat& st) {
  iso_node_set_permissions(node, st.st_mode & 07777);
  iso_node_set_uid(node, st.st_uid);
  iso_node_set_gid(node, st.st_gid);
  iso_node_set_mtime(node, st.st_mtime);
  iso_node_set_atime(node, st.st_atime);
  iso_node_set_ctime(node, st.st_ctime);
}

// UTF-16BE (from libisofs' Joliet conversion) as UTF-8, for the notes.
std::string Utf8FromUtf16Be(const char* data, std::size_t bytes) {
  std::string out;
  for (std::size_t i = 0; i + 1 < bytes; i += 2) {
    uint32_t c = (uint32_t(uint8_t(data[i])) << 8) | uint8_t(data[i + 1]);
    if (c >= 0xD800 && c < 0xDC00 && i + 3 < bytes) {
      const uint32_t low = (uint32_t(uint8_t(data[i + 2])) << 8) | uint8_t(data[i + 3]);
      if (low >= 0xDC00 && low < 0xE000) {
        c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
        i += 2;
      }
    }
    if (c < 0x80) {
      out += char(c);
    } else if (c < 0x800) {
      out += char(0xC0 | (c >> 6));
      out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += char(0xE0 | (c >> 12));
      out += char(0x80 | ((c >> 6) & 0x3F));
      out += char(0x80 | (c & 0x3F));
    } else {
      out += char(0xF0 | (c >> 18));
      out += char(0x80 | ((c >> 12) & 0x3F));
      out += char(0x80 | ((c >> 6) & 0x3F));
      out += char(0x80 | (c & 0x3F));
    }
  }
  return out;
}

struct SNameChange {
  std::string discPath, shown;
  std::string sharedWith;  // the item that keeps the shown name, when two convert alike
};

// An ISO image of the layout as a libisofs burn source; the image lives as long as the source.
// Rock Ridge keeps every name and any depth without relocation (relocated folders are what
// libarchive cannot read); Joliet takes long names and UTF-16, and every Joliet name that
// differs from the layout's is listed.
class CIsoSource {
 public:
  ~CIsoSource() { Free(); }
  bool Create(const std::vector<SLayoutItem>& items, const std::string& volumeId, bool keepTimes,
              std::string& error) {
    InitLibraries();
    m_feed = std::make_shared<SFileFeed>();
    if (iso_image_new(volumeId.c_str(), &m_image) < 0) {
      error = "The ISO image could not be set up.";
      return false;
    }
    iso_image_set_application_id(m_image, "KIVRA WORKSHOP 6.0");
    std::map<std::string, IsoDir*> dirs{{"", iso_image_get_root(m_image)}};
    std::function<IsoDir*(const std::string&)> dirOf = [&](const std::string& folder) -> IsoDir* {
      if (auto found = dirs.find(folder); found != dirs.end()) return found->second;
      IsoDir* parent = dirOf(ParentPart(folder));
      IsoDir* made = nullptr;
      if (!parent || iso_tree_add_new_dir(parent, LastPart(folder).c_str(), &made) < 0) return nullptr;
      dirs.emplace(folder, made);
      return made;
    };
    for (const SLayoutItem& item : items) {
      if (item.isFolder) {
        IsoDir* dir = dirOf(item.discPath);
        if (!dir) {
          error = "Cannot add the folder \"" + item.source + "\" to the ISO image.";
          return false;
        }
        SetNodeStatus(reinterpret_cast<IsoNode*>(dir), item.st);
        continue;
      }
      IsoDir* dir = dirOf(ParentPart(item.discPath));
      IsoStream* stream = dir ? NewFileStream(item, long(m_feed->names.size()), m_feed) : nullptr;
      IsoFile* file = nullptr;
      if (!stream || iso_tree_add_new_file(dir, LastPart(item.discPath).c_str(), stream, &file) < 0) {
        if (stream) iso_stream_unref(stream);
        error = "Cannot add \"" + item.source + "\" to the ISO image.";
        return false;
      }
      SetNodeStatus(reinterpret_cast<IsoNode*>(file), item.st);
      m_feed->names.push_back(item.discPath);
      m_feed->sizes.push_back(long(item.st.st_size));
    }
    IsoWriteOpts* opts = nullptr;
    if (iso_write_opts_new(&opts, 1) < 0) {
      error = "The ISO image could not be set up.";
      return false;
    }
    iso_write_opts_set_iso_level(opts, 3);
    iso_write_opts_set_rockridge(opts, 1);
    iso_write_opts_set_allow_deep_paths(opts, 1);
    iso_write_opts_set_joliet(opts, 1);
    iso_write_opts_set_joliet_longer_paths(opts, 1);
    iso_write_opts_set_joliet_long_names(opts, 1);
    iso_write_opts_set_joliet_utf16(opts, 1);
    iso_write_opts_set_always_gmt(opts, 1);
    if (!keepTimes) {
      iso_write_opts_set_replace_timestamps(opts, 2);
      iso_write_opts_set_default_timestamp(opts, std::time(nullptr));
    }
    FindJolietChanges(items, opts);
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
  const std::vector<SNameChange>& JolietChanges() const { return m_jolietChanges; }
  const std::shared_ptr<SFileFeed>& Feed() const { return m_feed; }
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
  // The name each item gets in the Joliet tree, as libisofs converts it; names that differ,
  // and names that two items of one folder share there, are what a Windows reader shows
  // differently.
  void FindJolietChanges(const std::vector<SLayoutItem>& items, IsoWriteOpts* opts) {
    std::map<std::pair<std::string, std::string>, std::vector<std::string>> shared;
    for (const SLayoutItem& item : items) {
      std::string name = LastPart(item.discPath);
      char* converted = nullptr;
      std::size_t length = 0;
      const int flag = 2 | (item.isFolder ? 0x100 : 0) | 0x200;
      if (iso_conv_name_chars(opts, name.data(), name.size(), &converted, &length, flag) < 0 || !converted)
        continue;
      const std::string joliet(converted, length);
      std::free(converted);
      std::string shown = Utf8FromUtf16Be(joliet.data(), joliet.size());
      // The version number of a file name is no part of what a reader shows.
      if (!item.isFolder && shown.size() > 2 && shown.compare(shown.size() - 2, 2, ";1") == 0)
        shown.resize(shown.size() - 2);
      if (shown != name) m_jolietChanges.push_back({item.discPath, shown, {}});
      shared[{ParentPart(item.discPath), shown}].push_back(item.discPath);
    }
    // libisofs then numbers every one of them ("x_0.txt"), so none keeps the converted name.
    for (const auto& [key, paths] : shared) {
      if (paths.size() < 2) continue;
      std::erase_if(m_jolietChanges, [&paths = paths](const SNameChange& c) {
        return c.sharedWith.empty() && std::find(paths.begin(), paths.end(), c.discPath) != paths.end();
      });
      for (std::size_t i = 0; i < paths.size(); ++i)
        m_jolietChanges.push_back({paths[i], key.second, paths[i == 0 ? 1 : 0]});
    }
  }

  IsoImage* m_image = nullptr;
  burn::burn_source* m_source = nullptr;
  std::vector<SNameChange> m_jolietChanges;
  std::shared_ptr<SFileFeed> m_feed;
};

struct SDrive {
  std::string address, vendor, product;
  bool canWrite = true;
};

// libburn runs one drive scan at a time in the process, on a thread of its own that writes the
// result through the pointers given to the call that started it, and takes a 0 of
// burn_drive_scan to mean "ask again". Those pointers live here, for as long as the process, so
// that no writer's end leaves that thread writing into memory that has gone; each writer waits
// for a scan that was complete when it asked, whichever writer's call collects it. Every drive
// operation of libburn is refused while a scan is not collected.
struct SScanSlot {
  std::mutex lock;
  burn_drive_info* infos = nullptr;
  unsigned int count = 0;
  bool running = false;
  unsigned long completed = 0;  // scans collected
  std::vector<SDrive> drives;   // of the last one
  std::string error;            // its failure
};

SScanSlot& ScanSlot() {
  static SScanSlot* slot = new SScanSlot;  // never destroyed: the scan thread may outlive exit
  return *slot;
}

// One look at the scan (it starts one when none runs); the number of scans collected so far.
unsigned long PollScan(SScanSlot& slot) {
  const int rc = burn_drive_scan(&slot.infos, &slot.count);
  if (rc == 0) {
    slot.running = true;
    return slot.completed;
  }
  slot.running = false;
  slot.drives.clear();
  slot.error.clear();
  if (rc > 0) {
    for (unsigned int i = 0; slot.infos && i < slot.count; ++i) {
      char address[BURN_DRIVE_ADR_LEN] = "";
      if (burn_drive_get_adr(&slot.infos[i], address) <= 0) continue;
      const burn_drive_info& info = slot.infos[i];
      const bool writes = info.write_cdr || info.write_cdrw || info.write_dvdr || info.write_dvdram;
      slot.drives.push_back({address, info.vendor, info.product, writes});
    }
    // The drives are known by their addresses from here on; libburn forgets its own.
    burn_drive_info_free(slot.infos);
  } else {
    slot.error = LastBurnMessage("The search for CD/DVD drives failed.");
  }
  slot.infos = nullptr;
  slot.count = 0;
  return ++slot.completed;
}

// 64-bit FNV-1a over a byte stream, in any pieces.
void HashBytes(std::uint64_t& hash, const unsigned char* data, std::size_t size) {
  for (std::size_t i = 0; i < size; ++i) hash = (hash ^ data[i]) * 0x100000001b3ULL;
}
constexpr std::uint64_t kHashStart = 0xcbf29ce484222325ULL;

// What went to the drive: a source between the image and libburn's fifo that counts and
// hashes the bytes libburn took, so that the written file can be read back against them. The
// fifo reads it on a thread of its own.
struct SFedData {
  burn::burn_source* inner = nullptr;
  std::mutex lock;
  off_t bytes = 0;
  std::uint64_t hash = kHashStart;
};

int FedRead(burn::burn_source* source, unsigned char* buffer, int size) {
  auto* d = static_cast<SFedData*>(source->data);
  burn::burn_source* in = d->inner;
  const int n = in->version >= 1 && in->read_xt ? in->read_xt(in, buffer, size) : in->read(in, buffer, size);
  if (n > 0) {
    std::lock_guard guard(d->lock);
    HashBytes(d->hash, buffer, std::size_t(n));
    d->bytes += n;
  }
  return n;
}
off_t FedSize(burn::burn_source* source) {
  burn::burn_source* in = static_cast<SFedData*>(source->data)->inner;
  return in->get_size(in);
}
int FedSetSize(burn::burn_source* source, off_t size) {
  burn::burn_source* in = static_cast<SFedData*>(source->data)->inner;
  return in->set_size ? in->set_size(in, size) : 0;
}
void FedFree(burn::burn_source* source) {
  auto* d = static_cast<SFedData*>(source->data);
  burn_source_free(d->inner);
  delete d;
}
int FedCancel(burn::burn_source* source) {
  burn::burn_source* in = static_cast<SFedData*>(source->data)->inner;
  return in->version >= 1 && in->cancel ? in->cancel(in) : 0;
}

// A counting source over inner, which it holds a reference of; freed by burn_source_free.
burn::burn_source* NewFedSource(burn::burn_source* inner) {
  auto* s = static_cast<burn::burn_source*>(std::calloc(1, sizeof(burn::burn_source)));
  if (!s) return nullptr;
  auto* d = new SFedData;
  d->inner = inner;
  ++inner->refcount;
  s->refcount = 1;
  s->get_size = FedSize;
  s->set_size = FedSetSize;
  s->free_data = FedFree;
  s->data = d;
  s->version = 1;
  s->read_xt = FedRead;
  s->cancel = FedCancel;
  return s;
}

// Reads the first size bytes of the file back and compares them with what was written; an
// empty result means they are the same. stop ends the reading early.
std::string ReadBack(const std::string& path, off_t size, std::uint64_t hash, const std::atomic<bool>& stop) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return "The disc image \"" + path + "\" cannot be read back: " + std::strerror(errno);
  std::vector<unsigned char> buffer(1 << 20);
  std::uint64_t found = kHashStart;
  off_t done = 0;
  std::string error;
  while (done < size && !stop) {
    const ssize_t n = ::read(fd, buffer.data(), std::size_t(std::min<off_t>(off_t(buffer.size()), size - done)));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      error = "The disc image \"" + path + "\" cannot be read back: " + std::strerror(errno);
      break;
    }
    if (n == 0) break;
    HashBytes(found, buffer.data(), std::size_t(n));
    done += n;
  }
  ::close(fd);
  if (!error.empty() || stop) return error;
  if (done < size)
    return "The disc image \"" + path + "\" holds " + std::to_string(done) + " of the " +
           std::to_string(size) + " bytes written.";
  if (found != hash) return "The disc image \"" + path + "\" does not hold what was written.";
  return {};
}

class CLibburnDiscWriter : public IDiscWriter {
 public:
  CLibburnDiscWriter(const std::vector<std::string>& extra, bool scan) {
    InitLibraries();
    // The scan runs while the wizard comes up; the drive list waits for it when first asked.
    if (scan) StartScan();
    for (const std::string& address : extra) m_drives.push_back({address, "stdio", "pseudo drive", true});
    m_timer.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { Poll(); });
  }
  ~CLibburnDiscWriter() override {
    m_timer.Stop();
    m_stopVerify = true;
    if (m_verify.valid()) m_verify.wait();
    if (m_drive && m_busy) {
      burn_drive_cancel(m_drive);
      while (burn_drive_get_status(m_drive, nullptr) != BURN_DRIVE_IDLE) usleep(10000);
    }
    FreeWrite();
    ReleaseDrive();
    CollectEndedScan();
  }

  void SetEventTarget(CDiscWriterEvents* target) override { m_events = target; }
  void Initialize() override {
    if (m_busy) return;
    const bool hadLayout = !m_files.empty();
    m_files.clear();
    m_notes.clear();
    m_volumeId = "NEWDISC";
    m_cache = false;
    m_keepTimes = true;
    m_burnProof = false;
    m_speed = 0;
    m_abort = false;
    m_excluded.clear();
    if (hadLayout && m_events) m_events->OnLayoutCleared();
  }
  void SetExcludedNames(const std::string& masks) override {
    m_excluded.clear();
    for (std::size_t at = 0; at < masks.size();) {
      const std::size_t end = std::min(masks.find(' ', at), masks.size());
      if (end > at) m_excluded.push_back(masks.substr(at, end - at));
      at = end + 1;
    }
  }
  void SetVolumeId(const std::string& id) override { m_volumeId = id; }
  void SetCacheFileData(bool cache) override { m_cache = cache; }
  void SetKeepFileTimes(bool keep) override { m_keepTimes = keep; }

  long GetDriveCount() override {
    WaitForScan();
    return long(m_drives.size());
  }
  std::string GetDriveName(long i) override { return Valid(i) ? m_drives[i].address : ""; }
  std::string GetDriveVendor(long i) override { return Valid(i) ? m_drives[i].vendor : ""; }
  std::string GetDriveProduct(long i) override { return Valid(i) ? m_drives[i].product : ""; }
  bool CanWrite(long i) override { return Valid(i) && m_drives[i].canWrite; }
  std::string GetDriveScanError() override {
    WaitForScan();
    return m_scanError;
  }

  bool SelectDrive(long i) override {
    if (!Valid(i) || m_busy) return false;
    if (m_current == i && m_drive) return true;
    if (!ScanCollected()) return false;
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
    const std::size_t slash = pattern.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string() : pattern.substr(0, slash);
    const std::string mask = slash == std::string::npos ? pattern : pattern.substr(slash + 1);
    SWalk walk;
    walk.all = mask == "*.*" || mask == "*";
    walk.mask = mask;
    walk.base = DiscPathKey(discFolder);
    walk.discFolder = discFolder;
    struct stat st;
    char* real = folder.empty() ? nullptr : ::realpath(folder.c_str(), nullptr);
    bool ok = real && ::stat(real, &st) == 0 && S_ISDIR(st.st_mode);
    if (!ok) {
      m_error = "The folder \"" + folder + "\" does not exist.";
    } else {
      walk.top = real;
      walk.chain.emplace_back(st.st_dev, st.st_ino);
      ok = Walk(walk, folder, "");
    }
    std::free(real);
    if (ok) {
      std::sort(walk.found.begin(), walk.found.end(),
                [](const SLayoutItem& x, const SLayoutItem& y) { return x.discPath < y.discPath; });
      for (SLayoutItem& item : walk.found) {
        auto old = std::find_if(m_files.begin(), m_files.end(),
                                [&](const SLayoutItem& f) { return f.discPath == item.discPath; });
        if (old != m_files.end()) {
          if (m_events)
            m_events->OnItemReplaced(LastPart(item.discPath), item.discPath, item.source, old->source,
                                     item.isFolder, OleDate(item.st.st_mtime),
                                     item.isFolder ? 0 : long(item.st.st_size));
          m_files.erase(old);
        }
        m_files.push_back(std::move(item));
      }
    }
    if (m_events) m_events->OnFilesAdded(discFolder, pattern, ok);
    return ok;
  }
  bool RemoveFile(const std::string& discPath) override {
    const std::string key = DiscPathKey(discPath);
    auto found = std::find_if(m_files.begin(), m_files.end(), [&](const SLayoutItem& f) {
      return !f.isFolder && EqualNoCase(f.discPath, key);
    });
    const std::string source = found == m_files.end() ? std::string() : found->source;
    const bool removed = found != m_files.end();
    if (removed) m_files.erase(found);
    if (m_events) m_events->OnFileRemoved(discPath, source, removed);
    return removed;
  }

  bool WriteIsoImage(const std::string& path) override {
    if (m_busy) return false;
    m_abort = false;
    m_notes.clear();
    CIsoSource iso;
    const bool created = iso.Create(m_files, m_volumeId, m_keepTimes, m_error);
    NoteJolietChanges(iso);
    PassMessages();
    if (!created) return false;
    if (m_events) m_events->OnPercent(0);
    const off_t total = iso.Source()->get_size(iso.Source());
    const long totalBlocks = long(total / kBlock);
    // The image grows under a name of this process beside it; what killed writes left there
    // goes first.
    platform::temporary::RemoveStaleBeside(path);
    const std::string tmp = platform::temporary::PathBeside(path);
    ::unlink(tmp.c_str());  // a leftover of a process that had this id before
    const int fd = ::open(tmp.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    // A temporary is private to its maker; the image is the user's file like any other.
    if (fd < 0 || ::fchmod(fd, 0666 & ~CurrentUmask()) != 0) {
      m_error = "The ISO image file \"" + path + "\" could not be created: " + std::strerror(errno);
      if (fd >= 0) {
        ::close(fd);
        ::unlink(tmp.c_str());
      }
      iso.Cancel();
      return false;
    }
    std::vector<unsigned char> buffer(kBlock * 32);
    off_t written = 0;
    int lastPercent = 0;
    std::size_t filesReported = 0;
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
          m_error = "Writing the ISO image file \"" + path + "\" failed: " + std::strerror(errno);
          ok = false;
          break;
        }
        done += int(w);
      }
      written += n;
      ReportFiles(iso, filesReported);
      const int percent = total > 0 ? int(std::min<off_t>(100, written * 100 / total)) : 100;
      if (percent != lastPercent && m_events) {
        lastPercent = percent;
        m_events->OnImageProgress(path, long(written / kBlock), totalBlocks, percent);
      }
      if (m_abort) {
        m_error = "The ISO image was cancelled.";
        ok = false;
      }
    }
    if (!ok) iso.Cancel();
    if (::fsync(fd) != 0 && ok) {
      m_error = "Writing the ISO image file \"" + path + "\" failed: " + std::strerror(errno);
      ok = false;
    }
    if (::close(fd) != 0 && ok) {
      m_error = "Writing the ISO image file \"" + path + "\" failed: " + std::strerror(errno);
      ok = false;
    }
    if (ok && (written <= 0 || (total > 0 && written != total))) {
      m_error = "The ISO image is incomplete.";
      ok = false;
    }
    if (ok && ::rename(tmp.c_str(), path.c_str()) != 0) {
      m_error = "The ISO image file \"" + path + "\" could not be created: " + std::strerror(errno);
      ok = false;
    }
    if (!ok) ::unlink(tmp.c_str());
    PassMessages();
    // The files' progress (event 20) counts up to the image's end; the percentage closes it.
    if (ok && m_events) m_events->OnPercent(100);
    return ok;
  }

  bool StartWrite() override {
    if (m_busy || !m_drive) {
      m_error = m_busy ? "The writer is busy." : "No drive is selected.";
      return false;
    }
    if (!ScanCollected()) return false;
    m_abort = false;
    m_notes.clear();
    auto iso = std::make_unique<CIsoSource>();
    const bool created = iso->Create(m_files, m_volumeId, m_keepTimes, m_error);
    NoteJolietChanges(*iso);
    PassMessages();
    if (!created) return false;
    m_imageBytes = iso->Source()->get_size(iso->Source());
    m_trackBlocks = long((m_imageBytes + kBlock - 1) / kBlock);
    m_fed = NewFedSource(iso->Source());
    m_fifo = m_fed ? burn_fifo_source_new(m_fed, kBlock, m_cache ? 8192 : 1024, 0) : nullptr;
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
    m_trackStarted = m_closingSent = m_disk8Sent = m_leadInSent = m_trackClosingSent = false;
    m_lastLibraryError.clear();
    m_bufferLevel = -1;
    // With caching on, the fifo fills before the drive starts; the track start ends it.
    if (m_cache && m_events) m_events->OnPercent(0);
    burn_disc_write(m_opts, m_disc);
    m_timer.Start(100);
    return true;
  }

  bool Erase(bool fast) override {
    if (!m_busy && m_drive && !ScanCollected()) return false;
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
    m_stopVerify = true;
    if (m_busy && m_drive && !m_erasing) burn_drive_cancel(m_drive);
  }
  bool IsBusy() const override { return m_busy; }
  std::string GetLastError() const override { return m_error; }
  std::vector<std::string> GetNotes() const override { return m_notes; }

 private:
  bool Valid(long i) {
    WaitForScan();
    return i >= 0 && i < long(m_drives.size());
  }

  // What the Joliet names change, as notes and as event 3.
  void NoteJolietChanges(const CIsoSource& iso) {
    for (const SNameChange& change : iso.JolietChanges()) {
      if (!change.sharedWith.empty()) {
        // libisofs makes up another name, which only a reader of the image would tell.
        m_notes.push_back("\"" + change.discPath + "\" has a numbered name for Windows, as \"" +
                          change.sharedWith + "\" would be named \"" + change.shown + "\" there too.");
        if (m_events) m_events->OnNameChanged(change.discPath, "Joliet", "", false);
        continue;
      }
      m_notes.push_back("\"" + change.discPath + "\" is named \"" + change.shown +
                        "\" for Windows (Joliet names are shorter and hold none of \\ / : * ? ;).");
      if (m_events) m_events->OnNameChanged(change.discPath, "Joliet", change.shown, false);
    }
  }

  // The libraries' warnings and errors, as notes and as event 21.
  void PassMessages() {
    for (const SMessage& m : TakeMessages()) {
      m_notes.push_back(m.text);
      if (m.severity == kSeverityError) m_lastLibraryError = m.text;
      if (m_events) m_events->OnMessage(m.severity, m.text, m.code);
    }
  }

  // Event 20 for every file whose data went into the image since the last call.
  void ReportFiles(const CIsoSource& iso, std::size_t& reported) {
    std::vector<long> opened;
    {
      std::lock_guard guard(iso.Feed()->lock);
      opened.assign(iso.Feed()->opened.begin() + std::ptrdiff_t(reported), iso.Feed()->opened.end());
    }
    for (const long index : opened) {
      ++reported;
      if (m_events)
        m_events->OnIsoFileWritten(iso.Feed()->names[std::size_t(index)], long(reported),
                                   iso.Feed()->sizes[std::size_t(index)]);
    }
  }

  struct SWalk {
    std::string top;         // the real added folder
    std::string base;        // disc folder key
    std::string discFolder;  // as given
    std::string mask;
    bool all = true;
    std::vector<std::pair<dev_t, ino_t>> chain;
    std::vector<SLayoutItem> found;
  };

  // Lays out a folder's content; a link counts as what it points to, inside the added folder.
  bool Walk(SWalk& walk, const std::string& folder, const std::string& relative) {
    DIR* d = ::opendir(folder.c_str());
    if (!d) {
      m_error = "The folder \"" + folder + "\" could not be read: " + std::strerror(errno);
      return false;
    }
    std::vector<std::string> names;
    while (dirent* de = ::readdir(d)) {
      const char* n = de->d_name;
      if (n[0] == '.' && (n[1] == '\0' || (n[1] == '.' && n[2] == '\0'))) continue;
      if (std::any_of(m_excluded.begin(), m_excluded.end(), [n](const std::string& mask) {
            return fnmatch(mask.c_str(), n, FNM_CASEFOLD | FNM_NOESCAPE) == 0;
          }))
        continue;
      names.emplace_back(n);
    }
    ::closedir(d);
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
      const std::string path = folder + "/" + name;
      const std::string rel = relative.empty() ? name : relative + "/" + name;
      const std::string disc = walk.base.empty() ? rel : walk.base + "/" + rel;
      struct stat st;
      if (::lstat(path.c_str(), &st) != 0) continue;
      if (S_ISLNK(st.st_mode)) {
        char target[4096];
        const ssize_t length = ::readlink(path.c_str(), target, sizeof target - 1);
        const std::string shown = length > 0 ? std::string(target, std::size_t(length)) : std::string();
        char* real = ::realpath(path.c_str(), nullptr);
        if (!real || ::stat(path.c_str(), &st) != 0) {
          std::free(real);
          m_error = "The link \"" + rel + "\" points to \"" + shown + "\", which does not exist.";
          return false;
        }
        const std::string resolved = real;
        std::free(real);
        if (resolved != walk.top && resolved.compare(0, walk.top.size() + 1, walk.top + "/") != 0) {
          m_error = "The link \"" + rel + "\" points to \"" + resolved + "\", outside the folder \"" +
                    walk.top + "\".";
          return false;
        }
        if (S_ISDIR(st.st_mode) && std::find(walk.chain.begin(), walk.chain.end(),
                                             std::make_pair(st.st_dev, st.st_ino)) != walk.chain.end()) {
          m_error = "The link \"" + rel + "\" points to a folder that holds it.";
          return false;
        }
        bool include = true;
        if (m_events) m_events->OnLinkFound(disc, path, resolved, &include);
        if (!include) continue;
      }
      if (S_ISDIR(st.st_mode)) {
        if (m_events)
          m_events->OnItemEnumerated(name, disc, path, walk.discFolder, true, OleDate(st.st_mtime), 0);
        if (walk.all) walk.found.push_back({disc, path, true, st});
        walk.chain.emplace_back(st.st_dev, st.st_ino);
        const bool ok = Walk(walk, path, rel);
        walk.chain.pop_back();
        if (!ok) return false;
      } else if (S_ISREG(st.st_mode)) {
        if (!walk.all && fnmatch(walk.mask.c_str(), name.c_str(), FNM_CASEFOLD) != 0) continue;
        if (m_events)
          m_events->OnItemEnumerated(name, disc, path, walk.discFolder, false, OleDate(st.st_mtime),
                                     long(st.st_size));
        walk.found.push_back({disc, path, false, st});
      } else {
        m_notes.push_back("\"" + rel + "\" is neither a file nor a folder and is left out.");
        if (m_events) m_events->OnNameChanged(disc, "", "", true);
      }
    }
    return true;
  }

  // How long the drive list waits for the scan, counted from the writer's start.
  static constexpr int kScanSeconds = 20;

  void StartScan() {
    m_scanning = true;
    m_scanStart = std::chrono::steady_clock::now();
    SScanSlot& slot = ScanSlot();
    std::lock_guard guard(slot.lock);
    // A scan that runs already may have looked at the drives long before: the one after it is
    // this writer's.
    m_scanWanted = slot.completed + (slot.running ? 2 : 1);
    CollectLocked(slot);
  }

  // One look at the scan; true once this writer's scan was collected.
  bool CollectScan() {
    SScanSlot& slot = ScanSlot();
    std::lock_guard guard(slot.lock);
    return CollectLocked(slot);
  }

  bool CollectLocked(SScanSlot& slot) {
    if (slot.completed < m_scanWanted && slot.running) PollScan(slot);
    if (slot.completed < m_scanWanted && !slot.running) PollScan(slot);
    if (slot.completed < m_scanWanted) return false;
    m_scanning = false;
    // The scanned drives come first; once the list was given out without them, they follow.
    m_drives.insert(m_scanGaveUp ? m_drives.end() : m_drives.begin(), slot.drives.begin(), slot.drives.end());
    m_scanError = slot.error;
    return true;
  }

  // Waits for the scan until the bound after the writer's start; when it is not complete by
  // then, the list goes on without the drives it would find, and the scan error says so.
  void WaitForScan() {
    if (!m_scanning) return;
    if (m_scanGaveUp) {
      CollectScan();
      return;
    }
    const auto deadline = m_scanStart + std::chrono::seconds(kScanSeconds);
    while (!CollectScan()) {
      if (std::chrono::steady_clock::now() >= deadline) {
        m_scanGaveUp = true;
        m_scanError = "The search for CD/DVD drives did not end within " +
                      std::to_string(kScanSeconds) + " seconds; the drives it would find are not listed.";
        return;
      }
      usleep(10000);
    }
  }

  // libburn refuses every drive operation while a scan is not collected, this writer's or one
  // another writer left: false, saying so, when none can be collected within the bound.
  bool ScanCollected() {
    WaitForScan();
    bool clear = !m_scanning;
    if (clear) {
      SScanSlot& slot = ScanSlot();
      const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(kScanSeconds);
      std::unique_lock guard(slot.lock);
      while (slot.running && std::chrono::steady_clock::now() < deadline) {
        PollScan(slot);
        if (!slot.running) break;
        guard.unlock();
        usleep(10000);
        guard.lock();
      }
      clear = !slot.running;
    }
    if (!clear) m_error = "The search for CD/DVD drives has not ended yet; please try again.";
    return clear;
  }

  // A scan that ended is collected (never started), so that libburn takes the next calls.
  static void CollectEndedScan() {
    SScanSlot& slot = ScanSlot();
    std::lock_guard guard(slot.lock);
    if (slot.running) PollScan(slot);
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
    if (m_fed) burn_source_free(m_fed);
    m_fed = nullptr;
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
    if (m_verify.valid()) {
      if (m_verify.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return;
      const std::string problem = m_verify.get();
      EndWrite(problem.empty(), problem);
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
    PassMessages();
    switch (status) {
      case BURN_DRIVE_WRITING:
      case BURN_DRIVE_WRITING_SYNC:
        if (!m_trackStarted) {
          m_trackStarted = true;
          if (m_cache && m_events) m_events->OnPercent(100);
          if (m_events) m_events->OnTrackProgress(progress.track + 1, 0, m_trackBlocks);
        } else if (progress.sector > 0 && m_events) {
          m_events->OnTrackProgress(progress.track + 1, std::min<long>(progress.sector, m_trackBlocks),
                                    m_trackBlocks);
        }
        if (progress.buffer_capacity > 0 && m_events) {
          const long level = long(100.0 * double(progress.buffer_capacity - progress.buffer_available) /
                                  double(progress.buffer_capacity));
          if (level != m_bufferLevel) m_events->OnBufferLevel(level);
          m_bufferLevel = level;
        }
        return;
      case BURN_DRIVE_WRITING_LEADIN:
      case BURN_DRIVE_WRITING_PREGAP:
        if (!m_leadInSent && m_events) m_events->OnWritingLeadIn();
        m_leadInSent = true;
        return;
      case BURN_DRIVE_CLOSING_TRACK:
        if (!m_trackClosingSent && m_events) m_events->OnClosingTrack();
        m_trackClosingSent = true;
        return;
      case BURN_DRIVE_CLOSING_SESSION:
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
    // A write libburn refused or cut short can end "well": success needs every byte of the
    // image taken, and a pseudo-drive's file that reads back as written.
    const bool well = burn_drive_wrote_well(m_drive) != 0;
    off_t fed = 0;
    std::uint64_t hash = kHashStart;
    if (m_fed) {
      auto* d = static_cast<SFedData*>(m_fed->data);
      std::lock_guard guard(d->lock);
      fed = d->bytes;
      hash = d->hash;
    }
    FreeWrite();
    if (m_abort) {
      EndWrite(false, "");
      return;
    }
    if (!well) {
      EndWrite(false, m_lastLibraryError.empty() ? "The disc write failed." : m_lastLibraryError);
      return;
    }
    if (fed < m_imageBytes || m_imageBytes <= 0) {
      EndWrite(false, m_lastLibraryError.empty()
                          ? "The disc write ended after " + std::to_string(fed / kBlock) + " of its " +
                                std::to_string(m_trackBlocks) + " blocks."
                          : m_lastLibraryError);
      return;
    }
    // A file of its own (role 2) reads back; a real drive has written what it was given when
    // libburn says so, and a device that takes data only (roles 3, 5) cannot be read.
    char address[BURN_DRIVE_ADR_LEN] = "";
    const int role = burn_drive_get_drive_role(m_drive);
    if (role != 2 || burn_drive_d_get_adr(m_drive, address) <= 0) {
      EndWrite(true, "");
      return;
    }
    std::string path = address;
    if (path.rfind("stdio:", 0) == 0) path.erase(0, 6);
    m_stopVerify = false;
    m_verify = std::async(std::launch::async, [path, fed, hash, this] {
      return ReadBack(path, fed, hash, m_stopVerify);
    });
  }

  // The end of a disc write: its event, and the writer free for the next.
  void EndWrite(bool ok, const std::string& problem) {
    m_timer.Stop();
    m_busy = false;
    if (!m_events) return;
    if (m_abort) {
      m_events->OnWriteCancelled();
    } else if (ok) {
      if (!m_trackStarted) m_events->OnTrackProgress(1, 0, m_trackBlocks);
      if (m_trackBlocks > 0) m_events->OnTrackProgress(1, m_trackBlocks, m_trackBlocks);
      m_events->OnWriteCompleted();
    } else {
      m_error = problem;
      m_events->OnWriteError(2, 0, m_error, "");
    }
  }

  std::vector<SDrive> m_drives;
  std::vector<SLayoutItem> m_files;
  std::vector<std::string> m_notes;
  std::string m_lastLibraryError;
  CDiscWriterEvents* m_events = nullptr;
  burn_drive_info* m_info = nullptr;
  burn_drive* m_drive = nullptr;
  long m_current = -1;
  std::string m_volumeId = "NEWDISC", m_error;
  std::vector<std::string> m_excluded;
  bool m_cache = false, m_keepTimes = true, m_burnProof = false;
  long m_speed = 0;
  bool m_abort = false, m_busy = false, m_erasing = false;
  bool m_trackStarted = false, m_closingSent = false, m_disk8Sent = false;
  bool m_leadInSent = false, m_trackClosingSent = false;
  long m_bufferLevel = -1;
  long m_trackBlocks = 0;
  std::unique_ptr<CIsoSource> m_iso;
  off_t m_imageBytes = 0;
  burn::burn_source* m_fed = nullptr;
  burn::burn_source* m_fifo = nullptr;
  std::future<std::string> m_verify;
  std::atomic<bool> m_stopVerify{false};
  bool m_scanning = false, m_scanGaveUp = false;
  unsigned long m_scanWanted = 0;
  std::chrono::steady_clock::time_point m_scanStart;
  std::string m_scanError;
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
