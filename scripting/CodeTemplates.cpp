/*
 * Reads code templates from an XML file into an owned list and writes the chosen one into a
 * script. LoadFile finds the "Template" elements and ReadXml fills one object from each; after a
 * menu has given them command ids, FindByCommand gets one back. InsertCodeTemplate works out the
 * positions and leaves the editing to a CCodeTextTarget, of which CStringCodeText is the one that
 * edits a plain string. MenuHandlerScript stands apart and builds its text from a menu entry
 * alone.
 */
#include "scripting/CodeTemplates.h"

#include <algorithm>

#include "document/DesignDoc.h"
#include "foundation/Paths.h"
#include "foundation/ScriptString.h"
#include "foundation/XmlDocument.h"

namespace {
// Counts "\n" alone, so "\r\n" is one break; InsertCodeTemplate uses it to see how far an inserted
// text pushes the later lines down.
int LineBreaks(const std::string& text) {
  return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}
}  // namespace

bool CCodeTemplate::ReadXml(CXmlDocument& doc) {
  if (doc.GetCurrentTag() == "Template") {
    if (!doc.EnterElement()) return false;
  } else if (doc.GetTagName() != "Template") {
    return false;
  }
  // Each child is looked for from the template's first child, so their order does not matter.
  auto child = [&](const char* name, std::string& out) {
    doc.ResetChildPosition();
    if (!doc.FindChildElement(name)) return false;
    out = doc.GetElementDataAt(doc.GetCurrentChildIndex());
    return true;
  };
  bool ok = child("Name", Name);
  std::string type;
  // A missing "Type" or "Bottom" is no failure: m_bWrap and Bottom then keep the values they had.
  if (ok && child("Type", type)) m_bWrap = type == "wrap";
  ok = ok && child("Top", Top);
  if (ok) child("Bottom", Bottom);
  doc.LeaveElement();
  return ok;
}

void CCodeTemplateList::Load() {
  RemoveAll();
  if (!g_pDesignDoc) return;
  LoadFile(StoredToNativePath(g_pDesignDoc->GetProgramFolder() + "\\Data\\_code_templates.xml"));
}

void CCodeTemplateList::LoadFile(const std::string& path) {
  RemoveAll();
  CXmlDocument doc;
  if (!doc.LoadFromFile(path)) return;
  if (!doc.FindElement("QXCodeTemplates")) return;
  while (doc.FindChildElement("Template")) {
    // ReadXml moves the document's position, and may stop half way. Restoring it lets the next
    // FindChildElement go on after this template, whether or not it was kept.
    int parent, element, child;
    doc.GetPosition(parent, element, child);
    auto t = std::make_unique<CCodeTemplate>();
    const bool ok = t->ReadXml(doc);
    doc.SetPosition(parent, element, child);
    if (ok) m_templates.push_back(std::move(t));
  }
}

// Ids start at 0, so looking for 0 finds the first template that no menu has numbered.
CCodeTemplate* CCodeTemplateList::FindByCommand(int id) {
  for (auto& t : m_templates)
    if (t->m_nCommandId == id) return t.get();
  return nullptr;
}

void InsertCodeTemplate(CCodeTextTarget& target, const CCodeTemplate& t, int startLine,
                        int startColumn, int endLine, bool hasSelection) {
  if (!t.m_bWrap) {
    target.InsertAt(startLine, startColumn, t.Top + "\r\n");
  } else if (!hasSelection) {
    target.InsertAt(startLine, startColumn, t.Top + "\r\n" + t.Bottom + "\r\n");
  } else {
    const std::string top = t.Top + "\r\n";
    target.InsertAt(startLine, 0, top);
    target.AppendAtLineEnd(endLine + LineBreaks(top), "\r\n" + t.Bottom);
  }
}

// A line past the end gives the text's size, so both insert methods then append to the text.
size_t CStringCodeText::LineStart(int line) const {
  size_t pos = 0;
  for (int i = 0; i < line; ++i) {
    const size_t nl = m_text.find('\n', pos);
    if (nl == std::string::npos) return m_text.size();
    pos = nl + 1;
  }
  return pos;
}

void CStringCodeText::InsertAt(int line, int column, const std::string& text) {
  m_text.insert(std::min(LineStart(line) + size_t(std::max(column, 0)), m_text.size()), text);
}

void CStringCodeText::AppendAtLineEnd(int line, const std::string& text) {
  size_t end = m_text.find('\n', LineStart(line));
  if (end == std::string::npos)
    end = m_text.size();
  else if (end > 0 && m_text[end - 1] == '\r')
    --end;
  m_text.insert(end, text);
}

bool MenuHandlerScript(const std::string& entry, std::string& script) {
  std::string text = entry;
  text.erase(0, text.find_first_not_of('-') == std::string::npos ? text.size()
                                                                 : text.find_first_not_of('-'));
  // The last "(" is taken because a caption may hold one itself. "--Open (101)" loses its dashes,
  // then splits into "Open ", whose final space is dropped, and "(101)", which becomes 101.
  const size_t open = text.rfind('(');
  if (open == std::string::npos) return false;
  std::string caption = text.substr(0, open);
  if (!caption.empty()) caption.pop_back();
  std::string id = text.substr(open);
  id.erase(0, id.find_first_not_of('('));
  while (!id.empty() && id.back() == ')') id.pop_back();
  // The caption lands in a line comment and the id in code: neither may add lines.
  script = "-- Menu handler for item \"" + ScriptCommentText(caption) +
           "\"\r\nif (e_ID == " + ScriptCommentText(id) +
           ") then\r\n\t-- Handle command here\r\nend\r\n";
  return true;
}
