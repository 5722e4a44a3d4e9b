/*
 * Builds a row of category buttons over a shell list and keeps the two in step. A button press
 * saves the folder shown for the old category, then `SelectCategory` moves the list to the new
 * category's folder or to the one remembered below it. The current category index ties together
 * the buttons, the folder table and the profile entries. The folders come from outside through
 * `SetCategoryFolder`, so a category has to be selected again after they are set.
 */
#include "resources/pickers/GalleryPane.h"

#include <wx/artprov.h>
#include <wx/sizer.h>
#include <wx/tglbtn.h>
#include <wx/wrapsizer.h>

#include <algorithm>
#include <filesystem>

#include "platform/profile/Profile.h"

const SGalleryCategory kGalleryCategoryTable[kGalleryCategoryCount] = {
    {120, "Buttons", "Buttons", "input-mouse", 0, "Buttons"},
    {119, "Images", "Images", "image-x-generic", 24, "Images"},
    {121, "Audio", "Audio", "audio-x-generic", 96, "Audio"},
    {122, "Videos", "Videos", "video-x-generic", 48, "Videos"},
    {123, "Flash", "Flash", "application-x-addon", 72, "Flash"},
    {124, "Docs", "Docs", "x-office-document", 144, "Docs"},
    {127, "Modules", "Scriptlets", "text-x-script", 120, "Scripts"},
};

namespace {
constexpr const char* kSection = "Gallery";
// Returned by reference for an index out of range, so it has to outlive the call.
const std::string kNoFolder;
}  // namespace

CGalleryPane::CGalleryPane(wxWindow* parent, wxWindowID id)
    : wxPanel(parent, id, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxCLIP_CHILDREN,
              "shgalpn") {
  m_pList = new CResShellListCtrl(this, kListId);
  // A narrow pane wraps the buttons onto a second row rather than hiding the last ones.
  auto* row = new wxWrapSizer(wxHORIZONTAL);
  int order[kGalleryCategoryCount];
  for (int i = 0; i < kGalleryCategoryCount; ++i) order[i] = i;
  // Sorts category indexes by left edge, giving 0, 1, 3, 4, 2, 6, 5: Videos (48) and Flash (72)
  // stand before Audio (96), and Modules (120) before Docs (144). The buttons are still stored by
  // category, so the order on screen does not touch the profile's indexes.
  std::sort(std::begin(order), std::end(order), [](int a, int b) {
    return kGalleryCategoryTable[a].left < kGalleryCategoryTable[b].left;
  });
  for (int category : order) {
    const SGalleryCategory& c = kGalleryCategoryTable[category];
    auto* button = new wxBitmapToggleButton(
        this, c.command, wxArtProvider::GetBitmap(c.icon, wxART_TOOLBAR, wxSize(16, 16)),
        wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
    button->SetName(c.text);
    button->SetToolTip(c.toolTip);
    button->Bind(wxEVT_TOGGLEBUTTON, [this, category](wxCommandEvent&) {
      PressCategoryButton(category);
    });
    row->Add(button, 0, wxRIGHT | wxBOTTOM, 1);
    m_pButtons[category] = button;
  }
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  sizer->Add(row, 0, wxEXPAND | wxBOTTOM, 1);
  sizer->Add(m_pList, 1, wxEXPAND);
  SetSizer(sizer);
  m_pList->SetStartFolder("");
  // The folders are still empty; the frame selects the category again once it has set them.
  SelectCategory(platform::profile::GetInt(kSection, "LastTab", 0));
}

wxBitmapToggleButton* CGalleryPane::GetButton(int category) const {
  return category >= 0 && category < kGalleryCategoryCount ? m_pButtons[category] : nullptr;
}

void CGalleryPane::SetCategoryFolder(int category, const std::string& folder) {
  if (category >= 0 && category < kGalleryCategoryCount) m_folders[category] = folder;
}

const std::string& CGalleryPane::GetCategoryFolder(int category) const {
  return category >= 0 && category < kGalleryCategoryCount ? m_folders[category] : kNoFolder;
}

void CGalleryPane::SelectCategory(int category) {
  m_nCurrentCategory = category;
  // `SetValue` sends no toggle event, so this does not come back into `PressCategoryButton`.
  // Pressing the button that is already down pops it up; clearing all and setting one puts it down
  // again.
  for (wxBitmapToggleButton* b : m_pButtons) b->SetValue(false);
  Disable();
  const std::string& folder = GetCategoryFolder(category);
  if (wxBitmapToggleButton* b = GetButton(category)) b->SetValue(true);
  m_pList->SetStartFolder(folder);
  Enable();
  // The category's own folder is the default, so a category without a saved entry opens there. A
  // category with no folder skips the profile and passes an empty path.
  std::string shown =
      folder.empty() ? folder
                     : platform::profile::GetString(kSection, std::to_string(category), folder);
  // A saved folder outside the category (or gone) would leave the gallery: show the category.
  std::error_code ec;
  // A saved folder equal to the category's folder needs no check. The error code overload makes an
  // unreadable path count as no directory instead of throwing.
  if (!folder.empty() && shown != folder &&
      (!ShellCanGoUp(folder, shown) || !std::filesystem::is_directory(shown, ec)))
    shown = folder;
  m_pList->SetFolder(shown);
  platform::profile::RememberInt(kSection, "LastTab", category);
  m_pList->SetFocus();
}

void CGalleryPane::SaveCurrentFolder() {
  // Covers an index outside the table as well: for 9 the folder is empty, so no entry "9" is
  // written.
  if (GetCategoryFolder(m_nCurrentCategory).empty()) return;
  platform::profile::RememberString(kSection, std::to_string(m_nCurrentCategory),
                                    m_pList->GetFolderPath());
}

void CGalleryPane::PressCategoryButton(int category) {
  // Saving has to come first, since `SelectCategory` replaces both the current index and the
  // list's folder, and the old folder would then be lost.
  SaveCurrentFolder();
  SelectCategory(category);
}
