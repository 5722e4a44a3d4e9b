/*
 * Goes through a project's settings, scripts and page objects, writes each problem to the log and
 * counts it as an error or a warning. Run sets the project pointer and the two counters that the
 * checking methods share, calls those methods in a fixed order, and hands the totals back. A
 * stored path is made absolute, matched to a file on disk and judged by CheckMediaFile, which
 * opens the file and either tests its first bytes or lets the matching loader try it. Verdicts are
 * kept by path and kind, so a file named in many places is judged once per kind. Scripts take a
 * separate path through the Lua syntax check, whose message is turned into a line number and
 * source text.
 */
#include "builder/ProjectChecker.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "builder/SfxExeWriter.h"
#include "foundation/BuildLog.h"
#include "document/KivraMenuPage.h"
#include "document/KivraProjectInfo.h"
#include "foundation/FlashMovieInfo.h"
#include "foundation/Paths.h"
#include "foundation/RasterImage.h"
#include "objects/ButtonFile.h"
#include "objects/DesignObjectType.h"
#include "objects/EmbeddedFontSystem.h"
#include "objects/KivraEditFieldObject.h"
#include "objects/KivraButtonObject.h"
#include "objects/KivraHotspotObject.h"
#include "objects/KivraImageObject.h"
#include "objects/KivraParagraphObject.h"
#include "objects/KivraPluginObject.h"
#include "objects/KivraTextObject.h"
#include "objects/KivraVideoObject.h"
#include "platform/file/ReadFile.h"
#include "scripting/LuaSyntax.h"

namespace {
// The pointers refer to strings inside the object that was examined, so this must not outlive that
// object. They stay null until GetSounds returns true.
struct SSoundFields {
  int32_t overMode = 0, clickMode = 0;
  const std::string* over = nullptr;
  const std::string* click = nullptr;
};

// A template because these classes use the same member names without the code relying on a common
// base that declares them. When the object is of another class, f is left untouched, so the next
// class can be tried with it.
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

// The hotspot is handled by hand because its mode fields have different names from those
// TakeSounds reads. The chain of || stops at the first class that matches.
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

// A text made up entirely of the given characters gives an empty string, because find_first_not_of
// then returns npos, which substr would reject by throwing.
std::string TrimLeft(const std::string& s, const char* chars) {
  const size_t p = s.find_first_not_of(chars);
  return p == std::string::npos ? std::string() : s.substr(p);
}

// The size test must come first: compare throws when the offset lies past the end. "WAVE" at
// offset 8, for instance, needs a head of at least 12 bytes, and a shorter file simply does not
// match.
bool At(const std::string& head, std::size_t offset, std::string_view signature) {
  return head.size() >= offset + signature.size() &&
         head.compare(offset, signature.size(), signature) == 0;
}

// Used for both sound and video, because this container can hold either.
const std::string_view kAsfGuid("\x30\x26\xB2\x75\x8E\x66\xCF\x11", 8);

// The sound formats the runtime plays, by the first bytes of the file.
bool IsSoundContent(const std::string& h) {
  // In a RIFF file the bytes 4 to 7 hold a size that differs from file to file, so the format name
  // is compared at offset 8 and the size is skipped.
  if (At(h, 0, "RIFF") && (At(h, 8, "WAVE") || At(h, 8, "RMID"))) return true;
  if (At(h, 0, "RIFX") && At(h, 8, "WAVE")) return true;
  for (std::string_view s : {"OggS", "ID3", "MThd", "fLaC", "IMPM", "Extended Module: "})
    if (At(h, 0, s)) return true;
  if (At(h, 0, "FORM") && (At(h, 8, "AIFF") || At(h, 8, "AIFC"))) return true;
  // The last two marks lie deep in the file, "M.K." ending at byte 1084, so the head passed in
  // must reach that far for them to be found.
  if (At(h, 0, kAsfGuid) || At(h, 44, "SCRM") || At(h, 1080, "M.K.")) return true;
  // An MPEG audio frame: the sync bits and a layer.
  return h.size() >= 2 && uint8_t(h[0]) == 0xFF && (uint8_t(h[1]) & 0xE0) == 0xE0 &&
         ((uint8_t(h[1]) >> 1) & 3) != 0;
}

// The video containers the runtime plays, by the first bytes of the file.
bool IsVideoContent(const std::string& h) {
  if (At(h, 0, "RIFF") && (At(h, 8, "AVI ") || At(h, 8, "CDXA"))) return true;
  // Each box starts with a four-byte size, so its type is compared at offset 4.
  for (std::string_view box : {"ftyp", "moov", "mdat", "free", "wide", "skip"})
    if (At(h, 4, box)) return true;
  // The lengths are given explicitly because the first two marks begin with zero bytes. Built from
  // the bare literal, they would be empty views, and At accepts an empty signature for every file.
  for (std::string_view s : {std::string_view("\0\0\1\xBA", 4), std::string_view("\0\0\1\xB3", 4),
                             std::string_view("\x1A\x45\xDF\xA3", 4), std::string_view("FLV"),
                             std::string_view("OggS"), std::string_view(".RMF"), kAsfGuid})
    if (At(h, 0, s)) return true;
  // Packets are 188 bytes long and each starts with 0x47. Two of them in step are required because
  // 0x47 alone is the letter "G", with which a text file may start. The size test keeps h[188]
  // within the data.
  return h.size() > 188 && h[0] == 0x47 && h[188] == 0x47;  // an MPEG transport stream
}

// Must stay at 1084 or more, or the "M.K." test at offset 1080 can no longer succeed.
constexpr std::size_t kSniffBytes = 2048;

// Missing and unreadable files get the same words for every kind; the second switch is for content
// that could not be decoded. Callers must rule out None first, as it would also get one of those
// texts. The texts end in a colon because ReportFileError puts the path after them.
const char* FaultText(EMediaFault fault, EMediaKind kind) {
  switch (fault) {
    case EMediaFault::Missing: return "File could not be found:";
    case EMediaFault::Unreadable: return "File could not be read:";
    default: break;
  }
  switch (kind) {
    case EMediaKind::Image: return "File is not a valid image:";
    case EMediaKind::Sound: return "File is not a valid sound:";
    case EMediaKind::Video: return "File is not a valid video:";
    case EMediaKind::Flash: return "File is not a valid Flash movie:";
    case EMediaKind::Button: return "File is not a valid button file:";
    default: return "File is not valid:";
  }
}

// The font of the kinds whose text the build embeds fonts for.
const CQXFont* ObjectFont(const CKivraBaseObject& o) {
  if (const auto* b = dynamic_cast<const CKivraButtonObject*>(&o)) return &b->Font;
  if (const auto* l = dynamic_cast<const CKivraTextObject*>(&o)) return &l->Font;
  if (const auto* p = dynamic_cast<const CKivraParagraphObject*>(&o)) return &p->Font;
  if (const auto* e = dynamic_cast<const CKivraEditFieldObject*>(&o)) return &e->Font;
  return nullptr;
}
}  // namespace

// Sounds and videos are judged by their first bytes alone, so a damaged file with a good start
// still passes. Images, buttons and Flash movies are opened again by path through their own
// loaders. Any other kind passes once it can be opened and read, even when it is empty.
EMediaFault CheckMediaFile(const std::string& fullPath, EMediaKind kind) {
  // What is no regular file (a folder, a FIFO, a device) counts as missing, and is never
  // waited on.
  const int fd = platform::OpenRegularFile(fullPath);
  // errno has to be examined before any other call can change it. Denied access and I/O errors
  // mean that the file is there but unusable; every other cause is reported as missing.
  if (fd < 0)
    return errno == EACCES || errno == EPERM || errno == EIO ? EMediaFault::Unreadable
                                                             : EMediaFault::Missing;
  std::string head(kSniffBytes, '\0');
  const ssize_t got = ::read(fd, head.data(), head.size());
  ::close(fd);
  if (got < 0) return EMediaFault::Unreadable;
  // Cuts off the zero padding when the file is shorter than the buffer, so that the size tests in
  // At and the sniffers see the real number of bytes.
  head.resize(std::size_t(got));
  bool valid = true;
  switch (kind) {
    case EMediaKind::Image: {
      CRasterImage image;
      // This loader returns 0 for success, unlike the two below, which return true.
      valid = image.LoadFromFile(fullPath) == 0;
      break;
    }
    case EMediaKind::Button: {
      CButtonFile button;
      valid = button.Load(fullPath);
      break;
    }
    case EMediaKind::Flash: {
      CFlashMovieInfo movie;
      valid = movie.Open(fullPath);
      break;
    }
    case EMediaKind::Sound: valid = IsSoundContent(head); break;
    case EMediaKind::Video: valid = IsVideoContent(head); break;
    default: break;
  }
  return valid ? EMediaFault::None : EMediaFault::Undecodable;
}

// The counters continue from the values passed in: with *errors at 3 and two new errors, the
// caller gets 5. Without a log or settings nothing is checked; *errors is then set to 1, whatever
// it held, and *warnings is left alone.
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
  // The project belongs to the caller and is referred to only during the run. The checking methods
  // use this pointer without testing it, so they must not be called outside Run.
  m_project = nullptr;
}

// An empty path stays empty and never reaches the callback, which might otherwise turn it into a
// folder. Without a callback the stored path is used as it is.
std::string CProjectChecker::Absolute(const std::string& stored) const {
  if (stored.empty()) return {};
  return m_project->AbsolutePath ? m_project->AbsolutePath(stored) : stored;
}

void CProjectChecker::ReportFileError(const std::string& kind, const std::string& name,
                                      const std::string& what, const std::string& message,
                                      const std::string& path) {
  m_pLog->AppendLine("* Error: [Location=\"" + kind + "\"-\"" + name + "\", " + what +
                     "]\r\n* Error Detail: " + message + " " + path);
  ++m_nErrors;
}

// Must list the same kinds as GetSounds, which goes by class instead of type number.
// CheckObjectSounds needs both to agree, so a kind added to just one of them is silently skipped.
bool CProjectChecker::HasMouseSounds(int kind) {
  switch (kind) {
    case DOT_BUTTON: case DOT_LABEL: case DOT_PARAGRAPH: case DOT_IMAGE: case DOT_VIDEO:
    case DOT_HOTSPOT: case DOT_PLUGIN:
      return true;
    default:
      return false;
  }
}

// The kind is part of the key because one file can be valid as one kind and not as another: a
// readable text file passes as AnyFile but fails as Image.
EMediaFault CProjectChecker::Verdict(const std::string& fullPath, EMediaKind kind) {
  const auto key = std::make_pair(fullPath, kind);
  const auto known = m_verdicts.find(key);
  if (known != m_verdicts.end()) return known->second;
  // A stored name in another case is found as the runtime on Windows finds it.
  const std::string found = FindExistingPathNoCase(StoredToNativePath(fullPath));
  const EMediaFault fault = CheckMediaFile(found, kind);
  m_verdicts.emplace(key, fault);
  return fault;
}

// Measures each part of the path between backslashes and reports the first that is too long. For
// "a\b.png" the parts are "a" and "b.png"; at then becomes 8, past the size of 7, and the loop
// ends. An empty path makes one pass with an empty part and reports nothing.
void CProjectChecker::CheckNameLengths(const std::string& kind, const std::string& name,
                                       const std::string& what, const std::string& stored) {
  for (std::size_t at = 0; at <= stored.size();) {
    // find returns npos for the last part, and min turns that into the end of the text.
    const std::size_t end = std::min(stored.find('\\', at), stored.size());
    const std::size_t length = WindowsNameLength(std::string_view(stored).substr(at, end - at));
    at = end + 1;
    if (length <= kJolietNameLimit) continue;
    const std::string location = "[Location=\"" + kind + "\"-\"" + name + "\", " + what + "]";
    // Beyond the larger limit the name cannot exist on Windows at all, which is an error. Between
    // the two limits it fails only on a disc or ISO image, hence just a warning.
    if (length > kWindowsNameLimit) {
      m_pLog->AppendLine("* Error: " + location + "\r\n* Error Detail: A name in the path is longer than " +
                         std::to_string(kWindowsNameLimit) +
                         " characters, which no Windows computer can hold: " + stored);
      ++m_nErrors;
    } else {
      m_pLog->AppendLine("* Warning: " + location + "\r\n* Warning Detail: A name in the path is longer than " +
                         std::to_string(kJolietNameLimit) +
                         " characters: a CD-ROM or ISO image cannot hold it for Windows, so this "
                         "reference breaks there: " + stored);
      ++m_nWarnings;
    }
    // One message per path is enough, so later parts are not measured once one has been reported.
    return;
  }
}

// An empty path counts as missing without a lookup. missingText replaces the standard words for a
// missing file only; other faults take theirs from FaultText. The result tells whether the file is
// usable, so a name that is too long is logged and counted but does not make it false.
bool CProjectChecker::CheckFile(const std::string& kind, const std::string& name,
                                const std::string& what, const std::string& stored,
                                EMediaKind media, const char* missingText) {
  CheckNameLengths(kind, name, what, stored);
  const EMediaFault fault = stored.empty() ? EMediaFault::Missing : Verdict(Absolute(stored), media);
  if (fault == EMediaFault::None) return true;
  ReportFileError(kind, name, what, fault == EMediaFault::Missing ? missingText : FaultText(fault, media),
                  stored);
  return false;
}

// Empty defaults are skipped here because CheckFile would report an empty path as a missing file.
void CProjectChecker::CheckAudioSettings() {
  m_pLog->AppendLine("Checking audio settings...");
  const CKivraProjectInfo& s = *m_project->Settings;
  if (!s.MouseClickSoundDefault.empty())
    CheckFile("Project", "Audio Settings", "Default Click Sound", s.MouseClickSoundDefault,
              EMediaKind::Sound);
  if (!s.MouseOverSoundDefault.empty())
    CheckFile("Project", "Audio Settings", "Default Highlight Sound", s.MouseOverSoundDefault,
              EMediaKind::Sound);
}

void CProjectChecker::CheckScripts() {
  m_pLog->AppendLine("Checking scripts...");
  const CKivraProjectInfo& s = *m_project->Settings;
  // The location text is passed without its closing bracket, because CheckScript adds the line
  // number and then closes it.
  CheckScript(s.Globals.Script, "[Location=\"Global Functions\", Event=\"Global Functions\"");
  CheckEventList(s.Events, "Project Actions");
  for (const CKivraMenuPage* page : m_project->Pages) {
    if (!page) continue;
    CheckEventList(page->Events, page->Name);
    // The image path matters only for this background type, so a path left over under another type
    // is not reported. A fault found here appears in the log under the scripts heading.
    if (page->BackgroundType == 2)
      CheckFile("Page", page->Name, "Background Image File", page->ImageFile, EMediaKind::Image);
    for (const auto& object : page->Objects)
      CheckEventList(object->Events, page->Name + ":" + object->Name);
  }
}

void CProjectChecker::CheckEventList(const CEventList& events, const std::string& name) {
  for (const auto& event : events)
    CheckScript(event->Script, "[Location=\"" + name + "\", Event \"" + event->Name + "\"");
}

// Adds at most one error per script, since the syntax check returns a single message.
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
  // Without a usable line number the source text stays empty and the detail is still reported.
  if (line <= 0) return;
  // The line of the script, lines split at "\r\n" (a lone "\n" also ends a line for Lua).
  int current = 1;
  size_t pos = 0;
  while (current < line && pos != std::string::npos) {
    pos = script.find('\n', pos);
    if (pos != std::string::npos) ++pos;
    ++current;
  }
  // The script has fewer lines than the message names. A pos equal to the size is allowed: the
  // error then lies after the last line break, and the source text is empty.
  if (pos == std::string::npos || pos > script.size()) return;
  size_t end = script.find('\n', pos);
  std::string text = script.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
  if (!text.empty() && text.back() == '\r') text.pop_back();
  sourceLine = TrimLeft(text, " \t\r\n\v\f");
}

// Names are measured first for all the files in use, then the files themselves are judged. Verdict
// is called directly instead of CheckFile because these messages have their own wording and no
// location block.
void CProjectChecker::CheckProjectSettings() {
  m_pLog->AppendLine("Checking project settings...");
  CheckMemoryManagement();
  const CKivraProjectInfo& s = *m_project->Settings;
  auto fail = [&](const char* text) {
    m_pLog->AppendLine(text);
    ++m_nErrors;
  };
  // A file that is there but cannot be read or decoded gets words of its own.
  auto fileFault = [&](const std::string& stored, EMediaKind kind) {
    return Verdict(Absolute(stored), kind);
  };
  if (s.WindowStyle == 4)
    CheckNameLengths("Project", "Project Settings", "Custom Mask File", s.TransparentImage);
  if (s.UseCustomIcon) CheckNameLengths("Project", "Project Settings", "Custom Icon File", s.IconFile);
  if (s.IntroVideo.UseIntroVideo)
    CheckNameLengths("Project", "Project Startup Movie", "Movie File", s.IntroVideo.VideoFileName);
  for (const std::string& track : s.BackgroundMusic.Tracks)
    CheckNameLengths("Project", "Project Audio", "Audio File", track);
  if (s.WindowStyle == 4) {
    // The empty path is kept away from Verdict and given None as a placeholder; the first branch
    // below then reports it as empty, not as missing.
    const EMediaFault fault =
        s.TransparentImage.empty() ? EMediaFault::None : fileFault(s.TransparentImage, EMediaKind::Image);
    if (s.TransparentImage.empty())
      fail("Error: Project Settings -> Custom Mask file is empty.");
    else if (fault == EMediaFault::Missing)
      fail("Error: Project Settings -> Custom Mask file does not exist.");
    else if (fault == EMediaFault::Unreadable)
      fail("Error: Project Settings -> Custom Mask file cannot be read.");
    else if (fault == EMediaFault::Undecodable)
      fail("Error: Project Settings -> Custom Mask file is not a valid image.");
  }
  if (s.UseCustomIcon) {
    // The icon is checked as AnyFile, which cannot come back as undecodable, so there is no branch
    // for that case.
    const EMediaFault fault =
        s.IconFile.empty() ? EMediaFault::None : fileFault(s.IconFile, EMediaKind::AnyFile);
    if (s.IconFile.empty())
      fail("Error: Project Settings -> Custom Icon file is empty.");
    else if (fault == EMediaFault::Missing)
      fail("Error: Project Settings -> Custom Icon file does not exist.");
    else if (fault == EMediaFault::Unreadable)
      fail("Error: Project Settings -> Custom Icon file cannot be read.");
  }
  if (s.IntroVideo.UseIntroVideo) {
    if (s.IntroVideo.VideoFileName.empty()) {
      fail("Error: Project Startup Movie -> Movie file is empty.");
    } else {
      // The runtime starts without its intro when the movie cannot be played: a warning.
      const char* text = nullptr;
      switch (fileFault(s.IntroVideo.VideoFileName, EMediaKind::Video)) {
        case EMediaFault::Missing: text = "Warning: Project Startup Movie -> Movie file cannot be found."; break;
        case EMediaFault::Unreadable: text = "Warning: Project Startup Movie -> Movie file cannot be read."; break;
        case EMediaFault::Undecodable: text = "Warning: Project Startup Movie -> Movie file is not a valid video."; break;
        case EMediaFault::None: break;
      }
      if (text) {
        m_pLog->AppendLine(text);
        ++m_nWarnings;
      }
    }
  }
  // Unlike the startup movie, a faulty music track counts as an error.
  for (const std::string& track : s.BackgroundMusic.Tracks) {
    const char* problem = nullptr;
    switch (fileFault(track, EMediaKind::Sound)) {
      case EMediaFault::Missing: problem = "cannot be found"; break;
      case EMediaFault::Unreadable: problem = "cannot be read"; break;
      case EMediaFault::Undecodable: problem = "is not a valid sound"; break;
      case EMediaFault::None: break;
    }
    if (problem) {
      m_pLog->AppendLine("Error: Project Audio -> Audio file \"" + Absolute(track) + "\" " +
                         problem + ".");
      ++m_nErrors;
    }
  }
}

// Null entries in the page list are not counted. The limit is exclusive: 50 pages give no warning,
// 51 do.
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
      CheckObjectMedia(*object, page->Name);
      CheckObjectBounds(*object, page->Name);
    }
  }
}

// Mode 2 is the one that uses the object's own sound file. In other modes a leftover path is
// ignored, while an empty path in mode 2 is reported as missing.
void CProjectChecker::CheckObjectSounds(const CKivraBaseObject& object,
                                        const std::string& pageName) {
  if (!HasMouseSounds(object.Type)) return;
  SSoundFields f;
  // Guards against an object whose type number and class do not match; the pointers in f would
  // still be null.
  if (!GetSounds(object, f)) return;
  if (f.clickMode == 2)
    CheckFile(pageName, object.Name, "Custom Mouse Click Sound", *f.click, EMediaKind::Sound);
  if (f.overMode == 2)
    CheckFile(pageName, object.Name, "Custom Mouse Over Sound", *f.over, EMediaKind::Sound);
}

void CProjectChecker::CheckObjectMedia(CKivraBaseObject& object, const std::string& pageName) {
  for (const SMediaReference& ref : ObjectMediaReferences(object)) {
    // Sounds are left to CheckObjectSounds, which would otherwise report the same file twice.
    // References the object does not currently use are passed over.
    if (!ref.Used || ref.Kind == EMediaKind::Sound || ref.Kind == EMediaKind::SkinName) continue;
    CheckFile(pageName, object.Name, ref.What, *ref.Path, ref.Kind);
  }
  // Without the callback there is no way to locate the plug-in, so its file is not checked at all.
  if (const auto* plugin = dynamic_cast<const CKivraPluginObject*>(&object);
      plugin && m_project->PluginPath && !plugin->DLLFile.empty()) {
    const std::string full = FindExistingPathNoCase(m_project->PluginPath(plugin->DLLFile));
    const EMediaFault fault = CheckMediaFile(full, EMediaKind::AnyFile);
    if (fault != EMediaFault::None)
      ReportFileError(pageName, object.Name, "Plug-in File", FaultText(fault, EMediaKind::AnyFile),
                      plugin->DLLFile);
  }
  // The build embeds the font file it finds for the face; a face that is not installed is left
  // to the computer the project runs on.
  if (const CQXFont* font = ObjectFont(object)) {
    kwfonts::SSystemFont system;
    if (kwfonts::FindFaceFile(font->FontName, font->Weight, font->Italic != 0, system)) {
      EMediaFault fault = CheckMediaFile(system.File, EMediaKind::AnyFile);
      // The flags are read only from a file that has passed the first check; a negative result is
      // taken to mean that the file is not a usable font.
      if (fault == EMediaFault::None && kwfonts::ReadEmbeddingFlags(system.File, system.Index) < 0)
        fault = EMediaFault::Undecodable;
      if (fault != EMediaFault::None)
        ReportFileError(pageName, object.Name, "Font \"" + font->FontName + "\"",
                        fault == EMediaFault::Undecodable ? "File is not a valid font:"
                                                          : FaultText(fault, EMediaKind::AnyFile),
                        system.File);
    }
  }
}

// Touching the edge is allowed: with a width of 640, a Right of 640 passes and 641 gives a
// warning. An object that crosses several edges still counts once. The size comes from the project
// settings and is the same for every page.
void CProjectChecker::CheckObjectBounds(const CKivraBaseObject& object,
                                        const std::string& pageName) {
  const CKivraProjectInfo& s = *m_project->Settings;
  if (object.Left < 0 || object.Top < 0 || object.Right > s.Width || object.Bottom > s.Height) {
    m_pLog->AppendLine("Warning: Object \"" + object.Name + "\" on page \"" + pageName +
                       "\" is outside of page area.");
    ++m_nWarnings;
  }
}
