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

// The gallery's resource types in the order the frame asks for their folders, and the pane's
// category of each (category 0 is Buttons, 1 Images).
inline constexpr const char* kGalleryCategories[] = {"Images", "Buttons", "Audio", "Videos",
                                                     "Flash",  "Docs",    "Scripts"};
inline constexpr int kGalleryCategoryOfType[] = {1, 0, 2, 3, 4, 5, 6};
