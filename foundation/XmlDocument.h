#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>
#include <string_view>

#include "foundation/TextCodec.h"

// The program's one XML reader and writer. The document is its text, exactly as it will be
// written, plus a table of element records that hold offsets into that text and the tree links,
// so a loaded file is written back byte for byte except where it was edited. Navigation uses a
// cursor of three record indices (parent, current element, current child) and, for node
// iteration, the current node.
//
// Edits stay cheap on a large document: the text keeps a gap at the place of the last edit, so
// an edit moves only the bytes between it and the one before; and a record holds its start from
// its parent's start and its other offsets from its own start, so an edit shifts only the later
// siblings of the edited element and of its ancestors, not every element behind it.
//
// Text is UTF-8; bytes of multi-byte sequences are never markup bytes, so the scanner steps over
// them byte by byte. A zero byte ends the text for every scan. A file's XML declaration decides
// how its bytes are read and written back (textcodec::DecodeXmlFileText), so a file in
// windows-1252 or ISO-8859-1 saves unchanged in its own bytes.
class CXmlDocument {
 public:
  // Node types, a bit set so that FindNode can look for several kinds at once.
  enum NodeType : int {
    NODE_ELEMENT = 1,
    NODE_TEXT = 2,
    NODE_WHITESPACE = 4,
    NODE_CDATA = 8,
    NODE_PI = 16,
    NODE_COMMENT = 32,
    NODE_DOCTYPE = 64,
  };

  // Nesting depth beyond which a text is refused, so that a crafted file cannot exhaust the
  // stack of the recursive parser.
  static constexpr int kMaxDepth = 1000;
  // How many levels a writer of nested records may write so that its text parses again, for a
  // layout whose deepest element at n levels lies at depth above + perLevel * n + past. Every
  // such writer (and the editor that makes the nesting) takes its bound from here.
  static constexpr int NestableLevels(int above, int perLevel, int past) {
    return (kMaxDepth - above - past) / perLevel;
  }
  // Largest text a document holds; offsets are signed 32-bit.
  static constexpr std::size_t kMaxTextSize = 512u * 1024u * 1024u;

  CXmlDocument();
  CXmlDocument(const CXmlDocument& other);
  CXmlDocument& operator=(const CXmlDocument& other);
  virtual ~CXmlDocument();

  // Document as a whole.
  bool SetDocText(std::string_view text);
  bool SetDocText(std::string&& text);
  bool SetDocText(const char* text);  // null gives the empty text
  std::string GetDocText() const;
  // Closes the gap (the next edit opens it again): for reading a whole text written at once.
  const std::string& DocText() const;
  // Reads a file through its declared encoding; false when it cannot be read, is in an encoding
  // no reader here takes, or does not parse (the error text says why).
  [[nodiscard]] bool LoadFromFile(const std::string& path);
  // Writes the text in the encoding its declaration names (see textcodec::EncodeXmlFileText),
  // replacing the file only once the new one is whole; reason receives why it failed.
  [[nodiscard]] bool SaveToFile(const std::string& path, std::string* reason = nullptr) const;
  bool HasRootElement() const;
  std::string GetElementXmlAt(int index) const;
  bool InsertElementXml(std::string_view xml, bool insertBefore, bool asChild);
  // The message of the last failed parse; a later successful parse does not clear it.
  const std::string& GetErrorText() const { return m_errorText; }
  // The line (from 1) where the last failed parse stopped; 0 when no parse failed.
  int GetErrorLine() const { return m_errorLine; }

  // Navigation.
  bool FindElement(std::string_view path);
  bool FindChildElement(std::string_view path);
  bool EnterElement();
  bool LeaveElement();
  void SetPosition(int parent, int element, int child);
  void GetPosition(int& parent, int& element, int& child) const;
  int GetParentIndex() const { return m_parent; }
  int GetCurrentElementIndex() const { return m_element; }
  int GetCurrentChildIndex() const { return m_child; }
  int GetNodeType() const { return m_nodeType; }
  int GetNodeOffset() const { return m_nodeOffset; }
  int GetNodeLength() const { return m_nodeLength; }
  void ResetChildPosition();
  bool SavePosition(const std::string& name);
  bool RestorePosition(const std::string& name);
  int FindNode(int typeMask);

  // Reading.
  std::string GetTagName() const;
  std::string GetCurrentTag() const;
  std::string GetTagNameAt(int index) const;
  std::string GetElementText() const;
  std::string GetData() const;
  std::string GetElementDataAt(int index) const;
  std::string FindElementData(std::string_view name);
  std::string GetAttributeAt(int index, std::string_view name) const;
  std::string GetAttribute(std::string_view name) const;
  std::string GetNthAttributeName(int n) const;
  bool GetElementRange(int& start, int& length, int* contentStart = nullptr,
                       int* contentLength = nullptr) const;
  bool FindAttributeRange(std::string_view name, int& nameOffset, int& length,
                          int* valueOffset = nullptr, int* valueLength = nullptr) const;

  // Writing.
  bool AddElement(std::string_view name, std::string_view text = {}, bool insertBefore = false,
                  bool asChild = false);
  bool SetElementDataAt(int index, std::string_view text, bool cdata = false);
  bool FindAndSetElementData(std::string_view name, std::string_view text, bool cdata = false);
  bool SetAttributeAt(int index, std::string_view name, std::string_view value);
  bool SetAttributeIntAt(int index, std::string_view name, int value);
  bool RemoveAttributeAt(int index, std::string_view name);
  bool RemoveElement();
  bool RemoveChildElement();
  bool InsertNode(int type, std::string_view text, bool insertBefore);
  bool DeleteNode();

  // Text helpers.
  static std::string EscapeText(std::string_view text, bool forAttribute);
  std::string UnescapeRange(int first, int last) const;
  // Replaces bytes of the text without touching the element records; callers shift offsets.
  void ReplaceDocRange(int offset, int length, std::string_view text);

  // Base64 with a leading line break and a line break after every 64 characters.
  static std::string EncodeBase64(const void* bytes, std::size_t length);
  // Decodes into the buffer and returns the number of bytes written; with size 0 returns the
  // size needed; 0 when a group does not fit.
  static int DecodeBase64(std::string_view text, unsigned char* out, int size);

  // One element: offsets into the text and tree links (0 = none).
  struct SElement {
    int32_t startTagStart;
    int32_t startTagEnd;
    int32_t endTagStart;
    int32_t endTagEnd;
    int32_t parent;
    int32_t firstChild;
    int32_t nextSibling;
  };
  // The offsets and links of an element (index below GetElementCount()).
  SElement ElementAt(int index) const;
  int GetElementCount() const { return m_nextFree; }

 private:
  struct SToken {
    int first = 0;
    int last = -1;
    int next = 0;
    bool quoted = false;
  };
  struct SSavedPosition {
    int parent;
    int element;
    int child;
  };
  struct SAttribute {
    SToken name;
    SToken value;
  };

  // The stored form of an element: its start from its parent's start (record 0 starts at 0),
  // the other offsets from its own start, and where its tag name stands, so that a search by
  // name does not read every sibling's tag again (PackName).
  struct SRecord {
    int32_t start;
    int32_t tagEnd;
    int32_t endStart;
    int32_t endEnd;
    int32_t parent;
    int32_t firstChild;
    int32_t nextSibling;
    uint32_t name;
  };
  // The name's offset from the "<" (low 8 bits), its first byte (next 8) and its length (the
  // rest); 0 when they do not fit, and the name is then read from the text.
  static uint32_t PackName(int skip, char first, int length) {
    return skip > 0 && skip < 256 && length > 0 && length < (1 << 16)
               ? (static_cast<uint32_t>(length) << 16) |
                     (static_cast<uint32_t>(static_cast<unsigned char>(first)) << 8) |
                     static_cast<uint32_t>(skip)
               : 0u;
  }
  static uint32_t NameOfTag(std::string_view afterLt);

  // Text. m_text holds the bytes before the gap, the gap, then the bytes after it.
  int TextSize() const { return static_cast<int>(m_text.size()) - m_gapLength; }
  // The byte at an offset below TextSize().
  char Ch(int offset) const {
    return m_text[static_cast<std::size_t>(offset) + (offset >= m_gap ? m_gapLength : 0)];
  }
  char At(int offset) const { return offset >= 0 && offset < m_end ? Ch(offset) : '\0'; }
  std::string Substr(int offset, int length) const;
  // The bytes of a range in one piece: in place, or copied to scratch when the gap splits them.
  std::string_view View(int offset, int length, std::string& scratch) const;
  bool Matches(int offset, std::string_view s) const;
  void MoveGap(int offset) const;
  void CloseGap() const;

  // Records.
  int Base(int index) const;  // absolute start
  // The last element whose start Base walked up to, which the readers' searches and reads under
  // one element meet again and again; forgotten at every change of a record's start or parent.
  mutable int m_baseIndex = -1;
  mutable int m_baseValue = 0;
  void ForgetBase() { m_baseIndex = -1; }
  SElement Abs(int index) const;

  // Scanner.
  bool FindChar(int& offset, char c) const;
  int FindString(int from, std::string_view s) const;
  bool SkipWhitespace(int& offset) const;
  bool NextToken(SToken& token) const;
  bool TokenIs(const SToken& token, char c) const;
  bool TokenMatches(const SToken& token, std::string_view name) const;
  std::string TokenText(const SToken& token) const;
  int ClassifyNode(int offset, int& end) const;
  bool ScanAttribute(SToken& cursor, int& count, std::string_view name, SAttribute& found) const;
  int AttributeScanStart(int index) const;
  bool FindAttribute(int index, std::string_view name, SAttribute& found) const;
  int SkipLineBreak(int offset) const;

  // Records.
  int NewRecord();
  bool IsEmptyTag(int index) const;
  int LastChild(int parent) const;
  int PreviousSibling(int index) const;
  int Depth(int index) const;
  void MoveTo(int parent, int element, int child);
  void LinkAfter(int parent, int previous, int index);
  int Unlink(int index);

  // Parser.
  int ParseElement(int parent, int parentBase, int& cursor, int depth);
  int ParseError(const char* message, const char* tag, int tagLength, int offset);
  void ResetTable();

  // Editing.
  int PathSearch(int parent, int after, std::string_view path) const;
  void ShiftSubtree(int root, int delta);
  void AdjustOffsets(int element, int delta, bool skipChildren);
  void AdjustAfterNodeChange(int parent, int elementBefore, int delta);
  void LocateInsertPoint(int parent, int& relative, int& offset, bool atNode, int flags) const;
  int RemoveElementAt(int index);
  static bool FormatNodeText(int type, std::string_view text, std::string& out);
  void SelectLastNodeBefore(int parent, int previous, int limit);
  void UpdateEnd(bool recompute);
  bool ParseText();
  bool FindTagEnd(int& offset) const;
  bool TagNameIs(int index, int base, std::string_view name, int& length) const;
  friend bool textcodec::LoadXmlBytes(std::string, CXmlDocument&, int*);

  mutable std::string m_text;
  mutable int m_gap = 0;  // offset of the gap
  mutable int m_gapLength = 0;
  int m_end = 0;  // offset of the first zero byte, or the text length
  std::string m_errorText;
  int m_errorLine = 0;
  textcodec::SXmlFileEncoding m_fileEncoding;  // of the file last loaded
  // The element table: plain records in one block that grows in place where the allocator can
  // (large blocks are remapped, not copied), so parsing a big file stays cheap.
  class CTable {
   public:
    CTable() = default;
    CTable(const CTable&) = delete;
    CTable& operator=(const CTable&) = delete;
    ~CTable();
    SRecord& operator[](int i) { return m_records[i]; }
    const SRecord& operator[](int i) const { return m_records[i]; }
    std::size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }
    void resize(std::size_t n);  // grows only
    void CopyFrom(const CTable& other, int count);

   private:
    SRecord* m_records = nullptr;
    std::size_t m_size = 0;
  };
  CTable m_elements;
  int m_nextFree = 1;
  int m_parent = 0;
  int m_element = 0;
  int m_child = 0;
  int m_nodeType = 0;
  int m_nodeOffset = 0;
  int m_nodeLength = 0;
  std::map<std::string, SSavedPosition> m_savedPositions;
};
