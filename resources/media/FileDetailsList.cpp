/*
 * Draws a file's icon, type name and size as a small preview, with optional extra lines below.
 * SetFile gathers all of it once and stores it as a bitmap and strings, so painting does not touch
 * the file again. OnPaint joins the strings and wraps them anew to the current width. Extra text
 * must be set after SetFile, which clears it.
 */
#include "resources/media/FileDetailsList.h"

#include <wx/artprov.h>
#include <wx/dcbuffer.h>
#include <wx/filename.h>
#include <wx/settings.h>

#include "foundation/Paths.h"
#include "platform/shell/FileTypes.h"

std::string FileSizeText(uint64_t bytes) {
  const uint32_t size = uint32_t(bytes);
  if (size == 0) return "0 KB";
  if (size < 1024) return "1 KB";
  std::string digits = std::to_string(size / 1024);
  // Commas go in from the right, so positions further left stay valid: 1234567 becomes 1234,567,
  // then 1,234,567.
  for (size_t at = digits.size(); at > 3;) {
    at -= 3;
    digits.insert(at, 1, ',');
  }
  return digits + " KB";
}

namespace {

// Breaks text into lines that fit width, at spaces where it can, else inside a long word.
std::vector<wxString> WrapLines(wxDC& dc, const wxString& text, int width) {
  std::vector<wxString> lines;
  // The zero escape character keeps backslashes literal; an empty paragraph still yields a blank
  // line.
  for (const wxString& para : wxSplit(text, '\n', 0)) {
    wxString line;
    for (size_t i = 0; i < para.length(); ++i) {
      wxString next = line + para[i];
      // A line takes at least one character, even when that alone is wider than the width.
      if (!line.empty() && dc.GetTextExtent(next).x > width) {
        const int space = line.Find(' ', true);
        // With room for four equal characters, "ab cd" overflows at 'd': "ab" is pushed and "cd"
        // carries on. A space at index 0 doesn't count, as it would push an empty line.
        if (para[i] != ' ' && space > 0) {
          lines.push_back(line.Left(size_t(space)));
          line = line.Mid(size_t(space) + 1) + para[i];
        } else {
          lines.push_back(line);
          line = para[i] == ' ' ? wxString() : wxString(para[i]);
        }
      } else {
        line = next;
      }
    }
    lines.push_back(line);
  }
  return lines;
}

}  // namespace

CFileDetailsList::CFileDetailsList(wxWindow* parent, wxWindowID id, const wxString& name)
    : wxWindow(parent, id, wxDefaultPosition, wxDefaultSize,
               wxBORDER_NONE | wxFULL_REPAINT_ON_RESIZE, name) {
  // wxAutoBufferedPaintDC requires this style.
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  Bind(wxEVT_PAINT, &CFileDetailsList::OnPaint, this);
  Bind(wxEVT_SIZE, [this](wxSizeEvent& e) {
    e.Skip();
    Refresh(false);
  });
}

void CFileDetailsList::SetFile(const std::string& path) {
  m_strPath = path;
  m_strExtra.clear();
  const platform::shell::FileType type = platform::shell::LookupFileType(
      wxFileName(wxString::FromUTF8(path)).GetFullName().ToStdString(wxConvUTF8), false);
  m_strTypeName = type.description;
  m_icon = wxBitmap();
  for (const std::string& name : type.iconNames) {
    m_icon = wxArtProvider::GetBitmap(wxString::FromUTF8(name), wxART_OTHER, wxSize(32, 32));
    // The first name the art provider can supply wins.
    if (m_icon.IsOk()) break;
  }
  if (!m_icon.IsOk())
    m_icon = wxArtProvider::GetBitmap(wxART_NORMAL_FILE, wxART_OTHER, wxSize(32, 32));
  wxULongLong size = wxFileName::GetSize(wxString::FromUTF8(path));
  // An unreadable size shows as "0 KB".
  m_strSize = FileSizeText(size == wxInvalidSize ? 0 : size.GetValue());
  Refresh(false);
}

void CFileDetailsList::SetExtraText(const std::string& text) {
  m_strExtra = text;
  Refresh(false);
}

void CFileDetailsList::OnPaint(wxPaintEvent&) {
  wxAutoBufferedPaintDC dc(this);
  dc.SetBackground(*wxWHITE_BRUSH);
  dc.Clear();
  wxRect text(GetClientSize());
  text.Deflate(10);
  if (m_icon.IsOk()) {
    dc.DrawBitmap(m_icon, 10, 10, true);
    text.x += 42;
    text.width -= 42;
  }
  if (text.width <= 0) return;
  dc.SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
  dc.SetTextForeground(*wxBLACK);
  wxString all = wxString::FromUTF8(m_strTypeName + "\n" + m_strSize);
  if (!m_strExtra.empty()) all += "\n\n" + wxString::FromUTF8(m_strExtra);
  int y = text.y;
  const int lineHeight = dc.GetCharHeight();
  for (const wxString& line : WrapLines(dc, all, text.width)) {
    // GetBottom is the last row inside, hence the +1; a line that would be cut off is not drawn.
    if (y + lineHeight > text.GetBottom() + 1) break;
    dc.DrawText(line, text.x, y);
    y += lineHeight;
  }
}
