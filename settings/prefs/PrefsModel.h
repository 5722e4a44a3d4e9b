#pragma once
// The rules of the Preferences dialog that need no window: the page list and its OK pass, the
// staged copy of the preferences that the pages edit and its commit into the live ones, and
// the small value rules of the pages (write speeds, number fields, folders, associations).
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class CAppPreferences;
class CMediaEditorManager;
class wxWindow;

// The base of every page: an object that exists for the whole run of the dialog and makes its
// window the first time the page is shown, so that a page never shown keeps the values it was
// given. A refusing page hands back its message; the dialog shows the page, then the message.
class CSAPrefsSubDlg {
 public:
  explicit CSAPrefsSubDlg(std::string helpTopic) : m_strHelpTopic(std::move(helpTopic)) {}
  virtual ~CSAPrefsSubDlg() = default;
  CSAPrefsSubDlg(const CSAPrefsSubDlg&) = delete;
  CSAPrefsSubDlg& operator=(const CSAPrefsSubDlg&) = delete;

  bool IsCreated() const { return m_bCreated; }
  wxWindow* GetWindow() const { return m_pWindow; }
  // Makes the page's window as a child of parent (whose destruction destroys it), once.
  void CreatePage(wxWindow* parent);
  const std::string& GetHelpTopic() const { return m_strHelpTopic; }

  // The controls' values into the staged preferences; false, with the message, for a
  // field that does not hold what it must.
  virtual bool TakeValues(std::string& message) { return true; }
  // Asked on OK after TakeValues; false with the reason it refuses.
  virtual bool ValidatePage(std::string& message) { return true; }
  // Once every created page has accepted: work that may still fail (folders are made here).
  virtual bool CommitPage(std::string& message) { return true; }
  // Once every created page has committed.
  virtual void OnOK() {}
  virtual void OnCancel() {}

 protected:
  virtual wxWindow* BuildWindow(wxWindow* parent) = 0;

 private:
  std::string m_strHelpTopic;
  wxWindow* m_pWindow = nullptr;
  bool m_bCreated = false;
};

// The pages in registration order, each with its caption and parent; what the dialog's tree
// shows and the OK pass over the created pages.
class CPrefsPageList {
 public:
  struct Entry {
    CSAPrefsSubDlg* page = nullptr;
    std::string caption;
    int parent = -1;  // index of the parent page, -1 for a top-level page
  };

  // False, adding nothing, once the dialog's window exists (Lock) or when the parent is not
  // registered yet.
  bool AddPage(CSAPrefsSubDlg* page, const std::string& caption, CSAPrefsSubDlg* parent = nullptr);
  void Lock() { m_bLocked = true; }
  const std::vector<Entry>& Entries() const { return m_entries; }
  int Count() const { return static_cast<int>(m_entries.size()); }
  bool IsValidIndex(int index) const {
    return index >= 0 && index < Count() && m_entries[index].page;
  }
  // The page to open: the index asked for, page 0 when it names no page.
  int ResolveStartPage(int index) const { return IsValidIndex(index) ? index : 0; }

  // OK: every created page takes its values and validates, in list order; the first that
  // refuses is returned and nothing is committed. Then every created page commits (the first
  // failure is returned likewise) and hears OnOK. -1 when all accepted.
  int RunOK(std::string& message);
  void RunCancel();

 private:
  std::vector<Entry> m_entries;
  bool m_bLocked = false;
};

// ---- Value rules of the pages ----

// The CD/DVD write speeds, top to bottom: "Ask" (-1), 1x ... 48x, "Max" (-2).
std::vector<std::pair<std::string, int>> WriteSpeedChoices();

// A number field's text as the page takes it: false with the message for text that is not an
// integer, or, when a range is given, for a number outside it.
bool ParseNumberField(const std::string& text, int& value, std::string& message,
                      std::optional<std::pair<int, int>> range = std::nullopt);

// The auto-save timer after OK: nothing to do, 0 to stop it, or the new interval.
std::optional<int> AutoSaveTimerChange(bool wasOn, int oldInterval, bool nowOn, int newInterval);

// A folder field is acceptable when it is not empty and is a folder, or does not exist yet and
// could be made below its nearest existing folder. Nothing is created.
bool IsUsableFolder(const std::string& folder);
// Makes the folder with its missing parents; true when it is a folder afterwards.
[[nodiscard]] bool MakeFolder(const std::string& folder);

// The associations text parsed into list (emptied first). Every line is tried; false with the
// message of the first refused line.
bool ParseAssociationsText(const std::string& text, CMediaEditorManager& list,
                           std::string& message);

// The main dictionaries as the page stores them: sorted, empty entries dropped.
std::vector<std::string> SortedDictionaries(std::vector<std::string> list);

// What the frame applies after OK.
struct CPrefsChanges {
  std::optional<int> autoSaveTimer;  // see AutoSaveTimerChange
  bool preferencesFolderChanged = false;
  // False when the profile did not take the folder: the next start reads the old one.
  bool preferencesFolderRecorded = true;
};

// Copies every value the pages edit from the staged preferences into the live ones, applying
// the rules of the commit (update date, the associations and dictionaries, the preference
// files folder, whose new location goes into the profile). Values no page edits stay as they
// are in live.
CPrefsChanges CommitPreferences(CAppPreferences& staged, CAppPreferences& live,
                                uint32_t todayJulianDay);
