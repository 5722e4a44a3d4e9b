#pragma once
// The spell-checking text edit of the property pages (captions, label texts, tooltips, the
// multi-line text dialog): CheckSpelling walks the misspelled words of the text with the
// designer's spell checker, asking for each what to do, and puts the corrected text back. While
// the author types, the words the checker reports are underlined (the preference "Check spelling
// as you type").
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <wx/textctrl.h>

namespace platform::spell {
class SpellChecker;
}

// The answer to one misspelled word.
struct SSpellAnswer {
  enum Action { Ignore, IgnoreAll, Add, Change, Stop } action = Ignore;
  std::string replacement;  // Change
};

// One pass over a text: the misspelled words in order, with the author's answers applied.
class CSpellCheckSession {
 public:
  CSpellCheckSession(std::string text, platform::spell::SpellChecker& speller);

  // Moves to the next misspelled word; false at the end.
  bool Next();
  const std::string& Word() const { return m_word; }
  std::vector<std::string> Suggestions() const;
  // Applies the answer to the current word; false when it stops the pass.
  bool Answer(const SSpellAnswer& answer);
  const std::string& Text() const { return m_text; }
  bool Changed() const { return m_changed; }
  // Why the last Add could not be kept in the custom dictionary; taking it clears it.
  std::string TakeAddError() { return std::exchange(m_addError, {}); }

 private:
  std::string m_text;
  platform::spell::SpellChecker& m_speller;
  std::size_t m_pos = 0;
  std::size_t m_wordStart = 0;
  std::string m_word;
  std::vector<std::string> m_ignored;
  bool m_changed = false;
  std::string m_addError;
};

class CSpellCheckEdit : public wxTextCtrl {
 public:
  using Asker = std::function<SSpellAnswer(wxWindow* parent, const std::string& word,
                                           const std::vector<std::string>& suggestions)>;

  CSpellCheckEdit() = default;
  CSpellCheckEdit(wxWindow* parent, wxWindowID id, const wxString& value = wxEmptyString,
                  long style = 0);

  // Checks the whole text; the edit takes the corrections as one change. "The spelling check
  // is complete." only when the check ran to its end without changing the text. False when no
  // dictionary could be opened (the author is told).
  bool CheckSpelling();
  // The same check on any edit (the argument grid's text editor uses it).
  static bool CheckSpellingOf(wxTextCtrl& edit);

  // The words underlined now, as byte ranges of the UTF-8 text.
  const std::vector<std::pair<std::size_t, std::size_t>>& GetMarkedWords() const {
    return m_marked;
  }

  // Asks about one word; the default is the spelling dialog. The suggestions are empty when
  // corrections are not always suggested: the dialog's Suggest button then asks the checker.
  // Tests replace it.
  static Asker s_ask;
  // The checker used (the designer's shared one unless a test sets another).
  static platform::spell::SpellChecker* (*s_speller)();

 private:
  void BindHandlers();
  // Marks the reported words anew (nothing while checking as you type is off).
  void MarkReportedWords();

  std::vector<std::pair<std::size_t, std::size_t>> m_marked;
};
