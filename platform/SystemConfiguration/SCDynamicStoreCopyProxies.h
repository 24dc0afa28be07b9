#pragma once

#include <cstddef>
#include <memory>

#include "SCDynamicStore.h"
#include "Value.h"

// The current system proxy settings, read afresh at every call; nothing is cached.
//
// `store` must be null (the default session); no other session exists in this build, so any other
// store gives no answer. The answer is the root of
// `<XDG config home>/SystemConfiguration/proxies.plist` when that file exists, whatever kind of
// value it is. Something at that path that cannot be read as a property list (a folder, a file
// larger than `kMaximumPropertyListFileBytes`, one that does not parse) gives no answer (null),
// and so does a path the system cannot look at (a loop of links, a name too long, a folder that
// cannot be searched): the file may be there. Only when the file is missing (ENOENT, ENOTDIR) do
// the settings come from the proxy environment variables (see `EnvironmentProxySettings.h`),
// which always give a dictionary, an empty one when none is set.
//
// The caller holds the one reference it is given and releases it by dropping the pointer; the
// store keeps nothing of it. Never throws.
std::shared_ptr<const Value> SCDynamicStoreCopyProxies(SCDynamicStoreRef store);

// Test seam: from now on `SCDynamicStoreCopyProxies` answers `proxies` (null: no answer) in place
// of reading the file or the environment. The store shares the value with every caller, so a
// deeply nested value is never copied. Main thread only.
void SCDynamicStoreSetProxiesForTesting(std::shared_ptr<const Value> proxies);
// Test seam: goes back to reading the file and the environment.
void SCDynamicStoreRemoveProxiesForTesting();
// Test seam: how often `SCDynamicStoreCopyProxies` has been called in this process, whether it
// answered injected settings or read them.
std::size_t SCDynamicStoreCopyProxiesCallCountForTesting();
