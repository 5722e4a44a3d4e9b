#pragma once
// The icon-and-text panes of the main frame's status bar, and the small lookups they share.
#include <string>

#include <wx/bitmap.h>
#include <wx/window.h>

class CStatusTextPane : public wxWindow {
 public:
  // paneId is the indicator id of the pane (59142...), beyond the range of window ids.
  CStatusTextPane(wxWindow* statusBar, int paneId, const std::string& tooltip);
  int GetPaneId() const { return m_nPaneId; }

  void SetText(const std::string& text);
  const std::string& GetText() const { return m_strText; }
  void SetIcon(const wxBitmap& icon);
  bool HasIcon() const { return m_icon.IsOk(); }

  // Where the icon and the text go in a pane of the given height (icon centred vertically,
  // 2 pixels from the left; text 4 pixels right of the icon).
  static wxPoint IconPosition(int paneHeight, int iconHeight) {
    return {2, (paneHeight - iconHeight) / 2};
  }
  static wxPoint TextPosition(int iconWidth) { return {iconWidth + 4, -1}; }
  // Repaints at once, so that the disabled look shows without waiting.
  bool Enable(bool enable = true) override;

 private:
  void OnPaint(wxPaintEvent&);

  int m_nPaneId;
  wxBitmap m_icon;
  std::string m_strText = "My Pane";
};

// The pixel size of an image file; width and height stay as they were when it cannot be read.
void GetImageFileSize(const std::string& path, int& width, int& height);
