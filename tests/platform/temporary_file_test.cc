/*
 * Checks that temporary files are created empty, under distinct names and readable by their owner
 * alone, and that they can be removed again.
 */
#include "platform/temporary_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "platform/file.h"

namespace zr::platform {
namespace {

TEST(TemporaryFileTest, NewPrivateFileWithItsEnding) {
  std::string first, second;
  ASSERT_EQ(CreateTemporaryFile("zr-test-", ".txt", first), 0);
  ASSERT_EQ(CreateTemporaryFile("zr-test-", ".txt", second), 0);
  EXPECT_NE(first, second);
  // The last four characters are compared because ".txt" is four long.
  EXPECT_EQ(first.substr(first.size() - 4), ".txt");
  EXPECT_NE(first.find("zr-test-"), std::string::npos);
  struct stat info {};
  ASSERT_EQ(stat(first.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  EXPECT_EQ(info.st_size, 0);
  EXPECT_EQ(RemoveFile(first), 0);
  EXPECT_EQ(RemoveFile(second), 0);
}

}  // namespace
}  // namespace zr::platform
