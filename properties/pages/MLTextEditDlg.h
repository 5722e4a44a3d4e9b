#pragma once
// The dialog in which a long text is typed when a one-line field is too small: it also saves the
// text to a text file, loads it from one, prints it and checks its spelling. The caller sets
// m_strText, runs the dialog and reads m_strText after OK.
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <wx/dialog.h>

class CSpellCheckEdit;

// How tall a text comes out when it is word-wrapped into a width (the printer's text drawing,
// or a fake in tests).
class ITextMeasurer {
 public:
  virtual ~ITextMeasurer() = default;
  virtual int WrappedHeight(std::string_view text, int width) = 0;
};

struct SPrintPage {
  std::size_t start = 0, count = 0;
};

// Splits the text into pages of the printable rectangle: each page takes the longest run of
// the remaining text that fits, ending after a line break or blank where there is one, and at
// least one character. pump runs before every measurement and returns true once the author
// cancelled: the page being measured then takes what fitted so far and no further page follows.
std::vector<SPrintPage> PaginateText(const std::string& text, int width, int height,
                                     ITextMeasurer& measurer,
                                     const std::function<bool()>& pump = {});

// Word-wraps text into lines no wider than width, measuring with the callback.
std::vector<std::string> WrapText(std::string_view text, int width,
                                  const std::function<int(std::string_view)>& textWidth);

class CMLTextEditDlg : public wxDialog {
 public:
  enum : int { IDD = 304, IDC_TEXT = 1184, IDC_SAVE = 1369, IDC_LOAD = 1370, IDC_PRINT = 1371,
               IDC_SPELL = 1372 };
  explicit CMLTextEditDlg(wxWindow* parent);
  ~CMLTextEditDlg() override;

  bool TransferDataToWindow() override;
  bool TransferDataFromWindow() override;

  void SaveText();
  void LoadText();
  void PrintCommand();
  // Prints the text: the print dialog, then the pages with the progress box.
  void PrintText(const std::string& text);

  CSpellCheckEdit* Edit() const { return m_pEdit; }

  std::string m_strText;

  // The save and open file choosers; tests replace them.
  static std::function<bool(wxWindow* parent, bool save, std::string& path)> s_chooseFile;

 private:
  CSpellCheckEdit* m_pEdit = nullptr;
};
