#pragma once

// The system configuration store: the current proxy settings and the keys they use.
#include "CFNetworkProxyKeys.h"
#include "SCDynamicStore.h"
#include "SCDynamicStoreCopyProxies.h"
