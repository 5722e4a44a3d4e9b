/*
 * Prepares a picture file for display at the object's size and keeps the result until the size or
 * file changes. Draw calls LoadImage when nothing is prepared, turns DisplayImage into a toolkit
 * bitmap once and paints only the part inside the clip box; a failure on the way ends in the
 * placeholder. Loaded says whether the two pictures are usable, and m_strFailedPath with
 * m_failedSize stops Draw from decoding the same bad file on every frame. FreeImage resets all of
 * this, so it has to run before changed settings can show.
 */
#include "objects/KivraImageObject.h"

#include "foundation/FileEntry.h"
#include "foundation/XmlDocument.h"
#include "foundation/XmlValues.h"
#include "objects/ArchiveFields.h"
#include "objects/XmlHelpers.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include <wx/dc.h>
#include <wx/dcclient.h>

#include "objects/DesignDocServices.h"
#include "objects/ObjectDrawing.h"
#include "objects/ObjectPlaceholder.h"
#include "platform/file/ReadUnlessStalled.h"
#include "platform/image/ImageCodec.h"

KW_IMPLEMENT_SERIAL(CKivraImageObject, 1)

CKivraImageObject::CKivraImageObject() {
  Type = DOT_IMAGE;
  CreateDefaultEvents();
}

CKivraImageObject::~CKivraImageObject() { FreeImage(); }

// The bitmap and the failure mark are dropped even when Loaded is 0, because a failed load leaves
// a mark behind that would otherwise keep Draw from trying again.
int CKivraImageObject::FreeImage() {
  const int was = Loaded;
  if (Loaded) {
    DisplayImage.Free();
    PlainImage.Free();
  }
  m_bitmap = wxBitmap();
  m_strFailedPath.clear();
  m_placeholder.Clear();
  Loaded = 0;
  return was;
}

// The steps depend on their order: convert to 32 bits so that each pixel has an alpha byte, key
// out the colour, copy to PlainImage, apply the opacity, then scale. The copy therefore has the
// keyed transparency but not the opacity.
void CKivraImageObject::LoadImage() {
  FreeImage();
  if (Filename.empty()) return;
  const std::string path = DesignDoc().GetAbsolutePath(Filename);
  // Shown at the object's size: a large JPEG need not be decoded at full size first.
  const RasterSize shown{std::max(Right - Left, 1), std::max(Bottom - Top, 1)};
  // Every way out below without Loaded is a failure for this file and size.
  m_strFailedPath = path;
  m_failedSize = {Right - Left, Bottom - Top};
  // The page paints from here: a file on a mount that stopped answering fails as a missing
  // one instead of holding the designer.
  std::vector<std::uint8_t> bytes;
  if (platform::ReadRegularFileUnlessStalled(path, bytes, platform::kMaxImageFileBytes) != 0 ||
      DisplayImage.LoadFileBytesForSize(bytes.data(), bytes.size(), path, shown, true) !=
          KITERR_NONE) {
    DisplayImage.Free();
    return;
  }
  int rc = KITERR_NONE;
  // A GIF with a transparent index takes the conversion that honours it. If that fails, the plain
  // conversion below is the fallback.
  if (DisplayImage.m_nFormat == IMGFMT_GIF && DisplayImage.m_nTransparentIndex >= 0)
    rc = DisplayImage.ConvertTo32BitWithTransparency();
  if (DisplayImage.m_nBitsPerPixel != 32 || rc != KITERR_NONE) rc = DisplayImage.ConvertTo32Bit();
  if (rc != KITERR_NONE || DisplayImage.m_nBitsPerPixel != 32) {
    DisplayImage.Free();
    return;
  }
  uint8_t* px = DisplayImage.GetPixels();
  const size_t count = size_t(DisplayImage.GetWidth()) * size_t(DisplayImage.GetHeight());
  if (UseTransColor) {
    // a is the upper and b the negative bound of the same distance. A tolerance of 10 gives 25 and
    // -25, so for a red of 200 the values 175 to 225 match.
    const int a = int(TransTolerance * 0.01 * 255);
    const int b = int(TransTolerance * 0.01 * -255);
    const int r = TransClr & 0xFF, g = (TransClr >> 8) & 0xFF, bl = (TransClr >> 16) & 0xFF;
    // Pixels are R, G, B, A.
    for (size_t i = 0; i < count; ++i) {
      uint8_t* p = px + 4 * i;
      // All three channels have to be in range; a match in one or two leaves the pixel as it was.
      if (p[0] >= r - a && p[0] <= r - b && p[1] >= g - a && p[1] <= g - b && p[2] >= bl - a &&
          p[2] <= bl - b)
        p[3] = 0;
    }
  }
  // Only memory can fail the copy; drawing at design time uses DisplayImage alone.
  (void)PlainImage.CopyFrom(DisplayImage);
  if (Opacity < 100) {
    // Clamped, so that a negative opacity does not wrap round to a nearly opaque one.
    const uint8_t f = uint8_t(std::max(Opacity, 0) * 255 / 100);
    // The shift divides by 256, not 255, so results fall slightly low: an opacity of 50 gives f =
    // 127, and an alpha of 255 becomes 126. An opacity of 100 skips the loop and keeps alpha
    // exact.
    for (size_t i = 0; i < count; ++i) px[4 * i + 3] = uint8_t(px[4 * i + 3] * f >> 8);
  }
  const RasterSize size{Right - Left, Bottom - Top};
  if (DisplayImage.Resize(size, RESAMPLE_BILINEAR) != KITERR_NONE) {
    DisplayImage.Free();
    PlainImage.Free();
    return;
  }
  PlainImage.Resize(size, RESAMPLE_BILINEAR);
  // Success takes back the failure mark set at the start, and Loaded is set last, once both
  // pictures have been through scaling.
  m_strFailedPath.clear();
  Loaded = 1;
}

void CKivraImageObject::Draw(wxWindow* viewWnd, wxDC* dc, int arg1, int arg2) {
  if (!VisibleAtDesignTime || !dc || !dc->IsOk()) return;
  // A file that failed is not read again each frame while nothing about it changed.
  if (!Loaded && (m_strFailedPath.empty() || Filename.empty() ||
                  m_strFailedPath != DesignDoc().GetAbsolutePath(Filename) ||
                  m_failedSize != RasterSize{Right - Left, Bottom - Top}))
    LoadImage();
  const wxRect rect(Left, Top, Right - Left, Bottom - Top);
  // The placeholder looks up the file itself, so it can tell a missing file from one that exists
  // but could not be decoded.
  auto placeholder = [&] {
    CObjectPlaceholder p;
    p.Set(DOT_IMAGE, &rect, Filename);
    p.FileFound = !Filename.empty() && IsExistingFile(DesignDoc().GetAbsolutePath(Filename));
    p.Draw(dc, &m_placeholder);
  };
  if (!Loaded) return placeholder();
  const wxRect visible = kwobjects::ClipBoxOf(*dc).Intersect(rect);
  if (visible.IsEmpty()) return;
  if (!m_bitmap.IsOk() && DisplayImage.ToBitmap(m_bitmap) != KITERR_NONE) {
    // A half-made bitmap is dropped, so the next Draw attempts the conversion again while the
    // decoded picture stays.
    m_bitmap = wxBitmap();
    return placeholder();
  }
  // The bitmap is prepared once.
  kwobjects::DrawVisiblePart(*dc, m_bitmap, rect, visible);
}

void CKivraImageObject::Serialize(platform::Archive& ar) {
  using namespace kwobjects;
  CKivraBaseObject::Serialize(ar);
  TransferVersion(ar);
  Transfer(ar, Filename);
  Transfer(ar, UseTransColor);
  Transfer(ar, TransClr);
  Transfer(ar, TransTolerance);
  Transfer(ar, Opacity);
  Transfer(ar, HTMode);
  Transfer(ar, MouseOverSndMode);
  Transfer(ar, MouseOverSound);
  Transfer(ar, MouseClickSndMode);
  Transfer(ar, MouseClickSound);
}

bool CKivraImageObject::WriteXml(CXmlDocument& doc) {
  if (!CKivraBaseObject::WriteXml(doc)) return false;
  kwobjects::AddAndEnter(doc, "NormalImage");
  XmlWriteString(doc, "Filename", Filename);
  XmlWriteInt(doc, "UseTransColor", UseTransColor);
  XmlWriteDword(doc, "TransClr", TransClr);
  XmlWriteInt(doc, "TransTolerance", TransTolerance);
  XmlWriteInt(doc, "Opacity", Opacity);
  XmlWriteInt(doc, "HTMode", HTMode);
  // The sound settings are children of the object's element, not of the picture's, so
  // "NormalImage" is closed before they are written.
  doc.LeaveElement();
  XmlWriteInt(doc, "MouseOverSndMode", MouseOverSndMode);
  XmlWriteString(doc, "MouseOverSound", MouseOverSound);
  XmlWriteInt(doc, "MouseClickSndMode", MouseClickSndMode);
  XmlWriteString(doc, "MouseClickSound", MouseClickSound);
  doc.LeaveElement();
  return true;
}

bool CKivraImageObject::ReadXml(CXmlDocument& doc) {
  if (!CKivraBaseObject::ReadXml(doc)) return false;
  if (!kwobjects::EnterChildFromStart(doc, "NormalImage")) {
    doc.LeaveElement();
    return false;
  }
  XmlReadString(doc, "Filename", Filename);
  XmlReadInt(doc, "UseTransColor", UseTransColor);
  XmlReadDword(doc, "TransClr", TransClr);
  XmlReadInt(doc, "TransTolerance", TransTolerance);
  XmlReadLong(doc, "Opacity", Opacity);
  XmlReadLong(doc, "HTMode", HTMode);
  doc.LeaveElement();
  XmlReadInt(doc, "MouseOverSndMode", MouseOverSndMode);
  XmlReadString(doc, "MouseOverSound", MouseOverSound);
  XmlReadInt(doc, "MouseClickSndMode", MouseClickSndMode);
  XmlReadString(doc, "MouseClickSound", MouseClickSound);
  doc.LeaveElement();
  return true;
}
