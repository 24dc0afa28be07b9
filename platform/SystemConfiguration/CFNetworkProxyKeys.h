#pragma once

#include <string_view>

// The keys of a proxy settings dictionary, with the texts the platform publishes for them. Every
// reader and writer of proxy settings names them through these constants.

// HTTP: whether the proxy is on (a number), its host (text) and port (a number).
inline constexpr std::string_view kCFNetworkProxiesHTTPEnable = "HTTPEnable";
inline constexpr std::string_view kCFNetworkProxiesHTTPProxy = "HTTPProxy";
inline constexpr std::string_view kCFNetworkProxiesHTTPPort = "HTTPPort";

// HTTPS: whether the proxy is on, its host and port.
inline constexpr std::string_view kCFNetworkProxiesHTTPSEnable = "HTTPSEnable";
inline constexpr std::string_view kCFNetworkProxiesHTTPSProxy = "HTTPSProxy";
inline constexpr std::string_view kCFNetworkProxiesHTTPSPort = "HTTPSPort";

// SOCKS: whether the proxy is on, its host and port.
inline constexpr std::string_view kCFNetworkProxiesSOCKSEnable = "SOCKSEnable";
inline constexpr std::string_view kCFNetworkProxiesSOCKSProxy = "SOCKSProxy";
inline constexpr std::string_view kCFNetworkProxiesSOCKSPort = "SOCKSPort";

// Automatic configuration: whether it is on, and the address of the configuration file (text).
inline constexpr std::string_view kCFNetworkProxiesProxyAutoConfigEnable = "ProxyAutoConfigEnable";
inline constexpr std::string_view kCFNetworkProxiesProxyAutoConfigURLString =
    "ProxyAutoConfigURLString";
