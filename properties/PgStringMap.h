#pragma once
// The templates' property-to-category map: string keys and values, case-sensitive, in a table
// whose bucket is the key's length modulo the table size (17 by default). Lookups compare a
// name only with the names of lengths in its bucket.
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class CPGStringMap {
 public:
  explicit CPGStringMap(std::size_t tableSize = 17) : m_buckets(tableSize ? tableSize : 1) {}

  // True with the value when the key is present.
  bool Lookup(std::string_view key, std::string& value) const {
    const std::string* found = Find(key);
    if (found) value = *found;
    return found != nullptr;
  }
  const std::string* Find(std::string_view key) const {
    for (const auto& [k, v] : m_buckets[BucketOf(key)])
      if (k == key) return &v;
    return nullptr;
  }
  // The value of the key, added with an empty value when missing.
  std::string& operator[](std::string_view key) {
    auto& bucket = m_buckets[BucketOf(key)];
    for (auto& [k, v] : bucket)
      if (k == key) return v;
    ++m_count;
    return bucket.emplace_back(std::string(key), std::string()).second;
  }
  void RemoveAll() {
    for (auto& bucket : m_buckets) bucket.clear();
    m_count = 0;
  }
  std::size_t GetCount() const { return m_count; }
  std::size_t BucketOf(std::string_view key) const { return key.size() % m_buckets.size(); }

 private:
  std::vector<std::vector<std::pair<std::string, std::string>>> m_buckets;
  std::size_t m_count = 0;
};
