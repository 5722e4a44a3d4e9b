// Post as the program calls it: libcurl comes in with the HTTP module on the first post.
#include "platform/http/Http.h"
#include "platform/module/Module.h"

namespace platform::http {

PostResult Post(const PostRequest& request) {
  using PostFn = void (*)(const PostRequest*, PostResult*);
  PostResult result;
  const auto post = module::Find<PostFn>("http", "kwmod_http_Post");
  if (!post) {
    // As when no Internet session can be made at all; 2 is libcurl's "failed to start".
    result.stage = Stage::Session;
    result.error = 2;
    return result;
  }
  post(&request, &result);
  return result;
}

}  // namespace platform::http
