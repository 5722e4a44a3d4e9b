#pragma once
// The settings page every object kind's properties sheet opens on, and the mechanism all of
// them share: the page copies the object's properties into its members when its window is
// created, the controls show the members, and the members go back into the object only at OK.
// A few actions change the object at once (first-file sizing, fonts, label orientation); the
// sheet's snapshot of the object takes those back on Cancel. Browse buttons copy the chosen
// file into the project; colour groups can take the normal colour into the highlight and click
// colours; spell buttons check the page's text; Help shows the page's topic.
#include <cstdint>
#include <functional>
#include <string>

#include <wx/dialog.h>
#include <wx/panel.h>

#include "objects/DesignObjectType.h"

class CButtonFile;
class CKivraBaseObject;
class CKWS50Edit;
class CQXFont;
class CSpellCheckEdit;
class wxColourPickerCtrl;
class wxSpinButton;
class wxTextCtrl;

wxColour ColourOf(COLORREF c);
COLORREF ColorRefOf(const wxColour& c);

// An integer edit with its spin buttons, exchanged as the framework's integer edits are.
struct SIntEdit {
  wxTextCtrl* edit = nullptr;
  wxSpinButton* spin = nullptr;
  // Puts the pair into the sizer; the spin's range is min..max.
  void Create(wxWindow* parent, int editId, int spinId, int min, int max, wxSizer* sizer);
  void Set(int32_t value);
  // False (after "Please enter an integer.", focus on the edit) when the text is no integer.
  bool Get(int32_t& value) const;
  void Enable(bool on);
};

// The object's size after its first file: the image's, the Flash movie's frame (each side at
// least 20; 200 by 150 for an unreadable movie or one without a frame).
bool SizeObjectToImageFile(CKivraBaseObject& object, const std::string& fullPath);
void SizeObjectToFlashMovie(CKivraBaseObject& object, const std::string& moviePath);

class CObPropSettingsPage : public wxPanel {
 public:
  CObPropSettingsPage(std::string helpTopic) : m_strHelpTopic(std::move(helpTopic)) {}

  // The sheet sets the object before the page's window is created.
  void SetObject(CKivraBaseObject* object) { m_pObject = object; }
  CKivraBaseObject* GetObject() const { return m_pObject; }
  // Creates the window, loads the members from the object and shows them.
  bool Create(wxWindow* parent, wxWindowID id = wxID_ANY);

  // Leaving the page: reads the controls and checks them; false keeps the page (the author
  // has been told why).
  virtual bool OnKillActive() { return TransferDataFromWindow(); }
  // The sheet's OK: reads the controls and writes the members into the object.
  virtual void OnOK();
  void ShowHelp();
  const std::string& GetHelpTopic() const { return m_strHelpTopic; }

 protected:
  virtual void LoadFromObject() = 0;
  virtual void StoreToObject() = 0;
  virtual void CreateControls() = 0;
  // Enabling rules that depend on the shown values.
  virtual void ApplyRules() {}

  // Browse for the file edit: chosen, copied into the project and shown. firstFile runs when
  // the edit was empty before, with the project-relative path. Focus goes to the edit.
  void BrowseInto(CKWS50Edit* edit, const std::string& resourceType, const std::string& subKey,
                  const std::function<void(const std::string& relative)>& firstFile);
  // The font dialog on the font; the choice is written at once.
  bool ChooseFont(CQXFont& font);
  // The normal colour into the highlight and click colours; the disabled one stays.
  static void MatchStateColors(wxColourPickerCtrl* normal, wxColourPickerCtrl* highlight,
                               wxColourPickerCtrl* down);
  void SpellCheck(CSpellCheckEdit* edit);
  // Help and the tooltip-free rest of the common buttons.
  wxSizer* MakeFontSpellRow(int fontId, int spellId, CQXFont* font, CSpellCheckEdit* edit);

  // For pages whose topic follows the object's kind.
  void SetHelpTopic(std::string topic) { m_strHelpTopic = std::move(topic); }

  CKivraBaseObject* m_pObject = nullptr;

 private:
  std::string m_strHelpTopic;
};

// A dialog around one settings page: what the properties sheet does for a page, for a page
// used alone. OK asks the page to leave and store; Cancel puts the object back as it was when
// the dialog opened (undoing what the page changed at once).
class CSettingsPageDlg : public wxDialog {
 public:
  CSettingsPageDlg(wxWindow* parent, const wxString& title, CObPropSettingsPage* page,
                   CKivraBaseObject& object);
  CObPropSettingsPage* GetPage() const { return m_pPage; }
  // OK and Cancel as the buttons do (for callers that drive the dialog modelessly).
  bool Confirm();
  void Discard();

 private:
  CObPropSettingsPage* m_pPage;
  CKivraBaseObject& m_object;
  std::string m_strSnapshot;
};

// The object's state as text, and the object put back from it (events and quick actions too).
std::string TakeObjectSnapshot(CKivraBaseObject& object);
bool RestoreObjectSnapshot(CKivraBaseObject& object, const std::string& snapshot);
