/*
 * Runs the modal settings sheets and carries their result into the document. Each Run function
 * fills the pages from the project, hands them to RunPages, and on OK compares the edited values
 * with the stored ones. Only a difference leads on to the undo step, the store and the modified
 * flag, in that order, because the step has to capture the state before the change. The sheets
 * share the hooks object, through which the file dialog, the modal run and the view refresh can be
 * replaced.
 */
#include "settings/project/ProjectSheets.h"

#include <wx/bookctrl.h>
#include <wx/button.h>
#include <wx/filedlg.h>
#include <wx/textctrl.h>

#include "builder/MissingTech.h"
#include "document/CheckPointInfo.h"
#include "document/DesignDoc.h"
#include "foundation/ResizePropSheet.h"
#include "settings/project/SettingsPages.h"

namespace {

// The default chooser ignores the sub-folder. It leaves paths untouched on Cancel and replaces its
// contents on OK.
bool DefaultChooseFiles(wxWindow* parent, const std::string& type, const std::string&,
                        bool multiple, std::vector<std::string>& paths) {
  wxString filter;
  if (g_pDesignDoc) {
    std::vector<std::string> patterns;
    g_pDesignDoc->m_projectResources.GetTypeFilePatterns(type, &patterns);
    wxString joined;
    for (const std::string& p : patterns) joined += (joined.empty() ? "" : ";") + p;
    // Patterns *.png and *.jpg for type Images give "Images (*.png;*.jpg)|*.png;*.jpg|", and the
    // all-files entry follows. With no document or no patterns, only that last entry is offered.
    if (!joined.empty()) filter = wxString::FromUTF8(type) + " (" + joined + ")|" + joined + "|";
  }
  filter += "All Files (*.*)|*";
  wxFileDialog dlg(parent, "Select File", wxEmptyString, wxEmptyString, filter,
                   wxFD_OPEN | wxFD_FILE_MUST_EXIST | (multiple ? wxFD_MULTIPLE : 0));
  if (dlg.ShowModal() != wxID_OK) return false;
  wxArrayString chosen;
  dlg.GetPaths(chosen);
  paths.clear();
  for (const wxString& p : chosen) paths.push_back(p.ToStdString(wxConvUTF8));
  return !paths.empty();
}

// Does not own the page: the page is a child window of the sheet's book and is destroyed with it.
struct SPage {
  CProjectSettingsPage* page;
  const char* title;
};

// Adds the pages, wires leaving a page, OK and Help, and runs the sheet.
int RunPages(CDesignDoc& doc, CQXResizePropSheet& sheet, const std::vector<SPage>& pages) {
  // The handlers keep references to pages and doc, so both have to live until the modal run
  // returns. Each page needs its values set beforehand, because ShowValues is called here.
  wxBookCtrlBase* book = sheet.GetBookCtrl();
  for (const SPage& p : pages) {
    p.page->ShowValues();
    book->AddPage(p.page, p.title);
  }
  sheet.CreateSheetButtons(wxOK | wxCANCEL | wxHELP);
  // A page that refuses in LeavePage stays on show. The old selection can be -1 when no page was
  // selected yet, hence the range test.
  book->Bind(wxEVT_BOOKCTRL_PAGE_CHANGING, [&pages](wxBookCtrlEvent& e) {
    const int old = e.GetOldSelection();
    if (old >= 0 && size_t(old) < pages.size() && !pages[size_t(old)].page->LeavePage()) e.Veto();
  });
  sheet.Bind(
      wxEVT_BUTTON,
      [&sheet, &pages, book](wxCommandEvent&) {
        // The page on show first, then the others: a page that refuses is brought forward.
        const int current = book->GetSelection();
        if (current >= 0 && !pages[size_t(current)].page->LeavePage()) return;
        for (size_t i = 0; i < pages.size(); ++i) {
          if (int(i) == current) continue;
          if (!pages[i].page->LeavePage()) {
            // ChangeSelection sends no page-changing event, unlike SetSelection, so the page being
            // left is not checked a second time and cannot veto the switch.
            book->ChangeSelection(i);
            return;
          }
        }
        // The event is not skipped, so the dialog's own OK handling does not run and the sheet has
        // to be closed here, once every page has agreed.
        sheet.EndModal(wxID_OK);
      },
      wxID_OK);
  sheet.Bind(
      wxEVT_BUTTON,
      [&doc, &pages, book](wxCommandEvent&) {
        const int current = book->GetSelection();
        if (current >= 0) doc.EditorHooks().ShowHelpTopic(pages[size_t(current)].page->HelpTopic());
      },
      wxID_HELP);
  sheet.SetMinSize(wxSize(480, 420));
  sheet.Fit();
  CentreOnOwner(sheet);
  // An installed hook takes the place of ShowModal, and its return value is treated as the sheet's
  // result.
  const auto& run = ProjectSheetHooks().runSheet;
  return run ? run(sheet) : sheet.ShowModal();
}

// Order counts: the same technologies in a different order compare as different.
bool SameItems(const CMissingTechnologyList& a, const CMissingTechnologyList& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    const CMissingTechnologyItem &x = *a[i], &y = *b[i];
    if (x.FileName != y.FileName || x.TechName != y.TechName || x.MinVer != y.MinVer ||
        x.Message != y.Message || x.Link != y.Link || x.Variable != y.Variable ||
        x.Required != y.Required)
      return false;
  }
  return true;
}

// Records the step only now that something is known to change, so that the undo list keeps
// every earlier step; the step still holds the state before the sheet.
void RecordStep(CDesignDoc& doc, int kind, const char* name) {
  doc.CreateCheckpoint(kind, name, false);
}

}  // namespace

CProjectSheetHooks& ProjectSheetHooks() {
  // Created on the first call and shared from then on. Only the file chooser has a default; the
  // other hooks start empty, and calling an empty std::function throws, so test a hook before
  // using it.
  static CProjectSheetHooks hooks{DefaultChooseFiles, {}, {}, {}, {}, {}};
  return hooks;
}

bool RunProjectSettingsSheet(CDesignDoc& doc, wxWindow* parent, int& startPage) {
  // Declared before the sheet so that it outlives the pages that refer to it.
  CResourceCopyLog copies(doc);
  CQXResizePropSheet sheet("Project Settings", parent, startPage, 0x30);
  sheet.m_strPlacementName = "Project Settings";
  CKivraProjectInfo& info = doc.m_projectInfo;
  auto* window = new CProjPropWindow(sheet.GetBookCtrl(), copies);
  auto* version = new CProjPropVersionPage(sheet.GetBookCtrl());
  auto* advanced = new CProjPropAdvanced(sheet.GetBookCtrl());
  window->m_values = WindowValuesOf(info);
  version->m_values = VersionValuesOf(info.EXEResourceInfo);
  advanced->m_values = {info.MemMngMethod, info.DisableNTAudio};
  const std::vector<SPage> pages{
      {window, "Window"}, {version, "Version"}, {advanced, "Advanced"}};
  const int result = RunPages(doc, sheet, pages);
  if (result != wxID_OK) {
    copies.RemoveCopies();
    return false;
  }
  // The page is remembered on every OK, even when no value changed, but not on Cancel.
  startPage = sheet.m_nLastActivePage;
  const SAdvancedValues oldAdvanced{info.MemMngMethod, info.DisableNTAudio};
  // The project is read again through the same functions that filled the pages, so both sides have
  // had the same conversions, such as flags turned into 0 or 1.
  if (window->m_values == WindowValuesOf(info) &&
      version->m_values == VersionValuesOf(info.EXEResourceInfo) &&
      advanced->m_values == oldAdvanced)
    return false;
  RecordStep(doc, CP_PROJECT_SETTINGS, "Project Settings");
  // The result is kept until the remaining values are stored; the mask is then loaded from a
  // project that is already complete.
  const bool reloadMask = StoreWindowValues(window->m_values, info);
  StoreVersionValues(version->m_values, info.EXEResourceInfo);
  info.MemMngMethod = advanced->m_values.memoryMethod;
  info.DisableNTAudio = advanced->m_values.disableNTAudio;
  doc.SetModifiedFlag();
  if (reloadMask) doc.LoadWindowMask();
  doc.Frame().InvalidateMainWindow(true);
  // Selects the current page again after the window settings changed; this needs a main frame and
  // at least one page.
  if (doc.Frame().HasMainFrame() && doc.GetPageCount() > 0)
    doc.SetCurrentPage(doc.GetCurrentPageIndex(), false);
  if (ProjectSheetHooks().refreshView) ProjectSheetHooks().refreshView();
  return true;
}

bool RunAudioSettingsSheet(CDesignDoc& doc, wxWindow* parent, int& startPage) {
  CResourceCopyLog copies(doc);
  CQXResizePropSheet sheet("Audio Settings", parent, startPage, 0x30);
  sheet.m_strPlacementName = "AudioSettings";
  CKivraProjectInfo& info = doc.m_projectInfo;
  CBackgroundMusicSettings& music = info.BackgroundMusic;
  auto* bg = new CProjPropBGAudioPg(sheet.GetBookCtrl(), copies);
  auto* effects = new CProjPropDefaults(sheet.GetBookCtrl(), copies);
  bg->m_tracks = music.Tracks;
  bg->m_nPlayMode = music.ShuffleMode;
  bg->m_nRepeat = music.Repeat;
  bg->m_nVolume = music.BackVolume;
  // Serves both as the page's starting values and as the reference for the comparison after OK.
  // The effects volume is stored with the background music, while the two default sounds sit
  // directly in the project info.
  const SSoundEffectValues oldEffects{info.MouseClickSoundDefault, info.MouseOverSoundDefault,
                                      music.EffectsVolume};
  effects->m_values = oldEffects;
  const std::vector<SPage> pages{{bg, "Background Music"}, {effects, "Sound Effects"}};
  const int result = RunPages(doc, sheet, pages);
  // Stops before the result is looked at, so a preview ends on Cancel as well as on OK.
  bg->Stop();
  if (result != wxID_OK) {
    copies.RemoveCopies();
    return false;
  }
  startPage = sheet.m_nLastActivePage;
  if (bg->m_tracks == music.Tracks && bg->m_nPlayMode == music.ShuffleMode &&
      bg->m_nRepeat == music.Repeat && bg->m_nVolume == music.BackVolume &&
      effects->m_values == oldEffects)
    return false;
  RecordStep(doc, CP_PROJECT_SETTINGS, "Project Audio Settings");
  music.Tracks = bg->m_tracks;
  music.ShuffleMode = bg->m_nPlayMode;
  music.Repeat = bg->m_nRepeat;
  music.BackVolume = bg->m_nVolume;
  info.MouseClickSoundDefault = effects->m_values.clickSound;
  info.MouseOverSoundDefault = effects->m_values.overSound;
  music.EffectsVolume = effects->m_values.effectsVolume;
  doc.SetModifiedFlag();
  return true;
}

bool RunStartupMovieSheet(CDesignDoc& doc, wxWindow* parent) {
  CResourceCopyLog copies(doc);
  CQXResizePropSheet sheet("Startup Movie", parent, 0, 0x30);
  sheet.m_strPlacementName = "Startup Movie";
  auto* page = new CProjPropIntroVideo(sheet.GetBookCtrl(), copies);
  page->m_values = IntroValuesOf(doc.m_projectInfo);
  const std::vector<SPage> pages{{page, "Startup Movie"}};
  if (RunPages(doc, sheet, pages) != wxID_OK) {
    copies.RemoveCopies();
    return false;
  }
  // The values are read from the page while the sheet still exists; the page goes away with it
  // when the function returns.
  if (page->m_values == IntroValuesOf(doc.m_projectInfo)) return false;
  RecordStep(doc, CP_PROJECT_SETTINGS, "Project Startup Movie");
  StoreIntroValues(page->m_values, doc.m_projectInfo);
  doc.SetModifiedFlag();
  return true;
}

bool RunDependenciesSheet(CDesignDoc& doc, wxWindow* parent, int& startPage,
                          const std::string& detectFolder) {
  CResourceCopyLog copies(doc);
  // The entries on the Applications page point into this list, so it is declared before the sheet
  // and destroyed after it.
  CDetectorModuleList modules;
  modules.ScanDetectorModules(detectFolder.empty() ? CDetectorModuleList::GetDetectorFolder()
                                                   : detectFolder);
  CQXResizePropSheet sheet("Dependencies", parent, startPage, 0x30);
  sheet.m_strPlacementName = "Dependencies";
  auto* techs = new CProjSettingsMissingTech(sheet.GetBookCtrl(), modules, doc.m_requiredTechs);
  auto* texts = new CProjSettingsMTDialog(sheet.GetBookCtrl(), copies);
  // Refers to the document's own record, not a copy, so the comparison below has to finish before
  // anything is written to it.
  const CMissingTechManager& record = doc.m_missingTech;
  texts->m_values.DlgTitle = record.DlgTitle;
  texts->m_values.DlgMsg = record.DlgMsg;
  texts->m_values.BtnAbort = record.BtnAbort;
  texts->m_values.BtnCancel = record.BtnCancel;
  texts->m_values.ShowHelpBtn = record.ShowHelpBtn;
  texts->m_values.BtnHelp = record.BtnHelp;
  texts->m_values.HelpURL = record.HelpURL;
  const std::vector<SPage> pages{{techs, "Applications"}, {texts, "Dialog"}};
  if (RunPages(doc, sheet, pages) != wxID_OK) {
    copies.RemoveCopies();
    return false;
  }
  startPage = sheet.m_nLastActivePage;
  CMissingTechnologyList required;
  // Written to a local list first, so the document's list stays intact for the comparison and for
  // the undo step.
  techs->m_entries.WriteBack(required);
  const CMissingTechManager& t = texts->m_values;
  if (SameItems(required, doc.m_requiredTechs) && t.DlgTitle == record.DlgTitle &&
      t.DlgMsg == record.DlgMsg && t.BtnAbort == record.BtnAbort &&
      t.BtnCancel == record.BtnCancel && t.ShowHelpBtn == record.ShowHelpBtn &&
      t.BtnHelp == record.BtnHelp && t.HelpURL == record.HelpURL)
    return false;
  RecordStep(doc, CP_DEPENDENCIES, "Project Dependencies");
  // Moving is fine here because the local list is not used again.
  doc.m_requiredTechs = std::move(required);
  CMissingTechManager& out = doc.m_missingTech;
  out.DlgTitle = t.DlgTitle;
  out.DlgMsg = t.DlgMsg;
  out.BtnAbort = t.BtnAbort;
  out.BtnCancel = t.BtnCancel;
  out.ShowHelpBtn = t.ShowHelpBtn;
  out.BtnHelp = t.BtnHelp;
  out.HelpURL = t.HelpURL;
  doc.SetModifiedFlag();
  return true;
}
