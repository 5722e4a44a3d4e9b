#include "shell/PropertiesPaneHost.h"

#include <memory>

#include <wx/propgrid/propgrid.h>

#include "document/DesignDoc.h"
#include "document/DesignPageAdapter.h"
#include "objects/DesignObjectHelper.h"
#include "foundation/XmlDocument.h"
#include "objects/KivraTreeObject.h"
#include "properties/PropertyModel.h"
#include "properties/pane/PropertiesPane.h"
#include "properties/pages/ListItemsGrid.h"
#include "properties/pages/MLTextEditDlg.h"
#include "properties/pages/TreeItemsEditor.h"
#include "foundation/GridPaintStyle.h"
#include "shell/CommandIds.h"
#include "shell/EditCommands.h"
#include "shell/MainFrame.h"

#ifdef KW_HAVE_GTK3
#include <gtk/gtk.h>
#endif

void InstallPropertiesPane(CMainFrame& frame, CDesignDoc& doc) {
  CPaneSlot* slot = frame.GetPaneSlot(pane::kProperties);
  if (!slot) return;
  auto* pane = new CPropertiesPane(slot, doc);
#ifdef KW_HAVE_GTK3
  // GTK's overlay scroll bar comes up over the right end of the rows, where a number's arrows
  // sit, and takes their clicks: the bar keeps a strip of its own instead.
  if (GTK_IS_SCROLLED_WINDOW(pane->Grid()->GetHandle()))
    gtk_scrolled_window_set_overlay_scrolling(GTK_SCROLLED_WINDOW(pane->Grid()->GetHandle()), FALSE);
#endif
  pane->Hooks().chooseFile = [](wxWindow* parent, const std::string& type,
                                const std::string& subfolder, std::string& path) {
    return EditCommandHooks().ChooseResourceFile(parent, type, subfolder, path);
  };
  pane->Hooks().editListItems = [](wxWindow* parent, const std::string& title,
                                   CListBoxItemList& items) {
    CListBoxContentsDlg dlg(parent);
    dlg.m_strTitle = title;
    // The dialog edits its own copy; the pane's list changes only on OK.
    for (const auto& item : items) {
      dlg.m_items.push_back(std::make_unique<CListBoxItem>(item->Text, item->Data));
      dlg.m_items.back()->Selected = item->Selected;
    }
    if (dlg.ShowModal() != wxID_OK) return false;
    items = std::move(dlg.m_items);
    return true;
  };
  pane->Hooks().editMultiLineText = [](wxWindow* parent, const std::string& caption,
                                       std::string& text) {
    CMLTextEditDlg dlg(parent);
    if (!caption.empty()) dlg.SetTitle(wxString::FromUTF8(caption));
    dlg.m_strText = text;
    if (dlg.ShowModal() != wxID_OK) return false;
    text = dlg.m_strText;
    return true;
  };
  pane->Hooks().editTreeItems = [&doc](wxWindow* parent, const SPropertyOwner& owner) {
    auto* tree = dynamic_cast<CKivraTreeObject*>(ResolveOwnerObject(doc, owner));
    if (!tree) return;
    const int page = owner.PageIndex < 0 ? doc.GetCurrentPageIndex() : owner.PageIndex;
    // The step holds the tree as it was; an editor closed without a change takes it back.
    doc.CreateCheckpoint(CP_PAGE, "Tree Items", false, CheckpointData(page), false);
    const auto treeText = [tree] {
      CXmlDocument xml;
      // Empty when it cannot be written: then the edit counts as a change.
      return tree->WriteTreeXml(xml) ? xml.GetDocText() : std::string();
    };
    const std::string before = treeText();
    CTreeItemsDlg dlg(parent, tree);
    if (dlg.ShowModal() != wxID_OK || (!before.empty() && treeText() == before)) {
      doc.DiscardNewestUndoStep();
      return;
    }
    doc.ClearRedoList();
    doc.SetModifiedFlag();
    // The page shows the new items now, not at the next page switch.
    doc.Frame().InvalidateView(true);
  };
  // An event row opens the owner's sheet on that event's script tab, the quick action row on
  // the Quick Action page.
  pane->Hooks().editEvent = [&doc](wxWindow*, const SPropertyOwner& owner,
                                   const std::string& event, bool quickAction) {
    CDesignObjectHelper helper;
    if (owner.IsPage()) {
      CKivraMenuPage* page = ResolveOwnerPage(doc, owner);
      if (!page) return;
      CDesignPageAdapter adapter(*page);
      if (CQXEvent* e = page->FindEvent(event)) helper.EditPageEvent(&adapter, e);
      return;
    }
    CKivraBaseObject* object = ResolveOwnerObject(doc, owner);
    if (!object) return;
    if (quickAction)
      helper.EditObjectClickEvent(object);
    else if (CQXEvent* e = object->FindEvent(event))
      helper.EditObjectEvent(object, e);
  };
  slot->SetContent(pane);
  ApplyGridPaintStyle(*pane->Grid(), frame.GetTheme().gridTheme);
  pane->Refresh();
}

CPropertiesPane* GetPropertiesPane(const CMainFrame& frame) {
  return frame.GetPaneContent<CPropertiesPane>(pane::kProperties);
}

void RefreshPropertiesPane(const CMainFrame& frame) {
  if (CPropertiesPane* pane = GetPropertiesPane(frame)) pane->Refresh();
}
