#include "ConsoleProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include <gtest/gtest.h>

extern char** environ;

namespace {
constexpr int kTimeoutMilliseconds = 30000;
}

ConsoleProcess::ConsoleProcess(const std::string& xdgRoot,
                               std::vector<std::pair<std::string, std::string>> environment,
                               std::string bundlePath) {
  if (bundlePath.empty()) bundlePath = QUORVEL_BUNDLE_DIR;
  std::string executable = bundlePath + "/Contents/MacOS/Quorvel";

  std::vector<std::string> variables;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    std::string variable = *entry;
    std::string name = variable.substr(0, variable.find('='));
    if (name == "XDG_CONFIG_HOME" || name == "XDG_DATA_HOME" || name == "http_proxy" ||
        name == "HTTP_PROXY" || name == "https_proxy" || name == "HTTPS_PROXY" ||
        name == "all_proxy" || name == "ALL_PROXY") {
      continue;
    }
    variables.push_back(variable);
  }
  variables.push_back("XDG_CONFIG_HOME=" + xdgRoot + "/config");
  variables.push_back("XDG_DATA_HOME=" + xdgRoot + "/data");
  for (const auto& [name, value] : environment) variables.push_back(name + "=" + value);

  int toChild[2];
  int fromChild[2];
  if (::pipe2(toChild, O_CLOEXEC) != 0 || ::pipe2(fromChild, O_CLOEXEC) != 0) {
    ADD_FAILURE() << "cannot make pipes";
    return;
  }
  pid_ = ::fork();
  if (pid_ == 0) {
    ::dup2(toChild[0], STDIN_FILENO);
    ::dup2(fromChild[1], STDOUT_FILENO);
    // As a shell starts it, whatever this test process ignores.
    ::signal(SIGPIPE, SIG_DFL);
    std::vector<char*> envp;
    for (auto& variable : variables) envp.push_back(variable.data());
    envp.push_back(nullptr);
    char* argv[] = {executable.data(), nullptr};
    ::execve(executable.c_str(), argv, envp.data());
    ::_exit(127);
  }
  ::close(toChild[0]);
  ::close(fromChild[1]);
  input_ = toChild[1];
  output_ = fromChild[0];
  ::signal(SIGPIPE, SIG_IGN);
}

ConsoleProcess::~ConsoleProcess() {
  closeInput();
  if (!exited_ && pid_ > 0) waitForExit();
  closeOutput();
}

bool ConsoleProcess::readLine(std::string& line) {
  while (true) {
    auto newline = buffered_.find('\n');
    if (newline != std::string::npos) {
      line = buffered_.substr(0, newline);
      buffered_.erase(0, newline + 1);
      return true;
    }
    pollfd descriptor{output_, POLLIN, 0};
    if (::poll(&descriptor, 1, kTimeoutMilliseconds) <= 0) return false;
    char chunk[65536];
    ssize_t count = ::read(output_, chunk, sizeof chunk);
    if (count <= 0) return false;
    buffered_.append(chunk, static_cast<std::size_t>(count));
  }
}

bool ConsoleProcess::send(const std::string& line) {
  std::string out = line + "\n";
  return input_ >= 0 && ::write(input_, out.data(), out.size()) == static_cast<ssize_t>(out.size());
}

std::vector<ConsoleProcess::JSON> ConsoleProcess::exchange(const std::string& line) {
  std::vector<JSON> lines;
  if (!send(line)) {
    ADD_FAILURE() << "cannot write to the host: " << line;
    return lines;
  }
  std::string answer;
  while (readLine(answer)) {
    JSON parsed = JSON::parse(answer, nullptr, false);
    if (parsed.is_discarded()) parsed = answer;
    lines.push_back(parsed);
    if (!(parsed.is_object() && parsed.contains("event"))) return lines;
  }
  ADD_FAILURE() << "the host gave no response to: " << line;
  return lines;
}

ConsoleProcess::JSON ConsoleProcess::request(const JSON& request) {
  auto lines = exchange(request);
  return lines.empty() ? JSON() : lines.back();
}

void ConsoleProcess::closeOutput() {
  if (output_ >= 0) {
    ::close(output_);
    output_ = -1;
  }
}

void ConsoleProcess::closeInput() {
  if (input_ >= 0) {
    ::close(input_);
    input_ = -1;
  }
}

int ConsoleProcess::waitForExit() {
  if (exited_) return status_;
  auto deadline =
      std::chrono::steady_clock::now() + std::chrono::milliseconds(kTimeoutMilliseconds);
  int status = 0;
  while (true) {
    pid_t done = ::waitpid(pid_, &status, WNOHANG);
    if (done == pid_) break;
    if (std::chrono::steady_clock::now() > deadline) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, &status, 0);
      exited_ = true;
      status_ = -1;
      return status_;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  exited_ = true;
  status_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return status_;
}
