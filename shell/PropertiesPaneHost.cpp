#include "shell/PropertiesPaneHost.h"

#include <filesystem>
#include <memory>

#include <wx/propgrid/propgrid.h>

#include "document/DesignDoc.h"
#include "document/DesignPageAdapter.h"
#include "objects/DesignObjectHelper.h"
#include "foundation/XmlDocument.h"
#include "objects/KivraPluginObject.h"
#include "objects/KivraTreeObject.h"
#include "objects/PluginAboutDlg.h"
#include "objects/PluginHost.h"
#include "objects/TransitionPlugins.h"
#include "platform/framework/Prompt.h"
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

namespace {

int PageIndexOf(const CDesignDoc& doc, const SPropertyOwner& owner) {
  return owner.PageIndex < 0 ? doc.GetCurrentPageIndex() : owner.PageIndex;
}

// The plug-in's own settings dialog, which changes the object itself: one undo step when it
// reports a change, none when it was cancelled.
void EditPluginSettings(CDesignDoc& doc, const SPropertyOwner& owner) {
  auto* plugin = dynamic_cast<CKivraPluginObject*>(ResolveOwnerObject(doc, owner));
  if (!plugin || !plugin->Instance || !doc.m_objectPluginDlls.GetPluginDllForFile(plugin->DLLFile))
    return;
  doc.CreateCheckpoint(CP_PAGE, "Plugin Properties", false, CheckpointData(PageIndexOf(doc, owner)),
                       false);
  if (!plugin->Instance->ShowPropertiesDialog()) {
    doc.DiscardNewestUndoStep();
    return;
  }
  doc.ClearRedoList();
  doc.SetModifiedFlag();
  doc.Frame().InvalidatePageRect(plugin->Left - 10, plugin->Top - 10, plugin->Right + 10,
                                 plugin->Bottom + 10);
}

void ShowPluginAbout(CDesignDoc& doc, const SPropertyOwner& owner, wxWindow* parent) {
  auto* plugin = dynamic_cast<CKivraPluginObject*>(ResolveOwnerObject(doc, owner));
  if (!plugin) return;
  CObjectPluginDll* dll = doc.m_objectPluginDlls.GetPluginDllForFile(plugin->DLLFile);
  if (!dll) {
    platform::ShowMessageBox("Plugin could not be loaded.", platform::MessageButtons::Ok,
                             platform::MessageIcon::Warning, {}, parent);
    return;
  }
  CPluginAboutDlg dlg(parent);
  const std::string& path = dll->GetPath();
  if (path.size() > 4) {
    const std::string iconFile = path.substr(0, path.size() - 4) + ".ico";
    std::error_code ec;
    if (std::filesystem::is_regular_file(iconFile, ec))
      dlg.m_hIcon.LoadFile(wxString::FromUTF8(iconFile), wxBITMAP_TYPE_ICO, 32, 32);
  }
  dlg.m_strInformation = dll->GetAuthorInfo();
  dlg.m_strSummary =
      CPluginAboutDlg::FormatSummary(dll->GetPluginName(), plugin->DLLFile, dll->GetPluginVersion());
  dlg.m_nKind = CPluginAboutDlg::kObjectPlugin;
  dlg.m_pPlugin = dll;
  dlg.ShowModal();
}

// The page's transition plug-in edits the settings in its own dialog; a change is one undo
// step and marks the project modified, as the page's sheet does on OK.
void EditTransitionSettings(CDesignDoc& doc, const SPropertyOwner& owner, wxWindow* parent) {
  CKivraMenuPage* page = ResolveOwnerPage(doc, owner);
  if (!page) return;
  const std::string settings =
      TransitionSettingsRunner()(doc, page->TransitionEffect, page->TransProps, parent);
  // An empty answer is a plug-in that is missing or could not be asked: the settings stay.
  if (settings.empty() || settings == page->TransProps) return;
  doc.CreateCheckpoint(CP_PAGE, "Transition Settings", false,
                       CheckpointData(PageIndexOf(doc, owner)), false);
  page->TransProps = settings;
  doc.ClearRedoList();
  doc.SetModifiedFlag();
}

}  // namespace

TransitionSettingsAsk& TransitionSettingsRunner() {
  static TransitionSettingsAsk runner = [](const CDesignDoc& doc, const std::string& effect,
                                           const std::string& current, wxWindow* parent) {
    const CTransitionPlugin* plugin = doc.m_transitionPlugins.FindByName(effect);
    return plugin ? GetTransitionSettings(plugin->Path, current, parent) : std::string();
  };
  return runner;
}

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
  // The plug-in rows and the page's transition row open what the owner's sheet opens there.
  pane->Hooks().editPlugin = [&doc](wxWindow* parent, const SPropertyOwner& owner,
                                    const std::string& type) {
    if (type == "plugin_settings")
      EditPluginSettings(doc, owner);
    else if (type == "plugin_about")
      ShowPluginAbout(doc, owner, parent);
    else if (type == "transition_settings")
      EditTransitionSettings(doc, owner, parent);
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
