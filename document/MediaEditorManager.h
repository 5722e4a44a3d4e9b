#pragma once
// External editors for the project's media files, by file extension (a member of the user's
// preferences). Editors are started from an argument vector in which the file is one
// argument; no command line ever passes through a shell.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/framework/RuntimeClass.h"

class CXmlDocument;
class wxWindow;

class CMediaEditorAssociation : public platform::Object {
  KW_DECLARE_SERIAL(CMediaEditorAssociation)

 public:
  CMediaEditorAssociation() = default;
  CMediaEditorAssociation(std::string extension, std::string commandLine)
      : FileExtension(std::move(extension)), CommandLine(std::move(commandLine)) {}

  void Serialize(platform::Archive& ar) override;

  // With its leading dot: ".png".
  std::string FileExtension;
  // The program (in double quotes when its path holds blanks), then arguments in which "%1"
  // stands for the file.
  std::string CommandLine;
};

// Splits an editor command line into the program and its one argument: the command line's part
// from "%1" to its end with every "%1" replaced by the file, or the bare file without "%1".
// False for a quoted program without its closing quote or an unquoted line without a blank.
// On success commandLine holds the program and filePath the argument.
bool ParseEditorCommandLine(std::string& commandLine, std::string& filePath);

class CMediaEditorManager : public platform::Object {
  KW_DECLARE_SERIAL(CMediaEditorManager)

 public:
  // Starts a program from its argument vector without waiting for it; false when it cannot be
  // started. Tests replace it.
  using Launcher = std::function<bool(const std::vector<std::string>& argv)>;
  static void SetLauncher(Launcher launcher);  // empty restores the real one

  CMediaEditorManager() = default;
  CMediaEditorManager(const CMediaEditorManager&) = delete;
  CMediaEditorManager& operator=(const CMediaEditorManager&) = delete;

  void Clear() { Associations.clear(); }
  bool AddAssociation(const std::string& extension, const std::string& commandLine);
  // The first association of the extension, compared without regard to case; null for none.
  CMediaEditorAssociation* FindAssociation(const std::string& extension) const;
  // Opens the file in its editor, or without one in the desktop's program for it. False with
  // the reason in GetLastErrorText().
  [[nodiscard]] bool OpenWithEditor(const std::string& filePath, wxWindow* owner = nullptr);
  // "ext=command\r\n" per association.
  std::string GetAssociationsText() const;
  // Appends the associations of the text; see the preferences page.
  bool SetAssociationsFromText(const std::string& text);

  void Serialize(platform::Archive& ar) override;
  [[nodiscard]] bool WriteXml(CXmlDocument& doc) const;
  // Replaces the list by the "MediaAssociations" child of the current element (none: empty).
  bool ReadXml(CXmlDocument& doc);

  const std::string& GetLastErrorText() const { return m_lastError; }

  std::vector<std::unique_ptr<CMediaEditorAssociation>> Associations;

 private:
  std::string m_lastError;
};
