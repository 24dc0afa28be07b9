/*
 * Sets up a sandbox for autostart tests: a temporary config home exported as XDG_CONFIG_HOME, and
 * an app bundle whose Info.plist is either given or copied from the source tree. That bundle is
 * the main bundle until the sandbox is destroyed. The helpers parse a desktop entry's Exec line
 * into arguments, quote text for a POSIX shell, run a command capturing its combined output and
 * exit code, and check whether a tool can be found.
 */
#include "AutostartSandbox.h"

#include <sys/wait.h>

#include <cstdio>

#include "NSBundle.h"

namespace {

std::string configFolderOf(const TemporaryDirectory& folder) {
  return folder / "config home";
}

}  // namespace

// Members are initialised in declaration order, so folder_ and then configHome_ must be declared
// ahead of the members that read them.
AutostartSandbox::AutostartSandbox(const std::string& bundleFolder,
                                   const std::optional<std::string>& infoPlist)
    : configHome_(configFolderOf(folder_)),
      configEnvironment_("XDG_CONFIG_HOME", configHome_.c_str()) {
  std::string bundle = folder_ / bundleFolder + "/Quorvel.app";
  writeTestFile(bundle + "/Contents/Info.plist",
                infoPlist ? *infoPlist
                          : readTestFile(std::string(QUORVEL_SOURCE_DIR) + "/Runner/Info.plist"));
  executable_ = bundle + "/Contents/MacOS/Quorvel";
  NSBundle::setMainBundlePathForTesting(bundle);
}

AutostartSandbox::~AutostartSandbox() {
  NSBundle::setMainBundlePathForTesting("");
}

// Takes the last Exec= line in the [Desktop Entry] group and undoes its escapes. It then splits on
// spaces, honouring double quotes and turning %% into %. An unknown escape, a lone %, an unclosed
// quote, or ` or $ inside quotes gives nullopt. Example: "/a b/Quorvel" %%x yields "/a b/Quorvel"
// and "%x".
std::optional<std::vector<std::string>> decodedExecArguments(const std::string& entryText) {
  std::optional<std::string> raw;
  bool inMainGroup = false;
  std::size_t start = 0;
  while (start < entryText.size()) {
    std::size_t end = entryText.find('\n', start);
    if (end == std::string::npos) end = entryText.size();
    std::string line = entryText.substr(start, end - start);
    start = end + 1;
    if (!line.empty() && line[0] == '[') inMainGroup = line == "[Desktop Entry]";
    if (inMainGroup && line.rfind("Exec=", 0) == 0) raw = line.substr(5);
  }
  if (!raw) return std::nullopt;

  std::string unescaped;
  for (std::size_t i = 0; i < raw->size(); ++i) {
    char c = (*raw)[i];
    if (c != '\\') {
      unescaped += c;
      continue;
    }
    if (++i == raw->size()) return std::nullopt;
    switch ((*raw)[i]) {
      case 's':
        unescaped += ' ';
        break;
      case 'n':
        unescaped += '\n';
        break;
      case 't':
        unescaped += '\t';
        break;
      case 'r':
        unescaped += '\r';
        break;
      case '\\':
        unescaped += '\\';
        break;
      default:
        return std::nullopt;
    }
  }

  std::vector<std::string> arguments;
  std::size_t i = 0;
  while (i < unescaped.size()) {
    if (unescaped[i] == ' ') {
      ++i;
      continue;
    }
    std::string argument;
    if (unescaped[i] == '"') {
      for (++i; i < unescaped.size() && unescaped[i] != '"'; ++i) {
        if (unescaped[i] == '`' || unescaped[i] == '$') return std::nullopt;
        if (unescaped[i] == '\\') {
          if (++i == unescaped.size()) return std::nullopt;
          if (std::string("\"`$\\").find(unescaped[i]) == std::string::npos) return std::nullopt;
        }
        argument += unescaped[i];
      }
      if (i == unescaped.size()) return std::nullopt;
      ++i;
    } else {
      for (; i < unescaped.size() && unescaped[i] != ' '; ++i) argument += unescaped[i];
    }
    std::string expanded;
    for (std::size_t k = 0; k < argument.size(); ++k) {
      if (argument[k] == '%') {
        if (k + 1 == argument.size() || argument[k + 1] != '%') return std::nullopt;
        ++k;
      }
      expanded += argument[k];
    }
    arguments.push_back(expanded);
  }
  return arguments;
}

std::string shellQuoted(const std::string& text) {
  std::string quoted = "'";
  // Each single quote closes the quoting, adds an escaped quote and reopens it, so it's becomes
  // 'it'\''s'.
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

int runCommand(const std::string& command, std::string& output) {
  output.clear();
  // Appending 2>&1 merges stderr into the captured output, and the e in the mode asks for
  // close-on-exec on the pipe.
  FILE* pipe = ::popen((command + " 2>&1").c_str(), "re");
  if (pipe == nullptr) return -1;
  char buffer[512];
  while (std::size_t read = std::fread(buffer, 1, sizeof buffer, pipe)) output.append(buffer, read);
  int status = ::pclose(pipe);
  // Real exit statuses are 0 to 255, so -1 marks a failed popen or a command that did not exit
  // normally.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool toolInstalled(const std::string& tool) {
  std::string ignored;
  // command -v exits 0 only when the shell finds the name, and quoting passes the name to it as a
  // single word.
  return runCommand("command -v " + shellQuoted(tool), ignored) == 0;
}
