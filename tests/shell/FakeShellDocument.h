/*
 * Stands in for the project document behind the shell interface: calls are counted or recorded in
 * public fields, and other public fields decide whether saving, opening and unpacking succeed.
 * ScopedShellDocument registers it as the current shell document while a test runs.
 */
#pragma once
// A project document for shell tests: pages are names, opening a file records it.
#include <functional>
#include <string>
#include <vector>

#include "shell/ShellDocument.h"

class CFakeShellDocument : public IShellDocument {
 public:
  bool IsModified() const override { return modified; }
  void SetModified(bool m) override { modified = m; }
  std::string GetPathName() const override { return path; }
  // A failed save is still counted and leaves the modified flag set.
  bool SaveProject() override {
    ++saves;
    if (saveSucceeds) modified = false;
    return saveSucceeds;
  }
  // The path is recorded and whileOpening runs before the outcome is decided, so a test can act in
  // the middle of opening. On failure the old path and modified flag remain.
  bool OpenDocument(const std::string& p) override {
    opened.push_back(p);
    if (whileOpening) whileOpening();
    if (!openSucceeds) return false;
    path = p;
    modified = false;
    return true;
  }
  bool UnpackProjectArchive(const std::string& archive, std::string& project) override {
    unpacked.push_back(archive);
    // The project path is filled in even when unpacking is set to fail.
    project = archive + ".unpacked/project.kw6";
    return unpackSucceeds;
  }
  void NewProject() override { ++newProjects; }
  std::string ResourceBaseFolder() const override { return baseFolder; }
  std::vector<std::string> PageNames() const override { return pages; }
  int CurrentPage() const override { return current; }
  void SetCurrentPage(int index) override { current = index; }
  void AutoSave() override { ++autoSaves; }

  bool modified = false;
  bool saveSucceeds = true;
  bool openSucceeds = true;
  bool unpackSucceeds = true;
  std::string path;
  std::string baseFolder;
  std::vector<std::string> pages{"Page 1"};
  int current = 0;
  int saves = 0, newProjects = 0, autoSaves = 0;
  std::vector<std::string> opened, unpacked;
  std::function<void()> whileOpening;
};

// Installs a fake document for one scope.
struct ScopedShellDocument {
  // The pointer is not owned and must outlive the scope. Leaving it sets null, not the previous
  // document, so these scopes don't nest.
  explicit ScopedShellDocument(IShellDocument* doc) { SetShellDocument(doc); }
  ~ScopedShellDocument() { SetShellDocument(nullptr); }
};
