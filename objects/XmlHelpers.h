#pragma once
// Navigation idioms shared by the object readers and writers.
#include <string_view>

#include "foundation/XmlDocument.h"

namespace kwobjects {

// Adds an element as the current child of the current element and enters it.
inline bool AddAndEnter(CXmlDocument& doc, std::string_view name) {
  return doc.AddElement(name, {}, false, true) && doc.EnterElement();
}

// Looks a child up from the first child, whatever the current child was, and enters it.
inline bool EnterChildFromStart(CXmlDocument& doc, std::string_view name) {
  doc.ResetChildPosition();
  return doc.FindChildElement(name) && doc.EnterElement();
}

// Looks a child up among the children after the current child and enters it.
inline bool EnterNextChild(CXmlDocument& doc, std::string_view name) {
  return doc.FindChildElement(name) && doc.EnterElement();
}

// The tag of the current element (not of the current child).
inline std::string CurrentElementTag(const CXmlDocument& doc) {
  return doc.GetTagNameAt(doc.GetCurrentElementIndex());
}

}  // namespace kwobjects
