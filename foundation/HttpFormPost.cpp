/*
 * Turns a text of names and values into a urlencoded body, sends it in one blocking request and
 * sorts the outcome into a result code with either an answer or an error text. Post hands the text
 * to EncodeFormFields, which passes each piece through EncodeValue before joining, so only its own
 * "=" and "&" stay literal. A success leaves the error text as it was and a failure leaves the
 * answer, so the returned code tells how the last call ended.
 */
#include "foundation/HttpFormPost.h"

#include <cstdio>
#include <cstring>

#include "foundation/StringUtil.h"
#include "platform/http/Http.h"

std::string CHttpFormPoster::EncodeValue(const std::string& value) {
  std::string out;
  // A byte grows to three characters at most, so one allocation is enough.
  out.reserve(value.size() * 3);
  char buf[4];
  for (unsigned char c : value) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) {
      out += static_cast<char>(c);
    } else {
      // A space becomes "%20". The loop variable is unsigned so that bytes above 127 give two hex
      // digits, not a sign-extended number too long for buf.
      std::snprintf(buf, sizeof buf, "%%%02x", c);
      out += buf;
    }
  }
  return out;
}

std::string CHttpFormPoster::EncodeFormFields(const std::string& formText) {
  CDelimitedStringList tokens;
  tokens.SetText(formText, ";;", true);
  std::string body;
  // "a;;1;;b;;2" gives "a=1&b=2&" and the loop below drops the last "&". An "&" inside a value is
  // "%26" by then and cannot be cut off.
  for (int i = 0; i < tokens.GetCount(); i += 2)
    body += EncodeValue(tokens.GetAt(i)) + "=" + EncodeValue(tokens.GetAt(i + 1)) + "&";
  while (!body.empty() && body.back() == '&') body.pop_back();
  return body;
}

int CHttpFormPoster::Post(const std::string& url, const std::string& formText, const char* user,
                          const char* password, int port) {
  platform::http::PostRequest request;
  request.url = url;
  request.port = port;
  request.body = EncodeFormFields(formText);
  request.headers = {kContentType};
  request.userAgent = kUserAgent;
  if (user) request.user = user;
  if (password) request.password = password;
  request.httpsOnly = m_bHttpsOnly;

  m_bPosting = true;
  const platform::http::PostResult r = platform::http::Post(request);
  m_bPosting = false;

  char text[96];
  switch (r.stage) {
    case platform::http::Stage::Done:
      // The answer is text up to its first zero byte.
      m_strResponse.assign(r.response.c_str(), std::strlen(r.response.c_str()));
      return kOk;
    case platform::http::Stage::Session:
      std::snprintf(text, sizeof text, "Could not create Internet session: %u", r.error);
      m_strError = text;
      return kNoSession;
    case platform::http::Stage::Connection:
      std::snprintf(text, sizeof text, "Could not create HTTP connection: %u", r.error);
      m_strError = text;
      return kNoConnection;
    case platform::http::Stage::Request:
      std::snprintf(text, sizeof text, "Could not open request: %u", r.error);
      m_strError = text;
      return kNoRequest;
    case platform::http::Stage::Send:
      std::snprintf(text, sizeof text, "Send request failed: %u", r.error);
      m_strError = text;
      return kSendFailed;
  }
  return kSendFailed;
}
