// The start loads the fonts its first paint uses into a font map on a thread of its own, from
// what the last start remembered, and the main thread then takes that map over. The text the
// designer measures must come out as it does without that map, on every kind of surface.
#include <filesystem>
#include <string>

#include <gtest/gtest.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/propgrid/propgrid.h>
#include <wx/settings.h>

#include "document/DesignDoc.h"
#include "objects/DesignObjectFactory.h"
#include "platform/profile/Profile.h"
#include "properties/pane/PropertiesPane.h"
#include "shell/DesignView.h"
#include "shell/PropertiesPaneHost.h"
#include "tests/shell/ScreenGrab.h"
#include "tests/shell/ShellFixture.h"
#include "tests/common/OnScreen.h"

namespace {

constexpr char kSection[] = "Startup Fonts";

// Widths and heights of a line in the interface font, its bold and its six points, on a
// widget, a window's drawing and an offscreen image, and the image's pixels with the line drawn.
std::string Measures(wxWindow& window) {
  wxFont gui = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
  const wxFont fonts[] = {gui, gui.Bold(), wxFont(gui).Scaled(0.6f)};
  const wxString text = "Page 12: NO SEL, 0 MB";
  std::string out;
  auto add = [&out](const wxSize& size) {
    out += std::to_string(size.x) + "x" + std::to_string(size.y) + " ";
  };
  wxClientDC windowDc(&window);
  for (const wxFont& font : fonts) {
    add(window.GetTextExtent(text));
    window.SetFont(font);
    add(window.GetTextExtent(text));
    windowDc.SetFont(font);
    add(windowDc.GetTextExtent(text));
    wxBitmap bitmap(200, 30, 24);
    {
      wxMemoryDC imageDc(bitmap);
      imageDc.SetBackground(*wxWHITE_BRUSH);
      imageDc.Clear();
      imageDc.SetFont(font);
      add(imageDc.GetTextExtent(text));
      imageDc.SetTextForeground(*wxBLACK);
      imageDc.DrawText(text, 2, 2);
    }
    const wxImage image = bitmap.ConvertToImage();
    size_t ink = 0, sum = 0;
    for (int i = 0; i < image.GetWidth() * image.GetHeight() * 3; ++i) {
      ink += image.GetData()[i] < 128;
      sum = sum * 31 + image.GetData()[i];
    }
    out += "ink " + std::to_string(ink) + " sum " + std::to_string(sum) + " ";
  }
  return out;
}

// A window as the display shows it once its paint has settled.
std::string OnScreen(CMainFrame& frame, wxWindow& window) {
  const wxRect area(window.GetScreenPosition(), window.GetSize());
  std::string last, now;
  kwtest::WaitFor([&] {
    frame.Update();
    wxYield();
    const wxImage image = kwtest::GrabScreen(area);
    if (!image.IsOk()) return false;
    now.assign(reinterpret_cast<const char*>(image.GetData()),
               size_t(image.GetWidth()) * image.GetHeight() * 3);
    const bool settled = now == last;
    last = now;
    return settled;
  });
  size_t ink = 0;
  for (unsigned char c : now) ink += c < 96;
  return std::to_string(std::hash<std::string>()(now)) + " ink " + std::to_string(ink);
}

// The property grid (bold category names and plain values, through the toolkit's window
// drawing) and the design view (the page's objects, drawn offscreen in the project's fonts).
std::string PanesOnScreen(CMainFrame& frame) {
  CPropertiesPane* pane = GetPropertiesPane(frame);
  if (!pane || !pane->Grid() || !g_pDesignView) return "no grid or view";
  return "grid " + OnScreen(frame, *pane->Grid()) + " view " + OnScreen(frame, *g_pDesignView);
}

// A project whose first page shows text in several fonts: a button, a label, a paragraph.
std::string WriteProjectWithText(const std::string& folder) {
  std::filesystem::create_directories(folder + "/CD_Root");
  CDesignDoc doc(KW_APP_DIR);
  auto page = std::make_unique<CKivraMenuPage>();
  page->Name = "Main";
  for (int32_t kind : {DOT_BUTTON, DOT_LABEL, DOT_PARAGRAPH}) {
    auto o = CreateObjectOfType(kind);
    o->Name = page->MakeUniqueObjectName(kind);
    o->Left = 10 + 120 * int32_t(page->Objects.size());
    o->Top = 20;
    o->Right = o->Left + 110;
    o->Bottom = o->Top + 90;
    page->Objects.push_back(std::move(o));
  }
  doc.InsertPageAt(page, 0, false);
  const std::string path = folder + "/Text.kw6";
  EXPECT_TRUE(doc.SaveProjectXml(path, true)) << doc.GetLastFileError();
  return path;
}

class StartupFontsTest : public kwtest::DemoProjectShellFixture {
 protected:
  void SetUp() override {
    kwtest::DemoProjectShellFixture::SetUp();
    // The toolkit learns the size of a window manager's frame from the first window it shows and
    // sizes that one again, which moves the page in the view by a pixel: every start compared
    // here comes up as a later one.
    if (kwtest::HaveWindowManager()) {
      auto* first = new wxFrame(nullptr, wxID_ANY, "first", wxPoint(0, 0), wxSize(200, 100));
      EXPECT_TRUE(kwtest::ShowOnScreen(first));
      first->Destroy();
      kwtest::WaitFor([] { return wxTopLevelWindows.IsEmpty(); });
    }
  }
  // One start and its end, as the designer runs them, by a shell of its own; what its text
  // measured.
  std::string StartAndMeasure() {
    CDesignShell start;
    start.m_strCrashReportPath = Dir() + "/crash-report.txt";
    start.m_bShowSplash = false;
    start.runWelcome = shell.runWelcome;
    EXPECT_TRUE(start.Start({project}));
    CMainFrame* frame = start.GetFrame();
    EXPECT_TRUE(frame && kwtest::WaitFor([&] {
                  return start.GetDocument()->GetPathName() == project;
                }));
    std::string measures;
    if (frame) {
      EXPECT_TRUE(kwtest::WaitUntilOnScreen(frame));
      // Fonts are compared, not the frame's placement: under a window manager a start can come
      // up a pixel wider than the last, which moves the centred page in the view.
      const wxSize client(1000, 640);
      frame->SetClientSize(client);
      EXPECT_TRUE(kwtest::WaitFor([&] {
        wxYield();
        return frame->GetClientSize() == client;
      }));
      measures = PanesOnScreen(*frame);
      auto* probe = new wxWindow(frame, wxID_ANY);
      measures += " " + Measures(*probe);
      frame->GetHooks().canClose = nullptr;
      frame->Destroy();
      kwtest::WaitFor([] { return g_pMainFrame == nullptr; });
    }
    start.Stop();
    Restart();
    return measures;
  }
  static std::string Kept(const char* entry) {
    return platform::profile::GetString(kSection, entry, "");
  }
};

TEST_F(StartupFontsTest, AStartFromTheFontsTheLastStartKeptMeasuresTextAsTheFirstStart) {
  KW_REQUIRE_DISPLAY();
  project = WriteProjectWithText(Dir() + "/Text");
  const std::string first = StartAndMeasure();
  // The first start finds nothing kept and keeps what it used.
  const std::string gui = Kept("Interface");
  EXPECT_FALSE(gui.empty());
  EXPECT_FALSE(Kept("Captions").empty());
  const std::string widgetOptions = Kept("Widget Options");
  EXPECT_FALSE(widgetOptions.empty());
  // The page's objects draw in fonts of their own, each kept once.
  const std::string page1 = Kept("Page Font 1"), page2 = Kept("Page Font 2");
  EXPECT_FALSE(page1.empty());
  EXPECT_FALSE(page2.empty());
  EXPECT_NE(page1, page2);

  EXPECT_EQ(StartAndMeasure(), first);
  EXPECT_EQ(Kept("Interface"), gui);
  EXPECT_EQ(Kept("Widget Options"), widgetOptions);
  EXPECT_EQ(Kept("Page Font 1"), page1);
  EXPECT_EQ(Kept("Page Font 2"), page2);
}

// A profile damaged or written by another desktop: the start loads what it can, measures as
// always, and keeps what it really used.
TEST_F(StartupFontsTest, FontsKeptWrongOrDamagedChangeNothingAndAreReplaced) {
  KW_REQUIRE_DISPLAY();
  project = WriteProjectWithText(Dir() + "/Text");
  const std::string first = StartAndMeasure();
  const std::string gui = Kept("Interface");
  const std::string widgetOptions = Kept("Widget Options");
  const std::string page1 = Kept("Page Font 1");
  const struct {
    const char* gui;
    const char* caption;
    const char* widgetOptions;
    const char* page;
  } kCases[] = {
      {"Serif Bold Italic 23", "Monospace 4", "1 2 4 1 144", "Serif Italic 30"},
      {"", "", "", ""},
      {"@@@ 99999", "%%", "9 9 9 9 -1", "@@@"},
      {"Sans 99999", "Sans Bold 1000", "2 0 3 2 96", "Sans 99999"},
      {"Sans 40px", "Sans 10 @wght=900", "2 0 3 2 96", "Sans 10 @wght=900"},
      {"Sans 10", "Sans 8", "2 0 3 2 nan", "Sans 40px"},
      {"Sans 10", "Sans 8", "2 0 3", "Sans Bold 0"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::string(c.gui) + " | " + c.caption + " | " + c.widgetOptions + " | " + c.page);
    ASSERT_TRUE(platform::profile::WriteString(kSection, "Interface", c.gui));
    ASSERT_TRUE(platform::profile::WriteString(kSection, "Captions", c.caption));
    ASSERT_TRUE(platform::profile::WriteString(kSection, "Widget Options", c.widgetOptions));
    ASSERT_TRUE(platform::profile::WriteString(kSection, "Page Font 1", c.page));
    Restart();
    // The toolkit says on the error output when a font it was given fails its drawing.
    testing::internal::CaptureStderr();
    const std::string measures = StartAndMeasure();
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(measures, first);
    EXPECT_EQ(said.find("drawing failure"), std::string::npos) << said;
    EXPECT_EQ(said.find("Pango-WARNING"), std::string::npos) << said;
    EXPECT_EQ(Kept("Interface"), gui);
    EXPECT_EQ(Kept("Widget Options"), widgetOptions);
    EXPECT_EQ(Kept("Page Font 1"), page1);
  }
}

}  // namespace
