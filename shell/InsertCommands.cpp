/*
 * Turns an insertion command into a new object on the current page. The command id selects a table
 * row, the factory makes the object, and one of three paths completes it: a media file, a web
 * address or plain defaults. These paths place the object, give it its size and hand it to
 * AddNewObject, which records the undo step and selects it. Plug-in objects follow a path of their
 * own, because their size comes from the plug-in instance and their property sheet can still
 * cancel. The document's pending insertion point is shared state, used by one insertion and then
 * cleared.
 */
#include "shell/InsertCommands.h"

#include <algorithm>

#include "document/CheckPointInfo.h"
#include "document/DesignDoc.h"
#include "foundation/FlashMovieInfo.h"
#include "objects/DesignObjectFactory.h"
#include "objects/KivraButtonObject.h"
#include "objects/KivraFlashObject.h"
#include "objects/KivraImageObject.h"
#include "objects/KivraPluginObject.h"
#include "objects/KivraTextObject.h"
#include "objects/KivraVideoObject.h"
#include "objects/KivraWebObject.h"
#include "platform/framework/Prompt.h"
#include "shell/CommandBars.h"
#include "shell/CommandIds.h"
#include "shell/EditCommands.h"
#include "shell/StatusTextPane.h"

namespace {

struct SKindCommand {
  int command;
  int32_t kind;
  const char* undoName;
  const char* resourceType;  // null: no file asked
};

// Install and InsertObject both read this table, so a new row is registered and dispatched without
// further code. A row with a resource type also needs its kind handled in MeasureNaturalSize, or
// the insertion ends with false.
constexpr SKindCommand kKinds[] = {
    {cmd::kInsertButton, DOT_BUTTON, "Add Button object", "Buttons"},
    {cmd::kInsertLabel, DOT_LABEL, "Add Label object", nullptr},
    {cmd::kInsertParagraph, DOT_PARAGRAPH, "Add Paragraph object", nullptr},
    {cmd::kInsertImage, DOT_IMAGE, "Add Image object", "Images"},
    {cmd::kInsertVideo, DOT_VIDEO, "Add Video object", "Videos"},
    {cmd::kInsertFlash, DOT_FLASH, "Add Flash object", "Flash"},
    {cmd::kInsertWeb, DOT_WEB, "Add Web object", nullptr},
    {cmd::kInsertHotspot, DOT_HOTSPOT, "Add Hotspot object", nullptr},
    {cmd::kInsertInput, DOT_INPUT, "Add Input object", nullptr},
    {cmd::kInsertListBox, DOT_LISTBOX, "Add ListBox object", nullptr},
    {cmd::kInsertComboBox, DOT_COMBOBOX, "Add ComboBox object", nullptr},
    {cmd::kInsertProgress, DOT_PROGRESS, "Add Progress object", nullptr},
    {cmd::kInsertTree, DOT_TREE, "Add Tree object", nullptr},
};

// The caption settings a button takes from its file.

}  // namespace

// The button file must be loaded first; in an insertion MeasureNaturalSize does that.
void TakeButtonCaption(CKivraButtonObject& button) {
  const CButtonFile& file = button.ButtonFile;
  button.Caption = file.Text;
  button.Font.FontName = file.Face;
  button.Font.Height = PointSizeToLogicalHeight(file.Size);
  button.Font.Weight = file.Bold ? 700 : 400;
  button.Font.Italic = file.Italic ? 1 : 0;
  button.Font.Underline = file.Underline ? 1 : 0;
  button.Font.StrikeOut = file.Strikeout ? 1 : 0;
  button.Font.CharacterSet = static_cast<uint8_t>(file.CharSet);
  // The file's states run up, highlight, disabled, down, so the disabled colour comes before the
  // down colour.
  button.UpColor = file.States[0].FontColor;
  button.HighlightColor = file.States[1].FontColor;
  button.DisabledColor = file.States[2].FontColor;
  button.DownColor = file.States[3].FontColor;
  button.Cursor = 1;
}

void FitFlashObjectSize(bool opened, int& width, int& height) {
  // Zeroing both sides discards any stale size and leads to the 200 x 150 default.
  if (!opened) width = height = 0;
  FitInsertedVideoSize(width, height);
}

void FitInsertedVideoSize(int& width, int& height) {
  if (width == 0 && height == 0) {
    width = 200;
    height = 150;
    return;
  }
  // Only one side can be zero here: 300 x 0 becomes 300 x 20, while FitResetVideoSize turns the
  // same size into 200 x 150.
  width = std::max(width, 20);
  height = std::max(height, 20);
}

void FitResetVideoSize(int& width, int& height) {
  if (width == 0 || height == 0) {
    width = 200;
    height = 150;
  }
}

// Works from the object's rectangle, so that must be final before the call. An object of 320 x 240
// gets a WidthRatio of about 1.333 and a HeightRatio of 0.75.
void SetAspectRatios(CKivraBaseObject& object) {
  const double w = object.Right - object.Left, h = object.Bottom - object.Top;
  // A zero side has no ratio: unset rather than infinite.
  object.WidthRatio = w > 0 && h > 0 ? static_cast<float>(w / h) : -1.0f;
  object.HeightRatio = w > 0 && h > 0 ? static_cast<float>(h / w) : -1.0f;
}

// Reads the file name stored in the object, so that must be set before the call. The object's
// rectangle is left alone; the caller applies the returned size.
bool MeasureNaturalSize(CDesignDoc& doc, CKivraBaseObject& object, bool inserting, int& width,
                        int& height) {
  const CProjectResourceManager& resources = doc.m_projectResources;
  if (auto* button = dynamic_cast<CKivraButtonObject*>(&object)) {
    // The load stands first in the condition so that it also runs on a reset, where its failure
    // does not stop the measuring.
    if (!button->LoadButtonFile() && inserting) return false;
    button->ButtonFile.GetImageSize(width, height);
    return true;
  }
  if (auto* image = dynamic_cast<CKivraImageObject*>(&object)) {
    // Starting from -1 makes a size that was never filled in fail the check below.
    width = height = -1;
    GetImageFileSize(resources.GetAbsolutePath(image->Filename), width, height);
    if (width > 0 && height > 0) return true;
    if (!inserting) return false;
    // A new image with no readable size still gets a visible 100 x 100 box.
    width = height = 100;
    return true;
  }
  if (auto* flash = dynamic_cast<CKivraFlashObject*>(&object)) {
    CFlashMovieInfo movie;
    width = height = 0;
    const bool opened = movie.Open(resources.GetAbsolutePath(flash->Filename));
    if (opened) movie.GetFrameSize(&height, &width);
    FitFlashObjectSize(opened, width, height);
    return true;
  }
  if (auto* video = dynamic_cast<CKivraVideoObject*>(&object)) {
    int32_t w = 0, h = 0;
    doc.GetVideoFrameSize(resources.GetAbsolutePath(video->MovieFile), w, h,
                          inserting || video->ShowControls != 0);
    width = w;
    height = h;
    if (inserting) FitInsertedVideoSize(width, height);
    else FitResetVideoSize(width, height);
    return true;
  }
  return false;
}

void CInsertCommands::Install(CCommandRouter& r, std::shared_ptr<void> keepAlive) {
  // Each handler holds its own copy of keepAlive, so whatever it owns lives as long as the
  // handlers do.
  for (const SKindCommand& k : kKinds)
    r.SetHandler(k.command, [this, keepAlive](int id) { InsertObject(id); });
  r.SetRangeHandler(cmd::kInsertPluginFirst, cmd::kInsertPluginLast,
                    [this, keepAlive](int id) { InsertPluginObject(id); });
}

void CInsertCommands::NameAndPlace(CKivraBaseObject& object) const {
  object.Name = m_doc.MakeUniqueObjectName(object.Type);
  if (m_doc.m_bPendingInsert) {
    // The size is taken before Left and Top change. An object at (0, 0) of 80 x 20 placed at (150,
    // 40) ends with Right 230 and Bottom 60.
    const int32_t w = object.Right - object.Left, h = object.Bottom - object.Top;
    object.Left = m_doc.m_pendingInsertX;
    object.Top = m_doc.m_pendingInsertY;
    object.Right = object.Left + w;
    object.Bottom = object.Top + h;
  }
}

bool CInsertCommands::InsertObject(int commandId) {
  const SKindCommand* kind = nullptr;
  for (const SKindCommand& k : kKinds)
    if (k.command == commandId) kind = &k;
  if (!kind) return false;
  std::unique_ptr<CKivraBaseObject> object = CreateObjectOfType(kind->kind);
  bool inserted = false;
  if (object) {
    if (kind->resourceType) {
      inserted = InsertMediaObject(std::move(object), kind->resourceType, kind->undoName);
    } else if (auto* web = dynamic_cast<CKivraWebObject*>(object.get())) {
      // The dialog edits a copy, and the object takes the address only once it is accepted.
      std::string address = web->InitialPage;
      if (EditCommandHooks().AskWebAddress(m_pParent, address)) {
        NameAndPlace(*object);
        web->InitialPage = address;
        AddNewObject(std::move(object), kind->undoName);
        inserted = true;
      }
    } else {
      if (auto* label = dynamic_cast<CKivraTextObject*>(object.get())) {
        label->Text = "New Label";
        // Measured before placing, since NameAndPlace carries the width and height over to the
        // insertion point.
        const STextRect r = label->CalcTextSize();
        label->Right = r.right;
        label->Bottom = r.bottom;
      }
      NameAndPlace(*object);
      AddNewObject(std::move(object), kind->undoName);
      inserted = true;
    }
  }
  // Reached after a cancel or a failure too, so that a later menu command does not land at an old
  // context-menu point.
  m_doc.m_bPendingInsert = 0;
  return inserted;
}

// Owns the object until AddNewObject takes it, so each early return destroys it and leaves the
// page unchanged.
bool CInsertCommands::InsertMediaObject(std::unique_ptr<CKivraBaseObject> object,
                                        const std::string& type, const std::string& undoName) {
  std::string chosen;
  const std::string secondFolder = type == "Images" ? "Elements" : "";
  if (!EditCommandHooks().ChooseResourceFile(m_pParent, type, secondFolder, chosen)) return false;
  // Only Left and Top matter at this stage; Right and Bottom are set again once the file has been
  // measured.
  NameAndPlace(*object);
  std::string relative;
  if (!m_doc.m_projectResources.AddFileToResources(chosen, relative)) {
    platform::ShowMessageBox("Failed to add file \"" + chosen + "\"\nto resources.\n\n" +
                                 m_doc.m_projectResources.GetLastErrorText(),
                             platform::MessageButtons::Ok, platform::MessageIcon::Error, "Error",
                             m_pParent);
    return false;
  }
  // The path has to be in the object before MeasureNaturalSize, which opens the file through it.
  if (auto* b = dynamic_cast<CKivraButtonObject*>(object.get())) b->Filename = relative;
  else if (auto* i = dynamic_cast<CKivraImageObject*>(object.get())) i->Filename = relative;
  else if (auto* f = dynamic_cast<CKivraFlashObject*>(object.get())) f->Filename = relative;
  else if (auto* v = dynamic_cast<CKivraVideoObject*>(object.get())) v->MovieFile = relative;
  int width = 0, height = 0;
  if (!MeasureNaturalSize(m_doc, *object, true, width, height)) return false;
  object->Right = object->Left + width;
  object->Bottom = object->Top + height;
  if (auto* button = dynamic_cast<CKivraButtonObject*>(object.get())) TakeButtonCaption(*button);
  if (object->Type == DOT_VIDEO || object->Type == DOT_FLASH) SetAspectRatios(*object);
  AddNewObject(std::move(object), undoName);
  return true;
}

void CInsertCommands::RedrawObject(const CKivraBaseObject& object) {
  m_doc.Frame().InvalidatePageRect(object.Left - 10, object.Top - 10, object.Right + 10,
                                   object.Bottom + 10);
}

void CInsertCommands::AddNewObject(std::unique_ptr<CKivraBaseObject> object,
                                   const std::string& undoName) {
  CKivraMenuPage* page = m_doc.GetCurrentPage();
  // Without a page there is no state to record and nowhere to put the object.
  if (!page) return;
  // The checkpoint comes before the page changes, so that undo returns to the page without the
  // object.
  m_doc.CreateCheckpoint(CP_PAGE, undoName, false, m_doc.GetCurrentPageIndex(), false);
  // The move below empties the smart pointer, so the later steps use this plain one.
  CKivraBaseObject* added = object.get();
  page->Objects.push_back(std::move(object));
  m_doc.SetModifiedFlag();
  // Clearing first leaves the new object as the only one selected.
  m_doc.ClearSelection(-1);
  m_doc.SetPrimarySelection(added->Name, -1);
  m_doc.Frame().RefreshObjectBrowser();
  m_doc.Frame().UpdateProjectExplorer(1);
  EditCommandHooks().UpdateScrollSizes();
  if (added->Type == DOT_PLUGIN) EditCommandHooks().ReloadPluginActions();
  RedrawObject(*added);
}

// Needs both a listed plug-in file and a current page; without either, nothing is created and only
// the pending point is cleared.
bool CInsertCommands::InsertPluginObject(int commandId) {
  const CObjectPluginFile* file = m_doc.m_objectPluginFiles.FindByCommandId(commandId);
  CKivraMenuPage* page = m_doc.GetCurrentPage();
  bool inserted = false;
  if (file && page) {
    auto object = std::make_unique<CKivraPluginObject>();
    object->Name = m_doc.MakeUniqueObjectName(DOT_PLUGIN);
    object->DLLFile = m_doc.GetPluginRelativePath(file->Path);
    // The instance has to exist before its default size can be asked for.
    if (object->CreatePluginInstance()) {
      // Only an insertion that can happen gets a step; the sheet drops it again on Cancel.
      m_doc.CreateCheckpoint(CP_PAGE, "Add Plugin object", false, m_doc.GetCurrentPageIndex(),
                             false);
      const PluginSize size = object->Instance->GetDefaultSize();
      object->Left = m_doc.m_bPendingInsert ? m_doc.m_pendingInsertX : 0;
      object->Top = m_doc.m_bPendingInsert ? m_doc.m_pendingInsertY : 0;
      object->Right = object->Left + size.cx;
      object->Bottom = object->Top + size.cy;
      // The page receives the object only after the sheet is accepted; on Cancel it is destroyed
      // at the end of this block.
      if (EditCommandHooks().ShowObjectProperties(m_pParent, *object)) {
        CKivraBaseObject* added = object.get();
        page->Objects.push_back(std::move(object));
        m_doc.SetModifiedFlag();
        m_doc.Frame().RefreshObjectBrowser();
        m_doc.ClearSelection(-1);
        m_doc.SetPrimarySelection(added->Name, -1);
        m_doc.Frame().RefreshObjectBrowser();
        m_doc.Frame().UpdateProjectExplorer(1);
        EditCommandHooks().UpdateScrollSizes();
        EditCommandHooks().ReloadPluginActions();
        RedrawObject(*added);
        inserted = true;
      }
    }
  }
  m_doc.m_bPendingInsert = 0;
  return inserted;
}
