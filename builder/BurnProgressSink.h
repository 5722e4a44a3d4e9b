#pragma once
// The publish wizard's receiver of the disc writer's events: progress texts and positions on
// the progress page and, for the events that end a disc write, the run's outcome. Events that
// arrive before the engine is set, or after the run has ended, are dropped.
#include <string>

#include "platform/disc/DiscWriter.h"

class CPublishEngine;

class CBurnProgressSink : public platform::CDiscWriterEvents {
 public:
  void SetSheet(CPublishEngine* sheet) { m_pSheet = sheet; }
  CPublishEngine* GetSheet() const { return m_pSheet; }

  void OnItemEnumerated(const std::string& name, const std::string& discPath,
                        const std::string& sourcePath, const std::string& extra, bool isFolder,
                        double date, long size) override;
  void OnClosingDisc() override;
  void OnClosingSession() override;
  void OnEraseStarted() override;
  void OnEraseFinished() override;
  void OnWriteCancelled() override;
  void OnWriteCompleted() override;
  void OnTrackProgress(long track, long blocksWritten, long trackBlocks) override;
  void OnWriteError(long kind, long deviceCode, const std::string& text,
                    const std::string& text2) override;
  void OnIsoFileWritten(const std::string& name, long number, long value) override;
  void OnPercent(short percent) override;

  // The message a write error shows ("Device Error: (code) text(code)" for kind 3).
  static std::string WriteErrorText(long kind, long deviceCode, const std::string& text);

 private:
  CPublishEngine* m_pSheet = nullptr;
};
