#pragma once
#include <memory>

#include <wx/gdicmn.h>

#include "objects/KivraBaseObject.h"
#include "objects/VideoDesignPreview.h"
#include "platform/media/MaskRegion.h"

// A movie of the project's resources played in a player window with an optional control bar,
// border and window shape.
class CKivraVideoObject : public CKivraBaseObject {
  KW_DECLARE_SERIAL(CKivraVideoObject)

 public:
  static constexpr SEventDef kEvents[] = {{"On Click", ""}, {"On Enter", ""},  {"On Leave", ""},
                                          {"On Play", ""},  {"On Pause", ""},  {"On Stop", ""},
                                          {"On Finish", ""}};

  CKivraVideoObject();
  ~CKivraVideoObject() override { ReloadResources(); }

  void Serialize(platform::Archive& ar) override;
  // At design time the player window's look with a still frame of the movie (the installed
  // preview, see objects/VideoDesignPreview.h), painted at the object's rectangle inside the
  // border and shaped by the mask when asked; the placeholder when the movie is missing. The
  // movie opens without holding the view: its rectangle is repainted when the frame is there.
  void Draw(wxWindow* viewWnd, wxDC* dc, int arg1, int arg2) override;
  // Frees the preview and the mask; the next Draw rebuilds them.
  void ReloadResources() override;
  void RebuildEvents() override { RebuildEventsWith(kEvents); }
  bool ReadXml(CXmlDocument& doc) override;
  bool WriteXml(CXmlDocument& doc) override;

  void CreateDefaultEvents() { AddMissingEvents(kEvents); }

  // The smallest size the selection tracker lets the author give the object: the control bar's
  // parts and the border; 0 by 0 without a preview.
  wxSize GetMinimumTrackSize() const;
  // Rebuilds the window mask from TransparentImage (stretched to the object when FitTrans);
  // a picture that cannot be used is reported and leaves the mask invalid.
  void BuildWindowMask();
  // Gives the preview the transport skin it names (the project's skin sets resolve the name);
  // a skin that cannot be used leaves the drawn buttons.
  void LoadTransportSkin();

  // The border's width on each side.
  static constexpr int kBorderWidth = 1;

  const IVideoDesignPreview* GetPreviewWindow() const { return m_pPreviewWnd.get(); }
  // Where the preview was last placed, border included.
  const wxRect& GetPreviewRect() const { return m_previewRect; }
  const platform::media::MaskRegion& GetWindowMask() const { return m_WindowMask; }

  std::string MovieFile;
  int32_t AutoStart = 1;
  int32_t Loop = 0;
  int32_t SizeMode = 1;
  int32_t ShowControls = 1;
  int32_t ShowSlider = 1;
  int32_t TimeDisplayMode = 1;
  COLORREF BackColor = 0;
  // The system's button face and button text colours when the object was made.
  COLORREF CtrlBackColor = 0;
  COLORREF CtrlForeColor = 0;
  int32_t ShowBorder = 0;
  int32_t MouseOverSndMode = 0;
  int32_t MouseClickSndMode = 0;
  std::string MouseOverSound;
  std::string MouseClickSound;
  // A mask image whose non-transparent pixels give the window's shape.
  std::string TransparentImage;
  int32_t FitTrans = 1;
  int32_t ApplyWindowMask = 0;
  // 0 no control bar, 1 the standard look, 2 the skin SkinFile.
  int32_t ButtonMode = 1;
  std::string SkinFile;

 private:
  void PaintPreview(wxDC& dc, const wxRect& rect);
  void OnStillFrameLoaded();

  std::unique_ptr<IVideoDesignPreview> m_pPreviewWnd;
  // The MovieFile the preview was made for.
  std::string m_strPreviewMovie;
  wxRect m_previewRect;
  platform::media::MaskRegion m_WindowMask;
};
