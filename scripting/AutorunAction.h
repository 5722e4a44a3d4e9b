#pragma once
// The quick actions: the no-code action of an object's click (show a page, run a program, open
// or print a document, send an e-mail, open a web site, explore a folder, play a media file,
// toggle the background music, exit, or nothing). Each kind keeps a few settings, generates the
// Lua text that the build puts in front of the "On Click" script, validates itself and persists
// as the XML element "Action" and as an archive record.
//
// Stored paths (File, WorkingDir, Folder) are project-relative with backslashes, "_SourceFolder"
// for the root folder, or prefixed with "%CDRoot%"; they are kept unescaped and escaped once,
// when the Lua text is generated. Paths of older files that were stored escaped are decoded
// when read.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "objects/QuickAction.h"
#include "platform/framework/RuntimeClass.h"

class CXmlDocument;

enum AutorunActionType : int32_t {
  AAT_NONE = 0,
  AAT_JUMP_TO_PAGE = 1,
  AAT_RUN_PROGRAM = 2,
  AAT_OPEN_DOCUMENT = 3,
  AAT_PRINT_DOCUMENT = 4,
  AAT_SEND_EMAIL = 5,
  AAT_VIEW_WEBSITE = 6,
  AAT_EXPLORE_FOLDER = 7,
  AAT_PLAY_MULTIMEDIA = 8,
  AAT_BACKGROUND_MUSIC = 9,
  AAT_EXIT = 10,
};

class CAutorunActionBase : public CQuickAction, public platform::Object {
  KW_DECLARE_SERIAL(CAutorunActionBase)

 public:
  CAutorunActionBase() = default;
  ~CAutorunActionBase() override = default;
  CAutorunActionBase(const CAutorunActionBase&) = delete;
  CAutorunActionBase& operator=(const CAutorunActionBase&) = delete;

  void Serialize(platform::Archive& ar) override;
  virtual std::string BuildScript() const { return {}; }
  virtual std::string GetErrorCheckScript() const;
  bool ReadXml(CXmlDocument& doc) override;
  bool WriteXml(CXmlDocument& doc) const override;
  virtual bool ReadTypeXml(CXmlDocument& doc) { return true; }
  [[nodiscard]] virtual bool WriteTypeXml(CXmlDocument& doc) const { return true; }
  virtual bool RefersToFile(const std::string& fullPath) const { return false; }
  // 0 valid, 1 doubtful, 2 invalid; the message explains 1 and 2.
  virtual int Validate(std::string* message) const;
  // Copies the fields of an action of the same kind (never TreeStates); false for another kind.
  [[nodiscard]] virtual bool CopyFrom(const CAutorunActionBase& other);

  std::string GetScript() const override { return BuildScript(); }

  static std::string GetRunModeName(int32_t runMode);
  static std::string StripCDRootPrefix(const std::string& path);
  // The path as it goes between the quotes of a Lua string.
  static std::string MakeScriptPath(const std::string& path);
  // The full native path on this computer.
  static std::string ResolveFullPath(const std::string& path);

  int32_t Type = -1;
  std::string Name;
  int32_t Exit = 0;
  std::array<uint32_t, 3> TreeStates{0, 0, 0};

 protected:
  void CopyBase(const CAutorunActionBase& other, bool withExit);
  // "\r\nApplication.Exit();" when Exit is set.
  std::string ExitLine() const;
};

class CAutorunActionNone : public CAutorunActionBase {
 public:
  CAutorunActionNone();
};

class CAutorunActionJumpToPage : public CAutorunActionBase {
  KW_DECLARE_SERIAL(CAutorunActionJumpToPage)

 public:
  CAutorunActionJumpToPage();
  void Serialize(platform::Archive& ar) override;
  std::string BuildScript() const override;
  bool ReadTypeXml(CXmlDocument& doc) override;
  bool WriteTypeXml(CXmlDocument& doc) const override;
  bool CopyFrom(const CAutorunActionBase& other) override;

  int32_t JumpType = 2;
  std::string TargetPage;
};

class CAutorunActionRunProgram : public CAutorunActionBase {
 public:
  CAutorunActionRunProgram();
  void Serialize(platform::Archive& ar) override;
  std::string BuildScript() const override;
  bool ReadTypeXml(CXmlDocument& doc) override;
  bool WriteTypeXml(CXmlDocument& doc) const override;
  bool RefersToFile(const std::string& fullPath) const override;
  int Validate(std::string* message) const override;
  bool CopyFrom(const CAutorunActionBase& other) override;

  std::string File;
  std::string Args;
  std::string WorkingDir;
  int32_t RunMode = 0;
};

class CAutorunActionOpenDocument : public CAutorunActionBase {
 public:
  CAutorunActionOpenDocument();
  void Serialize(platform::Archive& ar) override;
  std::string BuildScript() const override;
  bool ReadTypeXml(CXmlDocument& doc) override;
  bool WriteTypeXml(CXmlDocument& doc) const override;
  bool RefersToFile(const std::string& fullPath) const override;
  int Validate(std::string* message) const override;
  bool CopyFrom(const CAutorunActionBase& other) override;

  std::string File;
  int32_t RunMode = 0;
};

// The kinds with one string field: Print Document, Play Multimedia, Send Email, View Website.
class CAutorunActionOneField : public CAutorunActionBase {
 public:
  void Serialize(platform::Archive& ar) override;
  bool ReadTypeXml(CXmlDocument& doc) override;
  bool WriteTypeXml(CXmlDocument& doc) const override;
  bool CopyFrom(const CAutorunActionBase& other) override;

 protected:
  CAutorunActionOneField(int32_t type, const char* name, const char* fieldName);
  virtual std::string& Field() = 0;
  virtual const std::string& Field() const = 0;
  virtual bool IsPath() const { return false; }

 private:
  const char* m_fieldName;
};

// Kinds whose one field is a file of the project.
class CAutorunActionOneFile : public CAutorunActionOneField {
 public:
  using CAutorunActionOneField::CAutorunActionOneField;
  bool RefersToFile(const std::string& fullPath) const override;
  std::string File;

 protected:
  std::string& Field() override { return File; }
  const std::string& Field() const override { return File; }
  bool IsPath() const override { return true; }
};

class CAutorunActionPrintDocument : public CAutorunActionOneFile {
 public:
  CAutorunActionPrintDocument();
  std::string BuildScript() const override;
  int Validate(std::string* message) const override;
};

class CAutorunActionPlayMultimedia : public CAutorunActionOneFile {
 public:
  CAutorunActionPlayMultimedia();
  std::string BuildScript() const override;
  int Validate(std::string* message) const override;
};

class CAutorunActionSendEmail : public CAutorunActionOneField {
 public:
  CAutorunActionSendEmail();
  std::string BuildScript() const override;
  int Validate(std::string* message) const override;
  // The address rules of the e-mail field: quoted local parts, no specials, a dotted domain.
  static bool IsValidEmailAddress(const std::string& address);
  std::string Email;

 protected:
  std::string& Field() override { return Email; }
  const std::string& Field() const override { return Email; }
};

class CAutorunActionViewWebsite : public CAutorunActionOneField {
 public:
  CAutorunActionViewWebsite();
  std::string BuildScript() const override;
  int Validate(std::string* message) const override;
  std::string Website;

 protected:
  std::string& Field() override { return Website; }
  const std::string& Field() const override { return Website; }
};

class CAutorunActionExploreFolder : public CAutorunActionBase {
 public:
  CAutorunActionExploreFolder();
  void Serialize(platform::Archive& ar) override;
  std::string BuildScript() const override;
  bool ReadTypeXml(CXmlDocument& doc) override;
  bool WriteTypeXml(CXmlDocument& doc) const override;
  int Validate(std::string* message) const override;
  bool CopyFrom(const CAutorunActionBase& other) override;

  int32_t RunMode = 0;
  std::string Folder;
};

class CAutorunActionBackgroundMusic : public CAutorunActionBase {
 public:
  CAutorunActionBackgroundMusic();
  std::string BuildScript() const override;
  bool CopyFrom(const CAutorunActionBase& other) override;
};

class CAutorunActionExit : public CAutorunActionBase {
  KW_DECLARE_SERIAL(CAutorunActionExit)

 public:
  CAutorunActionExit();
  std::string BuildScript() const override { return "Application.Exit();"; }
};

// The action of a type code 0..10; null for any other code.
std::unique_ptr<CAutorunActionBase> CreateAutorunAction(int32_t type);

// Installs the kinds 1..10 as the objects' quick-action factory (the list reader skips 0).
void InstallQuickActionFactory();

// The project's root folder ("CD_Root", native form) against which stored paths resolve. The
// document installs it; unset, paths resolve against the current folder.
void SetQuickActionRootFolder(std::function<std::string()> provider);
