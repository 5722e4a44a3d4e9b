/*
 * Saves, applies and removes arrangements of docking panes, and connects those actions to the
 * frame's menu and command router. Every load path, from the registry or from an XML file, ends in
 * ApplyDockingPerspective, which filters the text before the AUI manager sees it. Each frame has
 * one list in a static map, and the command handlers share it until the frame is destroyed.
 * Command ids come from positions in that list, so the order is change the registry, Reload, then
 * BuildLayoutsPopup; otherwise menu items carry ids of the previous numbering.
 */
#include "shell/WorkspaceLayouts.h"

#include <map>
#include <optional>
#include <memory>
#include <set>

#include <wx/aui/aui.h>
#include <wx/button.h>
#include <wx/choice.h>
#include <wx/menu.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "foundation/Paths.h"
#include "foundation/RegistryHelpers.h"
#include "foundation/XmlDocument.h"
#include "platform/framework/Prompt.h"
#include "platform/profile/Registry.h"
#include "shell/CommandBars.h"
#include "shell/CommandIds.h"
#include "shell/InstallFolder.h"
#include "shell/MainFrame.h"

namespace reg = platform::registry;

namespace {

constexpr const char* kPerspectiveValue = "Perspective";
constexpr int kNameBoxId = 1451;
constexpr int kRemoveBoxId = 1452;

// Text of nothing but white space gives an empty string, which the save dialog relies on to refuse
// such a name. For "  My Layout ", first is 2 and last is 10, so nine characters are kept.
std::string Trim(const std::string& text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return {};
  const auto last = text.find_last_not_of(" \t\r\n");
  return text.substr(first, last - first + 1);
}

// Strips both ends only, so that joining with one backslash gives exactly one separator;
// backslashes inside stay. A text of backslashes alone becomes empty.
std::string TrimBackslashes(std::string text) {
  while (!text.empty() && text.front() == '\\') text.erase(text.begin());
  while (!text.empty() && text.back() == '\\') text.pop_back();
  return text;
}

// The key that holds a layout. "NormalLayout" is the frame's own start-up arrangement.
std::string LayoutKey(const std::string& name) {
  // "Work" gives the layouts key plus "\Work", while the start-up arrangement sits directly below
  // the profile key, outside the part that Reload lists.
  std::string key = name == CWorkspaceLayoutList::kNormalLayout
                        ? std::string(reg::kProfileKey)
                        : CWorkspaceLayoutList::GetLayoutsKeyPath();
  key.append("\\").append(name);
  return key;
}

// Takes its argument by value because Trim changes the string in place. Spaces around the number
// are accepted; an empty text or trailing letters are not.
bool IsNumber(wxString text) {
  long n = 0;
  return text.Trim(true).Trim(false).ToLong(&n);
}

}  // namespace

std::optional<std::string> DockingPerspectiveOf(const std::string& text) {
  // Fields whose value must be a whole number. Apart from "name" and "caption", a field missing
  // from this set rejects the whole perspective.
  static const std::set<std::string> kNumbers = {
      "state", "dir",   "layer", "row",  "pos",  "prop",   "bestw",  "besth",
      "minw",  "minh",  "maxw",  "maxh", "floatx", "floaty", "floatw", "floath"};
  const wxArrayString parts = wxSplit(wxString::FromUTF8(text), '|', '\0');
  if (parts.empty() || parts[0] != "layout2") return std::nullopt;
  wxString out = "layout2|";
  // Copies accepted parts unchanged into out and leaves out the panes that are not to move. The
  // first malformed part rejects the whole text, so a caller never gets half a layout.
  for (size_t i = 1; i < parts.size(); ++i) {
    const wxString part = parts[i];
    if (part.empty()) continue;
    if (part.StartsWith("dock_size(")) {
      // dock_size(direction,layer,row)=size
      const wxArrayString numbers = wxSplit(part.AfterFirst('(').BeforeFirst(')'), ',', '\0');
      // "dock_size(4,0,0)=250" yields the numbers 4, 0 and 0 and the size 250; a missing number or
      // a missing ")=" fails here.
      if (numbers.size() != 3 || !part.Contains(")=") || !IsNumber(part.AfterFirst('=')))
        return std::nullopt;
      for (const auto& n : numbers)
        if (!IsNumber(n)) return std::nullopt;
      out += part + "|";
      continue;
    }
    wxString paneName;
    // A part without a "dir" field counts as docked left and one without "state" has no flags set,
    // so both pass the checks below.
    long dir = wxAUI_DOCK_LEFT, state = 0;
    // The backslash is the escape character here, so an escaped semicolon in a caption does not
    // split the field in two.
    for (const wxString& field : wxSplit(part, ';', '\\')) {
      if (field.empty()) continue;
      const wxString name = field.BeforeFirst('=').Trim(true).Trim(false).Lower();
      wxString value = field.AfterFirst('=');
      if (name == "name") {
        paneName = value;
        continue;
      }
      if (name == "caption") continue;
      long n = 0;
      // A field without "=" has an empty value and fails the number test too. Trim changes value
      // itself, which is why value is not const.
      if (!kNumbers.count(name.ToStdString()) || !value.Trim(true).Trim(false).ToLong(&n))
        return std::nullopt;
      if (name == "dir") dir = n;
      if (name == "state") state = n;
    }
    if (paneName.empty()) return std::nullopt;
    // Toolbars and the centre pane are dropped only after their fields have been checked, so a
    // malformed toolbar part still rejects the text.
    if (!paneName.StartsWith("pane")) continue;
    // A docking pane stays a docking pane at one of the four sides.
    if (dir < wxAUI_DOCK_TOP || dir > wxAUI_DOCK_LEFT || (state & wxAuiPaneInfo::optionToolbar))
      return std::nullopt;
    out += part + "|";
  }
  return out.ToStdString(wxConvUTF8);
}

bool IsPerspectiveText(const std::string& text) { return DockingPerspectiveOf(text).has_value(); }

bool ApplyDockingPerspective(wxAuiManager& aui, const std::string& text) {
  const auto docking = DockingPerspectiveOf(text);
  if (!docking) return false;
  // The toolbars and the centre pane keep their places: only the docking panes move.
  std::vector<std::pair<wxString, wxString>> kept;
  // The current state of the other panes must be recorded before LoadPerspective, which first
  // hides and docks every pane and then places only those the text names.
  wxAuiPaneInfoArray& panes = aui.GetAllPanes();
  for (size_t i = 0; i < panes.size(); ++i)
    if (!panes[i].name.StartsWith("pane"))
      kept.emplace_back(panes[i].name, aui.SavePaneInfo(panes[i]));
  // Passing false holds back the layout pass, so the frame is laid out once, by Update below,
  // after the kept panes are back in place.
  if (!aui.LoadPerspective(wxString::FromUTF8(*docking), false)) return false;
  for (const auto& [name, info] : kept) {
    // GetPane returns a reference to the manager's own entry, so LoadPaneInfo restores the pane in
    // place. For an unknown name it returns an entry whose IsOk is false.
    wxAuiPaneInfo& pane = aui.GetPane(name);
    if (!pane.IsOk()) continue;
    aui.LoadPaneInfo(info, pane);
    // LoadPaneInfo also sets the name from the text; the recorded name is put back because it is
    // what later look-ups go by.
    pane.name = name;
  }
  aui.Update();
  return true;
}

// ---- CWorkspaceLayoutList ----

CWorkspaceLayoutList::CWorkspaceLayoutList(wxAuiManager* aui) : m_pAui(aui) { Reload(); }

// Has no backslash at either end, so callers append "\" and a name directly.
std::string CWorkspaceLayoutList::GetLayoutsKeyPath() {
  return TrimBackslashes(reg::kProfileKey) + "\\DockingPaneLayouts";
}

std::string CWorkspaceLayoutList::GetLayoutsFolder() {
  return StoredToNativePath(TrimBackslashes(InstallFolder()) + "\\Data\\Layouts");
}

namespace {

// The layout names below a key, in the profile's order. Older profiles stored a name holding a
// backslash as keys within keys (a\b is "b" below "a"): such a layout is found under its
// whole name, and a key that only holds others is no layout of its own.
void CollectLayoutNames(const std::string& key, const std::string& prefix, int depth,
                        std::vector<std::string>& names) {
  // With a value on "a" and on "b" below it, the result is "a" and then "a\b"; without a value on
  // "a", only "a\b". The prefix carries the names of the outer keys.
  for (const std::string& sub : reg::Subkeys(reg::CurrentUser, key)) {
    const std::string part = TrimBackslashes(sub);
    if (part.empty()) continue;
    const std::string path = key + "\\" + part;
    const bool holdsLayout = reg::GetValue(reg::CurrentUser, path, kPerspectiveValue).has_value();
    // Limits the recursion: the first call has depth 0, so names of up to nine parts are found,
    // and a key at the last level counts as a layout whatever lies below it.
    const bool holdsOthers = depth < 8 && !reg::Subkeys(reg::CurrentUser, path).empty();
    // A key with neither value nor subkeys is listed as well, so that an empty leftover can be
    // seen and removed.
    if (holdsLayout || !holdsOthers) names.push_back(prefix + part);
    if (holdsOthers) CollectLayoutNames(path, prefix + part + "\\", depth + 1, names);
  }
}

}  // namespace

// Numbers the entries afresh: three layouts get 20000, 20001 and 20002, and once the second is
// gone the third becomes 20001. Ids and entry pointers obtained earlier must not be used after
// this call.
void CWorkspaceLayoutList::Reload() {
  m_entries.clear();
  int id = kFirstCommandId;
  std::vector<std::string> names;
  CollectLayoutNames(GetLayoutsKeyPath(), {}, 0, names);
  for (const std::string& name : names) {
    // The start-up arrangement is skipped before id is advanced, so it leaves no gap in the
    // numbering.
    if (name == kNormalLayout) continue;
    m_entries.push_back({name, id++});
  }
}

// Matches the exact name, including case. The pointer leads into m_entries and is valid only until
// the next Reload.
const CWorkspaceLayoutEntry* CWorkspaceLayoutList::FindByName(const std::string& name) const {
  for (const auto& e : m_entries)
    if (e.name == name) return &e;
  return nullptr;
}

// Replaces an existing layout of that name without asking; the question belongs to the save
// dialog. The list is not refreshed here, so the caller has to Reload.
bool CWorkspaceLayoutList::SaveLayout(const std::string& name) {
  if (!m_pAui || name.find('\\') != std::string::npos) return false;
  // The whole perspective is stored, toolbars included; they are filtered out when the layout is
  // loaded.
  return reg::SetValue(reg::CurrentUser, LayoutKey(name), kPerspectiveValue,
                       reg::Value::FromString(m_pAui->SavePerspective().ToStdString(wxConvUTF8)));
}

bool CWorkspaceLayoutList::LoadLayout(const std::string& name) {
  if (!m_pAui) return false;
  // Reads the registry, not m_entries, so it also works for kNormalLayout, which the list leaves
  // out.
  const auto value = reg::GetValue(reg::CurrentUser, LayoutKey(name), kPerspectiveValue);
  if (!value || value->type != reg::String) return false;
  return ApplyDockingPerspective(*m_pAui, value->text);
}

bool CWorkspaceLayoutList::LoadLayoutById(int commandId) {
  for (const auto& e : m_entries)
    if (e.commandId == commandId) return LoadLayout(e.name);
  return false;
}

int CWorkspaceLayoutList::RemoveLayout(const std::string& name) {
  int result = -1;
  // Only listed names can be removed, which keeps kNormalLayout out of reach.
  if (const CWorkspaceLayoutEntry* entry = FindByName(name)) {
    const int id = entry->commandId;
    const std::string key = GetLayoutsKeyPath() + "\\" + name;
    // A layout that also holds an older profile's a\b below it gives up only its own value.
    if (!reg::Subkeys(reg::CurrentUser, key).empty()
            ? reg::DeleteValue(reg::CurrentUser, key, kPerspectiveValue)
            : CRegistryUtil().DeleteKeyTree(reg::CurrentUser, key))
      result = id;
    // The keys an older profile's a\b was stored in go with it once they hold nothing else,
    // or the list would show them as layouts.
    for (std::string rest = name; result != -1;) {
      const auto cut = rest.rfind('\\');
      if (cut == std::string::npos) break;
      rest.erase(cut);
      const std::string key = GetLayoutsKeyPath() + "\\" + rest;
      if (!reg::Subkeys(reg::CurrentUser, key).empty() ||
          !reg::ValueNames(reg::CurrentUser, key).empty() || !reg::DeleteKey(reg::CurrentUser, key))
        break;
    }
  }
  // Runs after a failure too, so the entries match the registry whatever was deleted.
  Reload();
  return result;
}

bool CWorkspaceLayoutList::LoadLayoutFile(const std::string& path, const std::string& section) {
  if (!m_pAui) return false;
  CXmlDocument doc;
  // The order matters: FindElement sets the current element whose attribute is read next, and
  // FindChildElement sets the child whose text is used below.
  if (!doc.LoadFromFile(path) || !doc.FindElement("DockingPaneLayout") ||
      doc.GetAttributeAt(doc.GetCurrentElementIndex(), "Name") != section || !doc.FindChildElement("Perspective"))
    return false;
  // White space around the element's text has to go, because the first part must be exactly
  // "layout2".
  return ApplyDockingPerspective(*m_pAui,
                                 Trim(doc.GetElementDataAt(doc.GetCurrentChildIndex())));
}

// ---- dialogs ----

CSaveLayoutDlg::CSaveLayoutDlg(wxWindow* parent, const CWorkspaceLayoutList* list)
    : wxDialog(parent, wxID_ANY, "Save Layout"), m_pList(list) {
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  sizer->Add(new wxStaticText(this, wxID_ANY, "Enter a name for the workspace layout:"), 0,
             wxALL, 10);
  m_pName = new wxTextCtrl(this, kNameBoxId, "", wxDefaultPosition, wxSize(260, -1));
  sizer->Add(m_pName, 0, wxEXPAND | wxLEFT | wxRIGHT, 10);
  sizer->Add(CreateButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 10);
  SetSizerAndFit(sizer);
  // The box is filled when the dialog is shown, not in the constructor, because the caller sets
  // m_strName in between. Skip lets the dialog's default initialisation run as well.
  Bind(wxEVT_INIT_DIALOG, [this](wxInitDialogEvent& e) {
    m_pName->ChangeValue(wxString::FromUTF8(m_strName));
    e.Skip();
  });
}

// Runs on OK, and returning false keeps the dialog open. The trimmed name is left in m_strName,
// where the caller reads it after wxID_OK.
bool CSaveLayoutDlg::Validate() {
  m_strName = Trim(m_pName->GetValue().ToStdString(wxConvUTF8));
  if (m_strName.empty()) {
    platform::ShowMessageBox("You must enter a workspace layout name.",
                             platform::MessageButtons::Ok, platform::MessageIcon::Warning,
                             "Notice", this);
    m_pName->SetFocus();
    return false;
  }
  // A layout is a key of the profile, and a backslash there would start a key of its own.
  if (m_strName.find('\\') != std::string::npos) {
    platform::ShowMessageBox("A workspace layout name cannot contain a backslash (\\).",
                             platform::MessageButtons::Ok, platform::MessageIcon::Warning,
                             "Notice", this);
    m_pName->SetFocus();
    return false;
  }
  // Without a list there is nothing to compare with and the name is accepted. Answering No returns
  // to the name box instead of cancelling the dialog.
  if (m_pList && m_pList->FindByName(m_strName)) {
    if (platform::ShowMessageBox(
            "A layout already exists with that name, do you want to overwrite it?",
            platform::MessageButtons::YesNo, platform::MessageIcon::Question,
            "Confirm Overwrite", this) != platform::MessageAnswer::Yes) {
      m_pName->SetFocus();
      return false;
    }
    m_bOverwrite = true;
  }
  return true;
}

CRemoveLayoutDlg::CRemoveLayoutDlg(wxWindow* parent, const CWorkspaceLayoutList& list)
    : wxDialog(parent, wxID_ANY, "Remove Layout") {
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  sizer->Add(new wxStaticText(this, wxID_ANY, "Choose the workspace layout to remove:"), 0,
             wxALL, 10);
  // The box sorts its names, so a position in it does not match one in Entries(); Validate
  // therefore reads the chosen text, not an index.
  m_pNames = new wxChoice(this, kRemoveBoxId, wxDefaultPosition, wxSize(260, -1), 0, nullptr,
                          wxCB_SORT);
  for (const auto& e : list.Entries()) m_pNames->Append(wxString::FromUTF8(e.name));
  if (m_pNames->GetCount() > 0) m_pNames->SetSelection(0);
  sizer->Add(m_pNames, 0, wxEXPAND | wxLEFT | wxRIGHT, 10);
  sizer->Add(CreateButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 10);
  SetSizerAndFit(sizer);
}

bool CRemoveLayoutDlg::Validate() {
  const int selection = m_pNames->GetSelection();
  // Happens when there are no layouts: nothing is selected, OK has no effect and only Cancel
  // closes the dialog.
  if (selection == wxNOT_FOUND) return false;
  m_strName = m_pNames->GetString(unsigned(selection)).ToStdString(wxConvUTF8);
  return true;
}

// ---- frame side ----

namespace {

// Keyed by the frame's address, so an entry must go when its frame does; otherwise a later frame
// at the same address would find the old list.
std::map<const CMainFrame*, std::unique_ptr<CWorkspaceLayoutList>>& FrameLists() {
  static std::map<const CMainFrame*, std::unique_ptr<CWorkspaceLayoutList>> lists;
  return lists;
}

struct SBuiltInLayout {
  int id;
  const char* file;
  const char* section;
};
// Both the order of the built-in menu items and the command handlers come from this table, so a
// row added here gets both.
constexpr SBuiltInLayout kBuiltIn[] = {{cmd::kLayoutDefault, "Default.xml", "Default"},
                                       {cmd::kLayoutV3, "KWS30.xml", "KWS30"},
                                       {cmd::kLayoutV4, "KWS40.xml", "KWS40"},
                                       {cmd::kLayoutV5, "KWS50.xml", "KWS50"}};

int RunModal(wxDialog& dlg) { return dlg.ShowModal(); }

void SayLayoutFailure(CMainFrame& frame, const std::string& what) {
  platform::ShowMessageBox("The layout could not be " + what + ".", platform::MessageButtons::Ok,
                           platform::MessageIcon::Warning, "Layouts", &frame);
}

}  // namespace

// Returns the shared object by reference, and the handlers ask for it on each run, so a replaced
// runner takes effect with the next command.
SLayoutDialogs& LayoutDialogs() {
  static SLayoutDialogs dialogs{[](CSaveLayoutDlg& d) { return RunModal(d); },
                                [](CRemoveLayoutDlg& d) { return RunModal(d); }};
  return dialogs;
}

// Null before InstallWorkspaceLayouts has run for the frame and again after the frame's
// destruction.
CWorkspaceLayoutList* GetWorkspaceLayouts(CMainFrame& frame) {
  auto it = FrameLists().find(&frame);
  return it == FrameLists().end() ? nullptr : it->second.get();
}

void BuildLayoutsPopup(wxMenuBar* bar, const CWorkspaceLayoutList& list) {
  if (!bar) return;
  wxMenu* menu = nullptr;
  // The pop-up is recognised by its save command, not by its title. The rebuild must therefore put
  // that command back, or the next call would not find the menu.
  if (!bar->FindItem(ToWxId(cmd::kSaveLayout), &menu) || !menu) return;
  while (menu->GetMenuItemCount() > 0) menu->Destroy(menu->FindItemByPosition(0));
  std::vector<CMenuNode> items;
  // An id of 0 stands for a separator.
  const auto add = [&items](int id) {
    CMenuNode n;
    n.kind = id ? CMenuNode::kItem : CMenuNode::kSeparator;
    n.id = id;
    items.push_back(n);
  };
  for (const auto& b : kBuiltIn) add(b.id);
  AppendMenuItems(menu, items, nullptr);
  if (list.GetCount() > 0) {
    menu->AppendSeparator();
    for (const auto& e : list.Entries()) {
      wxString label = wxString::FromUTF8(e.name);
      // A single "&" marks the shortcut letter in a menu label; "R&D" has to be passed as "R&&D"
      // to appear as written.
      label.Replace("&", "&&");
      menu->Append(ToWxId(e.commandId), label, "Apply this workspace layout");
    }
  }
  items.clear();
  add(0);
  add(cmd::kSaveLayout);
  add(cmd::kRemoveLayout);
  AppendMenuItems(menu, items, nullptr);
}

void InstallWorkspaceLayouts(CMainFrame& frame) {
  auto& owned = FrameLists()[&frame];
  owned = std::make_unique<CWorkspaceLayoutList>(&frame.Aui());
  // The handlers below keep this plain pointer. It stays valid as long as the map entry does, so
  // this function is to be called once per frame.
  CWorkspaceLayoutList* list = owned.get();
  frame.Bind(wxEVT_DESTROY, [&frame](wxWindowDestroyEvent& e) {
    // Destroy events of child windows travel up to the frame too; without this test the first
    // child destroyed would take the list away.
    if (e.GetEventObject() == &frame) FrameLists().erase(&frame);
    e.Skip();
  });
  // The pop-up can only be found once the frame has filled its menus, so the first build waits for
  // that moment.
  frame.WhenMenusFilled([&frame, list] { BuildLayoutsPopup(frame.FilledMenuBar(), *list); });

  CCommandRouter& r = frame.Router();
  for (const auto& b : kBuiltIn) {
    const std::string file = b.file, section = b.section;
    r.SetHandler(b.id, [&frame, list, file, section](int) {
      const std::string path = CWorkspaceLayoutList::GetLayoutsFolder() + "/" + file;
      if (!list->LoadLayoutFile(path, section)) SayLayoutFailure(frame, "loaded from " + path);
    });
  }
  r.SetRangeHandler(cmd::kLayoutCustomFirst, cmd::kLayoutCustomLast, [&frame, list](int id) {
    if (!list->LoadLayoutById(id)) SayLayoutFailure(frame, "loaded");
  });
  r.SetHandler(cmd::kSaveLayout, [&frame, list](int) {
    CSaveLayoutDlg dlg(&frame, list);
    dlg.m_strName = "My Layout";
    if (LayoutDialogs().runSave(dlg) != wxID_OK) return;
    if (!list->SaveLayout(dlg.m_strName)) SayLayoutFailure(frame, "saved");
    // Gives a new layout its command id; the menu is rebuilt afterwards so that its items carry
    // the current ids.
    list->Reload();
    BuildLayoutsPopup(frame.FilledMenuBar(), *list);
  });
  r.SetHandler(cmd::kRemoveLayout, [&frame, list](int) {
    CRemoveLayoutDlg dlg(&frame, *list);
    if (LayoutDialogs().runRemove(dlg) != wxID_OK) return;
    const std::string text = "Are you sure that you want to remove the custom workspace layout \"" +
                             dlg.m_strName +
                             "\"? This is a permanent action and can not be undone.";
    if (platform::ShowMessageBox(text, platform::MessageButtons::YesNo,
                                 platform::MessageIcon::Warning, "Confirm Remove",
                                 &frame) != platform::MessageAnswer::Yes)
      return;
    // RemoveLayout has already reloaded the list, so success only needs the menu rebuilt.
    if (list->RemoveLayout(dlg.m_strName) == -1)
      platform::ShowMessageBox("Failed to delete custom layout.", platform::MessageButtons::Ok,
                               platform::MessageIcon::None, {}, &frame);
    else
      BuildLayoutsPopup(frame.FilledMenuBar(), *list);
  });
  r.SetHandler(cmd::kCloseAllPanels, [&frame](int) {
    platform::ShowMessageBox("Close All Panels Not Implemented Yet", platform::MessageButtons::Ok,
                             platform::MessageIcon::None, {}, &frame);
  });
  r.SetHandler(cmd::kPinAllPanels, [&frame](int) {
    platform::ShowMessageBox("Pin All Panels Not Implemented Yet", platform::MessageButtons::Ok,
                             platform::MessageIcon::None, {}, &frame);
  });

  // The earlier hook is kept and called first, so its work still happens and cannot overwrite
  // hasCustomLayout, which is set after it.
  auto fill = std::move(frame.GetHooks().fillCommandState);
  frame.GetHooks().fillCommandState = [list, fill](CCommandState& state) {
    if (fill) fill(state);
    state.hasCustomLayout = list->GetCount() > 0;
  };
}
