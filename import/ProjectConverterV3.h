#pragma once
// The version 3 conversion: reads a ".kw3" file and carries its settings, pages, objects and
// action lists (as Lua comment blocks) into the open document.
#include <memory>
#include <string>

#include "import/ImportStatusRun.h"
#include "import/V3Records.h"

class CBuildLogSink;
class CDesignDoc;
class CKivraBaseObject;
class CKivraMenuPage;

class CProjectConverterV3 {
 public:
  enum : int {
    RUN_OK = 0,
    RUN_CANNOT_OPEN = 1,
    RUN_NOT_V3 = 2,
    RUN_DAMAGED = 3,
    RUN_SAVE_FAILED = 20
  };

  CProjectConverterV3(CDesignDoc& doc, CBuildLogSink* log) : m_doc(doc), m_pLog(log) {}
  virtual ~CProjectConverterV3() = default;

  int Run(const std::string& sourcePath, const std::string& sourceFolder,
          const std::string& newProjectPath);
  int GetPageCount() const { return int(m_file.Pages.size()); }
  void ConvertProjectSettings();
  void ConvertBuildSettings();
  void ConvertPages();
  std::string ConvertActions(const CV3ActionList* actions, const std::string& where,
                             const std::string& part, const std::string& item);
  void ImportReferencedFile(const std::string& path, const std::string& where,
                            const std::string& part, const std::string& item);
  void LogWarning(const std::string& where, const std::string& part, const std::string& item,
                  const std::string& text, const std::string& extra);
  // The new object of an old record; null for a kind without counterpart.
  std::unique_ptr<CKivraBaseObject> ConvertObject(const CMenuButton& old, const std::string& page);

  // The archive's description when the file was damaged.
  const std::string& GetErrorText() const { return m_file.ErrorText; }

 private:
  std::unique_ptr<CKivraBaseObject> ConvertImage(const CMenuButton& old, const std::string& page);
  std::unique_ptr<CKivraBaseObject> ConvertButton(const CMenuButton& old, const std::string& page);
  std::unique_ptr<CKivraBaseObject> ConvertParagraph(const CMenuButton& old,
                                                     const std::string& page);
  std::unique_ptr<CKivraBaseObject> ConvertHotspot(const CMenuButton& old, const std::string& page);
  std::unique_ptr<CKivraBaseObject> ConvertVideo(const CMenuButton& old, const std::string& page);
  std::unique_ptr<CKivraBaseObject> ConvertTextBox(const CMenuButton& old, const std::string& page);
  void AppendMouseEvents(const CMenuButton& old, const std::string& page, CKivraBaseObject& object);
  // The file itself when it exists, else old source folder + "\" + the path without a leading
  // "%SrcDir%", "%SrcDrv%" and backslashes.
  std::string SourcePathRule(const std::string& path) const;
  bool AddFile(const std::string& path, std::string& relative);

  CDesignDoc& m_doc;
  CBuildLogSink* m_pLog;
  CV3Project m_file;
  std::string m_strOldSourceFolder;
  std::string m_strSourcePath, m_strSourceFolder, m_strNewProjectPath;
};

// The version 3 import's run for its status dialog.
class CImportV3Conversion : public CImportStatusRun {
 public:
  CImportV3Conversion(CDesignDoc& doc, CBuildLogSink& log) : CImportStatusRun(doc, log, "3.0") {}
  bool ConvertProject() override;
};

// "Minimized", "Maximized" or "Normal".
std::string GetWindowStateLabel(int32_t state);
