/*
 * Walks a text word by word, asks about each word the checker rejects, and marks such words in an
 * edit while the author types. CheckSpellingOf drives the walk: the session's Next finds a word,
 * s_ask obtains the answer, and Answer applies it to the session's own copy of the text. The edit
 * receives the result in one piece after the loop. Marking is a separate path, run from text
 * events and after a check. Both paths get the checker through s_speller, which may yield null.
 */
#include "properties/pages/SpellCheckEdit.h"

#include <algorithm>
#include <functional>

#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/listbox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "foundation/ResizePropSheet.h"
#include "foundation/TextUnderline.h"
#include "platform/framework/Prompt.h"
#include "platform/spell/SpellChecker.h"
#include "scripting/CodeEditorWnd.h"

CSpellCheckSession::CSpellCheckSession(std::string text, platform::spell::SpellChecker& speller)
    : m_text(std::move(text)), m_speller(speller) {}

// Moves to the next rejected word and stores its text and its start for Answer. The rest is split
// anew on each call because a replacement may have changed the text in between.
bool CSpellCheckSession::Next() {
  if (m_pos >= m_text.size()) return false;
  const std::string_view rest(m_text.data() + m_pos, m_text.size() - m_pos);
  for (auto r : platform::spell::SplitWords(rest, m_speller.GetOptions().ignoreAddresses)) {
    // The word must be cut out before the offset is shifted, since the offset still counts from
    // the rest. In "teh cta" the second call starts at 3 and finds "cta" at 1 in the rest, which
    // becomes 4 in the full text.
    const std::string word(rest.substr(r.offset, r.length));
    r.offset += m_pos;  // the sentence rule looks at what stands before the word
    // The comparison with the ignored words is exact, including case. An ignored word is skipped
    // before the checker is asked.
    if (std::find(m_ignored.begin(), m_ignored.end(), word) != m_ignored.end() ||
        m_speller.CheckAt(m_text, r))
      continue;
    m_wordStart = r.offset;
    m_word = word;
    // Continuing behind the word means that Ignore needs no work of its own in Answer.
    m_pos = m_wordStart + r.length;
    return true;
  }
  m_pos = m_text.size();
  return false;
}

std::vector<std::string> CSpellCheckSession::Suggestions() const { return m_speller.Suggest(m_word); }

// Applies to the word found by the last successful Next, whose start must still be valid. False
// means that the check should end.
bool CSpellCheckSession::Answer(const SSpellAnswer& answer) {
  switch (answer.action) {
    case SSpellAnswer::Stop:
      // Later calls of Next return false at once, and replacements made earlier remain in the
      // text.
      m_pos = m_text.size();
      return false;
    case SSpellAnswer::IgnoreAll:
      m_ignored.push_back(m_word);
      m_speller.IgnoreWord(m_word);
      return true;
    case SSpellAnswer::Add:
      // A failed addition does not stop the check; the message is kept for the caller to show.
      if (!m_speller.AddWord(m_word)) m_addError = m_speller.GetLastError();
      return true;
    case SSpellAnswer::Change:
      m_text.replace(m_wordStart, m_word.size(), answer.replacement);
      // The search resumes behind the replacement, so the new text is not itself checked. Changing
      // "teh" at 4 to "tech" sets the position to 8, and an empty replacement deletes the word and
      // leaves the position at 4.
      m_pos = m_wordStart + answer.replacement.size();
      m_changed = true;
      return true;
    case SSpellAnswer::Ignore:
    default:
      return true;
  }
}

namespace {

// Not in the dictionary: the word, a field to change it in, the suggestions, the answers.
class CSpellingDlg : public wxDialog {
 public:
  // Without suggestions, Suggest asks suggest for them.
  CSpellingDlg(wxWindow* parent, const std::string& word, const std::vector<std::string>& list,
               std::function<std::vector<std::string>()> suggest)
      : wxDialog(parent, wxID_ANY, "Spelling") {
    auto* top = new wxBoxSizer(wxHORIZONTAL);
    auto* left = new wxBoxSizer(wxVERTICAL);
    left->Add(new wxStaticText(this, wxID_ANY, "Not in dictionary:"), 0, wxBOTTOM, 2);
    auto* shown = new wxTextCtrl(this, wxID_ANY, wxString::FromUTF8(word), wxDefaultPosition,
                                 wxDefaultSize, wxTE_READONLY);
    left->Add(shown, 0, wxEXPAND | wxBOTTOM, 6);
    left->Add(new wxStaticText(this, wxID_ANY, "Change &to:"), 0, wxBOTTOM, 2);
    m_pChange = new wxTextCtrl(this, wxID_ANY, list.empty() ? wxString::FromUTF8(word)
                                                            : wxString::FromUTF8(list.front()));
    left->Add(m_pChange, 0, wxEXPAND | wxBOTTOM, 6);
    left->Add(new wxStaticText(this, wxID_ANY, "&Suggestions:"), 0, wxBOTTOM, 2);
    m_pList = new wxListBox(this, wxID_ANY, wxDefaultPosition, wxSize(220, 120));
    for (const std::string& s : list) m_pList->Append(wxString::FromUTF8(s));
    if (!list.empty()) m_pList->SetSelection(0);
    left->Add(m_pList, 1, wxEXPAND);
    top->Add(left, 1, wxEXPAND | wxALL, 10);
    auto* buttons = new wxBoxSizer(wxVERTICAL);
    auto add = [&](int action, const char* label) {
      auto* b = new wxButton(this, wxID_HIGHEST + action, label);
      // The answer travels as the modal result, offset by wxID_HIGHEST to keep it apart from the
      // stock ids. AskWithDialog subtracts the same offset.
      b->Bind(wxEVT_BUTTON, [this, action](wxCommandEvent&) { EndModal(wxID_HIGHEST + action); });
      buttons->Add(b, 0, wxEXPAND | wxBOTTOM, 4);
    };
    add(SSpellAnswer::Change, "&Change");
    add(SSpellAnswer::Ignore, "&Ignore");
    add(SSpellAnswer::IgnoreAll, "I&gnore All");
    add(SSpellAnswer::Add, "&Add");
    add(SSpellAnswer::Stop, "Cancel");
    SetEscapeId(wxID_HIGHEST + int(SSpellAnswer::Stop));
    // With an empty list the author can ask for suggestions on demand; this is the case when the
    // caller held them back or none were found.
    if (list.empty() && suggest) {
      auto* more = new wxButton(this, kSuggestId, "S&uggest");
      more->Bind(wxEVT_BUTTON, [this, more, suggest](wxCommandEvent&) {
        const std::vector<std::string> found = suggest();
        for (const std::string& s : found) m_pList->Append(wxString::FromUTF8(s));
        if (!found.empty()) {
          m_pList->SetSelection(0);
          // Selecting an item from code raises no list event, so the field has to be filled here
          // as well.
          m_pChange->SetValue(wxString::FromUTF8(found.front()));
        }
        // One use is enough: a second press would append the same suggestions again.
        more->Disable();
      });
      buttons->Add(more, 0, wxEXPAND | wxTOP, 8);
    }
    top->Add(buttons, 0, wxTOP | wxRIGHT | wxBOTTOM, 10);
    m_pList->Bind(wxEVT_LISTBOX, [this](wxCommandEvent& e) { m_pChange->SetValue(e.GetString()); });
    SetSizerAndFit(top);
    CentreOnOwner(*this);
  }
  std::string Replacement() const { return m_pChange->GetValue().ToStdString(wxConvUTF8); }

  static constexpr int kSuggestId = wxID_HIGHEST + 100;

 private:
  wxTextCtrl* m_pChange;
  wxListBox* m_pList;
};

SSpellAnswer AskWithDialog(wxWindow* parent, const std::string& word,
                           const std::vector<std::string>& suggestions) {
  platform::spell::SpellChecker* speller =
      CSpellCheckEdit::s_speller ? CSpellCheckEdit::s_speller() : nullptr;
  CSpellingDlg dlg(parent, word, suggestions, [speller, word] {
    return speller ? speller->Suggest(word) : std::vector<std::string>();
  });
  SSpellAnswer answer;
  const int result = dlg.ShowModal() - wxID_HIGHEST;
  // The range test relies on Ignore being the lowest action value and Stop the highest. A result
  // outside that range ends the check as Cancel does.
  answer.action = result >= SSpellAnswer::Ignore && result <= SSpellAnswer::Stop
                      ? static_cast<SSpellAnswer::Action>(result)
                      : SSpellAnswer::Stop;
  // The field is read whatever the answer was; the session uses it only for Change.
  answer.replacement = dlg.Replacement();
  return answer;
}

}  // namespace

// CheckSpellingOf asks through this replaceable static, so the check can run with another source
// of answers than the dialog.
CSpellCheckEdit::Asker CSpellCheckEdit::s_ask = AskWithDialog;
platform::spell::SpellChecker* (*CSpellCheckEdit::s_speller)() = &CQXCodeEditorWnd::Speller;

// On Windows a text control needs a rich style to format ranges of its text, so multi-line edits
// get wxTE_RICH2. One-line edits keep the style they were given.
CSpellCheckEdit::CSpellCheckEdit(wxWindow* parent, wxWindowID id, const wxString& value, long style)
    : wxTextCtrl(parent, id, value, wxDefaultPosition, wxDefaultSize,
                 style & wxTE_MULTILINE ? style | wxTE_RICH2 : style) {
  BindHandlers();
}

void CSpellCheckEdit::BindHandlers() {
  Bind(wxEVT_TEXT, [this](wxCommandEvent& event) {
    MarkReportedWords();
    event.Skip();
  });
  Bind(wxEVT_KEY_DOWN, [this](wxKeyEvent& event) {
    // The modifiers must be exactly Control, so Ctrl+Shift+A is not taken for Select All.
    if (event.GetKeyCode() == 'A' && event.GetModifiers() == wxMOD_CONTROL) {
      SelectAll();
      // A one-line edit shows its end by itself; ShowPosition there would drop the selection.
      if (IsMultiLine()) ShowPosition(GetLastPosition());
    }
    event.Skip();
  });
  // A page fills its edits after making them; the first marks come once it has.
  CallAfter(&CSpellCheckEdit::MarkReportedWords);
}

// Without a ready checker, or with checking while typing switched off, the list of marks is empty,
// and that replaces any earlier marks. Offsets and lengths refer to the UTF-8 text, where "é"
// takes two bytes.
void CSpellCheckEdit::MarkReportedWords() {
  platform::spell::SpellChecker* speller = s_speller ? s_speller() : nullptr;
  std::vector<std::pair<std::size_t, std::size_t>> marks;
  if (speller && speller->IsReady() && speller->GetCheckAsYouType())
    for (const auto& r : speller->FindMisspellings(std::string(GetValue().utf8_str())))
      marks.emplace_back(r.offset, r.length);
  if (marks == m_marked) return;
  // The new marks are stored before they are drawn, so if drawing raised a text event, the nested
  // call would find equal marks and return instead of recursing.
  m_marked = std::move(marks);
  UnderlineTextRanges(*this, m_marked);
}

bool CSpellCheckEdit::CheckSpelling() {
  const bool ran = CheckSpellingOf(*this);
  // Ignoring or adding a word can change what the checker reports without changing the text, so no
  // text event would refresh the marks.
  MarkReportedWords();
  return ran;
}

// Works on a plain wxTextCtrl too. The result is false only when no checker is ready; a check the
// author cancels still returns true.
bool CSpellCheckEdit::CheckSpellingOf(wxTextCtrl& edit) {
  platform::spell::SpellChecker* speller = s_speller ? s_speller() : nullptr;
  if (!speller || !speller->IsReady()) {
    platform::ShowMessageBox("The spelling dictionary could not be opened.",
                             platform::MessageButtons::Ok, platform::MessageIcon::Warning,
                             "Spell Checker not Available", &edit);
    return false;
  }
  CSpellCheckSession session(edit.GetValue().ToStdString(wxConvUTF8), *speller);
  // Turns false on Cancel, so the completion message appears only after a full pass that changed
  // nothing.
  bool whole = true;
  while (session.Next()) {
    // With "Always suggest corrections" off the dialog lists them only when asked.
    const bool goOn = session.Answer(
        s_ask(&edit, session.Word(),
              speller->GetAlwaysSuggest() ? session.Suggestions() : std::vector<std::string>()));
    if (const std::string error = session.TakeAddError(); !error.empty())
      platform::ShowMessageBox(error, platform::MessageButtons::Ok, platform::MessageIcon::Warning,
                               "Add to Dictionary", &edit);
    if (!goOn) {
      whole = false;
      break;
    }
  }
  if (session.Changed()) {
    // Replace keeps the change one step of the control's own undo.
    edit.Replace(0, edit.GetLastPosition(), wxString::FromUTF8(session.Text()));
  } else if (whole) {
    platform::ShowMessageBox("The spelling check is complete.", platform::MessageButtons::Ok,
                             platform::MessageIcon::Information, "Spell Check", &edit);
  }
  edit.SetFocus();
  return true;
}
