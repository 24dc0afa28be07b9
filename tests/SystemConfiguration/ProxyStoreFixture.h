#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "TemporaryDirectory.h"

// Points the XDG config home at a fresh folder and unsets every proxy variable, so that the store
// reads only what a test puts there.
class ProxyStoreTest : public ::testing::Test {
 protected:
  ProxyStoreTest() {
    environment_.push_back(
        std::make_unique<ScopedEnvironment>("XDG_CONFIG_HOME", configHome_.path().c_str()));
    for (const char* name :
         {"http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"}) {
      environment_.push_back(std::make_unique<ScopedEnvironment>(name, nullptr));
    }
  }

  void setEnvironment(const char* name, const char* value) {
    environment_.push_back(std::make_unique<ScopedEnvironment>(name, value));
  }

  std::string settingsFilePath() const { return configHome_ / "SystemConfiguration/proxies.plist"; }

 private:
  TemporaryDirectory configHome_;
  std::vector<std::unique_ptr<ScopedEnvironment>> environment_;
};
