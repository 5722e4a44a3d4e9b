// Whether a sheet's scripts changed, and the question before a Cancel throws changes away.
#include <gtest/gtest.h>

#include <optional>

#include "document/DesignDoc.h"
#include "platform/framework/Prompt.h"
#include "scripting/scripthost/ScriptChangeList.h"
#include "tests/common/TempConfigHome.h"

namespace kwtest {
namespace {

// An editor as the list sees it: its text, until it is destroyed.
struct FakeEditor {
  std::string text;
  bool alive = true;
  // The source reads the text afresh at each call and gives nullopt once the editor is gone. It
  // holds a pointer to this object, so the FakeEditor has to outlive the use of the list.
  CScriptChangeData::TextSource Source() {
    return [this]() -> std::optional<std::string> {
      if (!alive) return std::nullopt;
      return text;
    };
  }
};

TEST(ScriptChangeList, OnlyALivingEditorWhoseWholeTextDiffersCountsAsChanged) {
  FakeEditor first{"a()"}, second{"b()"};
  CScriptChangeList list;
  list.Add(first.text, first.Source());
  list.Add(second.text, second.Source());
  EXPECT_FALSE(list.AnyChanged());

  second.text = "b();c()";
  EXPECT_TRUE(list.AnyChanged());
  second.text = "b()";
  EXPECT_FALSE(list.AnyChanged()) << "typed, then undone back to the first text";
  second.text = "B()";
  EXPECT_TRUE(list.AnyChanged()) << "the comparison minds case";

  second.alive = false;
  EXPECT_FALSE(list.AnyChanged()) << "a destroyed editor's record is ignored";
  // The first editor still counts after the second is gone, and a script emptied completely is a
  // change like any other.
  first.text = "";
  EXPECT_TRUE(list.AnyChanged());
  list.RemoveAll();
  EXPECT_FALSE(list.AnyChanged());
}

class ScriptChangeListConfirm : public TempConfigHome {
 protected:
  void SetUp() override {
    TempConfigHome::SetUp();
    // ConfirmCancel is given no document, so the preference it follows is that of the document
    // made here.
    doc = std::make_unique<CDesignDoc>(std::string(KW_APP_DIR));
  }
  void TearDown() override {
    doc.reset();
    TempConfigHome::TearDown();
  }
  std::unique_ptr<CDesignDoc> doc;
  platform::ScriptedPrompt prompt;
  // Declared after the prompt it refers to, so it is destroyed first and the scripted prompt is
  // never left installed after its end.
  platform::ScopedPrompt scoped{prompt};
};

TEST_F(ScriptChangeListConfirm, CancelAsksOnlyWithChangesAndThePreferenceOn) {
  FakeEditor editor{"x = 1"};
  CScriptChangeList list;
  list.Add(editor.text, editor.Source());
  struct Case {
    const char* what;
    int confirm;
    bool changed;
    std::optional<platform::MessageAnswer> answer;  // none: nothing is asked
    // True means the Cancel is turned down and the sheet stays open, the value ConfirmCancel
    // returns.
    bool refused;
  } cases[] = {
      {"unchanged", 1, false, std::nullopt, false},
      {"changed, Yes cancels", 1, true, platform::MessageAnswer::Yes, false},
      {"changed, No keeps the sheet", 1, true, platform::MessageAnswer::No, true},
      {"the preference off", 0, true, std::nullopt, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    doc->m_preferences.ConfirmScriptCancel = c.confirm;
    editor.text = c.changed ? "x = 2" : "x = 1";
    prompt.messages.clear();
    // Queued only where a question is expected; an answer left over would be taken by the next
    // case.
    if (c.answer) prompt.answers.push_back(*c.answer);
    EXPECT_EQ(list.ConfirmCancel(nullptr), c.refused);
    // Has to stop the test on a mismatch, since the lines below read messages[0]. A case without
    // an answer must have raised no message.
    ASSERT_EQ(prompt.messages.size(), c.answer ? 1u : 0u);
    if (!c.answer) continue;
    EXPECT_EQ(prompt.messages[0].text, kConfirmScriptCancelText);
    EXPECT_EQ(prompt.messages[0].caption, "Confirm");
    EXPECT_EQ(prompt.messages[0].buttons, platform::MessageButtons::YesNo);
    EXPECT_EQ(prompt.messages[0].icon, platform::MessageIcon::Warning);
  }
}

}  // namespace
}  // namespace kwtest
