#pragma once

#include "Value.h"

// The proxy settings that the environment gives, read as curl reads them. A variable that is set
// but empty counts as unset.
//
// - HTTP: `http_proxy`, in lower case only (the upper-case form can be set by a web server's
//   request headers, so curl ignores it).
// - HTTPS: `https_proxy`, else `HTTPS_PROXY`.
// - `all_proxy`, else `ALL_PROXY`: with a socks4, socks4a, socks5 or socks5h scheme it is the SOCKS
//   proxy; with any other scheme it stands for the HTTP and HTTPS proxies that have no variable
//   of their own, as it does for curl.
//
// Each proxy found gives its entry's enable key with the number 1, its host under the proxy key
// and its port under the port key (see `CFNetworkProxyKeys.h`). A variable whose address does not
// parse (see `parseProxyAddress`) gives nothing. No variables: an empty dictionary.
Value::Dictionary proxySettingsFromEnvironment();
