#pragma once
#include <string>
#include <vector>

#include <wx/dialog.h>

class wxCheckBox;
class wxImageList;
class wxVListBox;

// Lists the outside components that are missing or older than the designer needs, each with a
// picture, the required version and a download address that opens on a double-click.
class CMissingControlsDlg : public wxDialog {
 public:
  // Control ids of the dialog's template.
  enum : int { IDC_COMPONENT_LIST = 1015, IDC_DONT_SHOW = 1681, IDC_EXPLANATION = 1377, IDC_HELP_BUTTON = 1051 };

  struct Component {
    const char* format;      // name line, then minimum, address and hint
    const char* minimum;
    const char* downloadUrl;
  };
  // In list order; the index is the item value and the picture's index.
  static const std::vector<Component>& Components();

  explicit CMissingControlsDlg(wxWindow* parent);
  ~CMissingControlsDlg() override;

  // Fills the list; with nothing to list it returns wxID_OK at once without showing itself.
  int ShowModal() override;
  // Fills the list from the installed versions; false when nothing is listed.
  bool FillList();

  int GetItemCount() const;
  std::string GetItemText(int index) const;
  int GetItemValue(int index) const;
  wxVListBox* GetList() const { return m_list; }
  wxCheckBox* GetDontShowCheck() const { return m_check; }

  // The don't-show-again flag, exchanged with the check box when the dialog ends.
  int m_bDontShowAgain = 0;

  // What the document does when a new project starts: shows the dialog unless the profile value
  // "Supress" in section "MissingControlsDlg" is set, and sets it when asked to.
  static void ShowUnlessSuppressed(wxWindow* parent);

  // Opens an item's download address (an item value of the table).
  static void OpenDownload(int itemValue);

 private:
  void OnDoubleClick(class wxCommandEvent& event);
  void OnButton(class wxCommandEvent& event);

  wxVListBox* m_list = nullptr;
  wxCheckBox* m_check = nullptr;
  wxImageList* m_images = nullptr;
};
