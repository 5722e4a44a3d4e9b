/*
 * Keeps one entry per offered kind, tracks which is selected, and writes the selected action back
 * to the object's list. Fill turns the offered kinds into entries and loads the list's first
 * action into the matching one; Select then attaches settings dialogs as they are needed. Edits
 * stay in the entries until Leave or Commit replaces the list, so switching kinds does not touch
 * the object. Selection numbers index the entries and are not kind codes.
 */
#include "properties/quickaction/QuickActionFlow.h"

#include <algorithm>
#include <cctype>

#include "platform/framework/Prompt.h"

namespace {

struct SKindInfo {
  int templateId;
  const char* helpTopic;
};
// Indexed by kind code, so the order of the rows matters: kind 1 gives template 1381 and topic
// SHOW_PAGE. Kinds 0, 9 and 10 share template 1400.
constexpr SKindInfo kKinds[] = {
    {1400, "NONE_ACTION"},    {1381, "SHOW_PAGE"},       {1391, "RUN_PROGRAM"},
    {1385, "OPEN_DOCUMENT"},  {1390, "PRINT_DOCUMENT"},  {1386, "SEND_EMAIL"},
    {1387, "VIEW_WEBSITE"},   {1384, "EXPLORE_FOLDER"},  {1389, "PLAY_MULTIMEDIA"},
    {1400, "BACKGROUND_MUSIC"}, {1400, "EXIT_CLOSE"}};
constexpr int32_t kKindCount = static_cast<int32_t>(std::size(kKinds));

// Compares byte by byte after the sizes match, which std::equal needs as it is given no end for b.
// The unsigned char parameters keep bytes above 127 from reaching tolower as negative values.
bool SameNoCase(const std::string& a, const std::string& b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
           return std::tolower(x) == std::tolower(y);
         });
}

}  // namespace

std::string MakeStoredPath(const std::string& path) { return path.empty() ? "_SourceFolder" : path; }

std::string QuickActionHelpTopic(int32_t kind) {
  return kind >= 0 && kind < kKindCount ? kKinds[kind].helpTopic : "NONE";
}

int QuickActionTemplateId(int32_t kind) {
  return kind >= 0 && kind < kKindCount ? kKinds[kind].templateId : 0;
}

int FindJumpTargetPage(const std::vector<std::string>& pages, const std::string& target) {
  for (std::size_t i = 0; i < pages.size(); ++i)
    if (SameNoCase(pages[i], target)) return static_cast<int>(i);
  return -1;
}

int CheckJumpTarget(const CAutorunActionJumpToPage& action, const std::vector<std::string>& pages,
                    std::string* message) {
  // Any other jump type and an empty target pass unchecked. A missing page gives 1, the value
  // Leave treats as a doubt the user may override.
  if (action.JumpType != 6 || action.TargetPage.empty() || FindJumpTargetPage(pages, action.TargetPage) >= 0) return 0;
  if (message) *message = "The page \"" + action.TargetPage + "\" to show no longer exists.";
  return 1;
}

// ---- Entries ----

CQuickActionEntry::CQuickActionEntry(int32_t kind)
    : m_nKind(kind), m_pAction(CreateAutorunAction(kind)) {}

std::unique_ptr<CAutorunActionBase> CQuickActionEntry::CloneAction() const {
  std::unique_ptr<CAutorunActionBase> copy = CreateAutorunAction(m_nKind);
  // Both are of this entry's kind, the one case CopyFrom never refuses.
  if (copy && m_pAction) (void)copy->CopyFrom(*m_pAction);
  return copy;
}

void CQuickActionEntry::CopyFromAction(const CAutorunActionBase& action) {
  if (m_pAction && action.Type == m_nKind) (void)m_pAction->CopyFrom(action);  // same kind
}

// ---- The flow ----

void CQuickActionFlow::InitActionKinds() {
  for (int32_t kind = 0; kind < kKindCount; ++kind) m_offeredKinds.push_back(kind);
}

void CQuickActionFlow::RemoveActionKind(int32_t kind) {
  // Existing entries are not touched; the removal shows at the next Fill.
  auto it = std::find(m_offeredKinds.begin(), m_offeredKinds.end(), kind);
  if (it != m_offeredKinds.end()) m_offeredKinds.erase(it);
}

void CQuickActionFlow::Clear() {
  m_entries.clear();
  m_nSelection = -1;
}

void CQuickActionFlow::Fill() {
  if (!m_pActionList) return;
  Clear();
  // Only the first action of the list counts, and it stays null when it is not a
  // CAutorunActionBase.
  const CAutorunActionBase* current =
      m_pActionList->empty() ? nullptr
                             : dynamic_cast<const CAutorunActionBase*>(m_pActionList->front().get());
  const int32_t currentKind = current ? current->Type : -1;
  for (int32_t kind : m_offeredKinds) {
    auto entry = std::make_unique<CQuickActionEntry>(kind);
    // A kind without an action gets no entry, so the code after this can use GetAction unchecked.
    // Positions can therefore differ from kind codes: with kind 3 removed and the others present,
    // kind 4 sits at index 3.
    if (!entry->GetAction()) continue;
    entry->SetTemplateId(QuickActionTemplateId(kind));
    if (current && currentKind == kind) entry->CopyFromAction(*current);
    m_entries.push_back(std::move(entry));
  }
  m_nSelection = m_entries.empty() ? -1 : 0;
  for (std::size_t i = 0; i < m_entries.size(); ++i)
    if (current && m_entries[i]->GetAction()->Type == currentKind) {
      m_nSelection = static_cast<int>(i);
      break;
    }
}

IQuickActionSettings* CQuickActionFlow::Select(int index, const SettingsFactory& create) {
  if (index < 0 || index >= static_cast<int>(m_entries.size())) return nullptr;
  m_nSelection = index;
  CQuickActionEntry& entry = *m_entries[index];
  // A failed creation stores null, so the next Select of this entry tries again.
  if (!entry.IsSettingsDialogCreated() && create) entry.SetSettingsDialog(create(entry));
  return entry.GetSettingsDialog();
}

CQuickActionEntry* CQuickActionFlow::GetSelectedEntry() const {
  return m_nSelection >= 0 && m_nSelection < static_cast<int>(m_entries.size())
             ? m_entries[m_nSelection].get()
             : nullptr;
}

std::string CQuickActionFlow::GetSelectedHelpTopic() const {
  const CQuickActionEntry* entry = GetSelectedEntry();
  return QuickActionHelpTopic(entry ? entry->GetKind() : -1);
}

bool CQuickActionFlow::Leave(wxWindow* parent) {
  CQuickActionEntry* entry = GetSelectedEntry();
  if (!entry) return true;
  // The controls must reach the action first, or Validate would judge the values from before the
  // edit.
  if (IQuickActionSettings* settings = entry->GetSettingsDialog()) settings->SaveToAction();
  std::string message;
  int result = entry->GetAction()->Validate(&message);
  if (result == 0 && entry->GetSettingsDialog())
    result = entry->GetSettingsDialog()->CheckSettings(&message);
  if (result == 1) {
    const platform::MessageAnswer answer = platform::ShowMessageBox(
        "The following validation error has occured:\r\n\r\n" + message +
            "\r\n\r\nTo fix this error click the OK button, otherwise click CANCEL to continue",
        platform::MessageButtons::OkCancel, platform::MessageIcon::Error, "Validation Error",
        parent);
    // Cancel accepts the doubt and goes on to Commit; any other answer keeps the page open with
    // the list unchanged.
    if (answer != platform::MessageAnswer::Cancel) return false;
  } else if (result != 0) {
    platform::ShowMessageBox("The following validation error has occured:\r\n\r\n" + message,
                             platform::MessageButtons::Ok, platform::MessageIcon::Error,
                             "Validation Error", parent);
    return false;
  }
  Commit();
  return true;
}

void CQuickActionFlow::Commit() {
  CQuickActionEntry* entry = GetSelectedEntry();
  if (!m_pActionList || !entry) return;
  // The copy is made before the list is cleared, so a failed clone leaves the old actions in
  // place. The entry keeps its own action, and later edits to it do not reach the list until the
  // next Commit.
  std::unique_ptr<CAutorunActionBase> copy = entry->CloneAction();
  if (!copy) return;
  m_pActionList->clear();
  m_pActionList->push_back(std::move(copy));
}
