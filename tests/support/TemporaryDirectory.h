#pragma once

#include <string>

// A fresh folder under the system's temporary folder, removed with everything in it when the
// object goes.
class TemporaryDirectory {
 public:
  TemporaryDirectory();
  ~TemporaryDirectory();
  TemporaryDirectory(const TemporaryDirectory&) = delete;
  TemporaryDirectory& operator=(const TemporaryDirectory&) = delete;

  const std::string& path() const { return path_; }
  // `path()/relative`.
  std::string operator/(const std::string& relative) const { return path_ + "/" + relative; }

 private:
  std::string path_;
};

// Writes `contents` to `path`, creating missing folders.
void writeTestFile(const std::string& path, const std::string& contents);
// The contents of `path`, or "" when it cannot be read.
std::string readTestFile(const std::string& path);

// Sets an environment variable for the life of the object and restores it afterwards.
class ScopedEnvironment {
 public:
  // `value` null unsets the variable.
  ScopedEnvironment(std::string name, const char* value);
  ~ScopedEnvironment();
  ScopedEnvironment(const ScopedEnvironment&) = delete;
  ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

 private:
  std::string name_;
  bool hadValue_;
  std::string previous_;
};
