#pragma once
// What a sheet of script editors needs to know before a Cancel: whether any editor's text
// differs from the text it opened with. The whole text is compared, so typing and undoing back
// counts as unchanged; an editor whose window is gone no longer counts.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class CQXCodeEditorWnd;
class wxWindow;

class CScriptChangeData {
 public:
  // The editor's current text, or nothing once its window no longer exists.
  using TextSource = std::function<std::optional<std::string>()>;

  CScriptChangeData(std::string initial, TextSource source)
      : m_strInitial(std::move(initial)), m_source(std::move(source)) {}

  const std::string& GetInitialText() const { return m_strInitial; }
  // True when the editor still exists and its text is not the initial text.
  bool IsChanged() const;

 private:
  std::string m_strInitial;
  TextSource m_source;
};

class CScriptChangeList {
 public:
  CScriptChangeList() = default;
  CScriptChangeList(const CScriptChangeList&) = delete;
  CScriptChangeList& operator=(const CScriptChangeList&) = delete;

  // Watches the editor (it may be destroyed before the list).
  void Add(const std::string& text, CQXCodeEditorWnd* editor);
  void Add(const std::string& text, CScriptChangeData::TextSource source);
  void RemoveAll() { m_records.clear(); }
  size_t GetCount() const { return m_records.size(); }

  bool AnyChanged() const;
  // With the preference "ConfirmScriptCancel" on and a change, asks whether to cancel; true
  // (keep the sheet open) for any answer but Yes, false when nothing was asked.
  bool ConfirmCancel(wxWindow* parent) const;

 private:
  std::vector<std::unique_ptr<CScriptChangeData>> m_records;
};

// The question ConfirmCancel asks.
extern const char* const kConfirmScriptCancelText;
