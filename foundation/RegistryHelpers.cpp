/*
 * Gives text-based access to registry keys and values on top of the platform's registry store, and
 * keeps no state between calls. The public class methods map the hive code into the known range,
 * some also strip outer backslashes from the key, and then they call the store. SetValue turns
 * text into a typed value and GetValueText turns a typed value back into text, so a change to the
 * notation of one must be matched in the other. Deletion runs through one recursive walk of the
 * subkeys, and the joining methods build on the listing ones.
 */
#include "foundation/RegistryHelpers.h"

#include <cstdio>
#include <cstdlib>
#include <strings.h>

#include "platform/profile/Registry.h"

namespace reg = platform::registry;

namespace {

// A code outside 0 to 4 falls back to the current user's hive, so 7 becomes 2. The result can
// index the five-entry name tables without a further check.
int NormalHive(int hive) { return hive >= 0 && hive <= 4 ? hive : RegistryHiveCurrentUser; }

// Strips backslashes at both ends and leaves the inner ones; a key made of nothing else becomes
// empty.
std::string TrimBackslashes(const std::string& key) {
  const size_t b = key.find_first_not_of('\\');
  if (b == std::string::npos) return std::string();
  const size_t e = key.find_last_not_of('\\');
  return key.substr(b, e - b + 1);
}

// An empty parent gives the bare name, so that no path starts with a backslash.
std::string Child(const std::string& key, const std::string& name) {
  const std::string k = TrimBackslashes(key);
  return k.empty() ? name : k + "\\" + name;
}

// Windows expandable strings name variables as %NAME%; an unknown name stays as written.
std::string ExpandEnvironment(const std::string& s) {
  // An inserted value is not scanned again, so a %NAME% inside it stays. After an unknown name
  // only its first percent sign is copied, and its closing one may open the next name: with HOME
  // set to /root and NOPE unset, "%NOPE%HOME%" gives "%NOPE/root".
  std::string out;
  size_t i = 0;
  while (i < s.size()) {
    const size_t close = s[i] == '%' ? s.find('%', i + 1) : std::string::npos;
    // Two adjacent percent signs enclose no name, so the first is copied as plain text.
    if (close != std::string::npos && close > i + 1) {
      const std::string name = s.substr(i + 1, close - i - 1);
      if (const char* v = std::getenv(name.c_str())) {
        out += v;
        i = close + 1;
        continue;
      }
    }
    out += s[i++];
  }
  return out;
}

// Stored contents that count as "not set": GetValueText answers them with the caller's default
// text and false.
const char* const kStandBy = "***!!!***@@";
constexpr uint32_t kStandByNumber = 99999999;

}  // namespace

std::string GetRegistryHiveName(int hive) {
  static const char* const names[] = {"ClassesRoot", "CurrentConfig", "CurrentUser",
                                      "LocalMachine", "Users"};
  // Unlike the class methods, this one does not fall back to the current user; an unknown code
  // stays recognisable by its empty name.
  return hive >= 0 && hive <= 4 ? names[hive] : "";
}

std::string CRegistryUtil::GetHiveName(int hive) const {
  return GetRegistryHiveName(NormalHive(hive));
}

std::string CRegistryUtil::GetHiveKeyName(int hive) const {
  static const char* const names[] = {"HKEY_CLASSES_ROOT", "HKEY_CURRENT_CONFIG",
                                      "HKEY_CURRENT_USER", "HKEY_LOCAL_MACHINE", "HKEY_USERS"};
  // The table must stay in the order of the RegistryHive codes.
  return names[NormalHive(hive)];
}

bool CRegistryUtil::CreateKey(int hive, const std::string& key) {
  return reg::CreateKey(NormalHive(hive), key);
}

bool CRegistryUtil::KeyExists(int hive, const std::string& key) {
  return reg::KeyExists(NormalHive(hive), key);
}

bool CRegistryUtil::CanOpenKey(int hive, const std::string& key, uint32_t access) {
  hive = NormalHive(hive);
  if (!reg::KeyExists(hive, TrimBackslashes(key))) return false;
  // Asking for any of these bits needs a writable hive. kKeyWrite (0x20006) shares 0x6 with them,
  // while kKeyRead (0x20019) shares none and passes once the key exists.
  const uint32_t writeBits = kKeySetValue | kKeyCreateSubKey | 0x00010000 /* DELETE */;
  return (access & writeBits) == 0 || reg::IsWritable(hive);
}

// Expects a hive code that is already mapped, as both callers pass it.
bool CRegistryUtil::DeleteSubkeys(int hive, const std::string& key) {
  bool ok = true;
  const std::vector<std::string> subkeys = reg::Subkeys(hive, key);
  for (auto it = subkeys.rbegin(); it != subkeys.rend(); ++it) {
    const std::string child = Child(key, *it);
    // The call stands left of && so that it still runs after an earlier failure: one key that
    // can't be deleted doesn't stop the rest, but the result stays false.
    ok = DeleteSubkeys(hive, child) && ok;
    ok = reg::DeleteKey(hive, child) && ok;
  }
  return ok;
}

bool CRegistryUtil::DeleteKeyTree(int hive, const std::string& key) {
  // Refused before anything is deleted, because an empty key names no subtree of its own.
  if (key.empty()) return false;
  hive = NormalHive(hive);
  bool ok = DeleteSubkeys(hive, key);
  ok = reg::DeleteKey(hive, key) && ok;
  return ok;
}

bool CRegistryUtil::DeleteKeyTreeAndValue(int hive, const std::string& key,
                                          const std::string& valueName) {
  hive = NormalHive(hive);
  bool ok = DeleteSubkeys(hive, key);
  // With a value name the key itself stays and loses its subkeys and that one value; with an empty
  // name the whole key goes.
  if (valueName.empty())
    ok = reg::DeleteKey(hive, key) && ok;
  else
    ok = reg::DeleteValue(hive, key, valueName) && ok;
  return ok;
}

bool CRegistryUtil::ListSubkeys(int hive, const std::string& key,
                                std::vector<std::string>* names) {
  if (!names) return false;
  // Names are appended, so what the caller's vector already holds is kept.
  for (const auto& n : reg::Subkeys(NormalHive(hive), key)) names->push_back(n);
  return true;
}

bool CRegistryUtil::JoinSubkeys(int hive, const std::string& key, const std::string& separator,
                                std::string* out) {
  if (!out) return false;
  std::vector<std::string> names;
  ListSubkeys(hive, key, &names);
  // Unlike the listing methods, joining replaces the old contents of the output.
  out->clear();
  for (size_t i = 0; i < names.size(); ++i) *out += (i ? separator : "") + names[i];
  return true;
}

bool CRegistryUtil::ListValueNames(int hive, const std::string& key,
                                   std::vector<std::string>* names) {
  if (!names) return false;
  for (const auto& n : reg::ValueNames(NormalHive(hive), key))
    names->push_back(n.empty() ? "(Default)" : n);
  return true;
}

bool CRegistryUtil::JoinValueNames(int hive, const std::string& key,
                                   const std::string& separator, std::string* out) {
  if (!out) return false;
  std::vector<std::string> names;
  ListValueNames(hive, key, &names);
  out->clear();
  for (size_t i = 0; i < names.size(); ++i) *out += (i ? separator : "") + names[i];
  return true;
}

bool CRegistryUtil::GetValueType(int hive, const std::string& key, const std::string& valueName,
                                 int* type) {
  // Zero stands for "no such value". The result only tells whether the key exists, so a missing
  // value under an existing key gives true with type 0.
  if (type) *type = 0;
  hive = NormalHive(hive);
  const std::string k = TrimBackslashes(key);
  if (!reg::KeyExists(hive, k)) return false;
  const auto v = reg::GetValue(hive, k, valueName);
  if (type && v) *type = static_cast<int>(v->type);
  return true;
}

bool CRegistryUtil::GetValueText(int hive, const std::string& key, const std::string& valueName,
                                 const std::string& defaultText, std::string* out, bool expand) {
  // The default text is written to the output whenever the result is false.
  std::string text = defaultText;
  bool ok = false;
  hive = NormalHive(hive);
  const std::string k = TrimBackslashes(key);
  if (reg::KeyExists(hive, k)) {
    if (const auto v = reg::GetValue(hive, k, valueName)) {
      switch (v->type) {
        case reg::String:
        case reg::ExpandString: {
          const std::string read =
              v->type == reg::ExpandString && expand ? ExpandEnvironment(v->text) : v->text;
          // Compared after expansion and without regard to case.
          if (strcasecmp(read.c_str(), kStandBy) != 0) {
            text = read;
            ok = true;
          }
          break;
        }
        case reg::Binary: {
          text.clear();
          // Room for two hex digits, a space and the terminating zero.
          char buf[4];
          for (uint8_t b : v->bytes) {
            std::snprintf(buf, sizeof buf, "%02X ", b);
            text += buf;
          }
          // Drops the space after the last byte. Without bytes the text is empty and the read
          // still succeeds.
          if (!text.empty()) text.pop_back();
          ok = true;
          break;
        }
        case reg::DWord:
          if (v->dword != kStandByNumber) {
            text = std::to_string(v->dword);
            ok = true;
          }
          break;
        case reg::MultiString:
          text.clear();
          for (size_t i = 0; i < v->strings.size(); ++i) text += (i ? "|" : "") + v->strings[i];
          ok = true;
          break;
        default: break;
      }
    }
  }
  if (out) *out = text;
  return ok;
}

bool CRegistryUtil::SetValue(int hive, const std::string& key, const std::string& valueName,
                             const std::string& text, int type) {
  hive = NormalHive(hive);
  if (!reg::CreateKey(hive, key)) return false;
  reg::Value v;
  switch (type) {
    case kTypeString: v = reg::Value::FromString(text); break;
    case kTypeExpandString: v = reg::Value::FromString(text, reg::ExpandString); break;
    case kTypeBinary: {
      std::vector<uint8_t> bytes;
      ParseHexBytes(text, bytes);
      v = reg::Value::FromBytes(std::move(bytes));
      break;
    }
    // Reading stops at the first character that is no digit: "12ab" stores 12, "abc" stores 0, and
    // "-1" wraps to 4294967295.
    case kTypeDWord: v = reg::Value::FromDWord(static_cast<uint32_t>(std::atol(text.c_str()))); break;
    case kTypeMultiString: {
      std::vector<std::string> parts;
      size_t start = 0;
      // The text never changes here, so the loop ends by the break after the last part. "a||b"
      // gives three strings, the middle one empty, and an empty text gives none.
      while (!text.empty()) {
        const size_t bar = text.find('|', start);
        parts.push_back(text.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
        if (bar == std::string::npos) break;
        start = bar + 1;
      }
      v = reg::Value::FromStrings(std::move(parts));
      break;
    }
    default: return false;
  }
  return reg::SetValue(hive, key, valueName, v);
}

void CRegistryUtil::ParseHexBytes(const std::string& text, std::vector<uint8_t>& bytes) {
  bytes.clear();
  size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && text[i] == ' ') ++i;
    size_t e = i;
    while (e < text.size() && text[e] != ' ') ++e;
    // Each run between spaces becomes one byte, of which the low eight bits are kept: "0A FF 10"
    // gives 10, 255, 16, but "0AFF10" gives the single byte 16. Trailing spaces add nothing.
    if (e > i) bytes.push_back(static_cast<uint8_t>(std::strtoul(text.substr(i, e - i).c_str(), nullptr, 16)));
    i = e;
  }
}
