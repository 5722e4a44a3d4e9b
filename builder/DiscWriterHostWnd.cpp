/*
 * Obtains a disc writer, keeps it inside a zero-size hidden window and relays what the writer
 * reports. Create takes the writer from the replaceable factory, builds the window and then
 * registers m_forwarder as the writer's event target. From then on an event goes from the writer
 * to the forwarder, which looks up the host's m_pEventTarget at that moment and calls the method
 * of the same name there. The outside target can therefore be set, swapped or cleared without
 * touching the writer's registration.
 */
#include "builder/DiscWriterHostWnd.h"

#include <wx/tokenzr.h>

#include "platform/profile/Profile.h"

namespace {

// Splits the setting at ";" and trims each piece on both sides: Trim() cuts the right end,
// Trim(false) the left. Pieces that are empty after trimming are skipped, so "stdio:/tmp/a.iso; ;
// /dev/sr1" gives two entries, not three.
std::unique_ptr<platform::IDiscWriter> MakeWriter() {
  std::vector<std::string> extra;
  wxStringTokenizer tokens(
      wxString::FromUTF8(platform::profile::GetString("Settings", "DiscWriterExtraDrives", "")), ";");
  while (tokens.HasMoreTokens())
    if (const wxString t = tokens.GetNextToken().Trim().Trim(false); !t.empty())
      extra.push_back(t.ToStdString(wxConvUTF8));
  return platform::CreateDiscWriter(extra, true);
}

}  // namespace

// Create reads this on each call, so a replacement affects hosts created afterwards. An empty
// function is allowed and makes Create return false.
std::function<std::unique_ptr<platform::IDiscWriter>()> CDiscWriterHostWnd::s_makeControl = MakeWriter;

CDiscWriterHostWnd::~CDiscWriterHostWnd() {
  // The forwarder is a member of this object, so the writer is detached from it before anything is
  // torn down; events raised during the writer's own shutdown then no longer reach the host.
  if (m_pControl) m_pControl->SetEventTarget(nullptr);
  // Members are destroyed in reverse order of declaration, which would end m_forwarder before
  // m_pControl. The explicit reset makes the writer go first.
  m_pControl.reset();
}

bool CDiscWriterHostWnd::Create(wxWindow* parent, wxWindowID id) {
  // The writer stays in a local until the window exists. If the window cannot be made, the local
  // deletes the writer on return and GetControl still gives null.
  std::unique_ptr<platform::IDiscWriter> control = s_makeControl ? s_makeControl() : nullptr;
  if (!control) return false;
  if (!wxWindow::Create(parent, id, wxDefaultPosition, wxSize(0, 0), 0, wxEmptyString)) return false;
  // wxWidgets shows a new child window by default, so it has to be hidden explicitly.
  Hide();
  m_pControl = std::move(control);
  // Done last, so a failed Create never leaves a writer pointing at this host. The writer gets the
  // forwarder rather than m_pEventTarget, which lets SetEventTarget be called before or after
  // Create.
  m_pControl->SetEventTarget(&m_forwarder);
  return true;
}

void CDiscWriterHostWnd::Initialize() {
  // Does nothing while there is no writer, that is before Create or after it failed.
  if (m_pControl) m_pControl->Initialize();
}

// ---------------------------------------------------------------------------------------------
// Each event reaches the target with its arguments in the same order, when a target is set.

void CDiscWriterHostWnd::CForwarder::OnWriteCompleted() {
  // Target() is read once for the test and again for the call, here and in the methods below, so
  // the target must not change in between.
  if (Target()) Target()->OnWriteCompleted();
}
void CDiscWriterHostWnd::CForwarder::OnItemEnumerated(const std::string& name,
                                                      const std::string& discPath,
                                                      const std::string& sourcePath,
                                                      const std::string& discFolder,
                                                      bool isFolder, double date, long size) {
  if (Target()) Target()->OnItemEnumerated(name, discPath, sourcePath, discFolder, isFolder, date, size);
}
void CDiscWriterHostWnd::CForwarder::OnFilesAdded(const std::string& discFolder,
                                                  const std::string& sourcePattern, bool succeeded) {
  if (Target()) Target()->OnFilesAdded(discFolder, sourcePattern, succeeded);
}
void CDiscWriterHostWnd::CForwarder::OnNameChanged(const std::string& discPath,
                                                   const std::string& view,
                                                   const std::string& shownName, bool leftOut) {
  if (Target()) Target()->OnNameChanged(discPath, view, shownName, leftOut);
}
void CDiscWriterHostWnd::CForwarder::OnFileRemoved(const std::string& discPath,
                                                   const std::string& sourcePath, bool removed) {
  if (Target()) Target()->OnFileRemoved(discPath, sourcePath, removed);
}
// previousSource stands where OnItemEnumerated has discFolder. Both are strings, so mixing up the
// two events would still compile.
void CDiscWriterHostWnd::CForwarder::OnItemReplaced(const std::string& name,
                                                    const std::string& discPath,
                                                    const std::string& sourcePath,
                                                    const std::string& previousSource,
                                                    bool isFolder, double date, long size) {
  if (Target())
    Target()->OnItemReplaced(name, discPath, sourcePath, previousSource, isFolder, date, size);
}
void CDiscWriterHostWnd::CForwarder::OnLayoutCleared() {
  if (Target()) Target()->OnLayoutCleared();
}
void CDiscWriterHostWnd::CForwarder::OnLinkFound(const std::string& discPath,
                                                 const std::string& link,
                                                 const std::string& target, bool* include) {
  // The one event that can carry an answer back: include is the caller's own pointer. With no
  // target set nothing is written through it, and the caller's preset value stands.
  if (Target()) Target()->OnLinkFound(discPath, link, target, include);
}
void CDiscWriterHostWnd::CForwarder::OnClosingDisc() {
  if (Target()) Target()->OnClosingDisc();
}
void CDiscWriterHostWnd::CForwarder::OnClosingSession() {
  if (Target()) Target()->OnClosingSession();
}
void CDiscWriterHostWnd::CForwarder::OnEraseStarted() {
  if (Target()) Target()->OnEraseStarted();
}
void CDiscWriterHostWnd::CForwarder::OnEraseFinished() {
  if (Target()) Target()->OnEraseFinished();
}
void CDiscWriterHostWnd::CForwarder::OnWriteCancelled() {
  if (Target()) Target()->OnWriteCancelled();
}
void CDiscWriterHostWnd::CForwarder::OnWritingLeadIn() {
  if (Target()) Target()->OnWritingLeadIn();
}
void CDiscWriterHostWnd::CForwarder::OnClosingTrack() {
  if (Target()) Target()->OnClosingTrack();
}
// Three longs in a row compile in any order, so the order must be checked by eye against the
// interface.
void CDiscWriterHostWnd::CForwarder::OnTrackProgress(long track, long blocksWritten,
                                                     long trackBlocks) {
  if (Target()) Target()->OnTrackProgress(track, blocksWritten, trackBlocks);
}
void CDiscWriterHostWnd::CForwarder::OnBufferLevel(long percent) {
  if (Target()) Target()->OnBufferLevel(percent);
}
void CDiscWriterHostWnd::CForwarder::OnWriteError(long kind, long deviceCode,
                                                  const std::string& text,
                                                  const std::string& text2) {
  if (Target()) Target()->OnWriteError(kind, deviceCode, text, text2);
}
void CDiscWriterHostWnd::CForwarder::OnImageProgress(const std::string& path, long blocksWritten,
                                                     long totalBlocks, long percent) {
  if (Target()) Target()->OnImageProgress(path, blocksWritten, totalBlocks, percent);
}
void CDiscWriterHostWnd::CForwarder::OnIsoFileWritten(const std::string& name, long number,
                                                      long value) {
  if (Target()) Target()->OnIsoFileWritten(name, number, value);
}
void CDiscWriterHostWnd::CForwarder::OnMessage(long severity, const std::string& text, long code) {
  if (Target()) Target()->OnMessage(severity, text, code);
}
void CDiscWriterHostWnd::CForwarder::OnPercent(short percent) {
  if (Target()) Target()->OnPercent(percent);
}
