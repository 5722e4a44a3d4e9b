/*
 * Keeps a tree of text nodes with its display options, moves both through a binary archive and an
 * XML document, and shows them at design time in a tree control. The nodes hang from Root through
 * Child and Sibling links, and the functions here that walk them loop over an explicit stack, so
 * deep nesting costs heap memory rather than call stack. Draw makes the control on demand, and its
 * items point into the nodes. Code that replaces Root must therefore call ReloadResources first,
 * and changed colours, fonts or styles show once the control has been dropped and drawn again.
 */
#include "objects/KivraTreeObject.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "foundation/XmlDocument.h"
#include "foundation/XmlValues.h"
#include "objects/ArchiveFields.h"
#include "objects/DesignDocServices.h"
#include "objects/XmlHelpers.h"

KW_IMPLEMENT_SERIAL(CKivraTreeObject, 1)

namespace {

// Goes through an unsigned temporary because the flags are int32_t but stand in the document as
// unsigned numbers: -1 is written as 4294967295 and comes back as -1. When the read reports
// failure the field keeps the value it had.
void ReadFlag(CXmlDocument& doc, std::string_view name, int32_t& field) {
  unsigned int v = static_cast<unsigned int>(field);
  if (XmlReadUInt(doc, name, v)) field = static_cast<int32_t>(v);
}

// Smallest node record: version, data flag, child flag, sibling flag.
constexpr size_t kMinNodeRecord = 16;

}  // namespace

CKivraTreeObject::CKivraTreeObject() {
  Type = DOT_TREE;
  SetDefaultSize(150, 150);
  Font.Height = PointSizeToLogicalHeight(9);
  CreateDefaultItems();
  CreateDefaultEvents();
}

CKivraTreeObject::~CKivraTreeObject() {
  Root.reset();
  ReloadResources();
}

void CKivraTreeObject::CreateDefaultItems() {
  // The window's items point into the structure being replaced.
  ReloadResources();
  Root = std::make_unique<CTreeNode>();
  // Sets the two texts and the expanded state; the other fields, the node index among them, keep
  // what CTreeNodeData starts with.
  auto data = [](const char* text, const char* value, int expanded) {
    auto d = std::make_unique<CTreeNodeData>();
    d->Text = text;
    d->Data = value;
    d->Expanded = expanded;
    return d;
  };
  Root->Data = data("Item 1", "Data for Item 1", 1);
  CTreeNode* first = Root->NewChild();
  first->Data = data("Sub Item 1", "Data for Sub Item 1", 0);
  // The second item hangs on the first one's Sibling link, not on Root, which links to its first
  // child alone.
  first->NewSibling()->Data = data("Sub Item 2", "Data for Sub Item 2", 0);
}

// Walks the nodes depth first and derives each index from the one before it: a sibling's from its
// predecessor, a first child's from its parent. A node without data cannot store its index but
// still passes it on, so the numbering below and after it stays right. The caller's index changes
// only when it was empty.
void CKivraTreeObject::RenumberNodes(CTreeNode* node, CTreeNodeIndex& index) {
  if (!node) return;
  if (index.Index.empty()) index.Index = "1";
  // Each entry is a level still to walk: its next node and the index that node gets.
  std::vector<std::pair<CTreeNode*, std::string>> levels{{node, index.Index}};
  while (!levels.empty()) {
    // Taken as a copy because pop_back destroys the entry that a reference would point to.
    auto [current, text] = levels.back();
    levels.pop_back();
    CTreeNodeIndex at(text);
    if (current->Data) current->Data->NodeIndex = at;
    if (current->Sibling) levels.emplace_back(current->Sibling.get(), at.GetNextSibling());
    if (current->Child) levels.emplace_back(current->Child.get(), at.GetFirstChild());
  }
}

// Stores or loads a node with its descendants and following siblings. A record is version, data
// flag, optional data, child flag, then the records of the children, and last the sibling flag.
// For the default tree the flags after the data run: root child 1; first sub item child 0, sibling
// 1; second sub item child 0, sibling 0; root sibling 0. Storing and loading share this one path,
// so a change to the order changes both.
void CKivraTreeObject::SerializeNode(platform::Archive& ar, CTreeNode& root) {
  using namespace kwobjects;
  // Nodes whose sibling flag follows the records of their children.
  std::vector<CTreeNode*> open;
  CTreeNode* node = &root;
  while (node && ar.IsOk()) {
    TransferVersion(ar);
    // When storing, this describes the node; when loading, the archive's value replaces it and
    // decides whether data follows.
    int32_t hasData = node->Data ? 1 : 0;
    Transfer(ar, hasData);
    if (hasData) {
      if (!node->Data) node->Data = std::make_unique<CTreeNodeData>();
      CTreeNodeData& d = *node->Data;
      TransferVersion(ar);
      Transfer(ar, d.Text);
      Transfer(ar, d.Data);
      Transfer(ar, d.Selected);
      Transfer(ar, d.Expanded);
      Transfer(ar, d.NodeIndex.Index);
      Transfer(ar, d.ImageIndex);
      Transfer(ar, d.SelectedImageIndex);
    } else if (ar.IsLoading()) {
      node->Data.reset();
    }
    int32_t hasChild = node->Child ? 1 : 0;
    Transfer(ar, hasChild);
    if (ar.IsLoading()) {
      // A child flag promises at least one more record. With 12 bytes left none can follow, so
      // loading stops with an error before a node is made for it.
      if (hasChild && ar.GetRemaining() < kMinNodeRecord) {
        ar.SetError(platform::ArchiveError::EndOfData, "tree node");
        return;
      }
      if (hasChild)
        node->NewChild();
      else
        node->Child.reset();
    }
    if (hasChild && ar.IsOk()) {
      // The node's own sibling flag is still due. It waits on the stack until the whole subtree
      // below has been transferred.
      open.push_back(node);
      node = node->Child.get();
      continue;
    }
    // The node's subtree is done: write or read the sibling flags up the open levels.
    for (;;) {
      int32_t hasSibling = node->Sibling ? 1 : 0;
      Transfer(ar, hasSibling);
      if (ar.IsLoading()) {
        if (hasSibling && ar.GetRemaining() < kMinNodeRecord) {
          ar.SetError(platform::ArchiveError::EndOfData, "tree node");
          return;
        }
        if (hasSibling)
          node->NewSibling();
        else
          node->Sibling.reset();
      }
      // After an archive error the flag means nothing, so the walk ends here and keeps the nodes
      // built so far.
      if (!ar.IsOk()) return;
      if (hasSibling) {
        node = node->Sibling.get();
        break;
      }
      // An empty stack means that the last node of the top level is finished, and with it the
      // whole tree.
      if (open.empty()) return;
      // Back at the parent, the loop repeats for its sibling flag. A last child that ends several
      // levels at once climbs them all here, one per turn.
      node = open.back();
      open.pop_back();
    }
  }
}

// The order of the transfers is the record layout, so fields cannot be swapped or inserted without
// changing what older records mean.
void CKivraTreeObject::Serialize(platform::Archive& ar) {
  using namespace kwobjects;
  CKivraBaseObject::Serialize(ar);
  TransferVersion(ar);
  Transfer(ar, ImageList);
  Transfer(ar, BackgroundColor);
  Transfer(ar, TextColor);
  Transfer(ar, TransparentImageListColor);
  Transfer(ar, ShowCheckBoxes);
  Transfer(ar, HasLines);
  Transfer(ar, LinesAtRoot);
  Transfer(ar, HasButtons);
  Transfer(ar, EditLabels);
  Transfer(ar, AlwaysShowSelection);
  Transfer(ar, UseImageList);
  Transfer(ar, Indent);
  Transfer(ar, BorderMode);
  Font.Serialize(ar);
  // The control goes before the nodes its items point into. Clearing Root also makes sure that a
  // record without a root loads as an empty tree instead of keeping the former one.
  if (ar.IsLoading()) {
    ReloadResources();
    Root.reset();
  }
  int32_t hasRoot = Root ? 1 : 0;
  Transfer(ar, hasRoot);
  if (!hasRoot || !ar.IsOk()) return;
  if (ar.IsLoading()) Root = std::make_unique<CTreeNode>();
  SerializeNode(ar, *Root);
}

// Writes each node as a "tree_node" with its data, its "node_children" and finally "node_sibling",
// which tells the reader whether another "tree_node" follows on the same level. ReadNodeXml
// depends on this nesting, so the two must change together.
void CKivraTreeObject::WriteNodeXml(CXmlDocument& doc, const CTreeNode& first) {
  // Nodes whose "node_children" element is open.
  std::vector<const CTreeNode*> open;
  const CTreeNode* node = &first;
  while (node) {
    kwobjects::AddAndEnter(doc, "tree_node");
    if (const CTreeNodeData* d = node->Data.get()) {
      kwobjects::AddAndEnter(doc, "KWSTreeData");
      XmlWriteString(doc, "Text", d->Text);
      XmlWriteString(doc, "Data", d->Data);
      XmlWriteUInt(doc, "Selected", static_cast<uint32_t>(d->Selected));
      XmlWriteUInt(doc, "Expanded", static_cast<uint32_t>(d->Expanded));
      XmlWriteString(doc, "NodeIndex", d->NodeIndex.Index);
      XmlWriteInt(doc, "ImageIndex", d->ImageIndex);
      XmlWriteInt(doc, "SelectedImageIndex", d->SelectedImageIndex);
      doc.LeaveElement();
    }
    if (node->Child) {
      kwobjects::AddAndEnter(doc, "node_children");
      open.push_back(node);
      node = node->Child.get();
      continue;
    }
    // Closes the finished node and then each parent whose last child it was. Every pass leaves one
    // "tree_node", and climbing leaves the "node_children" around it, so enters and leaves stay
    // balanced.
    for (;;) {
      XmlWriteByte(doc, "node_sibling", node->Sibling ? 1 : 0);
      doc.LeaveElement();  // tree_node
      if (node->Sibling) {
        node = node->Sibling.get();
        break;
      }
      if (open.empty()) return;
      node = open.back();
      open.pop_back();
      doc.LeaveElement();  // node_children
    }
  }
}

// Rebuilds the nodes from the elements WriteNodeXml makes, filling first and adding children and
// siblings as the document announces them. An announced node whose element is absent remains as an
// empty node and ends its level.
void CKivraTreeObject::ReadNodeXml(CXmlDocument& doc, CTreeNode& first) {
  // Nodes whose "node_children" element is entered.
  std::vector<CTreeNode*> open;
  CTreeNode* node = &first;
  for (;;) {
    bool levelEnded = false;
    // The search goes on from the current child instead of the start; that is how a sibling finds
    // the next "tree_node" and not the one just read.
    if (!doc.FindChildElement("tree_node") || !doc.EnterElement()) {
      levelEnded = true;  // the node stays empty
    } else {
      if (kwobjects::EnterChildFromStart(doc, "KWSTreeData")) {
        auto d = std::make_unique<CTreeNodeData>();
        XmlReadString(doc, "Text", d->Text);
        XmlReadString(doc, "Data", d->Data);
        ReadFlag(doc, "Selected", d->Selected);
        ReadFlag(doc, "Expanded", d->Expanded);
        XmlReadString(doc, "NodeIndex", d->NodeIndex.Index);
        XmlReadInt(doc, "ImageIndex", d->ImageIndex);
        XmlReadInt(doc, "SelectedImageIndex", d->SelectedImageIndex);
        doc.LeaveElement();
        node->Data = std::move(d);
      } else {
        node->Data.reset();
      }
      if (kwobjects::EnterChildFromStart(doc, "node_children")) {
        open.push_back(node);
        node = node->NewChild();
        continue;
      }
    }
    // Finish the nodes whose subtree is complete, innermost first.
    for (;;) {
      // When no "tree_node" was entered there is no sibling value to read and nothing to leave.
      // Leaving anyway would step out of the parent's element.
      if (!levelEnded) {
        // Starts at 0, so a node without a stored value counts as the last of its level.
        uint8_t sibling = 0;
        XmlReadByte(doc, "node_sibling", sibling);
        doc.LeaveElement();  // tree_node
        if (sibling) {
          node = node->NewSibling();
          break;
        }
      }
      if (open.empty()) return;
      node = open.back();
      open.pop_back();
      doc.LeaveElement();  // node_children
      // The parent did have its element entered, so its sibling value must be read and its element
      // left in the next pass.
      levelEnded = false;
    }
  }
}

// Follows each sibling chain in the inner loop and puts the child chains aside with their level
// plus one. In the default tree the root gives 1 and its child chain is taken at 2, so the result
// is 2.
int CKivraTreeObject::NodeDepth(const CTreeNode& first) {
  // Each node with the level it stands at; siblings share their level.
  std::vector<std::pair<const CTreeNode*, int>> pending{{&first, 1}};
  int deepest = 0;
  while (!pending.empty()) {
    auto [node, level] = pending.back();
    pending.pop_back();
    for (; node; node = node->Sibling.get()) {
      deepest = std::max(deepest, level);
      if (node->Child) pending.emplace_back(node->Child.get(), level + 1);
    }
  }
  return deepest;
}

bool CKivraTreeObject::WriteTreeXml(CXmlDocument& doc) const {
  // Deeper nodes would make a file that does not open again: nothing is written.
  if (Root && NodeDepth(*Root) > kMaxTreeDepth) return false;
  if (!kwobjects::AddAndEnter(doc, "Tree")) return false;
  // Separates a tree without nodes from one whose nodes follow; the reader makes Root only for a
  // value other than 0.
  XmlWriteUInt(doc, "TreeRootCreated", Root ? 1u : 0u);
  if (Root) WriteNodeXml(doc, *Root);
  doc.LeaveElement();
  return true;
}

// The old control and nodes go only after the "Tree" element has been found, which is why a
// document without it changes nothing. An element whose "TreeRootCreated" is 0 or absent leaves an
// empty tree.
bool CKivraTreeObject::ReadTreeXml(CXmlDocument& doc) {
  if (!kwobjects::EnterChildFromStart(doc, "Tree")) return false;
  ReloadResources();
  Root.reset();
  unsigned int created = 0;
  XmlReadUInt(doc, "TreeRootCreated", created);
  if (created) {
    // The nodes are sought after "TreeRootCreated", where the writer puts them.
    Root = std::make_unique<CTreeNode>();
    ReadNodeXml(doc, *Root);
  }
  doc.LeaveElement();
  return true;
}

// Appends options, tree and font to the element the base class leaves open. A false result, for
// example from a tree nested too deeply, can come after part of the object has been written.
bool CKivraTreeObject::WriteXml(CXmlDocument& doc) {
  if (!CKivraBaseObject::WriteXml(doc)) return false;
  kwobjects::AddAndEnter(doc, "Options");
  XmlWriteString(doc, "ImageList", ImageList);
  XmlWriteColor(doc, "BackgroundColor", BackgroundColor, 'h');
  XmlWriteColor(doc, "TextColor", TextColor, 'h');
  XmlWriteColor(doc, "TransparentImageListColor", TransparentImageListColor, 'h');
  XmlWriteUInt(doc, "ShowCheckBoxes", static_cast<uint32_t>(ShowCheckBoxes));
  XmlWriteUInt(doc, "HasLines", static_cast<uint32_t>(HasLines));
  XmlWriteUInt(doc, "LinesAtRoot", static_cast<uint32_t>(LinesAtRoot));
  XmlWriteUInt(doc, "HasButtons", static_cast<uint32_t>(HasButtons));
  XmlWriteUInt(doc, "EditLabels", static_cast<uint32_t>(EditLabels));
  XmlWriteUInt(doc, "AlwaysShowSelection", static_cast<uint32_t>(AlwaysShowSelection));
  XmlWriteUInt(doc, "UseImageList", static_cast<uint32_t>(UseImageList));
  XmlWriteInt(doc, "Indent", Indent);
  XmlWriteInt(doc, "BorderMode", BorderMode);
  doc.LeaveElement();
  if (!WriteTreeXml(doc)) return false;
  kwobjects::AddAndEnter(doc, "Font");
  if (!Font.WriteXml(doc)) return false;
  doc.LeaveElement();
  // Closes the object's own element, which the base class opened.
  doc.LeaveElement();
  return true;
}

// A section that is absent leaves its fields as they are, and that is not a failure; only the base
// class can make this return false.
bool CKivraTreeObject::ReadXml(CXmlDocument& doc) {
  if (!CKivraBaseObject::ReadXml(doc)) return false;
  if (kwobjects::EnterChildFromStart(doc, "Options")) {
    XmlReadString(doc, "ImageList", ImageList);
    XmlReadColor(doc, "BackgroundColor", BackgroundColor);
    XmlReadColor(doc, "TextColor", TextColor);
    XmlReadColor(doc, "TransparentImageListColor", TransparentImageListColor);
    ReadFlag(doc, "ShowCheckBoxes", ShowCheckBoxes);
    ReadFlag(doc, "HasLines", HasLines);
    ReadFlag(doc, "LinesAtRoot", LinesAtRoot);
    ReadFlag(doc, "HasButtons", HasButtons);
    ReadFlag(doc, "EditLabels", EditLabels);
    ReadFlag(doc, "AlwaysShowSelection", AlwaysShowSelection);
    ReadFlag(doc, "UseImageList", UseImageList);
    XmlReadInt(doc, "Indent", Indent);
    XmlReadInt(doc, "BorderMode", BorderMode);
    doc.LeaveElement();
  }
  ReadTreeXml(doc);
  if (kwobjects::EnterChildFromStart(doc, "Font")) {
    Font.ReadXml(doc);
    doc.LeaveElement();
  }
  doc.LeaveElement();
  return true;
}

// ShowCheckBoxes has no bit here because Draw adds that style after the control exists.
uint32_t CKivraTreeObject::GetTreeStyle() const {
  uint32_t style = 0;
  if (HasLines) style |= DCS_TVS_HASLINES;
  if (LinesAtRoot) style |= DCS_TVS_LINESATROOT;
  if (HasButtons) style |= DCS_TVS_HASBUTTONS;
  if (EditLabels) style |= DCS_TVS_EDITLABELS;
  if (AlwaysShowSelection) style |= DCS_TVS_SHOWSELALWAYS;
  return style;
}

// Checks the window as well as the pointer, since the wrapper object can exist without a live
// window.
CTreeObjectWnd* CKivraTreeObject::GetControlHwnd() const {
  return m_pWnd && m_pWnd->IsWindow() ? m_pWnd.get() : nullptr;
}

void CKivraTreeObject::ShowControl(int show) {
  if (CTreeObjectWnd* wnd = GetControlHwnd()) wnd->ShowWindow(show != 0);
}

// Draw creates the control disabled whatever Enabled holds, so the stored flag reaches a window
// only through this call.
void CKivraTreeObject::EnableControl(int enable) {
  Enabled = enable;
  if (CTreeObjectWnd* wnd = GetControlHwnd()) wnd->EnableWindow(enable != 0);
}

void CKivraTreeObject::ReloadResources() { DropDesignControl(m_pWnd); }

// The first call builds the control from the current settings; later calls only move it to the
// object's rectangle. An object hidden at design time gives its control up.
void CKivraTreeObject::Draw(wxWindow* viewWnd, wxDC* dc, int, int) {
  if (!VisibleAtDesignTime) {
    ReloadResources();
    return;
  }
  const wxRect target = DesignViewClientRect(*this);
  if (m_pWnd) {
    FollowObjectRect(*m_pWnd, target, false);
  } else {
    // The disabled style keeps mouse and keyboard input from the control, which serves only as a
    // picture in the design view.
    uint32_t style = GetTreeStyle() | DCS_CHILD | DCS_DISABLED | DCS_CLIPSIBLINGS;
    if (BorderMode == 1 || BorderMode == 2) style |= DCS_BORDER;
    m_pWnd = std::make_unique<CTreeObjectWnd>();
    m_pWnd->m_brush = wxBrush(ColorRefToColour(BackgroundColor));
    // On failure the half-made wrapper is dropped, so the next Draw tries again instead of moving
    // a window that does not exist.
    if (!m_pWnd->Create(style, 0, target, viewWnd, 7178)) {
      ReloadResources();
      return;
    }
    if (BorderMode == 2) {
      m_pWnd->ModifyStyleEx(0, DCS_EX_CLIENTEDGE);
      m_pWnd->MoveWindow(target, false);
    }
    // A tree control needs the check box style set after its creation and before its items are
    // inserted.
    if (ShowCheckBoxes) m_pWnd->ModifyStyle(0, DCS_TVS_CHECKBOXES);
    designdraw::CreateControlFont(Font, m_pWnd->m_font);
    m_pWnd->m_bFontSet = 1;
    m_pWnd->m_pOwner = this;
    m_pWnd->m_clrBackground = BackgroundColor;
    m_pWnd->m_clrText = TextColor;
    m_pWnd->ShowWindow(true);
    if (!ImageList.empty() && UseImageList)
      // A missing or unreadable list draws the tree without icons; the project check names it.
      (void)m_pWnd->LoadImageList(DesignDoc().GetAbsolutePath(ImageList),
                                  TransparentImageListColor);
    // The nodes come last, when font, colours and images are in place.
    m_pWnd->InsertNodes(m_pWnd->GetRootItem(), Root.get(), true);
  }
  // Without a dc the call has still created or moved the control.
  if (dc) m_pWnd->Paint(*dc, wxPoint(Left, Top));
}
