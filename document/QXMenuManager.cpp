/*
 * Holds a tree of menu items, stores it in archives and XML, and builds wxWidgets menus from it.
 * Each item owns its submenu, so storing recurses through the items. For display, AppendTo and
 * CreatePopupMenu call each other, going one submenu deeper per round, until an item has no
 * children.
 */
#include "document/QXMenuManager.h"

#include <wx/menu.h>

#include "document/ModelXml.h"
#include "objects/ArchiveFields.h"

KW_IMPLEMENT_SERIAL(CQXMenuItem, 1)
KW_IMPLEMENT_SERIAL(CQXMenuManager, 1)

namespace {

// Reads every "MenuItem" child of the current element after the current child.
void ReadItems(CXmlDocument& doc, std::vector<std::unique_ptr<CQXMenuItem>>& items) {
  // The search makes the next "MenuItem" the current child, and the item's own ReadXml then enters
  // it.
  while (doc.FindChildElement("MenuItem")) {
    auto item = std::make_unique<CQXMenuItem>();
    if (item->ReadXml(doc)) items.push_back(std::move(item));
  }
}

}  // namespace

void CQXMenuItem::Serialize(platform::Archive& ar) {
  kwobjects::TransferVersion(ar);
  kwobjects::Transfer(ar, ID);
  kwobjects::Transfer(ar, Enabled);
  kwobjects::Transfer(ar, Checked);
  kwobjects::Transfer(ar, Text);
  if (ar.IsStoring()) {
    ar.WriteObjectList(SubMenu);
  } else {
    SubMenu.clear();
    ar.ReadObjectList(SubMenu);
  }
}

bool CQXMenuItem::WriteXml(CXmlDocument& doc) const {
  if (!kwdoc::AddAndEnter(doc, "MenuItem")) return false;
  XmlWriteString(doc, "Text", Text);
  XmlWriteInt(doc, "ID", ID);
  XmlWriteDword(doc, "Enabled", Enabled);
  XmlWriteDword(doc, "Checked", Checked);
  // Failures below are kept in a flag instead of returned at once, so each entered element is left
  // again and the document stands where the caller had it.
  bool ok = kwdoc::AddAndEnter(doc, "SubMenu");
  if (ok) {
    for (const auto& item : SubMenu) {
      if (!item || !item->WriteXml(doc)) {
        ok = false;
        break;
      }
    }
    doc.LeaveElement();
  }
  doc.LeaveElement();
  return ok;
}

bool CQXMenuItem::ReadXml(CXmlDocument& doc) {
  if (!kwdoc::SeekAndEnter(doc, "MenuItem")) return true;
  XmlReadString(doc, "Text", Text);
  XmlReadInt(doc, "ID", ID);
  XmlReadDword(doc, "Enabled", Enabled);
  XmlReadDword(doc, "Checked", Checked);
  // Cleared even when no "SubMenu" follows, so children from an earlier read don't stay.
  SubMenu.clear();
  if (kwdoc::EnterFromStart(doc, "SubMenu")) {
    ReadItems(doc, SubMenu);
    doc.LeaveElement();
  }
  doc.LeaveElement();
  return true;
}

void CQXMenuManager::Serialize(platform::Archive& ar) {
  kwobjects::TransferVersion(ar);
  kwobjects::Transfer(ar, Enabled);
  if (ar.IsStoring()) {
    ar.WriteObjectList(Items);
  } else {
    Items.clear();
    ar.ReadObjectList(Items);
  }
}

bool CQXMenuManager::WriteXml(CXmlDocument& doc) const {
  if (!kwdoc::AddAndEnter(doc, "MenuBar")) return false;
  XmlWriteDword(doc, "Enabled", Enabled);
  bool ok = true;
  for (const auto& item : Items) {
    if (!item || !item->WriteXml(doc)) {
      ok = false;
      break;
    }
  }
  doc.LeaveElement();
  return ok;
}

bool CQXMenuManager::ReadXml(CXmlDocument& doc) {
  Items.clear();
  if (!kwdoc::EnterFromStart(doc, "MenuBar")) return true;
  XmlReadDword(doc, "Enabled", Enabled);
  // ReadItems searches onward from the current child, so the search restarts at the beginning in
  // case reading "Enabled" moved it.
  doc.ResetChildPosition();
  ReadItems(doc, Items);
  doc.LeaveElement();
  return true;
}

void CQXMenuItem::AppendTo(wxMenu& menu) const {
  if (IsSeparator()) {
    menu.AppendSeparator();
    return;
  }
  const wxString text = wxString::FromUTF8(Text);
  wxMenuItem* item;
  if (!SubMenu.empty()) {
    // The parent menu takes ownership of the submenu, hence the release.
    item = menu.Append(ID, text, CreatePopupMenu().release());
  } else {
    // wxWidgets can check only checkable items, so the kind must be chosen before Check is called.
    item = menu.Append(ID, text, wxString(), Checked ? wxITEM_CHECK : wxITEM_NORMAL);
    if (Checked) item->Check(true);
  }
  if (!Enabled) item->Enable(false);
}

std::unique_ptr<wxMenu> CQXMenuItem::CreatePopupMenu() const {
  auto menu = std::make_unique<wxMenu>();
  for (const auto& item : SubMenu)
    if (item) item->AppendTo(*menu);
  return menu;
}

void CQXMenuManager::AttachToMenuBar(wxMenuBar& bar) {
  for (const auto& item : Items) {
    // A menu bar's top level holds only titled menus, so separators are skipped.
    if (!item || item->IsSeparator()) continue;
    // The count before appending is the index the new menu will get: with two menus present, it
    // becomes number 2. Skipped items thus don't shift it.
    const size_t index = bar.GetMenuCount();
    std::unique_ptr<wxMenu> popup = item->CreatePopupMenu();
    if (!bar.Append(popup.get(), wxString::FromUTF8(item->Text))) continue;
    // The bar owns the popup only after a successful Append; until then the unique_ptr keeps it
    // and frees it on failure.
    popup.release();
    if (!item->Enabled) bar.EnableTop(index, false);
  }
  Attached = 1;
}

std::unique_ptr<wxMenu> CQXMenuManager::CreatePopupMenu() const {
  auto menu = std::make_unique<wxMenu>();
  for (const auto& item : Items)
    if (item) item->AppendTo(*menu);
  return menu;
}
