#pragma once
// The working half of the publish wizard: one run builds the project into its root folder and
// delivers the root to a folder (plain or with obscured names), a disc, an ISO image or a
// self-extracting executable, with progress and Cancel at every step. Every copy's result is
// checked, and a failed or cancelled run leaves no half output behind (no partial file, no
// half image or executable). The wizard window implements IPublishView; tests use a recorder.
#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "builder/BurnProgressSink.h"

class CBuildFileMapList;
class CDesignDoc;
class wxGauge;
class wxWindow;
namespace platform {
class IDiscWriter;
}

// The progress page and the wizard's buttons as the engine drives them.
class IPublishView {
 public:
  virtual ~IPublishView() = default;
  virtual void SetProgressRange(int max) {}
  virtual void SetProgressPos(int pos) {}
  virtual void SetStatusText(const std::string& text) {}
  virtual void SetElapsedText(const std::string& text) {}
  virtual void SetBlocksText(const std::string& text) {}
  virtual void SetTrackText(const std::string& text) {}
  virtual void EnableProgressDetails(bool elapsed, bool blocks, bool track) {}
  virtual void EnableCancel(bool enable) {}
  // The wizard's Back/Next/Finish and the window's Close while a run goes on.
  virtual void EnableNavigation(bool enable) {}
  virtual void SetBusyCursor(bool busy) {}
  // Handles waiting events so that Cancel can be pressed; false once the program quits.
  virtual bool Pump() { return true; }
  // Switches to the last page, which shows the engine's result texts.
  virtual void ShowFinishPage() {}
  // Controls the file and zip jobs report to directly; null without a window.
  virtual wxGauge* GetProgressGauge() { return nullptr; }
  virtual wxWindow* GetBlocksWindow() { return nullptr; }
  virtual wxWindow* GetTrackWindow() { return nullptr; }
};

enum PublishTarget { kTargetDisc = 0, kTargetFolder = 1, kTargetCompressedExe = 2, kTargetIso = 3 };

// The self-extractor's archive password (setting "Settings"/"SfxPassword"); the self-extractor
// stand-in reads the same setting. Never logged.
std::string GetSfxPassword();
// The text of a writer device error code, followed by "(code)".
std::string GetDiscWriterErrorText(long code);
// "Elapsed Time: mm:ss" (hours are not shown).
std::string FormatElapsedTime(long seconds);
// Progress positions of the two animations: the erase (repeats every 120 s, 180 s on a DVD)
// and the session close (reaches 100 after 90 s, 120 s on a DVD, and stays).
int EraseAnimationPos(long seconds, bool dvd);
int ClosingAnimationPos(long seconds, bool dvd);
// The designer's own files that may lie in the root, in any folder, as masks: the temporaries
// of a replace (a crashed build or save leaves them) and a project's lock. No target carries
// them. The exclusions are the same for the zip job: by name, and every path below such a folder.
std::string PublishScratchNames();
std::string PublishScratchExclusions();
// Whether a folder is the root, compared as normalised paths (either separator, trailing
// separators, "." and "..", links, and without regard to case).
bool IsSameFolder(const std::string& a, const std::string& b);
// Whether a folder lies below another (normalised as above).
bool IsInsideFolder(const std::string& folder, const std::string& parent);
// The compressed executable's name: ".exe" is appended unless it already ends so (any case).
std::string WithExeExtension(const std::string& path);

class CPublishEngine {
 public:
  CPublishEngine(CDesignDoc& doc, IPublishView& view);
  virtual ~CPublishEngine();

  // The writer is not owned; null (or not ready) leaves the folder and executable targets.
  // connectEvents false: the writer's events already reach the sink (through the wizard's
  // writer host).
  void SetDiscWriter(platform::IDiscWriter* writer, bool connectEvents = true);
  platform::IDiscWriter* GetDiscWriter() const { return m_pWriter; }

  // One run of the chosen target; the outcome is in the result texts and m_bSucceeded.
  void Run();
  void PublishToDisc();
  void PublishToFolder();
  void PublishToCompressedExe();
  void PublishToIsoImage();
  [[nodiscard]] bool CreateInitialZip(const std::string& zipPath);
  // Starts the erase and waits, pumping, until the writer reports its end.
  bool EraseDisc();
  // Ends a run once: clears the running state, readies the writer again, shows the last page.
  void GoToFinishPage();

  // The Cancel button while running: asks first, then stops the running step. False when
  // the person said No or nothing runs.
  bool RequestCancel();
  // The window's Close while running: the writer's abort only.
  void OnSystemClose();
  // Called once a second by the window while an erase or a session close runs.
  void OnAnimationTick();
  void UpdateElapsed();

  // Called by the file and zip jobs after each file; tests use it to press Cancel mid-way.
  std::function<void()> m_onStep;
  // Seconds since the epoch; tests replace it.
  std::function<std::time_t()> m_clock = [] { return std::time(nullptr); };

  // Run state, as the target pages set it.
  int m_bWriterReady = 0;
  int m_nTargetKind = kTargetDisc;
  int m_bRunning = 0;
  int m_bAutorunEnabled = 1;
  std::string m_strExeName;
  std::string m_strDestinationFolder;  // native, one trailing separator
  std::string m_strIsoImagePath;
  int m_bIsoMode = 0;
  int m_nIsoFileCount = 0;
  long m_nTrackBlockCount = 0;
  int m_nSpeedMultiple = 0;
  int m_bDvdMedium = 0;
  int m_bEraseFirst = 0;
  int m_bEraseDone = 0;
  std::time_t m_startTime = 0;
  int m_bClosingTimerActive = 0;
  std::time_t m_closingStartTime = 0;
  int m_bEraseAnimation = 0;
  std::string m_strResultTitle, m_strResultMessage, m_strResultDetail;
  int m_bSucceeded = 0;
  int m_bOpenOutputFolder = 0;
  int m_bTimeStampFiles = 0;
  int m_bCopyCancelled = 0;
  int m_bZipCancelled = 0;
  int m_bObscureNames = 0;
  std::string m_strObscuredDataFolder = "Kivra";
  std::string m_strCompressedOutputPath;
  std::string m_strCompressedOutputFolder;
  std::string m_strWindowTitle = "Loading";
  int m_bShowProgressWindow = 0;
  int m_bEncrypt = 0;
  // What the run changed or left out for some reader, and the disc libraries' warnings; the
  // last page shows them.
  std::vector<std::string> m_publishLog;

  CDesignDoc& Doc() const { return m_doc; }
  IPublishView& View() const { return m_view; }
  CBurnProgressSink& Sink() { return m_sink; }

 private:
  [[nodiscard]] bool Build(bool obscure, CBuildFileMapList* map);
  void Fail(const std::string& title, const std::string& message, const std::string& detail);
  std::string Root() const;
  bool LayoutRoot();
  [[nodiscard]] int CopyFiles(const std::string& source, const std::string& destination,
                              bool recurse, bool literal);
  // Copies the root's publish into a folder: all of it, or as the obscured-name map says.
  [[nodiscard]] bool DeliverFolder(const std::string& root, const std::string& into,
                                   const CBuildFileMapList* map);
  // Flushes every file of the new output to the disk, file by file with the window alive.
  [[nodiscard]] bool FlushFolder(const std::string& folder);
  void TakeWriterNotes();

  CDesignDoc& m_doc;
  IPublishView& m_view;
  platform::IDiscWriter* m_pWriter = nullptr;
  CBurnProgressSink m_sink;
  bool m_bFinished = false;
  bool m_bCancelAsked = false;
  bool m_bConnectedEvents = false;
  std::string m_strLayoutError;
};
