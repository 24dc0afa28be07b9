#pragma once

#include <string>

// The file manager's answers about the per-user folders of this platform.
class NSFileManager {
 public:
  // The per-user application-support folder, where an application keeps the data it makes, each
  // application in a folder named by its bundle identifier. On XDG rules this is the data home,
  // `${XDG_DATA_HOME:-$HOME/.local/share}` (a value that is not an absolute path counts as unset).
  // Read afresh at every call, so tests can point it at a temporary folder; the folder need not
  // exist, and nothing is created here.
  static std::string applicationSupportDirectory();
};
