// Where the "sql_database" channel keeps its database files, and the names it refuses.

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "NSBundle.h"
#include "SqlChannelHarness.h"

namespace {

namespace fs = std::filesystem;

std::string databasesFolderOf(SqlChannelHarness& sql) {
  return sql.host().dataHome() + "/app.quorvel.desktop/databases";
}

TEST(SqlDatabaseLocation, ANameIsAFileInTheDatabasesFolderCreatedPrivate) {
  SqlChannelHarness sql;
  std::string folder = databasesFolderOf(sql);
  ASSERT_FALSE(fs::exists(folder));
  std::int64_t id = sql.open("notes.db");
  sql.execute(id, "CREATE TABLE t(x)");
  EXPECT_TRUE(fs::is_regular_file(folder + "/notes.db"));
  struct stat status {};
  ASSERT_EQ(::stat(folder.c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 07777, 0700u);

  sql.success("close", sqlMap({{"id", id}}));
  std::int64_t again = sql.open("./notes.db");
  EXPECT_EQ(sql.rows(again, "SELECT name FROM sqlite_master"),
            Value(Value::Array{Value::Array{"t"}}))
      << "the same name opens the same file again";
}

TEST(SqlDatabaseLocation, MemoryDatabasesAndLinksThatStayInsideAreAccepted) {
  SqlChannelHarness sql;
  std::string folder = databasesFolderOf(sql);
  sql.open(":memory:");
  EXPECT_FALSE(fs::exists(folder)) << "a database in memory leaves no file";

  fs::create_directories(folder + "/sub");
  fs::create_symlink("real.db", folder + "/alias.db");
  fs::create_directory_symlink("sub", folder + "/sublink");
  std::int64_t nested = sql.open("sub/nested.db");
  sql.execute(nested, "CREATE TABLE n(x)");
  EXPECT_TRUE(fs::is_regular_file(folder + "/sub/nested.db"));
  sql.execute(sql.open("real.db"), "CREATE TABLE r(x)");
  EXPECT_EQ(sql.rows(sql.open("alias.db"), "SELECT name FROM sqlite_master"),
            Value(Value::Array{Value::Array{"r"}}));
  EXPECT_EQ(sql.rows(sql.open("sublink/nested.db"), "SELECT name FROM sqlite_master"),
            Value(Value::Array{Value::Array{"n"}}));
}

TEST(SqlDatabaseLocation, NamesThatLeaveTheFolderAreRefused) {
  SqlChannelHarness sql;
  std::string folder = databasesFolderOf(sql);
  std::string outside = sql.host().folder() / "outside";
  fs::create_directories(folder);
  fs::create_directories(outside);
  sqlite3* victim = nullptr;
  sqlite3_open((outside + "/victim.db").c_str(), &victim);
  sqlite3_exec(victim, "CREATE TABLE secret(x)", nullptr, nullptr, nullptr);
  sqlite3_close(victim);
  fs::create_symlink(outside + "/victim.db", folder + "/escape.db");
  fs::create_directory_symlink(outside, folder + "/outlink");
  fs::create_symlink(outside + "/created-through-link.db", folder + "/dangling.db");
  fs::create_symlink("../../../outside/victim.db", folder + "/relative.db");

  struct Refused {
    const char* name;
    std::string path;
  };
  const std::vector<Refused> cases = {
      {"empty", ""},
      {"absolute", outside + "/absolute.db"},
      {"absolute inside the folder", folder + "/inside.db"},
      {"parent", "../parent.db"},
      {"parent further down", "sub/../../parent.db"},
      {"two dots within a name", "a..b.db"},
      {"a zero byte", std::string("zero\0.db", 8)},
      {"the folder itself", "."},
      {"a link to a file outside", "escape.db"},
      {"a file inside a linked folder outside", "outlink/inside-link.db"},
      {"a link that points nowhere", "dangling.db"},
      {"a relative link out of the folder", "relative.db"},
  };
  for (const auto& row : cases) {
    EXPECT_EQ(sql.errorCode("open", sqlMap({{"path", row.path}})), "INVALID_ARGUMENT") << row.name;
  }
  EXPECT_EQ(std::vector<fs::path>(fs::directory_iterator(outside), fs::directory_iterator()),
            std::vector<fs::path>{outside + "/victim.db"})
      << "nothing was created outside";
}

TEST(SqlDatabaseLocation, AFolderThatCannotBeMadeFailsInSQLiteAndTheRestGoesOn) {
  SqlChannelHarness sql;
  writeTestFile(databasesFolderOf(sql), "a file where the folder must be");
  FlutterReply reply = sql.call("open", sqlMap({{"path", "notes.db"}}));
  auto* error = std::get_if<FlutterError>(&reply);
  ASSERT_NE(error, nullptr) << describeReply(reply);
  EXPECT_EQ(error->code(), "SQLITE_ERROR");
  EXPECT_EQ(error->details(), sqlMap({{"resultCode", SQLITE_CANTOPEN}}));
  EXPECT_GT(sql.open(":memory:"), 0);
}

std::vector<fs::path> everythingIn(const std::string& folder) {
  std::vector<fs::path> entries;
  for (const auto& entry : fs::recursive_directory_iterator(folder))
    entries.push_back(entry.path());
  return entries;
}

TEST(SqlDatabaseLocation, AnIdentifierThatCannotNameAFolderLeavesNoDatabasesFolder) {
  struct IdentifierCase {
    const char* name;
    const char* identifier;
  };
  const std::vector<IdentifierCase> cases = {
      {"leading out of the data folder", "../../escape"},
      {"holding a folder", "app/quorvel"},
      {"the parent folder", ".."},
      {"empty", ""},
  };
  for (const auto& row : cases) {
    SqlChannelHarness sql;
    std::string infoPath = sql.host().bundlePath() + "/Contents/Info.plist";
    std::string info = readTestFile(infoPath);
    const std::string ownIdentifier = "<string>app.quorvel.desktop</string>";
    ASSERT_NE(info.find(ownIdentifier), std::string::npos);
    info.replace(info.find(ownIdentifier), ownIdentifier.size(),
                 std::string("<string>") + row.identifier + "</string>");
    writeTestFile(infoPath, info);
    NSBundle::setMainBundlePathForTesting(sql.host().bundlePath());
    ASSERT_EQ(NSBundle::mainBundle()->bundleIdentifier(), row.identifier) << row.name;
    std::vector<fs::path> before = everythingIn(sql.host().folder().path());
    bool escapeExisted = fs::exists(fs::path(sql.host().folder().path()).parent_path() / "escape");

    FlutterReply reply = sql.call("open", sqlMap({{"path", "notes.db"}}));
    auto* error = std::get_if<FlutterError>(&reply);
    ASSERT_NE(error, nullptr) << row.name << ": " << describeReply(reply);
    EXPECT_EQ(error->code(), "SQLITE_ERROR") << row.name;
    EXPECT_EQ(error->details(), sqlMap({{"resultCode", SQLITE_CANTOPEN}})) << row.name;
    sql.execute(sql.open(":memory:"), "CREATE TABLE t(x)");

    EXPECT_EQ(everythingIn(sql.host().folder().path()), before) << row.name << ": nothing written";
    EXPECT_EQ(fs::exists(fs::path(sql.host().folder().path()).parent_path() / "escape"),
              escapeExisted)
        << row.name;
  }
}

}  // namespace
