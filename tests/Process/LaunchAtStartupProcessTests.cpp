// The login item switched through the console of the built bundle, installed in an awkward folder.

#include <gtest/gtest.h>

#include <filesystem>

#include "ConsoleProcess.h"
#include "TemporaryDirectory.h"

namespace {

using JSON = ConsoleProcess::JSON;
namespace fs = std::filesystem;

// Wraps a method and its arguments into a "launch_at_startup" channel call and returns the whole
// response.
JSON launchAtStartup(ConsoleProcess& host, const std::string& method, const JSON& arguments) {
  return host.request(
      {{"channel", "launch_at_startup"}, {"method", method}, {"arguments", arguments}});
}

TEST(LaunchAtStartupProcess, SwitchesTheAutostartEntryOfTheRunningBundle) {
  TemporaryDirectory root;
  // The folder name holds double quotes, a dollar sign and backticks, so the autostart entry has
  // to escape them to point at the right executable.
  std::string bundle = root / "My \"Apps\" $HOME `x`/Quorvel.app";
  fs::create_directories(bundle);
  // The whole built bundle is copied, so the host runs from the awkward path and writes that path
  // into the entry.
  fs::copy(QUORVEL_BUNDLE_DIR, bundle, fs::copy_options::recursive);
  std::string entry = root / "config/autostart/app.quorvel.desktop.desktop";

  // Starts the copied bundle, with the temporary root as home, so the entry lands under
  // root/config/autostart.
  ConsoleProcess host(root.path(), {}, bundle);
  EXPECT_EQ(launchAtStartup(host, "launchAtStartupIsEnabled", nullptr),
            JSON::parse(R"({"result": false})"));
  EXPECT_EQ(launchAtStartup(host, "launchAtStartupSetEnabled", {{"setEnabledValue", true}}),
            JSON::parse(R"({"result": null})"));
  EXPECT_EQ(launchAtStartup(host, "launchAtStartupIsEnabled", nullptr),
            JSON::parse(R"({"result": true})"));
  // The Exec value is an absolute path inside double quotes.
  EXPECT_NE(readTestFile(entry).find(R"(Exec="/)"), std::string::npos) << readTestFile(entry);
  // In the file, each quote, dollar sign and backtick of the folder name sits behind a doubled
  // backslash.
  EXPECT_NE(
      readTestFile(entry).find(R"(\\"Apps\\" \\$HOME \\`x\\`/Quorvel.app/Contents/MacOS/Quorvel")"),
      std::string::npos)
      << readTestFile(entry);

  // Integer 0 disables the entry and deletes its file.
  EXPECT_EQ(launchAtStartup(host, "launchAtStartupSetEnabled", {{"setEnabledValue", 0}}),
            JSON::parse(R"({"result": null})"));
  EXPECT_FALSE(fs::exists(entry));
  EXPECT_EQ(launchAtStartup(host, "launchAtStartupIsEnabled", nullptr),
            JSON::parse(R"({"result": false})"));
  // A bare text in place of the arguments map still answers null.
  EXPECT_EQ(launchAtStartup(host, "launchAtStartupSetEnabled", "yes"),
            JSON::parse(R"({"result": null})"));
  // The trailing blank makes the method name unknown, so the channel answers not-implemented.
  EXPECT_EQ(launchAtStartup(host, "launchAtStartupIsEnabled ", nullptr),
            JSON::parse(R"({"notImplemented": true})"));

  host.closeInput();
  EXPECT_EQ(host.waitForExit(), 0);
}

}  // namespace
