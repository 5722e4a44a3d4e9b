// The XML document: parse, walk every element and node, and write the text back.
#include "foundation/XmlDocument.h"
#include "tests/fuzz/FuzzTarget.h"

namespace {

void Walk(CXmlDocument& doc, int depth) {
  if (depth > 50) return;
  doc.ResetChildPosition();
  int children = 0;
  while (doc.FindChildElement({}) && ++children < 200) {
    (void)doc.GetData();
    (void)doc.GetNthAttributeName(0);
    if (!doc.EnterElement()) break;
    (void)doc.GetTagName();
    (void)doc.GetAttribute("Name");
    Walk(doc, depth + 1);
    doc.LeaveElement();
  }
}

int FuzzXml(const uint8_t* data, size_t size) {
  CXmlDocument doc;
  if (!doc.SetDocText(std::string_view(reinterpret_cast<const char*>(data), size))) return 0;
  Walk(doc, 0);
  doc.FindElement({});
  for (int n = 0; n < 200 && doc.FindNode(0x7F) != 0;) ++n;
  // The text it holds parses again.
  CXmlDocument again;
  if (!again.SetDocText(doc.GetDocText())) __builtin_trap();
  return 0;
}

}  // namespace

KW_FUZZ_TARGET(xml, FuzzXml)
