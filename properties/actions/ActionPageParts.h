#pragma once
// Pieces the action pages share: the blue, underlined link label that opens an action's help,
// and the wizard's picture strip.
#include <functional>
#include <string>

#include <wx/panel.h>
#include <wx/generic/stattextg.h>

#include "foundation/RasterImage.h"

// Bold, underlined and blue, with the hand cursor while it has text; a left click calls back
// with its text.
// A generic static text: it has a window of its own, so it gets the mouse and its cursor.
class CActionLinkLabel : public wxGenericStaticText {
 public:
  CActionLinkLabel(wxWindow* parent, int id, const wxString& text = {});
  void SetClickCallback(std::function<void()> callback) { m_onClick = std::move(callback); }

 private:
  void UpdateCursor();
  std::function<void()> m_onClick;
};

// The picture of the file, scaled once to the strip's size whenever that changes.
class CWizardPicture : public wxPanel {
 public:
  CWizardPicture(wxWindow* parent, int id, const std::string& path, const wxSize& size);
  bool IsLoaded() const { return m_loaded; }

 private:
  void OnPaint(wxPaintEvent& event);
  CRasterImage m_original;
  CRasterImage m_shown;
  bool m_loaded = false;
};

// The action's help page (the help-topic map of the open project).
void ShowActionHelp(const std::string& name);
