#pragma once
// The hidden window of the Publish wizard that holds the disc writer: it creates the writer,
// puts it into the state a publish run starts from, and passes each of the writer's 22 events
// on to one event target (the burn progress sink), or drops it while none is set. The wizard's
// pages reach the writer through GetControl.
#include <functional>
#include <memory>

#include <wx/window.h>

#include "platform/disc/DiscWriter.h"

class CDiscWriterHostWnd : public wxWindow {
 public:
  static constexpr int kWindowId = 8877;  // the host, a child of the wizard
  static constexpr int kControlId = 126;  // the writer the host holds

  CDiscWriterHostWnd() = default;
  ~CDiscWriterHostWnd() override;

  // Creates the writer and then the hidden child window. False, with no window made, when no
  // writer can be created; the caller then deletes the object.
  bool Create(wxWindow* parent, wxWindowID id = kWindowId);
  // The state the wizard expects before a run; also after every run and on the disc page.
  void Initialize();
  platform::IDiscWriter* GetControl() const { return m_pControl.get(); }
  // Not owned; null drops the events. The owner clears it before the target goes.
  void SetEventTarget(platform::CDiscWriterEvents* target) { m_pEventTarget = target; }
  platform::CDiscWriterEvents* GetEventTarget() const { return m_pEventTarget; }

  // Makes the writer; the default scans the drives and adds the addresses of the setting
  // "Settings"/"DiscWriterExtraDrives" (";" separated, e.g. "stdio:/tmp/disc.iso").
  static std::function<std::unique_ptr<platform::IDiscWriter>()> s_makeControl;

 private:
  // The writer's event target: each event goes on to the host's target with its arguments.
  class CForwarder : public platform::CDiscWriterEvents {
   public:
    explicit CForwarder(CDiscWriterHostWnd& host) : m_host(host) {}
    void OnWriteCompleted() override;
    void OnItemEnumerated(const std::string& name, const std::string& discPath,
                          const std::string& sourcePath, const std::string& discFolder,
                          bool isFolder, double date, long size) override;
    void OnFilesAdded(const std::string& discFolder, const std::string& sourcePattern,
                      bool succeeded) override;
    void OnNameChanged(const std::string& discPath, const std::string& view,
                       const std::string& shownName, bool leftOut) override;
    void OnFileRemoved(const std::string& discPath, const std::string& sourcePath,
                       bool removed) override;
    void OnItemReplaced(const std::string& name, const std::string& discPath,
                        const std::string& sourcePath, const std::string& previousSource,
                        bool isFolder, double date, long size) override;
    void OnLayoutCleared() override;
    void OnLinkFound(const std::string& discPath, const std::string& link,
                     const std::string& target, bool* include) override;
    void OnClosingDisc() override;
    void OnClosingSession() override;
    void OnEraseStarted() override;
    void OnEraseFinished() override;
    void OnWriteCancelled() override;
    void OnWritingLeadIn() override;
    void OnClosingTrack() override;
    void OnTrackProgress(long track, long blocksWritten, long trackBlocks) override;
    void OnBufferLevel(long percent) override;
    void OnWriteError(long kind, long deviceCode, const std::string& text,
                      const std::string& text2) override;
    void OnImageProgress(const std::string& path, long blocksWritten, long totalBlocks,
                         long percent) override;
    void OnIsoFileWritten(const std::string& name, long number, long value) override;
    void OnMessage(long severity, const std::string& text, long code) override;
    void OnPercent(short percent) override;

   private:
    platform::CDiscWriterEvents* Target() const { return m_host.m_pEventTarget; }
    CDiscWriterHostWnd& m_host;
  };

  std::unique_ptr<platform::IDiscWriter> m_pControl;
  platform::CDiscWriterEvents* m_pEventTarget = nullptr;
  CForwarder m_forwarder{*this};
};
