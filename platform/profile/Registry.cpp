#include "platform/profile/Registry.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <memory>
#include <mutex>

#include <fcntl.h>
#include <unistd.h>

#include <wx/debug.h>
#include <wx/filefn.h>
#include <wx/fileconf.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/strconv.h>

#include <sys/stat.h>

#include "platform/framework/Prompt.h"
#include "platform/profile/KeptAside.h"
#include "platform/shell/TemporaryNames.h"

namespace platform::registry {
namespace {

// Keeps a key alive in the file when it holds nothing else (wxFileConfig drops empty groups).
// '%' only ever starts an escape in stored names, and "%ke" is none, so no value can clash.
const wxString kKeyMarker = "%key";
const wxString kDefaultName = "@";

const char* HiveFileName(int hive) {
  switch (hive) {
    case ClassesRoot: return "registry-ClassesRoot.ini";
    case CurrentConfig: return "registry-CurrentConfig.ini";
    case LocalMachine: return "registry-LocalMachine.ini";
    case Users: return "registry-Users.ini";
    default: return "registry-CurrentUser.ini";
  }
}

std::vector<std::string> SplitKey(const std::string& key) {
  std::vector<std::string> parts;
  std::string cur;
  for (char c : key) {
    if (c == '\\') {
      if (!cur.empty()) parts.push_back(cur);
      cur.clear();
    } else {
      cur += c;
    }
  }
  if (!cur.empty()) parts.push_back(cur);
  return parts;
}

// Text in and out of the store: UTF-8, with each byte that is not UTF-8 carried through as a
// character of its own (a name or value of another encoding keeps its bytes, and the file holds
// them as they were given).
const wxMBConv& Bytes() {
  static const wxMBConvUTF8 conv(wxMBConvUTF8::MAP_INVALID_UTF8_TO_PUA);
  return conv;
}

wxString ToWx(const std::string& s) { return wxString(s.data(), Bytes(), s.size()); }
std::string FromWx(const wxString& s) {
  const wxCharBuffer b = s.mb_str(Bytes());
  return std::string(b.data(), b.length());
}

bool SameText(const std::string& a, const std::string& b) {
  return ToWx(a).IsSameAs(ToWx(b), false);
}

std::string Escape(const std::string& s, bool valueName) {
  std::string out;
  for (char c : s) {
    if (c == '%') out += "%25";
    else if (c == '/') out += "%2F";
    else if (valueName && c == '@') out += "%40";
    else out += c;
  }
  return out;
}

std::string Unescape(const std::string& s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '%' && i + 2 < s.size()) {
      const std::string hex = s.substr(i + 1, 2);
      if (hex == "25") { out += '%'; i += 2; continue; }
      if (hex == "2F" || hex == "2f") { out += '/'; i += 2; continue; }
      if (hex == "40") { out += '@'; i += 2; continue; }
    }
    out += s[i];
  }
  return out;
}

// Where a key lives: which file and which group inside it.
struct Location {
  std::string file;
  wxString group;  // "/" for the root of the file
  bool isRoot = false;
  // A key on the way to the program's key ("Software", "Software\\Corvana" of the current
  // user): it always exists, as the program's key does.
  bool profileParent = false;
};

Location Locate(int hive, const std::string& key) {
  std::vector<std::string> parts = SplitKey(key);
  Location loc;
  const std::string folder = StoreFolder();
  const std::vector<std::string> profile = SplitKey(kProfileKey);
  if (hive < ClassesRoot || hive > Users) hive = CurrentUser;
  bool inProfile = hive != ClassesRoot && hive != CurrentConfig && hive != LocalMachine &&
                   hive != Users && parts.size() >= profile.size();
  for (size_t i = 0; inProfile && i < profile.size(); ++i) inProfile = SameText(parts[i], profile[i]);
  if (!inProfile && hive == CurrentUser && parts.size() < profile.size()) {
    loc.profileParent = true;
    for (size_t i = 0; i < parts.size(); ++i) loc.profileParent = loc.profileParent && SameText(parts[i], profile[i]);
  }
  if (inProfile) {
    loc.file = folder + "/profile.ini";
    parts.erase(parts.begin(), parts.begin() + static_cast<long>(profile.size()));
  } else {
    loc.file = folder + "/" + HiveFileName(hive);
  }
  // The profile key itself is the root of its file, but it is still a key of the hive.
  loc.isRoot = parts.empty() && !inProfile;
  std::string group;
  for (const auto& p : parts) group += "/" + Escape(p, false);
  loc.group = group.empty() ? wxString("/") : ToWx(group);
  return loc;
}

std::mutex g_mutex;
std::map<std::string, std::unique_ptr<wxFileConfig>> g_stores;
// While a write batch is open, the stores written to, to be written out when it ends.
int g_batchDepth = 0;
std::set<std::string> g_unflushed;

// A line without a name ("=x", as a hand edit may leave) trips an assertion of the toolkit's
// reader, which reads it and the rest of the file well all the same: while a file is read that
// one assertion is let pass; every other goes to the handler there was.
wxAssertHandler_t g_outerAssertHandler = nullptr;

void PassEntryWithoutName(const wxString& file, int line, const wxString& func,
                          const wxString& cond, const wxString& msg) {
  if (func == "wxFileConfigEntry" && cond == "!strName.empty()") return;
  if (g_outerAssertHandler) g_outerAssertHandler(file, line, func, cond, msg);
}

// Notices for the user, shown once the store's lock is given back (a message box runs events
// that may read settings), and the folders whose failed write was already said.
struct Notice {
  std::string text;
  platform::MessageIcon icon;
  const char* caption;
};
std::vector<Notice> g_notices;
std::set<std::string> g_writeFailureSaid;

// The store's lock; as it ends, the notices gathered under it are shown.
class Locked {
 public:
  Locked() : m_lock(g_mutex) {}
  ~Locked() {
    std::vector<Notice> notices;
    notices.swap(g_notices);
    m_lock.unlock();
    for (const Notice& n : notices)
      platform::ShowMessageBox(n.text, platform::MessageButtons::Ok, n.icon, n.caption);
  }
  Locked(const Locked&) = delete;
  Locked& operator=(const Locked&) = delete;

 private:
  std::unique_lock<std::mutex> m_lock;
};

enum class ReadResult { Read, Missing, Unreadable };

// The store's text as UTF-8 (bytes that are not UTF-8 kept), after a UTF-8 or UTF-16
// byte-order mark; Unreadable for what is no regular file, cannot be read, or holds a NUL
// outside UTF-16 (random bytes, a file cut inside a block of zeros).
ReadResult ReadStoreText(const std::string& file, std::string& text) {
  const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return errno == ENOENT || errno == ENOTDIR ? ReadResult::Missing : ReadResult::Unreadable;
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return ReadResult::Unreadable;
  }
  std::string data;
  char chunk[8192];
  ssize_t n;
  while ((n = ::read(fd, chunk, sizeof chunk)) > 0 || (n < 0 && errno == EINTR))
    if (n > 0) data.append(chunk, std::size_t(n));
  ::close(fd);
  if (n < 0) return ReadResult::Unreadable;
  auto starts = [&](const char* mark, std::size_t len) { return data.compare(0, len, mark, len) == 0; };
  if (starts("\xEF\xBB\xBF", 3)) {
    data.erase(0, 3);
  } else if (starts("\xFF\xFE", 2) || starts("\xFE\xFF", 2)) {
    const bool little = data[0] == '\xFF';
    if (data.size() % 2) return ReadResult::Unreadable;
    wxMBConvUTF16LE le;
    wxMBConvUTF16BE be;
    const wxMBConv& conv = little ? static_cast<const wxMBConv&>(le) : be;
    const wxString wide(data.data() + 2, conv, data.size() - 2);
    if (wide.empty() && data.size() > 2) return ReadResult::Unreadable;
    data = FromWx(wide);
  }
  if (data.find('\0') != std::string::npos) return ReadResult::Unreadable;
  text = std::move(data);
  return ReadResult::Read;
}

// Whether the toolkit's reader takes every line: a group header is closed by an unquoted ']',
// every other line that is no comment holds an unquoted '='. (It skips a line it cannot read,
// and what that line held would be gone at the next write.)
bool EveryLineReads(const std::string& text) {
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find_first_of("\r\n", start);
    if (end == std::string::npos) end = text.size();
    std::size_t i = text.find_first_not_of(" \t\v\f", start);
    if (i < end && text[i] != ';' && text[i] != '#') {
      const char wanted = text[i] == '[' ? ']' : '=';
      if (wanted == ']') ++i;
      for (; i < end && text[i] != wanted; ++i)
        if (text[i] == '\\') ++i;
      if (i >= end) return false;
    }
    start = end + 1;
  }
  return true;
}

// A store from its file's text; null when the toolkit's reader would skip lines of it.
std::unique_ptr<wxFileConfig> ParseStore(const std::string& text) {
  if (!EveryLineReads(text)) return nullptr;
  wxMemoryInputStream in(text.data(), text.size());
  wxLogNull quiet;
  g_outerAssertHandler = wxSetAssertHandler(PassEntryWithoutName);
  auto cfg = std::make_unique<wxFileConfig>(in, Bytes());
  wxSetAssertHandler(g_outerAssertHandler);
  return cfg;
}

wxFileConfig& Store(const std::string& file) {
  auto& slot = g_stores[file];
  if (!slot) {
    {
      wxLogNull quiet;  // a folder that cannot be made is said by the first write
      wxFileName::Mkdir(ToWx(file.substr(0, file.rfind('/'))), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
    }
    // The store is read from memory, so the toolkit never writes the file itself (WriteStore
    // does, and says why when it cannot).
    std::string text;
    const ReadResult read = ReadStoreText(file, text);
    if (read == ReadResult::Read) slot = ParseStore(text);
    if (read == ReadResult::Unreadable || (read == ReadResult::Read && !slot)) {
      // Settings the author made are never written over: the file goes aside, the defaults apply.
      // As the preferences say theirs.
      g_notices.push_back(
          {platform::settings::KeepAside(file), platform::MessageIcon::Information, "Notice"});
      slot.reset();
    }
    if (!slot) slot = ParseStore(std::string());
    slot->SetExpandEnvVars(false);
  }
  slot->SetPath("/");
  return *slot;
}

// A store that cannot be written is said once, with its file and the system's reason; false,
// errno kept.
bool SaidWriteFailure(const std::string& file) {
  const int error = errno;
  // The stores share one folder: a folder that takes none of them is said once, not per hive.
  if (g_writeFailureSaid.insert(file.substr(0, file.rfind('/'))).second)
    g_notices.push_back({platform::WithReason("The settings could not be saved to\r\n" + file,
                                              platform::settings::ReasonForError(error)),
                         platform::MessageIcon::Warning, "Settings"});
  errno = error;
  return false;
}

// Writes a store's file as the designer writes every file: beside it under a temporary of this
// process, flushed, then renamed over it, and only when its text changed. (wxFileConfig's own
// writer leaves "profileXXXXXX" behind whenever a write fails or the process is killed.)
bool WriteStore(const std::string& file, wxFileConfig& cfg) {
  wxMemoryOutputStream text;
  if (!cfg.Save(text, Bytes())) {
    errno = EIO;
    return SaidWriteFailure(file);
  }
  const wxStreamBuffer& buffer = *text.GetOutputStreamBuffer();
  const std::string data(static_cast<const char*>(buffer.GetBufferStart()), text.GetLength());
  std::string old;
  if (FILE* in = std::fopen(file.c_str(), "rb")) {
    char chunk[8192];
    for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, in)) > 0;) old.append(chunk, n);
    const bool read = !std::ferror(in);
    std::fclose(in);
    if (read && old == data) return true;
  } else if (data.empty()) {
    return true;  // a store that holds nothing needs no file
  }
  static std::set<std::string> swept;
  const std::string folder = file.substr(0, file.rfind('/'));
  if (swept.insert(folder).second) platform::temporary::RemoveStale(folder);
  const std::string temp = platform::temporary::PathBeside(file);
  ::unlink(temp.c_str());  // a leftover of a process that had this id before
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) return SaidWriteFailure(file);
  int error = 0;
  for (std::size_t done = 0; done < data.size();) {
    const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      error = n < 0 ? errno : EIO;
      break;
    }
    done += std::size_t(n);
  }
  if (!error && ::fsync(fd) != 0) error = errno;
  if (::close(fd) != 0 && !error && errno != EINTR) error = errno;
  if (!error && ::rename(temp.c_str(), file.c_str()) != 0) error = errno;
  if (error) {
    ::unlink(temp.c_str());
    errno = error;
    return SaidWriteFailure(file);
  }
  g_writeFailureSaid.erase(file.substr(0, file.rfind('/')));  // a later failure is news again
  return true;
}

bool GroupExists(wxFileConfig& cfg, const Location& loc) {
  return loc.group == "/" || loc.profileParent || cfg.HasGroup(loc.group);
}

// Entry names of a group, as stored (escaped), the key marker and lines without a name left out.
std::vector<wxString> RawEntries(wxFileConfig& cfg, const wxString& group) {
  std::vector<wxString> names;
  cfg.SetPath(group);
  wxString name;
  long cookie = 0;
  for (bool more = cfg.GetFirstEntry(name, cookie); more; more = cfg.GetNextEntry(name, cookie)) {
    if (name != kKeyMarker && !name.empty()) names.push_back(name);
  }
  cfg.SetPath("/");
  return names;
}

std::vector<wxString> RawGroups(wxFileConfig& cfg, const wxString& group) {
  std::vector<wxString> names;
  cfg.SetPath(group);
  wxString name;
  long cookie = 0;
  for (bool more = cfg.GetFirstGroup(name, cookie); more; more = cfg.GetNextGroup(name, cookie))
    names.push_back(name);
  cfg.SetPath("/");
  return names;
}

wxString EntryPath(const Location& loc, const wxString& entry) {
  return (loc.group == "/" ? wxString() : loc.group) + "/" + entry;
}

// A key that would be left without values or subkeys gets the marker so that it stays.
void KeepKey(wxFileConfig& cfg, const wxString& group) {
  if (group == "/" || group.empty()) return;
  cfg.SetPath(group);
  const bool empty = cfg.GetNumberOfEntries() == 0 && cfg.GetNumberOfGroups() == 0;
  cfg.SetPath("/");
  if (empty) cfg.Write(group + "/" + kKeyMarker, wxString());
}

wxString ParentGroup(const wxString& group) {
  const int slash = group.Find('/', true);
  return slash <= 0 ? wxString("/") : group.Left(slash);
}

const char* const kPrefixes[] = {"sz:", "expand:", "hex:", "dword:", "multi:"};

wxString Encode(const Value& v) {
  std::string out;
  switch (v.type) {
    case String: {
      out = v.text;
      for (const char* p : kPrefixes)
        if (out.rfind(p, 0) == 0) out = "sz:" + out;
      break;
    }
    case ExpandString: out = "expand:" + v.text; break;
    case Binary: {
      out = "hex:";
      char buf[4];
      for (size_t i = 0; i < v.bytes.size(); ++i) {
        std::snprintf(buf, sizeof buf, i ? ",%02x" : "%02x", v.bytes[i]);
        out += buf;
      }
      break;
    }
    case DWord: {
      char buf[16];
      std::snprintf(buf, sizeof buf, "dword:%08x", v.dword);
      out = buf;
      break;
    }
    case MultiString: {
      out = "multi:";
      for (size_t i = 0; i < v.strings.size(); ++i) {
        if (i) out += '|';
        for (char c : v.strings[i]) {
          if (c == '|' || c == '\\') out += '\\';
          out += c;
        }
      }
      break;
    }
    default: break;
  }
  return ToWx(out);
}

Value Decode(const std::string& s) {
  auto starts = [&](const char* p) { return s.rfind(p, 0) == 0; };
  if (starts("sz:")) return Value::FromString(s.substr(3));
  if (starts("expand:")) return Value::FromString(s.substr(7), ExpandString);
  if (starts("dword:")) {
    const std::string digits = s.substr(6);
    char* end = nullptr;
    const unsigned long n = std::strtoul(digits.c_str(), &end, 16);
    if (!digits.empty() && digits.size() <= 8 && end && *end == '\0') return Value::FromDWord(static_cast<uint32_t>(n));
    return Value::FromString(s);
  }
  if (starts("hex:")) {
    std::vector<uint8_t> bytes;
    const std::string body = s.substr(4);
    size_t i = 0;
    bool ok = true;
    while (i < body.size() && ok) {
      const size_t comma = body.find(',', i);
      const std::string tok = body.substr(i, comma == std::string::npos ? std::string::npos : comma - i);
      char* end = nullptr;
      const unsigned long b = std::strtoul(tok.c_str(), &end, 16);
      ok = !tok.empty() && tok.size() <= 2 && end && *end == '\0';
      bytes.push_back(static_cast<uint8_t>(b));
      if (comma == std::string::npos) break;
      i = comma + 1;
    }
    return ok ? Value::FromBytes(std::move(bytes)) : Value::FromString(s);
  }
  if (starts("multi:")) {
    std::vector<std::string> strings;
    std::string cur;
    const std::string body = s.substr(6);
    for (size_t i = 0; i < body.size(); ++i) {
      if (body[i] == '\\' && i + 1 < body.size()) {
        cur += body[++i];
      } else if (body[i] == '|') {
        strings.push_back(cur);
        cur.clear();
      } else {
        cur += body[i];
      }
    }
    if (!body.empty()) strings.push_back(cur);
    return Value::FromStrings(std::move(strings));
  }
  return Value::FromString(s);
}

wxString StoredName(const std::string& name) {
  return name.empty() ? kDefaultName : ToWx(Escape(name, true));
}

// The path of a value as the file holds it: escaped as the store writes it, or with a raw '@' as
// a file written by hand or by an older store has it (listed under that name, so found by it).
wxString ValuePath(wxFileConfig& cfg, const Location& loc, const std::string& name) {
  const wxString path = EntryPath(loc, StoredName(name));
  if (name.empty() || cfg.HasEntry(path)) return path;
  const wxString raw = ToWx(Escape(name, false));
  if (raw == kDefaultName || raw == StoredName(name)) return path;
  const wxString rawPath = EntryPath(loc, raw);
  return cfg.HasEntry(rawPath) ? rawPath : path;
}

}  // namespace

Value Value::FromString(std::string s, uint32_t type) {
  Value v;
  v.type = type;
  v.text = std::move(s);
  return v;
}
Value Value::FromDWord(uint32_t n) {
  Value v;
  v.type = DWord;
  v.dword = n;
  return v;
}
Value Value::FromBytes(std::vector<uint8_t> b) {
  Value v;
  v.type = Binary;
  v.bytes = std::move(b);
  return v;
}
Value Value::FromStrings(std::vector<std::string> s) {
  Value v;
  v.type = MultiString;
  v.strings = std::move(s);
  return v;
}

std::string StoreFolder() {
  std::string base;
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg == '/') {
    base = xdg;
  } else if (const char* home = std::getenv("HOME"); home && *home) {
    base = std::string(home) + "/.config";
  } else {
    base = "/tmp";
  }
  return base + "/Corvana/Kivra Workshop 6.0";
}

void CloseAll() {
  Locked lock;
  // Only what a batch still holds: every other change is on disk already, and writing a store
  // this process did not change would put back its old view over another designer's writes.
  for (const std::string& file : g_unflushed)
    if (auto it = g_stores.find(file); it != g_stores.end()) (void)WriteStore(file, *it->second);
  g_unflushed.clear();
  g_stores.clear();
}

bool KeyExists(int hive, const std::string& key) {
  Locked lock;
  const Location loc = Locate(hive, key);
  return GroupExists(Store(loc.file), loc);
}

bool CreateKey(int hive, const std::string& key) {
  Locked lock;
  const Location loc = Locate(hive, key);
  wxFileConfig& cfg = Store(loc.file);
  if (GroupExists(cfg, loc)) return true;
  return cfg.Write(EntryPath(loc, kKeyMarker), wxString()) && WriteStore(loc.file, cfg);
}

bool DeleteKey(int hive, const std::string& key) {
  Locked lock;
  const Location loc = Locate(hive, key);
  if (loc.isRoot) return false;
  wxFileConfig& cfg = Store(loc.file);
  if (!GroupExists(cfg, loc) || !RawGroups(cfg, loc.group).empty()) return false;
  if (loc.group == "/") {
    // The program's own key is the whole profile file.
    for (const wxString& e : RawEntries(cfg, "/")) cfg.DeleteEntry("/" + e, false);
    cfg.DeleteEntry("/" + kKeyMarker, false);
    return WriteStore(loc.file, cfg);
  }
  if (!cfg.DeleteGroup(loc.group)) return false;
  KeepKey(cfg, ParentGroup(loc.group));
  return WriteStore(loc.file, cfg);
}

bool DeleteValue(int hive, const std::string& key, const std::string& name) {
  Locked lock;
  const Location loc = Locate(hive, key);
  wxFileConfig& cfg = Store(loc.file);
  if (!GroupExists(cfg, loc)) return false;
  const wxString path = ValuePath(cfg, loc, name);
  if (!cfg.HasEntry(path)) return false;
  if (!cfg.DeleteEntry(path, false)) return false;
  KeepKey(cfg, loc.group);
  return WriteStore(loc.file, cfg);
}

std::vector<std::string> Subkeys(int hive, const std::string& key) {
  Locked lock;
  const Location loc = Locate(hive, key);
  wxFileConfig& cfg = Store(loc.file);
  std::vector<std::string> out;
  if (!GroupExists(cfg, loc)) return out;
  for (const wxString& g : RawGroups(cfg, loc.group)) out.push_back(Unescape(FromWx(g)));
  if (loc.profileParent) {
    const std::string next = SplitKey(kProfileKey)[SplitKey(key).size()];
    bool listed = false;
    for (const auto& n : out) listed = listed || SameText(n, next);
    if (!listed) out.push_back(next);
  }
  return out;
}

std::vector<std::string> ValueNames(int hive, const std::string& key) {
  Locked lock;
  const Location loc = Locate(hive, key);
  wxFileConfig& cfg = Store(loc.file);
  std::vector<std::string> out;
  if (!GroupExists(cfg, loc)) return out;
  for (const wxString& e : RawEntries(cfg, loc.group))
    out.push_back(e == kDefaultName ? std::string() : Unescape(FromWx(e)));
  return out;
}

std::optional<Value> GetValue(int hive, const std::string& key, const std::string& name) {
  Locked lock;
  const Location loc = Locate(hive, key);
  wxFileConfig& cfg = Store(loc.file);
  if (!GroupExists(cfg, loc)) return std::nullopt;
  const wxString path = ValuePath(cfg, loc, name);
  if (!cfg.HasEntry(path)) return std::nullopt;
  wxString raw;
  cfg.Read(path, &raw);
  return Decode(FromWx(raw));
}

bool SetValue(int hive, const std::string& key, const std::string& name, const Value& value) {
  if (value.type != String && value.type != ExpandString && value.type != Binary &&
      value.type != DWord && value.type != MultiString)
    return false;
  Locked lock;
  const Location loc = Locate(hive, key);
  wxFileConfig& cfg = Store(loc.file);
  const wxString path = ValuePath(cfg, loc, name);
  const wxString encoded = Encode(value);
  // A value set to what it already is leaves the file alone: the start sets several.
  wxString stored;
  if ((loc.group == "/" || !cfg.HasEntry(EntryPath(loc, kKeyMarker))) &&
      cfg.Read(path, &stored) && stored == encoded)
    return true;
  if (!cfg.Write(path, encoded)) return false;
  if (loc.group != "/") cfg.DeleteEntry(EntryPath(loc, kKeyMarker), false);
  if (g_batchDepth > 0) {
    g_unflushed.insert(loc.file);
    return true;
  }
  return WriteStore(loc.file, cfg);
}

void BeginWriteBatch() {
  Locked lock;
  ++g_batchDepth;
}

bool EndWriteBatch() {
  Locked lock;
  if (g_batchDepth == 0 || --g_batchDepth > 0) return true;
  bool ok = true;
  for (const std::string& file : g_unflushed)
    if (auto it = g_stores.find(file); it != g_stores.end()) ok = WriteStore(file, *it->second) && ok;
  g_unflushed.clear();
  return ok;
}

bool IsWritable(int hive) {
  const std::string folder = StoreFolder();
  wxFileName::Mkdir(ToWx(folder), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
  return access(folder.c_str(), W_OK) == 0;
}

}  // namespace platform::registry
