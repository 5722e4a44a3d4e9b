#pragma once
#include <cstddef>
#include <string>
#include <vector>

// One HTTP POST over libcurl: certificates are verified, the proxy comes from the usual
// environment variables, redirects are not followed and the answer is read to its end up to a
// cap. Nothing of the request or the answer is logged.
namespace platform::http {

struct PostRequest {
  std::string url;                   // http:// or https://
  long port = 0;                     // 0: the scheme's port; otherwise used in place of the URL's
  std::string body;
  std::vector<std::string> headers;  // "Name: value"
  std::string userAgent;
  std::string user, password;        // basic authentication when a user is given
  bool httpsOnly = false;
  long connectTimeoutSeconds = 30;
  long timeoutSeconds = 120;
  std::size_t maxResponseBytes = 1024 * 1024;
};

// Where a post stopped.
enum class Stage { Done = 0, Session = 1, Connection = 2, Request = 3, Send = 4 };

struct PostResult {
  Stage stage = Stage::Session;
  unsigned error = 0;     // libcurl's code, or the HTTP status for a refused answer
  long httpStatus = 0;
  std::string response;   // the answer's body on success
};

PostResult Post(const PostRequest& request);

}  // namespace platform::http
