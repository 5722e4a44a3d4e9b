#include "resources/media/ImagePreviewCtrl.h"

#include <wx/dataobj.h>
#include <wx/dcbuffer.h>
#include <wx/dnd.h>
#include <wx/settings.h>

#include "foundation/DragSource.h"
#include "platform/image/ImageCodec.h"

RasterSize FitPictureSize(int width, int height, int areaWidth, int areaHeight) {
  if (width <= 0 || height <= 0) return {0, 0};
  if (width <= areaWidth && height <= areaHeight) return {width, height};
  const int byHeight = int(double(areaHeight) / height * 100.0);
  const int byWidth = int(double(areaWidth) / width * 100.0);
  const int scale = std::max(0, std::min(byHeight, byWidth));
  return {int((int64_t(width) + 1) * scale / 100), int((int64_t(height) + 1) * scale / 100)};
}

std::string PictureSizeText(int width, int height, int bitsPerPixel) {
  return wxString::Format("%dx%d %d bpp", width, height, bitsPerPixel).ToStdString();
}

CImagePreviewCtrl::CImagePreviewCtrl(wxWindow* parent, wxWindowID id, const wxString& name)
    : wxWindow(parent, id, wxDefaultPosition, wxDefaultSize,
               wxBORDER_NONE | wxFULL_REPAINT_ON_RESIZE, name) {
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  Bind(wxEVT_PAINT, &CImagePreviewCtrl::OnPaint, this);
  Bind(wxEVT_SIZE, &CImagePreviewCtrl::OnSize, this);
  Bind(wxEVT_MOTION, &CImagePreviewCtrl::OnMotion, this);
}

int CImagePreviewCtrl::LoadFitted(const std::string& path, int areaWidth, int areaHeight,
                                  CRasterImage& out, int& fileWidth, int& fileHeight,
                                  int& fileBits) {
  out.Free();
  std::vector<std::uint8_t> data;
  int rc = platform::ReadWholeFile(path, data);
  if (rc != 0) return rc;
  // The file's own bytes, read as a file: the extension names what the content does not (a TGA
  // without its footer) and metafiles render.
  RasterSize stored{0, 0};
  const bool known = CRasterImage::ReadStoredSize(data.data(), data.size(), path, stored);
  RasterSize target{0, 0};
  if (known)
    target = FitPictureSize(stored.cx, stored.cy, std::max(areaWidth, 0), std::max(areaHeight, 0));
  if (known && (target.cx <= 0 || target.cy <= 0)) return KITERR_BAD_PARAM;
  // A JPEG is decoded at the DCT scale that keeps twice the shown size, then resampled with
  // the high-quality filter; a metafile renders at the shown size.
  rc = known ? out.LoadFileBytesScaled(data.data(), data.size(), path, target, RESAMPLE_LANCZOS)
             : out.LoadFileBytesForSize(data.data(), data.size(), path, {0, 0});
  if (rc != KITERR_NONE) return rc;
  fileWidth = known ? stored.cx : out.GetWidth();
  fileHeight = known ? stored.cy : out.GetHeight();
  fileBits = int(out.m_nBitsPerPixel);
  if (known) return KITERR_NONE;
  // A metafile without a placeable header tells its size only once rendered.
  const RasterSize shown =
      FitPictureSize(fileWidth, fileHeight, std::max(areaWidth, 0), std::max(areaHeight, 0));
  if (shown.cx <= 0 || shown.cy <= 0) {
    out.Free();
    return KITERR_BAD_PARAM;
  }
  if (shown.cx != out.GetWidth() || shown.cy != out.GetHeight())
    return out.Resize(shown, RESAMPLE_LANCZOS);
  return KITERR_NONE;
}

bool CImagePreviewCtrl::SetImageFile(const std::string& path) {
  m_image.Free();
  m_bLoaded = false;
  m_strPath = path;
  Fit();
  Refresh(false);
  return m_bLoaded;
}

void CImagePreviewCtrl::Fit() {
  const wxSize client = GetClientSize();
  m_bLoaded =
      !m_strPath.empty() && LoadFitted(m_strPath, client.x, client.y - kStripHeight, m_image,
                                       m_nFileWidth, m_nFileHeight, m_nFileBits) == KITERR_NONE;
  if (!m_bLoaded) m_image.Free();
}

void CImagePreviewCtrl::OnSize(wxSizeEvent& event) {
  event.Skip();
  // A drag of the pane's edge sends many sizes: the picture is fitted once they stop.
  if (m_strPath.empty() || m_bRefitPending) return;
  m_bRefitPending = true;
  CallAfter([this] {
    m_bRefitPending = false;
    Fit();
    Refresh(false);
  });
}

void CImagePreviewCtrl::OnPaint(wxPaintEvent&) {
  wxAutoBufferedPaintDC dc(this);
  const wxSize client = GetClientSize();
  m_checker.Draw(dc, wxRect(client));
  dc.DestroyClippingRegion();
  const wxRect strip(0, client.y - kStripHeight, client.x, kStripHeight);
  dc.SetPen(*wxTRANSPARENT_PEN);
  dc.SetBrush(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE)));
  dc.DrawRectangle(strip);
  dc.SetBrush(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNSHADOW)));
  dc.DrawRectangle(wxRect(strip).Deflate(2));
  if (!m_bLoaded) return;
  m_image.Draw(dc, (client.x - m_image.GetWidth()) / 2,
               (client.y - kStripHeight - m_image.GetHeight()) / 2);
  dc.SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
  dc.SetTextForeground(*wxWHITE);
  dc.DrawText(wxString::FromUTF8(PictureSizeText(m_nFileWidth, m_nFileHeight, m_nFileBits)), 5,
              client.y - 17);
}

void CImagePreviewCtrl::OnMotion(wxMouseEvent& event) {
  event.Skip();
  if (!event.LeftIsDown() || !m_bLoaded) return;
  // The file itself goes out, to be dropped on a page or into another program.
  wxFileDataObject data;
  data.AddFile(wxString::FromUTF8(m_strPath));
  wxDropSource source(data, this);
  (void)RunDrag(source, wxDrag_CopyOnly);
}
