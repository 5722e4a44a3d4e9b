#include "builder/ProjectChecker.h"

#include <cstdlib>
#include <filesystem>

#include "foundation/BuildLog.h"
#include "document/KivraMenuPage.h"
#include "document/KivraProjectInfo.h"
#include "foundation/Paths.h"
#include "objects/DesignObjectType.h"
#include "objects/KivraButtonObject.h"
#include "objects/KivraHotspotObject.h"
#include "objects/KivraImageObject.h"
#include "objects/KivraParagraphObject.h"
#include "objects/KivraPluginObject.h"
#include "objects/KivraTextObject.h"
#include "objects/KivraVideoObject.h"
#include "scripting/LuaSyntax.h"

namespace {
struct SSoundFields {
  int32_t overMode = 0, clickMode = 0;
  const std::string* over = nullptr;
  const std::string* click = nullptr;
};

template <class T>
bool TakeSounds(const CKivraBaseObject& o, SSoundFields& f) {
  const auto* t = dynamic_cast<const T*>(&o);
  if (!t) return false;
  f.overMode = t->MouseOverSndMode;
  f.clickMode = t->MouseClickSndMode;
  f.over = &t->MouseOverSound;
  f.click = &t->MouseClickSound;
  return true;
}

bool GetSounds(const CKivraBaseObject& o, SSoundFields& f) {
  if (const auto* h = dynamic_cast<const CKivraHotspotObject*>(&o)) {
    f.overMode = h->MouseOverSoundMode;
    f.clickMode = h->MouseClickSoundMode;
    f.over = &h->MouseOverSound;
    f.click = &h->MouseClickSound;
    return true;
  }
  return TakeSounds<CKivraButtonObject>(o, f) || TakeSounds<CKivraTextObject>(o, f) ||
         TakeSounds<CKivraParagraphObject>(o, f) || TakeSounds<CKivraImageObject>(o, f) ||
         TakeSounds<CKivraVideoObject>(o, f) || TakeSounds<CKivraPluginObject>(o, f);
}

std::string TrimLeft(const std::string& s, const char* chars) {
  const size_t p = s.find_first_not_of(chars);
  return p == std::string::npos ? std::string() : s.substr(p);
}
}  // namespace

void CProjectChecker::Run(const SCheckedProject& project, int* errors, int* warnings) {
  if (!m_pLog || !project.Settings) {
    if (errors) *errors = 1;
    return;
  }
  m_project = &project;
  m_nErrors = errors ? *errors : 0;
  m_nWarnings = warnings ? *warnings : 0;
  CheckAudioSettings();
  CheckScripts();
  CheckProjectSettings();
  CheckObjects();
  if (errors) *errors = m_nErrors;
  if (warnings) *warnings = m_nWarnings;
  m_project = nullptr;
}

std::string CProjectChecker::Absolute(const std::string& stored) const {
  if (stored.empty()) return {};
  return m_project->AbsolutePath ? m_project->AbsolutePath(stored) : stored;
}

bool CProjectChecker::Exists(const std::string& stored) const {
  const std::string full = Absolute(stored);
  if (full.empty()) return false;
  return !FindExistingPathNoCase(StoredToNativePath(full)).empty();
}

void CProjectChecker::ReportFileError(const std::string& kind, const std::string& name,
                                      const std::string& what, const std::string& message,
                                      const std::string& path) {
  m_pLog->AppendLine("* Error: [Location=\"" + kind + "\"-\"" + name + "\", " + what +
                     "]\r\n* Error Detail: " + message + " " + path);
  ++m_nErrors;
}

bool CProjectChecker::HasMouseSounds(int kind) {
  switch (kind) {
    case DOT_BUTTON: case DOT_LABEL: case DOT_PARAGRAPH: case DOT_IMAGE: case DOT_VIDEO:
    case DOT_HOTSPOT: case DOT_PLUGIN:
      return true;
    default:
      return false;
  }
}

void CProjectChecker::CheckAudioSettings() {
  m_pLog->AppendLine("Checking audio settings...");
  const CKivraProjectInfo& s = *m_project->Settings;
  if (!s.MouseClickSoundDefault.empty() && !Exists(s.MouseClickSoundDefault))
    ReportFileError("Project", "Audio Settings", "Default Click Sound", "File could not be found:",
                    s.MouseClickSoundDefault);
  if (!s.MouseOverSoundDefault.empty() && !Exists(s.MouseOverSoundDefault))
    ReportFileError("Project", "Audio Settings", "Default Highlight Sound",
                    "File could not be found:", s.MouseOverSoundDefault);
}

void CProjectChecker::CheckScripts() {
  m_pLog->AppendLine("Checking scripts...");
  const CKivraProjectInfo& s = *m_project->Settings;
  CheckScript(s.Globals.Script, "[Location=\"Global Functions\", Event=\"Global Functions\"");
  CheckEventList(s.Events, "Project Actions");
  for (const CKivraMenuPage* page : m_project->Pages) {
    if (!page) continue;
    CheckEventList(page->Events, page->Name);
    if (page->BackgroundType == 2 && !Exists(page->ImageFile))
      ReportFileError("Page", page->Name, "Background Image File", "File could not be found:",
                      page->ImageFile);
    for (const auto& object : page->Objects)
      CheckEventList(object->Events, page->Name + ":" + object->Name);
  }
}

void CProjectChecker::CheckEventList(const CEventList& events, const std::string& name) {
  for (const auto& event : events)
    CheckScript(event->Script, "[Location=\"" + name + "\", Event \"" + event->Name + "\"");
}

void CProjectChecker::CheckScript(const std::string& script, const std::string& location) {
  const CLuaSyntaxResult check = CheckLuaSyntax(script);
  if (check.ok) return;
  ++m_nErrors;
  int line = 0;
  std::string detail, source;
  ParseLuaError(check.message, script, line, detail, source);
  m_pLog->AppendLine("\r\nSyntax Error: " + location + ", Line=" + std::to_string(line) +
                     "]\r\nError Detail: [" + detail + "] in [" + source + "]");
}

void CProjectChecker::ParseLuaError(const std::string& message, const std::string& script,
                                    int& line, std::string& detail, std::string& sourceLine) {
  sourceLine.clear();
  ::ParseLuaError(message, line, detail);
  if (line <= 0) return;
  // The line of the script, lines split at "\r\n" (a lone "\n" also ends a line for Lua).
  int current = 1;
  size_t pos = 0;
  while (current < line && pos != std::string::npos) {
    pos = script.find('\n', pos);
    if (pos != std::string::npos) ++pos;
    ++current;
  }
  if (pos == std::string::npos || pos > script.size()) return;
  size_t end = script.find('\n', pos);
  std::string text = script.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
  if (!text.empty() && text.back() == '\r') text.pop_back();
  sourceLine = TrimLeft(text, " \t\r\n\v\f");
}

void CProjectChecker::CheckProjectSettings() {
  m_pLog->AppendLine("Checking project settings...");
  CheckMemoryManagement();
  const CKivraProjectInfo& s = *m_project->Settings;
  auto fail = [&](const char* text) {
    m_pLog->AppendLine(text);
    ++m_nErrors;
  };
  if (s.WindowStyle == 4) {
    if (s.TransparentImage.empty())
      fail("Error: Project Settings -> Custom Mask file is empty.");
    else if (!Exists(s.TransparentImage))
      fail("Error: Project Settings -> Custom Mask file does not exist.");
  }
  if (s.UseCustomIcon) {
    if (s.IconFile.empty())
      fail("Error: Project Settings -> Custom Icon file is empty.");
    else if (!Exists(s.IconFile))
      fail("Error: Project Settings -> Custom Icon file does not exist.");
  }
  if (s.IntroVideo.UseIntroVideo) {
    if (s.IntroVideo.VideoFileName.empty()) {
      fail("Error: Project Startup Movie -> Movie file is empty.");
    } else if (!Exists(s.IntroVideo.VideoFileName)) {
      m_pLog->AppendLine("Warning: Project Startup Movie -> Movie file cannot be found.");
      ++m_nWarnings;
    }
  }
  for (const std::string& track : s.BackgroundMusic.Tracks)
    if (!Exists(track)) {
      m_pLog->AppendLine("Error: Project Audio -> Audio file \"" + Absolute(track) +
                         "\" cannot be found.");
      ++m_nErrors;
    }
}

void CProjectChecker::CheckMemoryManagement() {
  int pages = 0;
  for (const CKivraMenuPage* page : m_project->Pages)
    if (page) ++pages;
  if (m_project->Settings->MemMngMethod == 1 && pages > 50) {
    m_pLog->AppendLine(
        "Warning: Due to the size of your project, the \"Maximize Speed\" Memory Management "
        "option cause excessive memory usage on user's systems.");
    ++m_nWarnings;
  }
}

void CProjectChecker::CheckObjects() {
  m_pLog->AppendLine("Checking object settings...");
  for (const CKivraMenuPage* page : m_project->Pages) {
    if (!page) continue;
    for (const auto& object : page->Objects) {
      CheckObjectSounds(*object, page->Name);
      CheckObjectBounds(*object, page->Name);
    }
  }
}

void CProjectChecker::CheckObjectSounds(const CKivraBaseObject& object,
                                        const std::string& pageName) {
  if (!HasMouseSounds(object.Type)) return;
  SSoundFields f;
  if (!GetSounds(object, f)) return;
  if (f.clickMode == 2 && !Exists(*f.click))
    ReportFileError(pageName, object.Name, "Custom Mouse Click Sound", "File could not be found:",
                    *f.click);
  if (f.overMode == 2 && !Exists(*f.over))
    ReportFileError(pageName, object.Name, "Custom Mouse Over Sound", "File could not be found:",
                    *f.over);
}

void CProjectChecker::CheckObjectBounds(const CKivraBaseObject& object,
                                        const std::string& pageName) {
  const CKivraProjectInfo& s = *m_project->Settings;
  if (object.Left < 0 || object.Top < 0 || object.Right > s.Width || object.Bottom > s.Height) {
    m_pLog->AppendLine("Warning: Object \"" + object.Name + "\" on page \"" + pageName +
                       "\" is outside of page area.");
    ++m_nWarnings;
  }
}
