#include "platform/zip/Zip.h"

#include <zip.h>

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/params.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <system_error>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/file/ReadFile.h"
#include "platform/shell/TemporaryNames.h"

namespace platform::zip {

namespace fs = std::filesystem;

int MapLibzipError(int zipError, bool writing) {
  switch (zipError) {
    case ZIP_ER_OK: return kOk;
    case ZIP_ER_NOZIP: return kNotAnArchive;
    case ZIP_ER_INCONS:
    case ZIP_ER_EOF:
    case ZIP_ER_MULTIDISK: return kInconsistent;
    case ZIP_ER_CRC:
    case ZIP_ER_ZLIB:
    case ZIP_ER_COMPRESSED_DATA: return kDamagedData;
    case ZIP_ER_COMPNOTSUPP: return kUnsupportedMethod;
    case ZIP_ER_ENCRNOTSUPP: return kUnsupportedEncryption;
    case ZIP_ER_NOENT: return kNotFoundOrLocked;
    case ZIP_ER_OPEN: return writing ? kCreateFailed : kNotFoundOrLocked;
    case ZIP_ER_TMPOPEN:
    case ZIP_ER_RDONLY: return kCreateFailed;
    case ZIP_ER_READ:
    case ZIP_ER_WRITE:
    case ZIP_ER_SEEK:
    case ZIP_ER_TELL:
    case ZIP_ER_CLOSE:
    case ZIP_ER_RENAME:
    case ZIP_ER_REMOVE: return kIoError;
    case ZIP_ER_CANCELLED: return kCancelled;
    case ZIP_ER_NOPASSWD:
    case ZIP_ER_WRONGPASSWD: return kBadPassword;
    case ZIP_ER_INVAL: return kBadArgument;
    default: return kOther;
  }
}

std::string ResultText(int result) {
  switch (result) {
    case kOk: return {};
    case kNotAnArchive: return "The file is not a zip archive, or it is damaged.";
    case kInconsistent: return "The archive is damaged: its directory and headers do not agree.";
    case kDamagedData: return "A member of the archive is damaged.";
    case kNoMatch: return "No member of the archive matched.";
    case kNothingToDo: return "No file matched the items to add.";
    case kCreateFailed: return "The archive, or a file extracted from it, could not be created.";
    case kNotFoundOrLocked: return "The archive or a file was not found or could not be opened.";
    case kIoError: return "Reading or writing failed (the disk is full or not ready).";
    case kCancelled: return "Cancelled.";
    case kBadPassword: return "The password is missing or wrong.";
    case kUnsafeMember: return "A member would be written outside its folder, or is a link.";
    case kTooLarge: return "A member is too large.";
    case kBadArgument: return "A path, name or password cannot be used.";
    case kUnsupportedMethod: return "Compression method not supported.";
    case kUnsupportedEncryption: return "Encryption method not supported.";
    default: return "Unknown zip error " + std::to_string(result) + ".";
  }
}

std::string ErrorSentence(const std::string& errorText) {
  if (errorText.empty() || errorText.back() == '.') return errorText;
  return errorText + ".";
}

namespace {

// A file on disk read lazily by libzip while it writes the archive; it reports per-member
// progress and turns a cancel request into a read error so that the commit stops at once.
struct FileSource {
  Writer* writer;
  std::string member;
  std::string path;
  FILE* fp = nullptr;
  uint64_t size = 0;
  uint64_t offset = 0;
  std::time_t mtime = 0;
  zip_error_t error;
};

zip_int64_t FileSourceCallback(void* ud, void* data, zip_uint64_t len, zip_source_cmd_t cmd) {
  auto* s = static_cast<FileSource*>(ud);
  switch (cmd) {
    case ZIP_SOURCE_OPEN:
      if (s->fp) std::fclose(s->fp);
      // A member that is no regular file (a FIFO) would hold the commit for ever.
      s->fp = OpenRegularFileStream(s->path);
      if (!s->fp) {
        zip_error_set(&s->error, ZIP_ER_OPEN, errno);
        return -1;
      }
      s->offset = 0;
      return 0;
    case ZIP_SOURCE_READ: {
      if (s->writer->ReportItem(s->member, s->size ? double(s->offset) / double(s->size) : 0.0)) {
        zip_error_set(&s->error, ZIP_ER_CANCELLED, 0);
        return -1;
      }
      size_t n = std::fread(data, 1, len, s->fp);
      if (n < len && std::ferror(s->fp)) {
        zip_error_set(&s->error, ZIP_ER_READ, errno);
        return -1;
      }
      s->offset += n;
      return zip_int64_t(n);
    }
    case ZIP_SOURCE_CLOSE:
      if (s->fp) std::fclose(s->fp);
      s->fp = nullptr;
      s->writer->ReportItem(s->member, 1.0);
      return 0;
    case ZIP_SOURCE_SEEK: {
      zip_int64_t pos = zip_source_seek_compute_offset(s->offset, s->size, data, len, &s->error);
      if (pos < 0) return -1;
      if (fseeko(s->fp, off_t(pos), SEEK_SET) != 0) {
        zip_error_set(&s->error, ZIP_ER_SEEK, errno);
        return -1;
      }
      s->offset = uint64_t(pos);
      return 0;
    }
    case ZIP_SOURCE_TELL: return zip_int64_t(s->offset);
    case ZIP_SOURCE_STAT: {
      auto* st = ZIP_SOURCE_GET_ARGS(zip_stat_t, data, len, &s->error);
      if (!st) return -1;
      zip_stat_init(st);
      st->size = s->size;
      st->mtime = s->mtime;
      st->valid |= ZIP_STAT_SIZE | ZIP_STAT_MTIME;
      return sizeof(*st);
    }
    case ZIP_SOURCE_ERROR: return zip_error_to_data(&s->error, data, len);
    case ZIP_SOURCE_FREE:
      if (s->fp) std::fclose(s->fp);
      zip_error_fini(&s->error);
      delete s;
      return 0;
    case ZIP_SOURCE_SUPPORTS:
      // The mask by hand: libzip's helper for it is variadic, which a stub cannot pass on.
      return ZIP_SOURCE_MAKE_COMMAND_BITMASK(ZIP_SOURCE_OPEN) |
             ZIP_SOURCE_MAKE_COMMAND_BITMASK(ZIP_SOURCE_READ) |
             ZIP_SOURCE_MAKE_COMMAND_BITMASK(ZIP_SOURCE_CLOSE) |
             ZIP_SOURCE_MAKE_COMMAND_BITMASK(ZIP_SOURCE_STAT) |
             ZIP_SOURCE_MAKE_COMMAND_BITMASK(ZIP_SOURCE_ERROR) |
             ZIP_SOURCE_MAKE_COMMAND_BITMASK(ZIP_SOURCE_FREE) |
             ZIP_SOURCE_MAKE_COMMAND_BITMASK(ZIP_SOURCE_SEEK) |
             ZIP_SOURCE_MAKE_COMMAND_BITMASK(ZIP_SOURCE_TELL);
    default:
      zip_error_set(&s->error, ZIP_ER_OPNOTSUPP, 0);
      return -1;
  }
}

struct ProgressState {
  Writer* writer;
  OverallProgress* overall;
  bool cancel = false;
};

}  // namespace

Writer::Writer() = default;
Writer::~Writer() { Discard(); }

namespace {
thread_local int g_lastSystemError = 0;

// libzip's words for the code a failed zip_open gave, and the errno behind it (0 when none).
// Called at once after the open: libzip takes the errno of the moment.
std::string OpenErrorText(int zipError, int* systemError = nullptr) {
  zip_error_t error;
  zip_error_init_with_code(&error, zipError);
  std::string text = zip_error_strerror(&error);
  if (systemError)
    *systemError = zip_error_system_type(&error) == ZIP_ET_SYS ? zip_error_code_system(&error) : 0;
  zip_error_fini(&error);
  return text;
}
}  // namespace

int LastSystemError() { return g_lastSystemError; }

int Writer::Fail(int code) {
  Discard();
  return code;
}

int Writer::FailFromArchive() {
  zip_error_t* error = zip_get_error(m_za);
  int code = MapLibzipError(zip_error_code_zip(error), true);
  m_errorText = zip_error_strerror(error);
  m_systemError = zip_error_system_type(error) == ZIP_ET_SYS ? zip_error_code_system(error) : 0;
  g_lastSystemError = m_systemError;
  if (m_cancelled) code = kCancelled;
  return Fail(code);
}

int Writer::Open(const std::string& path) {
  Discard();
  g_lastSystemError = 0;
  m_cancelled = false;
  m_errorText.clear();
  m_systemError = 0;
  m_path = path;
  std::error_code ec;
  m_created = !fs::exists(path, ec);
  if (m_created) {
    const fs::path parent = fs::path(path).parent_path();
    if (!parent.empty() && !fs::is_directory(parent, ec)) return kCreateFailed;
  }
  int err = 0;
  m_za = zip_open(path.c_str(), ZIP_CREATE, &err);
  if (!m_za) {
    m_errorText = OpenErrorText(err, &m_systemError);
    return MapLibzipError(err, m_created);
  }
  return kOk;
}

static int SetMemberOptions(zip_t* za, zip_int64_t idx, int level, const std::string& password) {
  if (level <= 0) {
    if (zip_set_file_compression(za, zip_uint64_t(idx), ZIP_CM_STORE, 0) != 0) return -1;
  } else {
    if (zip_set_file_compression(za, zip_uint64_t(idx), ZIP_CM_DEFLATE,
                                 zip_uint32_t(level > 9 ? 9 : level)) != 0)
      return -1;
  }
  if (!password.empty() &&
      zip_file_set_encryption(za, zip_uint64_t(idx), ZIP_EM_TRAD_PKWARE, password.c_str()) != 0)
    return -1;
  return 0;
}

int Writer::AddFile(const std::string& memberName, const std::string& sourcePath, int level,
                    const std::string& password) {
  if (!m_za) return kBadArgument;
  if (memberName.empty()) return kBadArgument;
  struct stat st;
  if (::stat(sourcePath.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return kNotFoundOrLocked;
  if (::access(sourcePath.c_str(), R_OK) != 0) return kNotFoundOrLocked;
  auto* fsrc = new FileSource{this, memberName, sourcePath, nullptr, 0, 0, 0, {}};
  fsrc->size = uint64_t(st.st_size);
  fsrc->mtime = st.st_mtime;
  zip_error_init(&fsrc->error);
  zip_error_t err;
  zip_error_init(&err);
  zip_source_t* src = zip_source_function_create(FileSourceCallback, fsrc, &err);
  if (!src) {
    zip_error_fini(&fsrc->error);
    delete fsrc;
    zip_error_fini(&err);
    return kOther;
  }
  zip_error_fini(&err);
  zip_int64_t idx = zip_file_add(m_za, memberName.c_str(), src, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8);
  if (idx < 0) {
    zip_source_free(src);
    return MapLibzipError(zip_error_code_zip(zip_get_error(m_za)), true);
  }
  if (SetMemberOptions(m_za, idx, level, password) != 0)
    return MapLibzipError(zip_error_code_zip(zip_get_error(m_za)), true);
  return kOk;
}

int Writer::AddBuffer(const std::string& memberName, const void* data, size_t size, int level,
                      const std::string& password) {
  if (!m_za || memberName.empty()) return kBadArgument;
  // libzip keeps the pointer until the commit; the copy frees callers of that lifetime rule.
  // An empty member gets no copy: libzip takes ownership only of a buffer it stores.
  void* copy = nullptr;
  if (size) {
    copy = std::malloc(size);
    if (!copy) return kTooLarge;
    std::memcpy(copy, data, size);
  }
  zip_source_t* src = zip_source_buffer(m_za, copy, size, 1);
  if (!src) {
    std::free(copy);
    return kOther;
  }
  zip_int64_t idx = zip_file_add(m_za, memberName.c_str(), src, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8);
  if (idx < 0) {
    zip_source_free(src);
    return MapLibzipError(zip_error_code_zip(zip_get_error(m_za)), true);
  }
  zip_file_set_mtime(m_za, zip_uint64_t(idx), std::time(nullptr), 0);
  if (SetMemberOptions(m_za, idx, level, password) != 0)
    return MapLibzipError(zip_error_code_zip(zip_get_error(m_za)), true);
  return kOk;
}

int Writer::AddFolder(const std::string& memberName) {
  if (!m_za || memberName.empty()) return kBadArgument;
  std::string name = memberName;
  while (!name.empty() && name.back() == '/') name.pop_back();
  if (name.empty()) return kBadArgument;
  if (zip_name_locate(m_za, (name + "/").c_str(), 0) >= 0) return kOk;
  if (zip_dir_add(m_za, name.c_str(), ZIP_FL_ENC_UTF_8) < 0)
    return MapLibzipError(zip_error_code_zip(zip_get_error(m_za)), true);
  return kOk;
}

bool Writer::ReportItem(const std::string& member, double fraction) {
  if (m_cancelled) return true;
  if (m_item && m_item(member, fraction)) m_cancelled = true;
  return m_cancelled;
}

int Writer::Commit() {
  if (!m_za) return kBadArgument;
  ProgressState state{this, &m_overall};
  if (m_overall) {
    zip_register_progress_callback_with_state(
        m_za, 0.01,
        [](zip_t*, double fraction, void* ud) {
          auto* st = static_cast<ProgressState*>(ud);
          if ((*st->overall)(fraction)) st->writer->NoteCancel();
        },
        nullptr, &state);
  }
  zip_register_cancel_callback_with_state(
      m_za, [](zip_t*, void* ud) -> int { return static_cast<Writer*>(ud)->m_cancelled ? 1 : 0; },
      nullptr, this);
  if (zip_close(m_za) != 0) return FailFromArchive();
  m_za = nullptr;
  if (m_cancelled) {
    // The cancel came after the last byte was written; the archive is complete and kept.
    m_cancelled = false;
  }
  return kOk;
}

void Writer::Discard() {
  if (m_za) {
    zip_discard(m_za);
    m_za = nullptr;
  }
}

// ---------------------------------------------------------------------------------------------

Reader::Reader() = default;
Reader::~Reader() { Close(); }

void Reader::Close() {
  if (m_za) zip_discard(m_za);
  m_za = nullptr;
  m_entries.clear();
}

namespace {

std::uint32_t Le32(const unsigned char* p) {
  return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
         std::uint32_t(p[3]) << 24;
}

std::uint64_t Le64(const unsigned char* p) { return Le32(p) | std::uint64_t(Le32(p + 4)) << 32; }

// The bytes before the archive in a file that has some (a self-extractor's stub), found as unzip
// and 7z find them: where the end record says the directory (or the zip64 end record) starts,
// against where it stands before the end record. 0 when there is none or the file is no zip.
std::uint64_t ArchivePrefix(const std::string& path, std::uint64_t& fileSize) {
  std::unique_ptr<FILE, int (*)(FILE*)> f(std::fopen(path.c_str(), "rb"), &std::fclose);
  struct stat st {};
  if (!f || ::fstat(fileno(f.get()), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size < 22)
    return 0;
  fileSize = std::uint64_t(st.st_size);
  // The end record (22 bytes and a comment of up to 65535) with the zip64 locator and end
  // record before it.
  const std::uint64_t tail = std::min<std::uint64_t>(fileSize, 22 + 65535 + 20 + 56);
  std::vector<unsigned char> b(tail);
  if (fseeko(f.get(), off_t(fileSize - tail), SEEK_SET) != 0 ||
      std::fread(b.data(), 1, b.size(), f.get()) != b.size())
    return 0;
  const std::uint64_t base = fileSize - tail;
  for (std::uint64_t i = tail - 22 + 1; i-- > 0;) {
    const unsigned char* e = b.data() + i;
    if (std::memcmp(e, "PK\5\6", 4) != 0 || i + 22 + (e[20] | e[21] << 8) > tail) continue;
    const std::uint32_t cdSize = Le32(e + 12), cdOffset = Le32(e + 16);
    if (i >= 20 + 56 && std::memcmp(e - 20, "PK\6\7", 4) == 0) {
      // Zip64: the locator names the zip64 end record, whose usual form is 56 bytes long.
      const unsigned char* record = e - 20 - 56;
      const std::uint64_t at = base + i - 20 - 56, claimed = Le64(e - 20 + 8);
      if (std::memcmp(record, "PK\6\6", 4) != 0 || Le64(record + 4) != 44 || claimed >= at)
        return 0;
      return at - claimed;
    }
    const std::uint64_t at = base + i;
    if (std::uint64_t(cdSize) + cdOffset >= at) return 0;
    const std::uint64_t cdStart = at - cdSize;
    if (cdSize > 0) {
      unsigned char sig[4];
      if (fseeko(f.get(), off_t(cdStart), SEEK_SET) != 0 ||
          std::fread(sig, 1, 4, f.get()) != 4 || std::memcmp(sig, "PK\1\2", 4) != 0)
        return 0;
    }
    return cdStart - cdOffset;
  }
  return 0;
}

}  // namespace

int Reader::Open(const std::string& path) {
  Close();
  m_errorText.clear();
  g_lastSystemError = 0;
  int err = 0;
  // Without ZIP_CHECKCONS: libzip 1.7.3 takes a member's data descriptor for a header that
  // disagrees with the directory. Data are still checked by their CRC (or MAC) as they are read.
  // The archive is opened here first, so that a FIFO or a device never holds the open, and
  // libzip reads the file checked through the descriptor's name.
  // A name that does not exist is libzip's to tell.
  CFileDescriptor fd(OpenRegularFile(path));
  if (!fd.IsOpen() && errno != ENOENT && errno != ENOTDIR) {
    g_lastSystemError = errno;
    m_errorText = OpenErrorText(ZIP_ER_OPEN);
    return MapLibzipError(ZIP_ER_OPEN, false);
  }
  const std::string checked = fd.IsOpen() ? DescriptorPath(fd.Get()) : path;
  m_za = zip_open(checked.c_str(), ZIP_RDONLY, &err);
  if (!m_za && (err == ZIP_ER_NOZIP || err == ZIP_ER_INCONS)) {
    // libzip takes the offsets as counted from the file's start; an archive with bytes before
    // it is read as the window that starts after them.
    std::uint64_t size = 0;
    if (const std::uint64_t prefix = ArchivePrefix(checked, size); prefix > 0) {
      zip_error_t error;
      zip_error_init(&error);
      zip_source_t* src =
          zip_source_file_create(checked.c_str(), prefix, zip_int64_t(size - prefix), &error);
      if (src) {
        m_za = zip_open_from_source(src, ZIP_RDONLY, &error);
        if (!m_za) zip_source_free(src);
      }
      zip_error_fini(&error);
    }
  }
  if (!m_za) {
    m_errorText = OpenErrorText(err);
    return MapLibzipError(err, false);
  }
  zip_int64_t n = zip_get_num_entries(m_za, 0);
  for (zip_int64_t i = 0; i < n; ++i) {
    zip_stat_t st;
    if (zip_stat_index(m_za, zip_uint64_t(i), 0, &st) != 0) continue;
    Entry e;
    e.index = uint64_t(i);
    e.name = st.name ? st.name : "";
    e.size = (st.valid & ZIP_STAT_SIZE) ? st.size : 0;
    e.compressedSize = (st.valid & ZIP_STAT_COMP_SIZE) ? st.comp_size : 0;
    e.crc = (st.valid & ZIP_STAT_CRC) ? st.crc : 0;
    e.modified = (st.valid & ZIP_STAT_MTIME) ? st.mtime : 0;
    e.encrypted = (st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE;
    e.isFolder = !e.name.empty() && e.name.back() == '/';
    zip_uint8_t opsys = 0;
    zip_uint32_t attr = 0;
    if (zip_file_get_external_attributes(m_za, zip_uint64_t(i), 0, &opsys, &attr) == 0 &&
        opsys == ZIP_OPSYS_UNIX) {
      e.isLink = ((attr >> 16) & S_IFMT) == S_IFLNK;
    }
    m_entries.push_back(std::move(e));
  }
  return kOk;
}

int Reader::OpenMember(uint64_t index, const std::string& password, zip_file_t** out) {
  if (!m_za) return kBadArgument;
  // libzip 1.7.3 leaks what it allocated when it refuses a member of an encryption method it
  // cannot decrypt (strong encryption), so such a member is refused before libzip opens it.
  zip_stat_t st;
  if (zip_stat_index(m_za, index, 0, &st) == 0 && (st.valid & ZIP_STAT_ENCRYPTION_METHOD) &&
      st.encryption_method != ZIP_EM_NONE &&
      !zip_encryption_method_supported(st.encryption_method, 0))
    return MapLibzipError(ZIP_ER_ENCRNOTSUPP, false);
  zip_file_t* zf =
      zip_fopen_index_encrypted(m_za, index, 0, password.empty() ? nullptr : password.c_str());
  if (!zf) return MapLibzipError(zip_error_code_zip(zip_get_error(m_za)), false);
  *out = zf;
  return kOk;
}

// A CRC error on a member with traditional encryption almost always means the password was
// wrong (its one-byte header check lets 1 in 256 wrong passwords through); AES checks two bytes
// of the key first, so there it is damage.
static int MapMemberReadError(zip_file_t* zf, bool pkware) {
  int code = MapLibzipError(zip_error_code_zip(zip_file_get_error(zf)), false);
  if (pkware && code == kDamagedData) code = kBadPassword;
  return code;
}

bool Reader::IsTraditionallyEncrypted(uint64_t index) const {
  zip_stat_t st;
  return m_za && zip_stat_index(m_za, index, 0, &st) == 0 &&
         (st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method == ZIP_EM_TRAD_PKWARE;
}

int Reader::Ae2Strength(uint64_t index) const {
  zip_stat_t st;
  if (!m_za || zip_stat_index(m_za, index, 0, &st) != 0 ||
      !(st.valid & ZIP_STAT_ENCRYPTION_METHOD) || !(st.valid & ZIP_STAT_CRC))
    return 0;
  // libzip keeps the AES extra field to itself; the AE-2 form is the one with CRC 0 (an AE-1
  // member whose data have CRC 0 reads the same either way).
  if (st.crc != 0) return 0;
  switch (st.encryption_method) {
    case ZIP_EM_AES_128: return 1;
    case ZIP_EM_AES_192: return 2;
    case ZIP_EM_AES_256: return 3;
    default: return 0;
  }
}

int Reader::ReadMemberChunk(zip_file_t* zf, bool pkware, bool ae2, void* buf, size_t len,
                            size_t& got) {
  got = 0;
  const zip_int64_t n = zip_fread(zf, buf, len);
  if (n >= 0) {
    got = size_t(n);
    return kOk;
  }
  if (ae2 && zip_error_code_zip(zip_file_get_error(zf)) == ZIP_ER_CRC) return kOk;
  return MapMemberReadError(zf, pkware);
}

namespace {

// HMAC-SHA1 over a stream, for the AE-2 check.
class CHmacSha1 {
 public:
  CHmacSha1(const unsigned char* key, size_t length) {
    m_mac = EVP_MAC_fetch(nullptr, "HMAC", nullptr);
    if (m_mac) m_ctx = EVP_MAC_CTX_new(m_mac);
    char digest[] = "SHA1";
    const OSSL_PARAM params[] = {OSSL_PARAM_construct_utf8_string("digest", digest, 0),
                                 OSSL_PARAM_construct_end()};
    m_ok = m_ctx && EVP_MAC_init(m_ctx, key, length, params) == 1;
  }
  ~CHmacSha1() {
    EVP_MAC_CTX_free(m_ctx);
    EVP_MAC_free(m_mac);
  }
  CHmacSha1(const CHmacSha1&) = delete;
  CHmacSha1& operator=(const CHmacSha1&) = delete;
  void Update(const char* data, size_t length) {
    m_ok = m_ok && EVP_MAC_update(m_ctx, reinterpret_cast<const unsigned char*>(data), length) == 1;
  }
  bool Final(unsigned char (&out)[20]) {
    size_t length = 0;
    return m_ok && EVP_MAC_final(m_ctx, out, &length, sizeof out) == 1 && length == sizeof out;
  }

 private:
  EVP_MAC* m_mac = nullptr;
  EVP_MAC_CTX* m_ctx = nullptr;
  bool m_ok = false;
};

}  // namespace

int Reader::CheckAe2Member(uint64_t index, int strength, const std::string& password,
                           const ItemProgress& progress) {
  if (password.empty()) return kBadPassword;
  const size_t saltLength = 4 + 4 * size_t(strength);
  const size_t keyLength = 8 + 8 * size_t(strength);
  constexpr size_t kMacLength = 10;
  zip_file_t* raw = zip_fopen_index(m_za, index, ZIP_FL_ENCRYPTED);
  if (!raw) return MapLibzipError(zip_error_code_zip(zip_get_error(m_za)), false);
  const std::string& name = m_entries[index].name;
  // The raw member is the salt, two bytes that check the password, the data and the MAC.
  std::string pending;
  std::vector<char> buf(1 << 16);
  int rc = kOk;
  bool keyed = false;
  unsigned char keys[2 * 32 + 2];
  std::unique_ptr<CHmacSha1> mac;
  for (;;) {
    if (progress && progress(name, 0.0)) {
      rc = kCancelled;
      break;
    }
    size_t got = 0;
    // The raw data of a stored member passes libzip's CRC layer, which knows no CRC either.
    rc = ReadMemberChunk(raw, false, true, buf.data(), buf.size(), got);
    if (rc != kOk || got == 0) break;
    pending.append(buf.data(), got);
    if (!keyed) {
      if (pending.size() < saltLength + 2) continue;
      if (PKCS5_PBKDF2_HMAC_SHA1(password.data(), int(password.size()),
                                 reinterpret_cast<const unsigned char*>(pending.data()),
                                 int(saltLength), 1000, int(2 * keyLength + 2), keys) != 1) {
        rc = kOther;
        break;
      }
      if (std::memcmp(keys + 2 * keyLength, pending.data() + saltLength, 2) != 0) {
        rc = kBadPassword;
        break;
      }
      mac = std::make_unique<CHmacSha1>(keys + keyLength, keyLength);
      pending.erase(0, saltLength + 2);
      keyed = true;
    }
    if (pending.size() > kMacLength) {
      const size_t feed = pending.size() - kMacLength;
      mac->Update(pending.data(), feed);
      pending.erase(0, feed);
    }
  }
  zip_fclose(raw);
  OPENSSL_cleanse(keys, sizeof keys);
  if (rc != kOk) return rc;
  unsigned char digest[20];
  if (!keyed || pending.size() != kMacLength || !mac->Final(digest) ||
      std::memcmp(digest, pending.data(), kMacLength) != 0)
    return kDamagedData;
  return kOk;
}

int Reader::ReadToBuffer(uint64_t index, void* buf, size_t capacity, size_t& got,
                         const std::string& password) {
  got = 0;
  if (index >= m_entries.size()) return kBadArgument;
  const Entry& e = m_entries[index];
  if (e.size > capacity) return kTooLarge;
  const int ae2 = Ae2Strength(index);
  const bool pkware = IsTraditionallyEncrypted(index);
  if (ae2) {
    if (int rc = CheckAe2Member(index, ae2, password, {})) return rc;
  }
  zip_file_t* zf = nullptr;
  if (int rc = OpenMember(index, password, &zf)) return rc;
  auto* p = static_cast<char*>(buf);
  int rc = kOk;
  while (got < capacity) {
    size_t n = 0;
    rc = ReadMemberChunk(zf, pkware, ae2 != 0, p + got, capacity - got, n);
    if (rc != kOk || n == 0) break;
    got += n;
  }
  if (rc == kOk && got == capacity && capacity > 0) {
    // The directory may understate the size; refuse data that would not fit.
    char extra;
    size_t n = 0;
    rc = ReadMemberChunk(zf, pkware, ae2 != 0, &extra, 1, n);
    if (rc == kOk && n > 0) rc = kTooLarge;
  }
  // Without a CRC, libzip does not compare the size either.
  if (rc == kOk && ae2 && got != e.size) rc = kDamagedData;
  zip_fclose(zf);
  return rc;
}

int Reader::ExtractToFile(uint64_t index, const std::string& destPath,
                          const std::string& password, const ItemProgress& progress) {
  if (index >= m_entries.size()) return kBadArgument;
  const Entry& e = m_entries[index];
  const int ae2 = Ae2Strength(index);
  const bool pkware = IsTraditionallyEncrypted(index);
  if (ae2) {
    if (int rc = CheckAe2Member(index, ae2, password, progress)) return rc;
  }
  zip_file_t* zf = nullptr;
  if (int rc = OpenMember(index, password, &zf)) return rc;
  // A short name beside the member: one as long as the member's own would not fit.
  const std::string tmp = platform::temporary::PathBeside(destPath);
  g_lastSystemError = 0;
  FILE* out = std::fopen(tmp.c_str(), "wb");
  if (!out) {
    g_lastSystemError = errno;
    zip_fclose(zf);
    return kCreateFailed;
  }
  int rc = kOk;
  uint64_t done = 0;
  std::vector<char> buf(1 << 16);
  for (;;) {
    if (progress && progress(e.name, e.size ? double(done) / double(e.size) : 0.0)) {
      rc = kCancelled;
      break;
    }
    size_t n = 0;
    rc = ReadMemberChunk(zf, pkware, ae2 != 0, buf.data(), buf.size(), n);
    if (rc != kOk || n == 0) break;
    if (std::fwrite(buf.data(), 1, n, out) != n) {
      g_lastSystemError = errno;
      rc = kIoError;
      break;
    }
    done += uint64_t(n);
  }
  if (rc == kOk && ae2 && done != e.size) rc = kDamagedData;
  zip_fclose(zf);
  if (std::fflush(out) != 0 && rc == kOk) rc = kIoError, g_lastSystemError = errno;
  if (std::fclose(out) != 0 && rc == kOk) rc = kIoError, g_lastSystemError = errno;
  std::error_code ec;
  if (rc == kOk) {
    fs::rename(tmp, destPath, ec);
    if (ec) rc = kCreateFailed;
  }
  if (rc != kOk) {
    fs::remove(tmp, ec);
    return rc;
  }
  if (e.modified) {
    struct timespec times[2] = {{e.modified, 0}, {e.modified, 0}};
    ::utimensat(AT_FDCWD, destPath.c_str(), times, 0);
  }
  if (progress) progress(e.name, 1.0);
  return kOk;
}

}  // namespace platform::zip
