/*
 * Checks how the tag lines are loaded from and saved to their file, using the shared TagLines and
 * TagFileName that the fixture resets for each test. The file has 511 bytes: a selection byte,
 * then ten lines of 51 bytes, each a length byte and room for 50 characters. Loading is judged by
 * the resulting set, the messages shown and the bytes left on disk.
 */
#include "settings/tag_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "settings_fixture.h"

namespace zr::settings {
namespace {

using TagFileTest = testing::SettingsTest;

std::vector<uint8_t> DefaultFile() {
  std::vector<uint8_t> b(511, 0);
  b[0] = 1;
  return b;
}

TEST_F(TagFileTest, MissingFileIsCreatedWithTheDefaultsSilently) {
  // The stale text shows that the defaults replace the whole set in memory as well.
  TagLines().Lines[3] = "stale";
  LoadTagLines();
  EXPECT_EQ(ReadFile("TAGS.ZYR"), DefaultFile());
  EXPECT_EQ(TagLines(), TagLineSet{});
  EXPECT_TRUE(clock_.shown.empty());
}

TEST_F(TagFileTest, FileIsReadWhole) {
  std::vector<uint8_t> b(511, 0);
  b[0] = 0;
  b[1 + 51 * 4] = 2;  // line 5
  b[2 + 51 * 4] = 'h';
  b[3 + 51 * 4] = 'i';
  WriteFile("TAGS.ZYR", b);
  LoadTagLines();
  EXPECT_EQ(TagLines().Selection, 0);
  EXPECT_EQ(TagLines().Lines[4], "hi");
}

TEST_F(TagFileTest, WrongSizeGivesTheDefaultsAndLeavesTheFile) {
  // A file of 0 bytes counts as having the wrong size, not as missing, so it is reported and not
  // filled with the defaults.
  for (size_t size : {0u, 510u, 512u}) {
    clock_.shown.clear();
    std::vector<uint8_t> b(size, 3);
    WriteFile("TAGS.ZYR", b);
    TagLines().Lines[0] = "stale";
    LoadTagLines();
    EXPECT_EQ(TagLines(), TagLineSet{}) << size;
    EXPECT_EQ(clock_.shown, (std::vector<std::string>{"Tag Line file (TAGS.ZYR) is Incorrect Size!",
                                                      "Unable to load Tag Lines..."}));
    EXPECT_EQ(ReadFile("TAGS.ZYR"), b);
  }
}

TEST_F(TagFileTest, FileThatCannotBeCreated) {
  TagFileName() = "missing-dir/T.ZYR";
  LoadTagLines();
  EXPECT_EQ(clock_.shown, std::vector<std::string>{"Unable to load Tag Lines..."});
  EXPECT_EQ(TagLines(), TagLineSet{});
  clock_.shown.clear();
  EXPECT_FALSE(SaveTagLines());
  EXPECT_EQ(clock_.shown, std::vector<std::string>{"Unable to Save Tag Lines!"});
}

TEST_F(TagFileTest, SaveWritesTheLayout) {
  TagFileName() = "OTHER.TAG";
  TagLines().Selection = 10;
  TagLines().Lines[9] = "x";
  EXPECT_TRUE(SaveTagLines());
  std::vector<uint8_t> b(511, 0);
  b[0] = 10;
  b[460] = 1;
  b[461] = 'x';
  EXPECT_EQ(ReadFile("OTHER.TAG"), b);
}

}  // namespace
}  // namespace zr::settings
