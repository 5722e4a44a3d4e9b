/*
 * Pairs the text each editor opened with and a function that fetches its present text. The
 * comparison runs only when somebody asks, so no edit has to be reported here, and ConfirmCancel
 * puts the question only after AnyChanged has found a difference.
 */
#include "scripting/scripthost/ScriptChangeList.h"

#include <wx/weakref.h>

#include "document/DesignDoc.h"
#include "platform/framework/Prompt.h"
#include "scripting/CodeEditorWnd.h"

const char* const kConfirmScriptCancelText =
    "You made changes to one or more of the scripts.\r\nAre you sure that you want to "
    "cancel?\r\n\r\nNote: You can turn this confirmation off from\r\nEdit > Preferences.";

bool CScriptChangeData::IsChanged() const {
  if (!m_source) return false;
  const std::optional<std::string> text = m_source();
  return text && *text != m_strInitial;
}

void CScriptChangeList::Add(const std::string& text, CQXCodeEditorWnd* editor) {
  // The weak reference turns null when the window is destroyed, so the stored function then yields
  // nothing instead of using a dead pointer.
  wxWeakRef<CQXCodeEditorWnd> watched(editor);
  Add(text, [watched]() -> std::optional<std::string> {
    if (!watched) return std::nullopt;
    const wxCharBuffer raw = watched->GetTextRaw();
    return std::string(raw.data(), raw.length());
  });
}

void CScriptChangeList::Add(const std::string& text, CScriptChangeData::TextSource source) {
  m_records.push_back(std::make_unique<CScriptChangeData>(text, std::move(source)));
}

bool CScriptChangeList::AnyChanged() const {
  for (const auto& record : m_records)
    if (record->IsChanged()) return true;
  return false;
}

bool CScriptChangeList::ConfirmCancel(wxWindow* parent) const {
  // Without a document there is no preference to read, and the confirmation counts as switched on.
  const bool confirm = !g_pDesignDoc || g_pDesignDoc->m_preferences.ConfirmScriptCancel != 0;
  if (!confirm || !AnyChanged()) return false;
  return platform::ShowMessageBox(kConfirmScriptCancelText, platform::MessageButtons::YesNo,
                                 platform::MessageIcon::Warning, "Confirm",
                                 parent) != platform::MessageAnswer::Yes;
}
