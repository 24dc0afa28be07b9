// The user defaults kept in one property-list file: reading, writing, damaged files and failed
// writes.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ctime>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "NSBundle.h"
#include "NSUserDefaults.h"
#include "PropertyList.h"
#include "TemporaryDirectory.h"

namespace {

namespace fs = std::filesystem;

// Wraps the given body in a complete XML property-list dictionary. An empty body gives an empty
// dictionary.
std::string propertyList(const std::string& dictionaryBody) {
  // The concatenation starts from a string literal, so the first + needs the std::string operand
  // dictionaryBody to compile.
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>" +
         dictionaryBody + "</dict>\n</plist>\n";
}

// A temporary home for one defaults file, whose folder does not exist yet.
struct DefaultsFile {
  // Member order matters: preferences is initialised from folder, and path from preferences, in
  // declaration order.
  TemporaryDirectory folder;
  std::string preferences = folder / "Preferences";
  std::string path = preferences + "/app.example.plist";

  // The values in the file now, as a fresh reader of it sees them.
  Value onDisk() const {
    // A file that does not parse yields an empty Value, so a comparison with an expected
    // dictionary fails instead of dereferencing nothing.
    auto parsed = propertyListFromXML(readTestFile(path));
    return parsed ? *parsed : Value();
  }
};

TEST(NSUserDefaultsFile, WritesTheValuesAndReadsThemBack) {
  DefaultsFile file;
  {
    // The block ends this instance's life before the file is checked. Setting First twice keeps
    // only the last value, false.
    NSUserDefaults defaults(file.path);
    defaults.setBool(true, "First");
    defaults.setBool(true, "Second");
    defaults.setBool(false, "First");
    EXPECT_FALSE(fs::exists(file.path)) << "nothing is written before synchronize";
    ASSERT_TRUE(defaults.synchronize());
  }
  struct stat status {};
  // synchronize made the missing Preferences folder as well as the file.
  ASSERT_EQ(::stat(file.preferences.c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0700u) << "the folder is made private";
  EXPECT_EQ(file.onDisk(), Value(Value::Dictionary{{"First", false}, {"Second", true}}))
      << readTestFile(file.path);

  // A fresh instance reads the file at construction. A key that is absent, like Third, reads
  // false.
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

// Only a top-level Boolean true under exactly this key reads as true. Numbers and text are not
// converted, nested dictionaries and lists are not searched, and keys are case-sensitive.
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
    // One file is rewritten for each row. The new instance on the next line reads it at
    // construction.
    writeTestFile(file.path, propertyList(row.body));
    EXPECT_EQ(NSUserDefaults(file.path).boolForKey("Key"), row.expected) << row.name;
  }
}

// Kinds this code never writes (text, a negative integer, real, data, array) must survive a
// synchronize that adds a single Boolean.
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
    // The ASSERT stops the test before the dereference on the next line if a key went missing.
    ASSERT_NE(after.objectForKey(key), nullptr) << key;
    EXPECT_EQ(*after.objectForKey(key), *before.objectForKey(key)) << key;
  }
  EXPECT_EQ(*after.objectForKey("Count"), Value(-5)) << "a negative integer stays negative";
  EXPECT_EQ(*after.objectForKey("UseLightIcon"), Value(true));
}

// With a key repeated, the later pair is the one boolForKey reads. setBool must change that same
// pair, or after reloading the later true would still win over the stored false.
TEST(NSUserDefaultsFile, OfRepeatedKeysTheOneThatReadsIsTheOneThatChanges) {
  DefaultsFile file;
  writeTestFile(file.path, propertyList("<key>UseLightIcon</key><false/>"
                                        "<key>UseLightIcon</key><true/>"));
  NSUserDefaults defaults(file.path);
  ASSERT_TRUE(defaults.boolForKey("UseLightIcon")) << "the last pair reads";
  defaults.setBool(false, "UseLightIcon");
  EXPECT_FALSE(defaults.boolForKey("UseLightIcon"));
  ASSERT_TRUE(defaults.synchronize());
  EXPECT_FALSE(NSUserDefaults(file.path).boolForKey("UseLightIcon")) << readTestFile(file.path);
}

struct DamagedCase {
  const char* name;
  std::string contents;
};

// Each row gets a fresh file. Reading treats damage as an empty dictionary and leaves the file
// where it is. The first synchronize sets the damaged bytes aside under the .corrupt name before
// writing. The second synchronize finds a sound file and leaves that kept copy alone.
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

// Earlier kept copies under .corrupt and .corrupt-2 stay as they are, so the newly damaged file
// goes to the next free name, .corrupt-3.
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

// Makes the file at `path` look as if a write left it an hour ago.
void leaveAnHourAgo(const std::string& path) {
  // The same time is used for both entries, so access and modification are both set to an hour
  // before now.
  const timespec anHourAgo{::time(nullptr) - 3600, 0};
  const timespec times[2] = {anHourAgo, anHourAgo};
  // Flag 0 makes utimensat follow a symbolic link. ASSERT_EQ in a void function only returns from
  // this helper.
  ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0) << path;
}

// A crash between writing the temporary file and renaming it leaves that file beside the
// defaults; the defaults themselves are the last complete write.
TEST(NSUserDefaultsFile, IgnoresATemporaryFileLeftByACrash) {
  DefaultsFile file;
  const std::string old = propertyList("<key>UseLightIcon</key><true/><key>Other</key><false/>");
  writeTestFile(file.path, old);
  // The name follows the defaults path plus a temporary suffix. The file is cut short so it could
  // not parse, and it is aged so it reads as stale.
  const std::string stray = file.path + ".tmp-Ab12Cd";
  writeTestFile(stray, propertyList("<key>UseLightIcon</key><false/>").substr(0, 90));
  leaveAnHourAgo(stray);

  NSUserDefaults defaults(file.path);
  // The defaults come from the main file alone. The stray file is neither read nor moved.
  EXPECT_TRUE(defaults.boolForKey("UseLightIcon"));
  ASSERT_NE(defaults.objectForKey("Other"), nullptr);
  EXPECT_EQ(readTestFile(file.path), old);

  defaults.setBool(true, "Third");
  ASSERT_TRUE(defaults.synchronize());
  // No .corrupt file appears because the main file parsed. Removing the stray file is part of
  // synchronize, not of reading.
  EXPECT_FALSE(fs::exists(file.path + ".corrupt")) << "the old file was sound";
  EXPECT_FALSE(fs::exists(stray)) << "the next write removes what the crash left";
  EXPECT_EQ(file.onDisk(),
            Value(Value::Dictionary{{"UseLightIcon", true}, {"Other", false}, {"Third", true}}));
}

TEST(NSUserDefaultsFile, ATemporaryFileAloneIsNoDefaults) {
  DefaultsFile file;
  // The temporary file is left fresh, and there is no main file. Reading finds nothing, and
  // synchronize writes a new file. Nothing is kept aside because no existing file was damaged.
  writeTestFile(file.path + ".tmp-Zz99Yy", propertyList("<key>UseLightIcon</key><true/>"));
  NSUserDefaults defaults(file.path);
  EXPECT_FALSE(defaults.boolForKey("UseLightIcon"));
  ASSERT_TRUE(defaults.synchronize());
  EXPECT_FALSE(fs::exists(file.path + ".corrupt"));
}

TEST(NSUserDefaultsFile, RemovesOnlyItsOwnStaleTemporaryFiles) {
  DefaultsFile file;
  writeTestFile(file.path, propertyList("<key>UseLightIcon</key><false/>"));
  // The stale files carry the defaults name with .tmp- and six letters or digits, and are aged an
  // hour.
  const std::vector<std::string> stale = {file.path + ".tmp-Ab12Cd", file.path + ".tmp-000000"};
  // Each of these differs from that pattern by length, by character, by base name or by suffix.
  // The last matches it but is fresh, so all of them must survive synchronize.
  const std::vector<std::string> others = {
      file.path + ".tmp-Ab12C",
      file.path + ".tmp-Ab12Cde",
      file.path + ".tmp-Ab_2Cd",
      file.path + ".tmp-",
      file.preferences + "/other.plist.tmp-Ab12Cd",
      file.path + ".corrupt",
      file.path + ".tmp-Fresh1",  // a write of another process, still going on
  };
  for (const auto& path : stale) {
    writeTestFile(path, "cut off");
    leaveAnHourAgo(path);
  }
  for (const auto& path : others) writeTestFile(path, "someone else's");
  const std::string folderOfThatName = file.path + ".tmp-Folder";
  const std::string linkOfThatName = file.path + ".tmp-Link01";
  // A folder and a symbolic link with names matching the pattern must also be left in place.
  fs::create_directory(folderOfThatName);
  // The link points at the .corrupt file. create_symlink takes the target first and the link
  // second.
  fs::create_symlink(file.path + ".corrupt", linkOfThatName);

  NSUserDefaults defaults(file.path);
  defaults.setBool(true, "UseLightIcon");
  ASSERT_TRUE(defaults.synchronize());
  for (const auto& path : stale) EXPECT_FALSE(fs::exists(path)) << path;
  for (const auto& path : others) EXPECT_EQ(readTestFile(path), "someone else's") << path;
  EXPECT_TRUE(fs::is_directory(folderOfThatName));
  EXPECT_TRUE(fs::is_symlink(linkOfThatName));
  EXPECT_TRUE(NSUserDefaults(file.path).boolForKey("UseLightIcon"));
}

// The identity of the file at `path`: a rewrite replaces it with a new one.
ino_t inodeOf(const std::string& path) {
  struct stat status {};
  return ::stat(path.c_str(), &status) == 0 ? status.st_ino : 0;
}

// A synchronize with nothing changed must not rewrite the file. The unchanged inode and bytes
// prove that.
TEST(NSUserDefaultsFile, StoringTheValueAlreadyHeldWritesNothing) {
  DefaultsFile file;
  const std::string stored =
      propertyList("<key>UseLightIcon</key><true/><key>Count</key><integer>1</integer>");
  writeTestFile(file.path, stored);
  const ino_t before = inodeOf(file.path);

  NSUserDefaults defaults(file.path);
  defaults.setBool(true, "UseLightIcon");
  EXPECT_TRUE(defaults.synchronize());
  defaults.setBool(true, "UseLightIcon");
  EXPECT_TRUE(defaults.synchronize());
  EXPECT_EQ(inodeOf(file.path), before) << "the file is not rewritten";
  EXPECT_EQ(readTestFile(file.path), stored);

  // Replacing the integer 1 with the Boolean true is a change and forces a write.
  defaults.setBool(true, "Count");
  ASSERT_TRUE(defaults.synchronize()) << "an integer 1 is not the Boolean true";
  EXPECT_NE(inodeOf(file.path), before);
  EXPECT_EQ(file.onDisk(), Value(Value::Dictionary{{"UseLightIcon", true}, {"Count", true}}));

  const ino_t written = inodeOf(file.path);
  // A set to a different value counts as a change even when a later set restores the value held
  // before.
  defaults.setBool(false, "UseLightIcon");
  defaults.setBool(true, "UseLightIcon");
  ASSERT_TRUE(defaults.synchronize()) << "changed and changed back: written once more";
  EXPECT_NE(inodeOf(file.path), written);

  // A key that was absent is a change even when it is set to false. objectForKey then finds it
  // after reloading.
  DefaultsFile missing;
  NSUserDefaults fresh(missing.path);
  fresh.setBool(false, "UseLightIcon");
  ASSERT_TRUE(fresh.synchronize()) << "a new key is a change, even false";
  EXPECT_FALSE(NSUserDefaults(missing.path).objectForKey("UseLightIcon") == nullptr);
}

// A file larger than kMaximumPropertyListFileBytes reads as empty. On synchronize it is set aside
// at full size, and a new file holding only the new value takes its place.
TEST(NSUserDefaultsFile, AFileOverTheSizeLimitIsKeptAsideNeverOverwritten) {
  DefaultsFile file;
  writeTestFile(file.path, propertyList("<key>UseLightIcon</key><true/>"));
  // Sparse: the size is there without the bytes.
  ASSERT_EQ(::truncate(file.path.c_str(), kMaximumPropertyListFileBytes + 1), 0);

  NSUserDefaults defaults(file.path);
  EXPECT_EQ(defaults.objectForKey("UseLightIcon"), nullptr) << "reads as empty";
  defaults.setBool(false, "UseLightIcon");
  ASSERT_TRUE(defaults.synchronize());
  EXPECT_EQ(fs::file_size(file.path + ".corrupt"), kMaximumPropertyListFileBytes + 1);
  EXPECT_EQ(file.onDisk(), Value(Value::Dictionary{{"UseLightIcon", false}}));
}

// The value is set in memory first. Then the folder is replaced by a regular file before
// synchronize runs.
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
  // The write fails without touching the file in the way or the moved original.
  EXPECT_FALSE(defaults.synchronize());
  EXPECT_EQ(readTestFile(file.preferences), "in the way");
  EXPECT_EQ(readTestFile(moved + "/app.example.plist"), old);
  EXPECT_TRUE(defaults.boolForKey("UseLightIcon")) << "the value waits for the next write";

  fs::remove(file.preferences);
  fs::rename(moved, file.preferences);
  // With the folder back, the pending value and the kept value are written together.
  ASSERT_TRUE(defaults.synchronize());
  EXPECT_EQ(file.onDisk(), Value(Value::Dictionary{{"Kept", true}, {"UseLightIcon", true}}));
}

// A regular file sits where the folder must go, so no folder can be made. synchronize fails and
// leaves that file unchanged.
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
  // The bundle path is set first, then the shared defaults are reset, so the next
  // standardUserDefaults call is built from this bundle.
  explicit ScopedMainBundle(const std::string& path) {
    NSBundle::setMainBundlePathForTesting(path);
    NSUserDefaults::resetStandardUserDefaultsForTesting();
  }
  // The teardown reverses the order: it drops the shared instance first, then clears the bundle
  // path with an empty string.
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
  // The file's location is the config folder, then Preferences, then the bundle identifier with
  // .plist added.
  const std::string path = folder / "config/Preferences/app.example.some.plist";

  auto defaults = NSUserDefaults::standardUserDefaults();
  // The two calls return the same shared instance.
  EXPECT_EQ(NSUserDefaults::standardUserDefaults(), defaults) << "one per process";
  defaults->setBool(true, "UseLightIcon");
  ASSERT_TRUE(defaults->synchronize());
  EXPECT_TRUE(NSUserDefaults(path).boolForKey("UseLightIcon"));

  // The file is overwritten behind the shared instance's back. It keeps its value until the reset
  // forces a new instance to read the file.
  writeTestFile(path, propertyList("<key>UseLightIcon</key><false/>"));
  EXPECT_TRUE(NSUserDefaults::standardUserDefaults()->boolForKey("UseLightIcon"))
      << "the file is read once";
  NSUserDefaults::resetStandardUserDefaultsForTesting();
  EXPECT_FALSE(NSUserDefaults::standardUserDefaults()->boolForKey("UseLightIcon"));
}

// Every path under `folder`, folders included.
std::set<std::string> everythingUnder(const std::string& folder) {
  std::set<std::string> paths;
  // entry.path() is converted to std::string to fill the set.
  for (const auto& entry : fs::recursive_directory_iterator(folder)) paths.insert(entry.path());
  return paths;
}

TEST(NSUserDefaultsStandard, AnUnusableBundleIdentifierKeepsTheDefaultsInMemory) {
  // Each identifier either climbs out of the Preferences folder, names a subfolder, or yields a
  // dot or hidden file name. The files planted below hold true at every place those names could
  // reach, so reading any of them would show up as true.
  for (const char* identifier : {"../../escape", "../escape", "a/b", "..", ".", ""}) {
    TemporaryDirectory folder;
    const std::string config = folder / "home/user/config";
    std::string bundle = folder / "Some.app";
    writeTestFile(bundle + "/Contents/Info.plist",
                  propertyList(std::string("<key>CFBundleIdentifier</key><string>") + identifier +
                               "</string>"));
    // What an escaping name would reach, and the defaults file of an empty name.
    const std::string planted = propertyList("<key>UseLightIcon</key><true/>");
    for (const std::string& path :
         {folder / "home/user/escape.plist", config + "/escape.plist",
          config + "/Preferences/a/b.plist", config + "/Preferences/...plist",
          config + "/Preferences/..plist", config + "/Preferences/.plist"}) {
      writeTestFile(path, planted);
    }
    ScopedEnvironment configHome("XDG_CONFIG_HOME", config.c_str());
    ScopedMainBundle mainBundle(bundle);
    // Only the names of the paths are recorded, not their contents. An equal set afterwards shows
    // that no path was created or removed.
    const std::set<std::string> before = everythingUnder(folder.path());

    auto defaults = NSUserDefaults::standardUserDefaults();
    EXPECT_FALSE(defaults->boolForKey("UseLightIcon")) << identifier << ": reads as empty";
    defaults->setBool(true, "UseLightIcon");
    EXPECT_TRUE(defaults->boolForKey("UseLightIcon")) << identifier << ": kept in memory";
    // With no usable file name, the value stays in memory and synchronize reports failure.
    EXPECT_FALSE(defaults->synchronize()) << identifier;
    EXPECT_EQ(everythingUnder(folder.path()), before) << identifier << ": nothing written";
  }
}

}  // namespace
