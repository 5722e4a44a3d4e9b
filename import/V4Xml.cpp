/*
 * Walks the element tree of a loaded document through small handles made of a document pointer and
 * an element index. Index 0 is both the document's own node, where FindV4Root starts, and the end
 * of a sibling chain, so a handle with index 0 tests false. A failed look-up returns such a
 * handle, and further look-ups on it come back empty, so calls can be chained without a test
 * between them.
 */
#include "import/V4Xml.h"

#include "foundation/XmlDocument.h"
#include "import/ImportText.h"

std::string CV4Node::Tag() const { return *this ? m_doc->GetTagNameAt(m_index) : std::string(); }

std::string CV4Node::Text() const {
  return *this ? m_doc->GetElementDataAt(m_index) : std::string();
}

CV4Node CV4Node::Child(std::string_view tag) const { return Child(tag, CV4Node()); }

CV4Node CV4Node::Child(std::string_view tag, const CV4Node& after) const {
  if (!*this) return {};
  // An `after` that tests false starts the search at the first child. Passing each hit back as
  // `after` visits the matches in document order.
  int i =
      after ? m_doc->ElementAt(after.m_index).nextSibling : m_doc->ElementAt(m_index).firstChild;
  for (; i != 0; i = m_doc->ElementAt(i).nextSibling)
    if (m_doc->GetTagNameAt(i) == tag) return CV4Node(m_doc, i);
  return {};
}

std::vector<CV4Node> CV4Node::Children(std::string_view tag) const {
  std::vector<CV4Node> out;
  if (!*this) return out;
  for (int i = m_doc->ElementAt(m_index).firstChild; i != 0; i = m_doc->ElementAt(i).nextSibling)
    if (tag.empty() || m_doc->GetTagNameAt(i) == tag) out.emplace_back(m_doc, i);
  return out;
}

CV4Node CV4Node::NextSibling() const {
  return *this ? CV4Node(m_doc, m_doc->ElementAt(m_index).nextSibling) : CV4Node();
}

std::string CV4Node::String(std::string_view tag) const { return Child(tag).Text(); }

int32_t CV4Node::AsInt() const { return kwimport::ParseOldInt(Text()); }

int32_t CV4Node::Int(std::string_view tag, int32_t fallback) const {
  const CV4Node child = Child(tag);
  return child ? child.AsInt() : fallback;
}

uint32_t CV4Node::Color(std::string_view tag, uint32_t fallback) const {
  return static_cast<uint32_t>(Int(tag, static_cast<int32_t>(fallback)));
}

CV4Node FindV4Root(const CXmlDocument& doc, std::string_view tag) {
  for (int i = doc.ElementAt(0).firstChild; i != 0; i = doc.ElementAt(i).nextSibling)
    if (doc.GetTagNameAt(i) == tag) return CV4Node(&doc, i);
  return {};
}
