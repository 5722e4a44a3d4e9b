/*
 * Holds the settings of quick actions and turns them into the Lua script that performs them. The
 * base class stores the common fields in the archive and in XML and calls ReadTypeXml and
 * WriteTypeXml for the rest, while each BuildScript fills a script template with escaped values. A
 * stored path takes two routes: MakeScriptPath for the generated script, ResolveFullPath for
 * checks on disk. The second needs the root folder from SetQuickActionRootFolder, otherwise paths
 * resolve against the current directory. CreateAutorunAction maps a type number to its class, and
 * InstallQuickActionFactory offers that to the rest of the program.
 */
#include "scripting/AutorunAction.h"

#include <cctype>
#include <filesystem>
#include <initializer_list>

#include "document/DocUtils.h"
#include "foundation/Paths.h"
#include "foundation/XmlDocument.h"
#include "foundation/XmlValues.h"
#include "objects/XmlHelpers.h"
#include "platform/framework/Archive.h"

KW_IMPLEMENT_SERIAL(CAutorunActionBase, 1)
KW_IMPLEMENT_SERIAL(CAutorunActionJumpToPage, 1)
KW_IMPLEMENT_SERIAL(CAutorunActionExit, 1)

namespace {
// A static inside a function is built on first use, so the provider can be set from any start-up
// code whatever the order in which files are initialised.
std::function<std::string()>& RootProvider() {
  static std::function<std::string()> provider;
  return provider;
}

// Fills the "%s" marks of a template in order. Values never act as format text.
std::string Fill(std::string_view format, std::initializer_list<std::string> values) {
  std::string out;
  auto it = values.begin();
  for (size_t i = 0; i < format.size(); ++i) {
    // Inserted text is not scanned again: "Run(%s,%s)" with the values "a%s" and "b" gives
    // "Run(a%s,b)". Marks left over when the values run out stay as "%s", and surplus values are
    // dropped, so each list must match its template in count and order.
    if (format[i] == '%' && i + 1 < format.size() && format[i + 1] == 's' && it != values.end()) {
      out += *it++;
      ++i;
    } else {
      out += format[i];
    }
  }
  return out;
}

// Each class level writes its own version number ahead of its fields. Loading reads the number
// only to step over it, so the fields that follow are read unconditionally.
void TransferVersion(platform::Archive& ar) {
  if (ar.IsStoring())
    ar.WriteInt32(1);
  else
    ar.ReadInt32();
}
// One call serves both directions, so the order of the Transfer calls in a Serialize method is the
// archive layout. Reordering them makes existing archives unreadable.
void Transfer(platform::Archive& ar, int32_t& v) {
  if (ar.IsStoring())
    ar.WriteInt32(v);
  else
    v = ar.ReadInt32();
}
void Transfer(platform::Archive& ar, std::string& v) {
  if (ar.IsStoring())
    ar.WriteString(v);
  else
    v = ar.ReadString();
}

bool ReadInt32(CXmlDocument& doc, const char* name, int32_t& v) {
  // XmlReadInt works on an int, hence the copy. It starts from the current value, so a default
  // survives when the reader leaves the variable untouched.
  int value = v;
  const bool found = XmlReadInt(doc, name, value);
  v = value;
  return found;
}

// Older files stored paths already escaped for Lua ("Docs\\\\a.pdf"); a stored path never
// holds two backslashes in a row otherwise.
std::string DecodeStoredPath(const std::string& path) {
  return path.find("\\\\") != std::string::npos ? UnescapeScriptString(path) : path;
}

void ReadPath(CXmlDocument& doc, const char* name, std::string& v) {
  // Decoding runs only on text that was really read; a default already in v is left as it is.
  if (XmlReadString(doc, name, v)) v = DecodeStoredPath(v);
}

bool PathExists(const std::string& full) {
  return !full.empty() && !FindExistingPathNoCase(full).empty();
}

bool EqualNoCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  // The casts are required: std::tolower is undefined for negative values, which plain char can
  // give for bytes from 128 up.
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

bool FileRefersTo(const std::string& file, const std::string& fullPath) {
  // Only the action's own path is resolved against the root, so fullPath must already be complete.
  // Both sides are then brought to native separators, and letter case is ignored.
  const std::string resolved = CAutorunActionBase::ResolveFullPath(file);
  return EqualNoCase(StoredToNativePath(resolved), StoredToNativePath(fullPath));
}

// Validation of a file field: 2 with the blank or missing message, else 0.
int ValidateFile(const std::string& file, const char* blank, const char* missing,
                 std::string* message) {
  // Cleared first, so a caller that reuses its string finds no text of an earlier check when the
  // result is 0.
  if (message) message->clear();
  if (file.empty()) {
    if (message) *message = blank;
    return 2;
  }
  if (!PathExists(CAutorunActionBase::ResolveFullPath(file))) {
    if (message) *message = missing;
    return 2;
  }
  return 0;
}

// Closes the "if" that a script format opened. The single backslash sequences are real line breaks
// in the script, the doubled ones stay as escapes inside the Lua message. Its one "%s" comes after
// all marks of the format, which is why the path is repeated as the last value of each list.
const char* kFileMissingElse =
    "\r\nelse\r\n\tDialog.Message(\"Error\",\"An error occurred:\\r\\nThe following file does not "
    "exist: %s\",MB_OK,MB_ICONSTOP);\r\nend";
const char* kFolderMissingElse =
    "\r\nelse\r\n\tDialog.Message(\"Error\",\"An error occurred:\\r\\nThe following folder does "
    "not exist: %s\",MB_OK,MB_ICONSTOP);\r\nend";

// A script format followed by its "else" branch. Built in a reserved buffer: a temporary made
// from the literal trips GCC 12's array-bounds check when the branch is appended to it.
std::string WithElse(std::string_view format, std::string_view elseBranch) {
  std::string s;
  s.reserve(format.size() + elseBranch.size());
  s.append(format);
  s.append(elseBranch);
  return s;
}
}  // namespace

void SetQuickActionRootFolder(std::function<std::string()> provider) {
  // The function is stored and called again at each path resolution, so a changed root takes
  // effect at once. Whatever it captures must stay alive as long as it is set.
  RootProvider() = std::move(provider);
}

// ---------------------------------------------------------------------------------------------

void CAutorunActionBase::Serialize(platform::Archive& ar) {
  // Derived classes call this before they transfer their own fields, so the common part comes
  // first in the archive. TreeStates is not part of it and is kept in XML only.
  TransferVersion(ar);
  Transfer(ar, Type);
  Transfer(ar, Name);
  Transfer(ar, Exit);
}

std::string CAutorunActionBase::GetErrorCheckScript() const {
  // Builders place this text directly behind the call it checks, because it asks for the last
  // error. The variables are Lua locals, so they stay within the block or script that holds them.
  return "local nError = Application.GetLastError();\r\nif(nError ~= 0)then\r\n\tlocal strMessage "
         "= _tblErrorMessages[nError];\r\n\tDialog.Message(\"Error\",\"An error "
         "occurred:\\r\\n\"..strMessage,MB_OK,MB_ICONSTOP);\r\nend";
}

bool CAutorunActionBase::ReadXml(CXmlDocument& doc) {
  // The cursor must already be inside the "Action" element. The Type read here replaces the number
  // set by the constructor but cannot change the class, so the caller has to create the object for
  // the right type beforehand.
  if (kwobjects::CurrentElementTag(doc) != "Action") return false;
  ReadInt32(doc, "Type", Type);
  XmlReadString(doc, "Name", Name);
  ReadInt32(doc, "Exit", Exit);
  const bool result = ReadTypeXml(doc);
  if (kwobjects::EnterChildFromStart(doc, "TreeStates")) {
    // Reset before reading, so a file with fewer than three entries leaves zeros in the remaining
    // places; entries after the third are ignored. Without a "TreeStates" element the present
    // values stay.
    TreeStates = {0, 0, 0};
    for (size_t i = 0; i < TreeStates.size() && doc.FindChildElement("TreeState"); ++i)
      TreeStates[i] = XmlParseUInt32(doc.GetElementDataAt(doc.GetCurrentChildIndex()));
    doc.LeaveElement();
  }
  return result;
}

bool CAutorunActionBase::WriteXml(CXmlDocument& doc) const {
  if (!kwobjects::AddAndEnter(doc, "Action")) return false;
  XmlWriteInt(doc, "Type", Type);
  XmlWriteString(doc, "Name", Name);
  XmlWriteInt(doc, "Exit", Exit);
  // A failure here is only remembered: the tree states are still written and the element is still
  // left, so the cursor returns to the parent level either way.
  const bool result = WriteTypeXml(doc);
  if (kwobjects::AddAndEnter(doc, "TreeStates")) {
    for (uint32_t state : TreeStates) XmlWriteUInt(doc, "TreeState", state);
    doc.LeaveElement();
  }
  doc.LeaveElement();
  return result;
}

int CAutorunActionBase::Validate(std::string* message) const {
  if (message) message->clear();
  return 0;
}

bool CAutorunActionBase::CopyFrom(const CAutorunActionBase& other) {
  // Compares the type number, not the class. This version keeps the target's own Exit setting,
  // whereas the overrides in the derived classes pass true to CopyBase and take it over.
  if (other.Type != Type) return false;
  CopyBase(other, false);
  return true;
}

void CAutorunActionBase::CopyBase(const CAutorunActionBase& other, bool withExit) {
  Type = other.Type;
  Name = other.Name;
  if (withExit) Exit = other.Exit;
}

std::string CAutorunActionBase::ExitLine() const {
  // Begins with its own line break because it is appended to a finished script. Builders add it
  // after the closing "end", so the application exits even when the script only reported a missing
  // file.
  return Exit ? "\r\nApplication.Exit();" : "";
}

std::string CAutorunActionBase::GetRunModeName(int32_t runMode) {
  switch (runMode) {
    case 1: return "SW_MINIMIZE";
    case 2: return "SW_MAXIMIZE";
    default: return "SW_SHOWNORMAL";
  }
}

std::string CAutorunActionBase::StripCDRootPrefix(const std::string& path) {
  // The prefix is 8 characters long and matches in any letter case: "%cdroot%\Docs\a.pdf" becomes
  // "\Docs\a.pdf", with the leading backslash kept.
  if (path.size() >= 8 && EqualNoCase(path.substr(0, 8), "%CDRoot%")) return path.substr(8);
  return path;
}

std::string CAutorunActionBase::MakeScriptPath(const std::string& path) {
  std::string p = StripCDRootPrefix(path);
  // Both a blank path and a bare "%CDRoot%" arrive here empty and become a single backslash, so
  // the script does not receive an empty path. Escaping has to come last, since the prefix test
  // works on the stored form.
  if (p.empty()) p = "\\";
  return EscapeScriptString(p);
}

std::string CAutorunActionBase::ResolveFullPath(const std::string& path) {
  // A missing provider and a provider that returns nothing are treated alike and give ".".
  // Trailing separators go because one slash is added below. With the root "/proj",
  // "%CDRoot%\Docs\a.pdf" ends up as "/proj/Docs/a.pdf".
  std::string root = RootProvider() ? RootProvider()() : std::string();
  root = root.empty() ? std::string(".") : RemoveTrailingSeparators(root);
  std::string trimmed = path;
  while (!trimmed.empty() && trimmed.back() == '\\') trimmed.pop_back();
  // These two names stand for the root itself, with or without trailing backslashes. Without this
  // case "%CDRoot%" would be stripped to nothing and give an empty result, and "_SourceFolder"
  // would be looked up as an ordinary entry below the root.
  if (trimmed == "%CDRoot%" || trimmed == "_SourceFolder") return root + "/";
  std::string relative = StripCDRootPrefix(path);
  while (!relative.empty() && relative.front() == '\\') relative.erase(0, 1);
  // A blank path or one of backslashes alone has no target. Callers take the empty result as not
  // found.
  if (relative.empty()) return {};
  const std::string joined = root + "/" + StoredToNativePath(relative);
  // The lookup ignores letter case and gives the spelling found on disk. When nothing exists the
  // joined path is returned all the same, so references to missing files can still be compared.
  const std::string found = FindExistingPathNoCase(joined);
  return found.empty() ? joined : found;
}

// ---------------------------------------------------------------------------------------------

CAutorunActionNone::CAutorunActionNone() {
  Type = AAT_NONE;
  Name = "None";
}

CAutorunActionJumpToPage::CAutorunActionJumpToPage() {
  Type = AAT_JUMP_TO_PAGE;
  Name = "Show Page";
}

void CAutorunActionJumpToPage::Serialize(platform::Archive& ar) {
  CAutorunActionBase::Serialize(ar);
  TransferVersion(ar);
  Transfer(ar, JumpType);
  Transfer(ar, TargetPage);
}

std::string CAutorunActionJumpToPage::BuildScript() const {
  // JumpType indexes this table directly, and the number is saved in projects, so the order of the
  // entries must not change.
  static const char* const kCalls[] = {
      "Page.Navigate(PAGE_FIRST)",    "Page.Navigate(PAGE_PREVIOUS)", "Page.Navigate(PAGE_NEXT)",
      "Page.Navigate(PAGE_LAST)",     "Page.Navigate(PAGE_BACKWARD)", "Page.Navigate(PAGE_FORWARD)"};
  std::string call;
  // Types 0 to 5 use the table and 6 jumps to the named page. Any other number leaves the call
  // empty, and the script then holds just the error check. Exit is not consulted for this action.
  if (JumpType >= 0 && JumpType <= 5)
    call = kCalls[JumpType];
  else if (JumpType == 6)
    call = "Page.Jump(\"" + EscapeScriptString(TargetPage) + "\")";
  return call + "\r\n" + GetErrorCheckScript();
}

bool CAutorunActionJumpToPage::ReadTypeXml(CXmlDocument& doc) {
  ReadInt32(doc, "JumpType", JumpType);
  XmlReadString(doc, "TargetPage", TargetPage);
  return true;
}

bool CAutorunActionJumpToPage::WriteTypeXml(CXmlDocument& doc) const {
  XmlWriteInt(doc, "JumpType", JumpType);
  XmlWriteString(doc, "TargetPage", TargetPage);
  return true;
}

bool CAutorunActionJumpToPage::CopyFrom(const CAutorunActionBase& other) {
  // The cast tests the class before anything is assigned, so a mismatch leaves this object
  // unchanged.
  const auto* o = dynamic_cast<const CAutorunActionJumpToPage*>(&other);
  if (!o) return false;
  CopyBase(*o, true);
  JumpType = o->JumpType;
  TargetPage = o->TargetPage;
  return true;
}

// ---------------------------------------------------------------------------------------------

CAutorunActionRunProgram::CAutorunActionRunProgram() {
  Type = AAT_RUN_PROGRAM;
  Name = "Run Program";
}

void CAutorunActionRunProgram::Serialize(platform::Archive& ar) {
  CAutorunActionBase::Serialize(ar);
  TransferVersion(ar);
  Transfer(ar, File);
  Transfer(ar, Args);
  Transfer(ar, WorkingDir);
  Transfer(ar, RunMode);
}

std::string CAutorunActionRunProgram::BuildScript() const {
  const std::string p = MakeScriptPath(File);
  // Eight marks take eight values: the path for the test and again for the call, arguments,
  // working folder, run mode, "false", the error check, and the path for the "else" message. Run
  // mode and "false" stand unquoted because they are Lua names, not text.
  return Fill(WithElse("if (File.DoesExist(\"%s\")) then\r\n\tFile.Run(\"%s\",\"%s\",\"%s\",%s,%s);"
                       "\r\n\t%s",
                       kFileMissingElse),
              {p, p, EscapeScriptString(Args), MakeScriptPath(WorkingDir), GetRunModeName(RunMode),
               "false", GetErrorCheckScript(), p}) +
         ExitLine();
}

bool CAutorunActionRunProgram::ReadTypeXml(CXmlDocument& doc) {
  ReadPath(doc, "File", File);
  // Read without path decoding, since arguments may contain doubled backslashes that belong to
  // them.
  XmlReadString(doc, "Args", Args);
  ReadPath(doc, "WorkingDir", WorkingDir);
  ReadInt32(doc, "RunMode", RunMode);
  return true;
}

bool CAutorunActionRunProgram::WriteTypeXml(CXmlDocument& doc) const {
  XmlWriteString(doc, "File", File);
  XmlWriteString(doc, "Args", Args);
  XmlWriteString(doc, "WorkingDir", WorkingDir);
  XmlWriteInt(doc, "RunMode", RunMode);
  return true;
}

bool CAutorunActionRunProgram::RefersToFile(const std::string& fullPath) const {
  return FileRefersTo(File, fullPath);
}

int CAutorunActionRunProgram::Validate(std::string* message) const {
  // Only the program file is checked; a wrong working folder or argument text does not fail
  // validation.
  return ValidateFile(File, "The file to run setting is blank.",
                      "The file to run could not be found.", message);
}

bool CAutorunActionRunProgram::CopyFrom(const CAutorunActionBase& other) {
  const auto* o = dynamic_cast<const CAutorunActionRunProgram*>(&other);
  if (!o) return false;
  CopyBase(*o, true);
  File = o->File;
  Args = o->Args;
  WorkingDir = o->WorkingDir;
  RunMode = o->RunMode;
  return true;
}

// ---------------------------------------------------------------------------------------------

CAutorunActionOpenDocument::CAutorunActionOpenDocument() {
  Type = AAT_OPEN_DOCUMENT;
  Name = "Open Document";
}

void CAutorunActionOpenDocument::Serialize(platform::Archive& ar) {
  CAutorunActionBase::Serialize(ar);
  TransferVersion(ar);
  Transfer(ar, File);
  Transfer(ar, RunMode);
}

std::string CAutorunActionOpenDocument::BuildScript() const {
  const std::string p = MakeScriptPath(File);
  // The empty value still needs its place in the list. Left out, the run mode would land between
  // the quotes and each later value would move up by one mark.
  return Fill(WithElse("if (File.DoesExist(\"%s\")) then\r\n\tFile.Open(\"%s\",\"%s\",%s);\r\n\t%s",
                       kFileMissingElse),
              {p, p, "", GetRunModeName(RunMode), GetErrorCheckScript(), p}) +
         ExitLine();
}

bool CAutorunActionOpenDocument::ReadTypeXml(CXmlDocument& doc) {
  ReadPath(doc, "File", File);
  ReadInt32(doc, "RunMode", RunMode);
  return true;
}

bool CAutorunActionOpenDocument::WriteTypeXml(CXmlDocument& doc) const {
  XmlWriteString(doc, "File", File);
  XmlWriteInt(doc, "RunMode", RunMode);
  return true;
}

bool CAutorunActionOpenDocument::RefersToFile(const std::string& fullPath) const {
  return FileRefersTo(File, fullPath);
}

int CAutorunActionOpenDocument::Validate(std::string* message) const {
  return ValidateFile(File, "The document to open setting is blank.",
                      "The document to open could not be found.", message);
}

bool CAutorunActionOpenDocument::CopyFrom(const CAutorunActionBase& other) {
  const auto* o = dynamic_cast<const CAutorunActionOpenDocument*>(&other);
  if (!o) return false;
  CopyBase(*o, true);
  File = o->File;
  RunMode = o->RunMode;
  return true;
}

// ---------------------------------------------------------------------------------------------

CAutorunActionOneField::CAutorunActionOneField(int32_t type, const char* name,
                                               const char* fieldName)
    : m_fieldName(fieldName) {
  // The field name is kept as a pointer, not copied, so it must outlive the object; the derived
  // classes here pass literals.
  Type = type;
  Name = name;
}

void CAutorunActionOneField::Serialize(platform::Archive& ar) {
  CAutorunActionBase::Serialize(ar);
  TransferVersion(ar);
  Transfer(ar, Field());
}

bool CAutorunActionOneField::ReadTypeXml(CXmlDocument& doc) {
  // Field() gives the one text that the derived class stores, and IsPath() decides whether it may
  // need the decoding of older path texts.
  if (IsPath())
    ReadPath(doc, m_fieldName, Field());
  else
    XmlReadString(doc, m_fieldName, Field());
  return true;
}

bool CAutorunActionOneField::WriteTypeXml(CXmlDocument& doc) const {
  XmlWriteString(doc, m_fieldName, Field());
  return true;
}

bool CAutorunActionOneField::CopyFrom(const CAutorunActionBase& other) {
  // The cast alone is not enough: several actions share this base class, so without the type test
  // an email address could be copied into a website action.
  if (other.Type != Type) return false;
  const auto* o = dynamic_cast<const CAutorunActionOneField*>(&other);
  if (!o) return false;
  CopyBase(*o, true);
  Field() = o->Field();
  return true;
}

bool CAutorunActionOneFile::RefersToFile(const std::string& fullPath) const {
  return FileRefersTo(File, fullPath);
}

CAutorunActionPrintDocument::CAutorunActionPrintDocument()
    : CAutorunActionOneFile(AAT_PRINT_DOCUMENT, "Print Document", "File") {}

std::string CAutorunActionPrintDocument::BuildScript() const {
  const std::string p = MakeScriptPath(File);
  return Fill(WithElse("if (File.DoesExist(\"%s\")) then\r\n\tFile.Print(\"%s\");\r\n\t%s",
                       kFileMissingElse),
              {p, p, GetErrorCheckScript(), p}) +
         ExitLine();
}

int CAutorunActionPrintDocument::Validate(std::string* message) const {
  return ValidateFile(File, "The document to print setting is blank.",
                      "The document to print could not be found.", message);
}

CAutorunActionPlayMultimedia::CAutorunActionPlayMultimedia()
    : CAutorunActionOneFile(AAT_PLAY_MULTIMEDIA, "Play Multimedia", "File") {}

std::string CAutorunActionPlayMultimedia::BuildScript() const {
  const std::string p = MakeScriptPath(File);
  // The script first tries the "play" verb. Only if that sets an error does it call Shell.Execute
  // again with an empty verb, and only the outcome of this second try is reported to the user.
  return Fill(WithElse("if (File.DoesExist(\"%s\")) then\r\n\tShell.Execute(\"%s\",\"play\",\"%s\","
                       "\"%s\",%s);\r\n\tif (Application.GetLastError()~=0) then\r\n\t\t"
                       "Shell.Execute(\"%s\",\"\",\"%s\",\"%s\",%s);\r\n\t\t%s\r\n\tend",
                       kFileMissingElse),
              {p, p, "", "", "SW_SHOWNORMAL", p, "", "", "SW_SHOWNORMAL", GetErrorCheckScript(),
               p}) +
         ExitLine();
}

int CAutorunActionPlayMultimedia::Validate(std::string* message) const {
  return ValidateFile(File, "The file to play setting is blank.",
                      "The file to play could not be found.", message);
}

CAutorunActionSendEmail::CAutorunActionSendEmail()
    : CAutorunActionOneField(AAT_SEND_EMAIL, "Send Email", "Email") {
  Email = "someone@example.com";
}

std::string CAutorunActionSendEmail::BuildScript() const {
  return Fill("File.OpenEmail(\"%s\",%s);\r\n%s",
              {EscapeScriptString(Email), "SW_SHOWNORMAL", GetErrorCheckScript()}) +
         ExitLine();
}

int CAutorunActionSendEmail::Validate(std::string* message) const {
  if (message) message->clear();
  if (IsValidEmailAddress(Email)) return 0;
  if (message) *message = "The email address is invalid.";
  // An invalid address gives 1, unlike the 2 that the other checks return for a blank or missing
  // target. A blank address also ends here, as it has no "@".
  return 1;
}

bool CAutorunActionSendEmail::IsValidEmailAddress(const std::string& address) {
  // Bytes read as signed characters: everything from 128 up counts as a control character.
  auto isControl = [](char c) { return static_cast<signed char>(c) < 32 || c == 127; };
  auto isSpecial = [](char c) {
    return std::string_view("()<>@,;:\\\"[]").find(c) != std::string_view::npos;
  };
  auto isBad = [&](char c) { return isControl(c) || c == ' ' || isSpecial(c); };

  // Scans the part before the "@" first, as plain or quoted pieces joined by dots, and leaves i on
  // the "@" so that the rest can be cut off as the domain.
  const size_t n = address.size();
  size_t i = 0;
  bool foundAt = false;
  while (i < n) {
    const char c = address[i];
    const bool quoteMayOpen = i == 0 || address[i - 1] == '.' || address[i - 1] == '"';
    if (c == '"' && quoteMayOpen) {
      ++i;
      bool closed = false;
      while (i < n) {
        if (address[i] == '\\' && i + 1 < n && address[i + 1] == ' ') {
          i += 2;
          continue;
        }
        if (address[i] == '"') {
          closed = true;
          break;
        }
        // Inside quotes only control characters are refused, so "a b@c"@example.com passes: the
        // space and the first "@" belong to the quoted piece.
        if (isControl(address[i])) return false;
        ++i;
      }
      if (!closed) return false;
      ++i;  // past the closing quote
      // After a closing quote only "@" or a dot may follow; other text, or the end of the address,
      // makes it invalid.
      if (i < n && address[i] == '@') {
        foundAt = true;
        break;
      }
      if (i < n && address[i] == '.') {
        ++i;
        continue;
      }
      return false;
    }
    if (c == '@') {
      foundAt = true;
      break;
    }
    if (isBad(c)) return false;
    ++i;
  }
  // Refuses an address without an "@", with nothing before it, or with a dot directly before it.
  if (!foundAt || i == 0 || address[i - 1] == '.') return false;
  const std::string domain = address.substr(i + 1);
  if (domain.empty()) return false;
  bool dot = false;
  for (size_t k = 0; k < domain.size(); ++k) {
    const char c = domain[k];
    if (isBad(c)) return false;
    if (c == '.') {
      if (k == 0 || domain[k - 1] == '.') return false;
      dot = true;
    }
  }
  return dot;
}

CAutorunActionViewWebsite::CAutorunActionViewWebsite()
    : CAutorunActionOneField(AAT_VIEW_WEBSITE, "View Website", "Website") {
  Website = "http://www.example.com";
}

std::string CAutorunActionViewWebsite::BuildScript() const {
  return Fill("File.OpenURL(\"%s\",%s);\r\n%s",
              {EscapeScriptString(Website), "SW_SHOWNORMAL", GetErrorCheckScript()}) +
         ExitLine();
}

int CAutorunActionViewWebsite::Validate(std::string* message) const {
  if (message) message->clear();
  // Any text passes; the form of the web address is not examined.
  if (!Website.empty()) return 0;
  if (message) *message = "The web site field is blank.";
  return 2;
}

// ---------------------------------------------------------------------------------------------

CAutorunActionExploreFolder::CAutorunActionExploreFolder() {
  Type = AAT_EXPLORE_FOLDER;
  Name = "Explore Folder";
}

void CAutorunActionExploreFolder::Serialize(platform::Archive& ar) {
  CAutorunActionBase::Serialize(ar);
  TransferVersion(ar);
  // The run mode comes before the folder here, the reverse of the file actions, and existing
  // archives depend on it.
  Transfer(ar, RunMode);
  Transfer(ar, Folder);
}

std::string CAutorunActionExploreFolder::BuildScript() const {
  const std::string p = MakeScriptPath(Folder);
  // The root folder is the runtime's variable, not a quoted text.
  const bool variable = Folder == "_SourceFolder";
  // Both formats have the same marks in the same order, so one value list serves either. Quoting
  // the variable would make the script look for an entry literally named "_SourceFolder".
  const std::string format =
      variable ? "if (File.DoesExist(%s)) then\r\n\tFile.ExploreFolder(%s,%s);\r\n\t%s"
               : "if (File.DoesExist(\"%s\")) then\r\n\tFile.ExploreFolder(\"%s\",%s);\r\n\t%s";
  return Fill(format + kFolderMissingElse,
              {p, p, GetRunModeName(RunMode), GetErrorCheckScript(), p}) +
         ExitLine();
}

bool CAutorunActionExploreFolder::ReadTypeXml(CXmlDocument& doc) {
  ReadInt32(doc, "RunMode", RunMode);
  ReadPath(doc, "Folder", Folder);
  return true;
}

bool CAutorunActionExploreFolder::WriteTypeXml(CXmlDocument& doc) const {
  XmlWriteInt(doc, "RunMode", RunMode);
  XmlWriteString(doc, "Folder", Folder);
  return true;
}

int CAutorunActionExploreFolder::Validate(std::string* message) const {
  if (message) message->clear();
  // A blank folder gives an empty path and shares the message of a missing one.
  const std::string full = ResolveFullPath(Folder);
  const std::string found = full.empty() ? std::string() : FindExistingPathNoCase(full);
  if (found.empty()) {
    if (message) *message = "The folder specified could not be found.";
    return 2;
  }
  std::error_code ec;
  // The overload with an error code does not throw; a failed query counts as not being a folder.
  if (!std::filesystem::is_directory(found, ec)) {
    if (message) *message = "The folder specified points to a file.";
    return 2;
  }
  return 0;
}

bool CAutorunActionExploreFolder::CopyFrom(const CAutorunActionBase& other) {
  const auto* o = dynamic_cast<const CAutorunActionExploreFolder*>(&other);
  if (!o) return false;
  CopyBase(*o, true);
  RunMode = o->RunMode;
  Folder = o->Folder;
  return true;
}

// ---------------------------------------------------------------------------------------------

CAutorunActionBackgroundMusic::CAutorunActionBackgroundMusic() {
  Type = AAT_BACKGROUND_MUSIC;
  Name = "Play/Pause Background Music";
}

std::string CAutorunActionBackgroundMusic::BuildScript() const {
  // Exit is not applied here: the music is toggled and the application keeps running.
  return "Audio.TogglePlay(CHANNEL_BACKGROUND);\r\n" + GetErrorCheckScript();
}

bool CAutorunActionBackgroundMusic::CopyFrom(const CAutorunActionBase& other) {
  if (other.Type != Type) return false;
  // This action has no fields of its own, so equal type numbers suffice and no cast is needed.
  CopyBase(other, true);
  return true;
}

CAutorunActionExit::CAutorunActionExit() {
  Type = AAT_EXIT;
  Name = "Exit/Close";
}

// ---------------------------------------------------------------------------------------------

std::unique_ptr<CAutorunActionBase> CreateAutorunAction(int32_t type) {
  switch (type) {
    case AAT_NONE: return std::make_unique<CAutorunActionNone>();
    case AAT_JUMP_TO_PAGE: return std::make_unique<CAutorunActionJumpToPage>();
    case AAT_RUN_PROGRAM: return std::make_unique<CAutorunActionRunProgram>();
    case AAT_OPEN_DOCUMENT: return std::make_unique<CAutorunActionOpenDocument>();
    case AAT_PRINT_DOCUMENT: return std::make_unique<CAutorunActionPrintDocument>();
    case AAT_SEND_EMAIL: return std::make_unique<CAutorunActionSendEmail>();
    case AAT_VIEW_WEBSITE: return std::make_unique<CAutorunActionViewWebsite>();
    case AAT_EXPLORE_FOLDER: return std::make_unique<CAutorunActionExploreFolder>();
    case AAT_PLAY_MULTIMEDIA: return std::make_unique<CAutorunActionPlayMultimedia>();
    case AAT_BACKGROUND_MUSIC: return std::make_unique<CAutorunActionBackgroundMusic>();
    case AAT_EXIT: return std::make_unique<CAutorunActionExit>();
    // An unknown number, for instance from a damaged file, gives null, so callers must test the
    // result.
    default: return nullptr;
  }
}

void InstallQuickActionFactory() {
  SetQuickActionFactory([](int32_t type) -> std::unique_ptr<CQuickAction> {
    // Relies on the numeric order of the constants: a new type must lie between these two to be
    // reachable through the factory, besides having its case in CreateAutorunAction.
    if (type < AAT_JUMP_TO_PAGE || type > AAT_EXIT) return nullptr;
    return CreateAutorunAction(type);
  });
}
