/*
 * Keeps a list of file extensions with the command line that edits each, and opens a media file
 * through it. OpenWithEditor resolves the stored path, looks up its extension, splits the command
 * line with ParseEditorCommandLine and starts the editor; a file whose extension has no entry goes
 * to the desktop's program instead. The list travels in three forms, as archive records, as XML
 * and as editable text, and a failed call leaves its message in m_lastError.
 */
#include "document/MediaEditorManager.h"

#include <wx/utils.h>

#include <filesystem>

#include "document/ModelXml.h"
#include "foundation/Paths.h"
#include "objects/ArchiveFields.h"
#include "platform/shell/Shell.h"

KW_IMPLEMENT_SERIAL(CMediaEditorAssociation, 1)
KW_IMPLEMENT_SERIAL(CMediaEditorManager, 1)

namespace {

// One launcher shared by all managers. While it is empty, LaunchDetached starts real processes.
CMediaEditorManager::Launcher& TestLauncher() {
  static CMediaEditorManager::Launcher launcher;
  return launcher;
}

// The pointers in args borrow the strings of argv, which must stay unchanged until wxExecute
// returns, and the closing null is how wxExecute finds the end. An asynchronous start yields a
// process id above zero, or zero on failure.
bool LaunchDetached(const std::vector<std::string>& argv) {
  if (TestLauncher()) return TestLauncher()(argv);
  std::vector<const char*> args;
  for (const std::string& a : argv) args.push_back(a.c_str());
  args.push_back(nullptr);
  return wxExecute(const_cast<char**>(args.data()), wxEXEC_ASYNC) > 0;
}

// Folds only A to Z, so ".PNG" equals ".png" but accented letters must match exactly. The size
// test first keeps b[i] in range.
bool EqualNoCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

std::string Trim(const std::string& s) {
  size_t b = 0, e = s.size();
  while (b < e && (s[b] == ' ' || s[b] == '\t')) ++b;
  while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t')) --e;
  return s.substr(b, e - b);
}

// Stepping over the inserted text keeps a file name that itself contains "%1" from being expanded
// again. The from string must not be empty, or the search would match at every position.
std::string ReplaceAll(std::string text, const std::string& from, const std::string& to) {
  for (size_t pos = 0; (pos = text.find(from, pos)) != std::string::npos; pos += to.size())
    text.replace(pos, from.size(), to);
  return text;
}

}  // namespace

void CMediaEditorAssociation::Serialize(platform::Archive& ar) {
  kwobjects::TransferVersion(ar);
  kwobjects::Transfer(ar, FileExtension);
  kwobjects::Transfer(ar, CommandLine);
}

// With the line "edit %1" and the file "/m/a.png", commandLine becomes "edit" and filePath
// "/m/a.png". On failure both strings keep their values.
bool ParseEditorCommandLine(std::string& commandLine, std::string& filePath) {
  std::string program;
  if (!commandLine.empty() && commandLine[0] == '"') {
    const size_t close = commandLine.find('"', 1);
    if (close == std::string::npos) return false;
    program = commandLine.substr(1, close - 1);
  } else {
    const size_t blank = commandLine.find(' ');
    if (blank == std::string::npos) return false;
    program = commandLine.substr(0, blank);
  }
  // The argument is built before either parameter is overwritten, because it reads both the full
  // command line and the original file path.
  const size_t marker = commandLine.find("%1");
  std::string argument =
      marker == std::string::npos ? filePath : ReplaceAll(commandLine.substr(marker), "%1", filePath);
  commandLine = program;
  filePath = argument;
  return true;
}

void CMediaEditorManager::SetLauncher(Launcher launcher) { TestLauncher() = std::move(launcher); }

// Duplicates are accepted, but FindAssociation returns the first match, so a later entry for the
// same extension has no effect on lookups.
bool CMediaEditorManager::AddAssociation(const std::string& extension,
                                         const std::string& commandLine) {
  if (extension.empty() || commandLine.empty()) return false;
  Associations.push_back(std::make_unique<CMediaEditorAssociation>(extension, commandLine));
  return true;
}

// The list keeps ownership; the pointer is good only until its entry is removed.
CMediaEditorAssociation* CMediaEditorManager::FindAssociation(const std::string& extension) const {
  if (extension.empty()) return nullptr;
  for (const auto& a : Associations)
    if (EqualNoCase(a->FileExtension, extension)) return a.get();
  return nullptr;
}

bool CMediaEditorManager::OpenWithEditor(const std::string& filePath, wxWindow* owner) {
  // An empty path, or one for which no existing file is found, returns true with nothing opened
  // and m_lastError unchanged.
  if (filePath.empty()) return true;
  const std::string existing = FindExistingPathNoCase(StoredToNativePath(filePath));
  if (existing.empty()) return true;
  const std::string extension = std::filesystem::path(existing).extension().string();
  if (const CMediaEditorAssociation* association = FindAssociation(extension)) {
    // Copies, because ParseEditorCommandLine rewrites both strings and the stored association must
    // stay as it is.
    std::string program = association->CommandLine;
    std::string argument = existing;
    if (!ParseEditorCommandLine(program, argument)) {
      m_lastError = "Failed to open source file: Invalid file association.";
      return false;
    }
    // A failing editor ends the attempt here; the desktop's program is tried only for extensions
    // without an association.
    if (!LaunchDetached({program, argument})) {
      m_lastError = "Failed to open source file: The specified program or source file was not found.";
      return false;
    }
    return true;
  }
  using platform::shell::OpenStatus;
  const char* reason = nullptr;
  switch (platform::shell::OpenDocument(existing)) {
    case OpenStatus::Opened: return true;
    case OpenStatus::NotFound: reason = "The specified program or source file was not found."; break;
    case OpenStatus::NoAccess: reason = "You do not have access permission to open that file."; break;
    case OpenStatus::NoProgram:
      reason = "Windows cannot find a file viewer on your system for the specified file type.";
      break;
    default: reason = "Unknown Error"; break;
  }
  m_lastError = std::string("Failed to open source file: ") + reason;
  return false;
}

std::string CMediaEditorManager::GetAssociationsText() const {
  std::string text;
  for (const auto& a : Associations) text += a->FileExtension + "=" + a->CommandLine + "\r\n";
  return text;
}

bool CMediaEditorManager::SetAssociationsFromText(const std::string& text) {
  // Every line is tried; one refused line makes the whole text invalid, and the message names
  // the first of them.
  bool result = true;
  // The message is written only while result is still true, which is why result is cleared after
  // that test.
  auto refuse = [&](const std::string& what, int line) {
    if (result)
      m_lastError = "File Associations: " + what + ", line " + std::to_string(line) + ".";
    result = false;
  };
  int lineNumber = 0;
  // For "a=b\r\n" the second pass starts at 5, the text's size, and sees an empty line; start then
  // becomes 7 and the loop ends.
  for (size_t start = 0; start <= text.size();) {
    size_t end = text.find("\r\n", start);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(start, end - start);
    // Counted before blank lines are skipped, so the number in a message matches the line in the
    // text.
    ++lineNumber;
    start = end + 2;
    if (Trim(line).empty()) continue;
    const size_t eq = line.find('=');
    if (eq == std::string::npos) {
      refuse("Invalid file association", lineNumber);
      continue;
    }
    std::string extension = Trim(line.substr(0, eq));
    // "png" becomes ".png" and an empty extension becomes ".", so AddAssociation can refuse here
    // only for an empty command.
    if (extension.empty() || extension[0] != '.') extension.insert(0, ".");
    if (!AddAssociation(extension, Trim(line.substr(eq + 1))))
      refuse("Missing editor command line", lineNumber);
  }
  return result;
}

void CMediaEditorManager::Serialize(platform::Archive& ar) {
  kwobjects::TransferVersion(ar);
  if (ar.IsStoring()) {
    ar.WriteObjectList(Associations);
  } else {
    // Loading replaces the list instead of adding to it.
    Associations.clear();
    ar.ReadObjectList(Associations);
  }
}

bool CMediaEditorManager::WriteXml(CXmlDocument& doc) const {
  if (!kwdoc::AddAndEnter(doc, "MediaAssociations")) return false;
  for (const auto& a : Associations) {
    if (!kwdoc::AddAndEnter(doc, "Association")) break;
    XmlWriteString(doc, "FileExtension", a->FileExtension);
    XmlWriteString(doc, "CommandLine", a->CommandLine);
    doc.LeaveElement();
  }
  doc.LeaveElement();
  return true;
}

bool CMediaEditorManager::ReadXml(CXmlDocument& doc) {
  Associations.clear();
  if (!kwdoc::EnterFromStart(doc, "MediaAssociations")) return true;
  // Each search goes on from the child just left. Records are stored without AddAssociation's
  // checks, and one with an empty extension is never matched by FindAssociation.
  while (doc.FindChildElement("Association")) {
    if (!doc.EnterElement()) break;
    auto a = std::make_unique<CMediaEditorAssociation>();
    XmlReadString(doc, "FileExtension", a->FileExtension);
    XmlReadString(doc, "CommandLine", a->CommandLine);
    doc.LeaveElement();
    Associations.push_back(std::move(a));
  }
  doc.LeaveElement();
  return true;
}
