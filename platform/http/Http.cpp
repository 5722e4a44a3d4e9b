/*
 * Sends one blocking POST with a libcurl handle of its own and reports how far it got. Post checks
 * the URL's scheme, sets the options, runs the transfer while Write collects the answer through a
 * Sink, and then sorts the outcome by StageOf or by HTTP status. The answer's body is handed over
 * only after a 2xx status; otherwise the result carries a stage and an error number. The only
 * state shared between calls is libcurl's one-time global initialisation.
 */
#include "platform/http/Http.h"

#include <mutex>

#include <curl/curl.h>

namespace platform::http {
namespace {

struct Sink {
  std::string* text;
  std::size_t cap;
};

size_t Write(char* data, size_t size, size_t count, void* user) {
  auto* sink = static_cast<Sink*>(user);
  const size_t n = size * count;
  // An answer of exactly cap bytes still fits. Returning less than n makes libcurl stop.
  if (sink->text->size() + n > sink->cap) return 0;  // ends the transfer with a write error
  sink->text->append(data, n);
  return n;
}

Stage StageOf(CURLcode code) {
  switch (code) {
    case CURLE_URL_MALFORMAT:
    case CURLE_UNSUPPORTED_PROTOCOL:
      return Stage::Request;
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_CONNECT:
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CACERT_BADFILE:
      return Stage::Connection;
    // Everything else counts as Send, including timeouts and the write error from a full Sink.
    default:
      return Stage::Send;
  }
}

}  // namespace

PostResult Post(const PostRequest& request) {
  static std::once_flag init;
  std::call_once(init, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });

  PostResult result;
  CURL* curl = curl_easy_init();
  if (!curl) {
    result.stage = Stage::Session;
    result.error = CURLE_FAILED_INIT;
    return result;
  }
  const bool https = request.url.rfind("https://", 0) == 0;
  const bool http = request.url.rfind("http://", 0) == 0;
  if (!https && !(http && !request.httpsOnly)) {
    curl_easy_cleanup(curl);
    result.stage = Stage::Request;
    result.error = CURLE_UNSUPPORTED_PROTOCOL;
    return result;
  }

  // libcurl keeps only a pointer to this list, so it is freed after the transfer.
  struct curl_slist* headers = nullptr;
  for (const auto& h : request.headers) headers = curl_slist_append(headers, h.c_str());
  // Only what the form needs goes out: no "Expect: 100-continue" round trip, no Accept line.
  headers = curl_slist_append(headers, "Expect:");
  headers = curl_slist_append(headers, "Accept:");

  std::string response;
  Sink sink{&response, request.maxResponseBytes};
  curl_easy_setopt(curl, CURLOPT_URL, request.url.c_str());
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, request.httpsOnly ? "https" : "http,https");
  // A 3xx answer therefore comes back as it is and ends below as a refused one.
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
  // Keeps libcurl from using signals for its timeouts, which would not suit a program with several
  // threads.
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, request.connectTimeoutSeconds);
  curl_easy_setopt(curl, CURLOPT_TIMEOUT, request.timeoutSeconds);
  if (request.port > 0) curl_easy_setopt(curl, CURLOPT_PORT, request.port);
  curl_easy_setopt(curl, CURLOPT_POST, 1L);
  // The body is not copied, so the request must outlive the transfer; the explicit size lets it
  // contain zero bytes.
  curl_easy_setopt(curl, CURLOPT_POSTFIELDS, request.body.data());
  curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
  if (!request.userAgent.empty()) curl_easy_setopt(curl, CURLOPT_USERAGENT, request.userAgent.c_str());
  if (!request.user.empty()) {
    curl_easy_setopt(curl, CURLOPT_USERNAME, request.user.c_str());
    curl_easy_setopt(curl, CURLOPT_PASSWORD, request.password.c_str());
  }
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, Write);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &sink);

  const CURLcode code = curl_easy_perform(curl);
  // Stays 0 when no answer arrived, and must be read before the handle is cleaned up.
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &result.httpStatus);
  if (code != CURLE_OK) {
    result.stage = StageOf(code);
    result.error = static_cast<unsigned>(code);
  } else if (result.httpStatus < 200 || result.httpStatus > 299) {
    // A server that refuses the form has not taken it.
    result.stage = Stage::Send;
    result.error = static_cast<unsigned>(result.httpStatus);
  } else {
    result.stage = Stage::Done;
    result.response = std::move(response);
  }
  curl_slist_free_all(headers);
  curl_easy_cleanup(curl);
  return result;
}

}  // namespace platform::http
