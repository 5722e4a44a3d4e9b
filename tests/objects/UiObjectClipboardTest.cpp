// The object clipboard through the display's real clipboard. The suites run one at a time
// (their names start with Ui) because every test program shares the one clipboard of Xvfb.
#include <memory>

#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/panel.h>

#include "EditFakes.h"
#include "ObjectTestSupport.h"
#include "objects/KivraButtonObject.h"
#include "objects/ObjectClipboard.h"
#include "tests/common/GuiTest.h"

using kwtest::CFakePage;

namespace {

// A window that shows one page: its copy and paste commands go through the helper.
class CPageFrame : public wxFrame {
 public:
  CPageFrame(const wxPoint& pos, const std::string& pageName)
      : wxFrame(nullptr, wxID_ANY, wxString::FromUTF8(pageName), pos, wxSize(240, 160)),
        Page(pageName) {
    // The frame is the parent and deletes the panel, so no pointer is kept.
    new wxPanel(this);
  }
  void Copy(CKivraBaseObject* object) {
    // A failed ASSERT returns from this function only, and the calling test goes on.
    ASSERT_TRUE(CDesignObjectHelper().CopyObjectToClipboard(object, &Page));
  }
  // The helper is a temporary in both commands, so no instance lives from the copy to the paste.
  void Paste() { CDesignObjectHelper().PasteObjectsToPage(&Page, false, nullptr); }
  CFakePage Page;
};

struct FrameCloser {
  // Top-level windows are closed with Destroy, which lets wxWidgets finish pending events before
  // it deletes the frame; a plain delete would not wait.
  void operator()(wxFrame* f) const { f->Destroy(); }
};

TEST(UiObjectClipboard, ObjectsCopiedInOneWindowPasteInAnother) {
  KW_REQUIRE_DISPLAY();
  kwtest::CInstalledEdit installed;
  installed.edit.PathName = "/projects/menu.kw6";
  std::unique_ptr<CPageFrame, FrameCloser> first(new CPageFrame({420, 300}, "Start"));
  std::unique_ptr<CPageFrame, FrameCloser> second(new CPageFrame({700, 300}, "Second"));
  first->Show();
  second->Show();
  // Showing a window takes effect only once the display has handled it, so the test waits before
  // going on.
  ASSERT_TRUE(kwtest::WaitFor([&] { return first->IsShownOnScreen() && second->IsShownOnScreen(); }));

  CKivraBaseObject* button = first->Page.Add(DOT_BUTTON, "Button1");
  button->Left = 40, button->Top = 50, button->Right = 140, button->Bottom = 80;
  button->FindEvent("On Click")->Script = "Page.Jump(\"Second\");";
  first->Raise();
  first->Copy(button);
  // Wait until the copied objects can be read back; pasting earlier could find the old contents.
  ASSERT_TRUE(kwtest::WaitFor([] { return IsClipboardXmlOfType(kObjectClipboardTag); }));

  second->Raise();
  // The name is already taken on this page, so the pasted button becomes "Button2", second in the
  // list and the primary object.
  second->Page.Add(DOT_BUTTON, "Button1");
  second->Paste();
  ASSERT_EQ(2u, second->Page.Objects.size());
  const CKivraBaseObject& pasted = *second->Page.Objects[1];
  EXPECT_EQ("Button2", pasted.Name);
  EXPECT_EQ(40, pasted.Left);  // another page: no offset
  EXPECT_EQ("Page.Jump(\"Second\");", pasted.GetEventScript("On Click"));
  EXPECT_EQ("Button2", second->Page.Primary);
  EXPECT_GT(installed.edit.BrowserRefreshes, 0);

  // Back on its own page it lands 10 pixels right and down.
  first->Raise();
  // The clipboard still holds the button at 40, 50, so the paste puts it at 50, 60.
  first->Paste();
  ASSERT_EQ(2u, first->Page.Objects.size());
  EXPECT_EQ(50, first->Page.Objects[1]->Left);
  EXPECT_EQ(60, first->Page.Objects[1]->Top);
}

TEST(UiObjectClipboard, TextAndNamedFormats) {
  KW_REQUIRE_DISPLAY();
  ASSERT_TRUE(CopyTextToClipboard("<qx_cb_card_objects>\r\n</qx_cb_card_objects>", true));
  EXPECT_TRUE(IsClipboardXmlOfType(kObjectClipboardTag));
  EXPECT_EQ("<qx_c", GetClipboardTextPrefix(5));
  // A length of 1025 gives an empty string, not the whole text, and so does a negative one.
  EXPECT_EQ("", GetClipboardTextPrefix(1025));
  EXPECT_EQ("", GetClipboardTextPrefix(-1));

  // This text opens with an XML declaration and has its tag in capitals; it is not recognised as
  // objects.
  ASSERT_TRUE(CopyTextToClipboard("<?xml version=\"1.0\"?><QX_CB_CARD_OBJECTS/>", true));
  EXPECT_FALSE(IsClipboardXmlOfType(kObjectClipboardTag));

  std::string text = "menu items";
  ASSERT_TRUE(ExchangeClipboardText(0, text, "QX_CB_TEST_TEXT"));
  // Mode 0 copies and mode 1 pastes. Pasting appends to the string, so what it held before stays
  // in front.
  std::string back = "got: ";
  ASSERT_TRUE(ExchangeClipboardText(1, back, "QX_CB_TEST_TEXT"));
  EXPECT_EQ("got: menu items", back);
  EXPECT_FALSE(ExchangeClipboardText(1, back, "QX_CB_OTHER_FORMAT"));
  // Copying an empty text is refused, as is an empty event list below.
  std::string empty;
  EXPECT_FALSE(ExchangeClipboardText(0, empty, "QX_CB_TEST_TEXT"));

  std::vector<std::unique_ptr<CQXEvent>> events;
  EXPECT_FALSE(ExchangeClipboardObject(0, &events, "QX_CB_TEST_EVENTS", true));
  events.push_back(std::make_unique<CQXEvent>("On Click", "", "a()"));
  events.push_back(std::make_unique<CQXEvent>("On Enter", "", "b()"));
  ASSERT_TRUE(ExchangeClipboardObject(0, &events, "QX_CB_TEST_EVENTS", true));
  std::vector<std::unique_ptr<CQXEvent>> pasted;
  ASSERT_TRUE(ExchangeClipboardObject(1, &pasted, "QX_CB_TEST_EVENTS", false));
  ASSERT_EQ(2u, pasted.size());
  EXPECT_EQ("b()", pasted[1]->Script);
  // A mode other than 0 or 1 fails.
  EXPECT_FALSE(ExchangeClipboardObject(2, &pasted, "QX_CB_TEST_EVENTS", false));

  // Without emptying, the text joins what is there.
  ASSERT_TRUE(CopyTextToClipboard("plain", false));
  EXPECT_EQ("plain", GetClipboardText());
}

}  // namespace
