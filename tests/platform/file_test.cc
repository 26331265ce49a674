/*
 * Checks how the two regular-file tests judge a symbolic link, a directory and a missing path,
 * using real entries in a temporary directory.
 */
#include "platform/file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "platform/directory.h"
#include "support/temp_directory.h"

namespace zr::platform {
namespace {

TEST(FileKinds, RegularFilesWithAndWithoutFollowingLinks) {
  zr::testing::TempDirectory dir("zr-file");
  const std::string file = dir / "file", link = dir / "link", folder = dir / "folder";
  ASSERT_EQ(WriteWholeFile(file, {1}), 0);
  ASSERT_EQ(::symlink(file.c_str(), link.c_str()), 0);
  ASSERT_EQ(MakeDirectory(folder), 0);
  EXPECT_TRUE(IsRegularFile(file));
  EXPECT_TRUE(IsRegularFileNotLink(file));
  // IsRegularFile judges the link's target and IsRegularFileNotLink the link itself, so their
  // answers differ here.
  EXPECT_TRUE(IsRegularFile(link));
  EXPECT_FALSE(IsRegularFileNotLink(link));
  EXPECT_FALSE(IsRegularFileNotLink(folder));
  EXPECT_FALSE(IsRegularFileNotLink(dir / "missing"));
}

}  // namespace
}  // namespace zr::platform
