#pragma once
// The preview of the file an author selects in a file list: a picture fitted to the pane, a
// button file's faces, a video with its control bar, a sound with its player, a Flash movie
// (always "Flash not installed." here, with the movie's header facts) or, for any other
// resource type, the file's icon, type and size. The frame docks one (window name "rpv"), the
// Select File dialog holds another ("ResPreview"). A 22-pixel strip above the client area names
// the file.
#include <wx/panel.h>

#include <memory>
#include <string>

class CVideoWnd;
class CImagePreviewCtrl;
class CButtonPreviewWnd;
class CAudioPreviewPane;
class CFileDetailsList;
class CProjectResourceManager;

class CResPreviewView : public wxPanel {
 public:
  // What the view shows; the numbers are those the Flash and document paths report.
  enum Kind {
    kKindNone = 0,
    kKindVideo = 1,
    kKindFlash = 2,
    kKindPicture = 3,
    kKindButton = 4,
    kKindSound = 5,
    kKindFlashMissing = 6,
    kKindDocument = 99,
  };
  static constexpr int kCaptionHeight = 22;

  CResPreviewView(wxWindow* parent, wxWindowID id = 8828, const wxString& name = "rpv");
  ~CResPreviewView() override;

  // A full path, or empty. Only a path that differs from the current one (case-sensitive)
  // changes anything; while the view is hidden the preview waits until it is shown.
  void SetPreviewFile(const std::string& path);
  // Shows the current file in the child for its kind.
  void UpdatePreview();
  // Stops the video and the sound.
  void StopPlayback();

  // The simple face for pickers: ShowFile is SetPreviewFile; Clear stops playback and shows
  // no file.
  void ShowFile(const std::string& path) { SetPreviewFile(path); }
  void Clear();

  int GetKind() const { return m_nKind; }
  const std::string& GetPreviewFile() const { return m_strFile; }
  // The caption strip's text: the file's name, or "No File Selected".
  std::string GetCaptionText() const;

  // The children, for the frame's owners and for tests; null when that child could not be made.
  CVideoWnd* GetVideoWnd() const { return m_pVideo; }
  CImagePreviewCtrl* GetImageCtrl() const { return m_pImage; }
  CButtonPreviewWnd* GetButtonWnd() const { return m_pButton; }
  CAudioPreviewPane* GetAudioPane() const { return m_pAudio; }
  CFileDetailsList* GetDetailsList() const { return m_pDetails; }
  // The Flash movie's header facts shown under "Flash not installed.".
  const std::string& GetFlashFacts() const { return m_strFlashFacts; }

  // The resource types that choose the kind; the document's gallery when null.
  void SetResourceTypes(CProjectResourceManager* types) { m_pTypes = types; }
  std::string GetResourceType(const std::string& path) const;
  // The kind a resource type name gives; -1 for types that change nothing.
  static int KindForType(const std::string& typeName);

 private:
  void CreateChildren();
  void HideAllBut(wxWindow* keep);
  void LayoutChildren();
  void OnPaint(wxPaintEvent& event);
  void OnSize(wxSizeEvent& event);
  void OnShow(wxShowEvent& event);

  CVideoWnd* m_pVideo = nullptr;
  CProjectResourceManager* m_pTypes = nullptr;
  std::string m_strFlashFacts;
  CImagePreviewCtrl* m_pImage = nullptr;
  CButtonPreviewWnd* m_pButton = nullptr;
  CAudioPreviewPane* m_pAudio = nullptr;
  CFileDetailsList* m_pDetails = nullptr;
  // Holds a text no path equals, so that the first SetPreviewFile always counts as a change.
  std::string m_strFile = "Preview not available.";
  int m_nKind = kKindNone;
  bool m_bPending = false;
};

// The name pickers use.
using CResourcePreviewPane = CResPreviewView;
