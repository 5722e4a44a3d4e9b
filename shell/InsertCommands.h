#pragma once
// The Object menu's insertion commands: one object of a kind with its defaults, a unique name,
// placed at the context-menu point or at (0, 0), added as the page's front-most object and
// selected alone, all as one undo step named after the kind. Button, image, video and Flash
// objects first ask for their media file and take their size from it; the web object asks for
// its address; a plug-in object shows its property sheet.
#include <cstdint>
#include <memory>
#include <string>

class CCommandRouter;
class CDesignDoc;
class CKivraBaseObject;
class CKivraButtonObject;
class wxWindow;

// The sizes the media kinds take from their files (width by height).
// A Flash movie's frame size: each side at least 20; both zero, or a movie that cannot be
// opened, give 200 x 150.
void FitFlashObjectSize(bool opened, int& width, int& height);
// A new video object's size: both zero give 200 x 150, otherwise each side at least 20.
void FitInsertedVideoSize(int& width, int& height);
// A video object's reset size: 200 x 150 when either side is zero.
void FitResetVideoSize(int& width, int& height);
// The natural size of a button, image, Flash or video object from its media file; false for
// other kinds, for an image whose file cannot be read when resetting (the object keeps its
// size then) and for a button file that cannot be loaded when inserting.
bool MeasureNaturalSize(CDesignDoc& doc, CKivraBaseObject& object, bool inserting, int& width,
                        int& height);
// The caption, its font and colours and the hand cursor from the button's loaded file.
void TakeButtonCaption(CKivraButtonObject& button);
// WidthRatio = width / height, HeightRatio = height / width; -1 (not set) for a zero side.
void SetAspectRatios(CKivraBaseObject& object);

class CInsertCommands {
 public:
  explicit CInsertCommands(CDesignDoc& doc, wxWindow* parent = nullptr)
      : m_doc(doc), m_pParent(parent) {}

  void Install(CCommandRouter& router, std::shared_ptr<void> keepAlive = {});

  // The kind's command (32784... 33262); false when nothing was inserted.
  bool InsertObject(int commandId);
  // The plug-in command of the document's plug-in file list (20300-20700).
  bool InsertPluginObject(int commandId);
  // The common last stage: the undo step, the object at the page's front, selected alone.
  void AddNewObject(std::unique_ptr<CKivraBaseObject> object, const std::string& undoName);

 private:
  void NameAndPlace(CKivraBaseObject& object) const;
  bool InsertMediaObject(std::unique_ptr<CKivraBaseObject> object, const std::string& type,
                         const std::string& undoName);
  void RedrawObject(const CKivraBaseObject& object);

  CDesignDoc& m_doc;
  wxWindow* m_pParent;
};
