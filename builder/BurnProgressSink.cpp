/*
 * Turns the disc writer's events into texts and positions on the publish view and into the outcome
 * of the run. The sink keeps no progress of its own: counts, clock values and result texts live in
 * the publish engine it points to. Earlier events prepare later ones: enumeration counts the files
 * that become the ISO progress range, and a track event with zero blocks stores the total that
 * later ones divide by. Cancellation, completion and a write error each fill the result fields and
 * then go to the finish page.
 */
#include "builder/BurnProgressSink.h"

#include <cstdio>

#include "builder/PublishEngine.h"
#include "platform/disc/DiscWriter.h"
#include "platform/framework/Prompt.h"

namespace {

// Formats that name one value ignore the second argument. The text is cut at 127 characters.
std::string Format(const char* format, long a, long b = 0) {
  char text[128];
  std::snprintf(text, sizeof text, format, a, b);
  return text;
}

}  // namespace

// Kind 3 looks its text up from the device code and ignores the text passed in; other kinds ignore
// the device code, so kind 5 with "x" gives "Writing Error: (5) x".
std::string CBurnProgressSink::WriteErrorText(long kind, long deviceCode, const std::string& text) {
  if (kind == 3) return "Device Error: (" + std::to_string(deviceCode) + ") " + GetDiscWriterErrorText(deviceCode);
  return "Writing Error: (" + std::to_string(kind) + ") " + text;
}

void CBurnProgressSink::OnItemEnumerated(const std::string&, const std::string&,
                                         const std::string&, const std::string&, bool isFolder,
                                         double, long) {
  // Folders are left out because OnIsoFileWritten uses this count as the range for its file
  // numbers.
  if (m_pSheet && m_pSheet->m_bIsoMode && !isFolder) ++m_pSheet->m_nIsoFileCount;
}

void CBurnProgressSink::OnClosingDisc() {
  if (!m_pSheet || !m_pSheet->m_bRunning) return;
  IPublishView& view = m_pSheet->View();
  view.SetStatusText("Closing Disc....");
  view.EnableProgressDetails(false, false, false);
  // Cancel stays off until the start of another track enables it again in OnTrackProgress.
  view.EnableCancel(false);
}

void CBurnProgressSink::OnClosingSession() {
  if (!m_pSheet || !m_pSheet->m_bRunning) return;
  IPublishView& view = m_pSheet->View();
  view.SetBusyCursor(true);
  view.SetStatusText("Closing Session....");
  view.EnableCancel(false);
  // The start time is stored before the flag that marks closing as under way. The three handlers
  // that end a run lower the flag.
  m_pSheet->m_closingStartTime = m_pSheet->m_clock();
  m_pSheet->m_bClosingTimerActive = 1;
}

void CBurnProgressSink::OnEraseStarted() {
  // Unlike most handlers, the erase events do not ask whether a run is active, so the flag follows
  // an erase outside a run too.
  if (m_pSheet) m_pSheet->m_bEraseDone = 0;
}

void CBurnProgressSink::OnEraseFinished() {
  if (m_pSheet) m_pSheet->m_bEraseDone = 1;
}

void CBurnProgressSink::OnWriteCancelled() {
  if (!m_pSheet || !m_pSheet->m_bRunning) return;
  m_pSheet->View().SetStatusText("Writing Cancelled.");
  m_pSheet->m_bClosingTimerActive = 0;
  // The result texts are set before the page changes, an order shared by all handlers that end the
  // run.
  m_pSheet->m_strResultTitle = "Build Failed";
  m_pSheet->m_strResultMessage = "The burn process failed.";
  m_pSheet->m_strResultDetail = "The burn process has been cancelled.";
  m_pSheet->GoToFinishPage();
}

void CBurnProgressSink::OnWriteCompleted() {
  if (!m_pSheet || !m_pSheet->m_bRunning) return;
  IPublishView& view = m_pSheet->View();
  view.SetBusyCursor(false);
  m_pSheet->m_bClosingTimerActive = 0;
  view.Pump();
  view.SetStatusText("Writing Completed....");
  // Set outright, as the last block event may have left the bar short of the end.
  view.SetProgressPos(100);
  if (platform::IDiscWriter* writer = m_pSheet->GetDiscWriter()) writer->ReleaseAfterWrite(false);
  m_pSheet->m_strResultTitle = "Build Complete";
  m_pSheet->m_strResultMessage = "The burn process completed successfully.";
  m_pSheet->m_strResultDetail.clear();
  m_pSheet->GoToFinishPage();
}

void CBurnProgressSink::OnTrackProgress(long track, long blocksWritten, long trackBlocks) {
  if (!m_pSheet || !m_pSheet->m_bRunning) return;
  IPublishView& view = m_pSheet->View();
  // Zero blocks written marks the start of a track. Only this event's total is kept; the later
  // events of the track are measured against it, whatever total they carry.
  if (blocksWritten == 0) {
    view.EnableProgressDetails(true, true, true);
    view.SetStatusText(Format("Writing Data Track (%dx)", m_pSheet->m_nSpeedMultiple));
    view.SetProgressPos(0);
    m_pSheet->m_nTrackBlockCount = trackBlocks;
    view.EnableCancel(true);
    return;
  }
  m_pSheet->UpdateElapsed();
  // With a stored total of 600, an event for 150 blocks shows "Blocks Written: 150/600" and moves
  // the bar to 25.
  view.SetBlocksText(Format("Blocks Written: %ld/%ld", blocksWritten, m_pSheet->m_nTrackBlockCount));
  view.SetTrackText(Format("Track Number: %02ld", track));
  // A progress event before any track start has nothing to divide by.
  if (m_pSheet->m_nTrackBlockCount > 0)
    view.SetProgressPos(int(double(blocksWritten) / double(m_pSheet->m_nTrackBlockCount) * 100.0));
}

void CBurnProgressSink::OnWriteError(long kind, long deviceCode, const std::string& text,
                                     const std::string&) {
  if (!m_pSheet || !m_pSheet->m_bRunning) return;
  const std::string message = WriteErrorText(kind, deviceCode, text);
  // The message is shown first and then kept as the detail for the finish page, so both carry the
  // same words.
  platform::ShowMessageBox(message, platform::MessageButtons::Ok, platform::MessageIcon::Error,
                           "Build Project");
  m_pSheet->m_bClosingTimerActive = 0;
  m_pSheet->m_strResultTitle = "Build Failed";
  m_pSheet->m_strResultMessage = "The burn process failed.";
  m_pSheet->m_strResultDetail = message;
  // With ISO mode off, enumeration and file events that still arrive are dropped.
  m_pSheet->m_bIsoMode = 0;
  m_pSheet->GoToFinishPage();
}

void CBurnProgressSink::OnIsoFileWritten(const std::string&, long number, long) {
  // Tests ISO mode rather than a running state, as OnItemEnumerated does.
  if (!m_pSheet || !m_pSheet->m_bIsoMode) return;
  IPublishView& view = m_pSheet->View();
  m_pSheet->UpdateElapsed();
  // File numbers start at 1, so the first file is the moment to set the range from the enumerated
  // count. The mask keeps the low 16 bits, which leaves counts up to 65535 unchanged.
  if (number == 1) view.SetProgressRange(m_pSheet->m_nIsoFileCount & 0xFFFF);
  view.SetProgressPos(int(number));
  view.SetBlocksText(Format("File written: %ld", number));
  view.Pump();
}

void CBurnProgressSink::OnPercent(short percent) {
  if (!m_pSheet || !m_pSheet->m_bRunning) return;
  IPublishView& view = m_pSheet->View();
  // Zero opens a phase: it sets the title, resets the bar and returns before any percentage is
  // shown. The same event serves image creation and the caching before a burn, so ISO mode picks
  // the text.
  if (percent == 0) {
    view.SetBusyCursor(true);
    view.SetStatusText(m_pSheet->m_bIsoMode ? "Creating ISO Image..." : "Caching File Data...");
    view.SetProgressPos(0);
    view.EnableProgressDetails(true, true, false);
    return;
  }
  view.SetProgressPos(percent);
  m_pSheet->UpdateElapsed();
  view.SetBlocksText(Format("Percent Complete: %ld/100", percent));
  view.Pump();
  // Takes off the busy cursor that the zero event put on; values above 100 count as finished too.
  if (percent >= 100) view.SetBusyCursor(false);
}
