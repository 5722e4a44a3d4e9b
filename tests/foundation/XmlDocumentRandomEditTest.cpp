// Thousands of mixed edits at random places, applied to a document and to a plain tree beside
// it: after every step the text must parse into that tree, and the live records must be those
// of the parse.
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/XmlDocument.h"
#include "tests/foundation/XmlDocumentTestUtil.h"

namespace {

// One element of the plain tree that the document is compared with. Children are held by pointer,
// so a Node keeps its address while its parent's list grows or shrinks, and the raw pointers to it
// stay good until it is removed. Data is set only on nodes without children, because the edits
// never make mixed content.
struct Node {
  int index = 0;  // the document's record
  std::string name;
  std::vector<std::pair<std::string, std::string>> attributes;
  std::string data;
  std::vector<std::unique_ptr<Node>> children;
  // Null for the root alone. The edits turn that into record 0 when they set the document's
  // position.
  Node* parent = nullptr;
};

std::string Trim(const std::string& s) {
  const size_t a = s.find_first_not_of(" \t\r\n");
  if (a == std::string::npos) return {};
  return s.substr(a, s.find_last_not_of(" \t\r\n") - a + 1);
}

// Writes a tree as one line, so that comparing two trees is comparing two strings. The starting
// tree gives "<Root k=[v]><A>(x)</><B>()</><C><D>(<d>)</></></>". Data appears only for elements
// without children, and the order of attributes and children counts.
std::string Dump(const Node& n) {
  std::string out = "<" + n.name;
  for (const auto& [k, v] : n.attributes) out += " " + k + "=[" + v + "]";
  out += ">";
  if (n.children.empty()) out += "(" + n.data + ")";
  for (const auto& c : n.children) out += Dump(*c);
  return out + "</>";
}

// The same form read from a document (the live one or a fresh parse).
std::string Dump(CXmlDocument& doc, int index) {
  const CXmlDocument::SElement e = doc.ElementAt(index);
  std::string out = "<" + doc.GetTagNameAt(index);
  // GetNthAttributeName takes no index and works from the position, so the element must be made
  // current first. Dumping therefore moves the position, and every edit that depends on it has to
  // set it again.
  doc.SetPosition(e.parent, index, 0);
  for (int i = 0;; ++i) {
    const std::string name = doc.GetNthAttributeName(i);
    if (name.empty()) break;
    out += " " + name + "=[" + doc.GetAttributeAt(index, name) + "]";
  }
  out += ">";
  // Trimmed because line breaks around an element's text are layout, which the plain tree does not
  // hold. Text() never makes values with whitespace at the ends, so nothing real is lost.
  if (!e.firstChild) out += "(" + Trim(doc.GetElementDataAt(index)) + ")";
  for (int c = e.firstChild; c; c = doc.ElementAt(c).nextSibling) out += Dump(doc, c);
  return out + "</>";
}

// Holds a document and its plain tree and applies the same edit to both. Step changes them and
// Check compares them. Both draw from one generator, so a failure comes back only with the same
// seed and the same order of calls.
class RandomEdits {
 public:
  explicit RandomEdits(unsigned seed) : m_rng(seed) {
    EXPECT_TRUE(m_doc.SetDocText("<?xml version=\"1.0\"?>\r\n<!-- note -->\r\n<Root k=\"v\">\r\n"
                                 "<A>x</A>\r\n<B/>\r\n<C>\r\n<D>&lt;d&gt;</D>\r\n</C>\r\n</Root>\r\n"));
    m_root.index = m_doc.ElementAt(0).firstChild;
    m_root.name = "Root";
    m_root.attributes = {{"k", "v"}};
    // Adds a node to the plain tree and takes its record index from the parsed document: the
    // parent's firstChild, or the nextSibling of the child added last. The calls must therefore
    // follow document order.
    auto child = [&](Node& parent, const char* name, const char* data) -> Node& {
      auto n = std::make_unique<Node>();
      n->name = name;
      n->data = data;
      n->parent = &parent;
      n->index = parent.children.empty() ? m_doc.ElementAt(parent.index).firstChild
                                         : m_doc.ElementAt(parent.children.back()->index).nextSibling;
      parent.children.push_back(std::move(n));
      return *parent.children.back();
    };
    child(m_root, "A", "x");
    child(m_root, "B", "");
    child(child(m_root, "C", ""), "D", "<d>");
  }

  // One random edit on both sides; a description of it.
  std::string Step() {
    std::vector<Node*> all;
    Collect(m_root, all);
    Node& e = *all[Pick(all.size())];
    // Out of 100 draws, 40 add an element, 20 set data, 18 set an attribute, 5 remove one and 17
    // aim at removing an element. Of the last, the root is never removed, and an element with
    // children is spared three times in four; those draws add instead.
    const int kind = Pick(100);
    if (kind < 40) return Add(e);
    if (kind < 60) return SetData(e);
    if (kind < 78) return SetAttribute(e);
    if (kind < 83) return RemoveAttribute(e);
    // Whole subtrees go seldom, so that the document grows.
    if (&e == &m_root || (!e.children.empty() && Pick(4) != 0)) return Add(e);
    return Remove(e);
  }

  ::testing::AssertionResult Check() {
    // Both ways of reading the whole text, the one that closes the gap now and then.
    const std::string text = Pick(4) == 0 ? m_doc.DocText() : m_doc.GetDocText();
    CXmlDocument fresh;
    if (!fresh.SetDocText(text))
      return ::testing::AssertionFailure() << "no longer parses: " << fresh.GetErrorText() << "\n"
                                           << text;
    // The plain tree is the reference for two readings: a fresh parse shows that the text is
    // right, and the live document shows that its links are. Only then are the offsets compared
    // record by record.
    const std::string expected = Dump(m_root);
    const std::string parsed = Dump(fresh, fresh.ElementAt(0).firstChild);
    if (parsed != expected)
      return ::testing::AssertionFailure() << "parsed " << parsed << "\nexpected " << expected;
    const std::string live = Dump(m_doc, m_root.index);
    if (live != expected)
      return ::testing::AssertionFailure() << "live " << live << "\nexpected " << expected;
    return kwtest::RecordsMatchReparse(m_doc);
  }

 private:
  // Gives a number from 0 to n - 1. n must not be 0, because n - 1 would wrap around to the
  // largest size_t; callers check for an empty list first or add 1 to the size.
  int Pick(size_t n) { return static_cast<int>(std::uniform_int_distribution<size_t>(0, n - 1)(m_rng)); }

  static void Collect(Node& n, std::vector<Node*>& out) {
    out.push_back(&n);
    for (auto& c : n.children) Collect(*c, out);
  }

  // Texts with markup characters, quotes, multi-byte letters and inner spaces, never at the ends
  // (whitespace around an element's text is layout).
  std::string Text() {
    static const char* const kPieces[] = {"a", "Zz", "<", ">", "&", "\"", "'", "&amp;", "]]", "\xC3\xA9",
                                          "\xE2\x82\xAC", " ", "=", "/", "\r\n", "9"};
    std::string t;
    // Up to five pieces are joined, so neighbours can form sequences that matter, such as "]]" and
    // ">" giving "]]>" inside a CDATA section. The piece "&amp;" is plain text here and must come
    // back as those five characters.
    const int n = Pick(6);
    for (int i = 0; i < n; ++i) t += kPieces[Pick(std::size(kPieces))];
    return Trim(t);
  }
  std::string Name() {
    static const char* const kNames[] = {"Page", "Object", "Left", "x", "Value", "Script"};
    return kNames[Pick(std::size(kNames))];
  }

  std::string Add(Node& parent) {
    if (!parent.data.empty()) return SetData(parent);  // no mixed content
    // One choice more than there are children. With three children, a draw of 1 and before false
    // puts the new node at place 2; a draw of 3 means no current child, so before gives place 0
    // and after gives place 3.
    const int at = Pick(parent.children.size() + 1);  // the child the cursor stands on, or none
    const bool before = Pick(2) == 0;
    const int child = at < static_cast<int>(parent.children.size()) ? parent.children[at]->index : 0;
    const std::string name = Name();
    const std::string text = Text();
    m_doc.SetPosition(parent.parent ? parent.parent->index : 0, parent.index, child);
    if (!m_doc.AddElement(name, text, before, true)) return "add refused";
    auto n = std::make_unique<Node>();
    // AddElement leaves the new element as the current child, which is how its record index is
    // learned.
    n->index = m_doc.GetCurrentChildIndex();
    n->name = name;
    n->data = text;
    n->parent = &parent;
    size_t place;
    if (child) {
      place = before ? at : at + 1;
    } else {
      place = before ? 0 : parent.children.size();
    }
    parent.children.insert(parent.children.begin() + static_cast<long>(place), std::move(n));
    return "add " + name + " under " + parent.name;
  }

  std::string SetData(Node& e) {
    // "skipped" and "refused" are different outcomes: the first means that the edit was not tried,
    // and only the second is counted against the document.
    if (!e.children.empty()) return "set data skipped";
    const std::string text = Text();
    const bool cdata = Pick(3) == 0;
    if (!m_doc.SetElementDataAt(e.index, text, cdata)) return "set data refused";
    e.data = text;
    return "set data of " + e.name + (cdata ? " as CDATA" : "");
  }

  std::string SetAttribute(Node& e) {
    static const char* const kAttributes[] = {"name", "id", "kind", "a"};
    const std::string name = kAttributes[Pick(std::size(kAttributes))];
    const std::string value = Text();
    m_doc.SetPosition(e.parent ? e.parent->index : 0, e.index, 0);
    if (!m_doc.SetAttributeAt(e.index, name, value)) return "set attribute refused";
    bool found = false;
    // An existing attribute keeps its place and a new one goes to the end. The document must do
    // the same, since the dumps compare the order too.
    for (auto& [k, v] : e.attributes) {
      if (k == name) {
        v = value;
        found = true;
      }
    }
    if (!found) e.attributes.emplace_back(name, value);
    return "set attribute " + name + " of " + e.name;
  }

  std::string RemoveAttribute(Node& e) {
    if (e.attributes.empty()) return "remove attribute skipped";
    const std::string name = e.attributes[Pick(e.attributes.size())].first;
    m_doc.SetPosition(e.parent ? e.parent->index : 0, e.index, 0);
    if (!m_doc.RemoveAttributeAt(e.index, name)) return "remove attribute refused";
    for (size_t i = 0; i < e.attributes.size(); ++i) {
      if (e.attributes[i].first == name) {
        e.attributes.erase(e.attributes.begin() + static_cast<long>(i));
        break;
      }
    }
    return "remove attribute " + name + " of " + e.name;
  }

  // Must not be called for the root, whose parent is null; Step sees to that. Two ways of removal
  // are tried at random: with the element as the current one, or as the current child of its
  // parent.
  std::string Remove(Node& e) {
    Node& parent = *e.parent;
    bool removed;
    if (Pick(2) == 0) {
      m_doc.SetPosition(parent.index, e.index, 0);
      removed = m_doc.RemoveElement();
    } else {
      m_doc.SetPosition(parent.parent ? parent.parent->index : 0, parent.index, e.index);
      removed = m_doc.RemoveChildElement();
    }
    if (!removed) return "remove refused";
    // Built before the erase below, which destroys the node that e refers to.
    const std::string what = "remove " + e.name + " from " + parent.name;
    for (size_t i = 0; i < parent.children.size(); ++i) {
      if (parent.children[i].get() == &e) {
        parent.children.erase(parent.children.begin() + static_cast<long>(i));
        break;
      }
    }
    return what;
  }

  std::mt19937 m_rng;
  CXmlDocument m_doc;
  Node m_root;
};

// Each of the three seeds makes 1500 edits, with a full check after every one, so a failure names
// the very step that caused it. Refusals are counted apart, since an edit refused on both sides
// would leave the trees equal and pass unnoticed.
TEST(XmlDocumentRandomEdits, EveryStepReparsesIntoTheSameTree) {
  for (const unsigned seed : {1u, 2u, 3u}) {
    RandomEdits run(seed);
    // Checks the starting trees first, so that a mistake in building them is not blamed on the
    // first edit.
    ASSERT_TRUE(run.Check());
    int refused = 0;
    for (int step = 0; step < 1500; ++step) {
      const std::string what = run.Step();
      refused += what.find("refused") != std::string::npos;
      ASSERT_TRUE(run.Check()) << "seed " << seed << ", step " << step << ": " << what;
    }
    EXPECT_EQ(refused, 0) << "seed " << seed;
  }
}

}  // namespace
