/*
 * Exercises the replaceable prompt behind the message boxes, using a scripted one that hands out
 * prepared answers and records what it was asked. ScopedPrompt installs a prompt for the length of
 * a block, and nested blocks must unwind to the one installed before.
 */
#include <gtest/gtest.h>

#include "platform/framework/Prompt.h"

namespace {

using platform::MessageAnswer;

TEST(Prompt, ScopedPromptAnswersAndRestoresThePreviousOne) {
  platform::IPrompt& original = platform::GetPrompt();
  platform::ScriptedPrompt outer;
  {
    platform::ScopedPrompt installOuter(outer);
    platform::ScriptedPrompt inner;
    inner.answers = {MessageAnswer::Yes, MessageAnswer::No};
    {
      platform::ScopedPrompt installInner(inner);
      EXPECT_EQ(platform::ShowMessageBox("Save?", platform::MessageButtons::YesNoCancel,
                                         platform::MessageIcon::Question, "Title"),
                MessageAnswer::Yes);
      EXPECT_EQ(platform::ShowMessageBox("Again?"), MessageAnswer::No);
      // Both scripted answers are used up by now, and a box without one is answered Ok.
      EXPECT_EQ(platform::ShowMessageBox("Default"), MessageAnswer::Ok);
    }
    ASSERT_EQ(inner.messages.size(), 3u);
    EXPECT_EQ(inner.messages[0].text, "Save?");
    EXPECT_EQ(inner.messages[0].caption, "Title");
    EXPECT_EQ(inner.messages[0].buttons, platform::MessageButtons::YesNoCancel);
    EXPECT_EQ(inner.messages[0].icon, platform::MessageIcon::Question);
    EXPECT_EQ(&platform::GetPrompt(), &outer);
  }
  // The inner prompt took all three messages; none was passed on to the outer one.
  EXPECT_TRUE(outer.messages.empty());
  EXPECT_EQ(&platform::GetPrompt(), &original);
}

TEST(Prompt, ScriptedTextPromptsConfirmOrCancel) {
  platform::ScriptedPrompt prompt;
  prompt.textAnswers = {{true, "Page 2"}, {false, ""}};
  std::string text = "unchanged";
  EXPECT_TRUE(prompt.PromptText({"Rename", "Name:", "Page 1"}, text));
  EXPECT_EQ(text, "Page 2");
  text = "unchanged";
  EXPECT_FALSE(prompt.PromptText({"Rename", "Name:", "Page 1"}, text));
  // With no answer left, a text prompt counts as cancelled and leaves the caller's text alone, yet
  // it is still recorded.
  EXPECT_FALSE(prompt.PromptText({"Rename", "Name:", "Page 1"}, text));
  EXPECT_EQ(text, "unchanged");
  ASSERT_EQ(prompt.textPrompts.size(), 3u);
  EXPECT_EQ(prompt.textPrompts[0].initialText, "Page 1");
}

}  // namespace
