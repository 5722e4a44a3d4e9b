#pragma once
// What the shell asks of the open project. The project document installs an implementation
// (SetShellDocument); until then the shell runs with none and its project commands do nothing.
#include <string>
#include <vector>

class IShellDocument {
 public:
  virtual ~IShellDocument() = default;
  virtual bool IsModified() const = 0;
  virtual void SetModified(bool modified) = 0;
  virtual std::string GetPathName() const = 0;
  // Writes the project to its path; false (after its own message) when that failed.
  [[nodiscard]] virtual bool SaveProject() = 0;
  [[nodiscard]] virtual bool OpenDocument(const std::string& path) = 0;
  // Unpacks a project archive or template; the unpacked project's path on success. False with
  // an empty path when the user cancelled the import question.
  [[nodiscard]] virtual bool UnpackProjectArchive(const std::string& archivePath,
                                                  std::string& projectPath) = 0;
  // The New Project flow.
  virtual void NewProject() = 0;
  // The project's resource folder ("CD_Root"), native; empty while no project is open.
  virtual std::string ResourceBaseFolder() const = 0;
  virtual std::vector<std::string> PageNames() const = 0;
  virtual int CurrentPage() const = 0;
  virtual void SetCurrentPage(int index) = 0;
  virtual void AutoSave() = 0;
};

IShellDocument* GetShellDocument();
void SetShellDocument(IShellDocument* document);  // the pointer stays the caller's
