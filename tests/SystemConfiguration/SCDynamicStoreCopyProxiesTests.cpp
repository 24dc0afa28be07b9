// Reading the current proxy settings: the settings file, its fallback to the environment, and the
// injected settings of the test seam.

#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "PropertyList.h"
#include "ProxyStoreFixture.h"
#include "SystemConfiguration.h"

namespace {

// Wraps body in a property-list header and root element, ending the text with a line feed.
std::string plist(const std::string& body) {
  return R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Example//DTD PLIST 1.0//EN" "http://example.invalid/PropertyList-1.0.dtd">
<plist version="1.0">)" +
         body + "</plist>\n";
}

// Writes depth opening array tags, then as many closing tags; nested(2) gives
// "<array><array></array></array>".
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

// A file that exists but does not parse gives no answer at all rather than falling back to the
// environment.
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

TEST_F(SCDynamicStoreCopyProxiesFile, GivesNoAnswerForAFileOverTheSizeLimit) {
  setEnvironment("http_proxy", "http://environment.example:3128");
  writeTestFile(settingsFilePath(),
                plist("<dict><key>HTTPEnable</key><integer>1</integer>"
                      "<key>HTTPProxy</key><string>file.example</string></dict>"));
  // Sparse: the size is there without the bytes.
  ASSERT_EQ(::truncate(settingsFilePath().c_str(), kMaximumPropertyListFileBytes + 1), 0);
  EXPECT_EQ(SCDynamicStoreCopyProxies(nullptr), nullptr);
}

// The settings file's folder as the system finds it, under a config home of its own.
struct FolderCase {
  const char* name;
  // Lays out `<configHome>/SystemConfiguration` (or the config home itself).
  std::function<void(const std::string& configHome)> prepare;
  // Whether the file counts as missing, so that the environment answers.
  bool fromEnvironment;
};

TEST_F(SCDynamicStoreCopyProxiesFile, FallsBackToTheEnvironmentOnlyWhenTheFileIsMissing) {
  setEnvironment("http_proxy", "http://environment.example:3128");
  // A folder that is missing, a regular file where the folder should be, and a link to nowhere all
  // count as a missing file, and the environment answers. A loop of links does not count, and the
  // read gives no answer.
  const std::vector<FolderCase> cases = {
      {"the folder is missing", [](const std::string&) {}, true},
      {"a regular file stands in place of the folder (ENOTDIR)",
       [](const std::string& home) { writeTestFile(home + "/SystemConfiguration", "a file"); },
       true},
      {"the folder is a loop of links (ELOOP)",
       [](const std::string& home) {
         std::filesystem::create_directories(home);
         std::filesystem::create_symlink(home + "/SystemConfiguration",
                                         home + "/SystemConfiguration");
       },
       false},
      {"the folder is a link to a missing folder",
       [](const std::string& home) {
         std::filesystem::create_directories(home);
         std::filesystem::create_symlink(home + "/nowhere", home + "/SystemConfiguration");
       },
       true},
  };
  for (const auto& row : cases) {
    TemporaryDirectory folder;
    // The config home is a subfolder of a fresh folder, so it exists only when prepare creates it.
    const std::string home = folder / "config";
    row.prepare(home);
    // Overrides the fixture's config home for this row only.
    ScopedEnvironment configHome("XDG_CONFIG_HOME", home.c_str());
    auto proxies = SCDynamicStoreCopyProxies(nullptr);
    if (row.fromEnvironment) {
      ASSERT_NE(proxies, nullptr) << row.name;
      EXPECT_NE(proxies->objectForKey(kCFNetworkProxiesHTTPProxy), nullptr) << row.name;
    } else {
      EXPECT_EQ(proxies, nullptr) << row.name << ": the file may be there";
    }
  }
}

TEST_F(SCDynamicStoreCopyProxiesFile, GivesNoAnswerWhenThePathIsTooLongToLookAt) {
  setEnvironment("http_proxy", "http://environment.example:3128");
  TemporaryDirectory folder;
  // One name longer than any the system takes (ENAMETOOLONG).
  const std::string home = folder / std::string(300, 'c');
  ScopedEnvironment configHome("XDG_CONFIG_HOME", home.c_str());
  EXPECT_EQ(SCDynamicStoreCopyProxies(nullptr), nullptr);
}

// No answer is cached between calls. Each one sees the file as it is at that moment, and the
// environment once the file is gone.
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
  // Removes any injected settings so that later tests read the file and the environment again.
  ~SCDynamicStoreCopyProxiesSeam() override { SCDynamicStoreRemoveProxiesForTesting(); }
};

TEST_F(SCDynamicStoreCopyProxiesSeam, AnswersTheInjectedSettingsAndCountsEveryCall) {
  writeTestFile(settingsFilePath(), plist("<string>from the file</string>"));
  const std::size_t before = SCDynamicStoreCopyProxiesCallCountForTesting();

  auto injected = std::make_shared<const Value>(Value::Dictionary{{"HTTPEnable", 1}});
  SCDynamicStoreSetProxiesForTesting(injected);
  // Comparing pointers shows that the very object that was injected comes back.
  EXPECT_EQ(SCDynamicStoreCopyProxies(nullptr), injected) << "shared, not copied";

  // Injecting nullptr is not the same as removing the injection: the store then answers nothing
  // instead of reading the file.
  SCDynamicStoreSetProxiesForTesting(nullptr);
  EXPECT_EQ(SCDynamicStoreCopyProxies(nullptr), nullptr) << "an injected lack of answer";

  SCDynamicStoreRemoveProxiesForTesting();
  auto read = SCDynamicStoreCopyProxies(nullptr);
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(*read, Value("from the file"));

  // Injected answers, empty answers and real reads each count as a call, so the three calls above
  // add 3.
  EXPECT_EQ(SCDynamicStoreCopyProxiesCallCountForTesting() - before, 3u);
}

}  // namespace
