#pragma once
// The CD/DVD writer of the publish wizard: drives, media and speeds over libburn, the disc
// layout and ISO images over libisofs (one ISO source feeds a disc and a file). Its operations
// and its 22 events are the ones the publish wizard was written against; events are raised on
// the thread that calls the writer, a disc write's from a wxTimer that polls the burn status,
// so no handler runs on a libburn or libisofs thread. "stdio:<path>" addresses are
// pseudo-drives: a disc write lands in that file, which makes a whole write testable without
// hardware.
//
// What a layout holds: every file and folder below the added folder, empty folders too, under
// the names they have on disk (a backslash is part of a name). A link is laid out as what it
// points to; a link that leads outside the added folder, back into a folder that holds it, or
// nowhere fails the add and is named in GetLastError. The image carries Rock Ridge names
// (every name as it is, folders at any depth, readable by libarchive and xorriso) and Joliet
// names for Windows (up to 103 characters, UTF-16); what the Joliet names change is told in
// GetNotes, with the libraries' warnings.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform {

// The writer's events, numbered as the wizard knows them; every default does nothing. Dates
// are OLE dates (days since 30 December 1899).
class CDiscWriterEvents {
 public:
  virtual ~CDiscWriterEvents() = default;
  virtual void OnWriteCompleted() {}  // 13
  // 1: a layout item was enumerated (isFolder false for a file), with the disc folder it was
  // added under.
  virtual void OnItemEnumerated(const std::string& name, const std::string& discPath,
                                const std::string& sourcePath, const std::string& discFolder,
                                bool isFolder, double date, long size) {}
  // 2: an add of files ended.
  virtual void OnFilesAdded(const std::string& discFolder, const std::string& sourcePattern,
                            bool succeeded) {}
  // 3: a reader's view ("Joliet") shows a layout item under another name (empty when the
  // library makes one up, as another item of its folder takes the converted one), or not at all.
  virtual void OnNameChanged(const std::string& discPath, const std::string& view,
                             const std::string& shownName, bool leftOut) {}
  // 4: a file was asked to leave the layout; removed false when none had that disc path.
  virtual void OnFileRemoved(const std::string& discPath, const std::string& sourcePath,
                             bool removed) {}
  // 5: an added item took the disc path of one already laid out (whose source is the fourth
  // text); the later one stays.
  virtual void OnItemReplaced(const std::string& name, const std::string& discPath,
                              const std::string& sourcePath, const std::string& previousSource,
                              bool isFolder, double date, long size) {}
  // 6: the layout was emptied.
  virtual void OnLayoutCleared() {}
  // 7: a link inside the added folder; it is laid out as what it points to unless the handler
  // sets *include to false.
  virtual void OnLinkFound(const std::string& discPath, const std::string& link,
                           const std::string& target, bool* include) {}
  virtual void OnClosingDisc() {}     // 8
  virtual void OnClosingSession() {}  // 9
  virtual void OnEraseStarted() {}    // 10
  virtual void OnEraseFinished() {}   // 11
  virtual void OnWriteCancelled() {}  // 12
  // 14: the drive writes the lead-in, or the gap before the data.
  virtual void OnWritingLeadIn() {}
  // 15: the drive closes the track.
  virtual void OnClosingTrack() {}
  // 16: 0 blocks written marks the start of a track.
  virtual void OnTrackProgress(long track, long blocksWritten, long trackBlocks) {}
  // 17: the fill of the drive's buffer in percent while it writes.
  virtual void OnBufferLevel(long percent) {}
  // 18: kind 3 is a device error with a code 1000..1053.
  virtual void OnWriteError(long kind, long deviceCode, const std::string& text,
                            const std::string& text2) {}
  // 19: an ISO image file grows: its path, blocks written, blocks in all, percent.
  virtual void OnImageProgress(const std::string& path, long blocksWritten, long totalBlocks,
                               long percent) {}
  // 20: a file's data went into the image: its disc path, its number (from 1), its size.
  virtual void OnIsoFileWritten(const std::string& name, long number, long value) {}
  // 21: a message of the disc libraries (severity kSeverity*, text, the library's code).
  virtual void OnMessage(long severity, const std::string& text, long code) {}
  // 22: percentage of file caching or of ISO image creation; 0 at the start.
  virtual void OnPercent(short percent) {}
};

// Medium codes of GetMediaType.
enum MediaType : long {
  kMediaDvdRw = 3,
  kMediaDvdPlusRw = 9,
  kMediaCdRw = 253,
  kMediaNone = 254,
  kMediaCd = 255,
  kMediaOtherDvd = 1,
};
// Feature code of buffer under-run protection.
inline constexpr long kFeatureBurnProof = 36;
// Severities of OnMessage.
inline constexpr long kSeverityWarning = 1;
inline constexpr long kSeverityError = 2;

class IDiscWriter {
 public:
  virtual ~IDiscWriter() = default;

  // The event target is not owned; null drops events.
  virtual void SetEventTarget(CDiscWriterEvents* target) = 0;
  // Puts the writer into the state a publish run starts from: no layout, no notes, defaults.
  virtual void Initialize() = 0;

  virtual void SetVolumeId(const std::string& id) = 0;
  virtual void SetCacheFileData(bool cache) = 0;
  // True keeps the files' own times; false gives every file the time of the write.
  virtual void SetKeepFileTimes(bool keep) = 0;

  virtual long GetDriveCount() = 0;
  virtual std::string GetDriveName(long index) = 0;
  virtual std::string GetDriveVendor(long index) = 0;
  virtual std::string GetDriveProduct(long index) = 0;
  virtual bool CanWrite(long index) = 0;
  // Why the drive list lacks the drives of this computer (the search failed or did not end in
  // time); empty when it holds them. The list waits for the search when first asked.
  virtual std::string GetDriveScanError() { return {}; }
  // Makes the drive the current one (grabs it); false when it cannot be used.
  virtual bool SelectDrive(long index) = 0;
  virtual bool ReleaseAfterWrite(bool eject) = 0;
  virtual long GetMediaType() = 0;
  virtual long IsNotBlank() = 0;
  virtual bool HasFeature(long code) = 0;
  virtual bool SetBurnProof(bool on) = 0;
  // Highest write speed for the medium in KB/s; 0 when the drive gives none.
  virtual long GetMaxWriteSpeed() = 0;
  virtual bool SetWriteSpeed(long kbPerSecond) = 0;

  // Adds everything matching the pattern ("folder/*.*": sub-folders and empty folders
  // included; a mask takes matching files only) below discFolder ("\\" is the disc's root).
  [[nodiscard]] virtual bool AddFiles(const std::string& discFolder,
                                      const std::string& sourcePattern) = 0;
  // Blank-separated masks ("*" and "?", without regard to case) of the names, files and
  // folders, that the following adds leave out; a folder left out is not entered, a link left
  // out is not looked at. Initialize clears them.
  virtual void SetExcludedNames(const std::string& masks) = 0;
  // Removes one file by its disc path ("\\thumbs.db"), without regard to case.
  [[nodiscard]] virtual bool RemoveFile(const std::string& discPath) = 0;

  // Writes the layout as an ISO image file; returns when it is complete. The file gets the
  // mode a new file of the user gets (0666 less the umask); a failed or cancelled image
  // leaves no file, and an older file at the path stays until the new one is whole.
  [[nodiscard]] virtual bool WriteIsoImage(const std::string& path) = 0;
  // Starts writing the layout to the current drive; the events report the rest. The write
  // completes (event 13) only once the drive took every block, and a pseudo-drive's file reads
  // back as written; otherwise event 18 says why.
  [[nodiscard]] virtual bool StartWrite() = 0;
  [[nodiscard]] virtual bool Erase(bool fast) = 0;
  // Stops a running write (event 12 follows) or ISO image.
  virtual void Abort() = 0;
  // True while a disc write or erase runs.
  virtual bool IsBusy() const = 0;
  // The last failure's text.
  virtual std::string GetLastError() const = 0;
  // What the last image or disc changed or left out for some reader, and the libraries'
  // warnings, one sentence each; emptied by Initialize.
  virtual std::vector<std::string> GetNotes() const = 0;
};

// The writer over libburn and libisofs. The extra addresses are offered after the scanned
// drives (tests give "stdio:" files); scanDrives false lists only them. The scan starts here
// and runs on while the caller goes on.
std::unique_ptr<IDiscWriter> CreateDiscWriter(const std::vector<std::string>& extraAddresses = {},
                                              bool scanDrives = true);

}  // namespace platform
