#include "http/curl_library.h"

#include <dlfcn.h>

namespace {

// The symbol `name` of `library` into `function`; false where it is missing.
template <typename Function>
bool Resolve(void* library, const char* name, Function& function) {
  function = reinterpret_cast<Function>(dlsym(library, name));
  return function != nullptr;
}

std::string LastLoaderError() {
  const char* error = dlerror();
  return error != nullptr ? error : "unknown error";
}

}  // namespace

CurlLibrary LoadCurlLibrary(const std::string& file) {
  CurlLibrary curl;
  // Never closed: libcurl's global state lives until the process ends.
  void* library = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) {
    curl.problem = "libcurl (" + file + ") cannot be loaded: " + LastLoaderError();
    return curl;
  }
  decltype(&curl_global_init) global_init = nullptr;
  const bool all = Resolve(library, "curl_global_init", global_init) &&
                   Resolve(library, "curl_easy_cleanup", curl.easy_cleanup) &&
                   Resolve(library, "curl_easy_getinfo", curl.easy_getinfo) &&
                   Resolve(library, "curl_easy_init", curl.easy_init) &&
                   Resolve(library, "curl_easy_perform", curl.easy_perform) &&
                   Resolve(library, "curl_easy_setopt", curl.easy_setopt) &&
                   Resolve(library, "curl_easy_strerror", curl.easy_strerror) &&
                   Resolve(library, "curl_share_cleanup", curl.share_cleanup) &&
                   Resolve(library, "curl_share_init", curl.share_init) &&
                   Resolve(library, "curl_share_setopt", curl.share_setopt) &&
                   Resolve(library, "curl_slist_append", curl.slist_append) &&
                   Resolve(library, "curl_slist_free_all", curl.slist_free_all);
  if (!all) {
    const std::string error = LastLoaderError();
    curl = CurlLibrary{};
    curl.problem = "libcurl (" + file + ") lacks a function: " + error;
    return curl;
  }
  if (const CURLcode code = global_init(CURL_GLOBAL_DEFAULT); code != CURLE_OK) {
    const std::string error = curl.easy_strerror(code);
    curl = CurlLibrary{};
    curl.problem = "libcurl (" + file + ") cannot start: " + error;
  }
  return curl;
}

const CurlLibrary& SystemCurlLibrary() {
  static const CurlLibrary curl = LoadCurlLibrary("libcurl.so.4");  // once, thread-safe
  return curl;
}
