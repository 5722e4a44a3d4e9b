// The HTTP module: Post over libcurl (Http.cpp), entered through kwmod_http_Post.
#include "platform/http/Http.h"
#include "platform/module/ModuleExport.h"

KW_MODULE_DEFINE_ABI()

KW_MODULE_EXPORT void kwmod_http_Post(const platform::http::PostRequest* request,
                                      platform::http::PostResult* result) {
  *result = platform::http::Post(*request);
}
