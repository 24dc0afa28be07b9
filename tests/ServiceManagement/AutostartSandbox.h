#pragma once

#include <optional>
#include <string>
#include <vector>

#include "TemporaryDirectory.h"

// A main bundle inside a folder of the test's choosing, and a temporary XDG config folder that
// does not exist yet, for exercising the autostart-entry service. Undone when it goes.
class AutostartSandbox {
 public:
  // `bundleFolder` is the name of the folder that holds Quorvel.app; `infoPlist` replaces the
  // application's own Info.plist when given.
  explicit AutostartSandbox(const std::string& bundleFolder = "Applications",
                            const std::optional<std::string>& infoPlist = std::nullopt);
  ~AutostartSandbox();
  AutostartSandbox(const AutostartSandbox&) = delete;
  AutostartSandbox& operator=(const AutostartSandbox&) = delete;

  const std::string& executable() const { return executable_; }
  const std::string& configHome() const { return configHome_; }
  // Where the entry for the application's identifier lives.
  std::string entryPath() const { return configHome_ + "/autostart/app.quorvel.desktop.desktop"; }
  const TemporaryDirectory& folder() const { return folder_; }

 private:
  TemporaryDirectory folder_;
  std::string executable_;
  std::string configHome_;
  ScopedEnvironment configEnvironment_;
};

// The arguments of the `Exec` key of the "Desktop Entry" group of `entryText`, decoded as the
// desktop entry format says: string escapes first, then the double-quote rules, then `%%`.
// Nothing when there is no such key or the value breaks the rules.
std::optional<std::vector<std::string>> decodedExecArguments(const std::string& entryText);

// Whether `tool` can be found on the search path.
bool toolInstalled(const std::string& tool);

// Runs `command` through the shell and answers its exit status, with its output in `output`.
int runCommand(const std::string& command, std::string& output);

// `text` quoted for the shell.
std::string shellQuoted(const std::string& text);
