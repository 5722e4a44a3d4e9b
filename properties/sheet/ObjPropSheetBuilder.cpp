/*
 * Shows the properties sheet of an object or a page through a replaceable runner and settles the
 * result. The run points at the live object or page, so whatever the sheet changes is changed at
 * once; an undo step and snapshots are therefore taken before the runner starts. A result of 1
 * keeps the edits and marks the document modified, while anything else counts as 2 and puts the
 * snapshots back. The undo step is discarded after a cancel only when the object's or page's own
 * snapshot was restored.
 */
#include "properties/sheet/ObjPropSheetBuilder.h"

#include <algorithm>
#include <memory>

#include "document/CheckPointInfo.h"
#include "document/DesignDoc.h"
#include "document/KivraMenuPage.h"
#include "foundation/XmlDocument.h"
#include "objects/DesignObjectType.h"
#include "objects/KivraBaseObject.h"
#include "objects/KivraButtonObject.h"
#include "objects/KivraImageObject.h"
#include "platform/framework/Prompt.h"
#include "properties/pages/SettingsPage.h"

namespace {

// One row per object kind, and a kind without a row gets no sheet. The first flag adds the
// settings page and the second the quick-action page; rows without the latter leave the action
// help topic empty. Captions end in a colon and a space, which SheetUndoName cuts off.
constexpr SObjectSheetLayout kLayouts[] = {
    {DOT_BUTTON, "Button Properties: ", "BtnProps", true, true, "BUTTON_SCRIPT", "BUTTON_ACTION"},
    {DOT_LABEL, "Label Properties: ", "LabelProps", true, true, "LABEL_SCRIPT", "LABEL_ACTION"},
    {DOT_PARAGRAPH, "Paragraph Properties: ", "ParagraphProps", true, true, "PARAGRAPH_SCRIPT",
     "PARAGRAPH_ACTION"},
    {DOT_IMAGE, "Image Properties: ", "ImageProps", true, true, "IMAGE_SCRIPT", "IMAGE_ACTION"},
    {DOT_FLASH, "Flash Properties: ", "FlashProps", true, false, "FLASH_SCRIPT", ""},
    {DOT_VIDEO, "Video Properties: ", "VideoProps", true, true, "VIDEO_SCRIPT", "VIDEO_ACTION"},
    {DOT_WEB, "Web Properties: ", "WebProps", true, false, "WEB_SCRIPT", ""},
    {DOT_INPUT, "Input Properties: ", "InputProps", true, false, "INPUT_SCRIPT", ""},
    {DOT_HOTSPOT, "Hotspot Properties: ", "HotspotProps", false, true, "HOTSPOT_SCRIPT",
     "HOTSPOT_ACTION"},
    {DOT_LISTBOX, "ListBox Properties: ", "ListBoxProps", true, false, "LISTBOX_SCRIPT", ""},
    {DOT_COMBOBOX, "ComboBox Properties: ", "ComboBoxProps", true, false, "COMBOBOX_SCRIPT", ""},
    {DOT_PROGRESS, "Progress Properties: ", "ProgressProps", true, true, "PROGRESS_SCRIPT",
     "PROGRESS_ACTION"},
    {DOT_TREE, "Tree Properties: ", "TreeProps", true, false, "TREE_SCRIPT", ""},
    {DOT_PLUGIN, "Plugin Properties: ", "PluginProps", true, false, "PLUGIN_SCRIPT", ""},
};

constexpr const char* kPageCaptionPrefix = "Page Properties: ";
constexpr const char* kPageSettingsKey = "PageProps";
constexpr const char* kPageUndoName = "Page Properties";
constexpr const char* kPageScriptHelp = "PAGE_SCRIPT";

// Stands in while no runner is set: it shows nothing and reports a cancel. Handing back the start
// page as the last active one keeps the remembered page within the sheet's range.
class CCancellingRunner : public CPropSheetRunner {
 public:
  int Run(SPropSheetRun& run) override {
    run.lastActivePage = run.startPage;
    return 2;
  }
};

CCancellingRunner g_cancellingRunner;
// Null selects the cancelling runner. The pointer is stored without taking ownership, so a runner
// has to outlive its use here.
CPropSheetRunner* g_pRunner = nullptr;

// The roles the runner can show, in the table's order.
std::vector<SheetPageRole> Offered(const CPropSheetRunner& runner,
                                   const std::vector<SheetPageRole>& roles, int32_t kind) {
  std::vector<SheetPageRole> out;
  for (SheetPageRole r : roles)
    if (runner.Offers(r, kind)) out.push_back(r);
  return out;
}

// Gives a usable index even for an empty sheet: with 3 pages, 5 becomes 2 and -4 becomes 0, and
// with no pages the result is 0.
int ClampPage(int page, std::size_t count) {
  if (page < 0 || count == 0) return 0;
  return std::min(page, static_cast<int>(count) - 1);
}

// The settings a page's sheet edits, through the page's own XML writer and reader. Objects are
// not the sheet's to change, so they are neither restored nor recreated.
std::string TakePageSnapshot(CKivraMenuPage& page) {
  CKivraMenuPage::ObjectList objects;
  // The objects are moved aside so that the writer finds none, and moved back right after it.
  // Nothing may return between the two swaps, or the page would lose its objects.
  objects.swap(page.Objects);
  CXmlDocument doc;
  doc.AddElement("PAGE_BACKUP");
  const bool written = page.WriteXml(doc, false);
  page.Objects.swap(objects);
  // Empty, the snapshot restores nothing rather than half a page.
  return written ? doc.GetDocText() : std::string();
}

bool RestorePageSnapshot(CKivraMenuPage& page, const std::string& snapshot) {
  CXmlDocument doc;
  if (!doc.SetDocText(snapshot) || !doc.FindElement("PAGE_BACKUP")) return false;
  doc.ResetChildPosition();
  if (!doc.FindChildElement("Page")) return false;
  // The text is read into a separate page first, so a failed read leaves the real one unchanged.
  // Fields that are not copied below, such as the objects and the selection, keep their present
  // values.
  CKivraMenuPage saved;
  if (!saved.ReadXml(doc, false)) return false;
  page.FreeBackgroundCache();
  page.Name = saved.Name;
  page.BackgroundType = saved.BackgroundType;
  page.ImageStyle = saved.ImageStyle;
  page.TransitionEffect = saved.TransitionEffect;
  page.TransProps = saved.TransProps;
  page.ImageFile = saved.ImageFile;
  page.TopColor = saved.TopColor;
  page.BottomColor = saved.BottomColor;
  page.InheritObs = saved.InheritObs;
  page.InheritBG = saved.InheritBG;
  page.Events = std::move(saved.Events);
  return true;
}

// The holding page's selection by name, kept because a rename in the sheet can change the names it
// refers to.
struct SSelection {
  std::vector<std::string> selected;
  std::string dominant;
};

}  // namespace

const SObjectSheetLayout* FindObjectSheetLayout(int32_t kind) {
  for (const SObjectSheetLayout& l : kLayouts)
    if (l.kind == kind) return &l;
  return nullptr;
}

// The order here is the order of the sheet's pages, and start and last page numbers count along
// it. The same number can mean different pages: if the runner offers them all, 1 is Attributes for
// a button but QuickAction for a hotspot, which has no settings page.
std::vector<SheetPageRole> ObjectSheetPages(const SObjectSheetLayout& layout) {
  std::vector<SheetPageRole> roles;
  if (layout.hasSettingsPage) roles.push_back(SheetPageRole::Settings);
  roles.push_back(SheetPageRole::Attributes);
  if (layout.hasQuickAction) roles.push_back(SheetPageRole::QuickAction);
  roles.push_back(SheetPageRole::Script);
  return roles;
}

std::string SheetUndoName(const SObjectSheetLayout& layout) {
  std::string name = layout.captionPrefix;
  // "Button Properties: " becomes "Button Properties"; a prefix without that ending is used whole.
  if (name.size() >= 2 && name.compare(name.size() - 2, 2, ": ") == 0) name.resize(name.size() - 2);
  return name;
}

CPropSheetRunner& PropSheetRunner() { return g_pRunner ? *g_pRunner : g_cancellingRunner; }
void SetPropSheetRunner(CPropSheetRunner* runner) { g_pRunner = runner; }

// ---- Scripts of the project ----

void CProjectScriptsSnapshot::Take(const CDesignDoc& doc, const CKivraBaseObject* except) {
  // Owners are stored in visiting order with nothing to identify them: the project, then each page
  // followed by its objects. For a first page with two objects, the project is 0, the page 1, its
  // objects 2 and 3, and the next page 4. Restore has to walk in exactly this order.
  m_owners.clear();
  m_inherits.clear();
  // The excluded object is left to its own snapshot. Restore needs its address to skip it too, or
  // every owner after it would be matched one place off.
  m_pExcept = except;
  auto add = [this](const CEventList& events) {
    SOwner& owner = m_owners.emplace_back();
    for (const auto& e : events) {
      owner.names.push_back(e->Name);
      owner.scripts.push_back(e->Script);
    }
  };
  add(doc.m_projectInfo.Events);
  for (int i = 0; i < doc.GetPageCount(); ++i) {
    const CKivraMenuPage* page = doc.GetPage(i);
    m_inherits.push_back({page, page->InheritObs, page->InheritBG});
    add(page->Events);
    for (const auto& object : page->Objects)
      if (object.get() != except) add(object->Events);
  }
}

void CProjectScriptsSnapshot::Restore(CDesignDoc& doc) const {
  std::size_t next = 0;
  auto put = [this, &next](CEventList& events) {
    if (next >= m_owners.size()) return;
    // The slot is used up before the checks below, so an owner that is turned down does not shift
    // the ones after it.
    const SOwner& owner = m_owners[next++];
    if (owner.names.size() != events.size()) return;
    // All names are compared before any script is written, so an owner whose events no longer
    // match is left whole instead of partly restored.
    for (std::size_t i = 0; i < events.size(); ++i)
      if (events[i]->Name != owner.names[i]) return;
    for (std::size_t i = 0; i < events.size(); ++i)
      if (events[i]->Script != owner.scripts[i]) events[i]->Script = owner.scripts[i];
  };
  put(doc.m_projectInfo.Events);
  for (int i = 0; i < doc.GetPageCount(); ++i) {
    CKivraMenuPage* page = doc.GetPage(i);
    // The page's address must match as well as its position, so inherited names do not land on a
    // different page that has moved into this place.
    if (std::size_t(i) < m_inherits.size() && m_inherits[std::size_t(i)].page == page) {
      page->InheritObs = m_inherits[std::size_t(i)].objects;
      page->InheritBG = m_inherits[std::size_t(i)].background;
    }
    put(page->Events);
    for (auto& object : page->Objects)
      if (object.get() != m_pExcept) put(object->Events);
  }
}

// ---- The builder ----

CObjPropSheetBuilder::CObjPropSheetBuilder(CDesignDoc* doc) : m_pDoc(doc) {}

CObjPropSheetBuilder::~CObjPropSheetBuilder() = default;

CDesignDoc* CObjPropSheetBuilder::Doc() const { return m_pDoc ? m_pDoc : g_pDesignDoc; }

int CObjPropSheetBuilder::PageIndexOf(const CKivraMenuPage* page) const {
  const CDesignDoc* doc = Doc();
  if (!doc) return -1;
  for (int i = 0; i < doc->GetPageCount(); ++i)
    if (doc->GetPage(i) == page) return i;
  return -1;
}

int CObjPropSheetBuilder::PageIndexHolding(const CKivraBaseObject* object) const {
  const CDesignDoc* doc = Doc();
  if (!doc) return -1;
  for (int i = 0; i < doc->GetPageCount(); ++i)
    if (doc->GetPage(i)->ContainsObject(object)) return i;
  // A new object is not on a page yet: it goes to the current one.
  return doc->GetCurrentPageIndex();
}

const CCheckPointInfo* CObjPropSheetBuilder::RecordStep(CDesignDoc& doc, const std::string& name,
                                                        int pageIndex) const {
  // The front of the undo list is its most recent step.
  const auto newest = [&doc]() -> const CCheckPointInfo* {
    return doc.GetUndoList().empty() ? nullptr : doc.GetUndoList().front().get();
  };
  // The caller's step was recorded just before the sheet.
  if (m_bCheckpointTaken) return newest();
  const CCheckPointInfo* before = newest();
  // A rename in the sheet rewrites scripts beyond the page: the step keeps those too.
  doc.CreateCheckpoint(CP_OBJECT_RENAMED, name, false, CheckpointData(pageIndex), false);
  const CCheckPointInfo* after = newest();
  // The same front step as before means that no checkpoint was added. Returning null then keeps a
  // cancel from discarding an older, unrelated step.
  return after != before ? after : nullptr;
}

void CObjPropSheetBuilder::FinishRun(int result) {
  CDesignDoc* doc = Doc();
  if (!doc || !doc->Frame().HasMainFrame()) return;
  doc->Frame().UpdateProjectExplorer(3);
  // A confirmed sheet may have renamed the page, which the selector shows. The cancel path of
  // ShowPageProperties refreshes it itself when needed.
  if (result == 1) doc->Frame().RefreshPageSelector();
}

int CObjPropSheetBuilder::ShowObjectProperties(CKivraBaseObject* object, wxWindow* parent) {
  m_pParent = parent;
  if (!object) return 2;
  const SObjectSheetLayout* layout = FindObjectSheetLayout(object->Type);
  if (!layout) {
    platform::ShowMessageBox("Object properties not yet implemented for this object.",
                             platform::MessageButtons::Ok, platform::MessageIcon::None, {},
                             parent);
    return 2;
  }
  CDesignDoc* doc = Doc();
  CPropSheetRunner& runner = Runner();

  SPropSheetRun run;
  run.caption = layout->captionPrefix + object->Name;
  run.settingsKey = layout->settingsKey;
  run.pages = Offered(runner, ObjectSheetPages(*layout), object->Type);
  run.kind = object->Type;
  run.doc = doc;
  run.object = object;
  run.events = &object->Events;
  run.actions = &object->QuickActions;
  run.scriptHelpTopic = layout->scriptHelpTopic;
  run.actionHelpTopic = layout->actionHelpTopic;
  // A start page of -1 means the page remembered on the object. Clamping is needed because the
  // runner may offer fewer pages than when that number was stored.
  run.startPage = ClampPage(m_nStartPage == -1 ? object->LastPropertiesPage : m_nStartPage,
                            run.pages.size());
  run.startScriptTab = std::max(0, m_nStartScriptTab);
  run.parent = parent;

  // This run's undo step: the one recorded now, or the caller's, recorded just before.
  const CCheckPointInfo* step = nullptr;
  const int pageIndex = PageIndexHolding(object);
  if (doc) step = RecordStep(*doc, SheetUndoName(*layout), pageIndex);
  // Taken before the runner gets the object, since the run carries pointers to its live events and
  // actions.
  const std::string snapshot = TakeObjectSnapshot(*object);
  CProjectScriptsSnapshot scripts;
  SSelection selection;
  CKivraMenuPage* holder = doc ? doc->GetPage(pageIndex) : nullptr;
  if (doc) scripts.Take(*doc, object);
  if (holder) selection = {holder->Selected, holder->Dominant};

  // Any result other than 1 is folded into 2, so the code below has just two outcomes to handle.
  const int result = runner.Run(run) == 1 ? 1 : 2;
  if (result == 1) {
    object->LastScriptEvent = run.scriptTab;
    // These kinds reload or drop what they hold from their files, so that it follows the settings
    // just confirmed.
    switch (object->Type) {
      case DOT_BUTTON: static_cast<CKivraButtonObject*>(object)->LoadButtonFile(); break;
      case DOT_IMAGE: static_cast<CKivraImageObject*>(object)->FreeImage(); break;
      case DOT_TREE:
      case DOT_PLUGIN: object->ReloadResources(); break;
      default: break;
    }
    if (doc) {
      doc->SetModifiedFlag();
      // A new edit ends what was undone before it, as every other edit does.
      doc->ClearRedoList();
    }
  } else {
    const bool restored = RestoreObjectSnapshot(*object, snapshot);
    if (doc) {
      // The Attributes page renames the object's references as soon as it is left.
      scripts.Restore(*doc);
      // The selection goes back only if the same page is still at that index; the address
      // comparison avoids writing to another page.
      if (holder && doc->GetPage(pageIndex) == holder) {
        holder->Selected = selection.selected;
        holder->Dominant = selection.dominant;
      }
      // Without the snapshot the step is the only way back to the object as it was.
      if (restored && step) doc->DiscardUndoStep(step);
    }
  }
  // Set after the restore and for both outcomes, so that the sheet reopens on this page even after
  // a cancel.
  object->LastPropertiesPage = run.lastActivePage;
  FinishRun(result);
  return result;
}

int CObjPropSheetBuilder::ShowPageProperties(CKivraMenuPage* page, wxWindow* parent) {
  m_pParent = parent;
  if (!page) return 2;
  CDesignDoc* doc = Doc();
  CPropSheetRunner& runner = Runner();

  SPropSheetRun run;
  run.caption = kPageCaptionPrefix + page->Name;
  run.settingsKey = kPageSettingsKey;
  // A page has no object kind, so the runner is asked with -1.
  run.pages = Offered(runner, {SheetPageRole::PageSettings, SheetPageRole::Script}, -1);
  run.page = page;
  run.doc = doc;
  run.events = &page->Events;
  run.scriptHelpTopic = kPageScriptHelp;
  run.startPage = ClampPage(m_nStartPage == -1 ? page->LastPropertiesPage : m_nStartPage,
                            run.pages.size());
  run.startScriptTab = std::max(0, m_nStartScriptTab);
  run.parent = parent;

  const CCheckPointInfo* step = nullptr;
  const int pageIndex = PageIndexOf(page);
  // A page that is not in the document has index -1 and gets no undo step; a cancel then relies on
  // the snapshots alone.
  if (doc && pageIndex >= 0) step = RecordStep(*doc, kPageUndoName, pageIndex);
  // The whole page's settings, not only its events: the settings page writes them at OK, but
  // a Cancel must leave nothing of the run behind.
  const std::string snapshot = TakePageSnapshot(*page);
  // A rename rewrites the other pages' scripts and inheritance names as it happens.
  CProjectScriptsSnapshot elsewhere;
  // Nothing is excluded here. The page snapshot leaves out the page's objects, so their scripts
  // can only come back through this one.
  if (doc) elsewhere.Take(*doc, nullptr);
  const std::string name = page->Name;
  // Remembered so that a cancel can clear a modified mark set during the run without hiding
  // changes made before it.
  const bool wasModified = doc && doc->IsModified();

  const int result = runner.Run(run) == 1 ? 1 : 2;
  if (result == 1) {
    page->LastScriptEvent = run.scriptTab;
    if (doc) {
      doc->SetModifiedFlag();
      doc->ClearRedoList();
    }
  } else {
    // Has to be read before the snapshot puts the old name back, after which the two would be
    // equal.
    const bool renamed = page->Name != name;
    const bool restored = RestorePageSnapshot(*page, snapshot);
    if (doc) {
      // Runs after the page's own restore, because scripts are matched by event names and the
      // page's events must be the old ones again by then.
      elsewhere.Restore(*doc);
      if (!wasModified) doc->SetModifiedFlag(false);
      if (renamed) {
        // The tabs and the selector may still show the cancelled name, so they are refreshed once
        // the old one is back.
        doc->RefreshPageTabs();
        if (doc->Frame().HasMainFrame()) doc->Frame().RefreshPageSelector();
      }
    }
    // If the page could not be restored, the step stays in the undo list as the way back to its
    // earlier state.
    if (doc && restored && step) doc->DiscardUndoStep(step);
  }
  page->LastPropertiesPage = run.lastActivePage;
  FinishRun(result);
  return result;
}
