/*
 * Turns a styled text control into the script editor. Keys pass through the hot-key table to
 * ExecuteEditorCommand and menu picks through RunCommand; each hands over what belongs to the
 * other, so both routes end in the same code. Completion, the tips, the list and its hint share a
 * few state members, which the key, character, list and update handlers set and clear together.
 * Preferences travel as one value that is taken from the members, loaded or edited, and then
 * applied back. The window must exist before RegisterLanguage or the preferences are used, and the
 * spelling state is shared by the editors.
 */
#include "scripting/CodeEditorWnd.h"

#include <wx/app.h>
#include <wx/checkbox.h>
#include <wx/choicdlg.h>
#include <wx/choice.h>
#include <wx/dataobj.h>
#include <wx/dirdlg.h>
#include <wx/display.h>
#include <wx/dnd.h>
#include <wx/filedlg.h>
#include <wx/fontpicker.h>
#include <wx/menu.h>
#include <wx/popupwin.h>
#include <wx/print.h>
#include <wx/radiobox.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "document/DesignDoc.h"
#include "document/KivraMenuPage.h"
#include "foundation/ResizePropSheet.h"
#include "foundation/ScriptString.h"
#include "foundation/StatusDialog.h"
#include "foundation/TextFile.h"
#include "platform/framework/Prompt.h"
#include "platform/spell/SpellChecker.h"
#include "scripting/ActionCallParser.h"
#include "scripting/CodeTemplates.h"
#include "scripting/KivraActionCatalogue.h"
#include "scripting/LuaSyntax.h"
#include "scripting/RegistryImport.h"
#include "scripting/regimport/ImportRegistryDlg.h"

namespace {

// The spelling state of every editor, built from the user's preferences on first use and again
// after they change.
struct SSpelling {
  // Clearing this makes the next Spelling() call rebuild the settings and the checker.
  bool loaded = false;
  platform::spell::Settings settings;
  // May be null; the code that uses it tests for that.
  std::unique_ptr<platform::spell::SpellChecker> checker;
};

// The shared state as it stands, without building it. ReloadSpellingPreferences needs this to mark
// the state stale without first triggering a build.
SSpelling& SpellingState() {
  static SSpelling spelling;
  return spelling;
}

// Builds the settings and the checker when they are not loaded, then hands out the same object on
// later calls.
SSpelling& Spelling() {
  SSpelling& spelling = SpellingState();
  if (!spelling.loaded) {
    // Set before the work starts, so that a call arriving while the dictionaries open finds the
    // state marked and does not build it a second time.
    spelling.loaded = true;
    platform::spell::Settings& s = spelling.settings;
    // Back to defaults first: without a design document nothing below fills the settings, and
    // values from an earlier load must not linger.
    s = {};
    if (g_pDesignDoc) {
      const CAppPreferences& p = g_pDesignDoc->m_preferences;
      s.dictionaries = p.Dictionaries;
      s.customDictionaries = p.CustomDictionaries;
      s.activeCustom = p.LastCustDict;
      s.options.ignoreUppercase = p.IgnoreWordsInUppercase != 0;
      s.options.ignoreWithNumbers = p.IgnoreWordsWithNumbers != 0;
      s.options.ignoreAddresses = p.IgnoreInternetAddresses != 0;
      s.options.suggestFromMainOnly = p.SuggestFromMainDictionariesOnly != 0;
      s.options.capitalizeSentences = p.CapitalizeSentences != 0;
      s.options.correctTwoInitialCaps = p.CorrectTwoInitialCaps != 0;
      s.checkAsYouType = p.CheckAsYouTyped != 0;
      s.alwaysSuggest = p.AlwaysSuggestCorrections != 0;
    }
    // Told once the event that first needed the checker is over.
    spelling.checker = platform::spell::OpenSpellChecker(
        s, [](const std::string& path, int result, bool custom) {
          // Text and path are copied into the closure, because it may run after this callback has
          // returned and its path reference has ended.
          auto warn = [text = platform::spell::DictionaryErrorText(result, custom), path] {
            platform::ShowMessageBox(text, platform::MessageButtons::Ok,
                                     platform::MessageIcon::Warning, path);
          };
          // Without an application object there is no event queue to defer to, so the message is
          // shown at once.
          if (wxTheApp)
            wxTheApp->CallAfter(warn);
          else
            warn();
        });
  }
  return spelling;
}

// Walks the window tree depth first, adding a window before its children. The window must not be
// null.
void CollectEditors(wxWindow* window, std::vector<CQXCodeEditorWnd*>& editors) {
  if (auto* editor = dynamic_cast<CQXCodeEditorWnd*>(window)) editors.push_back(editor);
  for (wxWindow* child : window->GetChildren()) CollectEditors(child, editors);
}

}  // namespace


namespace {

// One word list separated by spaces. The space that ends the first literal matters: the compiler
// joins the two, and without it the last word of the one and the first of the other would merge.
constexpr const char* kLuaKeywords =
    "and break do else elseif end false for function if in local nil not or repeat return then "
    "this true until while";

// Menu ids: designer ids from 32768 up are moved below wx's own id ranges.
int ToMenuId(int id) { return id >= 32768 ? id - 32768 + 10000 : id; }
// Undoes ToMenuId: 33163 goes out as 10395 and comes back as 33163. Ids below 10000, such as those
// of the code templates, pass unchanged.
int FromMenuId(int id) { return id >= 10000 && id < 13000 ? id - 10000 + 32768 : id; }
// Ten suggestion ids, which caps the suggestions a menu offers. They lie between the template ids
// (1800 to 2300) and the moved designer ids (from 10000), so OnMenu can tell them apart by number.
constexpr int kSuggestionFirst = 3000, kSuggestionLast = 3009, kAddWordId = 2990,
              kIgnoreWordId = 2991;

// Colour record slots.
enum {
  // The values index m_colors and must keep the order of CCodePreferences::kColorNames, since
  // saving and loading pair the two by index. The slots between kStringBg (17) and kLineNumberFg
  // (26) have no name here but are still saved and loaded.
  kWindowBg = 0,
  kLeftMarginBg,
  kBookmarkFg,
  kBookmarkBg,
  kPlainFg,
  kPlainBg,
  kNumberFg,
  kNumberBg,
  kKeywordFg,
  kKeywordBg,
  kOperatorFg,
  kOperatorBg,
  kScopeFg,
  kScopeBg,
  kCommentFg,
  kCommentBg,
  kStringFg,
  kStringBg,
  kLineNumberFg = 26,
  kLineNumberBg,
  kLineNumberSep,
  kLeftMarginSep,
  kHighlightedLine
};
// Font-style record slots.
enum {
  // The values index m_fontStyles. Each record is a set of bits: 1 bold, 2 italic, 4 underlined.
  kFsPlain = 0,
  kFsNumber,
  kFsKeyword,
  kFsOperator,
  kFsScope,
  kFsComment,
  kFsString,
  kFsLineNumber = 11
};

// It cannot be mistaken for a colour, since colours use just the low 24 bits: white is 0x00FFFFFF.
constexpr uint32_t kSameAsWindow = 0xFFFFFFFF;  // a background that follows the window's

// Indexed by the slots above, with red in the lowest byte: the keyword colour 0xFF0000 is blue and
// the string colour 0x000080 is dark red.
constexpr std::array<uint32_t, 31> kDefaultColors = {
    0xFFFFFF, 0xF0F0F0,      0xFFFFFF, 0x800000,      0x000000, kSameAsWindow,
    0x808000, kSameAsWindow, 0xFF0000, kSameAsWindow, 0x000000, kSameAsWindow,
    0x800080, kSameAsWindow, 0x008000, kSameAsWindow, 0x000080, kSameAsWindow,
    0x000000, kSameAsWindow, 0x808080, kSameAsWindow, 0x800000, kSameAsWindow,
    0x0000FF, kSameAsWindow, 0x808080, 0xF0F0F0,      0xC0C0C0, 0xC0C0C0,
    0xE0FFFF};

// Takes red from the low byte, so 0x800000 becomes (0, 0, 128), a dark blue.
wxColour FromColorRef(uint32_t c) { return wxColour(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

// Keyed by the names the preferences use. Properties that the editor does not act on are still
// kept here, so loading and saving carry them through.
CCodePreferences::Values DefaultWindowProperties() {
  return {{"COLORSYNTAX", 1},   {"HSPLITTER", 1},    {"VSPLITTER", 1},      {"HSCROLLBAR", 1},
          {"VSCROLLBAR", 1},    {"WHOLEWORD", 0},    {"AUTOINDENTMODE", 1}, {"SMOOTHSCROLLING", 0},
          {"LINETOOLTIPS", 1},  {"LEFTMARGIN", 0},   {"COLUMNSEL", 1},      {"DRAGDROP", 1},
          {"CASESENSITIVE", 1}, {"PRESERVECASE", 0}, {"TABEXPAND", 0},      {"TABSIZE", 4},
          {"NORMALIZECASE", 0}, {"SELBOUNDS", 1}};
}

// Macro buffers: records of message, wParam, lParam, text length and text (32-bit
// little-endian numbers); the text stands in for a string lParam.
void PutU32(std::string& out, uint32_t v) {
  // Low byte first: 2170 is written as 7A 08 00 00.
  for (int i = 0; i < 4; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
}
// Moves `at` on only when four bytes were there. At the end of a buffer or in a record cut short
// it answers false, which is what ends the loop in PlayMacro.
bool GetU32(const std::string& in, size_t& at, uint32_t& v) {
  if (at + 4 > in.size()) return false;
  v = 0;
  for (int i = 0; i < 4; ++i)
    v |= static_cast<uint32_t>(static_cast<unsigned char>(in[at + i])) << (8 * i);
  at += 4;
  return true;
}
// Scintilla's message that replaces the selection with a string. Its lParam is a pointer, so a
// macro has to store the text instead.
constexpr int kSciReplaceSel = 2170;

// Returns UTF-8 whatever the file held. FromUTF8 gives an empty string for bytes that are not
// valid UTF-8, so an empty result from a file with content means another encoding, and the bytes
// are read as Windows-1252. A lone E9 byte comes out as "é" that way.
std::string FromFileText(const std::string& bytes) {
  wxString text = wxString::FromUTF8(bytes.data(), bytes.size());
  if (text.empty() && !bytes.empty())
    text = wxString(bytes.data(), wxCSConv(wxFONTENCODING_CP1252), bytes.size());
  return text.ToStdString(wxConvUTF8);
}

// Looks at what follows the last dot, in any case: "Menu.LUA" passes, "menu.lua.bak" and a name
// without a dot do not.
bool HasLuaExtension(const std::string& path) {
  const size_t dot = path.rfind('.');
  if (dot == std::string::npos) return false;
  std::string ext = path.substr(dot + 1);
  // The cast comes first because tolower is undefined for negative values, which plain char can
  // hold for non-ASCII bytes.
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return ext == "lua";
}

// Files dropped from the desktop append; text dragged inside the editor still moves.
class CEditorDropTarget : public wxDropTarget {
 public:
  // The composite owns both data objects and the drop target owns the composite, so the two raw
  // pointers stay valid as long as this object and must not be deleted. Files are the preferred
  // format when a drag offers both.
  explicit CEditorDropTarget(CQXCodeEditorWnd* editor) : m_pEditor(editor) {
    auto* data = new wxDataObjectComposite;
    m_pFiles = new wxFileDataObject;
    m_pText = new wxTextDataObject;
    data->Add(m_pFiles, true);
    data->Add(m_pText);
    SetDataObject(data);
  }
  // Enter, over and leave go straight to the control, so it keeps tracking the drag itself.
  wxDragResult OnEnter(wxCoord x, wxCoord y, wxDragResult def) override {
    return m_pEditor->DoDragEnter(x, y, def);
  }
  wxDragResult OnDragOver(wxCoord x, wxCoord y, wxDragResult def) override {
    return m_pEditor->DoDragOver(x, y, def);
  }
  void OnLeave() override { m_pEditor->DoDragLeave(); }
  wxDragResult OnData(wxCoord x, wxCoord y, wxDragResult def) override {
    // The data objects hold nothing until GetData has fetched the drop, so this must come before
    // they are read.
    if (!GetData()) return wxDragNone;
    auto* data = static_cast<wxDataObjectComposite*>(GetDataObject());
    if (data->GetReceivedFormat() == wxDF_FILENAME) {
      std::vector<std::string> paths;
      for (const wxString& f : m_pFiles->GetFilenames()) paths.push_back(f.ToStdString(wxConvUTF8));
      m_pEditor->DropFiles(paths);
      // Answered as a copy, whatever was asked for, so the source is not told that its files were
      // moved.
      return wxDragCopy;
    }
    // Returning the requested effect lets a drag inside the editor stay a move: the source text is
    // then removed by its own side.
    return m_pEditor->DoDropText(x, y, m_pText->GetText()) ? def : wxDragNone;
  }

 private:
  CQXCodeEditorWnd* m_pEditor;
  wxFileDataObject* m_pFiles;
  wxTextDataObject* m_pText;
};

// Prints the script page by page as the editor colours it.
class CScriptPrintout : public wxPrintout {
 public:
  explicit CScriptPrintout(wxStyledTextCtrl* editor) : wxPrintout("Script"), m_pEditor(editor) {}
  // A dry run that finds where each page begins. A script of three pages might give starts of 0,
  // 3100 and 6050; OnPrintPage then draws from one of them. It has to run first, because HasPage
  // and GetPageInfo count these starts.
  void OnPreparePrinting() override {
    wxDC* dc = GetDC();
    if (!dc) return;
    Layout(*dc);
    m_pageStarts.clear();
    int pos = 0;
    const int length = m_pEditor->GetLength();
    while (pos < length) {
      m_pageStarts.push_back(pos);
      const int next = m_pEditor->FormatRange(false, pos, length, dc, dc, m_print, m_page);
      // If not even one character fits on the page, the position does not advance and the loop
      // would never end.
      if (next <= pos) break;
      pos = next;
    }
    // An empty script still prints as one blank page.
    if (m_pageStarts.empty()) m_pageStarts.push_back(0);
  }
  bool HasPage(int page) override {
    return page >= 1 && page <= static_cast<int>(m_pageStarts.size());
  }
  void GetPageInfo(int* minPage, int* maxPage, int* from, int* to) override {
    *minPage = *from = 1;
    *maxPage = *to = static_cast<int>(m_pageStarts.size());
  }
  // Pages count from 1 and the starts from 0. The range passed runs to the end of the script; the
  // control stops by itself when the page is full.
  bool OnPrintPage(int page) override {
    wxDC* dc = GetDC();
    if (!dc || !HasPage(page)) return false;
    // Worked out again for this device context, and by the same rule as in the dry run: other
    // rectangles would hold another amount of text and the recorded starts would no longer fit.
    Layout(*dc);
    m_pEditor->FormatRange(true, m_pageStarts[page - 1], m_pEditor->GetLength(), dc, dc, m_print,
                           m_page);
    return true;
  }

 private:
  void Layout(wxDC& dc) {
    const wxRect paper = GetLogicalPageMarginsRect(wxPageSetupDialogData());
    m_page = paper;
    m_print = paper;
    // Takes a twentieth off each side: a page 2100 units wide loses 105 left and right and keeps
    // 1890.
    m_print.Deflate(paper.width / 20, paper.height / 20);
    (void)dc;
  }
  wxStyledTextCtrl* m_pEditor;
  std::vector<int> m_pageStarts;
  wxRect m_page, m_print;
};

// The registry browser: the Import Registry Values dialog over the registry store.
bool BrowseRegistryDefault(wxWindow* parent, CRegistryImportChoice& choice) {
  // On cancel the choice is left as it came in. The dialog is run through Runner(), which can be
  // replaced, instead of by a direct call to ShowModal.
  CImportRegistryDlg dlg(parent);
  dlg.m_nImportKind = choice.mode;
  dlg.m_nRecurse = choice.follow ? 1 : 0;
  // The fields above are plain members; this call puts them into the controls.
  dlg.TransferDataToWindow();
  if (CImportRegistryDlg::Runner()(dlg) != wxID_OK) return false;
  choice.root = dlg.m_nRootIndex;
  choice.key = dlg.m_strKeyPath;
  // No kind selected is reported as a negative number and counts as both.
  choice.mode = dlg.m_nImportKind < 0 ? RIM_BOTH : dlg.m_nImportKind;
  choice.follow = dlg.m_nRecurse != 0;
  choice.regFile = dlg.m_strRegFile;
  return true;
}

// True only when something was chosen. An empty list is reported to the user and then treated like
// a cancel, with `choice` unchanged.
bool PickFromList(wxWindow* parent, const wxString& title, const std::vector<std::string>& items,
                  std::string& choice) {
  if (items.empty()) {
    platform::ShowMessageBox("There is nothing to choose from.", platform::MessageButtons::Ok,
                             platform::MessageIcon::Information, title.ToStdString(wxConvUTF8),
                             parent);
    return false;
  }
  wxArrayString list;
  for (const std::string& s : items) list.Add(wxString::FromUTF8(s));
  wxSingleChoiceDialog dlg(parent, "", title, list);
  if (dlg.ShowModal() != wxID_OK) return false;
  // The dialog's list is filled in the order of `items`, so the selection index fits both.
  choice = items[static_cast<size_t>(dlg.GetSelection())];
  return true;
}

// Flattens the menu tree into lines, parents before children, with one dash for each level: an
// item "Exit" with id 120 inside a top-level menu becomes "-Exit (120)". A top-level entry that
// opens a submenu is listed without an id. Separators and empty slots are left out.
void CollectMenuEntries(const std::vector<std::unique_ptr<CQXMenuItem>>& items, int depth,
                        std::vector<std::string>& out) {
  for (const auto& item : items) {
    if (!item || item->IsSeparator()) continue;
    if (item->SubMenu.empty() || depth > 0)
      out.push_back(std::string(depth, '-') + item->Text + " (" + std::to_string(item->ID) + ")");
    else
      out.push_back(std::string(depth, '-') + item->Text);
    CollectMenuEntries(item->SubMenu, depth + 1, out);
  }
}

// Mode 0 lists the pages, 1 the objects of the current page, and 2 the entries of the menu bar.
// Without a design document the list stays empty, and PickFromList says so.
bool PickReferenceDefault(wxWindow* parent, int mode, std::string& choice) {
  std::vector<std::string> items;
  if (g_pDesignDoc) {
    if (mode == 0) {
      for (int i = 0; i < g_pDesignDoc->GetPageCount(); ++i)
        if (CKivraMenuPage* page = g_pDesignDoc->GetPage(i)) items.push_back(page->Name);
    } else if (mode == 1) {
      if (CKivraMenuPage* page = g_pDesignDoc->GetCurrentPage())
        for (const auto& object : page->Objects)
          if (object) items.push_back(object->Name);
    } else {
      CollectMenuEntries(g_pDesignDoc->m_projectInfo.MenuBar.Items, 0, items);
    }
  }
  const char* titles[] = {"Select Page", "Select Object", "Select Menu Item"};
  return PickFromList(parent, titles[std::clamp(mode, 0, 2)], items, choice);
}

// Offers each name once, in the order it first appears: a, b, a becomes a, b. The set only
// remembers what was seen; sorting the names is not its job.
bool PickVariableDefault(wxWindow* parent, std::string& name) {
  std::vector<std::string> names;
  if (g_pDesignDoc) g_pDesignDoc->ReadGlobalVariableNames(&names);
  std::vector<std::string> unique;
  std::set<std::string> seen;
  for (const std::string& n : names)
    if (seen.insert(n).second) unique.push_back(n);
  return PickFromList(parent, "Insert Variable", unique, name);
}

// The path is written only after the user confirms; on cancel it stays as it was.
bool PickResourceFileDefault(wxWindow* parent, std::string& path) {
  wxFileDialog dlg(parent, "Select File", "", "", "All Files (*.*)|*.*",
                   wxFD_OPEN | wxFD_FILE_MUST_EXIST);
  if (dlg.ShowModal() != wxID_OK) return false;
  path = dlg.GetPath().ToStdString(wxConvUTF8);
  return true;
}

// The editor's own properties: the settings people change most.
class CCodeEditorPrefsDlg : public wxDialog {
 public:
  // Works directly on the caller's value, which must outlive the dialog. Its window, font and
  // line-number sections must be filled in, since they are read without a check;
  // CurrentPreferences fills them.
  CCodeEditorPrefsDlg(wxWindow* parent, CCodePreferences& prefs)
      : wxDialog(parent, wxID_ANY, "Editor Properties"), m_prefs(prefs) {
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    auto& w = *m_prefs.window;
    m_pColor = new wxCheckBox(this, wxID_ANY, "&Colour syntax");
    m_pColor->SetValue(w["COLORSYNTAX"] != 0);
    m_pExpand = new wxCheckBox(this, wxID_ANY, "&Expand tabs to spaces");
    m_pExpand->SetValue(w["TABEXPAND"] != 0);
    m_pIndent = new wxCheckBox(this, wxID_ANY, "&Auto indent");
    m_pIndent->SetValue(w["AUTOINDENTMODE"] != 0);
    m_pNumbers = new wxCheckBox(this, wxID_ANY, "Line &numbers");
    m_pNumbers->SetValue((*m_prefs.lineNumbering)["Enabled"] != 0);
    m_pTabs = new wxSpinCtrl(this, wxID_ANY, "", wxDefaultPosition, wxDefaultSize, wxSP_ARROW_KEYS,
                             1, 16, static_cast<int>(w["TABSIZE"]));
    const CCodeEditorFont& f = *m_prefs.font;
    // The height is in pixels at 96 to the inch. Pixels times 72 over 96 gives points, and the 48
    // rounds to the nearest: 13 pixels give (936 + 48) / 96 = 10 points. Anything below 6 is
    // raised to 6.
    wxFont font(wxFontInfo(std::max(6, (std::abs(f.lfHeight) * 72 + 48) / 96))
                    .FaceName(wxString::FromUTF8(f.lfFaceName)));
    m_pFont = new wxFontPickerCtrl(this, wxID_ANY, font);
    for (wxWindow* c : {static_cast<wxWindow*>(m_pColor), static_cast<wxWindow*>(m_pExpand),
                        static_cast<wxWindow*>(m_pIndent), static_cast<wxWindow*>(m_pNumbers)})
      sizer->Add(c, 0, wxLEFT | wxRIGHT | wxTOP, 10);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(new wxStaticText(this, wxID_ANY, "&Tab size:"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT,
             6);
    row->Add(m_pTabs);
    sizer->Add(row, 0, wxALL, 10);
    sizer->Add(new wxStaticText(this, wxID_ANY, "&Font:"), 0, wxLEFT | wxRIGHT, 10);
    sizer->Add(m_pFont, 0, wxEXPAND | wxALL, 10);
    sizer->Add(CreateSeparatedButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 10);
    SetSizerAndFit(sizer);
    CentreOnOwner(*this);
  }
  // Copies the controls back, to be called once the dialog was confirmed. Settings without a
  // control here keep their values.
  void Store() {
    auto& w = *m_prefs.window;
    w["COLORSYNTAX"] = m_pColor->GetValue();
    w["TABEXPAND"] = m_pExpand->GetValue();
    w["AUTOINDENTMODE"] = m_pIndent->GetValue();
    w["TABSIZE"] = m_pTabs->GetValue();
    (*m_prefs.lineNumbering)["Enabled"] = m_pNumbers->GetValue();
    const wxFont font = m_pFont->GetSelectedFont();
    CCodeEditorFont& f = *m_prefs.font;
    f.lfFaceName = font.GetFaceName().ToStdString(wxConvUTF8);
    // The way back from points: 10 points give (960 + 36) / 72 = 13, stored as -13. By the Windows
    // font convention a negative height measures the characters without the line's extra leading.
    f.lfHeight = -((font.GetPointSize() * 96 + 36) / 72);
    // Weights are reduced to normal and bold, so anything in between is stored as 400.
    f.lfWeight = font.GetWeight() >= wxFONTWEIGHT_BOLD ? 700 : 400;
    f.lfItalic = font.GetStyle() == wxFONTSTYLE_ITALIC;
  }

 private:
  CCodePreferences& m_prefs;
  wxCheckBox *m_pColor, *m_pExpand, *m_pIndent, *m_pNumbers;
  wxSpinCtrl* m_pTabs;
  wxFontPickerCtrl* m_pFont;
};

}  // namespace

CCodeEditorHooks& CodeEditorHooks() {
  // The initialisers go by position and must follow the order of the fields in CCodeEditorHooks. A
  // null hook has no default action here; the code that uses one tests it first.
  static CCodeEditorHooks hooks{PickReferenceDefault,
                                PickVariableDefault,
                                PickResourceFileDefault,
                                nullptr,
                                nullptr,
                                nullptr,
                                nullptr,
                                BrowseRegistryDefault,
                                nullptr};
  return hooks;
}

// Answers the slot counted from 0, so "Macro 3" is 2, or -1 when the user cancels. ToggleRecord
// stores nothing for -1. It can be replaced, for instance to run without a dialog.
std::function<int(wxWindow*)> CQXCodeEditorWnd::s_chooseMacroSlot = [](wxWindow* parent) {
  wxArrayString slots;
  for (int i = 1; i <= 10; ++i) slots.Add(wxString::Format("Macro %d", i));
  return wxGetSingleChoiceIndex("Keep the recorded macro as:", "Record Macro", slots, 0, parent);
};

// Fills in the defaults only. There is no window yet, so nothing may be sent to the control until
// Create has succeeded.
CQXCodeEditorWnd::CQXCodeEditorWnd() {
  m_window = DefaultWindowProperties();
  m_colors = kDefaultColors;
  m_hotKeys.InstallDesignerDefaults();
}

CQXCodeEditorWnd::~CQXCodeEditorWnd() {
  // The control notifies a cancelled list while it is torn down, when our members are gone.
  SetEvtHandlerEnabled(false);
  // The dialog holds a pointer to m_findData, a member of this object, so it goes away together
  // with the editor.
  if (m_pFindDialog) m_pFindDialog->Destroy();
}

// Makes the window and then attaches the handlers. When the base class fails, nothing is bound and
// the editor stays without a window.
bool CQXCodeEditorWnd::Create(long style, const wxRect& rect, wxWindow* parent, int id) {
  if (!wxStyledTextCtrl::Create(parent, id, rect.GetPosition(), rect.GetSize(), style))
    return false;
  // Must follow the creation, because the control installs a drop target of its own then and this
  // one takes its place. The window owns it.
  SetDropTarget(new CEditorDropTarget(this));
  // Handlers bound here run before the control's own, so an event reaches the control only when
  // the handler skips it.
  Bind(wxEVT_KEY_DOWN, &CQXCodeEditorWnd::OnKeyDown, this);
  Bind(wxEVT_CHAR, &CQXCodeEditorWnd::OnChar, this);
  Bind(wxEVT_CONTEXT_MENU, &CQXCodeEditorWnd::OnContextMenu, this);
  Bind(wxEVT_MENU, &CQXCodeEditorWnd::OnMenu, this);
  Bind(wxEVT_STC_MODIFIED, &CQXCodeEditorWnd::OnModified, this);
  Bind(wxEVT_STC_UPDATEUI, &CQXCodeEditorWnd::OnUpdateUI, this);
  Bind(wxEVT_STC_MACRORECORD, &CQXCodeEditorWnd::OnMacroRecord, this);
  Bind(wxEVT_STC_DOUBLECLICK, &CQXCodeEditorWnd::OnDoubleClick, this);
  Bind(wxEVT_SET_FOCUS, &CQXCodeEditorWnd::OnFocus, this);
  Bind(wxEVT_STC_CHARADDED, &CQXCodeEditorWnd::OnCharAdded, this);
  Bind(wxEVT_STC_AUTOCOMP_SELECTION, &CQXCodeEditorWnd::OnListChosen, this);
  Bind(wxEVT_STC_AUTOCOMP_CANCELLED, &CQXCodeEditorWnd::OnListCancelled, this);
  Bind(wxEVT_STC_AUTOCOMP_SELECTION_CHANGE, &CQXCodeEditorWnd::OnListSelectionChanged, this);
  // The find dialog sends these to its owner, which is this editor.
  for (auto type :
       {wxEVT_FIND, wxEVT_FIND_NEXT, wxEVT_FIND_REPLACE, wxEVT_FIND_REPLACE_ALL, wxEVT_FIND_CLOSE})
    Bind(type, &CQXCodeEditorWnd::OnFindEvent, this);
  return true;
}

// Sets up the lexer, margins, markers and list images, then font and colours. It does nothing
// before the window exists, so it must be called after Create.
void CQXCodeEditorWnd::RegisterLanguage() {
  if (!GetHandle()) return;
  // New lines are entered as CR LF; imported and dropped text is converted to match.
  SetEOLMode(wxSTC_EOL_CRLF);
  // Turns off the control's built-in menu, since OnContextMenu builds its own.
  UsePopUp(wxSTC_POPUP_NEVER);
  SetLexer(wxSTC_LEX_LUA);
  SetKeyWords(0, kLuaKeywords);
  SetMarginType(0, wxSTC_MARGIN_NUMBER);
  SetMarginType(kBookmarkMargin, wxSTC_MARGIN_SYMBOL);
  // The mask limits this margin to the bookmark marker. It starts with width 0 and opens with the
  // first bookmark.
  SetMarginMask(kBookmarkMargin, 1 << kBookmarkMarker);
  SetMarginSensitive(kBookmarkMargin, true);
  SetMarginWidth(kBookmarkMargin, 0);
  SetMarginWidth(2, 0);
  MarkerDefine(kBookmarkMarker, wxSTC_MARK_BOOKMARK);
  IndicatorSetStyle(kSpellIndicator, wxSTC_INDIC_SQUIGGLE);
  IndicatorSetForeground(kSpellIndicator, *wxRED);
  SetCaretLineVisible(false);
  // Our own hot-key table decides which keys run commands; Scintilla keeps the plain editing keys.
  for (int key : {'Z', 'Y', 'X', 'C', 'V', 'A', 'L', 'T', 'D', 'U'}) {
    CmdKeyClear(key, wxSTC_KEYMOD_CTRL);
    CmdKeyClear(key, wxSTC_KEYMOD_CTRL | wxSTC_KEYMOD_SHIFT);
  }
  RegisterCompletionImages();
  SetDefaultFont();
  ApplyColours();
  // Comes after the font, because the margin's width is measured in the line-number style.
  ApplyLineNumbering();
  Colourise(0, -1);
}

// Discards the current font record for a default one, so a loaded font must be applied after this
// call.
void CQXCodeEditorWnd::SetDefaultFont() {
  m_font = CCodeEditorFont{};
  ApplyFont();
}

// Puts the font on the default style alone. The other styles take it over when ApplyColours clears
// them, so that call must follow.
void CQXCodeEditorWnd::ApplyFont() {
  // Pixels at 96 to the inch into whole points, at least 6: a height of -16 gives (1152 + 48) / 96
  // = 12.
  const int points = std::max(6, (std::abs(m_font.lfHeight) * 72 + 48) / 96);
  wxFontInfo info(points);
  // The teletype family guides the choice of a substitute when the named face is not installed.
  info.FaceName(wxString::FromUTF8(m_font.lfFaceName)).Family(wxFONTFAMILY_TELETYPE);
  if (m_font.lfWeight >= 600) info.Bold();
  if (m_font.lfItalic) info.Italic();
  const wxFont font(info);
  // A font the system cannot make leaves the styles as they were.
  if (!font.IsOk()) return;
  StyleSetFont(wxSTC_STYLE_DEFAULT, const_cast<wxFont&>(font));
  ApplyColours();
}

// Carries colours, font styles, scroll bars and tab settings from the members to the control. It
// can be called again after any change to them.
void CQXCodeEditorWnd::ApplyColours() {
  const wxColour window = FromColorRef(m_colors[kWindowBg]);
  // Backgrounds marked kSameAsWindow are looked up at this moment, so they follow a changed window
  // colour.
  auto bg = [&](int slot) {
    return m_colors[slot] == kSameAsWindow ? window : FromColorRef(m_colors[slot]);
  };
  StyleSetBackground(wxSTC_STYLE_DEFAULT, window);
  StyleSetForeground(wxSTC_STYLE_DEFAULT, FromColorRef(m_colors[kPlainFg]));
  // Copies the default style over every other one. It must stand between the default's settings
  // above and the single styles below, which it would otherwise wipe out.
  StyleClearAll();
  const bool colour = m_window["COLORSYNTAX"] != 0;
  // Gives a group of lexer styles one look. With syntax colouring off, each group gets the plain
  // colours and font style instead of its own.
  auto style = [&](std::initializer_list<int> styles, int fg, int bgSlot, int fontStyle) {
    for (int s : styles) {
      StyleSetForeground(s, FromColorRef(m_colors[colour ? fg : kPlainFg]));
      StyleSetBackground(s, bg(colour ? bgSlot : kPlainBg));
      const uint8_t code = colour ? m_fontStyles[fontStyle] : m_fontStyles[kFsPlain];
      // The record is a bit set: a value of 3 gives bold italic.
      StyleSetBold(s, (code & 1) != 0);
      StyleSetItalic(s, (code & 2) != 0);
      StyleSetUnderline(s, (code & 4) != 0);
    }
  };
  style({wxSTC_LUA_DEFAULT, wxSTC_LUA_IDENTIFIER, wxSTC_LUA_PREPROCESSOR, wxSTC_LUA_LABEL},
        kPlainFg, kPlainBg, kFsPlain);
  style({wxSTC_LUA_COMMENT, wxSTC_LUA_COMMENTLINE, wxSTC_LUA_COMMENTDOC}, kCommentFg, kCommentBg,
        kFsComment);
  style({wxSTC_LUA_NUMBER}, kNumberFg, kNumberBg, kFsNumber);
  style({wxSTC_LUA_WORD}, kKeywordFg, kKeywordBg, kFsKeyword);
  style({wxSTC_LUA_WORD2, wxSTC_LUA_WORD3}, kScopeFg, kScopeBg, kFsScope);
  style({wxSTC_LUA_STRING, wxSTC_LUA_CHARACTER, wxSTC_LUA_LITERALSTRING, wxSTC_LUA_STRINGEOL},
        kStringFg, kStringBg, kFsString);
  style({wxSTC_LUA_OPERATOR}, kOperatorFg, kOperatorBg, kFsOperator);
  StyleSetForeground(wxSTC_STYLE_LINENUMBER, FromColorRef(m_colors[kLineNumberFg]));
  StyleSetBackground(wxSTC_STYLE_LINENUMBER, FromColorRef(m_colors[kLineNumberBg]));
  StyleSetBold(wxSTC_STYLE_LINENUMBER, (m_fontStyles[kFsLineNumber] & 1) != 0);
  MarkerSetForeground(kBookmarkMarker, FromColorRef(m_colors[kBookmarkFg]));
  MarkerSetBackground(kBookmarkMarker, FromColorRef(m_colors[kBookmarkBg]));
  SetMarginBackground(kBookmarkMargin, FromColorRef(m_colors[kLeftMarginBg]));
  SetCaretLineBackground(FromColorRef(m_colors[kHighlightedLine]));
  // Without the Lua lexer there are no token styles, so ContextAtCaret then scans the text itself
  // and CheckSpelling does nothing.
  SetLexer(colour ? wxSTC_LEX_LUA : wxSTC_LEX_NULL);
  // Keywords belong to the lexer just set, so they have to be given again after each change of
  // lexer.
  if (colour) SetKeyWords(0, kLuaKeywords);
  SetUseHorizontalScrollBar(m_window["HSCROLLBAR"] != 0);
  SetUseVerticalScrollBar(m_window["VSCROLLBAR"] != 0);
  // The stored number is not trusted to be usable: 0 becomes 1 and 40 becomes 16.
  SetTabWidth(static_cast<int>(std::clamp<int64_t>(m_window["TABSIZE"], 1, 16)));
  SetUseTabs(m_window["TABEXPAND"] == 0);
  Colourise(0, -1);
}

// Leaves room for five digits and a little space, or closes the margin when numbering is off.
// TextWidth uses the line-number style, so this must run after a font change.
void CQXCodeEditorWnd::ApplyLineNumbering() {
  SetMarginWidth(0, m_lineNumbering[0] ? TextWidth(wxSTC_STYLE_LINENUMBER, "_99999") : 0);
  UpdateBookmarkMargin();
}

// The margin is 16 pixels wide while there is a bookmark or LEFTMARGIN is on, and closed
// otherwise. It has to be called after each change to the bookmarks.
void CQXCodeEditorWnd::UpdateBookmarkMargin() {
  // The search takes a mask with one bit per marker number and gives -1 when no line carries the
  // marker.
  const bool any = MarkerNext(0, 1 << kBookmarkMarker) >= 0;
  SetMarginWidth(kBookmarkMargin, any || m_window["LEFTMARGIN"] != 0 ? 16 : 0);
}

// ---- Preferences ------------------------------------------------------------------------------

CCodePreferences CQXCodeEditorWnd::CurrentPreferences() const {
  // A copy of the present settings, independent of the editor. The preferences dialog edits such a
  // copy, and SavePreferences writes one.
  CCodePreferences p;
  p.window = m_window;
  p.colors.emplace();
  for (size_t i = 0; i < m_colors.size(); ++i)
    (*p.colors)[CCodePreferences::kColorNames[i]] = m_colors[i];
  p.fontStyles.emplace();
  // The names run in another order than the records, and kFontStyleRecordOrder maps one to the
  // other. ApplyPreferences uses the same mapping, so both must change together.
  for (size_t i = 0; i < CCodePreferences::kFontStyleNames.size(); ++i)
    (*p.fontStyles)[CCodePreferences::kFontStyleNames[i]] =
        m_fontStyles[CCodePreferences::kFontStyleRecordOrder[i]];
  p.font = m_font;
  p.lineNumbering.emplace();
  for (size_t i = 0; i < 3; ++i)
    (*p.lineNumbering)[CCodePreferences::kLineNumberingNames[i]] = m_lineNumbering[i];
  for (int i = 0; i < 10; ++i) p.macros[i] = m_macros[i];
  // Tells that the hot keys were stored on purpose; ApplyPreferences falls back to the built-in
  // keys when neither this nor a key buffer is present.
  p.hotKeysSection = true;
  p.hotKeys = m_hotKeys.Serialize();
  return p;
}

// Merges what is there: a section or name that is absent leaves the current setting alone, so a
// partial file changes only what it mentions.
void CQXCodeEditorWnd::ApplyPreferences(const CCodePreferences& prefs) {
  if (prefs.window)
    for (const auto& [name, value] : *prefs.window) m_window[name] = value;
  if (prefs.colors)
    for (size_t i = 0; i < m_colors.size(); ++i)
      if (auto it = prefs.colors->find(CCodePreferences::kColorNames[i]); it != prefs.colors->end())
        m_colors[i] = static_cast<uint32_t>(it->second);
  if (prefs.fontStyles)
    for (size_t i = 0; i < CCodePreferences::kFontStyleNames.size(); ++i)
      if (auto it = prefs.fontStyles->find(CCodePreferences::kFontStyleNames[i]);
          it != prefs.fontStyles->end())
        m_fontStyles[CCodePreferences::kFontStyleRecordOrder[i]] = static_cast<uint8_t>(it->second);
  if (prefs.lineNumbering)
    for (size_t i = 0; i < 3; ++i)
      if (auto it = prefs.lineNumbering->find(CCodePreferences::kLineNumberingNames[i]);
          it != prefs.lineNumbering->end())
        m_lineNumbering[i] = it->second;
  if (prefs.font) m_font = *prefs.font;
  for (int i = 0; i < 10; ++i)
    if (prefs.macros[i]) m_macros[i] = *prefs.macros[i];
  if (prefs.hotKeys) {
    CHotKeyTable table;
    // Read into a table of its own and taken over only as a whole. A buffer that cannot be read
    // leaves the present keys in force.
    if (table.Deserialize(*prefs.hotKeys)) m_hotKeys = table;
  } else if (!prefs.hotKeysSection) {
    // With no hot-key section at all the built-in keys apply, not the designer's set: cut then has
    // Shift+Del as its first key again.
    m_hotKeys.ResetDefaults();
    m_hotKeys.Register(codecmd::kSelectAll, CHotKey{HK_CTRL, 'A', 0, 0});
  }
  // The font comes first: it applies the colours too, and the number margin is measured with the
  // resulting style.
  ApplyFont();
  ApplyLineNumbering();
}

// The user's own file wins, and m_strPrefsPath is tried only when that file does not exist. With
// neither, the designer's hot keys are installed. The result is 0 only when there is no window, so
// 1 does not mean that a file was read.
int CQXCodeEditorWnd::LoadPreferences() {
  if (!GetHandle()) return 0;
  CCodePreferences prefs;
  CodePrefsLoad result = LoadCodePreferences(UserCodePreferencesPath(), prefs);
  if (result == CodePrefsLoad::Missing && !m_strPrefsPath.empty())
    result = LoadCodePreferences(m_strPrefsPath, prefs);
  if (result == CodePrefsLoad::Missing) {
    m_hotKeys.InstallDesignerDefaults();
    return 1;
  }
  // A file that exists but could not be loaded ends up here with nothing applied, and the editor
  // keeps the settings it has.
  if (result == CodePrefsLoad::Loaded) ApplyPreferences(prefs);
  return 1;
}

// Writes to the user's file even when the settings were read from m_strPrefsPath. 0 means no
// window or a failed write.
int CQXCodeEditorWnd::SavePreferences() {
  if (!GetHandle()) return 0;
  return SaveCodePreferences(UserCodePreferencesPath(), CurrentPreferences()) ? 1 : 0;
}

// For changes the user has just made: a failed save is told, while an editor without a window
// stays silent.
void CQXCodeEditorWnd::SavePreferencesOrSay() {
  if (!GetHandle() || SavePreferences()) return;
  platform::ShowMessageBox(
      "The script editor preferences could not be saved to\r\n" + UserCodePreferencesPath() +
          "\r\n\r\nThey are in force until the designer closes.",
      platform::MessageButtons::Ok, platform::MessageIcon::Warning, "Script Editor", this);
}

// ---- Commands
// ------------------------------------------------------------------------------------

bool CQXCodeEditorWnd::IsCommandEnabled(int id) {
  const CCodeEditorHooks& hooks = CodeEditorHooks();
  // Commands without a case of their own are enabled when the table knows them or their id lies in
  // the template range; any other id is disabled.
  switch (id) {
    case edcmd::kCut:
      return !GetSelectionEmpty() && !GetReadOnly();
    case edcmd::kCopy:
      return !GetSelectionEmpty();
    case edcmd::kPaste:
      return CanPaste();
    case edcmd::kUndo:
      return CanUndo();
    case edcmd::kRedo:
      return CanRedo();
    case edcmd::kEditAction:
      // canEditAction is optional: without it, having an editAction hook is enough.
      return hooks.editAction && (!hooks.canEditAction || hooks.canEditAction(*this));
    case edcmd::kActionWizard:
      return static_cast<bool>(hooks.actionWizard);
    case edcmd::kGlobalFunctions:
      // An editor with m_bGlobalFunctions set does not offer the command, even when the hook is
      // there.
      return !m_bGlobalFunctions && hooks.editGlobalFunctions;
    case edcmd::kImportRegistry:
      return static_cast<bool>(hooks.browseRegistry);
    default:
      return FindCodeEditorCommand(id) != nullptr ||
             (id >= edcmd::kCodeTemplateFirst && id <= edcmd::kCodeTemplateLast);
  }
}

// Commands without an on and off state answer false.
bool CQXCodeEditorWnd::IsCommandChecked(int id) {
  if (id == edcmd::kToggleWhiteSpace) return GetViewWhiteSpace() != wxSTC_WS_INVISIBLE;
  if (id == edcmd::kToggleDoubleClick) return GetDoubleClickEdit() != 0;
  if (id == edcmd::kRecordMacro) return m_bRecording;
  return false;
}

// The result tells whether the id belongs to the editor, not whether something happened: a known
// command that is disabled at the moment also answers true, so that OnMenu does not pass it on.
bool CQXCodeEditorWnd::RunCommand(int id) {
  if (id >= edcmd::kCodeTemplateFirst && id <= edcmd::kCodeTemplateLast) {
    // A list supplied from outside goes before the editor's own. The ids are the ones
    // BuildContextMenu wrote into the templates; an id that no template has is still swallowed.
    CCodeTemplateList* list = m_pTemplates ? m_pTemplates : m_ownTemplates.get();
    if (CCodeTemplate* t = list ? list->FindByCommand(id) : nullptr) InsertCodeTemplate(*t);
    return true;
  }
  if (!IsCommandEnabled(id)) return FindCodeEditorCommand(id) != nullptr;
  const CCodeEditorHooks& hooks = CodeEditorHooks();
  switch (id) {
    case edcmd::kEditAction:
      hooks.editAction(*this);
      return true;
    case edcmd::kActionWizard:
      hooks.actionWizard(*this);
      return true;
    case edcmd::kSyntaxCheck:
      CheckSyntax(true);
      return true;
    case edcmd::kToggleDoubleClick:
      SetDoubleClickEdit(GetDoubleClickEdit() ? 0 : 1);
      return true;
    case edcmd::kImportRegistry:
      OnImportRegistryValues();
      return true;
    case edcmd::kImportRegFile:
      OnImportRegFile();
      return true;
    case edcmd::kImportScript:
      OnImportScript();
      return true;
    case edcmd::kExportScript:
      OnExportScript();
      return true;
    case edcmd::kPrint:
      OnPrint();
      return true;
    case edcmd::kInsertVariable:
      OnInsertVariable();
      return true;
    case edcmd::kInsertFilePath:
      OnInsertFilePath();
      return true;
    case edcmd::kInsertFolderPath:
      OnInsertFolderPath();
      return true;
    case edcmd::kInsertReference:
      OnInsertFileReference();
      return true;
    case edcmd::kInsertObjectReference:
      OnInsertReference(1);
      return true;
    case edcmd::kInsertPageReference:
      OnInsertReference(0);
      return true;
    case edcmd::kInsertMenuHandler:
      OnInsertMenuHandler();
      return true;
    case edcmd::kGlobalFunctions:
      hooks.editGlobalFunctions(this);
      return true;
    default:
      break;
  }
  // The remaining commands run by number. ExecuteEditorCommand sends 1001 to 1016 back here, which
  // ends because each of those has a case above. A new command in that range needs its case too,
  // or the two would call each other without end.
  const CCodeEditorCommand* c = FindCodeEditorCommand(id);
  if (!c) return false;
  ExecuteEditorCommand(c->editorCommand);
  if (id == edcmd::kFind) {
    // The find box takes the focus; the editor keeps the caret shown.
    if (GetParent()) GetParent()->SetFocus();
    // Focus goes to the dialog last, after the parent, so the dialog ends up with it.
    if (m_pFindDialog) m_pFindDialog->SetFocus();
  }
  return true;
}

// Where hot keys arrive, and the menu commands that RunCommand does not handle itself. It does not
// test whether a command is enabled, except for those it hands back to RunCommand. Numbers it does
// not know are ignored.
void CQXCodeEditorWnd::ExecuteEditorCommand(int command) {
  using namespace codecmd;
  const int bookmarks = 1 << kBookmarkMarker;
  switch (command) {
    case kUndo:
      Undo();
      break;
    case kRedo:
      Redo();
      break;
    case kCut:
      Cut();
      break;
    case kCopy:
      Copy();
      break;
    case kPaste:
      Paste();
      break;
    case kSelectAll:
      SelectAll();
      break;
    case kDelete:
      Clear();
      break;
    case kLineCut:
      LineCut();
      break;
    case kLineDelete:
      LineDelete();
      break;
    case kFind:
      ShowFindDialog(false);
      break;
    case kReplace:
      ShowFindDialog(true);
      break;
    case kFindSelected: {
      wxString text = GetSelectedText();
      // With nothing selected, the word at the caret is searched for.
      if (text.empty()) {
        const int pos = GetCurrentPos();
        text = GetTextRange(WordStartPosition(pos, true), WordEndPosition(pos, true));
      }
      if (!text.empty()) {
        // Stored as the dialog's text as well, so that a find box opened next starts with it.
        m_findData.SetFindString(text);
        FindNextText(text, m_findData.GetFlags() | wxFR_DOWN);
      }
      break;
    }
    case kToggleWhiteSpace:
      SetViewWhiteSpace(GetViewWhiteSpace() == wxSTC_WS_INVISIBLE ? wxSTC_WS_VISIBLEALWAYS
                                                                  : wxSTC_WS_INVISIBLE);
      break;
    case kToggleBookmark: {
      const int line = GetCurrentLine();
      if (MarkerGet(line) & bookmarks)
        MarkerDelete(line, kBookmarkMarker);
      else
        MarkerAdd(line, kBookmarkMarker);
      // The margin opens with the first bookmark and closes with the last.
      UpdateBookmarkMargin();
      break;
    }
    case kClearBookmarks:
      MarkerDeleteAll(kBookmarkMarker);
      UpdateBookmarkMargin();
      break;
    case kNextBookmark:
    case kPrevBookmark:
    case kFirstBookmark:
    case kLastBookmark: {
      const int line = GetCurrentLine(), last = GetLineCount() - 1;
      int target = -1;
      if (command == kNextBookmark) {
        target = MarkerNext(line + 1, bookmarks);
        if (target < 0) target = MarkerNext(0, bookmarks);
      } else if (command == kPrevBookmark) {
        // On the first line there is nothing above to search, so it goes straight to the wrap from
        // the end.
        target = line > 0 ? MarkerPrevious(line - 1, bookmarks) : -1;
        if (target < 0) target = MarkerPrevious(last, bookmarks);
      } else if (command == kFirstBookmark) {
        target = MarkerNext(0, bookmarks);
      } else {
        target = MarkerPrevious(last, bookmarks);
      }
      // Without bookmarks the target stays negative and the caret does not move.
      if (target >= 0) GotoLine(target);
      break;
    }
    case kGoToEnd:
      DocumentEnd();
      break;
    case kRecordMacro:
      ToggleRecord();
      break;
    case kProperties:
      OnPreferencesDialog();
      break;
    case kTip:
      // An offered completion goes first; the argument tip is shown when none is waiting.
      if (m_bCompletionPending)
        ShowCompletionTip(m_strPendingCompletion);
      else
        ShowArgumentTip();
      break;
    default:
      if (command >= kPlayMacro1 && command <= kPlayMacro10) {
        // Commands 214 to 223 play slots 0 to 9.
        PlayMacro(command - kPlayMacro1);
      } else if (command >= kEditAction && command <= kInsertMenuHandler) {
        // Commands with a registered name live in RunCommand, which also checks whether they are
        // enabled.
        if (const int id = DesignerCommandOf(command)) RunCommand(id);
      }
  }
}

// Handles the spelling entries here, by their own id ranges, and gives the rest to RunCommand.
void CQXCodeEditorWnd::OnMenu(wxCommandEvent& event) {
  const int id = FromMenuId(event.GetId());
  if (id >= kSuggestionFirst && id <= kSuggestionLast) {
    const size_t index = static_cast<size_t>(id - kSuggestionFirst);
    // An empty range means that the last menu was built away from a misspelled word, so there is
    // nothing to replace.
    if (index >= m_suggestions.size() || m_suggestEnd <= m_suggestStart) return;
    SetTargetStart(m_suggestStart);
    SetTargetEnd(m_suggestEnd);
    ReplaceTarget(wxString::FromUTF8(m_suggestions[index]));
    // The replacement starts where the old word did, so this position still names the right line;
    // checking it again removes or renews the mark.
    CheckSpelling(LineFromPosition(m_suggestStart), LineFromPosition(m_suggestStart));
    return;
  }
  if (id == kAddWordId || id == kIgnoreWordId) {
    if (m_suggestEnd <= m_suggestStart || !Speller()) return;
    const wxString word = GetTextRange(m_suggestStart, m_suggestEnd);
    if (id == kAddWordId) {
      if (!Speller()->AddWord(word.ToStdString(wxConvUTF8)))
        platform::ShowMessageBox(Speller()->GetLastError(), platform::MessageButtons::Ok,
                                 platform::MessageIcon::Warning, "Add to Dictionary", this);
    } else
      Speller()->IgnoreWord(word.ToStdString(wxConvUTF8));
    // The same word may be marked elsewhere on the screen, so the visible lines are checked again
    // and not just this place.
    CheckSpelling(GetFirstVisibleLine(), GetFirstVisibleLine() + LinesOnScreen());
    return;
  }
  // Ids that are not the editor's go on to other handlers.
  if (!RunCommand(id)) event.Skip();
}

// Makes a new menu for a position. It also has effects that later commands rely on: it stores the
// suggestions and their range for OnMenu and gives the code templates the ids RunCommand looks
// for.
std::unique_ptr<wxMenu> CQXCodeEditorWnd::BuildContextMenu(int pos) {
  auto menu = std::make_unique<wxMenu>();
  // Appends one command with its first hot key after a tab, which menus show at the right edge:
  // "Cu&t", tab, "Ctrl+X". An id the table does not know adds nothing.
  auto add = [&](wxMenu& m, int id) {
    const CCodeEditorCommand* c = FindCodeEditorCommand(id);
    if (!c) return;
    wxString caption = wxString::FromUTF8(c->caption);
    const std::string keys = CommandHotKeyText(m_hotKeys, id);
    if (!keys.empty()) caption += "\t" + wxString::FromUTF8(keys);
    const bool checkable = id == edcmd::kToggleWhiteSpace || id == edcmd::kToggleDoubleClick;
    wxMenuItem* item =
        m.Append(ToMenuId(id), caption, wxEmptyString, checkable ? wxITEM_CHECK : wxITEM_NORMAL);
    item->Enable(IsCommandEnabled(id));
    if (checkable) item->Check(IsCommandChecked(id));
  };
  // Builds a submenu, with 0 in the list standing for a separator. The raw pointer is handed to
  // AppendSubMenu, whose menu then owns it.
  auto sub = [&](std::initializer_list<int> ids) {
    auto* m = new wxMenu;
    for (int id : ids) {
      if (id == 0)
        m->AppendSeparator();
      else
        add(*m, id);
    }
    return m;
  };

  int start = 0, end = 0;
  const wxString word = MisspelledWordAt(pos, &start, &end);
  // Cleared for each menu, so a later pick cannot apply an old suggestion to an old range.
  m_suggestions.clear();
  m_suggestStart = m_suggestEnd = 0;
  if (!word.empty() && Speller()) {
    m_suggestStart = start;
    m_suggestEnd = end;
    // Without this preference no words are looked up; the entries for adding and ignoring the word
    // are still offered.
    if (Spelling().settings.alwaysSuggest)
      m_suggestions = Speller()->Suggest(word.ToStdString(wxConvUTF8));
    // There are ten ids for suggestions; more would run into numbers that OnMenu does not take for
    // suggestions.
    if (m_suggestions.size() > static_cast<size_t>(kSuggestionLast - kSuggestionFirst + 1))
      m_suggestions.resize(kSuggestionLast - kSuggestionFirst + 1);
    int id = kSuggestionFirst;
    for (const std::string& s : m_suggestions) menu->Append(id++, wxString::FromUTF8(s));
    if (m_suggestions.empty()) menu->Append(kSuggestionFirst, "(no suggestions)")->Enable(false);
    menu->Append(kAddWordId, "Add to &Dictionary");
    menu->Append(kIgnoreWordId, "&Ignore All");
    menu->AppendSeparator();
  }
  add(*menu, edcmd::kActionWizard);
  add(*menu, edcmd::kEditAction);
  menu->AppendSubMenu(
      sub({edcmd::kInsertObjectReference, edcmd::kInsertPageReference, edcmd::kInsertReference,
           edcmd::kInsertMenuHandler, 0, edcmd::kInsertVariable, edcmd::kInsertFilePath,
           edcmd::kInsertFolderPath}),
      "&Insert");
  auto* quick = new wxMenu;
  CCodeTemplateList* list = m_pTemplates;
  if (!list) {
    // The editor's own templates are loaded once, the first time a menu needs them, and only when
    // none were supplied from outside.
    if (!m_ownTemplates) {
      m_ownTemplates = std::make_unique<CCodeTemplateList>();
      m_ownTemplates->Load();
    }
    list = m_ownTemplates.get();
  }
  // Stops when the id range is used up: 1800 to 2300 has room for 501 templates.
  for (size_t i = 0; i < list->GetCount() &&
                     edcmd::kCodeTemplateFirst + static_cast<int>(i) <= edcmd::kCodeTemplateLast;
       ++i) {
    CCodeTemplate& t = list->GetAt(i);
    // Written into the template itself, which is how FindByCommand later leads from the picked id
    // back to it.
    t.m_nCommandId = edcmd::kCodeTemplateFirst + static_cast<int>(i);
    quick->Append(t.m_nCommandId, wxString::FromUTF8(t.Name));
  }
  menu->AppendSubMenu(quick, "&Quick Scripts")->Enable(quick->GetMenuItemCount() > 0);
  menu->AppendSeparator();
  for (int id : {edcmd::kCut, edcmd::kCopy, edcmd::kPaste, edcmd::kDelete, edcmd::kSelectAll})
    add(*menu, id);
  menu->AppendSeparator();
  add(*menu, edcmd::kUndo);
  add(*menu, edcmd::kRedo);
  menu->AppendSeparator();
  add(*menu, edcmd::kFind);
  add(*menu, edcmd::kReplace);
  menu->AppendSeparator();
  menu->AppendSubMenu(sub({edcmd::kToggleBookmark, edcmd::kClearBookmarks, edcmd::kPrevBookmark,
                           edcmd::kNextBookmark, edcmd::kFirstBookmark, edcmd::kLastBookmark}),
                      "&Bookmarks");
  menu->AppendSubMenu(sub({edcmd::kRecordMacro, 0, 32996, 32997, 32998, 32999, 33000, 33001, 33002,
                           33003, 33004, 33005}),
                      "&Macros");
  menu->AppendSubMenu(
      sub({edcmd::kSyntaxCheck, edcmd::kToggleDoubleClick, edcmd::kToggleWhiteSpace,
           edcmd::kImportRegistry, edcmd::kImportRegFile, edcmd::kImportScript,
           edcmd::kExportScript, edcmd::kPrint, edcmd::kGlobalFunctions, edcmd::kProperties}),
      "A&dvanced");
  menu->AppendSeparator();
  add(*menu, edcmd::kProperties);
  return menu;
}

void CQXCodeEditorWnd::OnContextMenu(wxContextMenuEvent& event) {
  wxPoint point = event.GetPosition();
  int pos = GetCurrentPos();
  // A menu opened from the keyboard has no mouse position, so it appears at the caret.
  if (point == wxDefaultPosition) {
    point = PointFromPosition(pos);
  } else {
    // The event gives screen coordinates, while the control and PopupMenu use the window's own.
    point = ScreenToClient(point);
    const int hit = PositionFromPointClose(point.x, point.y);
    // The caret moves only for a click on a misspelled word. A click anywhere else leaves the
    // selection in place, so that Cut and Copy in the menu still have it.
    if (hit >= 0 && !MisspelledWordAt(hit).empty()) {
      pos = hit;
      GotoPos(hit);
    }
  }
  std::unique_ptr<wxMenu> menu = BuildContextMenu(pos);
  // Returns once the menu has closed; the menu is freed at the end of this function.
  PopupMenu(menu.get(), point);
  Refresh();
  SetFocus();
}

// ---- Keys
// ----------------------------------------------------------------------------------------

void CQXCodeEditorWnd::OnKeyDown(wxKeyEvent& event) {
  // Decides in a fixed order: completion and help keys, the second stroke of a chord, the first
  // stroke of one, a single hot key, and Enter with auto indent. What none of them takes is
  // skipped to the control. Returning without a skip swallows the key.
  uint8_t mod = 0;
  if (event.ShiftDown()) mod |= HK_SHIFT;
  // The raw query means the Ctrl key itself, also on macOS, where the ordinary one reports
  // Command.
  if (event.RawControlDown()) mod |= HK_CTRL;
  if (event.AltDown()) mod |= HK_ALT;
  const int32_t vk = VirtualKeyFromWx(event.GetKeyCode());
  // Copy with nothing selected would empty the clipboard. Shift alone types a capital C.
  if ((mod & (HK_CTRL | HK_ALT)) && vk == 'C' && GetSelectionEmpty()) return;
  // While a chord waits for its second key, Tab, Ctrl+Space and F1 have no meaning of their own,
  // so that they can complete it.
  if (!m_pendingChordKey) {
    const bool ctrlSpace = mod == HK_CTRL && event.GetKeyCode() == WXK_SPACE;
    // Tab or Ctrl+Space takes an offered completion. With a list open these keys are not used for
    // that, since the list has its own choice.
    if (m_bCompletionPending && !AutoCompActive() &&
        ((mod == 0 && event.GetKeyCode() == WXK_TAB) || ctrlSpace)) {
      AcceptCompletion();
      NotifyOwnerChanged();
      return;
    }
    if (ctrlSpace) {
      ShowCompletionList();
      return;
    }
    if (m_bMemberListMode && AutoCompActive() &&
        (event.GetKeyCode() == WXK_BACK || event.GetKeyCode() == WXK_LEFT)) {
      // Leaving the object's name: its members no longer apply.
      m_bMemberListMode = false;
          AutoCompCancel();
    }
    if (event.GetKeyCode() == WXK_F1 && mod == 0 && m_helpCallback) {
      OnHelpKey();
      return;
    }
  }
  // Modifier keys pressed alone also give 0. They leave before the chord test below, so pressing
  // Ctrl again for the second stroke does not use up the waiting chord.
  if (vk == 0) {
    event.Skip();
    return;
  }
  if (m_pendingChordKey) {
    const int command = m_hotKeys.Find(CHotKey{m_pendingChordMod, m_pendingChordKey, mod, vk});
    // Cleared before the command runs, since that may open a dialog. The second key is used up
    // even when the pair is not bound.
    m_pendingChordKey = 0;
    if (command) ExecuteEditorCommand(command);
    NotifyOwnerChanged();
    return;
  }
  // Asked before the single-key lookup, so a key that starts a chord waits for the next key even
  // if it is also bound alone.
  if (m_hotKeys.StartsChord(mod, vk)) {
    m_pendingChordMod = mod;
    m_pendingChordKey = vk;
    return;
  }
  if (const int command = m_hotKeys.Find(CHotKey{mod, vk, 0, 0})) {
    ExecuteEditorCommand(command);
    NotifyOwnerChanged();
    return;
  }
  // Only plain Enter, on either key, and not while a list is open, where Enter belongs to the
  // list.
  if (vk == 13 && mod == 0 && m_window["AUTOINDENTMODE"] != 0 && !AutoCompActive()) {
    // The new line starts where the line above it does.
    const int line = GetCurrentLine();
    const int indent = GetLineIndentation(line);
    NewLine();
    // The indent is added only when the new line has none: breaking a line in front of spaces
    // moves those spaces down, and they already count.
    if (indent > 0 && GetLineIndentation(line + 1) == 0) {
      SetLineIndentation(line + 1, indent);
      // SetLineIndentation changes the text but not where the user should go on typing, so the
      // caret is put behind the indent.
      GotoPos(GetLineIndentPosition(line + 1));
    }
    NotifyOwnerChanged();
    return;
  }
  event.Skip();
}

// The character goes into the text only after this handler returns, so the owner is told later,
// when the change is there to be seen.
void CQXCodeEditorWnd::OnChar(wxKeyEvent& event) {
  event.Skip();
  CallAfter([this] { NotifyOwnerChanged(); });
}

void CQXCodeEditorWnd::NotifyOwnerChanged() {
  if (m_onChanged) m_onChanged(*this);
}

// Ctrl with a double-click opens the action editor even when the setting for plain double-clicks
// is off.
void CQXCodeEditorWnd::OnDoubleClick(wxStyledTextEvent& event) {
  event.Skip();
  if ((wxGetKeyState(WXK_CONTROL) || GetDoubleClickEdit()) && CodeEditorHooks().editAction)
    CodeEditorHooks().editAction(*this);
}

void CQXCodeEditorWnd::OnFocus(wxFocusEvent& event) {
  event.Skip();
  if (GetParent()) GetParent()->Refresh();
}

// ---- Changes, spelling, macros
// -------------------------------------------------------------------

void CQXCodeEditorWnd::OnModified(wxStyledTextEvent& event) {
  event.Skip();
  const int type = event.GetModificationType();
  // Kept because the macro notification for inserted text does not hold the text; OnMacroRecord
  // takes it from here.
  if (m_bRecording && (type & wxSTC_MOD_INSERTTEXT))
    m_lastInserted = event.GetText().ToStdString(wxConvUTF8);
  // Style, marker and indicator changes are reported as modifications too. Leaving here matters:
  // the spelling check sets indicators and would otherwise call for itself again and again.
  if (!(type & (wxSTC_MOD_INSERTTEXT | wxSTC_MOD_DELETETEXT))) return;
  NotifyOwnerChanged();
  // The check is put off until the control has finished the change, and the flag folds many
  // changes into one check: 200 replacements in a row post it once.
  if (!m_bSpellPending) {
    m_bSpellPending = true;
    CallAfter([this] {
      m_bSpellPending = false;
      // The screen's first line is counted in displayed lines, which differ from document lines
      // when lines are wrapped or folded.
      const int first = DocLineFromVisible(GetFirstVisibleLine());
      CheckSpelling(first, first + LinesOnScreen());
    });
  }
}

void CQXCodeEditorWnd::OnUpdateUI(wxStyledTextEvent& event) {
  event.Skip();
  if (event.GetUpdated() & (wxSTC_UPDATE_SELECTION | wxSTC_UPDATE_CONTENT)) {
    // A completion is offered for the word just typed: moving away withdraws it.
    if (m_bCompletionPending && GetCurrentPos() != m_nPendingPos) {
      m_bCompletionPending = false;
      if (m_tipKind == TipKind::Completion) CloseTip();
    }
    // The argument tip follows the caret as it moves among the arguments, or closes when it leaves
    // the call.
    if (m_tipKind == TipKind::Argument)
      UpdateArgumentTip();
    else if (m_tipKind == TipKind::Completion && !m_bCompletionPending)
      CloseTip();
    // With the list gone its hint has nothing to stand beside. While the list is open the
    // quick-help line shows the list's hint and must not be overwritten.
    if (!AutoCompActive()) {
      HideListHint();
      RefreshQuickHelp();
    }
  }
  // Only visible lines are checked, so lines scrolled into view need a check of their own.
  if (event.GetUpdated() & wxSTC_UPDATE_V_SCROLL) {
    const int first = DocLineFromVisible(GetFirstVisibleLine());
    CheckSpelling(first, first + LinesOnScreen());
  }
}

// Builds the state on first use. The pointer may be null, and it must not be kept across
// ReloadSpellingPreferences, which replaces the checker.
platform::spell::SpellChecker* CQXCodeEditorWnd::Speller() { return Spelling().checker.get(); }

void CQXCodeEditorWnd::ReloadSpellingPreferences() {
  // Not through Spelling(): a state never built would be built twice, each telling of the
  // same dictionaries that failed.
  SpellingState().loaded = false;
  Spelling();
  // The editors share one checker, so each open one has to renew the marks on its visible lines,
  // not just this editor.
  std::vector<CQXCodeEditorWnd*> editors;
  for (wxWindow* top : wxTopLevelWindows) CollectEditors(top, editors);
  for (CQXCodeEditorWnd* editor : editors) {
      const int first = editor->DocLineFromVisible(editor->GetFirstVisibleLine());
    editor->CheckSpelling(first, first + editor->LinesOnScreen());
  }
}

// Reads the lexer's styles, so the text up to `pos` must have been styled before; CheckSpelling
// sees to that with StyleUpTo.
bool CQXCodeEditorWnd::IsCommentOrString(int pos) {
  switch (GetStyleAt(pos)) {
    case wxSTC_LUA_COMMENT:
    case wxSTC_LUA_COMMENTLINE:
    case wxSTC_LUA_COMMENTDOC:
    case wxSTC_LUA_STRING:
    case wxSTC_LUA_CHARACTER:
    case wxSTC_LUA_LITERALSTRING:
    case wxSTC_LUA_STRINGEOL:
      return true;
    default:
      return false;
  }
}

// Renews the marks on the lines from first to last, both included; numbers outside the script are
// pulled in. Only comments and strings are checked, since code is full of names no dictionary
// knows.
void CQXCodeEditorWnd::CheckSpelling(int firstLine, int lastLine) {
  platform::spell::SpellChecker* speller = Speller();
  if (GetLexer() != wxSTC_LEX_LUA) return;
  // With checking turned off the marks of the whole script go, not just those of the given lines.
  if (!speller || !Spelling().settings.checkAsYouType) {
    SetIndicatorCurrent(kSpellIndicator);
    IndicatorClearRange(0, GetLength());
    return;
  }
  firstLine = std::max(0, firstLine);
  lastLine = std::min(GetLineCount() - 1, lastLine);
  if (lastLine < firstLine) return;
  const int start = PositionFromLine(firstLine);
  const int end = GetLineEndPosition(lastLine);
  // Must precede the loop below: the control styles text as it is displayed, and unstyled text
  // would look like code.
  StyleUpTo(end);
  SetIndicatorCurrent(kSpellIndicator);
  IndicatorClearRange(start, end - start);
  // Raw UTF-8, so that an offset in this text plus `start` is a position in the control, also
  // after non-ASCII characters.
  const wxCharBuffer raw = GetTextRangeRaw(start, end);
  const std::string_view text(raw.data(), raw.length());
  // Each comment or string is checked as a text of its own, so that it starts a sentence.
  int runStart = -1;
  // Runs one step past the last character, where `inside` is false, so that a comment reaching the
  // end is checked too.
  for (int pos = start; pos <= end; ++pos) {
    const bool inside = pos < end && IsCommentOrString(pos);
    if (inside && runStart < 0) runStart = pos;
    if (inside || runStart < 0) continue;
    // With start at 100 and a run from 120 to 130 this takes 10 bytes from offset 20. A word found
    // at offset 3 of the run is then marked at 123.
    const std::string_view run = text.substr(size_t(runStart - start), size_t(pos - runStart));
    for (const auto& r : speller->FindMisspellings(run))
      IndicatorFillRange(runStart + static_cast<int>(r.offset), static_cast<int>(r.length));
    runStart = -1;
  }
}

// Finds the marked word by its indicator and gives its text and range. With no mark there the
// result is empty and the two outputs, which may be null, are not written.
wxString CQXCodeEditorWnd::MisspelledWordAt(int pos, int* start, int* end) {
  if (pos < 0 || pos > GetLength()) return {};
  auto on = [&](int p) {
    return p >= 0 && p < GetLength() && IndicatorValueAt(kSpellIndicator, p);
  };
  int p = pos;
  // A caret right behind the last letter still counts as on the word: for a word at 10 to 14,
  // position 15 steps back to 14.
  if (!on(p) && on(p - 1)) --p;
  if (!on(p)) return {};
  const int s = IndicatorStart(kSpellIndicator, p);
  const int e = IndicatorEnd(kSpellIndicator, p);
  if (start) *start = s;
  if (end) *end = e;
  return GetTextRange(s, e);
}

void CQXCodeEditorWnd::OnMacroRecord(wxStyledTextEvent& event) {
  // Messages sent by PlayMacro are not recorded again.
  if (!m_bRecording || m_bPlaying) return;
  const uint32_t message = static_cast<uint32_t>(event.GetMessage());
  PutU32(m_recording, message);
  PutU32(m_recording, static_cast<uint32_t>(event.GetWParam()));
  if (message == kSciReplaceSel) {
    // The notification carries a pointer to the text; the text itself arrived as the insertion.
    PutU32(m_recording, 0);
    PutU32(m_recording, static_cast<uint32_t>(m_lastInserted.size()));
    m_recording += m_lastInserted;
  } else {
    // For messages without text the number is kept as it is, with a text length of 0, so each
    // record has the same four leading fields.
    PutU32(m_recording, static_cast<uint32_t>(event.GetLParam()));
    PutU32(m_recording, 0);
  }
}

// The first call starts recording; the second stops it and asks for a slot. If the user cancels
// there, no slot changes.
void CQXCodeEditorWnd::ToggleRecord() {
  if (!m_bRecording) {
    m_recording.clear();
    m_bRecording = true;
    StartRecord();
    return;
  }
  // Stopped before the question is asked, so nothing done in or around the dialog is recorded.
  StopRecord();
  m_bRecording = false;
  const int slot = s_chooseMacroSlot ? s_chooseMacroSlot(this) : -1;
  if (slot >= 0 && slot < 10) {
    m_macros[slot] = m_recording;
    SavePreferencesOrSay();
  }
}

// Replays the records of one slot. An empty slot does nothing, and playing is refused during a
// recording.
void CQXCodeEditorWnd::PlayMacro(int slot) {
  if (slot < 0 || slot >= 10 || m_bRecording) return;
  const std::string& bytes = m_macros[slot];
  m_bPlaying = true;
  // Groups the replay, so one Undo takes back the whole macro.
  BeginUndoAction();
  size_t at = 0;
  uint32_t message, wParam, lParam, length;
  // A record counts only when its four numbers are complete; the loop ends at the first one cut
  // short. lParam is kept in 32 bits and sign-extended when sent, so FFFFFFFF arrives as -1.
  while (GetU32(bytes, at, message) && GetU32(bytes, at, wParam) && GetU32(bytes, at, lParam) &&
         GetU32(bytes, at, length)) {
    // A text length reaching past the buffer ends the replay before anything is read from there.
    if (at + length > bytes.size()) break;
    if (message == kSciReplaceSel) {
      const std::string text = bytes.substr(at, length);
      ReplaceSelection(wxString::FromUTF8(text));
    } else if (message >= 2000 && message < 3000 && length == 0) {
      // Only editing messages reach the control; a damaged buffer cannot send anything else.
      SendMsg(static_cast<int>(message), wParam,
              static_cast<wxIntPtr>(static_cast<int32_t>(lParam)));
    }
    // Also steps over records that were not sent, so the next one is read from its proper start.
    at += length;
  }
  EndUndoAction();
  m_bPlaying = false;
}

// ---- Find and replace
// ----------------------------------------------------------------------------

void CQXCodeEditorWnd::ShowFindDialog(bool replace) {
  // One dialog serves both jobs in turn: the same kind is brought to the front, the other kind is
  // closed and a new one made, since the style is fixed at creation.
  if (m_pFindDialog) {
    const bool isReplace = (m_pFindDialog->GetWindowStyle() & wxFR_REPLACEDIALOG) != 0;
    if (isReplace == replace) {
      m_pFindDialog->Raise();
      return;
    }
    m_pFindDialog->Destroy();
    m_pFindDialog = nullptr;
  }
  // A selection within one line becomes the search text. One that spans lines does not fit the
  // single-line field, and the previous text stays.
  if (!GetSelectedText().empty() && GetSelectedText().Find('\n') == wxNOT_FOUND)
    m_findData.SetFindString(GetSelectedText());
  int flags = m_findData.GetFlags() | wxFR_DOWN;
  // The preference only adds the flag; a whole-word search chosen earlier in the dialog stays on
  // either way.
  if (m_window["WHOLEWORD"]) flags |= wxFR_WHOLEWORD;
  m_findData.SetFlags(flags);
  m_pFindDialog = new wxFindReplaceDialog(this, &m_findData, replace ? "Replace" : "Find",
                                          replace ? wxFR_REPLACEDIALOG : 0);
  m_pFindDialog->Show();
}

// Selects the next match in the given direction and answers false, with the selection unchanged,
// when there is none in the whole script.
bool CQXCodeEditorWnd::FindNextText(const wxString& text, int flags) {
  if (text.empty()) return false;
  int searchFlags = 0;
  if (flags & wxFR_WHOLEWORD) searchFlags |= wxSTC_FIND_WHOLEWORD;
  if (flags & wxFR_MATCHCASE) searchFlags |= wxSTC_FIND_MATCHCASE;
  SetSearchFlags(searchFlags);
  const bool down = (flags & wxFR_DOWN) != 0;
  // The control searches backwards when the target's start lies behind its end, so the order of
  // the two limits sets the direction.
  auto search = [&](int from, int to) {
    SetTargetStart(from);
    SetTargetEnd(to);
    return SearchInTarget(text);
  };
  // Starts beyond the present selection, so that repeated calls move on: in "ab ab" with the first
  // pair selected, the search from 2 finds the one at 3.
  int found = down ? search(GetSelectionEnd(), GetLength()) : search(GetSelectionStart(), 0);
  // Nothing in the rest of the script: search it all once more from the other end.
  if (found < 0) found = down ? search(0, GetLength()) : search(GetLength(), 0);
  if (found < 0) return false;
  SetSelection(GetTargetStart(), GetTargetEnd());
  EnsureCaretVisible();
  return true;
}

// Covers the whole script from the top, whatever the caret or the direction flag say, and gives
// the number of replacements.
int CQXCodeEditorWnd::ReplaceAllText(const wxString& text, const wxString& replacement, int flags) {
  if (text.empty()) return 0;
  int searchFlags = 0;
  if (flags & wxFR_WHOLEWORD) searchFlags |= wxSTC_FIND_WHOLEWORD;
  if (flags & wxFR_MATCHCASE) searchFlags |= wxSTC_FIND_MATCHCASE;
  SetSearchFlags(searchFlags);
  int count = 0;
  BeginUndoAction();
  int from = 0;
  for (;;) {
    SetTargetStart(from);
    // Read anew each time, because every replacement may change the length.
    SetTargetEnd(GetLength());
    if (SearchInTarget(text) < 0) break;
    // Goes on behind the inserted text. Replacing "a" with "aa" would otherwise find its own
    // result for ever: a match at 4 with two bytes put in continues at 6.
    from = GetTargetStart() + ReplaceTarget(replacement);
    ++count;
  }
  EndUndoAction();
  return count;
}

void CQXCodeEditorWnd::OnFindEvent(wxFindDialogEvent& event) {
  const wxEventType type = event.GetEventType();
  if (type == wxEVT_FIND_CLOSE) {
    // The pointer is cleared with the dialog, so that ShowFindDialog makes a new one next time.
    if (m_pFindDialog) m_pFindDialog->Destroy();
    m_pFindDialog = nullptr;
    SetFocus();
    return;
  }
  const wxString text = event.GetFindString();
  const int flags = event.GetFlags();
  if (type == wxEVT_FIND_REPLACE_ALL) {
    ReplaceAllText(text, event.GetReplaceString(), flags);
    return;
  }
  if (type == wxEVT_FIND_REPLACE) {
    const bool matchCase = (flags & wxFR_MATCHCASE) != 0;
    const wxString selected = GetSelectedText();
    // Replaces only when the selection is the searched text itself. The first press of Replace
    // therefore just finds a match, and the second replaces it and moves on.
    if (!selected.empty() && (matchCase ? selected == text : selected.CmpNoCase(text) == 0))
      ReplaceSelection(event.GetReplaceString());
  }
  // The message belongs to the find dialog when that is open, so it appears in front of it.
  if (!FindNextText(text, flags))
    platform::ShowMessageBox("Cannot find \"" + text.ToStdString(wxConvUTF8) + "\".",
                             platform::MessageButtons::Ok, platform::MessageIcon::Information,
                             "Find", m_pFindDialog ? static_cast<wxWindow*>(m_pFindDialog) : this);
}

// ---- Syntax check, templates, insertions
// ---------------------------------------------------------

bool CQXCodeEditorWnd::CheckSyntax(bool showSuccess) {
  // Compiles nothing into the script: it only reports. True means no syntax error, and success is
  // announced only on request.
  const wxCharBuffer text = GetTextRaw();
  const CLuaSyntaxResult result = CheckLuaSyntax(std::string_view(text.data(), text.length()));
  if (!result.ok) {
    platform::ShowMessageBox("Line=" + std::to_string(result.line) + ": " + result.detail,
                             platform::MessageButtons::Ok, platform::MessageIcon::Error,
                             "Syntax Error", this);
    if (result.line > 0) GotoLine(result.line - 1);
    return false;
  }
  if (showSuccess)
    platform::ShowMessageBox("Script OK - No syntax errors were found.",
                             platform::MessageButtons::Ok, platform::MessageIcon::Warning, "Status",
                             this);
  return true;
}

namespace {
// Lets the template code write by line and column without knowing the control. Columns are bytes
// from the start of the line, since they are added to a position.
class CEditorCodeText : public CCodeTextTarget {
 public:
  explicit CEditorCodeText(wxStyledTextCtrl& editor) : m_editor(editor) {}
  void InsertAt(int line, int column, const std::string& text) override {
    m_editor.InsertText(m_editor.PositionFromLine(line) + column, wxString::FromUTF8(text));
  }
  void AppendAtLineEnd(int line, const std::string& text) override {
    m_editor.InsertText(m_editor.GetLineEndPosition(line), wxString::FromUTF8(text));
  }

 private:
  wxStyledTextCtrl& m_editor;
};
}  // namespace

void CQXCodeEditorWnd::InsertCodeTemplate(const CCodeTemplate& codeTemplate) {
  const int start = GetSelectionStart();
  const int s = LineFromPosition(start);
  const int e = LineFromPosition(GetSelectionEnd());
  CEditorCodeText target(*this);
  // A template may be written in more than one place; grouped, one Undo removes it.
  BeginUndoAction();
  ::InsertCodeTemplate(target, codeTemplate, s, start - PositionFromLine(s), e,
                       !GetSelectionEmpty());
  EndUndoAction();
  GotoLine(s);
  SetFocus();
}

// Puts the text in place of the selection and the caret behind it.
void CQXCodeEditorWnd::PlaceByReplacement(const std::string& text) {
  const int start = GetSelectionStart();
  const wxString w = wxString::FromUTF8(text);
  ReplaceSelection(w);
  // Counted in UTF-8 bytes, as the control counts positions: "é" moves the caret by 2. The length
  // of the wxString would fall short there.
  const int pos = start + static_cast<int>(text.size());
  SetSelection(pos, pos);
  SetFocus();
}

// Unlike PlaceByReplacement it does not remove the selected text: it inserts at the given
// position, which callers note before they open a dialog.
void CQXCodeEditorWnd::PlaceByInsertion(const std::string& text, int selStart) {
  InsertText(selStart, wxString::FromUTF8(text));
  const int pos = selStart + static_cast<int>(text.size());
  SetSelection(pos, pos);
  SetFocus();
}

void CQXCodeEditorWnd::OnInsertVariable() {
  std::string name;
  if (CodeEditorHooks().pickVariable && CodeEditorHooks().pickVariable(this, name))
    PlaceByReplacement(name);
}

void CQXCodeEditorWnd::OnInsertFilePath() {
  wxFileDialog dlg(this, "Insert File Path", "", "*.*", "All Files (*.*)|*.*",
                   wxFD_OPEN | wxFD_FILE_MUST_EXIST);
  // A backslash starts an escape in a Lua string, so C:\Temp has to be written as C:\\Temp.
  if (dlg.ShowModal() == wxID_OK)
    PlaceByReplacement(EscapeLuaString(dlg.GetPath().ToStdString(wxConvUTF8)));
}

void CQXCodeEditorWnd::OnInsertFolderPath() {
  // A folder hook takes the place of the dialog entirely; cancelling it does not bring the dialog
  // up afterwards.
  if (CodeEditorHooks().pickFolder) {
    std::string folder;
    if (CodeEditorHooks().pickFolder(this, folder)) PlaceByReplacement(EscapeLuaString(folder));
    return;
  }
  wxDirDialog dlg(this, "Select Folder", "", wxDD_DEFAULT_STYLE | wxDD_DIR_MUST_EXIST);
  if (dlg.ShowModal() == wxID_OK)
    PlaceByReplacement(EscapeLuaString(dlg.GetPath().ToStdString(wxConvUTF8)));
}

void CQXCodeEditorWnd::OnInsertFileReference() {
  // Noted before the picker opens, so the insertion goes where the user was.
  const int selStart = GetSelectionStart();
  std::string chosen;
  if (!CodeEditorHooks().pickResourceFile || !CodeEditorHooks().pickResourceFile(this, chosen)) {
    SetFocus();
    return;
  }
  std::string relative;
  // The script gets the path that the project resources give back, not the one chosen on disk, so
  // nothing is inserted unless the file was added. Without a design document the same message
  // appears, with no detail.
  if (!g_pDesignDoc || !g_pDesignDoc->m_projectResources.AddFileToResources(chosen, relative)) {
    platform::ShowMessageBox(
        "Failed to add file \"" + chosen + "\"\nto resources.\n\n" +
            (g_pDesignDoc ? g_pDesignDoc->m_projectResources.GetLastErrorText() : std::string()),
        platform::MessageButtons::Ok, platform::MessageIcon::Error, "Error", this);
    SetFocus();
    return;
  }
  // A name may hold quotes as well as backslashes: escape it as any Lua string content.
  PlaceByInsertion(EscapeLuaString(relative), selStart);
}

// `mode` goes to the picker unchanged: 0 for a page, 1 for an object. The name is inserted as it
// is, without escaping.
void CQXCodeEditorWnd::OnInsertReference(int mode) {
  const int selStart = GetSelectionStart();
  std::string name;
  if (CodeEditorHooks().pickReference && CodeEditorHooks().pickReference(this, mode, name))
    PlaceByInsertion(name, selStart);
  SetFocus();
}

void CQXCodeEditorWnd::OnInsertMenuHandler() {
  const int selStart = GetSelectionStart();
  std::string entry, script;
  // Three steps that must each succeed: there is a picker, the user chooses an entry, and a script
  // can be made from it. Otherwise nothing is inserted.
  if (CodeEditorHooks().pickReference && CodeEditorHooks().pickReference(this, 2, entry) &&
      MenuHandlerScript(entry, script))
    PlaceByInsertion(script, selStart);
  SetFocus();
}

// ---- Files
// -----------------------------------------------------------------------------------------

bool CQXCodeEditorWnd::ImportScriptFile(const std::string& path) {
  // Replaces the whole script. A file that cannot be read answers false and leaves the text as it
  // was.
  std::string bytes;
  if (ReadTextFile(path, bytes) != 0) return false;
  SetText(wxString::FromUTF8(FromFileText(bytes)));
  // Files with other line ends are brought to CR LF, the mode set in RegisterLanguage.
  ConvertEOLs(wxSTC_EOL_CRLF);
  return true;
}

bool CQXCodeEditorWnd::ExportScriptFile(const std::string& path) {
  // Written as the control holds it, in UTF-8, without a detour through a wide string.
  const wxCharBuffer text = GetTextRaw();
  return WriteTextFile(path, std::string(text.data(), text.length())) == 0;
}

void CQXCodeEditorWnd::OnImportScript() {
  wxFileDialog dlg(this, "Import Script", "", "*.lua",
                   "Lua Files (*.lua)|*.lua|All files (*.*)|*.*", wxFD_OPEN | wxFD_FILE_MUST_EXIST);
  if (dlg.ShowModal() != wxID_OK) return;
  const std::string path = dlg.GetPath().ToStdString(wxConvUTF8);
  if (!ImportScriptFile(path))
    platform::ShowMessageBox("Failed to load text file:\n\n" + path, platform::MessageButtons::Ok,
                             platform::MessageIcon::Warning, {}, this);
}

void CQXCodeEditorWnd::OnExportScript() {
  wxFileDialog dlg(this, "Export Script", "", "*.lua",
                   "Lua Files (*.lua)|*.lua|All files (*.*)|*.*",
                   wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
  if (dlg.ShowModal() != wxID_OK) return;
  std::string path = dlg.GetPath().ToStdString(wxConvUTF8);
  // Adds the extension when the file name has no dot. The search starts behind the last slash, so
  // a dot in a folder's name does not count: "/my.files/menu" becomes "/my.files/menu.lua".
  // Without a slash, npos + 1 is 0 and the whole name is searched.
  if (path.find('.', path.find_last_of('/') + 1) == std::string::npos) path += ".lua";
  if (!ExportScriptFile(path))
    platform::ShowMessageBox("Failed to save text file:\n\n" + path, platform::MessageButtons::Ok,
                             platform::MessageIcon::Warning, "Export Error", this);
}

// Appends each Lua file to the end of the script. Other files and unreadable ones are passed over
// without a message; the result tells whether any was added.
bool CQXCodeEditorWnd::DropFiles(const std::vector<std::string>& paths) {
  bool any = false;
  for (const std::string& path : paths) {
    if (!HasLuaExtension(path)) continue;
    std::string bytes;
    if (ReadTextFile(path, bytes) != 0) continue;
    wxString text = wxString::FromUTF8(FromFileText(bytes));
    const wxString current = GetText();
    // A line break is put between the old text and the new, but not at the top of an empty script.
    SetText(current.empty() ? text : current + "\r\n" + text);
    ConvertEOLs(wxSTC_EOL_CRLF);
    any = true;
  }
  if (any) {
    const int end = GetLength();
    SetSelection(end, end);
    // The caret goes to the end, where the dropped text now is.
    ExecuteEditorCommand(codecmd::kGoToEnd);
  }
  return any;
}

bool CQXCodeEditorWnd::ImportRegFile(const std::string& path,
                                     const CRegistryImportChoice* choice) {
  // Appends the values of a .reg file to the script. With a choice only the matching keys are
  // taken; a null choice takes the file as it is.
  CStatusDialog status(this);
  status.Create(this);
  status.ResizeTo(500, 150);
  CentreOnOwner(status);
  status.Show();
  status.SetStatusText("Importing REG values...");
  CRegFileImporter importer;
  importer.m_nCancel = 0;
  // Cancelling in the dialog sets the importer's own flag through this pointer, which the importer
  // can see while it works.
  status.m_pCancelFlag = &importer.m_nCancel;
  importer.m_pStatus = &status;
  importer.m_append = [this](const std::string& text) { AppendText(wxString::FromUTF8(text)); };
  if (choice) importer.SetKeyFilter({choice->root, choice->key, choice->mode, choice->follow});
  // One Undo takes back the whole import, however many values were appended.
  BeginUndoAction();
  const bool ok = importer.Import(path);
  EndUndoAction();
  status.Hide();
  if (!ok)
    platform::ShowMessageBox("Failed to import REG file:\r\n" + importer.GetErrorText(),
                             platform::MessageButtons::Ok, platform::MessageIcon::Warning, "Error",
                             this);
  return ok;
}

void CQXCodeEditorWnd::OnImportRegFile() {
  wxFileDialog dlg(this, "Import .REG File", "", "*.reg",
                   "Registration Entries (*.reg)|*.reg|All files (*.*)|*.*",
                   wxFD_OPEN | wxFD_FILE_MUST_EXIST);
  if (dlg.ShowModal() == wxID_OK) ImportRegFile(dlg.GetPath().ToStdString(wxConvUTF8));
}

// Appends the values under a key to the end of the script, as one undo step and with a heading
// line.
void CQXCodeEditorWnd::ImportRegistryValues(int root, const std::string& key, int mode,
                                            bool follow) {
  CStatusDialog status(this);
  status.Create(this);
  status.ResizeTo(500, 150);
  CentreOnOwner(status);
  status.Show();
  int cancel = 0;
  status.m_pCancelFlag = &cancel;
  status.SetStatusText("Importing Registry values...");
  wxBusyCursor wait;
  BeginUndoAction();
  AppendText("\r\n-- Values imported from the Registry:\r\n");
  const std::string constant = RegistryRootConstant(root);
  // The items are all gathered before the first one is written, so cancelling takes effect during
  // the writing.
  for (const CRegistryItem& item : CollectRegistryItems(root, key, follow)) {
    // What was appended before the user cancelled stays in the script; Undo removes it.
    if (cancel) break;
    AppendText(wxString::FromUTF8(RegistryItemToScript(item, mode) + "\r\n"));
    status.SetStatusText(
        wxString::FromUTF8("Importing Registry values...\r\n" + constant + "\\" + item.keyPath));
    // Lets the dialog redraw and take a click on Cancel. Without it the flag could not change
    // while this loop runs.
    status.PumpMessages();
  }
  EndUndoAction();
  status.Hide();
}

void CQXCodeEditorWnd::OnImportRegistryValues() {
  CRegistryImportChoice choice;
  if (!CodeEditorHooks().browseRegistry || !CodeEditorHooks().browseRegistry(this, choice)) return;
  // A file named in the dialog is imported with the choice as its filter; otherwise the values
  // come from the registry store.
  if (!choice.regFile.empty())
    ImportRegFile(choice.regFile, &choice);
  else
    ImportRegistryValues(choice.root, choice.key, choice.mode, choice.follow);
}

void CQXCodeEditorWnd::OnPrint() {
  wxPrinter printer;
  CScriptPrintout printout(this);
  // The last argument asks for the print dialog first.
  printer.Print(this, &printout, true);
}

void CQXCodeEditorWnd::OnPreferencesDialog() {
  // The dialog changes a copy, so cancelling leaves the editor untouched. Confirmed settings are
  // applied first and then saved, so they hold in this editor even if the file cannot be written.
  CCodePreferences prefs = CurrentPreferences();
  CCodeEditorPrefsDlg dlg(this, prefs);
  if (dlg.ShowModal() != wxID_OK) return;
  dlg.Store();
  ApplyPreferences(prefs);
  SavePreferencesOrSay();
}

// ---- Completion, tips and quick help ----------------------------------------------------------

namespace {

// Also serves as a marker: RefreshQuickHelp compares with it to tell whether an action was found.
constexpr const char* kQuickHelpIdle = "Tip: Press Ctrl+Space to view a list of all available actions.";
// Separates the entries of the completion list; RegisterCompletionImages tells the control the
// same character, and the two must agree.
constexpr char kListSeparator = '\n';

// The list's images, drawn here so that they scale with nothing but the list: a violet block for
// an action, a blue square for a constant, a green disc for a global variable.
wxBitmap DrawCompletionImage(int image) {
  wxImage picture(16, 16);
  picture.InitAlpha();
  const wxColour colours[] = {{128, 64, 192}, {32, 96, 200}, {32, 150, 64}};
  // An image number outside the three known ones takes the nearest colour.
  const wxColour& c = colours[std::clamp(image, 0, 2)];
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) {
      bool inside = false, edge = false;
      if (image == kImageGlobalVariable) {
        // The centre of a 16-pixel square lies between pixels 7 and 8. The disc has radius 6, with
        // the part beyond 4.8 as its rim.
        const double d = std::hypot(x - 7.5, y - 7.5);
        inside = d <= 6.0;
        edge = d > 4.8;
      } else if (image == kImageConstant) {
        inside = x >= 3 && x <= 12 && y >= 3 && y <= 12;
        edge = x == 3 || x == 12 || y == 3 || y == 12;
      } else {
        // A diamond.
        const int d = std::abs(x - 7) + std::abs(y - 7);
        inside = d <= 7 && x < 15 && y < 15;
        edge = d >= 6;
      }
      // The rim has the plain colour and the inside is 60 lighter. The cap keeps a component in
      // range: the blue square's 200 would become 260 and is held at 255.
      const int shade = edge ? 0 : 60;
      picture.SetRGB(x, y, std::min(255, c.Red() + shade), std::min(255, c.Green() + shade),
                     std::min(255, c.Blue() + shade));
      // Pixels outside the shape are fully transparent, so the list's own background shows there.
      picture.SetAlpha(x, y, inside ? 255 : 0);
    }
  }
  return wxBitmap(picture);
}

}  // namespace

void CQXCodeEditorWnd::RegisterCompletionImages() {
  // Registered under the numbers of CompletionImage, which the lists append to each word after a
  // "?".
  for (int image : {kImageAction, kImageConstant, kImageGlobalVariable})
    RegisterImage(image, DrawCompletionImage(image));
  AutoCompSetSeparator(kListSeparator);
  AutoCompSetIgnoreCase(true);
  AutoCompSetCaseInsensitiveBehaviour(wxSTC_CASEINSENSITIVEBEHAVIOUR_RESPECTCASE);
  // The control sorts the entries itself, so the lists can be handed over group by group.
  AutoCompSetOrder(wxSTC_ORDER_PERFORMSORT);
  AutoCompSetMaxHeight(12);
  // 0 sets no limit on the width, so long names are shown in full.
  AutoCompSetMaxWidth(0);
  AutoCompSetAutoHide(true);
  AutoCompSetDropRestOfWord(false);
  CallTipUseStyle(0);
}

// The control styles text only as far as it has needed to. Callers that read styles use this
// first; text already styled up to `pos` costs nothing.
void CQXCodeEditorWnd::StyleUpTo(int pos) {
  // The lexer must start at a line's start: started in the middle it takes "--" for two minus
  // signs and the styles stay wrong until the line changes again.
  if (GetEndStyled() < pos) Colourise(PositionFromLine(LineFromPosition(GetEndStyled())), pos);
}

// The caret's line without its line end, as UTF-8. The column is in bytes, so it can index the
// returned string directly; pass null when it is not wanted.
std::string CQXCodeEditorWnd::CaretLine(int* column) {
  const int pos = GetCurrentPos();
  const int line = LineFromPosition(pos);
  const int start = PositionFromLine(line);
  if (column) *column = pos - start;
  const wxCharBuffer raw = GetTextRangeRaw(start, GetLineEndPosition(line));
  return std::string(raw.data(), raw.length());
}

ScriptContext CQXCodeEditorWnd::ContextAtCaret() {
  const int pos = GetCurrentPos();
  if (pos <= 0) return ScriptContext::Code;
  // With syntax colouring off there are no styles to read, so the whole text before the caret is
  // scanned.
  if (GetLexer() != wxSTC_LEX_LUA) {
    const wxCharBuffer raw = GetTextRangeRaw(0, pos);
    return ContextAtEnd(std::string_view(raw.data(), raw.length()));
  }
  StyleUpTo(pos);
  // The character before the caret decides, since a caret at the end of the text has nothing
  // behind it.
  if (ContextFromLuaStyle(GetStyleAt(pos - 1)) == ScriptContext::Code) return ScriptContext::Code;
  // The caret touches a comment or a string: whether it is still inside depends on whether that
  // token closed just before it, which the scan from the token's start tells.
  int start = pos - 1;
  while (start > 0 && ContextFromLuaStyle(GetStyleAt(start - 1)) != ScriptContext::Code) --start;
  // The run begins at the first character that is not code, so the scan starts outside comments
  // and strings as it must. Behind a complete "abc" it finds the quote closed and answers code; in
  // front of the closing quote it answers string.
  const wxCharBuffer raw = GetTextRangeRaw(start, pos);
  return ContextAtEnd(std::string_view(raw.data(), raw.length()));
}

// Adds the library's actions to those already known. As with constants and variables,
// BuildWordLists has to be called before the words are offered.
void CQXCodeEditorWnd::SetActionTemplates(CActionLibrary* library) {
  if (library) m_completion.AddTemplates(*library);
}

void CQXCodeEditorWnd::AddConstant(const std::string& name, const std::string& text) {
  m_completion.AddConstant(name, text);
}

void CQXCodeEditorWnd::AddGlobalVariable(const std::string& name, const std::string& text) {
  m_completion.AddGlobalVariable(name, text);
}

// Does not clear the list first, so a second call adds to the first.
void CQXCodeEditorWnd::SetConstants(const std::vector<CCompletionItem>& items) {
  for (const CCompletionItem& item : items) m_completion.AddConstant(item.Name, item.Text);
}

void CQXCodeEditorWnd::SetGlobalVariables(const std::vector<CCompletionItem>& items) {
  for (const CCompletionItem& item : items) m_completion.AddGlobalVariable(item.Name, item.Text);
}

// To be called after the last change to actions, constants or variables; one-word completion works
// on the lists built here.
void CQXCodeEditorWnd::BuildWordLists() { m_completion.BuildWordLists(); }

// Null is ignored, so a window once set cannot be taken away by this call. The help text is shown
// at once.
void CQXCodeEditorWnd::SetQuickHelpWindow(wxWindow* window) {
  if (!window) return;
  m_pQuickHelp = window;
  RefreshQuickHelp();
}

std::string CQXCodeEditorWnd::GetActionNameAtCaret() {
  int column = 0;
  const std::string line = CaretLine(&column);
  // Only names among the listed actions count, which is what the function passed in decides. The
  // result is empty when the caret is on anything else.
  return ActionNameAt(line, column, [this](std::string_view name) {
    return m_completion.FindListedTemplate(name) != nullptr;
  });
}

void CQXCodeEditorWnd::RefreshQuickHelp() {
  wxWindow* window = m_pQuickHelp.get();
  if (!window) return;
  std::string text = kQuickHelpIdle;
  // The call whose argument tip is open goes before the word at the caret, so the help stays on
  // the call while its arguments are typed.
  if (m_tipKind == TipKind::Argument && CallTipActive() && !m_strTipAction.empty()) {
    text = m_strTipAction;
  } else if (const std::string name = GetActionNameAtCaret(); !name.empty()) {
    text = name;
  }
  if (text != kQuickHelpIdle) {
    // Up to here `text` is a name; now it becomes that action's prototype.
    const CActionTemplate* t = m_completion.FindListedTemplate(text);
    text = t ? t->GetPrototype() : std::string();
  }
  const wxString shown = wxString::FromUTF8(text);
  if (auto* edit = dynamic_cast<wxTextCtrl*>(window)) {
    // Written only when it differs, which avoids needless redrawing. ChangeValue, unlike SetValue,
    // sends no event that others could take for typing.
    if (edit->GetValue() != shown) edit->ChangeValue(shown);
  } else if (window->GetLabel() != shown) {
    window->SetLabel(shown);
  }
}

// Resets the tip's members together, also when the control has already closed the tip itself. A
// waiting completion is not touched; callers clear that where they mean to.
void CQXCodeEditorWnd::CloseTip() {
  if (CallTipActive()) CallTipCancel();
  m_tipKind = TipKind::None;
  m_nTipAnchor = -1;
  m_nTipArgument = -1;
  m_strTipAction.clear();
}

// Opens the list of an object's members. `typedAfterDot` is how many bytes of the member are
// already typed, which the control uses to pick the first match. An object without members changes
// nothing.
void CQXCodeEditorWnd::ShowMemberList(const std::string& object, int typedAfterDot) {
  const std::vector<std::string> members = m_completion.MemberList(object);
  if (members.empty()) return;
  std::string list;
  for (const std::string& m : members) {
    if (!list.empty()) list += kListSeparator;
    // The control reads a number after "?" as the entry's image, so a member goes in as "Jump?0".
    list += m + "?" + std::to_string(kImageAction);
  }
  std::string name = object;
  if (!name.empty() && name.back() == '.') name.pop_back();
  m_strListObject = name;
  // Set before the list opens, because opening it can already report a selection, and that handler
  // needs the mode and the object's name.
  m_bMemberListMode = true;
  m_strListHint.clear();
  // The control shows either a tip or a list, so the tip and its state are closed first.
  if (CallTipActive()) CloseTip();
  AutoCompShow(typedAfterDot, wxString::FromUTF8(list));
}

void CQXCodeEditorWnd::ShowCompletionList() {
  // Inside a comment or a string nothing is offered.
  if (ContextAtCaret() != ScriptContext::Code) return;
  int column = 0;
  const std::string line = CaretLine(&column);
  const STextRange word = IdentifierBefore(line, static_cast<size_t>(column));
  const std::string typed = line.substr(word.start, word.end - word.start);
  // "Page.Ju" and "Page": the members of Page, the choice written after "Page.".
  const size_t dot = typed.rfind('.');
  const std::string object = dot == std::string::npos ? typed : typed.substr(0, dot);
  if (!m_completion.MemberList(object).empty()) {
    // For "Page.Ju" the dot is at 4 and 7 - 4 - 1 = 2 bytes are typed of the member. For "Page"
    // alone it is 0, and OnListChosen adds the dot.
    ShowMemberList(object, dot == std::string::npos ? 0 : static_cast<int>(typed.size() - dot - 1));
    return;
  }
  // The full list starts without an object, so that a choice replaces the whole word.
  m_bMemberListMode = false;
  m_strListObject.clear();
  m_strListHint.clear();
  std::string list;
  for (const SCompletionEntry& e : m_completion.AllEntries()) {
    if (!list.empty()) list += kListSeparator;
    list += e.word + "?" + std::to_string(e.image);
  }
  if (list.empty()) return;
  if (CallTipActive()) CloseTip();
  AutoCompShow(static_cast<int>(typed.size()), wxString::FromUTF8(list));
}

void CQXCodeEditorWnd::ShowCompletionTip(const std::string& completion) {
  if (AutoCompActive()) return;  // a tip would close the list
  CallTipSetBackground(*wxBLACK);
  CallTipSetForeground(*wxWHITE);
  CallTipShow(GetCurrentPos(), wxString::FromUTF8(completion));
  m_tipKind = TipKind::Completion;
  // Only an argument tip has an anchor and an action; they are cleared so that nothing takes this
  // tip for one.
  m_nTipAnchor = -1;
  m_strTipAction.clear();
}

// Looks for the innermost open call before the caret and shows its prototype with the current
// argument marked. False when the caret is not in code or not inside a listed action's call.
bool CQXCodeEditorWnd::ShowArgumentTip() {
  if (ContextAtCaret() != ScriptContext::Code) return false;
  const int caret = GetCurrentPos();
  const wxCharBuffer raw = GetTextRangeRaw(0, caret);
  const std::string_view text(raw.data(), raw.length());
  const SOpenCall call = FindOpenCall(text, text.size(), m_completion);
  const CActionTemplate* action = call.found() ? m_completion.FindListedTemplate(call.name) : nullptr;
  if (!action) return false;
  if (AutoCompActive()) AutoCompCancel();
  // Fixed colours: the theme's tooltip colours may be dark, where the highlight would vanish.
  CallTipSetBackground(wxColour(255, 255, 225));
  CallTipSetForeground(*wxBLACK);
  CallTipSetForegroundHighlight(wxColour(0, 0, 200));
  // Placed at the action's name, so the tip keeps its place while the arguments grow.
  CallTipShow(static_cast<int>(call.nameStart), wxString::FromUTF8(action->GetPrototype()));
  m_tipKind = TipKind::Argument;
  // Just behind the "(": UpdateArgumentTip counts the arguments from here, and a caret further
  // left has left the call.
  m_nTipAnchor = static_cast<int>(call.argsStart);
  m_strTipAction = action->Name;
  // No argument has this number, so the update below is certain to see a change and set the
  // highlight.
  m_nTipArgument = -1;
  UpdateArgumentTip();
  RefreshQuickHelp();
  // The update may have closed the tip again, so the state is asked instead of assuming success.
  return m_tipKind == TipKind::Argument;
}

void CQXCodeEditorWnd::UpdateArgumentTip() {
  if (m_tipKind != TipKind::Argument) return;
  // The control can close a tip by itself, for example on Escape; the state then has to follow.
  if (!CallTipActive()) {
    m_tipKind = TipKind::None;
    return;
  }
  const int caret = GetCurrentPos();
  if (caret < m_nTipAnchor) {
    CloseTip();
    return;
  }
  const wxCharBuffer raw = GetTextRangeRaw(m_nTipAnchor, caret);
  const int index = ArgumentIndex(std::string_view(raw.data(), raw.length()));
  const CActionTemplate* action = m_completion.FindListedTemplate(m_strTipAction);
  // A negative index means that a ")" has closed the call before the caret.
  if (index < 0 || !action) {
    CloseTip();
    return;
  }
  // The caret often moves within one argument, where the highlight is already right.
  if (index == m_nTipArgument) return;
  m_nTipArgument = index;
  // Byte offsets into the tip's text, as the control counts them.
  const STextRange range = PrototypeArgumentRange(*action, index);
  CallTipSetHighlight(static_cast<int>(range.start), static_cast<int>(range.end));
}

// Replaces the whole word around the caret, including the part to its right, with the offered one.
void CQXCodeEditorWnd::AcceptCompletion() {
  int column = 0;
  const std::string line = CaretLine(&column);
  const int lineStart = GetCurrentPos() - column;
  const STextRange word = IdentifierAround(line, static_cast<size_t>(column));
  const std::string completion = m_strPendingCompletion;
  // Cleared before the text changes, since the change raises events whose handlers look at this
  // state.
  m_bCompletionPending = false;
  m_strPendingCompletion.clear();
  CloseTip();
  // Column offsets become positions by adding the line's start: with the line at 200 and the word
  // in columns 2 to 5, the target is 202 to 205.
  SetTargetStart(lineStart + static_cast<int>(word.start));
  SetTargetEnd(lineStart + static_cast<int>(word.end));
  ReplaceTarget(wxString::FromUTF8(completion));
  // After the replacement the target covers the new text, so its end is just behind the completed
  // word.
  GotoPos(GetTargetEnd());
  RefreshQuickHelp();
}

// Runs after each typed character: first the argument tip for brackets, then the old offer is
// withdrawn, and last a new one is looked for.
void CQXCodeEditorWnd::OnCharAdded(wxStyledTextEvent& event) {
  event.Skip();
  const int ch = event.GetKey();
  if (ch == '(') {
    if (m_bCompletionPending) {
      m_bCompletionPending = false;
      CloseTip();
    }
    ShowArgumentTip();
  } else if (ch == ')') {
    CloseTip();
    ShowArgumentTip();  // the call around the one just closed
  }
  // An offer holds for the word as it was, so each character withdraws it and the search below
  // decides afresh.
  if (m_bCompletionPending) {
    m_bCompletionPending = false;
    if (m_tipKind == TipKind::Completion) CloseTip();
  }
  int column = 0;
  const std::string line = CaretLine(&column);
  const STextRange word = IdentifierAround(line, static_cast<size_t>(column));
  const std::string current = line.substr(word.start, word.end - word.start);
  if (ContextAtCaret() == ScriptContext::Code) {
    // Directly after "Page." the members are listed, with nothing of the member typed yet.
    if (ch == '.' && !current.empty()) ShowMemberList(current, 0);
    const std::string completion = m_completion.UniqueCompletion(current);
    // No offer for a word that is already complete. The match ignores case but this comparison
    // does not, so a word typed in the wrong case is offered its proper spelling.
    if (!completion.empty() && completion != current && !AutoCompActive()) {
      m_bCompletionPending = true;
      m_strPendingCompletion = completion;
      // Remembered so that OnUpdateUI can tell when the caret has left the word.
      m_nPendingPos = GetCurrentPos();
      ShowCompletionTip(completion);
    }
  }
  RefreshQuickHelp();
}

void CQXCodeEditorWnd::OnListChosen(wxStyledTextEvent& event) {
  const std::string item = event.GetText().ToStdString(wxConvUTF8);
  // The editor writes the choice itself: the control would only replace what was typed.
  AutoCompCancel();
  int column = 0;
  const std::string line = CaretLine(&column);
  const int lineStart = GetCurrentPos() - column;
  // Only the part before the caret is replaced, so text to its right stays.
  const STextRange word = IdentifierBefore(line, static_cast<size_t>(column));
  const std::string typed = line.substr(word.start, word.end - word.start);
  std::string replacement = item;
  if (m_bMemberListMode) {
    // With "Page.Ju" typed, the choice "Jump" gives "Page." + "Jump". With only "Page" typed there
    // is no dot yet, and it is added: "Page.Jump".
    const size_t dot = typed.rfind('.');
    if (dot != std::string::npos)
      replacement = typed.substr(0, dot + 1) + item;
    else
      replacement = typed + "." + item;
  }
  m_bMemberListMode = false;
  m_bCompletionPending = false;
  m_strListHint.clear();
  HideListHint();
  SetTargetStart(lineStart + static_cast<int>(word.start));
  SetTargetEnd(lineStart + static_cast<int>(word.end));
  ReplaceTarget(wxString::FromUTF8(replacement));
  GotoPos(GetTargetEnd());
  SetFocus();
  RefreshQuickHelp();
}

// Forgets the object and the hint; otherwise the next full list would be treated as a list of
// members.
void CQXCodeEditorWnd::OnListCancelled(wxStyledTextEvent& event) {
  event.Skip();
  m_bMemberListMode = false;
  m_strListHint.clear();
  HideListHint();
  RefreshQuickHelp();
}

void CQXCodeEditorWnd::OnListSelectionChanged(wxStyledTextEvent& event) {
  event.Skip();
  const std::string item = event.GetText().ToStdString(wxConvUTF8);
  int image = kImageAction;
  // The event gives just the word, so its kind is worked out: an action first, then a constant,
  // and a global variable if it is neither. Members of an object are actions anyway.
  if (!m_bMemberListMode) {
    const CActionTemplate* action = m_completion.FindListedTemplate(item);
    if (!action) {
      const auto& constants = m_completion.Constants();
      image = std::any_of(constants.begin(), constants.end(),
                          [&](const CCompletionItem& c) { return c.Name == item; })
                  ? kImageConstant
                  : kImageGlobalVariable;
    }
  }
  m_strListHint =
      m_completion.EntryHint(item, image, m_bMemberListMode ? m_strListObject : std::string());
  ShowListHint();
  // The quick-help line, which the list leaves uncovered, shows it too.
  if (wxWindow* window = m_pQuickHelp.get()) {
    const wxString shown = wxString::FromUTF8(m_strListHint);
    if (auto* edit = dynamic_cast<wxTextCtrl*>(window))
      edit->ChangeValue(shown);
    else
      window->SetLabel(shown);
  }
}

// Null while the hint is hidden, even though the popup is kept for later use.
wxWindow* CQXCodeEditorWnd::GetListHintWindow() const {
  return m_pListHintPopup && m_pListHintPopup->IsShown() ? m_pListHintPopup : nullptr;
}

void CQXCodeEditorWnd::ShowListHint() {
  // No hint for this entry, or no list to explain: whatever is still shown goes.
  if (m_strListHint.empty() || !AutoCompActive()) {
    HideListHint();
    return;
  }
  // Made on first use and kept; later hints only change its text, size and place.
  if (!m_pListHintPopup) {
    m_pListHintPopup = new wxPopupWindow(this, wxBORDER_SIMPLE);
    m_pListHintPopup->SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_INFOBK));
    m_pListHintText = new wxStaticText(m_pListHintPopup, wxID_ANY, wxString());
    m_pListHintText->SetForegroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_INFOTEXT));
  }
  m_pListHintText->SetLabel(wxString::FromUTF8(m_strListHint));
  const wxSize text = m_pListHintText->GetBestSize();
  m_pListHintText->SetPosition(wxPoint(4, 2));
  // The text sits 4 pixels from the left and 2 from the top, and the same again is left on the
  // other sides.
  const wxSize size(text.x + 8, text.y + 4);
  // Beside the control's own list (a popup child of the editor) where there is room, else on
  // its other side; without it, above the caret's line, which the list never covers from below.
  wxRect list;
  // The list has no accessor, so it is looked for among the child windows: a visible popup that is
  // not our own hint.
  for (wxWindow* child : GetChildren())
    if (child != m_pListHintPopup && child->IsShown() && dynamic_cast<wxPopupWindow*>(child))
      list = child->GetScreenRect();
  const int screen = wxDisplay::GetFromWindow(this);
  // Uses the display the editor is on, or the first one when that cannot be told.
  const wxRect display =
      wxDisplay(screen == wxNOT_FOUND ? 0u : static_cast<unsigned>(screen)).GetClientArea();
  wxPoint at;
  if (!list.IsEmpty()) {
    at = wxPoint(list.GetRight() + 2, list.GetTop());
    // With the list at 100 to 300, a hint 200 wide and a display ending at 450, 302 + 200 does not
    // fit. The other side would start at -102 and is moved to the display's left edge.
    if (at.x + size.x > display.GetRight())
      at.x = std::max(display.GetLeft(), list.GetLeft() - size.x - 2);
  } else {
    // Measured from where the listed word starts, so the hint does not wander as the user types
    // on.
    const int start = AutoCompPosStart();
    const wxPoint caret = ClientToScreen(PointFromPosition(start));
    at = wxPoint(caret.x, caret.y - size.y - 2);
  }
  m_pListHintPopup->SetSize(wxRect(at, size));
  if (!m_pListHintPopup->IsShown()) m_pListHintPopup->Show();
  m_pListHintPopup->Refresh();
}

// Can be called at any time, also before the popup was first made.
void CQXCodeEditorWnd::HideListHint() {
  if (m_pListHintPopup && m_pListHintPopup->IsShown()) m_pListHintPopup->Hide();
}

// OnKeyDown calls this only when m_helpCallback is set, and the call below relies on that.
void CQXCodeEditorWnd::OnHelpKey() {
  const std::string name = GetActionNameAtCaret();
  if (!name.empty()) {
    m_helpCallback(name);
  } else if (g_pDesignDoc) {
    // With no action at the caret the editor's general topic is shown, if a design document and
    // its catalogue are there.
    if (CKivraActionCatalogue* catalogue = GetActionCatalogue(*g_pDesignDoc))
      catalogue->HelpMap().ShowTopic("ACTION_EDITOR_GENERAL");
  }
}
