#pragma once
// What the main frame asks of the gallery browser pane, whichever window the resource
// browser puts into the pane's slot.
#include <string>

class IGalleryPane {
 public:
  virtual ~IGalleryPane() = default;
  virtual void SetCategoryFolder(int category, const std::string& folder) = 0;
  // Shows the category (0 to 6) and remembers it as "Gallery"/"LastTab".
  virtual void SelectCategory(int category) = 0;
};

// The gallery's categories, in the pane's order; each is a resource type of the gallery.
inline constexpr const char* kGalleryCategories[] = {"Images", "Buttons", "Audio", "Videos",
                                                     "Flash",  "Docs",    "Scripts"};
