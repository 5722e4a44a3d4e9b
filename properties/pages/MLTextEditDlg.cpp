/*
 * Runs a dialog that edits a text and can save, load, print and spell-check it. For printing,
 * PrintText asks for the printer, and CTextPrintout splits the text into pages before the first
 * one is drawn. WrapText makes the line breaks both for measuring and for drawing, with the same
 * font and width, so a page draws the lines it was measured with. Widths and heights come in
 * through a callback and ITextMeasurer, which keeps wrapping and paging independent of a printer.
 * Positions are byte offsets into UTF-8 text, and cuts are moved to character borders.
 */
#include "properties/pages/MLTextEditDlg.h"

#include <algorithm>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/dc.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/print.h>
#include <wx/printdlg.h>
#include <wx/sizer.h>

#include "foundation/ProgressDialog.h"
#include "foundation/ResizePropSheet.h"
#include "foundation/TextFile.h"
#include "platform/framework/Prompt.h"
#include "properties/pages/PageIcons.h"
#include "properties/pages/SpellCheckEdit.h"

namespace {

// In UTF-8 the bytes after the first of a character have the form 10xxxxxx. In "é", C3 A9, the
// second byte masked with C0 gives 80, the first gives C0.
bool IsContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// The end of the UTF-8 sequence that begins at or before pos.
std::size_t CharEnd(std::string_view s, std::size_t pos) {
  while (pos < s.size() && IsContinuation(s[pos])) ++pos;
  // For "é" at offset 0, CharEnd(s, 1) gives 2. A position already on a border, or at the end,
  // comes back unchanged.
  return pos;
}

bool ChooseTextFile(wxWindow* parent, bool save, std::string& path) {
  wxFileDialog dlg(parent, save ? "Save Text" : "Load Text", wxEmptyString, "*.txt",
                   "Text files (*.txt)|*.txt|All files (*.*)|*.*",
                   save ? wxFD_SAVE | wxFD_OVERWRITE_PROMPT : wxFD_OPEN | wxFD_FILE_MUST_EXIST);
  if (dlg.ShowModal() != wxID_OK) return false;
  wxString chosen = dlg.GetPath();
  // The extension is added only under the "*.txt" filter: "notes" becomes "notes.txt" there and
  // stays "notes" under "All files".
  if (save && wxFileName(chosen).GetExt().empty() && dlg.GetFilterIndex() == 0) chosen += ".txt";
  path = chosen.ToStdString(wxConvUTF8);
  return true;
}

// Measures with the printer's font.
class CDCMeasurer : public ITextMeasurer {
 public:
  // Keeps a reference, so the device context must outlive the measurer and must already have its
  // font set.
  explicit CDCMeasurer(wxDC& dc) : m_dc(dc) {}
  int WrappedHeight(std::string_view text, int width) override {
    const auto lines = WrapText(text, width, [this](std::string_view s) { return Width(s); });
    // Uses the same line step as OnPrintPage, which moves down by GetCharHeight for each line. If
    // one changes, the other must too, or pages overflow.
    return static_cast<int>(lines.size()) * m_dc.GetCharHeight();
  }
  int Width(std::string_view s) {
    wxString w = wxString::FromUTF8(s.data(), s.size());
    // A tab counts as eight blanks. OnPrintPage makes the same replacement before drawing, so
    // measured and drawn widths agree.
    w.Replace("\t", "        ");
    return m_dc.GetTextExtent(w).x;
  }

 private:
  wxDC& m_dc;
};

class CTextPrintout : public wxPrintout {
 public:
  // The text is copied, but the progress dialog is held by reference and has to outlive the
  // printout.
  CTextPrintout(const std::string& text, CProgressDialog& progress)
      : wxPrintout(wxTheApp ? wxTheApp->GetAppDisplayName() : wxString("Kivra Workshop")),
        m_text(text), m_progress(progress) {}

  void OnPreparePrinting() override {
    wxDC* dc = GetDC();
    if (!dc) return;
    // Prepare sets the font, the scale and m_rect, all of which the pagination below depends on.
    Prepare(*dc);
    CDCMeasurer measurer(*dc);
    m_pages = PaginateText(m_text, m_rect.width, m_rect.height, measurer, [this] {
      // Lets the progress dialog handle its events during a long pagination, so that a press of
      // its cancel button can show up in m_nCancel.
      m_progress.PumpMessages();
      return m_progress.m_nCancel != 0;
    });
  }
  // Page numbers start at 1. With no pages, as when there was no device context, even page 1 is
  // refused.
  bool HasPage(int page) override { return page >= 1 && page <= static_cast<int>(m_pages.size()); }
  void GetPageInfo(int* minPage, int* maxPage, int* from, int* to) override {
    *minPage = *from = 1;
    *maxPage = *to = static_cast<int>(m_pages.size());
  }
  bool OnPrintPage(int page) override {
    wxDC* dc = GetDC();
    if (!dc || !HasPage(page)) return false;
    m_progress.SetDetailText(wxString::Format("Page %d", page));
    m_progress.PumpMessages();
    // Sets up the same font and scale as during pagination, so that wrapping this page again gives
    // the same lines.
    Prepare(*dc);
    const SPrintPage& p = m_pages[static_cast<std::size_t>(page - 1)];
    CDCMeasurer measurer(*dc);
    const auto lines = WrapText(std::string_view(m_text).substr(p.start, p.count), m_rect.width,
                                [&](std::string_view s) { return measurer.Width(s); });
    int y = m_rect.y;
    for (const std::string& line : lines) {
      wxString w = wxString::FromUTF8(line);
      w.Replace("\t", "        ");
      dc->DrawText(w, m_rect.x, y);
      y += dc->GetCharHeight();
    }
    return true;
  }

 private:
  void Prepare(wxDC& dc) {
    // Has to come before GetLogicalPageRect, whose result depends on the scale set here. At 96
    // units per inch the rectangle then loses 48 on each side.
    MapScreenSizeToPage();
    dc.SetFont(wxFontInfo(10).Family(wxFONTFAMILY_SWISS).FaceName("MS Sans Serif"));
    dc.SetBackgroundMode(wxBRUSHSTYLE_SOLID);
    int ppiX = 96, ppiY = 96;
    GetPPIScreen(&ppiX, &ppiY);
    // Half an inch inside the printable area, so no line is cut at the paper's edge.
    m_rect = GetLogicalPageRect().Deflate(ppiX / 2, ppiY / 2);
  }

  std::string m_text;
  CProgressDialog& m_progress;
  std::vector<SPrintPage> m_pages;
  wxRect m_rect;
};

}  // namespace

// With a width of 5 and each character 1 wide, "ab cde fgh" gives "ab", "cde" and "fgh"; the
// blanks at the breaks are dropped. An empty text gives one empty line.
std::vector<std::string> WrapText(std::string_view text, int width,
                                  const std::function<int(std::string_view)>& textWidth) {
  std::vector<std::string> lines;
  std::size_t lineStart = 0;
  while (lineStart <= text.size()) {
    std::size_t eol = text.find_first_of("\r\n", lineStart);
    if (eol == std::string_view::npos) eol = text.size();
    std::string_view para = text.substr(lineStart, eol - lineStart);
    // Break the paragraph at blanks; a word wider than the line is broken by characters.
    while (true) {
      if (textWidth(para) <= width || para.empty()) {
        lines.emplace_back(para);
        break;
      }
      std::size_t fit = 0, lastBlank = std::string_view::npos;
      for (std::size_t i = 0; i < para.size();) {
        const std::size_t next = CharEnd(para, i + 1);
        if (textWidth(para.substr(0, next)) > width) break;
        // Only a blank within the part that fits is remembered, so a cut there cannot exceed the
        // width.
        if (para[i] == ' ' || para[i] == '\t') lastBlank = i;
        fit = next;
        i = next;
      }
      // A blank at offset 0 does not count, as cutting there would take nothing off. Without a
      // usable blank the cut falls after the last character that fits.
      std::size_t cut = lastBlank != std::string_view::npos && lastBlank > 0 ? lastBlank : fit;
      // If not even one character fits, one whole character is taken anyway; otherwise the loop
      // would never end.
      if (cut == 0) cut = CharEnd(para, 1);
      lines.emplace_back(para.substr(0, cut));
      para.remove_prefix(cut);
      while (!para.empty() && (para.front() == ' ' || para.front() == '\t')) para.remove_prefix(1);
      // Only blanks were left after the cut, so no empty line is added for them.
      if (para.empty()) break;
    }
    if (eol >= text.size()) break;
    // "\r\n" counts as one line break, a lone "\r" or "\n" as one each. For "a\r\nb" the break is
    // at 1 and the next line starts at 3.
    lineStart = eol + ((text[eol] == '\r' && eol + 1 < text.size() && text[eol + 1] == '\n') ? 2 : 1);
    // A line break at the very end adds no further line: "a\n" gives one line, "a\n\n" gives "a"
    // and an empty one.
    if (lineStart >= text.size()) break;
  }
  return lines;
}

// The pages follow each other without gaps, each starting where the previous one ends. A null pump
// is allowed and means no cancelling.
std::vector<SPrintPage> PaginateText(const std::string& text, int width, int height,
                                     ITextMeasurer& measurer, const std::function<bool()>& pump) {
  std::vector<SPrintPage> pages;
  std::size_t start = 0;
  bool cancelled = false;
  while (start < text.size() && !cancelled) {
    const std::string_view rest = std::string_view(text).substr(start);
    auto fits = [&](std::size_t n) {
      // Every measurement also polls for cancelling, so both the halving and the outer loop can
      // stop early.
      if (pump && pump()) cancelled = true;
      return measurer.WrappedHeight(rest.substr(0, n), width) <= height;
    };
    // The longest prefix that fits (the height grows with the prefix), by halving.
    std::size_t good = 0, bad = rest.size() + 1;
    if (fits(rest.size())) {
      good = rest.size();
    } else {
      // good fits and bad does not. If 40 of 100 bytes fit, bad starts at 101 and the tries are 50
      // no, 25 yes, 37 yes, 43 no, 40 yes, 41 no, which leaves good at 40.
      while (bad - good > 1 && !cancelled) {
        const std::size_t mid = CharEnd(rest, good + (bad - good) / 2);
        // Moving mid to a character border can carry it up to bad, which is known not to fit;
        // going on would repeat the same bounds forever.
        if (mid >= bad) break;
        if (fits(mid)) good = mid; else bad = mid;
      }
    }
    std::size_t n = good;
    if (n < rest.size() && n > 0) {
      // End the page after a line break or blank, so no word is split between pages.
      const std::size_t brk = rest.substr(0, n).find_last_of("\n ");
      // The blank or line break stays on this page: found at offset 7, it makes the page 8 bytes
      // long.
      if (brk != std::string_view::npos && brk > 0) n = brk + 1;
    }
    // On a page too small for one character, a single character is still taken, so start moves on
    // and the loop ends.
    if (n == 0) n = CharEnd(rest, 1);
    pages.push_back({start, n});
    start += n;
  }
  return pages;
}

// Held in a variable so that the dialog can be replaced by another chooser; SaveText and LoadText
// both do nothing but set the focus when it is empty.
std::function<bool(wxWindow*, bool, std::string&)> CMLTextEditDlg::s_chooseFile = ChooseTextFile;

CMLTextEditDlg::CMLTextEditDlg(wxWindow* parent)
    : wxDialog(parent, wxID_ANY, "Edit Text", wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER) {
  auto* top = new wxBoxSizer(wxVERTICAL);
  // With wxTE_PROCESS_ENTER the Enter key goes to the text and not to the dialog's default button.
  m_pEdit = new CSpellCheckEdit(this, IDC_TEXT, wxEmptyString, wxTE_MULTILINE | wxTE_PROCESS_ENTER);
  m_pEdit->SetMinSize(wxSize(420, 240));
  top->Add(m_pEdit, 1, wxEXPAND | wxALL, 8);
  auto* row = new wxBoxSizer(wxHORIZONTAL);
  struct Cmd { int id; PageIcon icon; const char* tip; };
  for (const Cmd& c : {Cmd{IDC_SAVE, PageIcon::Save, "Save to text file"},
                       Cmd{IDC_LOAD, PageIcon::Load, "Load text from file"},
                       Cmd{IDC_PRINT, PageIcon::Print, "Print text"},
                       Cmd{IDC_SPELL, PageIcon::Spell, "Spellcheck text"}})
    row->Add(MakeIconButton(this, c.id, c.icon, c.tip), 0, wxRIGHT, 3);
  row->AddStretchSpacer();
  row->Add(new wxButton(this, wxID_OK), 0, wxRIGHT, 4);
  row->Add(new wxButton(this, wxID_CANCEL), 0);
  top->Add(row, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 8);
  SetSizerAndFit(top);
  // Button events travel up to the dialog, so they are bound here by id and the buttons themselves
  // need not be kept.
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { SaveText(); }, IDC_SAVE);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { LoadText(); }, IDC_LOAD);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { PrintCommand(); }, IDC_PRINT);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { m_pEdit->CheckSpelling(); }, IDC_SPELL);
  // Follows SetSizerAndFit, which would otherwise replace a restored size. The destructor saves
  // under the same name.
  RestoreDialogPlacement(*this, "MLTextEdit");
}

CMLTextEditDlg::~CMLTextEditDlg() { SaveDialogPlacement(*this, "MLTextEdit"); }

bool CMLTextEditDlg::TransferDataToWindow() {
  m_pEdit->ChangeValue(wxString::FromUTF8(m_strText));
  return true;
}

bool CMLTextEditDlg::TransferDataFromWindow() {
  m_strText = m_pEdit->GetValue().ToStdString(wxConvUTF8);
  return true;
}

void CMLTextEditDlg::SaveText() {
  // Takes the text from the control, so edits not yet confirmed with OK are saved too, and
  // m_strText stays untouched.
  const std::string text = m_pEdit->GetValue().ToStdString(wxConvUTF8);
  std::string path;
  if (s_chooseFile && s_chooseFile(this, true, path)) {
    CTextLinesFile file;
    file.SetText(text);
    if (file.Save(path) != 0)
      platform::ShowMessageBox("Failed to save text file:\n\n" + path, platform::MessageButtons::Ok,
                               platform::MessageIcon::Warning, "Export Error", this);
  }
  m_pEdit->SetFocus();
}

void CMLTextEditDlg::LoadText() {
  std::string path;
  if (s_chooseFile && s_chooseFile(this, false, path)) {
    CTextLinesFile file;
    // On failure the text in the control is kept. On success only the control changes; m_strText
    // follows when TransferDataFromWindow runs.
    if (file.Load(path) != 0)
      platform::ShowMessageBox("Failed to load text file:\n\n" + path, platform::MessageButtons::Ok,
                               platform::MessageIcon::Warning, "Export Error", this);
    else
      m_pEdit->ChangeValue(wxString::FromUTF8(file.GetText()));
  }
  m_pEdit->SetFocus();
}

void CMLTextEditDlg::PrintCommand() { PrintText(m_pEdit->GetValue().ToStdString(wxConvUTF8)); }

void CMLTextEditDlg::PrintText(const std::string& text) {
  if (text.empty()) return;
  wxPrintDialogData data;
  // The whole text is printed: page ranges, selection and printing to a file are switched off in
  // the dialog.
  data.SetAllPages(true);
  data.EnablePageNumbers(false);
  data.EnableSelection(false);
  data.EnablePrintToFile(false);
  wxPrintDialog dialog(this, &data);
  if (dialog.ShowModal() != wxID_OK) return;
  wxPrinter printer(&dialog.GetPrintDialogData());
  CProgressDialog progress(this);
  progress.Create();
  progress.SetTitle("Print Status");
  progress.SetMainText("Printing...");
  progress.SetDetailText("");
  progress.SetRange(0, 100);
  progress.SetPos(0);
  // Cleared before printing starts, because the pagination stops as soon as it finds a nonzero
  // value.
  progress.m_nCancel = 0;
  CTextPrintout printout(text, progress);
  progress.Show();
  // The last argument suppresses a second print dialog, as the user has already confirmed one
  // above.
  printer.Print(this, &printout, false);
  progress.Show(false);
}
