#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// A proxy address as curl takes it from a proxy environment variable:
// `[scheme://][user[:password]@]host[:port][/anything]`, where an IPv6 host is written in
// brackets.
struct ProxyAddress {
  // Lower-cased: "http", "https", "socks4", "socks4a", "socks5" or "socks5h".
  std::string scheme;
  // As written, without the brackets of an IPv6 host. Never empty.
  std::string host;
  // The port given, or curl's default for the scheme (443 for "https", 1080 for the others).
  std::int64_t port = 0;

  bool isSOCKS() const { return scheme.rfind("socks", 0) == 0; }
};

// The address `text` names, or nothing when it has no host, an unsupported scheme, a port that is
// not a decimal number up to 65535, or text after a bracketed host other than a port.
// An address without a scheme is an HTTP proxy.
std::optional<ProxyAddress> parseProxyAddress(std::string_view text);
