// The file services a sealed work room rests on: private directories that are removed
// whole without following links, lstat kinds, and bounded reads that never follow a link
// or open a device.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>

#include "platform/directory.h"
#include "platform/file.h"
#include "support/temp_directory.h"

namespace zr::platform {
namespace {

using zr::testing::TempDirectory;

TEST(PrivateDirectory, IsNewEachTimeOnlyForThisUserAndRemovedWithoutFollowingLinks) {
  TempDirectory dir("zr-sealed");
  std::string first, second;
  ASSERT_EQ(MakePrivateDirectory(dir.Path(), "zr-import-", first), 0);
  ASSERT_EQ(MakePrivateDirectory(dir.Path(), "zr-import-", second), 0);
  EXPECT_NE(first, second);
  EXPECT_EQ(first.rfind(dir.Path() + "/zr-import-", 0), 0u);
  struct stat st {};
  ASSERT_EQ(::stat(first.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);

  const std::string outside = dir / "outside.txt";
  ASSERT_EQ(WriteWholeFile(outside, {1, 2, 3}), 0);
  std::filesystem::create_symlink(outside, first + "/link");
  std::filesystem::create_symlink(dir.Path(), first + "/parent");
  ASSERT_EQ(WriteWholeFile(first + "/member", {4}), 0);
  EXPECT_EQ(RemoveTree(first), 0);
  EXPECT_FALSE(IsDirectory(first));
  EXPECT_TRUE(IsRegularFile(outside));
  EXPECT_TRUE(IsDirectory(second));

  EXPECT_EQ(MakePrivateDirectory(dir / "missing", "zr-", first), ENOENT);
}

TEST(NodeKinds, AreToldWithoutFollowingLinks) {
  TempDirectory dir("zr-sealed");
  ASSERT_EQ(WriteWholeFile(dir / "file", {1}), 0);
  std::filesystem::create_symlink(dir / "file", dir / "link");
  ASSERT_EQ(MakeDirectory(dir / "sub"), 0);
  EXPECT_EQ(KindOfNode(dir / "file"), NodeKind::Regular);
  EXPECT_EQ(KindOfNode(dir / "link"), NodeKind::Link);
  EXPECT_EQ(KindOfNode(dir / "sub"), NodeKind::Directory);
  EXPECT_EQ(KindOfNode("/dev/null"), NodeKind::Device);
  EXPECT_EQ(KindOfNode(dir / "none"), NodeKind::Missing);
}

TEST(BoundedRead, ReadsAtMostTheBoundAndOnlyPlainFiles) {
  TempDirectory dir("zr-sealed");
  ASSERT_EQ(WriteWholeFile(dir / "file", {1, 2, 3, 4, 5}), 0);
  std::filesystem::create_symlink(dir / "file", dir / "link");
  ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);
  std::vector<uint8_t> bytes;
  bool cut = false;
  EXPECT_EQ(ReadFileBounded(dir / "file", 3, bytes, cut), 0);
  EXPECT_EQ(bytes, (std::vector<uint8_t>{1, 2, 3}));
  EXPECT_TRUE(cut);
  EXPECT_EQ(ReadFileBounded(dir / "file", 5, bytes, cut), 0);
  EXPECT_FALSE(cut);
  EXPECT_EQ(ReadFileBounded(dir / "link", 5, bytes, cut), ELOOP);
  EXPECT_EQ(ReadFileBounded(dir.Path(), 5, bytes, cut), EISDIR);
  EXPECT_EQ(ReadFileBounded(dir / "pipe", 5, bytes, cut), EINVAL);  // and it did not wait
  EXPECT_EQ(ReadFileBounded("/dev/zero", 5, bytes, cut), EINVAL);
  EXPECT_TRUE(bytes.empty());
}

}  // namespace
}  // namespace zr::platform
