// Reading the current proxy settings: the settings file, its fallback to the environment, and the
// injected settings of the test seam.

#include <filesystem>
#include <string>
#include <vector>

#include "PropertyList.h"
#include "ProxyStoreFixture.h"
#include "SystemConfiguration.h"

namespace {

std::string plist(const std::string& body) {
  return R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Example//DTD PLIST 1.0//EN" "http://example.invalid/PropertyList-1.0.dtd">
<plist version="1.0">)" +
         body + "</plist>\n";
}

std::string nested(int depth) {
  std::string body;
  for (int level = 0; level < depth; ++level) body += "<array>";
  for (int level = 0; level < depth; ++level) body += "</array>";
  return body;
}

struct FileRootCase {
  const char* name;
  std::string body;
  Value expected;
};

using SCDynamicStoreCopyProxiesFile = ProxyStoreTest;

TEST_F(SCDynamicStoreCopyProxiesFile, AnswersTheRootOfEveryKind) {
  // The environment is set too: the file, whatever it holds, wins over it.
  setEnvironment("http_proxy", "http://environment.example:3128");
  const std::vector<FileRootCase> cases = {
      {"a dictionary",
       "<dict><key>HTTPEnable</key><integer>1</integer>"
       "<key>HTTPProxy</key><string>file.example</string></dict>",
       Value(Value::Dictionary{{"HTTPEnable", 1}, {"HTTPProxy", "file.example"}})},
      {"an empty dictionary", "<dict/>", Value(Value::Dictionary{})},
      {"an array", "<array><string>a</string></array>", Value(Value::Array{Value("a")})},
      {"a text", "<string>HTTPProxy</string>", Value("HTTPProxy")},
      {"an integer", "<integer>-7</integer>", Value(-7)},
      {"a real", "<real>0.5</real>", Value(0.5)},
      {"a Boolean", "<true/>", Value(true)},
      {"data", "<data>AAE=</data>", Value(Value::Data{0, 1})},
  };
  for (const auto& testCase : cases) {
    writeTestFile(settingsFilePath(), plist(testCase.body));
    auto proxies = SCDynamicStoreCopyProxies(nullptr);
    ASSERT_NE(proxies, nullptr) << testCase.name;
    EXPECT_EQ(*proxies, testCase.expected) << testCase.name;
  }
}

TEST_F(SCDynamicStoreCopyProxiesFile, GivesNoAnswerForAFileThatDoesNotParse) {
  setEnvironment("http_proxy", "http://environment.example:3128");
  const std::vector<std::pair<const char*, std::string>> cases = {
      {"an empty file", ""},
      {"not XML", "HTTPEnable = 1"},
      {"a cut-off property list", plist("<dict><key>HTTPEnable</key>").substr(0, 200)},
      {"an unclosed dictionary", plist("<dict><key>HTTPEnable</key><integer>1</integer>")},
      {"nesting past the readers' bound", plist(nested(kMaximumValueNesting + 1))},
      {"nesting far past the bound", plist(nested(200000))},
  };
  for (const auto& [name, contents] : cases) {
    writeTestFile(settingsFilePath(), contents);
    EXPECT_EQ(SCDynamicStoreCopyProxies(nullptr), nullptr) << name;
  }
}

TEST_F(SCDynamicStoreCopyProxiesFile, GivesNoAnswerWhenAFolderStandsInPlaceOfTheFile) {
  setEnvironment("http_proxy", "http://environment.example:3128");
  std::filesystem::create_directories(settingsFilePath());
  EXPECT_EQ(SCDynamicStoreCopyProxies(nullptr), nullptr);
}

TEST_F(SCDynamicStoreCopyProxiesFile, ReadsAfreshAtEveryCall) {
  setEnvironment("http_proxy", "http://environment.example:3128");
  writeTestFile(settingsFilePath(), plist("<dict><key>HTTPEnable</key><true/></dict>"));
  auto first = SCDynamicStoreCopyProxies(nullptr);
  writeTestFile(settingsFilePath(), plist("<dict><key>HTTPEnable</key><false/></dict>"));
  auto second = SCDynamicStoreCopyProxies(nullptr);
  std::filesystem::remove(settingsFilePath());
  auto third = SCDynamicStoreCopyProxies(nullptr);

  ASSERT_TRUE(first && second && third);
  EXPECT_EQ(*first, Value(Value::Dictionary{{"HTTPEnable", true}}));
  EXPECT_EQ(*second, Value(Value::Dictionary{{"HTTPEnable", false}}));
  ASSERT_NE(third->objectForKey(kCFNetworkProxiesHTTPProxy), nullptr) << "back to the environment";
  EXPECT_EQ(*third->objectForKey(kCFNetworkProxiesHTTPProxy), Value("environment.example"));
}

// Leaves the store reading the file and the environment again, whatever the test injected.
class SCDynamicStoreCopyProxiesSeam : public ProxyStoreTest {
 protected:
  ~SCDynamicStoreCopyProxiesSeam() override { SCDynamicStoreRemoveProxiesForTesting(); }
};

TEST_F(SCDynamicStoreCopyProxiesSeam, AnswersTheInjectedSettingsAndCountsEveryCall) {
  writeTestFile(settingsFilePath(), plist("<string>from the file</string>"));
  const std::size_t before = SCDynamicStoreCopyProxiesCallCountForTesting();

  auto injected = std::make_shared<const Value>(Value::Dictionary{{"HTTPEnable", 1}});
  SCDynamicStoreSetProxiesForTesting(injected);
  EXPECT_EQ(SCDynamicStoreCopyProxies(nullptr), injected) << "shared, not copied";

  SCDynamicStoreSetProxiesForTesting(nullptr);
  EXPECT_EQ(SCDynamicStoreCopyProxies(nullptr), nullptr) << "an injected lack of answer";

  SCDynamicStoreRemoveProxiesForTesting();
  auto read = SCDynamicStoreCopyProxies(nullptr);
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(*read, Value("from the file"));

  EXPECT_EQ(SCDynamicStoreCopyProxiesCallCountForTesting() - before, 3u);
}

}  // namespace
