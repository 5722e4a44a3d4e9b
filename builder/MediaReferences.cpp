/*
 * Lists the path fields of objects, pages and project settings as entries that point back into the
 * data they came from. Through Path a caller reads or rewrites the stored string in place, so a
 * list is valid only while its source lives and, for the music tracks, while their container is
 * not resized. Used tells whether the current settings make the file matter, while NamesFile
 * judges the kind and the path and ignores Used.
 */
#include "builder/MediaReferences.h"

#include <cctype>

#include "document/KivraMenuPage.h"
#include "document/KivraProjectInfo.h"
#include "objects/DesignObjectType.h"
#include "objects/KivraButtonObject.h"
#include "objects/KivraFlashObject.h"
#include "objects/KivraHotspotObject.h"
#include "objects/KivraImageObject.h"
#include "objects/KivraParagraphObject.h"
#include "objects/KivraPluginObject.h"
#include "objects/KivraTextObject.h"
#include "objects/KivraTreeObject.h"
#include "objects/KivraVideoObject.h"
#include "objects/KivraWebObject.h"

namespace {

// The mode in which an object's own sound file counts. In other modes the path is still listed,
// but with Used false.
constexpr int kCustomSoundMode = 2;

// The modes are passed as values because the hotspot spells its mode fields differently from the
// other objects. Mind the order: the over mode comes first in the parameters, while the click
// entry is pushed first.
template <class T>
void AddSounds(std::vector<SMediaReference>& refs, T& o, int32_t overMode, int32_t clickMode) {
  refs.push_back({&o.MouseClickSound, "MouseClickSound", "Custom Mouse Click Sound",
                  EMediaKind::Sound, clickMode == kCustomSoundMode});
  refs.push_back({&o.MouseOverSound, "MouseOverSound", "Custom Mouse Over Sound",
                  EMediaKind::Sound, overMode == kCustomSoundMode});
}

// Gives null when the object's class does not fit its Type, and the switch in
// ObjectMediaReferences then lists nothing for it.
template <class T>
T* As(CKivraBaseObject& o) {
  return dynamic_cast<T*>(&o);
}

}  // namespace

bool IsWebAddress(const std::string& page) {
  if (page.compare(0, 4, "www.") == 0 || page.compare(0, 4, "WWW.") == 0) return true;
  // A scheme: two or more letters, digits, '+', '-' or '.' before a colon (one letter would be
  // a drive).
  std::size_t i = 0;
  // The cast matters: isalnum is undefined for negative values, which bytes above 127 have where
  // char is signed.
  while (i < page.size() && (std::isalnum(static_cast<unsigned char>(page[i])) || page[i] == '+' ||
                             page[i] == '-' || page[i] == '.'))
    ++i;
  return i >= 2 && i < page.size() && page[i] == ':' &&
         std::isalpha(static_cast<unsigned char>(page[0]));
}

bool NamesFile(const SMediaReference& ref) {
  // Path must not be null; the functions below set it in every entry they make.
  if (ref.Path->empty() || ref.Kind == EMediaKind::SkinName) return false;
  // Tests the current text again instead of relying on Used, so the answer stays right after the
  // path was rewritten.
  return ref.Kind != EMediaKind::WebPage || !IsWebAddress(*ref.Path);
}

std::vector<SMediaReference> ObjectMediaReferences(CKivraBaseObject& object) {
  std::vector<SMediaReference> refs;
  switch (object.Type) {
    case DOT_BUTTON:
      if (auto* b = As<CKivraButtonObject>(object)) {
        refs.push_back({&b->Filename, "Filename", "Button File", EMediaKind::Button});
        AddSounds(refs, *b, b->MouseOverSndMode, b->MouseClickSndMode);
      }
      break;
    case DOT_LABEL:
      if (auto* l = As<CKivraTextObject>(object))
        AddSounds(refs, *l, l->MouseOverSndMode, l->MouseClickSndMode);
      break;
    case DOT_PARAGRAPH:
      if (auto* p = As<CKivraParagraphObject>(object)) {
        // A skin set's name, which the build resolves to the skin's own files.
        refs.push_back({&p->SBSkin, "SBSkin", "Scroll Bar Skin", EMediaKind::SkinName, false});
        AddSounds(refs, *p, p->MouseOverSndMode, p->MouseClickSndMode);
      }
      break;
    case DOT_IMAGE:
      if (auto* i = As<CKivraImageObject>(object)) {
        refs.push_back({&i->Filename, "Filename", "Image File", EMediaKind::Image});
        AddSounds(refs, *i, i->MouseOverSndMode, i->MouseClickSndMode);
      }
      break;
    case DOT_FLASH:
      if (auto* f = As<CKivraFlashObject>(object)) {
        refs.push_back({&f->Filename, "Filename", "Flash File", EMediaKind::Flash});
        refs.push_back({&f->AltImage, "AltImage", "Alternate Image File", EMediaKind::Image});
      }
      break;
    case DOT_VIDEO:
      if (auto* v = As<CKivraVideoObject>(object)) {
        refs.push_back({&v->MovieFile, "MovieFile", "Video File", EMediaKind::Video});
        // Listed like the paragraph's scroll bar skin: a skin name with Used false, which
        // NamesFile turns down.
        refs.push_back({&v->SkinFile, "SkinFile", "Transport Skin", EMediaKind::SkinName, false});
        // The mask path may stay filled in while the mask is switched off; it is then listed but
        // not Used.
        refs.push_back({&v->TransparentImage, "TransparentImage", "Window Mask Image",
                        EMediaKind::Image, v->ApplyWindowMask != 0});
        AddSounds(refs, *v, v->MouseOverSndMode, v->MouseClickSndMode);
      }
      break;
    case DOT_WEB:
      if (auto* w = As<CKivraWebObject>(object)) {
        // An empty page is no address, so Used starts out true for it; the loop at the end sets it
        // to false.
        refs.push_back({&w->InitialPage, "InitialPage", "Initial Page", EMediaKind::WebPage,
                        !IsWebAddress(w->InitialPage)});
        refs.push_back({&w->AltImage, "AltImage", "Alternate Image File", EMediaKind::Image});
      }
      break;
    case DOT_HOTSPOT:
      if (auto* h = As<CKivraHotspotObject>(object))
        AddSounds(refs, *h, h->MouseOverSoundMode, h->MouseClickSoundMode);
      break;
    case DOT_TREE:
      if (auto* t = As<CKivraTreeObject>(object))
        refs.push_back({&t->ImageList, "ImageList", "Image List", EMediaKind::Image,
                        t->UseImageList != 0});
      break;
    case DOT_PLUGIN:
      if (auto* p = As<CKivraPluginObject>(object))
        AddSounds(refs, *p, p->MouseOverSndMode, p->MouseClickSndMode);
      break;
    default:
      break;
  }
  // An empty field names no file; the checker reports an empty custom sound by itself.
  for (SMediaReference& ref : refs)
    if (ref.Path->empty() && ref.Kind != EMediaKind::Sound) ref.Used = false;
  return refs;
}

// The XML name is "Filename" although the member is ImageFile. An empty path is not filtered here:
// with BackgroundType 2 the entry is Used even when ImageFile is empty.
std::vector<SMediaReference> PageMediaReferences(CKivraMenuPage& page) {
  return {{&page.ImageFile, "Filename", "Background Image File", EMediaKind::Image,
           page.BackgroundType == 2}};
}

std::vector<SMediaReference> SettingsMediaReferences(CKivraProjectInfo& settings) {
  // The default sounds have no mode field, so a filled-in path is itself the switch. The startup
  // movie needs both its flag and a path, whereas the mask depends on WindowStyle alone and can be
  // Used with an empty path.
  std::vector<SMediaReference> refs = {
      {&settings.TransparentImage, "TransparentImage", "Custom Mask", EMediaKind::Image,
       settings.WindowStyle == 4},
      {&settings.MouseOverSoundDefault, "MouseOverSoundDefault", "Default Highlight Sound",
       EMediaKind::Sound, !settings.MouseOverSoundDefault.empty()},
      {&settings.MouseClickSoundDefault, "MouseClickSoundDefault", "Default Click Sound",
       EMediaKind::Sound, !settings.MouseClickSoundDefault.empty()},
      {&settings.IntroVideo.VideoFileName, "VideoFileName", "Startup Movie", EMediaKind::Video,
       settings.IntroVideo.UseIntroVideo != 0 && !settings.IntroVideo.VideoFileName.empty()}};
  // The loop variable must be a reference: the entry keeps its address, and a copy would be gone
  // after each turn.
  for (std::string& track : settings.BackgroundMusic.Tracks)
    refs.push_back({&track, "Track", "Background Music Track", EMediaKind::Sound, !track.empty()});
  return refs;
}
