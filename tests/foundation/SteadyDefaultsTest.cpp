// A control's default look is asked of the toolkit once, and again after the system's colours
// change; device contexts made on it in between ask nothing.
#include <memory>

#include <wx/aui/auibar.h>
#include <wx/dcclient.h>
#include <wx/frame.h>

#include "foundation/SteadyDefaults.h"
#include "tests/common/GuiTest.h"

namespace {

// Counts the questions that reach the toolkit.
class CCountingWindow : public wxWindow {
 public:
  wxVisualAttributes GetDefaultAttributes() const override {
    ++asked;
    return wxWindow::GetDefaultAttributes();
  }
  mutable int asked = 0;
};

}  // namespace

TEST(SteadyDefaults, TheToolkitIsAskedOnceUntilTheSystemColoursChange) {
  KW_REQUIRE_DISPLAY();
  std::unique_ptr<wxFrame> frame(new wxFrame(nullptr, wxID_ANY, "steady"));
  auto* window = new CSteadyDefaults<CCountingWindow>;
  ASSERT_TRUE(window->Create(frame.get(), wxID_ANY));
  const int afterCreate = window->asked;
  EXPECT_LE(afterCreate, 1);
  const wxVisualAttributes first = window->GetDefaultAttributes();
  for (int i = 0; i < 3; ++i) {
    wxClientDC dc(window);
    EXPECT_EQ(dc.GetFont(), window->GetFont());
    EXPECT_EQ(dc.GetTextForeground(), window->GetForegroundColour());
  }
  EXPECT_EQ(window->asked, 1);
  wxSysColourChangedEvent changed;
  changed.SetEventObject(window);
  window->GetEventHandler()->ProcessEvent(changed);
  const wxVisualAttributes again = window->GetDefaultAttributes();
  EXPECT_EQ(window->asked, 2);
  EXPECT_EQ(again.font, first.font);
  EXPECT_EQ(again.colFg, first.colFg);
  EXPECT_EQ(again.colBg, first.colBg);
}

// What the start's toolbars get is what the toolkit gives a toolbar of their kind.
TEST(SteadyDefaults, AToolbarLooksAsTheToolkitsOwn) {
  KW_REQUIRE_DISPLAY();
  std::unique_ptr<wxFrame> frame(new wxFrame(nullptr, wxID_ANY, "steady"));
  auto* steady = new CSteadyDefaults<wxAuiToolBar>;
  ASSERT_TRUE(steady->Create(frame.get(), wxID_ANY));
  auto* plain = new wxAuiToolBar(frame.get(), wxID_ANY);
  EXPECT_EQ(steady->GetFont(), plain->GetFont());
  EXPECT_EQ(steady->GetForegroundColour(), plain->GetForegroundColour());
  EXPECT_EQ(steady->GetBackgroundColour(), plain->GetBackgroundColour());
}
