#include "engine/net/curl/CurlApi.h"

#include "engine/core/SharedLibrary.h"

namespace fc {

namespace {

// The soname of the OpenSSL build of the library, whose headers the client is compiled against
// (its ABI has kept this name since 2006).
constexpr const char* kCurlLibrary = "libcurl.so.4";

std::string Bind(SharedLibrary& lib, CurlApi& a) {
  lib.Bind(a.global_init, "curl_global_init");
  lib.Bind(a.easy_init, "curl_easy_init");
  lib.Bind(a.easy_cleanup, "curl_easy_cleanup");
  lib.Bind(a.easy_setopt, "curl_easy_setopt");
  lib.Bind(a.easy_getinfo, "curl_easy_getinfo");
  lib.Bind(a.easy_pause, "curl_easy_pause");
  lib.Bind(a.easy_strerror, "curl_easy_strerror");
  lib.Bind(a.multi_init, "curl_multi_init");
  lib.Bind(a.multi_cleanup, "curl_multi_cleanup");
  lib.Bind(a.multi_add_handle, "curl_multi_add_handle");
  lib.Bind(a.multi_remove_handle, "curl_multi_remove_handle");
  lib.Bind(a.multi_perform, "curl_multi_perform");
  lib.Bind(a.multi_poll, "curl_multi_poll");
  lib.Bind(a.multi_info_read, "curl_multi_info_read");
  lib.Bind(a.multi_strerror, "curl_multi_strerror");
  lib.Bind(a.slist_append, "curl_slist_append");
  lib.Bind(a.slist_free_all, "curl_slist_free_all");
  if (!lib.ok()) return {};
  // Global state is set up once and never torn down: clients may still be alive at exit, and
  // cleanup is not safe while any handle exists.
  if (CURLcode code = a.global_init(CURL_GLOBAL_DEFAULT); code != CURLE_OK)
    return std::string("the network library failed to start: ") + a.easy_strerror(code);
  return {};
}

}  // namespace

const CurlApi* LoadCurl(std::string* error) {
  return LoadLibraryOnce<CurlApi>(kCurlLibrary, &Bind, error);
}

}  // namespace fc
