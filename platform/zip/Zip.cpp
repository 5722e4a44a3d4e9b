#include "platform/zip/Zip.h"

#include <zip.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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
    case ZIP_ER_COMPRESSED_DATA:
    case ZIP_ER_COMPNOTSUPP:
    case ZIP_ER_ENCRNOTSUPP: return kDamagedData;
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
      s->fp = std::fopen(s->path.c_str(), "rb");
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
      return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE,
                                            ZIP_SOURCE_STAT, ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE,
                                            ZIP_SOURCE_SEEK, ZIP_SOURCE_TELL, -1);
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
    zip_error_t error;
    zip_error_init_with_code(&error, err);
    m_errorText = zip_error_strerror(&error);
    m_systemError =
        zip_error_system_type(&error) == ZIP_ET_SYS ? zip_error_code_system(&error) : 0;
    zip_error_fini(&error);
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

int Reader::Open(const std::string& path) {
  Close();
  int err = 0;
  m_za = zip_open(path.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &err);
  if (!m_za) return MapLibzipError(err, false);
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

// A CRC error on an encrypted member almost always means the password was wrong (the one-byte
// header check lets 1 in 256 wrong passwords through).
static int MapMemberReadError(zip_file_t* zf, bool encrypted) {
  int code = MapLibzipError(zip_error_code_zip(zip_file_get_error(zf)), false);
  if (encrypted && (code == kDamagedData)) code = kBadPassword;
  return code;
}

int Reader::ReadToBuffer(uint64_t index, void* buf, size_t capacity, size_t& got,
                         const std::string& password) {
  got = 0;
  if (index >= m_entries.size()) return kBadArgument;
  const Entry& e = m_entries[index];
  if (e.size > capacity) return kTooLarge;
  zip_file_t* zf = nullptr;
  if (int rc = OpenMember(index, password, &zf)) return rc;
  auto* p = static_cast<char*>(buf);
  int rc = kOk;
  while (got < capacity) {
    zip_int64_t n = zip_fread(zf, p + got, capacity - got);
    if (n < 0) {
      rc = MapMemberReadError(zf, e.encrypted);
      break;
    }
    if (n == 0) break;
    got += size_t(n);
  }
  if (rc == kOk && got == capacity && capacity > 0) {
    // The directory may understate the size; refuse data that would not fit.
    char extra;
    zip_int64_t n = zip_fread(zf, &extra, 1);
    if (n > 0) rc = kTooLarge;
    else if (n < 0) rc = MapMemberReadError(zf, e.encrypted);
  }
  zip_fclose(zf);
  return rc;
}

int Reader::ExtractToFile(uint64_t index, const std::string& destPath,
                          const std::string& password, const ItemProgress& progress) {
  if (index >= m_entries.size()) return kBadArgument;
  const Entry& e = m_entries[index];
  zip_file_t* zf = nullptr;
  if (int rc = OpenMember(index, password, &zf)) return rc;
  const std::string tmp = destPath + ".kwtmp" + std::to_string(::getpid());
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
    zip_int64_t n = zip_fread(zf, buf.data(), buf.size());
    if (n < 0) {
      rc = MapMemberReadError(zf, e.encrypted);
      break;
    }
    if (n == 0) break;
    if (std::fwrite(buf.data(), 1, size_t(n), out) != size_t(n)) {
      g_lastSystemError = errno;
      rc = kIoError;
      break;
    }
    done += uint64_t(n);
  }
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
