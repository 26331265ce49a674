/*
 * Checks the file tests against real files in a temporary directory: whether a name exists,
 * whether a file could be created, whether a directory is usable, and erasing. The creation and
 * directory tests must leave the directory as it was, so their tests compare a listing from before
 * with one from after.
 */
#include "screen/file_tests.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>

#include "support/temp_directory.h"

namespace zr::screen {
namespace {

namespace fs = std::filesystem;

class FileTestsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::ofstream("MYBBS.DL") << "zip";
    fs::create_directory("work");
  }
  // Everything in the directory, to prove a test left nothing behind.
  static std::vector<std::string> Contents() {
    std::vector<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(".")) {
      names.push_back(entry.path().string());
    }
    // Directory iteration has no fixed order, so two listings can only be compared once sorted.
    std::sort(names.begin(), names.end());
    return names;
  }
  // As a member it is built before SetUp runs, which creates its files by relative names.
  zr::testing::TempDirectory dir_{"zr-files", zr::testing::Enter::kYes};
};

TEST_F(FileTestsTest, FileExistsFindsFilesAndDirectoriesButNotDotEntries) {
  struct Case {
    const char* name;
    bool exists;
  };
  const Case cases[] = {
      {"MYBBS.DL", true}, {"mybbs.dl", true},   {"*.DL", true},    {"?????.DL", true},
      {"*.UL", false},    {"work", true},       {"WORK", true},    {".", false},
      {"..", false},      {"work/*", false},    {"work/.", false}, {"missing/x", false},
      {"", false},        {"MYBBS.DL/", false},
  };
  for (const auto& c : cases) EXPECT_EQ(FileExists(c.name), c.exists) << '"' << c.name << '"';
  std::ofstream("work/INSIDE.TXT") << "";
  EXPECT_TRUE(FileExists("work/*"));
  EXPECT_TRUE(FileExists("work/inside.txt"));
}

TEST_F(FileTestsTest, CanCreateFileLeavesNothingBehind) {
  const auto before = Contents();
  struct Case {
    const char* name;
    bool creatable;
  };
  const Case cases[] = {
      {"MYBBS.DL", true},         {"NEW.TXT", true}, {"work/NEW.TXT", true},
      {"missing/NEW.TXT", false}, {"work", false},   {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(CanCreateFile(c.name), c.creatable) << c.name;
  EXPECT_EQ(Contents(), before);
}

TEST_F(FileTestsTest, IsValidDirectoryLeavesNothingBehind) {
  const auto before = Contents();
  struct Case {
    const char* name;
    bool valid;
  };
  // A directory that doesn't exist yet is valid if its parent does. The empty name is valid here,
  // though FileExists and CanCreateFile refuse it.
  const Case cases[] = {
      {"work", true},         {"work/", true},     {"NEWDIR", true}, {"work/NEWDIR", true},
      {"missing/DIR", false}, {"MYBBS.DL", false}, {"", true},
  };
  for (const auto& c : cases) EXPECT_EQ(IsValidDirectory(c.name), c.valid) << c.name;
  EXPECT_EQ(Contents(), before);
}

// Contents compares names only and would miss a file that was emptied or rewritten, so the text is
// read back here.
TEST_F(FileTestsTest, IsValidDirectoryKeepsAnExistingFileNamedA) {
  std::ofstream("work/A") << "keep me";
  EXPECT_TRUE(IsValidDirectory("work"));
  std::ifstream in("work/A");
  std::string kept;
  std::getline(in, kept);
  EXPECT_EQ(kept, "keep me");
}

TEST_F(FileTestsTest, EraseFileReturnsTheResultCode) {
  EXPECT_EQ(EraseFile("MYBBS.DL"), 0);
  EXPECT_FALSE(fs::exists("MYBBS.DL"));
  // The file is already gone, so the second call returns the system's error number; 0 stands for
  // success.
  EXPECT_EQ(EraseFile("MYBBS.DL"), ENOENT);
}

}  // namespace
}  // namespace zr::screen
