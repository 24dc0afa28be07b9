// Making folders: nested ones made private, and paths too long for the system refused without
// exhausting the stack.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "FileSystem.h"
#include "TemporaryDirectory.h"

namespace {

TEST(CreateDirectoryPath, MakesEveryMissingFolderPrivate) {
  TemporaryDirectory folder;
  const std::string deepest = folder / "a/b/c";
  ASSERT_TRUE(createDirectoryPath(deepest));
  for (const std::string& made : {folder / "a", folder / "a/b", deepest}) {
    struct stat status {};
    ASSERT_EQ(::stat(made.c_str(), &status), 0) << made;
    EXPECT_EQ(status.st_mode & 0777, 0700u) << made;
  }
  EXPECT_TRUE(createDirectoryPath(deepest)) << "a folder already there is fine";
}

TEST(CreateDirectoryPath, APathTooLongForTheSystemIsRefused) {
  // As long as a folder variable in the environment may be: one level for every two bytes.
  TemporaryDirectory folder;
  std::string path = folder / "x";
  while (path.size() < 200'000) path += "/a";
  EXPECT_FALSE(createDirectoryPath(path));
}

}  // namespace
