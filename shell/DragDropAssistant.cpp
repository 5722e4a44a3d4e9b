/*
 * Turns a resource file dropped on the design view into a change of the project: a new object, an
 * edited object, a script line, a background or a plain copy in the resource folders. Drop stores
 * the type, path and point, and the handler picked by type works from those members. Handlers
 * share the helpers for copying the file, asking the user and adding or selecting objects. The
 * undo checkpoint has to come before the change it covers, except for imported pages. The two
 * dialogs at the end ask a yes/no question and where to insert a script.
 */
#include "shell/DragDropAssistant.h"

#include <fstream>

#include <wx/artprov.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>
#include <wx/utils.h>

#include "document/CheckPointInfo.h"
#include "document/DesignDoc.h"
#include "foundation/FlashMovieInfo.h"
#include "foundation/Paths.h"
#include "foundation/ResizePropSheet.h"
#include "foundation/ScriptString.h"
#include "foundation/ShellHelpers.h"
#include "foundation/StringUtil.h"
#include "objects/DesignEditServices.h"
#include "objects/DesignObjectFactory.h"
#include "objects/DesignObjectType.h"
#include "objects/KivraButtonObject.h"
#include "objects/KivraFlashObject.h"
#include "objects/KivraImageObject.h"
#include "objects/KivraListBoxObject.h"
#include "objects/KivraParagraphObject.h"
#include "objects/KivraVideoObject.h"
#include "objects/KivraWebObject.h"
#include "platform/file/ReadFile.h"
#include "platform/framework/Prompt.h"
#include "platform/profile/Profile.h"
#include "shell/DesignView.h"
#include "shell/EditCommands.h"
#include "shell/InsertCommands.h"
#include "shell/StatusTextPane.h"

using platform::MessageButtons;
using platform::MessageIcon;

namespace {

// Lowers the case of text but not of end, so end must be given in lower case. A text shorter than
// the ending is turned down before compare, where the subtraction would otherwise wrap around.
bool EndsWithNoCase(const std::string& text, const char* end) {
  const std::string lower = AsciiLower(text);
  const std::string e = end;
  return lower.size() >= e.size() && lower.compare(lower.size() - e.size(), e.size(), e) == 0;
}

// The dropped file's relative path inside a Lua string literal. Backslashes are doubled, and a
// quote or line break in a file name (legal here) cannot end the literal.
std::string ScriptPath(const std::string& relative) { return EscapeScriptString(relative); }

std::string Format(const char* pattern, const std::string& value) {
  std::string out = pattern;
  // Replaces the first %s and does not scan the inserted value, so a percent sign in a file name
  // stays plain text. That would not hold if the value were used as a printf pattern.
  if (const auto at = out.find("%s"); at != std::string::npos) out.replace(at, 2, value);
  return out;
}

}  // namespace

void CDragDropAssistant::Reset() {
  m_strType.clear();
  m_strPath.clear();
  m_pagePoint = m_clientPoint = wxPoint(0, 0);
}

// A hitTest callback, when set, takes the place of the view's own test. Without either the result
// is null, which callers treat as a drop on empty space.
CKivraBaseObject* CDragDropAssistant::ObjectUnderPoint() const {
  if (hitTest) return hitTest(m_clientPoint);
  return g_pDesignView ? g_pDesignView->HitTestObject(m_clientPoint) : nullptr;
}

// True means the drop was dealt with, which includes a user who said no. False means an unknown
// type or a step that failed. The members are filled before the dispatch because the handlers take
// no path or point of their own.
bool CDragDropAssistant::Drop(const std::string& resourceType, const std::string& path,
                              wxPoint client) {
  m_strType = resourceType;
  m_strPath = path;
  m_clientPoint = client;
  const wxPoint scroll = g_pDesignView ? g_pDesignView->ScrollPosition() : wxPoint(0, 0);
  // Client to page coordinates: add the scroll offset, then take off where the page begins. A drop
  // at x 100 with the view scrolled by 50 and the page starting at 20 lands at page x 130.
  m_pagePoint = wxPoint(client.x + scroll.x - m_doc.m_pageRectInView[0],
                        client.y + scroll.y - m_doc.m_pageRectInView[1]);
  // Shift is read once here and passed on, so the choice between editing and adding cannot change
  // while a handler has a dialog open.
  const bool shift = shiftHeld ? shiftHeld() : wxGetKeyState(WXK_SHIFT);
  const std::string type = AsciiLower(resourceType);
  if (type == "images") return DropImage(shift);
  if (type == "buttons") return DropButton(shift);
  if (type == "audio") return DropAudio();
  if (type == "videos") return DropVideo(shift);
  if (type == "flash") return DropFlash(shift);
  if (type == "scripts") return DropScript();
  if (type == "docs") return DropDocument(shift);
  return false;
}

// On success relative holds the path the project stores for the file. Callers pass report as false
// where a failed copy should stay without a message.
bool CDragDropAssistant::CopyFile(std::string& relative, bool report) {
  if (m_doc.m_projectResources.AddFileToResources(m_strPath, relative)) return true;
  if (report)
    platform::ShowMessageBox("Failed to copy file to Resource directory:\n\n" + m_strPath,
                             MessageButtons::Ok, MessageIcon::None, "", g_pDesignView);
  return false;
}

// Decision is a three-way setting: 2 asks, 1 means no, and other values such as 0 mean yes. "Don't
// ask again" turns a 2 into 0 or 1 after the answer. A dialog that was not answered counts as no
// and leaves the setting alone.
bool CDragDropAssistant::Ask(int32_t& decision, const std::string& text, bool save) {
  if (decision == 1) return false;
  if (decision != 2) return true;
  int answer = 0;
  bool dontAsk = false;
  if (DesignEdit().AskDropQuestion(text, answer, dontAsk) != 1) return false;
  if (dontAsk) {
    decision = answer ? 0 : 1;
    if (save) m_doc.m_preferences.SaveAndReport();
  }
  return answer == 1;
}

void CDragDropAssistant::SelectAlone(CKivraBaseObject& object) {
  m_doc.ClearSelection(-1);
  // The object is selected by name, so it must already be on the current page under that name.
  m_doc.SetPrimarySelection(object.Name, -1);
  m_doc.Frame().InvalidateView(true);
}

// Takes over the object; without a current page it is destroyed and the result is false. The
// checkpoint is taken before the object joins the page, so undo returns to a page without it.
bool CDragDropAssistant::AddNewObject(std::unique_ptr<CKivraBaseObject> object,
                                      const std::string& undoName, int explorerMode) {
  CKivraMenuPage* page = m_doc.GetCurrentPage();
  if (!page) return false;
  m_doc.CreateCheckpoint(CP_PAGE, undoName, false, m_doc.GetCurrentPageIndex(), true);
  // The pointer is taken before the move. Moving the unique_ptr leaves the object at its address,
  // so it can still be selected below.
  CKivraBaseObject* added = object.get();
  page->Objects.push_back(std::move(object));
  m_doc.Frame().RefreshObjectBrowser();
  m_doc.Frame().UpdateProjectExplorer(explorerMode);
  m_doc.SetModifiedFlag();
  SelectAlone(*added);
  return true;
}

// Changes the object under the drop point in place of adding one. The type must match kind, which
// is what makes the static_cast in the callbacks valid. The file is copied before the checkpoint,
// so a failed copy leaves no undo step behind.
bool CDragDropAssistant::EditWithShift(
    int32_t kind, const std::string& undoName,
    const std::function<void(CKivraBaseObject&, const std::string&)>& set) {
  CKivraBaseObject* object = ObjectUnderPoint();
  if (!object || object->Type != kind) return false;
  std::string relative;
  if (!CopyFile(relative, true)) return false;
  m_doc.CreateCheckpoint(CP_PAGE, undoName, false, m_doc.GetCurrentPageIndex(), true);
  set(*object, relative);
  m_doc.SetModifiedFlag();
  SelectAlone(*object);
  return true;
}

CQXEvent* CDragDropAssistant::FindOnClickEvent(CKivraBaseObject* object, bool* found) {
  if (found) *found = false;
  if (!object) return nullptr;
  // The list may hold empty slots, hence the null test. The returned pointer belongs to the object
  // and is valid until its events change; found may be null when the caller wants just the event.
  for (auto& event : object->Events)
    if (event && event->Name == "On Click") {
      if (found) *found = true;
      return event.get();
    }
  return nullptr;
}

// Returns false, with no checkpoint made, when the object has no On Click event. The script text
// is replaced after the checkpoint, so undo brings the old script back.
bool CDragDropAssistant::AddScriptLine(CKivraBaseObject& object, const char* appended,
                                       const char* alone, const std::string& relative) {
  CQXEvent* event = FindOnClickEvent(&object, nullptr);
  if (!event) return false;
  m_doc.CreateCheckpoint(CP_PAGE, "Edit Object", false, m_doc.GetCurrentPageIndex(), true);
  std::string script = event->Script;
  while (!script.empty() && (script.back() == '\r' || script.back() == '\n')) script.pop_back();
  const std::string path = ScriptPath(relative);
  // Trailing line breaks were removed above and the appended form starts with its own, so the gap
  // stays the same however the old script ended. "A();\r\n\r\n" becomes "A();", a line break and
  // the new comment line. An empty script gets the form without the leading break.
  event->Script = script.empty() ? Format(alone, path) : script + Format(appended, path);
  m_doc.SetModifiedFlag();
  SelectAlone(object);
  return true;
}

// ---- Images and buttons ----

bool CDragDropAssistant::DropImage(bool shift) {
  // With shift the file replaces the picture of the image object under the point; its position and
  // size are not touched. The size checks and the background question below apply to new images.
  if (shift)
    return EditWithShift(DOT_IMAGE, "Edit Image Object",
                         [](CKivraBaseObject& o, const std::string& relative) {
                           auto& image = static_cast<CKivraImageObject&>(o);
                           image.Filename = relative;
                           image.LoadImage();
                         });
  int w = -1, h = -1;
  GetImageFileSize(m_strPath, w, h);
  // A file whose size cannot be read is no image to place.
  if (w <= 0 || h <= 0) return false;
  const int64_t pageW = m_doc.m_projectInfo.Width, pageH = m_doc.m_projectInfo.Height;
  CAppPreferences& prefs = m_doc.m_preferences;
  // Compares areas in 64 bits, so large pictures do not overflow. On a 640 x 480 page with a
  // threshold of 50, the limit is 153600 pixels: a 500 x 400 picture with 200000 goes the
  // background way, a 300 x 200 one does not.
  if (int64_t(w) * h > pageW * pageH * prefs.ThresholdPercent / 100 && prefs.EnableIBB) {
    bool background = true;
    if (prefs.ShowPromptIBB) {
      const std::string text = "Do you want to set this image (" + NameOfPath(m_strPath) +
                               ") as your page background?";
      int answer = 0;
      bool dontAsk = false;
      // A question closed without an answer counts as no, and the picture is then placed as an
      // object.
      background = DesignEdit().AskDropQuestion(text, answer, dontAsk) == 1 && answer == 1;
      if (dontAsk) {
        // A remembered yes switches off the question, so later large pictures become the
        // background unasked. A remembered no switches off the whole background offer.
        if (answer) prefs.ShowPromptIBB = 0;
        else prefs.EnableIBB = 0;
        prefs.SaveAndReport();
      }
    }
    if (background) {
      CKivraMenuPage* page = m_doc.GetCurrentPage();
      if (!page) return false;
      m_doc.CreateCheckpoint(CP_PAGE, "change Page background", false,
                             m_doc.GetCurrentPageIndex(), true);
      std::string relative;
      if (!CopyFile(relative, true)) return false;
      page->ImageFile = relative;
      // Types 0 and 1 change to 2 so that the new picture is used; a page with another type keeps
      // it.
      if (page->BackgroundType == 0 || page->BackgroundType == 1) page->BackgroundType = 2;
      page->LoadBackgroundImage();
      m_doc.SetModifiedFlag();
      m_doc.Frame().InvalidateView(true);
      return true;
    }
  }
  // Shrinks the picture to the page while keeping its proportions, height first and then width
  // with the already reduced values. On a 640 x 480 page, 2000 x 500 becomes 1920 x 480 and then
  // 640 x 160. A picture that fits is not enlarged.
  if (pageH < h) {
    w = int(RoundToNearest(double(pageH) * w / h));
    h = int(pageH);
  }
  if (pageW < w) {
    h = int(RoundToNearest(double(pageW) * h / w));
    w = int(pageW);
  }
  auto image = std::make_unique<CKivraImageObject>();
  image->Name = m_doc.MakeUniqueObjectName(DOT_IMAGE);
  image->Left = m_pagePoint.x;
  image->Top = m_pagePoint.y;
  image->Right = image->Left + w;
  image->Bottom = image->Top + h;
  std::string relative;
  if (!CopyFile(relative, true)) return false;
  image->Filename = relative;
  image->LoadImage();
  image->Cursor = 0;
  // A file whose header gave a size can still fail to load. Testing here keeps an object without a
  // picture off the page.
  if (!image->PlainImage.IsValid()) return false;
  return AddNewObject(std::move(image), "new Image Object");
}

bool CDragDropAssistant::DropButton(bool shift) {
  if (shift)
    return EditWithShift(DOT_BUTTON, "Edit Button Object",
                         [](CKivraBaseObject& o, const std::string& relative) {
                           auto& button = static_cast<CKivraButtonObject&>(o);
                           button.Filename = relative;
                           button.LoadButtonFile();
                         });
  auto button = std::make_unique<CKivraButtonObject>();
  button->Name = m_doc.MakeUniqueObjectName(DOT_BUTTON);
  button->Left = m_pagePoint.x;
  button->Top = m_pagePoint.y;
  std::string relative;
  if (!CopyFile(relative, true)) return false;
  button->Filename = relative;
  // The button file has to be loaded before its size can be read, and a failed load ends the drop
  // before the page is touched.
  if (!button->LoadButtonFile()) return false;
  int w = 0, h = 0;
  button->ButtonFile.GetImageSize(w, h);
  // A button file that gives no usable size gets 150 x 50, so the object can still be seen and
  // selected.
  if (w <= 0 || h <= 0) w = 150, h = 50;
  button->Right = button->Left + w;
  button->Bottom = button->Top + h;
  TakeButtonCaption(*button);
  return AddNewObject(std::move(button), "new button Object");
}

// ---- Audio, video, Flash, scripts ----

bool CDragDropAssistant::DropAudio() {
  CAppPreferences& prefs = m_doc.m_preferences;
  CKivraBaseObject* object = ObjectUnderPoint();
  bool hasClick = false;
  FindOnClickEvent(object, &hasClick);
  // An object with an On Click event gets an Audio.Load line. An object without one is treated
  // like empty space, and the file is offered as background music instead.
  if (object && hasClick) {
    if (!Ask(prefs.AddAudioLoadAction,
             "Would you like to add an Audio.Load action this object's On Click event?", true))
      return true;
    std::string relative;
    if (!CopyFile(relative, false)) return false;
    // The result can be ignored, since the test above has already found the event this call needs.
    AddScriptLine(*object,
                  "\r\n-- Added by the Drag and Drop Assistant\r\nAudio.Load(CHANNEL_NARRATION, "
                  "\"%s\", true, false);\r\n",
                  "-- Added by the Drag and Drop Assistant\r\nAudio.Load(CHANNEL_NARRATION, "
                  "\"%s\", true, false);\r\n",
                  relative);
    return true;
  }
  if (!Ask(prefs.BackMusicDecision,
           "Would you like to add this audio file to the Background Music for this project?",
           true))
    return true;
  std::string relative;
  if (!CopyFile(relative, false)) return false;
  // The track list belongs to the project and not to a page, so the checkpoint covers the project
  // settings and carries no page index.
  m_doc.CreateCheckpoint(CP_PROJECT_SETTINGS, "Project Audio Settings", false, {}, true);
  m_doc.m_projectInfo.BackgroundMusic.Tracks.push_back(relative);
  m_doc.SetModifiedFlag();
  return true;
}

bool CDragDropAssistant::DropVideo(bool shift) {
  if (shift)
    return EditWithShift(DOT_VIDEO, "Edit Video Object",
                         [](CKivraBaseObject& o, const std::string& relative) {
                           auto& video = static_cast<CKivraVideoObject&>(o);
                           video.MovieFile = relative;
                           video.ReloadResources();
                         });
  auto video = std::make_unique<CKivraVideoObject>();
  video->Name = m_doc.MakeUniqueObjectName(DOT_VIDEO);
  video->Left = m_pagePoint.x;
  video->Top = m_pagePoint.y;
  std::string relative;
  if (!CopyFile(relative, true)) return false;
  video->MovieFile = relative;
  int32_t w = 0, h = 0;
  // The frame size is read from the dropped file itself and sets the object's right and bottom
  // edges from the drop point.
  m_doc.GetVideoFrameSize(m_strPath, w, h, false);
  video->Right = video->Left + w;
  video->Bottom = video->Top + h;
  video->Cursor = 0;
  return AddNewObject(std::move(video), "new Video Object", 0);
}

bool CDragDropAssistant::DropFlash(bool shift) {
  if (shift)
    return EditWithShift(DOT_FLASH, "Edit Flash Object",
                         [](CKivraBaseObject& o, const std::string& relative) {
                           auto& flash = static_cast<CKivraFlashObject&>(o);
                           flash.Filename = relative;
                           flash.ReloadResources();
                         });
  // A no to the version question ends the drop as handled, before anything is copied or created.
  if (!ConfirmFlashVersion(m_strPath)) return true;
  auto flash = std::make_unique<CKivraFlashObject>();
  flash->Name = m_doc.MakeUniqueObjectName(DOT_FLASH);
  flash->Left = m_pagePoint.x;
  flash->Top = m_pagePoint.y;
  std::string relative;
  if (!CopyFile(relative, true)) return false;
  flash->Filename = relative;
  CFlashMovieInfo movie;
  if (!movie.Open(m_strPath)) return false;
  int w = 0, h = 0;
  movie.GetFrameSize(&h, &w);
  // Adjusts w and h in place, so it must run before the edges are worked out from them.
  FitFlashObjectSize(true, w, h);
  flash->Right = flash->Left + w;
  flash->Bottom = flash->Top + h;
  flash->Cursor = 1;
  return AddNewObject(std::move(flash), "new Flash Object");
}

// The copy comes before the question, so the script ends up in the resource folder even when the
// user does not want it loaded.
bool CDragDropAssistant::DropScript() {
  std::string relative;
  if (!CopyFile(relative, true)) return false;
  const std::string name = NameOfPath(m_strPath);
  std::string& globals = m_doc.m_projectInfo.Globals.Script;
  // The name is searched without regard to case anywhere in the global script. A hit means the
  // script is taken as mentioned already, and no second line is offered.
  if (AsciiLower(globals).find(AsciiLower(name)) != std::string::npos) return true;
  const std::string line = "Application.LoadScript(\"" + EscapeScriptString(name) + "\");";
  // Only remembered for this run.
  if (!Ask(m_doc.m_preferences.DroppedModule,
           "Would you like an\r\n" + line + "\r\nline added to your Global Functions?", false))
    return true;
  m_doc.CreateCheckpoint(CP_PROJECT_SETTINGS, "Project Global Settings", false, {}, true);
  // Goes in front of the existing text, so the script is loaded before the global code below it
  // runs and may use its functions.
  globals = line + "\r\n" + globals;
  m_doc.SetModifiedFlag();
  return true;
}

// ---- Documents ----

bool CDragDropAssistant::DropDocument(bool shift) {
  // A handler that returns false lets the file fall through to GeneralDocument, so it can still be
  // kept as an ordinary document. A text of 400000 bytes, for instance, shows the size message
  // first and is then treated that way.
  if (EndsWithNoCase(m_strPath, ".htm") || EndsWithNoCase(m_strPath, ".html")) {
    if (DropWebPage(shift)) return true;
  } else if (EndsWithNoCase(m_strPath, ".txt") || EndsWithNoCase(m_strPath, ".text")) {
    if (DropText(shift)) return true;
  } else if (EndsWithNoCase(m_strPath, ".xpg")) {
    if (DropPageFile()) return true;
  } else if (EndsWithNoCase(m_strPath, ".mp3")) {
    // Uses the same values as Ask: 2 asks, 1 means no, 0 means yes. It is kept in the profile
    // instead of the project preferences. A yes goes on to GeneralDocument like other files.
    int decision = platform::profile::GetInt("Preferences", "MP3DropAction", 2);
    if (decision == 2) {
      int answer = 0;
      bool dontAsk = false;
      DesignEdit().AskDropQuestion(
          "Due to costly licensing issues, this product does not support the MP3 audio format. "
          "Instead, we recommend that you use the Ogg Vorbis audio format. Would you like to add "
          "this file to your project?",
          answer, dontAsk);
      if (dontAsk) platform::profile::RememberInt("Preferences", "MP3DropAction", answer ? 0 : 1);
      // Closing the question gives answer 0 and therefore 1 here, so the file is left out for this
      // drop; with no "don't ask" set, the next MP3 asks again.
      decision = answer ? 0 : 1;
    }
    if (decision == 1) return true;
  }
  return GeneralDocument();
}

// Offers a File.Open line when the object under the point has an On Click event; otherwise the
// matter is whether to copy the file into the project. Declining counts as handled in both cases.
bool CDragDropAssistant::GeneralDocument() {
  CAppPreferences& prefs = m_doc.m_preferences;
  CKivraBaseObject* object = ObjectUnderPoint();
  bool hasClick = false;
  FindOnClickEvent(object, &hasClick);
  if (object && hasClick) {
    if (!Ask(prefs.AddFileOpenAction,
             "Would you like to add a File.Open action to this object's On Click event?", true))
      return true;
    std::string relative;
    if (!CopyFile(relative, true)) return false;
    AddScriptLine(*object,
                  "\r\n-- Added by the Drag and Drop Assistant\r\nFile.Open(\"%s\");\r\n",
                  "-- Added by the Drag and Drop Assistant\r\nFile.Open(\"%s\");\r\n", relative);
    return true;
  }
  if (prefs.UnRecFileDropDecision == 1) return true;
  if (prefs.UnRecFileDropDecision == 2) {
    // A file that already lies in the project's resource folders needs no copy, so the question is
    // skipped.
    if (m_doc.m_projectResources.IsInResourceFolders(m_strPath)) return true;
    int32_t decision = 2;
    if (!Ask(decision, "Would you like to add this file to this projects Docs folder?", false))
      return true;
    if (decision != 2) {
      prefs.UnRecFileDropDecision = decision;
      prefs.SaveAndReport();
    }
  }
  std::string relative;
  return CopyFile(relative, true);
}

bool CDragDropAssistant::DropWebPage(bool shift) {
  if (shift)
    return EditWithShift(DOT_WEB, "Edit Web Object",
                         [](CKivraBaseObject& o, const std::string& relative) {
                           static_cast<CKivraWebObject&>(o).InitialPage = relative;
                         });
  auto web = std::make_unique<CKivraWebObject>();
  web->Name = m_doc.MakeUniqueObjectName(DOT_WEB);
  web->Left = m_pagePoint.x;
  web->Top = m_pagePoint.y;
  std::string relative;
  if (!CopyFile(relative, true)) return false;
  web->InitialPage = relative;
  // A page file has no size of its own to take over, so the new object starts at 200 x 150 from
  // the drop point.
  web->Right = web->Left + 200;
  web->Bottom = web->Top + 150;
  return AddNewObject(std::move(web), "new Web Object");
}

// The file is read once before the ways part: without shift it becomes a new paragraph, with shift
// it replaces the text of a paragraph or the items of a list box. Other objects, or none under the
// point, give false.
bool CDragDropAssistant::DropText(bool shift) {
  std::string text;
  {
    // A FIFO or a device never opens, as a folder does not.
    const platform::CFileDescriptor checked(
        platform::OpenRegularFile(StoredToNativePath(m_strPath)));
    std::ifstream in;
    // The stream is opened through the descriptor that passed the check, so both concern the same
    // file. For that reason the descriptor must stay open until the stream has been opened.
    if (checked.IsOpen()) in.open(platform::DescriptorPath(checked.Get()), std::ios::binary);
    if (in) {
      in.seekg(0, std::ios::end);
      const std::streamoff size = in.tellg();
      // The size is found by seeking to the end, before anything is read into memory. Exactly
      // 350000 bytes is still accepted.
      if (size > 350000) {
        platform::ShowMessageBox("The specified file is too large to be imported.",
                                 MessageButtons::Ok, MessageIcon::Warning, "Error Importing File",
                                 g_pDesignView);
        return false;
      }
      in.seekg(0);
      text.assign(std::istreambuf_iterator<char>(in), {});
      // The text ends at a zero byte, as a text box would take it.
      if (const auto zero = text.find('\0'); zero != std::string::npos) text.erase(zero);
    }
  }
  if (shift) {
    CKivraBaseObject* object = ObjectUnderPoint();
    if (!object) return false;
    if (object->Type == DOT_PARAGRAPH) {
      std::string relative;
      if (!CopyFile(relative, true)) return false;
      m_doc.CreateCheckpoint(CP_PAGE, "Edit Paragraph Object", false, m_doc.GetCurrentPageIndex(),
                             true);
      static_cast<CKivraParagraphObject*>(object)->Text = text;
      m_doc.SetModifiedFlag();
      SelectAlone(*object);
      return true;
    }
    if (object->Type == DOT_LISTBOX) {
      std::string relative;
      if (!CopyFile(relative, true)) return false;
      m_doc.CreateCheckpoint(CP_PAGE, "Edit ListBox Object", false, m_doc.GetCurrentPageIndex(),
                             true);
      auto* list = static_cast<CKivraListBoxObject*>(object);
      list->Items.clear();
      size_t start = 0;
      // Cuts the text at "\r\n". "a\r\n\r\nb\r\n" gives "a", an empty item and "b": empty lines
      // inside are kept, but the empty rest after the last break adds no item. A lone "\n" does
      // not split.
      while (start <= text.size()) {
        size_t end = text.find("\r\n", start);
        if (end == std::string::npos) end = text.size();
        if (end > start || end < text.size())
          list->Items.push_back(std::make_unique<CListBoxItem>(text.substr(start, end - start), ""));
        start = end + 2;
      }
      // Sorting follows once the whole list is filled, and the reload comes after it so that it
      // works from the final order.
      if (list->Sort) SortListBoxItems(list->Items);
      list->ReloadResources();
      m_doc.SetModifiedFlag();
      SelectAlone(*object);
      return true;
    }
    return false;
  }
  auto paragraph = std::make_unique<CKivraParagraphObject>();
  paragraph->Name = m_doc.MakeUniqueObjectName(DOT_PARAGRAPH);
  paragraph->Left = m_pagePoint.x;
  paragraph->Top = m_pagePoint.y;
  std::string relative;
  if (!CopyFile(relative, true)) return false;
  paragraph->Text = text;
  paragraph->Right = paragraph->Left + 200;
  paragraph->Bottom = paragraph->Top + 150;
  return AddNewObject(std::move(paragraph), "new Paragraph Object");
}

// Imports the file's pages behind the last page. The list of new slots counts on from there: with
// 3 pages and 2 imported, last is 2 and the slots are 3 and 4. Nothing imported means false and no
// checkpoint.
bool CDragDropAssistant::DropPageFile() {
  const int last = m_doc.GetPageCount() - 1;
  const int added = m_doc.ImportPages(m_strPath, last, false);
  if (added <= 0) return false;
  // Recorded once the pages are in, as Insert Page does: undo takes them out again.
  std::vector<int32_t> slots;
  for (int i = 0; i < added; ++i) slots.push_back(last + 1 + i);
  m_doc.CreateCheckpoint(CP_PAGES_ADDED, "insert page", false, slots, true);
  // The imported pages are at the end, so the highest index shows the last of them. The tabs are
  // rebuilt after this so that they mark the right page.
  m_doc.SetCurrentPage(m_doc.GetPageCount() - 1, true);
  m_doc.SetModifiedFlag();
  m_doc.RefreshPageTabs();
  return true;
}

// ---- The two small dialogs ----

CDropQuestionDlg::CDropQuestionDlg(wxWindow* parent, const std::string& text)
    : wxDialog(parent, IDD, "Drag and Drop Assistant"), m_strText(text) {
  auto* top = new wxBoxSizer(wxVERTICAL);
  auto* row = new wxBoxSizer(wxHORIZONTAL);
  row->Add(new wxStaticBitmap(this, 1341, wxArtProvider::GetBitmap(wxART_QUESTION, wxART_MESSAGE_BOX)),
           0, wxRIGHT, 10);
  auto* label = new wxStaticText(this, IDC_TEXT, wxString::FromUTF8(text));
  label->Wrap(380);
  row->Add(label, 1, wxALIGN_CENTER_VERTICAL);
  top->Add(row, 0, wxEXPAND | wxALL, 12);
  m_pDontAsk = new wxCheckBox(this, IDC_DONT_ASK, "&Don't ask me again");
  top->Add(m_pDontAsk, 0, wxLEFT | wxRIGHT, 12);
  auto* buttons = new wxBoxSizer(wxHORIZONTAL);
  auto* yes = new wxButton(this, IDC_YES, "&Yes");
  auto* no = new wxButton(this, IDC_NO, "&No");
  buttons->Add(yes, 0, wxRIGHT, 6);
  buttons->Add(no, 0);
  top->Add(buttons, 0, wxALIGN_RIGHT | wxALL, 12);
  SetSizerAndFit(top);
  CentreOnOwner(*this);
  yes->SetDefault();
  yes->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Close(1); });
  no->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Close(0); });
  // Escape acts like a click on No, so it ends in Close(0) and counts as an answer, with the check
  // box taken into account. Enter presses Yes, the default button.
  SetEscapeId(IDC_NO);
}

void CDropQuestionDlg::Close(int answer) {
  // Both results are stored before EndModal, because RunDropQuestion reads them as soon as
  // ShowModal returns. The modal result is wxID_OK for yes and no alike; it says that an answer
  // was given, not which one.
  m_nAnswer = answer;
  m_bDontAsk = m_pDontAsk->GetValue() ? 1 : 0;
  EndModal(wxID_OK);
}

int RunDropQuestion(wxWindow* parent, const std::string& text, int& answer, bool& dontAskAgain) {
  CDropQuestionDlg dlg(parent, text);
  const bool closed = dlg.ShowModal() == wxID_OK;
  // Without an answer both outputs are still set, to 0 and false, so callers do not see leftover
  // values and nothing is remembered.
  answer = closed ? dlg.m_nAnswer : 0;
  dontAskAgain = closed && dlg.m_bDontAsk;
  return closed ? 1 : 0;
}

CScriptDropDlg::CScriptDropDlg(wxWindow* parent) : wxDialog(parent, IDD, "Insert Script File") {
  auto* top = new wxBoxSizer(wxVERTICAL);
  // wxRB_GROUP on the first button starts the group that the other two join, so choosing one
  // clears the others. The position in m_pChoices is the number kept in m_nChoice: 0 after, 1
  // before, 2 replace.
  m_pChoices[0] = new wxRadioButton(this, IDC_AFTER, "Insert the file &after the existing script",
                                    wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
  m_pChoices[1] = new wxRadioButton(this, IDC_BEFORE, "Insert the file &before the existing script");
  m_pChoices[2] = new wxRadioButton(this, IDC_REPLACE, "&Replace the existing script");
  for (wxRadioButton* r : m_pChoices) top->Add(r, 0, wxLEFT | wxRIGHT | wxTOP, 12);
  top->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 12);
  SetSizerAndFit(top);
  CentreOnOwner(*this);
}

// wxWidgets calls this when the dialog is initialised, so m_nChoice has to be set before the
// dialog is shown. A value outside 0 to 2 matches none of the buttons.
bool CScriptDropDlg::TransferDataToWindow() {
  for (int i = 0; i < 3; ++i) m_pChoices[i]->SetValue(m_nChoice == i);
  return true;
}

bool CScriptDropDlg::TransferDataFromWindow() {
  // Starts at -1 so that an earlier choice cannot survive if no button is set. The standard OK
  // handling calls this; Cancel does not, and m_nChoice then keeps its old value.
  m_nChoice = -1;
  for (int i = 0; i < 3; ++i)
    if (m_pChoices[i]->GetValue()) m_nChoice = i;
  return true;
}
