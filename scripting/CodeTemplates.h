#pragma once
// Code templates: named snippets of Lua from "Data/_code_templates.xml" that the script editor
// inserts at the caret or wraps around the selected lines, and the other generated texts the
// editor's insert commands place (the menu-bar command handler).
#include <memory>
#include <string>
#include <vector>

class CXmlDocument;

class CCodeTemplate {
 public:
  // Reads the "Template" element that is the document's current child, or the one it is
  // inside; false without "Name" or "Top".
  bool ReadXml(CXmlDocument& doc);

  std::string Name;
  bool m_bWrap = false;  // "Type" is exactly "wrap"
  std::string Top;
  std::string Bottom;
  int m_nCommandId = 0;  // set by the menu that lists the template
};

class CCodeTemplateList {
 public:
  CCodeTemplateList() = default;
  virtual ~CCodeTemplateList() = default;

  // The templates of "Data/_code_templates.xml" below the open document's installation folder.
  void Load();
  // The templates of one file; a missing or damaged file leaves the list empty, and a template
  // without "Name" or "Top" is dropped while the rest still load.
  void LoadFile(const std::string& path);
  void RemoveAll() { m_templates.clear(); }

  size_t GetCount() const { return m_templates.size(); }
  CCodeTemplate& GetAt(size_t index) { return *m_templates[index]; }
  const CCodeTemplate& GetAt(size_t index) const { return *m_templates[index]; }
  // The template whose assigned command id is id, or null.
  CCodeTemplate* FindByCommand(int id);

 private:
  std::vector<std::unique_ptr<CCodeTemplate>> m_templates;
};

// Where a template's texts go in a script of lines counted from 0.
class CCodeTextTarget {
 public:
  virtual ~CCodeTextTarget() = default;
  // Inserts at a byte offset within the line.
  virtual void InsertAt(int line, int column, const std::string& text) = 0;
  virtual void AppendAtLineEnd(int line, const std::string& text) = 0;
};

// Inserts the template for a selection that starts at startColumn of line startLine and ends on
// line endLine (with nothing selected, the caret is the start). A non-wrapping template, and a
// wrapping one with nothing selected, go in at the start; a wrapping one goes around the
// selected lines.
void InsertCodeTemplate(CCodeTextTarget& target, const CCodeTemplate& codeTemplate, int startLine,
                        int startColumn, int endLine, bool hasSelection);

// A script held as a text with "\r\n" (or "\n") line breaks.
class CStringCodeText : public CCodeTextTarget {
 public:
  explicit CStringCodeText(std::string text) : m_text(std::move(text)) {}
  void InsertAt(int line, int column, const std::string& text) override;
  void AppendAtLineEnd(int line, const std::string& text) override;
  const std::string& Text() const { return m_text; }

 private:
  size_t LineStart(int line) const;
  std::string m_text;
};

// The handler text of a menu-bar entry "Caption (id)" as the reference picker lists it
// (leading "-" mark the sub-menu depth). False, and nothing, for an entry without "(".
bool MenuHandlerScript(const std::string& entry, std::string& script);
