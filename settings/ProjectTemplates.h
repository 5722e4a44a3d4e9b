#pragma once
// The project templates of the installation's Templates folder: zip archives (".kwt", then
// ".zip") holding "_template.xml" and optionally a thumbnail picture at their top level.
// Scanning needs no display: thumbnails are 108 by 81 pictures in a list whose first entry is
// the default picture, as the New Project dialog's image list holds them.
#include <wx/image.h>

#include <memory>
#include <string>
#include <vector>

#include "document/DesignDoc.h"

inline constexpr int kTemplateThumbWidth = 108;
inline constexpr int kTemplateThumbHeight = 81;

struct CProjectTemplateList {
  std::vector<std::unique_ptr<CProjectTemplateInfo>> templates;  // in scanning order
  std::vector<wxImage> thumbnails;                               // [0] is the default picture
};

// Reads every "*.kwt" and then every "*.zip" directly in folder (each group in name order).
// An archive that cannot be read, lacks the descriptor or whose descriptor lacks the root,
// "TemplateName" or "ProjectFile" is left out; a thumbnail that is missing or no picture gives
// image index 0.
void ScanTemplates(const std::string& folder, const wxImage& defaultPicture,
                   CProjectTemplateList& list);

// The templates shown for a category ("All" shows every template that is in all categories
// or has any category): "Blank Project" first, then by name, byte-wise.
std::vector<const CProjectTemplateInfo*> FilterTemplates(const CProjectTemplateList& list,
                                                         const std::string& category);

// The default template picture: a plain drawn frame.
wxImage DefaultTemplatePicture();
