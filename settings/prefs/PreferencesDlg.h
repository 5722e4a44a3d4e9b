#pragma once
// The Preferences dialog: a tree of page captions beside a painted caption bar over the page
// area, with OK, Cancel and Help. Pages are made the first time they are shown; OK asks only
// the pages that were made, and a page that refuses is brought to the front with its message.
#include <wx/dialog.h>
#include <wx/treectrl.h>

#include <functional>
#include <map>
#include <string>

#include "settings/prefs/PrefsModel.h"

class wxBitmap;
class wxPanel;

// The caption bar: the page caption over a gradient from the button face (right) to nearly
// black (left).
class CPrefsCaptionStatic : public wxWindow {
 public:
  CPrefsCaptionStatic(wxWindow* parent, wxWindowID id);
  ~CPrefsCaptionStatic() override;
  void SetCaption(const wxString& caption);
  wxString GetCaption() const { return m_caption; }

  std::string m_strFaceName;
  int m_nFontHeight = 12;
  int m_nFontWeight = 400;
  wxColour m_textColour;

 private:
  void OnPaint(wxPaintEvent& event);
  wxString m_caption;
  wxBitmap* m_pBackground = nullptr;
  wxSize m_backgroundSize;
};

class CPreferencesDlg : public wxDialog {
 public:
  explicit CPreferencesDlg(wxWindow* parent);
  ~CPreferencesDlg() override;

  // False once Build has run, or when the parent page is not registered yet.
  bool AddPage(CSAPrefsSubDlg& page, const std::string& caption, CSAPrefsSubDlg* parent = nullptr);
  void SetStartPage(int index) { m_nStartPage = index; }
  // The page the author selected last (the start page until then).
  int GetStartPage() const { return m_nStartPage; }
  int GetCurrentPage() const { return m_nCurrentPage; }

  // Makes the tree and shows the start page (page 0 when the start page names none).
  void Build();
  bool ShowPage(int index);
  // OK as the button does it: true when the dialog may end with OK.
  bool TryOK();

  const CPrefsPageList& Pages() const { return m_pages; }
  wxTreeCtrl* GetTree() const { return m_pTree; }
  CPrefsCaptionStatic* GetCaptionBar() const { return m_pCaption; }
  wxWindow* GetPageArea() const { return m_pPageArea; }

 private:
  void OnSelChanged(wxTreeEvent& event);
  void OnOK(wxCommandEvent& event);
  void OnCancel(wxCommandEvent& event);
  void ShowHelp();

  CPrefsPageList m_pages;
  std::map<const CSAPrefsSubDlg*, wxTreeItemId> m_items;
  int m_nCurrentPage = -1;
  int m_nStartPage = 0;
  bool m_bBuilt = false;
  wxTreeCtrl* m_pTree = nullptr;
  CPrefsCaptionStatic* m_pCaption = nullptr;
  wxPanel* m_pPageArea = nullptr;
};

// Runs the built dialog; ShowModal until tests replace it.
std::function<int(CPreferencesDlg&)>& PreferencesDialogRunner();
