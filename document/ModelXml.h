#pragma once
// Navigation idioms of the project model's XML: a writer adds its element under the current
// element and leaves it at the end; a reader takes its element as the current child or as the
// current element, looks each value up from the first child, and leaves the element at the end.
#include <string_view>

#include "foundation/XmlDocument.h"
#include "foundation/XmlValues.h"

namespace kwdoc {

// Adds the element as a child of the current element (after the current child) and enters it.
inline bool AddAndEnter(CXmlDocument& doc, std::string_view name) {
  return doc.AddElement(name, {}, false, true) && doc.EnterElement();
}

inline std::string CurrentElementTag(const CXmlDocument& doc) {
  return doc.GetTagNameAt(doc.GetCurrentElementIndex());
}

// The element as the current child (entered) or as the current element (used in place).
inline bool AcceptElement(CXmlDocument& doc, std::string_view name) {
  if (doc.GetCurrentChildIndex() != 0 && doc.GetCurrentTag() == name) return doc.EnterElement();
  return doc.GetCurrentElementIndex() != 0 && CurrentElementTag(doc) == name;
}

// The named child (the current child when it already has that tag, else the first such child)
// entered.
inline bool SeekAndEnter(CXmlDocument& doc, std::string_view name) {
  return XmlSeekChildElement(doc, name) && doc.EnterElement();
}

// The named child looked up from the first child and entered.
inline bool EnterFromStart(CXmlDocument& doc, std::string_view name) {
  doc.ResetChildPosition();
  return doc.FindChildElement(name) && doc.EnterElement();
}

}  // namespace kwdoc
