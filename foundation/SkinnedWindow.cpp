/*
 * Unpacks a picture from a zip archive into a CRasterImage and, separately, wires up a window that
 * paints such a picture and follows the mouse. Loading opens the archive, finds the member,
 * extracts it and decodes it; the first step that fails shows its own message and ends the load.
 * The window's behaviour lives in lambdas bound to its events, with one drag record shared by the
 * mouse handlers.
 */
#include "foundation/SkinnedWindow.h"

#include <cstdint>
#include <memory>
#include <vector>

#include <wx/cursor.h>
#include <wx/dcbuffer.h>

#include "foundation/RasterImage.h"
#include "platform/framework/Prompt.h"
#include "platform/zip/Zip.h"

namespace {

// Pictures larger than this are not pictures of a skinned window.
constexpr uint64_t kMaxSkinMemberBytes = 16u << 20;

void SkinFailure(const char* format, const std::string& member, const std::string& reason = {}) {
  platform::ShowMessageBox(
      platform::WithReason(
          wxString::Format(format, wxString::FromUTF8(member)).ToStdString(wxConvUTF8), reason),
      platform::MessageButtons::Ok);
}

}  // namespace

bool LoadSkinPicture(const SSkinArchive& archive, const std::string& member, CRasterImage& target) {
  platform::zip::Reader reader;
  if (reader.Open(archive.path) != platform::zip::kOk) {
    SkinFailure("Failed to init archive image: %s", member,
                platform::zip::ErrorSentence(reader.GetErrorText()));
    return false;
  }
  const wxString wanted = wxString::FromUTF8(member);
  const platform::zip::Entry* found = nullptr;
  // There is no break, so of several matching entries the last one wins.
  for (const auto& e : reader.Entries())
    if (!e.isFolder && (archive.ignoreCase ? wxString::FromUTF8(e.name).IsSameAs(wanted, false)
                                           : e.name == member))
      found = &e;
  if (!found) {
    SkinFailure("Failed to find image: %s", member);
    return false;
  }
  // An entry above the limit gets an empty buffer, as a zero-byte one does, so both end in the
  // extraction failure below without a huge allocation.
  std::vector<unsigned char> buffer(found->size <= kMaxSkinMemberBytes ? found->size : 0);
  size_t got = 0;
  if (buffer.empty() || reader.ReadToBuffer(found->index, buffer.data(), buffer.size(), got,
                                            archive.password) != platform::zip::kOk) {
    SkinFailure("Failed to extract image: %s", member);
    return false;
  }
  if (target.LoadFromMemory(buffer.data(), got) != 0 || target.IsEmpty()) {
    SkinFailure("Failed to initialize (load) image: %s", member);
    return false;
  }
  return true;
}

void BindSkinnedWindow(wxWindow& window, const CRasterImage& background) {
  wxWindow* w = &window;
  w->Bind(wxEVT_PAINT, [w, &background](wxPaintEvent&) {
    wxAutoBufferedPaintDC dc(w);
    if (background.IsEmpty()) {
      dc.SetBackground(wxBrush(wxColour(40, 60, 90)));
      dc.Clear();
      return;
    }
    background.Draw(dc, 0, 0);
  });
  struct SDrag {
    bool active = false;
    wxPoint start;
  };
  // The handlers outlive this call, so they own the drag record jointly.
  auto drag = std::make_shared<SDrag>();
  w->Bind(wxEVT_LEFT_DOWN, [w, drag](wxMouseEvent& event) {
    drag->active = true;
    drag->start = event.GetPosition();
    if (!w->HasCapture()) w->CaptureMouse();
    w->SetCursor(wxCursor(wxCURSOR_SIZING));
  });
  w->Bind(wxEVT_MOTION, [w, drag](wxMouseEvent& event) {
    if (!drag->active || !event.LeftIsDown()) return;
    // Mouse positions are relative to the window, which moves along: pressed at (10,10) and now at
    // (15,12), it moves by (5,2), and the resting pointer is at (10,10) again.
    w->Move(w->GetPosition() + event.GetPosition() - drag->start);
  });
  w->Bind(wxEVT_LEFT_UP, [w, drag](wxMouseEvent&) {
    if (!drag->active) return;
    drag->active = false;
    if (w->HasCapture()) w->ReleaseMouse();
    w->SetCursor(wxNullCursor);
  });
  w->Bind(wxEVT_MOUSE_CAPTURE_LOST, [w, drag](wxMouseCaptureLostEvent&) {
    // The capture is already gone here, so only the drag is ended.
    drag->active = false;
    w->SetCursor(wxNullCursor);
  });
  w->Bind(wxEVT_DESTROY, [w](wxWindowDestroyEvent& e) {
    e.Skip();
    // Destroy events of child windows travel up to this handler too, hence the check of the
    // window.
    if (e.GetWindow() == w && w->HasCapture()) w->ReleaseMouse();
  });
}
