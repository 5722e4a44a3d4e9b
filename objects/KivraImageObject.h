#pragma once
#include <wx/bitmap.h>

#include "foundation/KeptPicture.h"
#include "foundation/RasterImage.h"
#include "objects/KivraBaseObject.h"

// A picture file of the project's resources with transparency, opacity and sounds.
class CKivraImageObject : public CKivraBaseObject {
  KW_DECLARE_SERIAL(CKivraImageObject)

 public:
  static constexpr SEventDef kEvents[] = {
      {"On Click", ""}, {"On Right-Click", ""}, {"On Enter", ""}, {"On Leave", ""}};

  CKivraImageObject();
  ~CKivraImageObject() override;

  void Serialize(platform::Archive& ar) override;
  // Shows the prepared picture (decoding it first when needed), or the placeholder.
  void Draw(wxWindow* viewWnd, wxDC* dc, int arg1, int arg2) override;
  void ReloadResources() override { FreeImage(); }
  void RebuildEvents() override { RebuildEventsWith(kEvents); }
  // Refuses (false, after leaving "Object") an element without "NormalImage".
  bool ReadXml(CXmlDocument& doc) override;
  bool WriteXml(CXmlDocument& doc) override;

  void CreateDefaultEvents() { AddMissingEvents(kEvents); }
  // Decodes the file, keys out TransClr, applies the opacity and scales both pictures to the
  // object's size; sets or clears Loaded. Callers that made or changed the object call it.
  void LoadImage();
  // Frees both pictures and clears Loaded; returns the previous Loaded. Every change of size
  // or file calls it so that the next Draw prepares the picture anew. A file that could not be
  // prepared is tried again by Draw only after this, or when the file name or size changed.
  int FreeImage();

  std::string Filename;
  int32_t UseTransColor = 0;
  COLORREF TransClr = 0xFFFFFF;
  // Per cent of the full channel range.
  int32_t TransTolerance = 10;
  int32_t Opacity = 100;
  // Run-time hit test: 0 the rectangle, 1 the visible pixels.
  int32_t HTMode = 0;
  int32_t MouseOverSndMode = 0;
  int32_t MouseClickSndMode = 0;
  std::string MouseOverSound;
  std::string MouseClickSound;

  // Not stored: the picture as drawn, the same without the opacity step, and whether they
  // are prepared.
  CRasterImage DisplayImage;
  CRasterImage PlainImage;
  int32_t Loaded = 0;

 private:
  // DisplayImage as the toolkit draws it, made on first use after LoadImage.
  wxBitmap m_bitmap;
  // The file and size LoadImage last failed for (empty path: none).
  std::string m_strFailedPath;
  RasterSize m_failedSize;
  CKeptPicture m_placeholder;
};
