#pragma once

// A session with the system configuration store. The host never opens one: every operation that
// takes a store is called with no store (null), which means the process-wide default session.
class SCDynamicStore;
using SCDynamicStoreRef = SCDynamicStore*;
