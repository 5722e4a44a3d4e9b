#pragma once
#include <string>

#include <wx/dataobj.h>
#include <wx/window.h>

#include "foundation/OffscreenDC.h"
#include "objects/ButtonFile.h"

// The preview pane's view of a button file: the face centred on a checkerboard, highlighted
// under the mouse and pressed while the button is held; dragging it out offers the file.
class CButtonPreviewWnd : public wxWindow {
 public:
  CButtonPreviewWnd(wxWindow* parent, wxWindowID id = wxID_ANY,
                    const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize);
  ~CButtonPreviewWnd() override = default;

  // Loads the file; on failure the window shows "Error loading button file.".
  bool LoadButtonFile(const std::string& path);

  // 0 up/normal, 1 up/highlight or 3 down/normal.
  int GetFace() const { return m_nFace; }
  // Where the face was last drawn, in client coordinates.
  const wxRect& GetFaceRect() const { return m_rcFace; }
  const std::string& GetFileName() const { return m_strFileName; }
  CButtonFile& GetButtonFile() { return m_file; }

 protected:
  // Offers data in a drag with those wxDrag_ flags and returns where (in client coordinates)
  // the pointer was when the drag ended.
  virtual wxPoint RunFileDrag(wxDataObject& data, int flags);

 private:
  void OnPaint(wxPaintEvent& event);
  void OnSize(wxSizeEvent& event);
  void OnMouseMove(wxMouseEvent& event);
  void OnLeftDown(wxMouseEvent& event);
  void OnLeftUp(wxMouseEvent& event);
  void SetFace(int face);
  void StartDrag();

  wxRect m_rcFace;
  int m_nFace = 0;
  CCheckerBackground m_checker;
  std::string m_strFileName;
  CButtonFile m_file;
  bool m_bDragging = false;
};
