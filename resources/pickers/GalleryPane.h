#pragma once
// The frame's gallery browser: the designer's gallery folders one category at a time, chosen
// with a row of seven buttons, over a resource-browser shell list. Going up stops at the
// category's folder; each category remembers the folder last shown in it ("Gallery"/"0".."6")
// and the pane remembers the category ("Gallery"/"LastTab").
#include <string>

#include <wx/panel.h>

#include "resources/ShellListSubclasses.h"

class wxBitmapToggleButton;

struct SGalleryCategory {
  int command;
  const char* text;
  const char* toolTip;
  const char* icon;    // theme icon name
  int left;            // the buttons stand in the order of their left edges
  const char* folder;  // the gallery's resource type
};
inline constexpr int kGalleryCategoryCount = 7;
// By category index, the index the profile stores.
extern const SGalleryCategory kGalleryCategoryTable[kGalleryCategoryCount];

class CGalleryPane : public wxPanel {
 public:
  enum { kListId = 101 };
  CGalleryPane(wxWindow* parent, wxWindowID id);

  void SetCategoryFolder(int category, const std::string& folder);
  const std::string& GetCategoryFolder(int category) const;
  // Shows a category (0 to 6; another value pushes no button and shows the Computer root).
  void SelectCategory(int category);
  int GetCurrentCategory() const { return m_nCurrentCategory; }
  // A category button as the author presses it: the current category's folder is saved first.
  void PressCategoryButton(int category);

  CResShellListCtrl* GetList() const { return m_pList; }
  wxBitmapToggleButton* GetButton(int category) const;

 private:
  void SaveCurrentFolder();

  CResShellListCtrl* m_pList = nullptr;
  wxBitmapToggleButton* m_pButtons[kGalleryCategoryCount] = {};
  std::string m_folders[kGalleryCategoryCount];
  int m_nCurrentCategory = 0;
};
