#pragma once
#include <wx/bitmap.h>

#include "foundation/KeptPicture.h"
#include "objects/ButtonFile.h"
#include "objects/KivraBaseObject.h"
#include "objects/QXFont.h"

// A picture button whose faces come from a button file, with a caption over them.
class CKivraButtonObject : public CKivraBaseObject {
  KW_DECLARE_SERIAL(CKivraButtonObject)

 public:
  static constexpr SEventDef kEvents[] = {
      {"On Click", ""}, {"On Right-Click", ""}, {"On Enter", ""}, {"On Leave", ""}};

  CKivraButtonObject();

  void Serialize(platform::Archive& ar) override;
  // The face of the current state scaled to the rectangle, with the caption; the placeholder
  // when the button file cannot be loaded.
  void Draw(wxWindow* viewWnd, wxDC* dc, int arg1, int arg2) override;
  // Empties the button file so that the next Draw loads it again (Draw tries a file that
  // failed again only after this or when Filename changed).
  void ReloadResources() override;
  void RebuildEvents() override { RebuildEventsWith(kEvents); }
  bool ReadXml(CXmlDocument& doc) override;
  bool WriteXml(CXmlDocument& doc) override;

  void CreateDefaultEvents() { AddMissingEvents(kEvents); }
  // Loads the button file named by Filename; returns and stores FileLoaded.
  int LoadButtonFile();
  // The face drawn at design time for Style, State and Enabled, and its caption colour.
  int SelectFace(COLORREF& captionColour) const;
  // The caption's offset from the rectangle's top-left (before CapXOff and CapYOff) for a
  // caption of cx by cy on a w by h face.
  static wxPoint CaptionOffset(int32_t align, int w, int h, int32_t centerX, int32_t centerY,
                               int32_t deltaX, int32_t deltaY, int cx, int cy);

  // Project-relative path of the button file (".btn").
  std::string Filename;
  // 0 push button; any other value a two-state button.
  int32_t Style = 0;
  // For a two-state button: 0 up, non-zero down.
  int32_t State = 0;
  std::string Caption;
  CQXFont Font;
  // Caption placement: 0 left, 1 by the centre point, 2 right.
  int32_t Align = 1;
  COLORREF UpColor = 0xFFFFFF;
  COLORREF DownColor = 0xFFFFFF;
  COLORREF HighlightColor = 0xFFFFFF;
  COLORREF DisabledColor = 0xC0C0C0;
  int32_t CapXOff = 0;
  int32_t CapYOff = 0;
  // 0 none, 1 the project's standard sound, 2 the object's own file.
  int32_t MouseOverSndMode = 1;
  int32_t MouseClickSndMode = 1;
  std::string MouseOverSound;
  std::string MouseClickSound;
  // The decoded button file and whether it was loaded for design-time drawing; not stored.
  CButtonFile ButtonFile;
  int32_t FileLoaded = 0;

 private:
  // Face and caption as painted; image is the face's picture at the rectangle's size.
  void Paint(wxDC& dc, const wxRect& rect, int face, COLORREF colour, const CRasterImage* image);

  // The last face drawn, as the toolkit draws it.
  wxBitmap m_bitmap;
  const CRasterImage* m_pBitmapSource = nullptr;
  wxSize m_bitmapSize;
  // The path LoadButtonFile last failed for (empty: none).
  std::string m_strFailedPath;
  // Counts the loads, so that a face of another load is never taken for the kept one.
  uint32_t m_nLoads = 0;
  CKeptPicture m_kept;
};
