// A new author's first project made with the keyboard alone, from a fresh start to a saved file:
// each key is typed on the real keyboard once the window it is meant for has it.
#include <gtest/gtest.h>
#include <wx/bookctrl.h>
#include <wx/propdlg.h>
#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wx/toplevel.h>
#include <wx/uiaction.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "document/DesignDoc.h"
#include "document/KivraMenuPage.h"
#include "foundation/XmlDocument.h"
#include "objects/KivraBaseObject.h"
#include "platform/profile/Registry.h"
#include "resources/ShellListCtrl.h"
#include "resources/pickers/SelectFileDlg.h"
#include "scripting/CodeEditorWnd.h"
#include "settings/NewProjectDlg.h"
#include "shell/WelcomeDlg.h"
#include "tests/shell/ShellFixture.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kLine = "Dialog.Message(\"Kiosk\", \"Hello\")";

// True when the window on the screen has the keyboard: the toolkit names the focus inside a new
// window before the window manager has handed that window the keyboard, which a slow build sees.
bool HasKeys(wxWindow* window) {
  auto* top = dynamic_cast<wxTopLevelWindow*>(wxGetTopLevelParent(window));
  return kwtest::IsOnScreen(window) && kwtest::HasFocusWithin(window) && top && top->IsActive();
}

// The modal dialog of that class on the screen with the keyboard in it.
template <class T>
T* ActiveModal() {
  for (wxWindow* w : wxTopLevelWindows) {
    auto* dlg = dynamic_cast<T*>(w);
    if (dlg && dlg->IsModal() && HasKeys(dlg)) return dlg;
  }
  return nullptr;
}

bool AnyModal() {
  for (wxWindow* w : wxTopLevelWindows)
    if (auto* dlg = dynamic_cast<wxDialog*>(w); dlg && dlg->IsModal()) return true;
  return false;
}

// One step of the author's: the key goes out once the program is ready for it.
struct SStep {
  const char* what;  // what the step waits for, named in a failure
  std::function<bool()> ready;
  std::function<void()> type;
};

class UiKeysAlone : public kwtest::ShellFixture {
 protected:
  void SetUp() override {
    ShellFixture::SetUp();
    if (!kwtest::HaveDisplay()) GTEST_SKIP() << "needs a display";
    // A person's keys go where the window manager puts the keyboard; without one no window that
    // opens gets it.
    if (!kwtest::HaveWindowManager()) GTEST_SKIP() << "needs a window manager";
  }
  CDesignDoc& Doc() { return *shell.GetDocument(); }
  // The frame, with no dialog over it and the keyboard in it.
  bool FrameHasKeys() {
    CMainFrame* frame = shell.GetFrame();
    return frame && !AnyModal() && HasKeys(frame);
  }
  CKivraBaseObject* OnlyObject() {
    CKivraMenuPage* page = shell.GetDocument() ? Doc().GetCurrentPage() : nullptr;
    return page && page->Objects.size() == 1 ? page->Objects.front().get() : nullptr;
  }

  // What a failed step saw: the project, the dialogs up and where the keyboard was.
  std::string State() {
    std::string state = "project \"" + (shell.GetDocument() ? Doc().GetPathName() : "") + "\"";
    for (wxWindow* w : wxTopLevelWindows)
      if (auto* dlg = dynamic_cast<wxDialog*>(w); dlg && dlg->IsModal())
        state += ", dialog \"" + dlg->GetTitle().ToStdString(wxConvUTF8) + "\"";
    wxWindow* focus = wxWindow::FindFocus();
    state += ", focus " + (focus ? focus->GetClassInfo()->GetClassName() + wxString(" in ") +
                                       wxGetTopLevelParent(focus)->GetLabel()
                                 : wxString("nowhere"))
                              .ToStdString(wxConvUTF8);
    if (CMainFrame* frame = shell.GetFrame())
      state += kwtest::IsOnScreen(frame) ? ", frame on the screen" : ", frame not on the screen";
    return state;
  }

  // Runs the steps from a timer, since every dialog runs a modal loop of its own; the name of
  // the step that never became ready, or empty.
  std::string Run(std::vector<SStep>& steps, const std::function<void()>& start) {
    size_t next = 0;
    std::string stuck;
    auto since = std::chrono::steady_clock::now();
    wxTimer timer;
    timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
      if (next >= steps.size()) return;
      if (!stuck.empty()) {
        // What is left open is ended, also what comes up after, so that the test reports
        // instead of hanging.
        for (wxWindow* w : wxTopLevelWindows)
          if (auto* dlg = dynamic_cast<wxDialog*>(w); dlg && dlg->IsModal())
            dlg->EndModal(wxID_CANCEL);
        return;
      }
      if (steps[next].ready()) {
        steps[next].type();
        ++next;
        since = std::chrono::steady_clock::now();
      } else if (std::chrono::steady_clock::now() - since > std::chrono::seconds(20)) {
        stuck = std::string(steps[next].what) + " (" + State() + ")";
      }
    });
    timer.Start(40);
    start();
    kwtest::WaitFor([&] { return next == steps.size() || !stuck.empty(); },
                    std::chrono::seconds(150));
    timer.Stop();
    if (stuck.empty() && next < steps.size()) stuck = steps[next].what;
    return stuck;
  }

  wxUIActionSimulator sim;
};

TEST_F(UiKeysAlone, FromTheWelcomeToASavedProjectWithAButtonAndItsScript) {
  const std::string projects = Dir() + "/Projects";
  const std::string file = projects + "/Kiosk/Kiosk.kw6";
  CSelectFileDlg* chooser = nullptr;
  wxPropertySheetDialog* sheet = nullptr;
  CQXCodeEditorWnd* editor = nullptr;
  auto press = [this](int key, int modifiers = wxMOD_NONE) {
    return [this, key, modifiers] { sim.Char(key, modifiers); };
  };
  std::vector<SStep> steps = {
      {"the Welcome window, with the test's projects folder",
       [&] {
         return ActiveModal<CWelcomeDlg>() && Doc().m_preferences.ProjectBaseFolder == projects;
       },
       press(WXK_RETURN)},  // Create a new project
      {"the New Project window with its name selected",
       [] {
         auto* dlg = ActiveModal<CNewProjectDlg>();
         wxTextCtrl* name = dlg ? dlg->GetNameEdit() : nullptr;
         return name && wxWindow::FindFocus() == name && !name->IsEmpty() &&
                name->GetStringSelection() == name->GetValue();
       },
       [&] { sim.Text("Kiosk"); }},
      {"the typed name",
       [] {
         auto* dlg = ActiveModal<CNewProjectDlg>();
         return dlg && dlg->GetNameEdit()->GetValue() == "Kiosk";
       },
       press(WXK_RETURN)},  // Create Project, with the first template chosen
      {"the new project open in the frame",
       [&] { return Doc().GetPathName() == file && FrameHasKeys(); },
       press('1', wxMOD_CONTROL)},  // Object > Button
      // The list reads its folder in the background: a key that comes before its files finds
      // nothing to move to.
      {"the button file chooser with its files listed and its list focused",
       [&] {
         chooser = ActiveModal<CSelectFileDlg>();
         CSelFileShellListCtrl* list = chooser ? chooser->GetActiveList() : nullptr;
         return list && !list->IsFilling() && list->Model().RowCount() > 0 &&
                kwtest::HasFocusWithin(list);
       },
       press(WXK_DOWN)},
      {"a button file chosen",
       [&] {
         return ActiveModal<CSelectFileDlg>() == chooser &&
                chooser->GetActiveList()->GetFirstSelectedItem() != nullptr;
       },
       press(WXK_RETURN)},
      {"the button on the page, selected",
       [&] {
         CKivraBaseObject* button = OnlyObject();
         return button && Doc().GetCurrentPage()->IsObjectSelected(button) && FrameHasKeys();
       },
       press(WXK_RETURN, wxMOD_CONTROL)},  // Object > Properties
  };
  // Ctrl+Page Down goes from tab to tab up to Script.
  static constexpr const char* kTabs[] = {"the first tab of Button Properties",
                                          "the second tab of Button Properties",
                                          "the third tab of Button Properties"};
  // The first key goes once the sheet stands where the window manager and its placement put
  // it: a key pressed while a new window is still being placed is lost.
  wxRect sheetRect;
  int stillTicks = 0;
  for (int tab = 0; tab < 3; ++tab) {
    steps.push_back({kTabs[tab],
                     [&sheet, &sheetRect, &stillTicks, tab] {
                       sheet = ActiveModal<wxPropertySheetDialog>();
                       if (!sheet) return false;
                       const wxRect now = sheet->GetScreenRect();
                       stillTicks = now == sheetRect ? stillTicks + 1 : 0;
                       sheetRect = now;
                       return sheet->GetTitle().StartsWith("Button Properties") &&
                              sheet->GetBookCtrl()->GetSelection() == tab &&
                              (tab > 0 || stillTicks >= 5);
                     },
                     press(WXK_PAGEDOWN, wxMOD_CONTROL)});
  }
  const std::vector<SStep> rest = {
      {"the script editor of Script with the keyboard",
       [&] {
         editor = dynamic_cast<CQXCodeEditorWnd*>(wxWindow::FindFocus());
         wxBookCtrlBase* book = sheet->GetBookCtrl();
         return ActiveModal<wxPropertySheetDialog>() == sheet && editor &&
                book->GetPageText(size_t(book->GetSelection())) == "Script";
       },
       [&] { sim.Text(kLine); }},
      {"the typed line, with no completion list open",
       [&] {
         return wxWindow::FindFocus() == editor && editor->GetText() == kLine &&
                !editor->AutoCompActive();
       },
       press('o', wxMOD_ALT)},  // OK
      {"the sheet closed with the script kept",
       [&] {
         CKivraBaseObject* button = OnlyObject();
         return button && button->GetEventScript("On Click") == kLine && FrameHasKeys();
       },
       press('s', wxMOD_CONTROL)},  // File > Save
      {"the project saved", [&] { return !Doc().IsModified() && fs::exists(file); }, [] {}},
  };
  steps.insert(steps.end(), rest.begin(), rest.end());

  // The projects folder is the test's, as an installer sets it for the first start.
  ASSERT_TRUE(platform::registry::SetValue(
      platform::registry::CurrentUser, "Software\\Corvana\\Kivra Workshop 6.0",
      "InstallProjectsFolder", platform::registry::Value::FromString(projects)));
  const std::string stuck = Run(steps, [&] { ASSERT_TRUE(shell.Start({})); });
  ASSERT_EQ(stuck, "") << "the keys stopped at this step";

  // The file, read on its own, holds the page's one button and its script.
  CXmlDocument xml;
  ASSERT_TRUE(xml.LoadFromFile(file)) << xml.GetErrorText();
  ASSERT_TRUE(xml.FindElement("DocumentData/Page/Object"));
  ASSERT_TRUE(xml.EnterElement());
  EXPECT_EQ(xml.FindElementData("Type"), "0");  // a button
  EXPECT_EQ(xml.FindElementData("Name"), "Button1");
  std::string script;
  while (xml.FindElement("Event")) {
    ASSERT_TRUE(xml.EnterElement());
    const bool click = xml.FindElementData("Name") == "On Click";
    if (click) script = xml.FindElementData("Script");
    ASSERT_TRUE(xml.LeaveElement());
    if (click) break;
  }
  EXPECT_EQ(script, kLine);
  ASSERT_TRUE(xml.LeaveElement());
  EXPECT_FALSE(xml.FindElement("Object")) << "one object only";
}

}  // namespace
