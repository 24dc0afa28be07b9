#pragma once

// The login-item service.
#include "SMAppService.h"
