#pragma once
// Message boxes and text prompts behind an interface, so that tests answer them with a fake.
// Code that asks the user calls platform::GetPrompt(); the program runs with the wx
// implementation, tests install a ScriptedPrompt with ScopedPrompt.
#include <deque>
#include <string>
#include <vector>

class wxWindow;

namespace platform {

enum class MessageButtons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel, AbortRetryIgnore };
enum class MessageIcon { None, Information, Warning, Error, Question };
enum class MessageAnswer { Ok, Cancel, Yes, No, Retry, Abort, Ignore };

struct MessageRequest {
  std::string text;
  std::string caption;  // empty: the program's name
  MessageButtons buttons = MessageButtons::Ok;
  MessageIcon icon = MessageIcon::None;
  wxWindow* parent = nullptr;  // null: the active top-level window
  // Escape and the close box answer Cancel, for a question that closing leaves for later;
  // otherwise they answer what changes nothing among the box's own buttons.
  bool closeAnswersCancel = false;
};

struct TextPromptRequest {
  std::string caption;
  std::string label;
  std::string initialText;
  wxWindow* parent = nullptr;
};

class IPrompt {
 public:
  virtual ~IPrompt() = default;
  virtual MessageAnswer ShowMessage(const MessageRequest& request) = 0;
  // True with the entered text when the user confirms, false when the prompt is cancelled.
  virtual bool PromptText(const TextPromptRequest& request, std::string& text) = 0;
};

// The installed prompt; the wx implementation until another one is installed.
IPrompt& GetPrompt();
// Installs a prompt (null: back to the wx implementation); returns the one installed before.
// The caller keeps ownership.
IPrompt* SetPrompt(IPrompt* prompt);

// A message with the reason behind it, when there is one, as a paragraph of its own.
std::string WithReason(std::string message, const std::string& reason);

// Shorthand for GetPrompt().ShowMessage (not named MessageBox: a Windows macro of that name).
MessageAnswer ShowMessageBox(const std::string& text, MessageButtons buttons = MessageButtons::Ok,
                         MessageIcon icon = MessageIcon::None, const std::string& caption = {},
                         wxWindow* parent = nullptr);

// wxMessageDialog and wxTextEntryDialog. Without a running wx application (command-line runs)
// the text goes to stderr and the answer is the one that changes nothing: Cancel, No or Ok.
class WxPrompt : public IPrompt {
 public:
  MessageAnswer ShowMessage(const MessageRequest& request) override;
  bool PromptText(const TextPromptRequest& request, std::string& text) override;
};

// A fake for tests: records every request and answers from queues (when a queue is empty,
// messages answer with the default answer and text prompts are cancelled).
class ScriptedPrompt : public IPrompt {
 public:
  MessageAnswer ShowMessage(const MessageRequest& request) override;
  bool PromptText(const TextPromptRequest& request, std::string& text) override;

  std::deque<MessageAnswer> answers;
  MessageAnswer defaultAnswer = MessageAnswer::Ok;
  // Each entry answers one text prompt: the text, or nothing to cancel it.
  struct TextAnswer {
    bool confirm = true;
    std::string text;
  };
  std::deque<TextAnswer> textAnswers;

  std::vector<MessageRequest> messages;
  std::vector<TextPromptRequest> textPrompts;
};

// Installs a prompt for the lifetime of the guard.
class ScopedPrompt {
 public:
  explicit ScopedPrompt(IPrompt& prompt) : m_previous(SetPrompt(&prompt)) {}
  ~ScopedPrompt() { SetPrompt(m_previous); }
  ScopedPrompt(const ScopedPrompt&) = delete;
  ScopedPrompt& operator=(const ScopedPrompt&) = delete;

 private:
  IPrompt* m_previous;
};

}  // namespace platform
