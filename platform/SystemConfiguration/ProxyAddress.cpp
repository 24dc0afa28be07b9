/*
 * Parses proxy addresses in curl's environment-variable form. parseProxyAddress lower-cases the
 * scheme and cuts the authority at the first `/`, `?` or `#`. It then drops the user info up to
 * the last `@`, splits the host from the port with brackets handled for IPv6, and checks the port
 * with portNumber.
 */
#include "ProxyAddress.h"

#include <array>

#include "NSString.h"

namespace {

constexpr std::array<std::string_view, 6> kSupportedSchemes = {
    "http", "https", "socks4", "socks4a", "socks5", "socks5h",
};

std::optional<std::int64_t> portNumber(std::string_view digits) {
  // Text longer than five digits is refused before any arithmetic, so the sum cannot grow large.
  // Example: "08080" reads as 8080, while "65536" is refused by the range check.
  if (digits.empty() || digits.size() > 5) return std::nullopt;
  std::int64_t port = 0;
  for (char digit : digits) {
    if (digit < '0' || digit > '9') return std::nullopt;
    port = port * 10 + (digit - '0');
  }
  if (port > 65535) return std::nullopt;
  return port;
}

}  // namespace

std::optional<ProxyAddress> parseProxyAddress(std::string_view text) {
  ProxyAddress address;
  address.scheme = "http";
  if (auto separator = text.find("://"); separator != std::string_view::npos) {
    address.scheme = lowercaseString(text.substr(0, separator));
    text.remove_prefix(separator + 3);
  }
  bool supported = false;
  for (std::string_view scheme : kSupportedSchemes)
    supported = supported || scheme == address.scheme;
  if (!supported) return std::nullopt;

  std::string_view authority = text.substr(0, text.find_first_of("/?#"));
  // The last `@` is taken as the end of the user info, so a password that holds an `@` is still
  // skipped whole.
  if (auto userEnd = authority.rfind('@'); userEnd != std::string_view::npos) {
    authority.remove_prefix(userEnd + 1);
  }

  std::string_view host;
  std::string_view rest;
  if (!authority.empty() && authority.front() == '[') {
    auto closing = authority.find(']');
    if (closing == std::string_view::npos) return std::nullopt;
    host = authority.substr(1, closing - 1);
    rest = authority.substr(closing + 1);
    // Example: `[::1]:3128` gives host `::1` with rest `:3128`, while `[::1]x` is refused.
    if (!rest.empty() && rest.front() != ':') return std::nullopt;
  } else {
    auto colon = authority.find(':');
    host = authority.substr(0, colon);
    rest = colon == std::string_view::npos ? std::string_view() : authority.substr(colon);
  }
  if (host.empty()) return std::nullopt;
  address.host = std::string(host);

  address.port = address.scheme == "https" ? 443 : 1080;
  // A bare trailing colon, as in `host:`, keeps the default port, since only text after the colon
  // is read as a port.
  if (rest.size() > 1) {
    auto port = portNumber(rest.substr(1));
    if (!port) return std::nullopt;
    address.port = *port;
  }
  return address;
}
