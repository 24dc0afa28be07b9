#pragma once

#include <gtest/gtest.h>

#include <string>

#include "HostHarness.h"

// A fixture with a launched host, for the tests of one channel. When each test ends it checks
// that every call was answered exactly once, before its handler returned.
class LaunchedChannelTest : public ::testing::Test {
 protected:
  explicit LaunchedChannelTest(std::string channel) : channel_(std::move(channel)) {}

  void SetUp() override { host.launch(); }
  void TearDown() override {
    EXPECT_TRUE(host.engine()->binaryMessenger()->contractFaults().empty())
        << "every call is answered exactly once, before the handler returns";
  }

  // The reply to `method` on the fixture's channel, described for assertions.
  std::string call(const std::string& method, const Value& arguments = {}) {
    return describeReply(host.call(channel_, method, arguments));
  }

  HostHarness host;

 private:
  std::string channel_;
};
