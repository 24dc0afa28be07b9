// The application icon switched through the console of the built bundle, across restarts.

#include <gtest/gtest.h>

#include "ConsoleProcess.h"
#include "TemporaryDirectory.h"

namespace {

using JSON = ConsoleProcess::JSON;

// Reads the "icon" field of the "state" system form; null means the host has applied no icon of
// its own.
JSON shownIcon(ConsoleProcess& host) {
  return host.request({{"system", "state"}})["result"]["icon"];
}

// Sends the arguments on the "app" channel and returns the whole response line, so a result and an
// error can both be compared.
JSON setLauncherIcon(ConsoleProcess& host, const JSON& arguments) {
  return host.request(
      {{"channel", "app"}, {"method", "setLauncherIcon"}, {"arguments", arguments}});
}

// Closing the input is what ends this host; status 0 means it left on its own.
void quit(ConsoleProcess& host) {
  host.closeInput();
  EXPECT_EQ(host.waitForExit(), 0);
}

TEST(AppIconProcess, TheChoiceComesBackAtTheNextStart) {
  TemporaryDirectory home;
  const JSON iconFile = {
      {"source", std::string(QUORVEL_BUNDLE_DIR) +
                     "/Contents/Resources/data/flutter_assets/assets/images/app_icon.png"},
      {"width", 32},
      {"height", 32}};
  {
    ConsoleProcess host(home.path());
    EXPECT_EQ(shownIcon(host), nullptr);
    // The key is present but holds text, and that is still answered as "Missing useLightIcon
    // argument". No icon follows.
    EXPECT_EQ(setLauncherIcon(host, {{"useLightIcon", "true"}}),
              JSON::parse(R"({"error": {"code": "INVALID_ARGUMENT",
                  "message": "Missing useLightIcon argument", "details": null}})"));
    EXPECT_EQ(shownIcon(host), nullptr);
    EXPECT_EQ(setLauncherIcon(host, {{"useLightIcon", true}}), JSON::parse(R"({"result": true})"));
    // A Boolean true applies the bundle's own app_icon.png at 32 by 32.
    EXPECT_EQ(shownIcon(host), iconFile);
    quit(host);
  }
  // The choice is written to the preferences plist under the temporary home, and that plist is
  // what the next start reads.
  EXPECT_NE(
      readTestFile(home / "config/Preferences/app.quorvel.desktop.plist").find("UseLightIcon"),
      std::string::npos);
  {
    ConsoleProcess host(home.path());
    EXPECT_EQ(shownIcon(host), iconFile) << "applied at start-up";
    // Integer 0 is taken as false and stored. The icon already shown stays until the next start.
    EXPECT_EQ(setLauncherIcon(host, {{"useLightIcon", 0}}), JSON::parse(R"({"result": true})"));
    EXPECT_EQ(shownIcon(host), iconFile);
    quit(host);
  }
  {
    ConsoleProcess host(home.path());
    // The third start reads the stored false and shows no icon.
    EXPECT_EQ(shownIcon(host), nullptr) << "a stored false applies nothing";
    quit(host);
  }
}

}  // namespace
