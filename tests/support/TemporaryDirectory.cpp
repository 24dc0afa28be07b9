/*
 * Gives tests a self-removing folder, file helpers that create parent folders, and an
 * environment-variable setter that restores the previous value.
 */
#include "TemporaryDirectory.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

TemporaryDirectory::TemporaryDirectory() {
  std::string pattern = (std::filesystem::temp_directory_path() / "quorvel-test-XXXXXX").string();
  char* made = ::mkdtemp(pattern.data());
  // If mkdtemp fails, the path stays empty and the destructor removes nothing.
  path_ = made != nullptr ? made : "";
}

TemporaryDirectory::~TemporaryDirectory() {
  std::error_code ignored;
  // The error_code form keeps remove_all from throwing out of the destructor.
  if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
}

void writeTestFile(const std::string& path, const std::string& contents) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream(path, std::ios::binary | std::ios::trunc) << contents;
}

std::string readTestFile(const std::string& path) {
  std::ifstream stream(path, std::ios::binary);
  std::ostringstream contents;
  // A file that cannot be opened leaves the contents empty.
  contents << stream.rdbuf();
  return contents.str();
}

ScopedEnvironment::ScopedEnvironment(std::string name, const char* value)
    : name_(std::move(name)), hadValue_(std::getenv(name_.c_str()) != nullptr) {
  // The value is copied because setenv may invalidate the pointer getenv returned.
  if (hadValue_) previous_ = std::getenv(name_.c_str());
  if (value != nullptr) {
    ::setenv(name_.c_str(), value, 1);
  } else {
    ::unsetenv(name_.c_str());
  }
}

ScopedEnvironment::~ScopedEnvironment() {
  if (hadValue_) {
    ::setenv(name_.c_str(), previous_.c_str(), 1);
  } else {
    ::unsetenv(name_.c_str());
  }
}
