#pragma once

// libcurl's functions, loaded from libcurl.so.4 when the first request is
// made rather than linked: linking it makes every start of the programs read
// its thirty-odd libraries from disk, while only a download needs them.
// Linux only.

#include <curl/curl.h>

#include <string>

struct CurlLibrary {
  std::string problem;  // where it could not be loaded, in words; the functions are then null

  decltype(&curl_easy_cleanup) easy_cleanup = nullptr;
  decltype(&curl_easy_getinfo) easy_getinfo = nullptr;  // variadic, as declared
  decltype(&curl_easy_init) easy_init = nullptr;
  decltype(&curl_easy_perform) easy_perform = nullptr;
  decltype(&curl_easy_setopt) easy_setopt = nullptr;  // variadic, as declared
  decltype(&curl_easy_strerror) easy_strerror = nullptr;
  decltype(&curl_share_cleanup) share_cleanup = nullptr;
  decltype(&curl_share_init) share_init = nullptr;
  decltype(&curl_share_setopt) share_setopt = nullptr;  // variadic, as declared
  decltype(&curl_slist_append) slist_append = nullptr;
  decltype(&curl_slist_free_all) slist_free_all = nullptr;

  bool loaded() const { return problem.empty(); }
};

// libcurl.so.4, loaded and initialised (curl_global_init) on the first call,
// once for the process whichever thread asks; kept loaded until the end.
const CurlLibrary& SystemCurlLibrary();

// The library file `file` loaded and initialised afresh and never unloaded:
// what SystemCurlLibrary does once, and what tests use to name one that is
// not there.
CurlLibrary LoadCurlLibrary(const std::string& file);
