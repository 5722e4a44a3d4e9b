#pragma once
// The spell-checking text edit of the property pages (captions, label texts, tooltips, the
// multi-line text dialog): CheckSpelling walks the misspelled words of the text with the
// designer's spell checker, asking for each what to do, and puts the corrected text back.
#include <functional>
#include <string>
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

 private:
  std::string m_text;
  platform::spell::SpellChecker& m_speller;
  std::size_t m_pos = 0;
  std::size_t m_wordStart = 0;
  std::string m_word;
  std::vector<std::string> m_ignored;
  bool m_changed = false;
};

class CSpellCheckEdit : public wxTextCtrl {
 public:
  using Asker = std::function<SSpellAnswer(wxWindow* parent, const std::string& word,
                                           const std::vector<std::string>& suggestions)>;

  CSpellCheckEdit() = default;
  CSpellCheckEdit(wxWindow* parent, wxWindowID id, const wxString& value = wxEmptyString,
                  long style = 0);

  // Checks the whole text; the edit takes the corrections as one change. False when no
  // dictionary could be opened (the author is told).
  bool CheckSpelling();

  // Asks about one word; the default is the spelling dialog. Tests replace it.
  static Asker s_ask;
  // The checker used (the designer's shared one unless a test sets another).
  static platform::spell::SpellChecker* (*s_speller)();
};
