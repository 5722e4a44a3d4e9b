#pragma once
// The preview of files that show no content (documents, scripts, icons, and Flash movies with
// their header facts): the file's large icon, its type name and its size.
#include <wx/bitmap.h>
#include <wx/window.h>

#include <cstdint>
#include <string>

// The size line: "0 KB", "1 KB" below one kilobyte, else whole kilobytes with a comma between
// groups of three digits. Only the low 32 bits of the size count.
std::string FileSizeText(uint64_t bytes);

class CFileDetailsList : public wxWindow {
 public:
  CFileDetailsList(wxWindow* parent, wxWindowID id = 9889, const wxString& name = "DocPreview");

  // Reads the file's icon, type and size.
  void SetFile(const std::string& path);
  const std::string& GetPath() const { return m_strPath; }
  const std::string& GetTypeName() const { return m_strTypeName; }
  const std::string& GetSizeText() const { return m_strSize; }
  // Lines drawn under the size (the Flash movie's header facts); empty for other files.
  void SetExtraText(const std::string& text);

 private:
  void OnPaint(wxPaintEvent& event);

  std::string m_strPath;
  wxBitmap m_icon;
  std::string m_strTypeName;
  std::string m_strSize;
  std::string m_strExtra;
};
