/*
 * Exchanges byte blocks with the wxWidgets clipboard under a named format; each operation refuses
 * an empty name, needs a GUI application, and holds the clipboard open only until it returns.
 */
#include "platform/shell/Clipboard.h"

#include <wx/app.h>
#include <wx/clipbrd.h>
#include <wx/dataobj.h>

namespace platform::clipboard {
namespace {
// The application pointer is tested first because IsGUI is called through it; console runs stop
// here.
bool HaveClipboard() { return wxTheApp && wxTheApp->IsGUI() && wxTheClipboard; }
}  // namespace

bool IsFormatAvailable(const std::string& formatName) {
  if (formatName.empty() || !HaveClipboard()) return false;
  wxClipboardLocker lock;
  if (!lock) return false;
  return wxTheClipboard->IsSupported(wxDataFormat(wxString::FromUTF8(formatName)));
}

bool SetNamedData(const std::string& formatName, const std::vector<uint8_t>& bytes) {
  if (formatName.empty() || !HaveClipboard()) return false;
  wxClipboardLocker lock;
  if (!lock) return false;
  auto* data = new wxCustomDataObject(wxDataFormat(wxString::FromUTF8(formatName)));
  data->SetData(bytes.size(), bytes.data());
  wxTheClipboard->Clear();
  return wxTheClipboard->SetData(data);  // the clipboard owns the object
}

std::optional<std::vector<uint8_t>> GetNamedData(const std::string& formatName) {
  if (formatName.empty() || !HaveClipboard()) return std::nullopt;
  wxClipboardLocker lock;
  if (!lock) return std::nullopt;
  const wxDataFormat format(wxString::FromUTF8(formatName));
  if (!wxTheClipboard->IsSupported(format)) return std::nullopt;
  wxCustomDataObject data(format);
  // The size is known only after the transfer, so the limit guards the copy into the result;
  // exactly kMaxNamedData bytes still pass.
  if (!wxTheClipboard->GetData(data) || data.GetSize() > kMaxNamedData) return std::nullopt;
  const auto* p = static_cast<const uint8_t*>(data.GetData());
  return std::vector<uint8_t>(p, p + data.GetSize());
}

}  // namespace platform::clipboard
