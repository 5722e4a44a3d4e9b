#pragma once
// The version 4 conversion: the ".kw4" file's settings, pages, objects and events into the
// open document.
#include <memory>
#include <string>
#include <vector>

#include "import/ImportStatusRun.h"
#include "import/V4ObjectConverter.h"
#include "objects/QXEvent.h"

class CBuildLogSink;
class CDesignDoc;
class CKivraBaseObject;
class CKivraMenuPage;
class CV4Node;

class CImportV4Conversion : public CImportStatusRun {
 public:
  CImportV4Conversion(CDesignDoc& doc, CBuildLogSink& log) : CImportStatusRun(doc, log, "4.0") {}

  bool ConvertProject() override;
  void ImportProjectSettings(const CV4Node& root);
  void ImportPageBackground(const CV4Node& background, CKivraMenuPage& page);
  bool ImportPages(const CV4Node& root);
  void ImportObject(const CV4Node& object, CKivraMenuPage& page);
  bool ImportMp3Events(const CV4Node& root);

  CV4ButtonFileCache m_buttonFiles;

 private:
  // Copies an image named by the project settings into the resources.
  void CopySettingsImage(const std::string& value, const std::string& item);
  // The value itself when such a file exists, else source folder + "Resources\" + value.
  std::string ResolveImage(const std::string& value) const;
};

// Whether a stored or native path names an existing file.
bool ImportFileExists(const std::string& path);
// The page background of an older project's mode (0 solid, 1 gradient, 2 to 4 image drawn in
// style 2, 0 or 1; others change nothing); true for the gradient.
bool SetOldBackgroundKind(CKivraMenuPage& page, int32_t mode);
// Appends the block to the script of the first event of that name (case ignored).
bool AppendToNamedEvent(const std::string& target, const std::string& block, CEventList* events);
