#pragma once
#include <memory>

#include "foundation/XmlDocument.h"
#include "objects/KivraBaseObject.h"
#include "objects/QXFont.h"
#include "objects/TreeNode.h"
#include "objects/TreeWindow.h"

// The deepest nesting of nodes (a top-level node at depth 1) that a saved project gives back:
// the project file puts a node at level k two elements per level ("tree_node" in the
// "node_children" of its parent) below "DocumentData", "Page", "Object" and "Tree", with its
// fields two elements deeper ("KWSTreeData" and its values). The binary records nest nothing.
inline constexpr int kMaxTreeDepth = CXmlDocument::NestableLevels(4, 2, 1);

// A tree of text nodes, each with a hidden data text, an expanded and a selected state.
class CKivraTreeObject : public CKivraBaseObject {
  KW_DECLARE_SERIAL(CKivraTreeObject)

 public:
  static constexpr SEventDef kEvents[] = {
      {"On Select", "string e_NodeIndex"},
      {"On Double-Click", "string e_NodeIndex"},
      {"On Key", "number e_Key, table e_Modifiers"},
      {"On Focus", ""},
      {"On EditLabel", "string e_NodeIndex, string e_NewText, string e_OldText"},
      {"On Check", "string e_NodeIndex, boolean e_Checked"},
      {"On Expanded", "string e_NodeIndex, boolean e_Expanded"}};

  CKivraTreeObject();
  ~CKivraTreeObject() override;

  // The node records follow the options; reading replaces the structure.
  void Serialize(platform::Archive& ar) override;
  // Creates or moves the design-time control and paints it into dc at the object's rectangle.
  void Draw(wxWindow* viewWnd, wxDC* dc, int arg1, int arg2) override;
  // Destroys the design-time control; the next Draw rebuilds it from the current settings.
  void ReloadResources() override;
  void RebuildEvents() override { RebuildEventsWith(kEvents); }
  bool ReadXml(CXmlDocument& doc) override;
  bool WriteXml(CXmlDocument& doc) override;

  void CreateDefaultEvents() { AddMissingEvents(kEvents); }
  // Replaces the tree by "Item 1" (expanded) with "Sub Item 1" and "Sub Item 2".
  void CreateDefaultItems();
  // The "Tree" element alone, for the tree settings page's editor. False, writing nothing, when
  // the nodes nest deeper than kMaxTreeDepth.
  [[nodiscard]] bool WriteTreeXml(CXmlDocument& doc) const;
  // Without a "Tree" child the tree stays as it is.
  bool ReadTreeXml(CXmlDocument& doc);
  // The control style bits of the flags.
  uint32_t GetTreeStyle() const;
  // The design-time window when it exists, else null.
  CTreeObjectWnd* GetControlHwnd() const;
  void ShowControl(int show);
  // Stores the flag as Enabled and enables or disables the window.
  void EnableControl(int enable);
  // Gives every node from node on its dotted index; index is the first node's ("1" if empty).
  static void RenumberNodes(CTreeNode* node, CTreeNodeIndex& index);

  // Node records and elements, written and read without recursion.
  static void SerializeNode(platform::Archive& ar, CTreeNode& node);
  // The levels of nodes from node on (1 for a node without children), counted without recursion.
  static int NodeDepth(const CTreeNode& node);
  static void WriteNodeXml(CXmlDocument& doc, const CTreeNode& node);
  static void ReadNodeXml(CXmlDocument& doc, CTreeNode& node);

  std::unique_ptr<CTreeNode> Root;
  COLORREF BackgroundColor = 0xFFFFFF;
  COLORREF TextColor = 0;
  COLORREF TransparentImageListColor = 0xFFFFFF;
  CQXFont Font;
  // 0 none, 1 a flat border, 2 a flat border and the sunken client edge.
  int32_t BorderMode = 2;
  // Project-relative path of a bitmap strip of 16 x 16 images.
  std::string ImageList;
  int32_t ShowCheckBoxes = 0;
  int32_t HasLines = 1;
  int32_t LinesAtRoot = 1;
  int32_t HasButtons = 1;
  int32_t EditLabels = 0;
  int32_t AlwaysShowSelection = 1;
  int32_t UseImageList = 0;
  int32_t Indent = 0;

  // The design-time window; not stored.
  std::unique_ptr<CTreeObjectWnd> m_pWnd;
};
