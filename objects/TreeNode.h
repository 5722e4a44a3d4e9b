#pragma once
// The node structure of tree objects: first-child / next-sibling links, each with its content.
#include <cstdint>
#include <memory>
#include <string>

// A node's dotted index ("1", "1.2", "1.2.3"): numbers from 1, top level first.
class CTreeNodeIndex {
 public:
  CTreeNodeIndex() = default;
  explicit CTreeNodeIndex(std::string text) : Index(std::move(text)) {}
  virtual ~CTreeNodeIndex() = default;

  // -1 for an empty index, else the number after the last ".".
  int GetLastNumber() const;
  // The text before the last "."; empty when there is none.
  std::string GetParent() const;
  std::string GetNextSibling() const;
  // Empty when the last number is below 2.
  std::string GetPreviousSibling() const;
  std::string GetFirstChild() const;
  int GetDepth() const;
  // The number of part n (from 0); -1 when n is not below the depth.
  int GetNumberAt(int n) const;
  // Compares the parts at the other's last level: 0 the same node, 1 this one lies after the
  // other on its level, 2 before it, 3 inside the other's subtree, -1 not comparable.
  int Compare(const CTreeNodeIndex& other) const;

  std::string Index;
};

class CTreeNodeData {
 public:
  virtual ~CTreeNodeData() = default;

  std::string Text;
  std::string Data;
  int32_t Selected = 0;
  int32_t Expanded = 0;
  CTreeNodeIndex NodeIndex;
  // -1: no image; for SelectedImageIndex, the same as ImageIndex.
  int32_t ImageIndex = -1;
  int32_t SelectedImageIndex = -1;
  // The node's item in the design-time tree control; not stored.
  void* TreeItem = nullptr;
};

// A link of the structure. A node owns its Child, its Sibling and its Data; destroying a node
// frees everything below and after it without recursing, so long sibling chains and deep
// trees cannot exhaust the stack.
class CTreeNode {
 public:
  CTreeNode() = default;
  CTreeNode(const CTreeNode&) = delete;
  CTreeNode& operator=(const CTreeNode&) = delete;
  virtual ~CTreeNode();

  // Makes the node's next sibling, linked back to this node.
  CTreeNode* NewSibling();
  CTreeNode* NewChild();

  std::unique_ptr<CTreeNode> Sibling;
  // The node whose Sibling this is; null for a first child and for the root. Not owned.
  CTreeNode* Previous = nullptr;
  std::unique_ptr<CTreeNode> Child;
  std::unique_ptr<CTreeNodeData> Data;
};
