#pragma once
// The CD/DVD writer of the publish wizard: drives, media and speeds over libburn, the disc
// layout and ISO images over libisofs (one ISO source feeds a disc and a file). Its operations
// and its 22 events are the ones the publish wizard was written against; events are raised on
// the thread that calls the writer, a disc write's from a wxTimer that polls the burn status,
// so no handler runs on a libburn thread. "stdio:<path>" addresses are pseudo-drives: a disc
// write lands in that file, which makes a whole write testable without hardware.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform {

// The writer's events, numbered as the wizard knows them; every default does nothing.
class CDiscWriterEvents {
 public:
  virtual ~CDiscWriterEvents() = default;
  virtual void OnWriteCompleted() {}                                       // 13
  // A layout item was enumerated (isFolder false for a file).                // 1
  virtual void OnItemEnumerated(const std::string& name, const std::string& discPath,
                                const std::string& sourcePath, const std::string& extra,
                                bool isFolder, double date, long size) {}
  virtual void OnEvent2(const std::string&, const std::string&, bool) {}
  virtual void OnEvent3(const std::string&, const std::string&, const std::string&, bool) {}
  virtual void OnEvent4(const std::string&, const std::string&, bool) {}
  virtual void OnEvent5(const std::string&, const std::string&, const std::string&,
                        const std::string&, bool, double, long) {}
  virtual void OnEvent6() {}
  virtual void OnEvent7(const std::string&, const std::string&, const std::string&, bool*) {}
  virtual void OnClosingDisc() {}                                          // 8
  virtual void OnClosingSession() {}                                       // 9
  virtual void OnEraseStarted() {}                                         // 10
  virtual void OnEraseFinished() {}                                        // 11
  virtual void OnWriteCancelled() {}                                       // 12
  virtual void OnEvent14() {}
  virtual void OnEvent15() {}
  // 0 blocks written marks the start of a track.                             // 16
  virtual void OnTrackProgress(long track, long blocksWritten, long trackBlocks) {}
  virtual void OnEvent17(long) {}
  // Kind 3 is a device error with a code 1000..1053.                         // 18
  virtual void OnWriteError(long kind, long deviceCode, const std::string& text,
                            const std::string& text2) {}
  virtual void OnEvent19(const std::string&, long, long, long) {}
  virtual void OnIsoFileWritten(const std::string& name, long number, long value) {}  // 20
  virtual void OnEvent21(long, const std::string&, long) {}
  // Percentage of file caching or of ISO image creation; 0 at the start.      // 22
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

class IDiscWriter {
 public:
  virtual ~IDiscWriter() = default;

  // The event target is not owned; null drops events.
  virtual void SetEventTarget(CDiscWriterEvents* target) = 0;
  // Puts the writer into the state a publish run starts from: no layout, defaults.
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

  // Adds every file matching the pattern ("folder/*.*", sub-folders included) below discFolder.
  [[nodiscard]] virtual bool AddFiles(const std::string& discFolder,
                                      const std::string& sourcePattern) = 0;
  // Removes one file by its disc path ("\\thumbs.db").
  [[nodiscard]] virtual bool RemoveFile(const std::string& discPath) = 0;

  // Writes the layout as an ISO image file; returns when it is complete. A failed or
  // cancelled image leaves no file.
  [[nodiscard]] virtual bool WriteIsoImage(const std::string& path) = 0;
  // Starts writing the layout to the current drive; the events report the rest.
  [[nodiscard]] virtual bool StartWrite() = 0;
  [[nodiscard]] virtual bool Erase(bool fast) = 0;
  // Stops a running write (event 12 follows) or ISO image.
  virtual void Abort() = 0;
  // True while a disc write or erase runs.
  virtual bool IsBusy() const = 0;
  // The last failure's text.
  virtual std::string GetLastError() const = 0;
};

// The writer over libburn and libisofs. The extra addresses are offered after the scanned
// drives (tests give "stdio:" files); scanDrives false lists only them.
std::unique_ptr<IDiscWriter> CreateDiscWriter(const std::vector<std::string>& extraAddresses = {},
                                              bool scanDrives = true);

}  // namespace platform
