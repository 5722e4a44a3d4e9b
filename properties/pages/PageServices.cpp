/*
 * Supplies the property pages with file, font, folder, name and help services through one
 * replaceable object. PageServices returns whatever g_pServices points to, a default object at
 * first, and BrowseProjectFile calls through it, so an installed replacement takes effect at the
 * next call. Several defaults test g_pDesignDoc and fail or give an empty result when no document
 * is open.
 */
#include "properties/pages/PageServices.h"

#include <wx/dirdlg.h>
#include <wx/filedlg.h>
#include <wx/filename.h>

#include "document/DesignDoc.h"
#include "objects/DesignDocServices.h"
#include "objects/FontManager.h"
#include "objects/QXFontDialog.h"
#include "platform/framework/Prompt.h"
#include "scripting/CodeEditorWnd.h"

namespace {

CPropertyPageServices g_defaultServices;
CPropertyPageServices* g_pServices = &g_defaultServices;

}  // namespace

CPropertyPageServices& PageServices() { return *g_pServices; }
// The pointer is kept, not a copy, so the object must live until another is installed. g_pServices
// is never null, which lets PageServices dereference it untested.
void SetPropertyPageServices(CPropertyPageServices* services) {
  g_pServices = services ? services : &g_defaultServices;
}

// This default ignores the sub-key and the gallery flag, and leaves path alone on Cancel.
bool CPropertyPageServices::ChooseFile(wxWindow* parent, const std::string& resourceType,
                                       const std::string&, std::string& path, bool) {
  wxString filter;
  if (g_pDesignDoc && !resourceType.empty()) {
    std::vector<std::string> patterns;
    g_pDesignDoc->m_projectResources.GetTypeFilePatterns(resourceType, &patterns);
    wxString joined;
    // For type Images with the patterns *.png and *.jpg the filter becomes "Images
    // (*.png;*.jpg)|*.png;*.jpg|All Files (*.*)|*"; without patterns only the last pair remains.
    for (const std::string& p : patterns) joined += (joined.empty() ? "" : ";") + p;
    if (!joined.empty())
      filter = wxString::FromUTF8(resourceType) + " (" + joined + ")|" + joined + "|";
  }
  filter += "All Files (*.*)|*";
  wxFileDialog dlg(parent, "Select File", wxEmptyString, wxEmptyString, filter,
                   wxFD_OPEN | wxFD_FILE_MUST_EXIST);
  if (dlg.ShowModal() != wxID_OK) return false;
  path = dlg.GetPath().ToStdString(wxConvUTF8);
  return true;
}

bool CPropertyPageServices::AddFileToResources(const std::string& fullPath,
                                               std::string& relativePath, std::string& error) {
  if (!g_pDesignDoc) {
    error = "No project is open.";
    return false;
  }
  if (g_pDesignDoc->m_projectResources.AddFileToResources(fullPath, relativePath)) return true;
  error = g_pDesignDoc->m_projectResources.GetLastErrorText();
  return false;
}

std::string CPropertyPageServices::GetAbsolutePath(const std::string& relativePath) {
  return DesignDoc().GetAbsolutePath(relativePath);
}

void CPropertyPageServices::ShowHelpTopic(const std::string& topic) {
  if (g_pDesignDoc) g_pDesignDoc->EditorHooks().ShowHelpTopic(topic);
}

bool CPropertyPageServices::PickReference(wxWindow* parent, int mode, std::string& name) {
  // The hook may be unset; the call then returns false, just as after Cancel.
  auto& pick = CodeEditorHooks().pickReference;
  return pick && pick(parent, mode, name);
}

bool CPropertyPageServices::ChooseFont(wxWindow* parent, CQXFont& font) {
  SLogFont lf;
  font.GetLogFont(&lf);
  bool antiAlias = font.AntiAlias != 0;
  // A refused face reopens the dialog with the last choice still in lf and antiAlias. The object's
  // font is written only after the loop, so Cancel leaves it as it was even after refusals.
  do {
    if (!RunFontDialog(parent, lf, antiAlias)) return false;
  } while (!AcceptChosenFont(lf.lfFaceName, FontStyleName(lf.lfWeight, lf.lfItalic != 0), parent));
  ApplyFontChoice(font, lf, antiAlias);
  return true;
}

bool CPropertyPageServices::RunFontDialog(wxWindow* parent, SLogFont& logFont, bool& antiAlias) {
  CQXFontDialog dlg(&logFont, parent);
  dlg.AntiAlias = antiAlias;
  if (dlg.ShowModal() != wxID_OK) return false;
  logFont = dlg.GetLogFont();
  antiAlias = dlg.AntiAlias != 0;
  return true;
}

bool CPropertyPageServices::ChooseProjectFolder(wxWindow* parent, std::string& relative) {
  if (!g_pDesignDoc) return false;
  const wxString root = wxString::FromUTF8(g_pDesignDoc->m_projectResources.GetBaseFolder());
  wxDirDialog dlg(parent, "Select Folder", root, wxDD_DEFAULT_STYLE | wxDD_DIR_MUST_EXIST);
  if (dlg.ShowModal() != wxID_OK) return false;
  wxFileName chosen = wxFileName::DirName(dlg.GetPath());
  const wxFileName base = wxFileName::DirName(root);
  // The root is tested before the path is made relative, since it has no subfolder path to store
  // and gets a fixed word instead.
  if (chosen.GetPath() == base.GetPath()) {
    relative = "_SourceFolder";
    return true;
  }
  // Scripts reach only what the built project holds: a folder outside its root means nothing.
  if (!chosen.MakeRelativeTo(base.GetPath()) || chosen.GetPath().StartsWith("..")) {
    platform::ShowMessageBox("The folder must be inside the project's folder.",
                             platform::MessageButtons::Ok, platform::MessageIcon::Warning,
                             "Select Folder", parent);
    return false;
  }
  // The result uses backslashes whatever the platform: Docs/Manuals becomes Docs\Manuals.
  wxString path = chosen.GetPath();
  path.Replace("/", "\\");
  relative = path.ToStdString(wxConvUTF8);
  return true;
}

std::vector<std::string> CPropertyPageServices::GetPageNames() {
  std::vector<std::string> names;
  if (!g_pDesignDoc) return names;
  for (int i = 0; i < g_pDesignDoc->GetPageCount(); ++i)
    if (const CKivraMenuPage* page = g_pDesignDoc->GetPage(i)) names.push_back(page->Name);
  return names;
}

std::vector<std::string> CPropertyPageServices::GetTransportSkinNames() {
  std::vector<std::string> names;
  if (g_pDesignDoc) g_pDesignDoc->m_transportSkins.GetSkinNames(&names);
  return names;
}

bool CPropertyPageServices::GetVideoFrameSize(const std::string& fullPath, int32_t& width,
                                              int32_t& height) {
  // Without a document the right side is not evaluated, and width and height keep the caller's
  // values.
  return g_pDesignDoc && g_pDesignDoc->GetVideoFrameSize(fullPath, width, height, true);
}

void ShowAddFileFailure(wxWindow* parent, const std::string& chosen, const std::string& error) {
  platform::ShowMessageBox("Failed to add file \"" + chosen + "\"\nto resources.\n\n" + error,
                           platform::MessageButtons::Ok, platform::MessageIcon::Error, "Error",
                           parent);
}

bool BrowseProjectFile(wxWindow* parent, const std::string& resourceType,
                       const std::string& subKey, std::string& relativePath,
                       std::string* chosenPath, bool hideGalleryTab) {
  std::string chosen;
  if (!PageServices().ChooseFile(parent, resourceType, subKey, chosen, hideGalleryTab)) return false;
  // Set before the copy is tried, so the caller learns the chosen path even when the copy fails;
  // relativePath changes only on success.
  if (chosenPath) *chosenPath = chosen;
  std::string relative, error;
  if (!PageServices().AddFileToResources(chosen, relative, error)) {
    ShowAddFileFailure(parent, chosen, error);
    return false;
  }
  relativePath = relative;
  return true;
}

// The effect flags become exactly 0 or 1 whatever nonzero value the dialog gave; height and weight
// pass through as they are, sign included.
void ApplyFontChoice(CQXFont& font, const SLogFont& chosen, bool antiAlias) {
  font.FontName = chosen.lfFaceName;
  font.Height = chosen.lfHeight;
  font.Weight = chosen.lfWeight;
  font.Italic = chosen.lfItalic ? 1 : 0;
  font.Underline = chosen.lfUnderline ? 1 : 0;
  font.StrikeOut = chosen.lfStrikeOut ? 1 : 0;
  font.CharacterSet = chosen.lfCharSet;
  font.AntiAlias = antiAlias ? 1 : 0;
}
