#pragma once

#include <sys/types.h>

#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

// The built application bundle, started as a child process and spoken to over its console.
class ConsoleProcess {
 public:
  using JSON = nlohmann::ordered_json;

  // Starts `<bundle>/Contents/MacOS/Quorvel` (the bundle the build made, unless `bundlePath` is
  // given) with XDG_CONFIG_HOME and XDG_DATA_HOME under `xdgRoot` (`config`, `data`), no proxy
  // variables, and `environment` added on top.
  explicit ConsoleProcess(const std::string& xdgRoot,
                          std::vector<std::pair<std::string, std::string>> environment = {},
                          std::string bundlePath = "");
  // Closes the input and waits for the process if the test has not done so.
  ~ConsoleProcess();
  ConsoleProcess(const ConsoleProcess&) = delete;
  ConsoleProcess& operator=(const ConsoleProcess&) = delete;

  // Sends one line and reads the lines it causes, up to and including the response (the first
  // line that is not an event). Lines that are not JSON become JSON strings. Fails the test
  // (ADD_FAILURE) and answers what it has when the process ends or says nothing for 30 seconds.
  std::vector<JSON> exchange(const std::string& line);
  std::vector<JSON> exchange(const JSON& request) { return exchange(request.dump()); }
  // Only the response of `exchange`.
  JSON request(const JSON& request);

  // Ends the process's standard input.
  void closeInput();
  // Stops reading the process's standard output, as a reader that goes away does.
  void closeOutput();
  // Sends one line without waiting for anything; false when it cannot be written.
  bool send(const std::string& line);
  // Waits for the process to end; answers its exit status, or -1 when it did not exit normally
  // (a signal) or did not end within 30 seconds (it is then killed).
  int waitForExit();

 private:
  bool readLine(std::string& line);

  pid_t pid_ = -1;
  int input_ = -1;
  int output_ = -1;
  std::string buffered_;
  bool exited_ = false;
  int status_ = -1;
};
