/*
 * Reads and writes settings as integers or text below the current user's profile key, through the
 * registry store. Reads fall back to the caller's default when the value is missing or of an
 * unsuitable type, and a batch object holds back file writes until it ends.
 */
#include "platform/profile/Profile.h"

#include <charconv>

#include "platform/profile/Registry.h"

namespace platform::profile {
namespace {
std::string SectionKey(const std::string& section) {
  return section.empty() ? std::string(registry::kProfileKey)
                         : std::string(registry::kProfileKey) + "\\" + section;
}
}  // namespace

int GetInt(const std::string& section, const std::string& entry, int defaultValue) {
  const auto v = registry::GetValue(registry::CurrentUser, SectionKey(section), entry);
  if (!v) return defaultValue;
  // Undoes the cast in WriteInt: -1 is stored as ffffffff and comes back as -1.
  if (v->type == registry::DWord) return static_cast<int>(v->dword);
  if (v->type == registry::String) {
    int n = 0;
    const char* b = v->text.data();
    const char* e = b + v->text.size();
    const auto r = std::from_chars(b, e, n);
    // The whole text must be a number that fits an int: "12" gives 12, but "12px", " 12" and an
    // empty text give the default.
    if (r.ec == std::errc() && r.ptr == e) return n;
  }
  return defaultValue;
}

bool WriteInt(const std::string& section, const std::string& entry, int value) {
  return registry::SetValue(registry::CurrentUser, SectionKey(section), entry,
                            registry::Value::FromDWord(static_cast<uint32_t>(value)));
}

std::string GetString(const std::string& section, const std::string& entry,
                      const std::string& defaultValue) {
  const auto v = registry::GetValue(registry::CurrentUser, SectionKey(section), entry);
  // Numbers are not turned into text: an entry written by WriteInt gives the default here.
  if (!v || (v->type != registry::String && v->type != registry::ExpandString)) return defaultValue;
  return v->text;
}

bool WriteString(const std::string& section, const std::string& entry, const std::string& value) {
  return registry::SetValue(registry::CurrentUser, SectionKey(section), entry,
                            registry::Value::FromString(value));
}

void RememberInt(const std::string& section, const std::string& entry, int value) {
  (void)WriteInt(section, entry, value);
}

void RememberString(const std::string& section, const std::string& entry,
                    const std::string& value) {
  (void)WriteString(section, entry, value);
}

CRememberBatch::CRememberBatch() { registry::BeginWriteBatch(); }

// The store counts open batches, so an inner one that ends writes nothing yet.
CRememberBatch::~CRememberBatch() { (void)registry::EndWriteBatch(); }

}  // namespace platform::profile
