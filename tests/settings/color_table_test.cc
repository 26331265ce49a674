/*
 * Checks the colour table's defaults and labels, the command-line words that choose a set and a
 * file, and the loading, saving and handing over of the 90 colour bytes. The table behind
 * screen::Colors() is shared by the whole process and outlives a test, so tests that compare it
 * with a default set call InitColors first. That call also settles the file name which LoadColors
 * and SaveColors use afterwards. File tests run in a directory of their own, so relative names
 * land there.
 */
#include "settings/color_table.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "screen/fatal_error.h"
#include "screen/program_exit.h"
#include "support/temp_directory.h"

namespace zr::settings {
namespace {

namespace fs = std::filesystem;

// Items count from 1. A colour byte is foreground plus 16 times background: 30 is foreground 14 on
// background 1, and 112 is foreground 0 on background 7.
struct DefaultCase {
  int item;
  uint8_t colour;
  uint8_t mono;
};

// Every item's two defaults, as the colour table lists them.
const DefaultCase kDefaults[] = {
    {1, 30, 7},    {2, 14, 7},    {3, 15, 15},  {4, 30, 7},   {5, 14, 7},    {6, 15, 15},
    {7, 27, 7},    {8, 26, 112},  {9, 78, 112}, {10, 30, 7},  {11, 14, 7},   {12, 15, 7},
    {13, 78, 112}, {14, 14, 7},   {15, 14, 7},  {16, 30, 7},  {17, 78, 112}, {18, 27, 15},
    {19, 15, 15},  {20, 78, 112}, {21, 14, 7},  {22, 15, 15}, {23, 30, 7},   {24, 30, 7},
    {25, 30, 7},   {26, 30, 7},   {27, 30, 7},  {28, 30, 7},  {29, 27, 15},  {30, 26, 112},
    {31, 30, 7},   {32, 14, 15},  {33, 30, 7},  {34, 30, 7},  {35, 78, 112}, {36, 30, 7},
    {37, 30, 7},   {38, 78, 112}, {39, 30, 7},  {40, 30, 7},  {41, 78, 112}, {42, 30, 7},
    {43, 30, 7},   {44, 78, 112}, {45, 30, 7},  {46, 30, 7},  {47, 78, 112}, {48, 30, 7},
    {49, 30, 7},   {50, 78, 112}, {51, 30, 7},  {52, 30, 7},  {53, 78, 112}, {54, 30, 7},
    {55, 30, 7},   {56, 78, 112}, {57, 30, 7},  {58, 30, 7},  {59, 78, 112}, {60, 30, 7},
    {61, 30, 7},   {62, 78, 112}, {63, 30, 7},  {64, 30, 7},  {65, 78, 112}, {66, 30, 7},
    {67, 30, 7},   {68, 78, 112}, {69, 30, 7},  {70, 30, 7},  {71, 78, 112}, {72, 30, 7},
    {73, 30, 7},   {74, 78, 112}, {75, 30, 7},  {76, 30, 7},  {77, 78, 15},  {78, 30, 7},
    {79, 14, 15},  {80, 15, 15},  {81, 7, 7},   {82, 14, 15}, {83, 15, 15},  {84, 30, 7},
    {85, 14, 15},  {86, 15, 15},  {87, 15, 15}, {88, 14, 15}, {89, 30, 7},   {90, 78, 112},
};

// A fresh directory to work in, the current one for the life of the object.
class ColorFileTest : public ::testing::Test {
 protected:
  // The output mode is global, and one test below turns it on; resetting it before and after keeps
  // that from changing the fatal text other tests expect.
  void SetUp() override { screen::SetHeadlessOutput(false); }
  void TearDown() override { screen::SetHeadlessOutput(false); }
  static void WriteBytes(const std::string& name, const std::vector<uint8_t>& bytes) {
    // The stream is a temporary, so the file is flushed and closed when this statement ends and
    // LoadColors can read it straight away. Opening it also empties an older file of that name.
    std::ofstream(name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
  }
  // A file that cannot be opened reads as an empty vector, the same as an empty file.
  static std::vector<uint8_t> ReadBytes(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  zr::testing::TempDirectory dir_{"zr-colors", zr::testing::Enter::kYes};
};

TEST(ColorDefaults, BothSetsItemByItem) {
  ASSERT_EQ(std::size(kDefaults), 90u);
  // Attr takes the item number, while the bytes array starts at 0, so item n is bytes[n - 1].
  for (const auto& d : kDefaults) {
    EXPECT_EQ(kColorDefaults.Attr(d.item), d.colour) << "item " << d.item;
    EXPECT_EQ(kMonochromeDefaults.Attr(d.item), d.mono) << "item " << d.item;
  }
}

TEST(ColorDefaults, OnlyTheEightListedValuesAreUsed) {
  const std::vector<uint8_t> allowed = {7, 14, 15, 26, 27, 30, 78, 112};
  for (const auto* set : {&kColorDefaults, &kMonochromeDefaults}) {
    for (uint8_t attr : set->bytes) {
      EXPECT_NE(std::find(allowed.begin(), allowed.end(), attr), allowed.end()) << int(attr);
    }
  }
}

TEST(ColorLabels, ExactTextsAndRange) {
  struct Case {
    int item;
    const char* label;
  };
  const Case cases[] = {
      {1, "General Text Color"},
      {7, "\"Alternate Text\" Color for Reading Messages"},
      {13, "\"Pick Lists\" Selection Bar Color"},
      {18, "Menu's \"Pick Character\" Color"},
      {19, "Menu Help Line Color/Time/Editor Status Line"},
      {29, "Message Text Entering \"Alternate\" (control chars, etc) Color"},
      {56, "Message Header : msg Number Field Editing Color"},
      {74, "Message Header : Personal Read Flag Editing Color"},
      {81, "PKZIP/UNZIP Window Text Color"},
      {90, "Tag Line Editing \"Edit Bar\""},
      {0, ""},
      {91, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(ColorLabel(c.item), c.label) << c.item;
  for (int item = 1; item <= 90; ++item) {
    EXPECT_FALSE(ColorLabel(item).empty()) << item;
    // Comparing only with lower items covers each pair once and proves that no two items share a
    // label.
    for (int other = 1; other < item; ++other) EXPECT_NE(ColorLabel(item), ColorLabel(other));
  }
}

TEST(ColorOptions, MonoAndColorFile) {
  const std::string here = fs::current_path().string();
  struct Case {
    std::vector<std::string> parameters;
    bool monochrome;
    std::string fileName;
  };
  // "/MONO" counts in either case and even inside a longer word. "/COLORFILE" must be the whole
  // word, apart from case and surrounding blanks, and takes the next word as its name. The last
  // complete pair wins, so a trailing "/COLORFILE" without a name leaves "a" in force. A relative
  // name is joined to the current directory, but the default name stays bare.
  const Case cases[] = {
      {{}, false, "COLORS.ZYR"},
      {{"/mono"}, true, "COLORS.ZYR"},
      {{"x/MONOy"}, true, "COLORS.ZYR"},
      {{"/MON"}, false, "COLORS.ZYR"},
      {{"/COLORFILE", "my.col"}, false, here + "/my.col"},
      {{" /colorfile\t", "/abs/c.zyr"}, false, "/abs/c.zyr"},
      {{"/COLORFILE", "a", "/COLORFILE", "b"}, false, here + "/b"},
      {{"/COLORFILE", "a", "/COLORFILE"}, false, here + "/a"},
      {{"/COLORFILE"}, false, "COLORS.ZYR"},
      {{"/COLORFILEX", "a"}, false, "COLORS.ZYR"},
      {{"x/COLORFILE", "a"}, false, "COLORS.ZYR"},
      // the argument word is a name, never an option
      {{"/COLORFILE", "/MONO"}, false, "/MONO"},
      {{"/COLORFILE", "/home/u/mono/c.zyr"}, false, "/home/u/mono/c.zyr"},
  };
  for (const auto& c : cases) {
    ColorOptions options = ReadColorOptions(c.parameters);
    EXPECT_EQ(options.monochrome, c.monochrome) << ::testing::PrintToString(c.parameters);
    EXPECT_EQ(options.colorFileName, c.fileName) << ::testing::PrintToString(c.parameters);
  }
}

TEST(InitColors, ChoosesTheDefaultSet) {
  InitColors({}, false);
  EXPECT_EQ(screen::Colors(), kColorDefaults);
  EXPECT_FALSE(MonochromeSwitch());
  InitColors({"/MONO"}, false);
  EXPECT_EQ(screen::Colors(), kMonochromeDefaults);
  EXPECT_TRUE(MonochromeSwitch());
  // No switch is given here, so the monochrome set can only come from the second argument.
  InitColors({}, true);  // a display without colours
  EXPECT_EQ(screen::Colors(), kMonochromeDefaults);
  EXPECT_EQ(ColorFileName(), "COLORS.ZYR");
}

TEST_F(ColorFileTest, MissingFileKeepsTheDefaults) {
  InitColors({}, false);
  LoadColors();
  EXPECT_EQ(screen::Colors(), kColorDefaults);
}

TEST_F(ColorFileTest, FileOfNinetyBytesWinsOverMono) {
  std::vector<uint8_t> bytes(90);
  // The values are all different and fit a byte, from 1 for item 1 to 179 for item 90, so a
  // shifted or swapped item would show.
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 2 + 1);
  WriteBytes("COLORS.ZYR", bytes);
  InitColors({"/MONO"}, false);
  LoadColors();
  EXPECT_EQ(screen::Colors().Attr(1), 1);
  EXPECT_EQ(screen::Colors().Attr(90), 89 * 2 + 1);
  EXPECT_EQ(std::vector<uint8_t>(screen::Colors().bytes.begin(), screen::Colors().bytes.end()),
            bytes);
}

TEST_F(ColorFileTest, WrongSizeEndsWithThePlainFatalText) {
  // One byte too few, one too many, and an empty file, which is refused rather than treated like a
  // missing one.
  for (size_t size : {0u, 89u, 91u}) {
    WriteBytes("bad.col", std::vector<uint8_t>(size, 30));
    InitColors({"/COLORFILE", "bad.col", "/NOZIP"}, false);
    // The message names the file by its full path, because the relative name was joined to the
    // current directory when the options were read.
    const std::string name = dir_ / "bad.col";
    ::testing::internal::CaptureStderr();
    // Stays -1 if LoadColors returns instead of ending the program, so the check for 1 fails.
    int code = -1;
    try {
      LoadColors();
    } catch (const screen::ProgramExit& exit) {
      code = exit.code;
    }
    // Reached even when the load fails, since ProgramExit is caught above; the capture has to be
    // ended before the next size starts a new one.
    const std::string written = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(code, 1) << size;
    EXPECT_EQ(written, "\n\n\aFATAL ERROR\a : " + name +
                           " is the incorrect size!  Delete it and try again\n\n\n"
                           "press (enter) to return to DOS.\n")
        << size;
    // A refused file must leave no part of its bytes in the table.
    EXPECT_EQ(screen::Colors(), kColorDefaults) << size;
  }
}

TEST_F(ColorFileTest, WrongSizeInLineOutputModeIsOneLine) {
  WriteBytes("COLORS.ZYR", std::vector<uint8_t>(89, 30));
  InitColors({}, false);
  // In this mode the fatal text is a single line, without the bell characters and the prompt for a
  // key.
  screen::SetHeadlessOutput(true);
  ::testing::internal::CaptureStderr();
  EXPECT_THROW(LoadColors(), screen::ProgramExit);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "Fatal Error : COLORS.ZYR is the incorrect size!  Delete it and try again\n");
}

TEST_F(ColorFileTest, SaveWritesExactlyTheNinetyBytes) {
  InitColors({}, false);
  screen::Colors().Set(5, 0x9F);
  SaveColors();
  std::vector<uint8_t> expected(kColorDefaults.bytes.begin(), kColorDefaults.bytes.end());
  // Item 5 is the fifth byte of the file, at index 4.
  expected[4] = 0x9F;
  EXPECT_EQ(ReadBytes("COLORS.ZYR"), expected);
  WriteBytes("COLORS.ZYR", std::vector<uint8_t>(200, 1));  // a longer file is replaced
  SaveColors();
  EXPECT_EQ(ReadBytes("COLORS.ZYR"), expected);
}

TEST_F(ColorFileTest, SaveToAnUnwritablePlaceChangesNothing) {
  InitColors({"/COLORFILE", "no/such/dir/c.zyr"}, false);
  // The parent directories do not exist. Saving must return normally, without creating them and
  // without touching the table.
  SaveColors();
  EXPECT_FALSE(fs::exists("no/such/dir/c.zyr"));
  EXPECT_EQ(screen::Colors(), kColorDefaults);
}

TEST(ApplyColors, HandsPickListAndMenuItemsOver) {
  // Each item holds its own number, so the arrays below show which items were copied and in what
  // order: 10 to 13 for pick lists, 14 to 19 for menus. The table keeps these numbers after the
  // test.
  for (int item = 1; item <= 90; ++item) screen::Colors().Set(item, static_cast<uint8_t>(item));
  ApplyColors();
  const auto& applied = screen::AppliedColors();
  EXPECT_EQ(applied.pickList, (std::array<uint8_t, 4>{10, 11, 12, 13}));
  EXPECT_EQ(applied.menu, (std::array<uint8_t, 6>{14, 15, 16, 17, 18, 19}));
}

}  // namespace
}  // namespace zr::settings
