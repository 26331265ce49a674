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
  // rfind from position 0 can only match at the front, so this is a prefix test: the new path
  // starts with parent, slash and prefix.
  EXPECT_EQ(first.rfind(dir.Path() + "/zr-import-", 0), 0u);
  struct stat st {};
  ASSERT_EQ(::stat(first.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);

  const std::string outside = dir / "outside.txt";
  ASSERT_EQ(WriteWholeFile(outside, {1, 2, 3}), 0);
  std::filesystem::create_symlink(outside, first + "/link");
  // This link leads back to the directory that holds the tree. A removal that went through it
  // would reach outside.txt and the second private directory, the two things looked for after
  // RemoveTree.
  std::filesystem::create_symlink(dir.Path(), first + "/parent");
  ASSERT_EQ(WriteWholeFile(first + "/member", {4}), 0);
  EXPECT_EQ(RemoveTree(first), 0);
  EXPECT_FALSE(IsDirectory(first));
  EXPECT_TRUE(IsRegularFile(outside));
  EXPECT_TRUE(IsDirectory(second));

  // A missing parent is reported as an errno value and is not created on the way.
  EXPECT_EQ(MakePrivateDirectory(dir / "missing", "zr-", first), ENOENT);
}

TEST(NodeKinds, AreToldWithoutFollowingLinks) {
  TempDirectory dir("zr-sealed");
  ASSERT_EQ(WriteWholeFile(dir / "file", {1}), 0);
  // The target is a regular file, so a kind taken through the link would come back as Regular and
  // not as Link.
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
  // Nothing ever opens the writing end. A plain blocking open of this pipe for reading would wait
  // forever and hang the test.
  ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);
  std::vector<uint8_t> bytes;
  bool cut = false;
  EXPECT_EQ(ReadFileBounded(dir / "file", 3, bytes, cut), 0);
  EXPECT_EQ(bytes, (std::vector<uint8_t>{1, 2, 3}));
  // The file has five bytes and the bound is 3, so two bytes stay unread and cut is set.
  EXPECT_TRUE(cut);
  EXPECT_EQ(ReadFileBounded(dir / "file", 5, bytes, cut), 0);
  // A bound equal to the size is not a cut: cut says that bytes were left over, not that the bound
  // was reached.
  EXPECT_FALSE(cut);
  EXPECT_EQ(ReadFileBounded(dir / "link", 5, bytes, cut), ELOOP);
  EXPECT_EQ(ReadFileBounded(dir.Path(), 5, bytes, cut), EISDIR);
  EXPECT_EQ(ReadFileBounded(dir / "pipe", 5, bytes, cut), EINVAL);  // and it did not wait
  EXPECT_EQ(ReadFileBounded("/dev/zero", 5, bytes, cut), EINVAL);
  // The read with bound 5 had filled the vector, so a refused read must not leave earlier content
  // for the caller to take as its result.
  EXPECT_TRUE(bytes.empty());
}

}  // namespace
}  // namespace zr::platform

namespace zr::platform {
namespace {

TEST(ReplaceWholeFile, ReplacesInOneStepKeepingPermissionsAndLinks) {
  TempDirectory dir("zr-sealed");
  const std::string path = dir / "CONFIG.ZYR";
  // The path does not exist yet, so this call also covers making the file from nothing.
  ASSERT_EQ(ReplaceWholeFile(path, {1, 2, 3}), 0);
  ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
  struct stat before {};
  ASSERT_EQ(::stat(path.c_str(), &before), 0);
  ASSERT_EQ(ReplaceWholeFile(path, {4, 5}), 0);
  std::vector<uint8_t> bytes;
  ASSERT_EQ(ReadWholeFile(path, bytes), 0);
  EXPECT_EQ(bytes, (std::vector<uint8_t>{4, 5}));
  struct stat after {};
  ASSERT_EQ(::stat(path.c_str(), &after), 0);
  // Old and new file exist side by side until the rename, so their inode numbers differ; writing
  // in place would have kept the number.
  EXPECT_NE(after.st_ino, before.st_ino);  // a new file renamed into place
  EXPECT_EQ(after.st_mode & 07777, 0640u);
  std::vector<DirectoryEntry> entries;
  // The listing has to come before "real" and the link are made below, or the count would be 3.
  FindEntries(dir / "*", entries);
  EXPECT_EQ(entries.size(), 1u);  // no temporary file left

  // A link stays a link; the file it names gets the bytes.
  ASSERT_EQ(WriteWholeFile(dir / "real", {9}), 0);
  std::filesystem::create_symlink(dir / "real", dir / "TAGS.ZYR");
  ASSERT_EQ(ReplaceWholeFile(dir / "TAGS.ZYR", {7}), 0);
  // A rename onto the link's own path would turn it into a regular file and leave the 9 in "real".
  EXPECT_EQ(KindOfNode(dir / "TAGS.ZYR"), NodeKind::Link);
  ASSERT_EQ(ReadWholeFile(dir / "real", bytes), 0);
  EXPECT_EQ(bytes, (std::vector<uint8_t>{7}));

  EXPECT_EQ(ReplaceWholeFile(dir / "missing/X", {1}), ENOENT);
}

}  // namespace
}  // namespace zr::platform
