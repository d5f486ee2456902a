/*
 * Reads the https proxy settings through a lookup function, which is std::getenv for the real
 * environment.
 */
#include "http/proxy_settings.h"

#include <cstdlib>

ProxySettings ProxyFrom(const std::function<const char*(const char*)>& lookup) {
  const auto either = [&](const char* upper, const char* lower) {
    const char* value = lookup(upper);
    // An empty upper-case variable counts as unset, so the lower-case one is tried.
    if (value == nullptr || *value == '\0') value = lookup(lower);
    return std::string(value != nullptr ? value : "");
  };
  return {either("HTTPS_PROXY", "https_proxy"), either("NO_PROXY", "no_proxy")};
}

ProxySettings ProxyFromEnvironment() {
  return ProxyFrom([](const char* name) { return std::getenv(name); });
}
