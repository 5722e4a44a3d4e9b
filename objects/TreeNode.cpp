/*
 * Does the arithmetic on dotted node indexes and manages the links between tree nodes. The index
 * methods work on the text alone: they split off the last number, change it and join it to the
 * parent's text again, without looking at any CTreeNode. The node methods create owned children
 * and siblings and take a whole structure apart without recursion.
 */
#include "objects/TreeNode.h"

#include <vector>

#include "foundation/StringUtil.h"

namespace {

// Text without leading digits gives 0, and "12a" gives 12.
int ParseNumber(const std::string& s) {
  // As the C run-time's atoi: leading digits, anything else ends the number.
  size_t i = 0;
  while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
  // Unsigned, so that a very long number wraps round instead of overflowing a signed integer,
  // which would be undefined.
  uint32_t v = 0;
  for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) v = v * 10u + static_cast<uint32_t>(s[i] - '0');
  return static_cast<int>(negative ? 0u - v : v);
}

std::string Join(const std::string& parent, int number) {
  // A top-level number has no parent text and gets no dot: "" and 3 give "3", "1" and 3 give
  // "1.3".
  return parent.empty() ? std::to_string(number) : parent + "." + std::to_string(number);
}

}  // namespace

int CTreeNodeIndex::GetLastNumber() const {
  if (Index.empty()) return -1;
  const size_t dot = Index.rfind('.');
  return ParseNumber(dot == std::string::npos ? Index : Index.substr(dot + 1));
}

std::string CTreeNodeIndex::GetParent() const {
  const size_t dot = Index.rfind('.');
  return dot == std::string::npos ? std::string() : Index.substr(0, dot);
}

std::string CTreeNodeIndex::GetNextSibling() const {
  if (Index.empty()) return {};
  return Join(GetParent(), GetLastNumber() + 1);
}

std::string CTreeNodeIndex::GetPreviousSibling() const {
  const int last = GetLastNumber();
  // Covers the empty index too, whose last number is -1.
  if (last < 2) return {};
  return Join(GetParent(), last - 1);
}

std::string CTreeNodeIndex::GetFirstChild() const {
  if (Index.empty()) return {};
  return Index + ".1";
}

int CTreeNodeIndex::GetDepth() const {
  CDelimitedStringList parts;
  parts.SetText(Index, ".");
  return parts.GetCount();
}

int CTreeNodeIndex::GetNumberAt(int n) const {
  CDelimitedStringList parts;
  parts.SetText(Index, ".");
  if (n < 0 || n >= parts.GetCount()) return -1;
  return ParseNumber(parts.GetAt(n));
}

// With b as the other's depth, part b - 1 of both is compared. "1.2.3" against "1.2" finds 2 in
// both and is deeper, giving 3; "1.3" against "1.2" gives 1. An index shallower than the other has
// no such part and gives -1.
int CTreeNodeIndex::Compare(const CTreeNodeIndex& other) const {
  const int a = GetDepth();
  const int b = other.GetDepth();
  const int r = GetNumberAt(b - 1);
  const int r2 = other.GetNumberAt(b - 1);
  if (r == -1 || r2 == -1) return -1;
  if (b == a) return r2 == r ? 0 : (r2 < r ? 1 : 2);
  return r2 == r ? 3 : (r2 < r ? 1 : 2);
}

// Each node's links are moved to the pending list before the node is freed at the end of its pass,
// so its own destructor finds nothing left to follow.
CTreeNode::~CTreeNode() {
  std::vector<std::unique_ptr<CTreeNode>> pending;
  if (Child) pending.push_back(std::move(Child));
  if (Sibling) pending.push_back(std::move(Sibling));
  while (!pending.empty()) {
    std::unique_ptr<CTreeNode> node = std::move(pending.back());
    pending.pop_back();
    if (node->Child) pending.push_back(std::move(node->Child));
    if (node->Sibling) pending.push_back(std::move(node->Sibling));
  }
}

CTreeNode* CTreeNode::NewSibling() {
  // Replaces the link: a sibling already there is freed with everything below and after it, so
  // move it out first to keep it.
  Sibling = std::make_unique<CTreeNode>();
  Sibling->Previous = this;
  return Sibling.get();
}

CTreeNode* CTreeNode::NewChild() {
  // As with NewSibling, an existing child and its siblings are freed. Previous stays null, which
  // marks a first child.
  Child = std::make_unique<CTreeNode>();
  return Child.get();
}
