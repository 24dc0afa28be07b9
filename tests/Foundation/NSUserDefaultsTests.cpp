// The user defaults kept in one property-list file: reading, writing, damaged files and failed
// writes.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "NSBundle.h"
#include "NSUserDefaults.h"
#include "PropertyList.h"
#include "TemporaryDirectory.h"

namespace {

namespace fs = std::filesystem;

std::string propertyList(const std::string& dictionaryBody) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>" +
         dictionaryBody + "</dict>\n</plist>\n";
}

// A temporary home for one defaults file, whose folder does not exist yet.
struct DefaultsFile {
  TemporaryDirectory folder;
  std::string preferences = folder / "Preferences";
  std::string path = preferences + "/app.example.plist";

  // The values in the file now, as a fresh reader of it sees them.
  Value onDisk() const {
    auto parsed = propertyListFromXML(readTestFile(path));
    return parsed ? *parsed : Value();
  }
};

TEST(NSUserDefaultsFile, WritesTheValuesAndReadsThemBack) {
  DefaultsFile file;
  {
    NSUserDefaults defaults(file.path);
    defaults.setBool(true, "First");
    defaults.setBool(true, "Second");
    defaults.setBool(false, "First");
    EXPECT_FALSE(fs::exists(file.path)) << "nothing is written before synchronize";
    ASSERT_TRUE(defaults.synchronize());
  }
  struct stat status {};
  ASSERT_EQ(::stat(file.preferences.c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0700u) << "the folder is made private";
  EXPECT_EQ(file.onDisk(), Value(Value::Dictionary{{"First", false}, {"Second", true}}))
      << readTestFile(file.path);

  NSUserDefaults again(file.path);
  EXPECT_FALSE(again.boolForKey("First"));
  EXPECT_TRUE(again.boolForKey("Second"));
  EXPECT_FALSE(again.boolForKey("Third"));
}

struct StoredCase {
  const char* name;
  std::string body;
  bool expected;
};

TEST(NSUserDefaultsFile, OnlyABooleanTrueReadsAsTrue) {
  const std::vector<StoredCase> cases = {
      {"true", "<key>Key</key><true/>", true},
      {"false", "<key>Key</key><false/>", false},
      {"integer 1", "<key>Key</key><integer>1</integer>", false},
      {"real 1", "<key>Key</key><real>1.0</real>", false},
      {"text YES", "<key>Key</key><string>YES</string>", false},
      {"text true", "<key>Key</key><string>true</string>", false},
      {"a list holding true", "<key>Key</key><array><true/></array>", false},
      {"true one level down", "<key>Other</key><dict><key>Key</key><true/></dict>", false},
      {"true under another capitalisation", "<key>key</key><true/>", false},
      {"no such key", "", false},
  };
  DefaultsFile file;
  for (const auto& row : cases) {
    writeTestFile(file.path, propertyList(row.body));
    EXPECT_EQ(NSUserDefaults(file.path).boolForKey("Key"), row.expected) << row.name;
  }
}

TEST(NSUserDefaultsFile, KeepsTheValuesItDidNotWrite) {
  DefaultsFile file;
  writeTestFile(file.path, propertyList("<key>Name</key><string>Quorvel</string>"
                                        "<key>Count</key><integer>-5</integer>"
                                        "<key>Ratio</key><real>0.5</real>"
                                        "<key>Bytes</key><data>AAH/</data>"
                                        "<key>List</key><array><integer>1</integer></array>"));
  const Value before = file.onDisk();
  NSUserDefaults defaults(file.path);
  defaults.setBool(true, "UseLightIcon");
  ASSERT_TRUE(defaults.synchronize());

  const Value after = file.onDisk();
  for (const char* key : {"Name", "Count", "Ratio", "Bytes", "List"}) {
    ASSERT_NE(after.objectForKey(key), nullptr) << key;
    EXPECT_EQ(*after.objectForKey(key), *before.objectForKey(key)) << key;
  }
  EXPECT_EQ(*after.objectForKey("Count"), Value(-5)) << "a negative integer stays negative";
  EXPECT_EQ(*after.objectForKey("UseLightIcon"), Value(true));
}

struct DamagedCase {
  const char* name;
  std::string contents;
};

TEST(NSUserDefaultsFile, KeepsADamagedFileAsideBeforeWriting) {
  const std::vector<DamagedCase> cases = {
      {"empty", ""},
      {"not XML", "UseLightIcon = YES\n"},
      {"cut short", propertyList("<key>UseLightIcon</key><true/>").substr(0, 80)},
      {"a list at the root", "<plist version=\"1.0\"><array><true/></array></plist>"},
      {"a text at the root", "<plist version=\"1.0\"><string>UseLightIcon</string></plist>"},
      {"binary junk", std::string("\0\xff\xfe<dict>\x01", 9)},
  };
  for (const auto& row : cases) {
    DefaultsFile file;
    writeTestFile(file.path, row.contents);
    NSUserDefaults defaults(file.path);
    EXPECT_FALSE(defaults.boolForKey("UseLightIcon")) << row.name << ": reads as empty";
    EXPECT_EQ(readTestFile(file.path), row.contents) << row.name << ": reading moves nothing";

    defaults.setBool(true, "UseLightIcon");
    ASSERT_TRUE(defaults.synchronize()) << row.name;
    ASSERT_TRUE(fs::exists(file.path + ".corrupt")) << row.name;
    EXPECT_EQ(readTestFile(file.path + ".corrupt"), row.contents) << row.name;
    EXPECT_TRUE(NSUserDefaults(file.path).boolForKey("UseLightIcon")) << row.name;

    defaults.setBool(false, "UseLightIcon");
    ASSERT_TRUE(defaults.synchronize()) << row.name;
    EXPECT_EQ(readTestFile(file.path + ".corrupt"), row.contents)
        << row.name << ": a later write leaves the kept file alone";
  }
}

TEST(NSUserDefaultsFile, AnEarlierKeptFileIsNotReplaced) {
  DefaultsFile file;
  writeTestFile(file.path + ".corrupt", "damaged the first time");
  writeTestFile(file.path + ".corrupt-2", "damaged the second time");
  writeTestFile(file.path, "damaged the third time");
  NSUserDefaults defaults(file.path);
  defaults.setBool(true, "UseLightIcon");
  ASSERT_TRUE(defaults.synchronize());
  EXPECT_EQ(readTestFile(file.path + ".corrupt"), "damaged the first time");
  EXPECT_EQ(readTestFile(file.path + ".corrupt-2"), "damaged the second time");
  EXPECT_EQ(readTestFile(file.path + ".corrupt-3"), "damaged the third time");
  EXPECT_TRUE(NSUserDefaults(file.path).boolForKey("UseLightIcon"));
}

// A crash between writing the temporary file and renaming it leaves that file beside the
// defaults; the defaults themselves are the last complete write.
TEST(NSUserDefaultsFile, IgnoresATemporaryFileLeftByACrash) {
  DefaultsFile file;
  const std::string old = propertyList("<key>UseLightIcon</key><true/><key>Other</key><false/>");
  writeTestFile(file.path, old);
  const std::string stray = file.path + ".tmp-Ab12Cd";
  writeTestFile(stray, propertyList("<key>UseLightIcon</key><false/>").substr(0, 90));

  NSUserDefaults defaults(file.path);
  EXPECT_TRUE(defaults.boolForKey("UseLightIcon"));
  ASSERT_NE(defaults.objectForKey("Other"), nullptr);
  EXPECT_EQ(readTestFile(file.path), old);

  defaults.setBool(true, "Third");
  ASSERT_TRUE(defaults.synchronize());
  EXPECT_FALSE(fs::exists(file.path + ".corrupt")) << "the old file was sound";
  EXPECT_EQ(file.onDisk(),
            Value(Value::Dictionary{{"UseLightIcon", true}, {"Other", false}, {"Third", true}}));
}

TEST(NSUserDefaultsFile, ATemporaryFileAloneIsNoDefaults) {
  DefaultsFile file;
  writeTestFile(file.path + ".tmp-Zz99Yy", propertyList("<key>UseLightIcon</key><true/>"));
  NSUserDefaults defaults(file.path);
  EXPECT_FALSE(defaults.boolForKey("UseLightIcon"));
  ASSERT_TRUE(defaults.synchronize());
  EXPECT_FALSE(fs::exists(file.path + ".corrupt"));
}

TEST(NSUserDefaultsFile, AFailedWriteLosesNothing) {
  DefaultsFile file;
  const std::string old = propertyList("<key>Kept</key><true/>");
  writeTestFile(file.path, old);
  NSUserDefaults defaults(file.path);
  defaults.setBool(true, "UseLightIcon");

  // The folder goes away and a regular file takes its place.
  const std::string moved = file.folder / "Preferences.moved";
  fs::rename(file.preferences, moved);
  writeTestFile(file.preferences, "in the way");
  EXPECT_FALSE(defaults.synchronize());
  EXPECT_EQ(readTestFile(file.preferences), "in the way");
  EXPECT_EQ(readTestFile(moved + "/app.example.plist"), old);
  EXPECT_TRUE(defaults.boolForKey("UseLightIcon")) << "the value waits for the next write";

  fs::remove(file.preferences);
  fs::rename(moved, file.preferences);
  ASSERT_TRUE(defaults.synchronize());
  EXPECT_EQ(file.onDisk(), Value(Value::Dictionary{{"Kept", true}, {"UseLightIcon", true}}));
}

TEST(NSUserDefaultsFile, NoFolderCanBeMade) {
  DefaultsFile file;
  writeTestFile(file.preferences, "a regular file where the folder must be");
  NSUserDefaults defaults(file.path);
  defaults.setBool(true, "UseLightIcon");
  EXPECT_FALSE(defaults.synchronize());
  EXPECT_EQ(readTestFile(file.preferences), "a regular file where the folder must be");
}

// Makes a bundle the main bundle, with fresh shared defaults, for one test.
class ScopedMainBundle {
 public:
  explicit ScopedMainBundle(const std::string& path) {
    NSBundle::setMainBundlePathForTesting(path);
    NSUserDefaults::resetStandardUserDefaultsForTesting();
  }
  ~ScopedMainBundle() {
    NSUserDefaults::resetStandardUserDefaultsForTesting();
    NSBundle::setMainBundlePathForTesting("");
  }
};

TEST(NSUserDefaultsStandard, LivesInTheConfigFolderUnderTheBundleIdentifier) {
  TemporaryDirectory folder;
  std::string bundle = folder / "Some.app";
  writeTestFile(bundle + "/Contents/Info.plist",
                propertyList("<key>CFBundleIdentifier</key><string>app.example.some</string>"));
  ScopedEnvironment config("XDG_CONFIG_HOME", (folder / "config").c_str());
  ScopedMainBundle mainBundle(bundle);
  const std::string path = folder / "config/Preferences/app.example.some.plist";

  auto defaults = NSUserDefaults::standardUserDefaults();
  EXPECT_EQ(NSUserDefaults::standardUserDefaults(), defaults) << "one per process";
  defaults->setBool(true, "UseLightIcon");
  ASSERT_TRUE(defaults->synchronize());
  EXPECT_TRUE(NSUserDefaults(path).boolForKey("UseLightIcon"));

  writeTestFile(path, propertyList("<key>UseLightIcon</key><false/>"));
  EXPECT_TRUE(NSUserDefaults::standardUserDefaults()->boolForKey("UseLightIcon"))
      << "the file is read once";
  NSUserDefaults::resetStandardUserDefaultsForTesting();
  EXPECT_FALSE(NSUserDefaults::standardUserDefaults()->boolForKey("UseLightIcon"));
}

}  // namespace
