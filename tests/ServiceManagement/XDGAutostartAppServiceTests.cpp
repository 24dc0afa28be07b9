// The login-item service backed by the XDG autostart entry.

#include "XDGAutostartAppService.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>

#include "AutostartSandbox.h"
#include "FakeLoginItemService.h"

namespace {

namespace fs = std::filesystem;

// The Exec line the service writes for the sandbox's executable, for hand-made entries.
std::string execLineFor(const AutostartSandbox& sandbox) {
  // Registers with a throwaway service, reads what it wrote, then unregisters, so the sandbox is
  // left with no entry. It returns the text from "Exec=" up to but not including the line feed, so
  // callers must add their own "\n" after it.
  XDGAutostartAppService().setEnabled(true);
  std::string written = readTestFile(sandbox.entryPath());
  XDGAutostartAppService().setEnabled(false);
  auto at = written.find("Exec=");
  return written.substr(at, written.find('\n', at) - at);
}

// Passes without checking when desktop-file-validate is not installed. When it is installed, it
// needs exit status 0 and no output at all, so a warning fails the test as surely as an error.
void expectValidEntry(const std::string& path, const std::string& label) {
  if (!toolInstalled("desktop-file-validate")) return;
  std::string output;
  EXPECT_EQ(runCommand("desktop-file-validate " + shellQuoted(path), output), 0)
      << label << ": " << output;
  EXPECT_EQ(output, "") << label << ": no warnings either";
}

TEST(XDGAutostartAppService, RegisteringWritesAnEntryThatRunsTheExecutable) {
  AutostartSandbox sandbox;
  XDGAutostartAppService service;
  // This is an ASSERT because every later check reads the sandbox's path, and they would all look
  // at the wrong file if the two paths disagreed.
  ASSERT_EQ(XDGAutostartAppService::entryPath(), sandbox.entryPath());
  EXPECT_FALSE(service.isEnabled()) << "no entry yet";

  service.setEnabled(true);
  std::string entry = readTestFile(sandbox.entryPath());
  // rfind with position 0 can only match at the very start, so this answers 0 just when the file
  // begins with the main group header.
  EXPECT_EQ(entry.rfind("[Desktop Entry]\n", 0), 0u) << entry;
  EXPECT_NE(entry.find("\nType=Application\n"), std::string::npos) << entry;
  EXPECT_NE(entry.find("\nName=Quorvel\n"), std::string::npos) << entry;
  // Decoding must give exactly one argument, the executable itself, so the written line has no
  // extra arguments or field codes.
  EXPECT_EQ(decodedExecArguments(entry), std::vector<std::string>{sandbox.executable()}) << entry;
  EXPECT_TRUE(service.isEnabled());
  expectValidEntry(sandbox.entryPath(), "plain folder");

  struct stat folder {};
  ASSERT_EQ(::stat((sandbox.configHome() + "/autostart").c_str(), &folder), 0);
  // Masking with 0777 drops the file-type bits of st_mode and keeps only the permission bits,
  // which must be owner-only.
  EXPECT_EQ(folder.st_mode & 0777, 0700u) << "folders the service creates are private";
  struct stat file {};
  ASSERT_EQ(::stat(sandbox.entryPath().c_str(), &file), 0);
  EXPECT_EQ(file.st_mode & 0777, 0600u) << "the entry is private";

  // A second registration on an entry that is already valid is compared byte for byte against the
  // first write.
  service.setEnabled(true);
  EXPECT_EQ(readTestFile(sandbox.entryPath()), entry) << "registering twice changes nothing";

  service.setEnabled(false);
  EXPECT_FALSE(fs::exists(sandbox.entryPath())) << "unregistering removes the entry";
  EXPECT_FALSE(service.isEnabled());
  // Unregistering when there is no file must not fail, and the service still reads as off.
  service.setEnabled(false);
  EXPECT_FALSE(service.isEnabled()) << "off while off";
}

// These are folder names with shell metacharacters, both quote kinds, backslashes, tab, line feed
// and return, non-ASCII letters, a group-header look-alike and a leading space. The list is a
// function-local static, so it is built once and shared by the tests that loop over it.
const std::vector<std::string>& awkwardFolderNames() {
  static const std::vector<std::string> names = {
      "with two  spaces",           "double\"quote",           "single'quote",
      "dollar$HOME and ${HOME}",    "back\\slash\\\\ and \\n", "back`tick` $(true)",
      "shell;chars|&<>~*?#()[]{}!", "tab\tline\nfeed\rreturn", "équipe ünïcode ✓",
      "=[Desktop Entry]",           " leading space",
  };
  return names;
}

TEST(XDGAutostartAppService, AwkwardFoldersRoundTripThroughTheExecQuoting) {
  for (const auto& name : awkwardFolderNames()) {
    // Each name gets its own sandbox, made and undone within the iteration, so no entry or
    // environment carries over to the next name.
    AutostartSandbox sandbox(name);
    XDGAutostartAppService service;
    service.setEnabled(true);
    std::string entry = readTestFile(sandbox.entryPath());
    EXPECT_EQ(decodedExecArguments(entry), std::vector<std::string>{sandbox.executable()})
        << name << "\n"
        << entry;
    EXPECT_TRUE(service.isEnabled()) << name;
    expectValidEntry(sandbox.entryPath(), name);
  }
}

// Starts the entry with the desktop's own launcher and waits for the program to run.
TEST(XDGAutostartAppService, TheDesktopLauncherStartsTheExecutableFromAwkwardFolders) {
  // The launcher test needs gio, and the test is skipped, not failed, without it.
  if (!toolInstalled("gio")) GTEST_SKIP() << "gio is not installed";
  for (const auto& name : awkwardFolderNames()) {
    AutostartSandbox sandbox(name);
    std::string marker = sandbox.folder() / "started";
    // Replaces the executable with a shell script that writes the marker. The marker path holds
    // the awkward folder name, so it is shell-quoted inside the script.
    writeTestFile(sandbox.executable(), "#!/bin/sh\necho started > " + shellQuoted(marker) + "\n");
    // owner_all gives the owner read, write and execute, which the launcher needs to run the
    // script.
    fs::permissions(sandbox.executable(), fs::perms::owner_all);
    XDGAutostartAppService().setEnabled(true);

    std::string output;
    EXPECT_EQ(runCommand("gio launch " + shellQuoted(sandbox.entryPath()), output), 0)
        << name << ": " << output;
    // gio launch may return before the program has run, so this polls for the marker up to 200
    // times at 25 ms each, about 5 seconds in all.
    for (int attempt = 0; attempt < 200 && !fs::exists(marker); ++attempt) {
      std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    EXPECT_EQ(readTestFile(marker), "started\n") << name;
  }
}

TEST(XDGAutostartAppService, PathsNoEntryCanCarryWriteNothing) {
  // Each case has a byte or a percent sign that the quoted Exec line cannot carry so that a
  // launcher runs this exact path. For every one of them, registering must leave no file behind
  // and read as off.
  const std::vector<std::pair<const char*, std::string>> cases = {
      {"control character", "bell\x07"},
      {"delete character", "rub\x7fout"},
      {"invalid UTF-8", "latin\xe9"},
      {"truncated UTF-8", "cut\xe2\x9c"},
      // Desktop launchers look for the program before they read `%%` as `%`.
      {"percent sign", "percent%u 100%% %"},
      {"lone percent sign", "100%"},
  };
  for (const auto& [label, name] : cases) {
    AutostartSandbox sandbox(name);
    XDGAutostartAppService service;
    service.setEnabled(true);
    EXPECT_FALSE(fs::exists(sandbox.entryPath())) << label;
    EXPECT_FALSE(service.isEnabled()) << label;
  }
}

TEST(XDGAutostartAppService, ABundleWithoutIdentifierHasNoEntry) {
  // Replaces Info.plist with an empty dictionary, so the bundle has no identifier to name an entry
  // after.
  AutostartSandbox sandbox("Applications", std::string("<plist><dict/></plist>"));
  XDGAutostartAppService service;
  EXPECT_EQ(XDGAutostartAppService::entryPath(), std::nullopt);
  service.setEnabled(true);
  EXPECT_FALSE(service.isEnabled());
  // The sandbox's config home does not exist beforehand, so its absence proves no folder was
  // created either.
  EXPECT_FALSE(fs::exists(sandbox.configHome())) << "nothing is written anywhere";
}

struct HandMadeEntryCase {
  const char* name;
  std::string contents;  // "{exec}" stands for the Exec line the service itself writes
  // This is what isEnabled must answer for the file as written, before the service touches it.
  bool readsEnabled;
  // When true, setEnabled(true) must leave the file byte for byte as it was. When false, it must
  // replace the file with its own entry for this executable.
  bool registeringKeepsIt;
};

TEST(XDGAutostartAppService, HandMadeEntriesReadAsTheDesktopSeesThem) {
  AutostartSandbox sandbox;
  // Taken once before the loop; execLineFor leaves no entry behind, so the first row starts from
  // an empty autostart folder.
  const std::string exec = execLineFor(sandbox);
  const std::string header = "[Desktop Entry]\nType=Application\nName=Quorvel\n";
  // Entries that run this executable but are switched off by the desktop read as off and are kept.
  // Entries that run another program, keep Exec outside a main group that comes first, are not
  // applications, or do not parse are replaced.
  const std::vector<HandMadeEntryCase> cases = {
      {"switched off by Hidden", header + "{exec}\nHidden=true\n", false, true},
      {"switched off by the session", header + "{exec}\nX-GNOME-Autostart-enabled=false\n", false,
       true},
      {"switched off, spaced and numeric",
       "# edited by hand\n" + header + "{exec}\r\nX-GNOME-Autostart-enabled = 0\r\n", false, true},
      {"switched off in a foreign entry", header + "Exec=/usr/bin/other\nHidden=true\n", false,
       true},
      {"Hidden=false", header + "{exec}\nHidden=false\n", true, true},
      {"session flag true", header + "{exec}\nX-GNOME-Autostart-enabled=true\n", true, true},
      {"with arguments and extra groups",
       header + "{exec} --minimised %U\n[Desktop Action x]\nHidden=true\n", true, true},
      {"switch in another group only", header + "{exec}\n[Other]\nHidden=true\n", true, true},
      {"another program", header + "Exec=/usr/bin/other\n", false, false},
      {"program in another group", header + "[Other]\n{exec}\n", false, false},
      {"main group not first", "[Other]\nx=1\n" + header + "{exec}\n", false, false},
      {"link instead of application", "[Desktop Entry]\nType=Link\nName=Quorvel\n{exec}\n", false,
       false},
      {"quote left open", header + "Exec=\"" + sandbox.executable() + "\n", false, false},
      {"no group", "{exec}\n", false, false},
      {"empty file", "", false, false},
      {"binary junk", std::string("\0\x01\xff[", 4), false, false},
  };
  for (const auto& row : cases) {
    std::string contents = row.contents;
    if (auto at = contents.find("{exec}"); at != std::string::npos) {
      // Only the first "{exec}" is replaced; 6 is the length of that placeholder.
      contents.replace(at, 6, exec);
    }
    writeTestFile(sandbox.entryPath(), contents);
    // A fresh service for each row shows that isEnabled reads the file and holds no answer over
    // from an earlier row.
    XDGAutostartAppService service;
    EXPECT_EQ(service.isEnabled(), row.readsEnabled) << row.name;

    service.setEnabled(true);
    std::string after = readTestFile(sandbox.entryPath());
    if (row.registeringKeepsIt) {
      EXPECT_EQ(after, contents) << row.name << ": left byte for byte as it was";
    } else {
      EXPECT_EQ(decodedExecArguments(after), std::vector<std::string>{sandbox.executable()})
          << row.name << ": replaced by an entry that runs this executable";
      EXPECT_TRUE(service.isEnabled()) << row.name;
      EXPECT_EQ(after.rfind("[Desktop Entry]", 0), 0u)
          << row.name << ": the main group comes first, as desktops require\n"
          << after;
    }

    // Every row ends with the entry removed, so the next row's write starts from nothing.
    service.setEnabled(false);
    EXPECT_FALSE(fs::exists(sandbox.entryPath())) << row.name << ": unregistering removes it";
  }
}

TEST(XDGAutostartAppService, AChangeThatCannotBeWrittenIsSwallowedAndTheReadTellsTheTruth) {
  AutostartSandbox sandbox;
  XDGAutostartAppService service;

  // A regular file where the autostart folder must go makes creating the folder fail. setEnabled
  // reports nothing, so isEnabled afterwards is the only way to see the result.
  writeTestFile(sandbox.configHome() + "/autostart", "a file where the folder must be");
  service.setEnabled(true);
  EXPECT_FALSE(service.isEnabled()) << "autostart folder blocked";
  service.setEnabled(false);
  // Unregistering leaves alone the file that blocks the folder; it is not the entry.
  EXPECT_EQ(readTestFile(sandbox.configHome() + "/autostart"), "a file where the folder must be");

  fs::remove(sandbox.configHome() + "/autostart");
  // The entry's path is made a non-empty folder, so the entry cannot be written and the folder
  // must survive unregistering.
  fs::create_directories(sandbox.entryPath() + "/inside");
  service.setEnabled(true);
  EXPECT_FALSE(service.isEnabled()) << "a folder where the entry must be";
  service.setEnabled(false);
  EXPECT_TRUE(fs::is_directory(sandbox.entryPath() + "/inside")) << "a folder is never removed";

  // With the folder gone, the same service object registers again, which shows that the earlier
  // failures left no state behind in it.
  fs::remove_all(sandbox.entryPath());
  service.setEnabled(true);
  EXPECT_TRUE(service.isEnabled()) << "works again once the way is clear";
}

// The Exec line byte for byte: the quoting rules first (`"`, backtick, `$` and `\` take a
// backslash), then the string escapes of the entry format, which double every backslash and write
// a tab, line feed or carriage return as an escape wherever it stands.
TEST(XDGAutostartAppService, TheExecLineHasTheBytesOfTheQuotingRules) {
  // Quoting comes first, then string escaping. For example, back\slash quotes to back\\slash, and
  // each of those two backslashes is doubled again, giving four. A double quote becomes \" and
  // then \\" because only the backslash is doubled. A tab is not quoted, so it only becomes \t.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"plain", "plain"},
      {"tab\there", R"(tab\there)"},
      {"line\nfeed\rreturn", R"(line\nfeed\rreturn)"},
      {"back\\slash", R"(back\\\\slash)"},
      {"double\"quote", R"(double\\"quote)"},
      {"dollar$x `y`", R"(dollar\\$x \\`y\\`)"},
      {" leading space", " leading space"},
  };
  for (const auto& [name, escaped] : cases) {
    AutostartSandbox sandbox(name);
    XDGAutostartAppService().setEnabled(true);
    std::string entry = readTestFile(sandbox.entryPath());
    // The whole path sits inside one pair of double quotes. The expected text includes the line
    // feed on both sides, so only a complete Exec line matches.
    std::string expected = "\nExec=\"" + sandbox.folder().path() + "/" + escaped +
                           "/Quorvel.app/Contents/MacOS/Quorvel\"\n";
    EXPECT_NE(entry.find(expected), std::string::npos) << name << "\n" << entry;
  }
}

TEST(XDGAutostartAppService, AnEntryForAPathWithAPercentSignNeverReadsEnabled) {
  AutostartSandbox sandbox("100%");
  XDGAutostartAppService service;
  // As an earlier version wrote it, quoted by the rules: no launcher starts it all the same.
  const std::string entry = "[Desktop Entry]\nType=Application\nName=Quorvel\nExec=\"" +
                            sandbox.folder().path() +
                            "/100%%/Quorvel.app/Contents/MacOS/Quorvel\"\n";
  writeTestFile(sandbox.entryPath(), entry);
  // Even quoted correctly, the %% keeps this entry from reading as enabled.
  EXPECT_FALSE(service.isEnabled());
  service.setEnabled(true);
  // Unlike a foreign entry, this one is not replaced, since no entry for a path with % could be
  // written.
  EXPECT_EQ(readTestFile(sandbox.entryPath()), entry) << "registering writes nothing";
  service.setEnabled(false);
  EXPECT_FALSE(fs::exists(sandbox.entryPath())) << "unregistering still removes it";
}

// An entry the user edited by hand, for the program at an earlier place of the bundle.
std::string handEditedEntry(const std::string& programLine, const std::string& sessionSwitch) {
  // programLine is spliced in without its own line feed; the "\n" after it ends the line. The
  // result holds comments, a blank line, a localised key, a delay key and a group of the user's
  // own.
  return "# Started at login: edited by hand\n"
         "\n"
         "[Desktop Entry]\n"
         "Type=Application\n"
         "Name=Quorvel\n"
         "Name[de]=Quorvel auf Deutsch\n"
         "Comment=Opens the application at login\n" +
         programLine +
         "\n"
         "# wait for the panel first\n"
         "X-GNOME-Autostart-Delay=5\n"
         "X-GNOME-Autostart-enabled=" +
         sessionSwitch +
         "\n"
         "\n"
         "[X-Quorvel Notes]\n"
         "# the user's own group\n"
         "Reason=keeps the inbox open\n";
}

TEST(XDGAutostartAppService, AHandEditedEntryKeepsItsKeysCommentsAndGroups) {
  AutostartSandbox sandbox;
  XDGAutostartAppService service;
  const std::string exec = execLineFor(sandbox);
  writeTestFile(sandbox.entryPath(), handEditedEntry("Exec=/opt/old/Quorvel --minimised", "true"));
  // The hand edit runs the program from another place, so it reads as off until Exec is rewritten.
  EXPECT_FALSE(service.isEnabled()) << "it runs the program at its old place";

  service.setEnabled(true);
  const std::string switchedOn = handEditedEntry(exec, "true");
  // The expected text is the same hand edit with only the Exec line swapped, so comments, order,
  // other keys and the user's group must all survive.
  EXPECT_EQ(readTestFile(sandbox.entryPath()), switchedOn) << "only Exec is rewritten";
  EXPECT_TRUE(service.isEnabled());
  expectValidEntry(sandbox.entryPath(), "rewritten by hand-edited entry");

  // The desktop switches it off, then on again: each time the host leaves the file alone.
  const std::string switchedOff = handEditedEntry(exec, "false");
  writeTestFile(sandbox.entryPath(), switchedOff);
  EXPECT_FALSE(service.isEnabled()) << "switched off";
  // Registering an entry that the session flag switched off leaves the user's choice and the file
  // as they were.
  service.setEnabled(true);
  EXPECT_EQ(readTestFile(sandbox.entryPath()), switchedOff) << "switched off";
  writeTestFile(sandbox.entryPath(), switchedOn);
  EXPECT_TRUE(service.isEnabled()) << "switched on again";
  service.setEnabled(true);
  EXPECT_EQ(readTestFile(sandbox.entryPath()), switchedOn) << "switched on again";
}

// A file over the size limit is not read at all: it reads as not enabled, registering leaves it
// where a smaller unreadable file would be replaced, and unregistering removes it, since a
// desktop may still start the application from it.
TEST(XDGAutostartAppService, AnEntryOverTheSizeLimitIsNotReadAndLeftAlone) {
  AutostartSandbox sandbox;
  XDGAutostartAppService service;
  const std::size_t limit = XDGAutostartAppService::kMaximumEntryFileBytes;
  std::string entry =
      "[Desktop Entry]\nType=Application\nName=Quorvel\n" + execLineFor(sandbox) + "\n# ";
  // The total length becomes size + (limit - size - 1) dashes + 1 line feed, which equals limit
  // exactly.
  entry += std::string(limit - entry.size() - 1, '-') + "\n";
  writeTestFile(sandbox.entryPath(), entry);
  // A file of exactly the limit is read, so the limit is inclusive.
  EXPECT_TRUE(service.isEnabled()) << "at the limit";

  struct OverLimitCase {
    const char* name;
    std::function<void()> make;
  };
  const std::vector<OverLimitCase> cases = {
      {"a whole entry and one byte more", [&] { writeTestFile(sandbox.entryPath(), entry + "#"); }},
      {"a sparse file",
       [&] {
         writeTestFile(sandbox.entryPath(), "");
         // Resizing an empty file to twice the limit gives a file that is long by size but
         // zero-filled. Only its size can trigger the limit.
         fs::resize_file(sandbox.entryPath(), 2 * limit);
       }},
  };
  for (const auto& row : cases) {
    row.make();
    // Kept so the check after registering can show that the file was not rewritten.
    const std::string before = readTestFile(sandbox.entryPath());
    EXPECT_FALSE(service.isEnabled()) << row.name;
    service.setEnabled(true);
    EXPECT_EQ(readTestFile(sandbox.entryPath()), before) << row.name << ": left as it was";
    EXPECT_FALSE(service.isEnabled()) << row.name;
    service.setEnabled(false);
    EXPECT_FALSE(fs::exists(sandbox.entryPath())) << row.name << ": unregistering removes it";
  }
}

TEST(SMAppService, MainAppServiceIsTheAutostartServiceUnlessATestInstallsAnother) {
  auto fake = std::make_shared<FakeLoginItemService>();
  // Installing a service makes mainAppService answer that same object.
  SMAppService::setMainAppServiceForTesting(fake);
  EXPECT_EQ(SMAppService::mainAppService(), fake);
  // Installing nullptr takes the installed one away again, so the default comes back.
  SMAppService::setMainAppServiceForTesting(nullptr);
  auto real = SMAppService::mainAppService();
  // The default is checked by its dynamic type.
  EXPECT_NE(std::dynamic_pointer_cast<XDGAutostartAppService>(real), nullptr);
  // Repeated calls answer the same pointer, so callers share one service.
  EXPECT_EQ(SMAppService::mainAppService(), real) << "one shared service";
}

}  // namespace
