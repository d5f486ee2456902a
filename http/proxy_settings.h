#pragma once

// The proxy for HTTPS on Linux, as the environment names it: HTTPS_PROXY
// (or https_proxy), with the hosts NO_PROXY (or no_proxy) lists reached
// directly. libcurl reads both in the shapes the other tools accept
// (host:port, http://host:port, user:password@; NO_PROXY: names, domains,
// addresses, "*").

#include <functional>
#include <string>

struct ProxySettings {
  std::string proxy;     // empty: none
  std::string no_proxy;
};

// From the variables `lookup` gives (null where unset).
ProxySettings ProxyFrom(const std::function<const char*(const char*)>& lookup);
// From this process's environment.
ProxySettings ProxyFromEnvironment();
