#pragma once
// The media files that the project's records name, field by field: what the obscured-name map
// rewrites, what the pre-build checker opens and what the runtime stand-in looks up in a
// published tree. One table for all three, so that a field the runtime reads is never left out
// of one of them.
#include <string>
#include <vector>

class CKivraBaseObject;
class CKivraMenuPage;
class CKivraProjectInfo;

// WebPage and AnyFile are only read, not decoded; a SkinName is a name, not a file.
enum class EMediaKind { Image, Sound, Video, Flash, Button, WebPage, AnyFile, SkinName };

struct SMediaReference {
  std::string* Path = nullptr;  // the stored, project-relative path (backslash form)
  const char* Field = "";       // the XML name of the field
  const char* What = "";        // the checker's words for it
  EMediaKind Kind = EMediaKind::Image;
  // The runtime reads the file: a custom sound mode, an image list switched on, a mask applied,
  // a web page that is a file rather than an address. Unused fields are still rewritten.
  bool Used = true;
};

// The file fields of an object of any kind; none for kinds without files.
std::vector<SMediaReference> ObjectMediaReferences(CKivraBaseObject& object);
// The page's own background picture (its objects not included).
std::vector<SMediaReference> PageMediaReferences(CKivraMenuPage& page);
// The project settings' mask, default sounds, intro video and background music.
std::vector<SMediaReference> SettingsMediaReferences(CKivraProjectInfo& settings);

// Whether the field names a file of the project: not empty, not a skin's name, not a web
// address. Such a file must be in every published tree, used or not.
bool NamesFile(const SMediaReference& ref);

// Whether a web object's page is an address ("http://...", "mailto:...", "www....") rather
// than a file of the project.
bool IsWebAddress(const std::string& page);
