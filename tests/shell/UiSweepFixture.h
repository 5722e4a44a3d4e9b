#pragma once
// The sweep of the real frame: kws60 started in the test's application on a project that
// holds every kind of object, the Slider plug-in, a menu bar, background music and a page that
// a script names. Whatever comes up while the sweep runs is answered as by an author who
// changes nothing: each modal dialog is cancelled once it shows, each message box answered
// Cancel or No, each context menu closed with Escape, and nothing is started outside the test.
// A step that does not come back within ten seconds ends the test program with the step's
// name, instead of hanging until the runner's time-out.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/colordlg.h>
#include <wx/dialog.h>
#include <wx/eventfilter.h>
#include <wx/fontdlg.h>
#include <wx/image.h>
#include <wx/menu.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>
#include <wx/timer.h>
#include <wx/toplevel.h>
#include <wx/uiaction.h>

#include "document/DesignDoc.h"
#include "document/KivraMenuPage.h"
#include "document/MediaEditorManager.h"
#include "document/PreviewProcess.h"
#include "objects/DesignObjectFactory.h"
#include "objects/DesignObjectType.h"
#include "objects/KivraButtonObject.h"
#include "objects/KivraImageObject.h"
#include "objects/KivraPluginObject.h"
#include "platform/framework/Prompt.h"
#include "platform/shell/Shell.h"
#include "shell/CommandBars.h"
#include "shell/DesignView.h"
#include "shell/HelpCommands.h"
#include "shell/MainFrame.h"
#include "shell/WelcomeDlg.h"
#include "tests/common/GuiTest.h"
#include "tests/common/OnScreen.h"
#include "tests/shell/ProjectFixture.h"
#include "tests/shell/ShellFixture.h"

namespace kwtest {

// Message boxes answered as by an author who changes nothing: Cancel where the box has it,
// else No, else its one button. Text prompts are cancelled.
class CSweepPrompt : public platform::IPrompt {
 public:
  platform::MessageAnswer ShowMessage(const platform::MessageRequest& request) override {
    using B = platform::MessageButtons;
    using A = platform::MessageAnswer;
    messages.push_back(request.text);
    switch (request.buttons) {
      case B::Ok: return A::Ok;
      case B::YesNo: return A::No;
      case B::AbortRetryIgnore: return A::Abort;
      default: return A::Cancel;
    }
  }
  bool PromptText(const platform::TextPromptRequest& request, std::string&) override {
    messages.push_back(request.label);
    return false;
  }
  std::vector<std::string> messages;
};

// Cancels every modal dialog once it is up and closes every popup menu once it has opened.
// The toolkit's message, colour and font dialogs run the desktop's own loop, which no wx event
// reaches: they are answered before they show. A dialog a test wants to handle itself is
// handed to `answer` first (true: handled).
class CSweepCloser : public wxModalDialogHook, public wxEventFilter {
 public:
  CSweepCloser() {
    Register();
    wxEvtHandler::AddFilter(this);
    m_timer.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { Tick(); });
    m_timer.Start(40);
  }
  ~CSweepCloser() override {
    m_timer.Stop();
    wxEvtHandler::RemoveFilter(this);
    Unregister();
  }

  std::function<bool(wxDialog&)> answer;
  std::vector<std::string> dialogs;  // the titles of the dialogs that came up
  int menusOpened = 0;
  int menusClosed = 0;

  int FilterEvent(wxEvent& event) override {
    const wxEventType type = event.GetEventType();
    if (type == wxEVT_MENU_OPEN) {
      ++menusOpened;
      m_menuTicks = 0;
      m_menuOpen = true;
    } else if (type == wxEVT_MENU_CLOSE) {
      ++menusClosed;
      m_menuOpen = false;
    }
    return Event_Skip;
  }

 protected:
  int Enter(wxDialog* dialog) override {
    dialogs.push_back(dialog->GetTitle().ToStdString(wxConvUTF8));
    if (auto* box = dynamic_cast<wxMessageDialogBase*>(dialog)) {
      const long style = box->GetMessageDialogStyle();
      return style & wxCANCEL ? wxID_CANCEL : style & wxYES_NO ? wxID_NO : wxID_OK;
    }
    if (dynamic_cast<wxColourDialog*>(dialog) || dynamic_cast<wxFontDialog*>(dialog))
      return wxID_CANCEL;
    m_open.push_back({dialog, 0});
    return wxID_NONE;
  }
  void Exit(wxDialog* dialog) override {
    std::erase_if(m_open, [dialog](const Open& o) { return o.dialog == dialog; });
  }

 private:
  struct Open {
    wxDialog* dialog;
    int ticks;              // since it was first seen up
    bool answered = false;  // the test took it over
  };
  void Tick() {
    // Escape, as the author closes it; again if the first one went astray.
    if (m_menuOpen && ++m_menuTicks % 25 == 3) wxUIActionSimulator().Char(WXK_ESCAPE);
    if (m_open.empty()) return;
    Open& top = m_open.back();
    if (!top.dialog->IsShownOnScreen()) return;
    const int ticks = ++top.ticks;
    if (top.answered) {
      // A test that failed to end its dialog must not hang the run.
      if (ticks == 200 && top.dialog->IsModal()) top.dialog->EndModal(wxID_CANCEL);
      return;
    }
    // A dialog the test waits for may fill its pages a little after it shows.
    const int cancelAt = answer ? 25 : 2;
    if (answer && ticks < cancelAt) {
      // A copy: the answer may clear itself.
      const std::function<bool(wxDialog&)> fn = answer;
      if (fn(*top.dialog)) top.answered = true;
      return;
    }
    if (ticks == cancelAt) {
      // The Cancel button, as the author presses it; a dialog without one, or whose Cancel
      // asks first and stays, is ended as its close box would.
      if (auto* cancel = dynamic_cast<wxButton*>(top.dialog->FindWindow(wxID_CANCEL))) {
        wxCommandEvent press(wxEVT_BUTTON, wxID_CANCEL);
        press.SetEventObject(cancel);
        cancel->GetEventHandler()->ProcessEvent(press);
        return;
      }
    }
    if (ticks >= cancelAt && (ticks - cancelAt) % 25 == 0 && top.dialog->IsModal())
      top.dialog->EndModal(wxID_CANCEL);
  }

  std::vector<Open> m_open;
  wxTimer m_timer;
  bool m_menuOpen = false;
  int m_menuTicks = 0;
};

// Ends the test program when a step does not return within its time: a command that blocks
// the main thread leaves no timer and no assertion to fail the test with. The time is ten
// seconds, or KW_SWEEP_STEP_SECONDS: the sanitizer run, which does everything some three times
// slower, gives thirty (scripts/test).
class CSweepWatchdog {
 public:
  CSweepWatchdog() : m_bound(Bound()), m_thread([this] { Run(); }) {}
  ~CSweepWatchdog() {
    {
      std::lock_guard hold(m_lock);
      m_stop = true;
    }
    m_wake.notify_all();
    m_thread.join();
  }
  // Steps nest (a context menu inside a dialog's command): each Begin and End gives the step
  // then running its time more.
  void Begin(const std::string& step) {
    std::printf("sweep: %s\n", step.c_str());
    std::fflush(stdout);
    {
      std::lock_guard hold(m_lock);
      m_steps.push_back(step);
      m_deadline = std::chrono::steady_clock::now() + m_bound;
    }
    m_wake.notify_all();
  }
  void End() {
    std::lock_guard hold(m_lock);
    if (!m_steps.empty()) m_steps.pop_back();
    m_deadline = std::chrono::steady_clock::now() + m_bound;
  }

 private:
  static std::chrono::seconds Bound() {
    const char* given = std::getenv("KW_SWEEP_STEP_SECONDS");
    const int seconds = given ? std::atoi(given) : 0;
    return std::chrono::seconds(seconds > 0 ? seconds : 10);
  }
  void Run() {
    std::unique_lock hold(m_lock);
    while (!m_stop) {
      if (m_steps.empty()) {
        m_wake.wait(hold);
        continue;
      }
      if (std::chrono::steady_clock::now() < m_deadline) {
        m_wake.wait_until(hold, m_deadline);
        continue;
      }
      std::fprintf(stderr, "FAILED: %s did not return within %d seconds\n",
                   m_steps.back().c_str(), int(m_bound.count()));
      std::fflush(stderr);
      std::_Exit(3);
    }
  }

  const std::chrono::seconds m_bound;
  std::mutex m_lock;
  std::condition_variable m_wake;
  std::vector<std::string> m_steps;
  std::chrono::steady_clock::time_point m_deadline;
  bool m_stop = false;
  std::thread m_thread;
};

// Begin and End of a step around a scope.
class CSweepStep {
 public:
  CSweepStep(CSweepWatchdog& watchdog, const std::string& step)
      : m_watchdog(watchdog), m_trace(__FILE__, __LINE__, step) {
    m_watchdog.Begin(step);
  }
  ~CSweepStep() { m_watchdog.End(); }
  CSweepStep(const CSweepStep&) = delete;
  CSweepStep& operator=(const CSweepStep&) = delete;

 private:
  CSweepWatchdog& m_watchdog;
  ::testing::ScopedTrace m_trace;
};

class UiSweepFixture : public ShellFixture {
 protected:
  static constexpr int32_t kKinds[] = {DOT_BUTTON,  DOT_LABEL,   DOT_PARAGRAPH, DOT_IMAGE,
                                       DOT_FLASH,   DOT_VIDEO,   DOT_WEB,       DOT_INPUT,
                                       DOT_HOTSPOT, DOT_LISTBOX, DOT_COMBOBOX,  DOT_PROGRESS,
                                       DOT_TREE};
  // The page the objects are on: neither the first nor the last, so that every page command
  // has somewhere to go.
  static constexpr int kObjectsPage = 1;
  static constexpr const char* kJump = "Page.Jump(\"Install\");";

  void SetUp() override {
    ShellFixture::SetUp();
    if (!HaveDisplay()) GTEST_SKIP() << "needs a display";
    closer = std::make_unique<CSweepCloser>();
    shell.runWelcome = [](CWelcomeDlg&) { return int(CWelcomeDlg::kCancelled); };
    // Nothing leaves the test: no browser, no help viewer, no editor, no program.
    HelpCommandHooks().openUrl = [this](const std::string& url) { return Started(url); };
    HelpCommandHooks().openPage = [this](const std::string& page) { return Started(page); };
    HelpCommandHooks().startProgram = [this](const std::vector<std::string>& argv) {
      return Started(argv.empty() ? "" : argv[0]);
    };
    HelpCommandHooks().crash = [] { ADD_FAILURE() << "the error report test crashed on Cancel"; };
    platform::shell::SetLauncher([this](const std::vector<std::string>& argv) {
      return Started(argv.empty() ? "" : argv.back()) ? 0 : -1;
    });
    CMediaEditorManager::SetLauncher([this](const std::vector<std::string>& argv) {
      return Started(argv.empty() ? "" : argv.back());
    });
    project = WriteProjectFixture(Dir() + "/Sweep", "Sweep",
                                  {{"Main", kMainPageColour},
                                   {"Objects", kSecondPageColour},
                                   {"Install", kMainPageColour}});
  }
  void TearDown() override {
    // A preview the sweep built and ran holds the runner's output open once the test is gone.
    GetPreviewProcess().Terminate();
    HelpCommandHooks() = {};
    platform::shell::SetLauncher({});
    CMediaEditorManager::SetLauncher(nullptr);
    ShellFixture::TearDown();
    closer.reset();
  }

  // The frame with the project open and filled, every pane shown; null on failure.
  CMainFrame* Start() {
    if (!shell.Start({project})) return nullptr;
    CMainFrame* frame = shell.GetFrame();
    if (!frame || !WaitFor([&] { return Doc().GetPathName() == project; })) return nullptr;
    EXPECT_TRUE(PlaceOnScreen(frame, wxRect(40, 40, 1500, 1000)));
    for (const auto& p : CMainFrame::Panes()) frame->ShowPane(p.paneId, true);
    Fill();
    frame->Raise();
    if (!WaitFor([] { return g_pDesignView && g_pDesignView->IsShownOnScreen(); })) return nullptr;
    EXPECT_TRUE(WaitUntilOnScreen(frame));
    // The panes shown above take their places over a few layouts (the window manager's answer
    // to the new size among them): pointer work starts once the view stays where it is.
    wxRect last;
    int still = 0;
    WaitFor([&] {
      Drain();
      const wxRect now = g_pDesignView->GetScreenRect();
      still = now == last ? still + 1 : 0;
      last = now;
      return still >= 3;
    });
    return frame;
  }
  CDesignDoc& Doc() { return *shell.GetDocument(); }
  CKivraMenuPage& ObjectsPage() { return *Doc().GetPage(kObjectsPage); }
  CKivraBaseObject* Object(const std::string& name) {
    return ObjectsPage().FindObjectByName(name);
  }
  std::string JumpScript() {
    CKivraBaseObject* play = Object("Play");
    return play ? play->GetEventScript("On Click") : std::string();
  }

  // The objects page current with all its objects selected, none locked, hidden or pinned.
  void SelectEverything() {
    if (Doc().GetCurrentPageIndex() != kObjectsPage) Doc().SetCurrentPage(kObjectsPage, true);
    CKivraMenuPage& page = ObjectsPage();
    for (auto& o : page.Objects) o->Locked = 0, o->VisibleAtDesignTime = 1, o->Pin = 0;
    Doc().ClearSelection(-1);
    for (auto& o : page.Objects) Doc().SelectObject(o.get(), -1);
    if (Object("Play")) Doc().SetPrimarySelection("Play", -1);
  }

  // The screen point of a page point of the current page in the design view.
  static wxPoint PageToScreen(CDesignDoc& doc, int x, int y) {
    int cx = 0, cy = 0;
    g_pDesignView->CalcScrolledPosition(doc.m_pageOriginX + x, doc.m_pageOriginY + y, &cx, &cy);
    return g_pDesignView->ClientToScreen(wxPoint(cx, cy));
  }
  // Until the window system and the program have no events left for each other.
  static void Drain() {
    WaitFor([] {
      wxTheApp->Yield(true);
      return !wxTheApp->Pending() && !wxTheApp->HasPendingEvents();
    }, std::chrono::seconds(2));
  }
  static bool PointAt(const wxPoint& target) {
    wxUIActionSimulator().MouseMove(target);
    return WaitFor([&] { return wxGetMousePosition() == target; });
  }

  // Right-clicks at a screen point and waits until the menu that opens has been closed; false
  // (with a failure) when no menu came or it stayed open.
  bool PopAndClose(const wxPoint& screen, const std::string& what) {
    CSweepStep step(watchdog, "context menu: " + what);
    const int opened = closer->menusOpened;
    if (!PointAt(screen)) {
      ADD_FAILURE() << "the pointer did not reach " << what;
      return false;
    }
    wxUIActionSimulator().MouseClick(wxMOUSE_BTN_RIGHT);
    if (!WaitFor([&] { return closer->menusOpened > opened; })) {
      ADD_FAILURE() << "no context menu came up on " << what;
      return false;
    }
    if (!WaitFor([&] { return closer->menusClosed >= closer->menusOpened; })) {
      ADD_FAILURE() << "the menu of " << what << " stayed open";
      return false;
    }
    return true;
  }

  CSweepPrompt prompt;
  platform::ScopedPrompt scopedPrompt{prompt};
  CSweepWatchdog watchdog;
  std::unique_ptr<CSweepCloser> closer;
  std::string project;
  std::vector<std::string> started;

 private:
  bool Started(const std::string& what) {
    started.push_back(what);
    return true;
  }

  // Every kind of object on the objects page, two of them grouped, the Slider plug-in among
  // them; a button whose script jumps to "Install"; a menu bar; three tracks of music; a
  // guideline for the rulers. Saved, so that the project on disk holds it too.
  void Fill() {
    CDesignDoc& doc = Doc();
    const std::string cdRoot = std::filesystem::path(project).parent_path().string() + "/CD_Root";
    std::filesystem::create_directories(cdRoot + "/Images");
    std::filesystem::create_directories(cdRoot + "/Audio");
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
    wxImage picture(40, 30);
    picture.SetRGB(wxRect(0, 0, 40, 30), 0xE0, 0x10, 0x80);
    picture.SaveFile(wxString::FromUTF8(cdRoot + "/Images/picture.png"), wxBITMAP_TYPE_PNG);
    for (const char* track : {"one", "two", "three"}) WriteSilence(cdRoot + "/Audio/" + track + ".wav");

    CKivraMenuPage& page = ObjectsPage();
    int slot = 0;
    auto place = [&slot](CKivraBaseObject& o) {
      const int column = slot % 4, row = slot / 4;
      o.Left = 20 + column * 150, o.Top = 20 + row * 70;
      o.Right = o.Left + 120, o.Bottom = o.Top + 50;
      ++slot;
    };
    for (int32_t kind : kKinds) {
      std::unique_ptr<CKivraBaseObject> o = CreateObjectOfType(kind);
      o->Name = kind == DOT_BUTTON ? std::string("Play") : page.MakeUniqueObjectName(kind);
      place(*o);
      o->RebuildEvents();
      if (kind == DOT_BUTTON) {
        static_cast<CKivraButtonObject&>(*o).Caption = "Play";
        if (CQXEvent* click = o->FindEvent("On Click")) click->Script = kJump;
      }
      if (kind == DOT_IMAGE) static_cast<CKivraImageObject&>(*o).Filename = "Images\\picture.png";
      if (kind == DOT_LABEL || kind == DOT_PARAGRAPH) o->Group = 1;
      page.Objects.push_back(std::move(o));
    }
    for (size_t i = 0; i < doc.m_objectPluginFiles.GetCount(); ++i) {
      if (doc.m_objectPluginFiles.GetAt(i).Name != "Slider") continue;
      auto slider = std::make_unique<CKivraPluginObject>();
      slider->Name = "Slider1";
      slider->DLLFile = doc.m_objectPluginFiles.GetAt(i).DllFile;
      place(*slider);
      page.Objects.push_back(std::move(slider));
    }
    EXPECT_NE(page.FindObjectByName("Slider1"), nullptr)
        << "the Slider plug-in is not installed in " << KW_APP_DIR;

    CQXMenuManager& bar = doc.m_projectInfo.MenuBar;
    bar.Enabled = 1;
    auto file = std::make_unique<CQXMenuItem>("&File", 100);
    file->SubMenu.push_back(std::make_unique<CQXMenuItem>("&Open", 101));
    file->SubMenu.push_back(std::make_unique<CQXMenuItem>("---", 102));
    file->SubMenu.push_back(std::make_unique<CQXMenuItem>("E&xit", 103));
    bar.Items.push_back(std::move(file));
    auto help = std::make_unique<CQXMenuItem>("&Help", 200);
    help->SubMenu.push_back(std::make_unique<CQXMenuItem>("&About", 201));
    bar.Items.push_back(std::move(help));
    doc.m_projectInfo.BackgroundMusic.Tracks = {"Audio\\one.wav", "Audio\\two.wav",
                                                "Audio\\three.wav"};
    doc.AddGuideline(300, true, 0, false, false, kObjectsPage);

    EXPECT_TRUE(doc.SaveProjectXml(project, true));
    doc.SetCurrentPage(kObjectsPage, true);
    doc.RefreshPageTabs();
    doc.Frame().UpdateProjectExplorer(0);
    doc.Frame().RefreshObjectBrowser();
    doc.SetUndoLevels(0);
    doc.SetUndoLevels(50);
  }
  // A tenth of a second of 8-bit mono silence.
  static void WriteSilence(const std::string& path) {
    auto le = [](std::string& s, uint32_t v, int bytes) {
      for (int i = 0; i < bytes; ++i) s.push_back(char((v >> (8 * i)) & 0xFF));
    };
    const uint32_t samples = 800;
    std::string wav = "RIFF";
    le(wav, 36 + samples, 4);
    wav += "WAVEfmt ";
    le(wav, 16, 4), le(wav, 1, 2), le(wav, 1, 2), le(wav, 8000, 4), le(wav, 8000, 4);
    le(wav, 1, 2), le(wav, 8, 2);
    wav += "data";
    le(wav, samples, 4);
    wav.append(samples, char(0x80));
    std::ofstream(path, std::ios::binary) << wav;
  }
};

}  // namespace kwtest
