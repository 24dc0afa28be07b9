// The application-icon switch: what it shows, what it stores and answers, and what the next start
// makes of the stored choice.

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "HostHarness.h"
#include "IconSwitchFixture.h"

namespace {

using namespace iconswitch;

enum class Shown { IconFile, Fallback, Nothing };

// Maps a row's expected outcome to the string `shownIcon` reports: the image's source path, or
// "none" when no image is set.
std::string expectedIcon(const HostHarness& host, Shown shown) {
  switch (shown) {
    case Shown::IconFile:
      return iconFilePath(host);
    case Shown::Fallback:
      return fallbackImagePath(host);
    case Shown::Nothing:
      return "none";
  }
  // Reached only for a value outside the three enumerators.
  return "";
}

// Sends `{"useLightIcon": useLightIcon}` on the "app" channel and returns the reply unchanged, so
// tests can compare it with a `FlutterReply`.
FlutterReply setLauncherIcon(HostHarness& host, bool useLightIcon) {
  return host.call("app", "setLauncherIcon", lightIconArguments(useLightIcon));
}

// `storedFalseBefore` writes a stored false before launch, `argument` is the Boolean sent, and
// `stored` is what `storedChoice` must read afterwards ("true", "false" or "none"). `answer` is
// the Boolean the reply must carry.
struct SwitchCase {
  const char* name;
  IconFile iconFile;
  bool withFallback;
  bool storedFalseBefore;
  bool argument;
  Shown shown;
  const char* stored;
  bool answer;
};

// The rows show that a loadable file is shown and answered true whatever the argument, and the
// argument is what gets stored. A missing, empty or truncated file answers false, shows the
// fallback if it exists, and leaves the stored value as it was. For example, "file missing, stored
// value kept" starts with false, sends true, and still reads "false".
TEST(DockIconSwitch, OutcomeOfOneCall) {
  const std::vector<SwitchCase> cases = {
      {"file present, true", IconFile::Present, true, false, true, Shown::IconFile, "true", true},
      {"file present, false", IconFile::Present, true, false, false, Shown::IconFile, "false",
       true},
      {"file present, true over a stored false", IconFile::Present, true, true, true,
       Shown::IconFile, "true", true},
      {"file present, no fallback needed", IconFile::Present, false, false, true, Shown::IconFile,
       "true", true},
      {"file missing, fallback shown", IconFile::Missing, true, false, true, Shown::Fallback,
       "none", false},
      {"file missing, stored value kept", IconFile::Missing, true, true, true, Shown::Fallback,
       "false", false},
      {"file and fallback missing", IconFile::Missing, false, true, true, Shown::Nothing, "false",
       false},
      {"file and fallback missing, false", IconFile::Missing, false, false, false, Shown::Nothing,
       "none", false},
      {"empty file", IconFile::Empty, true, false, true, Shown::Fallback, "none", false},
      {"empty file, no fallback", IconFile::Empty, false, true, false, Shown::Nothing, "false",
       false},
      {"truncated file", IconFile::Truncated, true, true, true, Shown::Fallback, "false", false},
      {"truncated file, no fallback", IconFile::Truncated, false, false, false, Shown::Nothing,
       "none", false},
  };
  for (const auto& row : cases) {
    // A fresh harness for each row, so no icon or defaults file carries over from the row before.
    HostHarness host;
    prepareBundle(host, row.iconFile, row.withFallback);
    if (row.storedFalseBefore) writeDefaults(host, "<key>UseLightIcon</key><false/>");
    // Neither a stored false nor an empty store applies an icon at start-up, so every row starts
    // from "none".
    host.launch();
    ASSERT_EQ(shownIcon(), "none") << row.name << ": start-up shows no icon";

    FlutterReply reply = setLauncherIcon(host, row.argument);
    EXPECT_EQ(reply, FlutterReply(Value(row.answer))) << row.name << ": " << describeReply(reply);
    EXPECT_EQ(shownIcon(), expectedIcon(host, row.shown)) << row.name;
    EXPECT_EQ(storedChoice(host), row.stored) << row.name;
  }
}

// One successful call loads the file, then writes the choice, then flushes. The `shown=` suffix on
// the write proves the icon was already set when the value was stored. Two identical calls repeat
// all three events, so nothing is cached between calls.
TEST(DockIconSwitch, EveryCallLooksUpLoadsStoresAndFlushesAfresh) {
  HostHarness host;
  host.launch();
  IconSwitchEvents events;
  const std::vector<std::string> oneApplication = {
      "NSImage.imageWithContentsOfFile " + iconFilePath(host),
      "NSUserDefaults.setBool UseLightIcon=YES shown=" + iconFilePath(host),
      "NSUserDefaults.synchronize",
  };

  EXPECT_EQ(setLauncherIcon(host, true), FlutterReply(Value(true)));
  EXPECT_EQ(setLauncherIcon(host, true), FlutterReply(Value(true)));
  std::vector<std::string> twice = oneApplication;
  twice.insert(twice.end(), oneApplication.begin(), oneApplication.end());
  EXPECT_EQ(events.switchCalls, twice) << "the icon is shown before the choice is stored";

  // The file goes away between calls: nothing of the earlier lookup is kept.
  events.switchCalls.clear();
  // Removing the file on a running host shows that each call looks the file up again.
  prepareBundle(host, IconFile::Missing, true);
  EXPECT_EQ(setLauncherIcon(host, true), FlutterReply(Value(false)));
  // A failed load looks up "AppIcon" by name and loads the fallback path, with no write or flush.
  // That is why the stored value stays "true" from the earlier calls.
  EXPECT_EQ(events.switchCalls, (std::vector<std::string>{
                                    "NSImage.imageNamed AppIcon",
                                    "NSImage.imageWithContentsOfFile " + fallbackImagePath(host)}))
      << "the fallback stores and flushes nothing";
  EXPECT_EQ(shownIcon(), fallbackImagePath(host));
  EXPECT_EQ(storedChoice(host), "true");
}

// The icon file is grown with a hole past the size limit: it is not read, and counts as a file
// that cannot be loaded.
TEST(DockIconSwitch, AnIconFileOverTheSizeLimitFallsBack) {
  HostHarness host;
  writeDefaults(host, "<key>UseLightIcon</key><true/>");
  // Grows the file to one byte past the limit without writing data into it.
  std::filesystem::resize_file(iconFilePath(host), kMaximumImageFileBytes + 1);
  host.launch();
  EXPECT_EQ(shownIcon(), fallbackImagePath(host)) << "start-up";

  // Even with false sent, a failing load answers false and stores nothing, so the stored true
  // survives.
  EXPECT_EQ(setLauncherIcon(host, false), FlutterReply(Value(false)));
  EXPECT_EQ(shownIcon(), fallbackImagePath(host));
  EXPECT_EQ(storedChoice(host), "true") << "nothing stored";
}

TEST(DockIconSwitch, AFailedFlushDoesNotChangeTheAnswer) {
  HostHarness host;
  // A regular file where the Preferences folder must be makes the defaults unwritable on disk. The
  // reply and the shown icon must still be those of a successful switch.
  writeTestFile(host.configHome() + "/Preferences", "a regular file where the folder must be");
  host.launch();
  EXPECT_EQ(setLauncherIcon(host, true), FlutterReply(Value(true)));
  EXPECT_EQ(shownIcon(), iconFilePath(host));
}

// `defaults` is the dictionary body written before launch, or nullopt for no file. `switchRuns`
// says whether any NSImage event occurs. `rewritesTheChoice` says whether a `setBool` write
// occurs.
struct StartCase {
  const char* name;
  std::optional<std::string> defaults;
  IconFile iconFile;
  bool withFallback;
  bool switchRuns;
  Shown shown;
  bool rewritesTheChoice;
  const char* storedAfterwards;
};

// Only a Boolean true under the exact key "UseLightIcon" runs the switch at start-up. A lower-case
// key or an integer 1 is ignored and left on disk as it was, reading "none" or "other". With a
// stored true and an unloadable file, the switch runs but rewrites nothing.
TEST(DockIconAtStartUp, TheStoredChoiceDecides) {
  const std::vector<StartCase> cases = {
      {"stored true", "<key>UseLightIcon</key><true/>", IconFile::Present, true, true,
       Shown::IconFile, true, "true"},
      {"stored false", "<key>UseLightIcon</key><false/>", IconFile::Present, true, false,
       Shown::Nothing, false, "false"},
      {"nothing stored", std::nullopt, IconFile::Present, true, false, Shown::Nothing, false,
       "none"},
      {"true under the argument's key", "<key>useLightIcon</key><true/>", IconFile::Present, true,
       false, Shown::Nothing, false, "none"},
      {"an integer 1", "<key>UseLightIcon</key><integer>1</integer>", IconFile::Present, true,
       false, Shown::Nothing, false, "other"},
      {"stored true, file missing", "<key>UseLightIcon</key><true/>", IconFile::Missing, true, true,
       Shown::Fallback, false, "true"},
      {"stored true, file truncated, no fallback", "<key>UseLightIcon</key><true/>",
       IconFile::Truncated, false, true, Shown::Nothing, false, "true"},
  };
  for (const auto& row : cases) {
    HostHarness host;
    prepareBundle(host, row.iconFile, row.withFallback);
    if (row.defaults) writeDefaults(host, *row.defaults);
    // The recorder is installed before launch so that start-up events are captured.
    IconSwitchEvents events;
    host.launch(false);

    EXPECT_EQ(shownIcon(), expectedIcon(host, row.shown)) << row.name;
    EXPECT_EQ(storedChoice(host), row.storedAfterwards) << row.name;
    EXPECT_EQ(events.find("NSImage.") >= 0, row.switchRuns) << row.name;
    EXPECT_EQ(events.find("NSUserDefaults.setBool") >= 0, row.rewritesTheChoice) << row.name;
    // Start-up reaches `awakeFromNib` as its last event in every row, even when loading fails.
    EXPECT_EQ(events.all.back(), "NSWindow.awakeFromNib") << row.name << ": start-up completes";
  }
}

TEST(DockIconAtStartUp, RunsOnceAfterThePlugInsAndBeforeTheInheritedSetUp) {
  HostHarness host;
  writeDefaults(host, "<key>UseLightIcon</key><true/>");
  IconSwitchEvents events;
  host.launch(false);

  EXPECT_EQ(events.switchCalls,
            (std::vector<std::string>{
                "NSImage.imageWithContentsOfFile " + iconFilePath(host),
                "NSUserDefaults.setBool UseLightIcon=YES shown=" + iconFilePath(host),
                "NSUserDefaults.synchronize"}));
  // Stays -1 unless some event is a plug-in registration. The loop keeps overwriting it, so it
  // ends as the index of the last registration.
  long lastRegistration = -1;
  for (std::size_t i = 0; i < events.all.size(); ++i) {
    if (events.all[i].starts_with("FlutterEngine.registrarForPlugin")) {
      lastRegistration = static_cast<long>(i);
    }
  }
  long load = events.find("NSImage.imageWithContentsOfFile");
  // Requires at least one registration, found after the first event.
  EXPECT_GT(lastRegistration, 0);
  EXPECT_GT(load, lastRegistration) << "after the plug-ins are registered";
  EXPECT_LT(load, events.find("NSWindow.awakeFromNib")) << "before the inherited set-up";
}

TEST(DockIconAtStartUp, TheChoiceSurvivesARestart) {
  HostHarness host;
  host.launch();
  ASSERT_EQ(setLauncherIcon(host, true), FlutterReply(Value(true)));

  {
    // Scoped so that the destructor clears the recorder before the call after this block, whose
    // events this object must not receive.
    IconSwitchEvents events;
    host.relaunch();
    EXPECT_EQ(shownIcon(), iconFilePath(host)) << "a stored true applies the file again";
    EXPECT_GE(events.find("NSUserDefaults.synchronize"), 0) << "and writes the choice again";
  }

  ASSERT_EQ(setLauncherIcon(host, false), FlutterReply(Value(true)));
  // Sending false stores false and answers true, but does not take away the icon already shown in
  // this run.
  EXPECT_EQ(shownIcon(), iconFilePath(host)) << "false shows the file too, until the end";
  {
    IconSwitchEvents events;
    host.relaunch();
    EXPECT_EQ(shownIcon(), "none") << "a stored false applies nothing";
    // After a stored false the restart makes no image or defaults call at all.
    EXPECT_EQ(events.switchCalls, std::vector<std::string>{});
  }
}

}  // namespace
