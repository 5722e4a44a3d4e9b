#include "platform/framework/Prompt.h"

#include <cstdio>

#include <wx/app.h>
#include <wx/msgdlg.h>
#include <wx/textdlg.h>

namespace platform {

namespace {

IPrompt* g_prompt = nullptr;

// The answer that changes nothing, among the box's own: a caller that tells No from Yes never
// meets a third one.
MessageAnswer QuietAnswer(MessageButtons buttons) {
  switch (buttons) {
    case MessageButtons::Ok: return MessageAnswer::Ok;
    case MessageButtons::YesNo: return MessageAnswer::No;
    case MessageButtons::AbortRetryIgnore: return MessageAnswer::Abort;
    default: return MessageAnswer::Cancel;
  }
}

wxString Caption(const std::string& caption) {
  if (!caption.empty()) return wxString::FromUTF8(caption);
  if (wxTheApp) return wxTheApp->GetAppDisplayName();
  return "Kivra Workshop 6.0";
}

}  // namespace

IPrompt& GetPrompt() {
  static WxPrompt wxPrompt;
  return g_prompt ? *g_prompt : wxPrompt;
}

IPrompt* SetPrompt(IPrompt* prompt) {
  IPrompt* previous = g_prompt;
  g_prompt = prompt;
  return previous;
}

std::string WithReason(std::string message, const std::string& reason) {
  if (!reason.empty()) message += "\r\n\r\n" + reason;
  return message;
}

MessageAnswer ShowMessageBox(const std::string& text, MessageButtons buttons, MessageIcon icon,
                             const std::string& caption, wxWindow* parent) {
  return GetPrompt().ShowMessage(MessageRequest{text, caption, buttons, icon, parent});
}

MessageAnswer WxPrompt::ShowMessage(const MessageRequest& request) {
  if (!wxTheApp) {
    std::fprintf(stderr, "%s\n", request.text.c_str());
    return request.closeAnswersCancel ? MessageAnswer::Cancel : QuietAnswer(request.buttons);
  }
  long style = 0;
  switch (request.buttons) {
    case MessageButtons::Ok: style |= wxOK; break;
    case MessageButtons::OkCancel: style |= wxOK | wxCANCEL; break;
    case MessageButtons::YesNo: style |= wxYES_NO; break;
    case MessageButtons::YesNoCancel: style |= wxYES_NO | wxCANCEL; break;
    // wx has no retry, abort and ignore buttons; Retry takes OK's place, and Abort, Retry and
    // Ignore those of Cancel, No and Yes, so that Escape and the close box, which give Cancel,
    // answer Abort, the answer that changes nothing; Abort is also the default button.
    case MessageButtons::RetryCancel: style |= wxOK | wxCANCEL; break;
    case MessageButtons::AbortRetryIgnore: style |= wxYES_NO | wxCANCEL | wxCANCEL_DEFAULT; break;
  }
  switch (request.icon) {
    case MessageIcon::None: style |= wxICON_NONE; break;
    case MessageIcon::Information: style |= wxICON_INFORMATION; break;
    case MessageIcon::Warning: style |= wxICON_WARNING; break;
    case MessageIcon::Error: style |= wxICON_ERROR; break;
    case MessageIcon::Question: style |= wxICON_QUESTION; break;
  }
  wxWindow* parent = request.parent ? request.parent : wxTheApp->GetTopWindow();
  wxMessageDialog dialog(parent, wxString::FromUTF8(request.text), Caption(request.caption),
                         style);
  if (request.buttons == MessageButtons::RetryCancel) {
    dialog.SetOKCancelLabels("&Retry", wxID_CANCEL);
  } else if (request.buttons == MessageButtons::AbortRetryIgnore) {
    dialog.SetYesNoCancelLabels("&Ignore", "&Retry", "&Abort");
  }
  const int result = dialog.ShowModal();
  switch (request.buttons) {
    case MessageButtons::RetryCancel:
      return result == wxID_OK ? MessageAnswer::Retry : MessageAnswer::Cancel;
    case MessageButtons::AbortRetryIgnore:
      if (result == wxID_YES) return MessageAnswer::Ignore;
      if (result == wxID_NO) return MessageAnswer::Retry;
      return MessageAnswer::Abort;
    default:
      break;
  }
  switch (result) {
    case wxID_OK: return MessageAnswer::Ok;
    case wxID_YES: return MessageAnswer::Yes;
    case wxID_NO: return MessageAnswer::No;
    default: break;
  }
  // Escape and the close box end the box with the toolkit's Cancel also where it shows no
  // Cancel button: the caller gets the answer of the box's own buttons that changes nothing.
  return request.closeAnswersCancel ? MessageAnswer::Cancel : QuietAnswer(request.buttons);
}

bool WxPrompt::PromptText(const TextPromptRequest& request, std::string& text) {
  if (!wxTheApp) return false;
  wxWindow* parent = request.parent ? request.parent : wxTheApp->GetTopWindow();
  wxTextEntryDialog dialog(parent, wxString::FromUTF8(request.label), Caption(request.caption),
                           wxString::FromUTF8(request.initialText));
  if (dialog.ShowModal() != wxID_OK) return false;
  text = dialog.GetValue().ToStdString(wxConvUTF8);
  return true;
}

MessageAnswer ScriptedPrompt::ShowMessage(const MessageRequest& request) {
  messages.push_back(request);
  if (answers.empty()) return defaultAnswer;
  const MessageAnswer answer = answers.front();
  answers.pop_front();
  return answer;
}

bool ScriptedPrompt::PromptText(const TextPromptRequest& request, std::string& text) {
  textPrompts.push_back(request);
  if (textAnswers.empty()) return false;
  TextAnswer answer = std::move(textAnswers.front());
  textAnswers.pop_front();
  if (!answer.confirm) return false;
  text = std::move(answer.text);
  return true;
}

}  // namespace platform
