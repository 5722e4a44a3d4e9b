#pragma once
// A read-only view of one element of a loaded older project file: child look-ups by exact tag,
// from the first child or after a given sibling, and the old programs' value rules (flags and
// numbers by atoi, colours by atol, texts as the element's text).
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class CXmlDocument;

class CV4Node {
 public:
  CV4Node() = default;
  CV4Node(const CXmlDocument* doc, int index) : m_doc(doc), m_index(index) {}

  explicit operator bool() const { return m_doc && m_index != 0; }
  std::string Tag() const;
  std::string Text() const;

  // The first child with the tag, searched from the first child, or after `after` when given.
  CV4Node Child(std::string_view tag) const;
  CV4Node Child(std::string_view tag, const CV4Node& after) const;
  // Every child in document order; with a tag only those.
  std::vector<CV4Node> Children(std::string_view tag = {}) const;

  CV4Node NextSibling() const;

  bool Has(std::string_view tag) const { return bool(Child(tag)); }
  // The child's text; "" when absent.
  std::string String(std::string_view tag) const;
  // The child's number; fallback when absent.
  int32_t Int(std::string_view tag, int32_t fallback = 0) const;
  uint32_t Color(std::string_view tag, uint32_t fallback = 0) const;
  int32_t AsInt() const;

 private:
  const CXmlDocument* m_doc = nullptr;
  int m_index = 0;
};

// The document's root element when its tag is the given one.
CV4Node FindV4Root(const CXmlDocument& doc, std::string_view tag);
