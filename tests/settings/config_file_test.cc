/*
 * Tests loading and saving of the configuration with real files in a test directory. LoadConfig
 * goes by what it finds: it creates a missing file with defaults, reads one of 469 bytes, converts
 * one of 530 and ends the program on the other sizes tried. The outcome is checked in the bytes on
 * disk, in Config(), in the messages and waits recorded by clock_ and in the keys left to be read.
 * Tests assign to ConfigFileName() and TagFileName() before loading or saving to redirect the
 * files or make writing fail.
 */
#include "settings/config_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config_fixtures.h"
#include "screen/program_values.h"
#include "screen/windows.h"
#include "settings/reader_config.h"
#include "settings/tag_file.h"
#include "settings/tag_lines.h"
#include "settings_fixture.h"
#include "tui/key_reader.h"
#include "tui/ui.h"

namespace zr::settings {
namespace {

using testing::SettingsTest;

constexpr auto Str = testing::PutFixtureString;

// The bytes of a newly created file, by hand from the layout: `work` at 132, the
// archivers at 198 and 264.
std::vector<uint8_t> CreatedFile(const std::string& work, const std::string& pkzip,
                                 const std::string& pkunzip) {
  // Starts as zeros, so a field not set below is an empty string or a switch that is off. The
  // switches set to 1 are exploding windows at 396, personal beeper at 462 and new messages marked
  // as read at 464.
  std::vector<uint8_t> b(469, 0);
  Str(b, 132, work);
  Str(b, 198, pkzip);
  Str(b, 264, pkunzip);
  Str(b, 330, "PRN");
  b[396] = 1;
  Str(b, 429, "$I> ");
  b[462] = 1;
  b[464] = 1;
  b[468] = 72;
  return b;
}

using ConfigFileTest = SettingsTest;

// No archiver is put in place, so both archiver fields stay empty in the created file.
TEST_F(ConfigFileTest, FirstStartCreatesTheFileAndOpensTheDialog) {
  LoadConfig();
  EXPECT_EQ(ReadFile("CONFIG.ZYR"), CreatedFile(InDir("work"), "", ""));
  EXPECT_EQ(clock_.waits, std::vector<int>{1000});
  EXPECT_EQ(clock_.shown,
            std::vector<std::string>{"CONFIG.ZYR not Found - Creating New Configuration File."});
  EXPECT_EQ(tui::Windows().Size(), 0);
  // Loading leaves these two keys to be read as if typed, U before C; they are what opens the
  // dialog on a first start.
  EXPECT_EQ(tui::ReadKey(), tui::KeyOfChar('U'));
  EXPECT_EQ(tui::ReadKey(), tui::KeyOfChar('C'));
  EXPECT_FALSE(std::filesystem::exists(dir_ / "work")) << "the work directory is not made";
  EXPECT_EQ(Config().WorkDir, InDir("work"));
}

// The archivers a new file names, found by the program search. A program found in the
// current directory is named bare; one found on PATH by its full path.
struct CreationCase {
  const char* name;
  std::vector<const char*> touched;  // files made below the test directory
  const char* directory;             // a directory made there, or nullptr
  const char* pkzip;                 // as named in the file ("bin/..." stands for its full path)
  const char* pkunzip;
};

class ConfigCreationTest : public ConfigFileTest,
                           public ::testing::WithParamInterface<CreationCase> {
 protected:
  // A slash marks a program found on PATH, which the file names by its full path; a name without
  // one was found in the current directory and stays bare.
  std::string Named(const std::string& name) const {
    return name.find('/') == std::string::npos ? name : InDir(name);
  }
};

TEST_P(ConfigCreationTest, NamesTheArchiversFound) {
  const CreationCase& c = GetParam();
  // The search runs while LoadConfig creates the file, so the programs and the directory must be
  // there first.
  for (const char* file : c.touched) Touch(file);
  if (c.directory) std::filesystem::create_directory(dir_ / c.directory);
  LoadConfig();
  EXPECT_EQ(ReadFile("CONFIG.ZYR"), CreatedFile(InDir("work"), Named(c.pkzip), Named(c.pkunzip)));
}

// The first case also has bin/zip, which must lose to the pkzip.exe found in the current
// directory.
INSTANTIATE_TEST_SUITE_P(
    Archivers, ConfigCreationTest,
    ::testing::Values(
        // pkzip.exe in the current directory: the bare name; PKUNZIP.EXE on PATH.
        CreationCase{"FindsPkzipInAnyCaseByTheProgramSearch",
                     {"pkzip.exe", "bin/PKUNZIP.EXE", "bin/zip"},
                     nullptr,
                     "pkzip.exe",
                     "bin/PKUNZIP.EXE"},
        // A directory named PKZIP.EXE never counts.
        CreationCase{"TakesInfoZipFromPathWhenNoPkzipIsFound",
                     {"bin/zip", "bin/unzip"},
                     "PKZIP.EXE",
                     "bin/zip",
                     "bin/unzip"}),
    [](const ::testing::TestParamInfo<CreationCase>& info) { return info.param.name; });

TEST_F(ConfigFileTest, WorkDirectoryTooLongForItsFieldStaysRelative) {
  // The 70 characters of this directory alone exceed the 65 that a path field holds, so no full
  // path below it can fit and the name is kept as given.
  std::filesystem::path deep = dir_ / std::string(70, 'd');
  std::filesystem::create_directory(deep);
  std::filesystem::current_path(deep);
  EXPECT_EQ(CreationDefaults().WorkDir, "work");
  EXPECT_EQ(FullPathForConfig("x"), "x");
  std::filesystem::current_path(dir_);
  EXPECT_EQ(FullPathForConfig("x"), InDir("x"));
}

TEST_F(ConfigFileTest, OtherFileNameIsCreatedUnderItsName) {
  ConfigFileName() = "MY.CFG";
  LoadConfig();
  EXPECT_EQ(ReadFile("MY.CFG").size(), 469u);
  EXPECT_EQ(clock_.shown,
            std::vector<std::string>{"MY.CFG not Found - Creating New Configuration File."});
}

TEST_F(ConfigFileTest, FileThatCannotBeCreatedEndsTheProgram) {
  ConfigFileName() = "missing-dir/CONFIG.ZYR";
  // Queued before loading, so that a wait for a key in the error window finds one and does not
  // exhaust the script.
  terminal_->PushKey(tui::kEnter);
  EXPECT_EQ(ExitCodeOf([] { LoadConfig(); }), 1);
  bool shown = false;
  for (int row = 1; row <= 25; ++row)
    shown |= terminal_->RowText(row).find("Fatal Error : Unable to Create Configuration File!") !=
             std::string::npos;
  EXPECT_TRUE(shown);
}

TEST_F(ConfigFileTest, ExistingFileIsReadAsItStands) {
  std::vector<uint8_t> b = CreatedFile("/w", "z", "u");
  Str(b, 398, "ME");
  b[466] = 9;  // the reserved byte comes back on saving
  b[468] = 40;
  WriteFile("CONFIG.ZYR", b);
  LoadConfig();
  EXPECT_EQ(Config().YourName, "ME");
  EXPECT_EQ(Config().RightMargin, 40);
  EXPECT_TRUE(clock_.waits.empty());
  EXPECT_EQ(tui::Windows().Size(), 0);
  // The whole file can be compared because CreatedFile leaves only zeros behind the strings'
  // lengths.
  SaveConfig();
  EXPECT_EQ(ReadFile("CONFIG.ZYR"), b);
}

TEST_F(ConfigFileTest, WrongSizeEndsTheProgramAndLeavesTheFile) {
  // An empty file, one byte to either side of the current 469 and one byte more than the previous
  // 530. The empty file counts as a wrong size and not as a missing one, so nothing is created
  // over it.
  for (size_t size : {0u, 468u, 470u, 531u}) {
    clock_.shown.clear();
    std::vector<uint8_t> b(size, 1);
    WriteFile("CONFIG.ZYR", b);
    EXPECT_EQ(ExitCodeOf([] { LoadConfig(); }), 1) << size;
    EXPECT_EQ(clock_.shown,
              std::vector<std::string>{"Configuration file (CONFIG.ZYR) is wrong size!  Delete and "
                                       "try again!"});
    EXPECT_EQ(ReadFile("CONFIG.ZYR"), b);
  }
}

TEST_F(ConfigFileTest, OldFileIsConvertedWithItsTagLine) {
  std::string tag;
  for (int i = 0; i < 60; ++i) tag += static_cast<char>('a' + i % 26);
  WriteFile("CONFIG.ZYR", testing::OldConfigFile(tag));
  LoadConfig();
  EXPECT_EQ(ReadFile("CONFIG.ZYR"), testing::ConvertedConfigFile());
  // One selection byte and ten lines of 1 + 50 bytes make 511.
  std::vector<uint8_t> tags(511, 0);
  tags[0] = 1;
  Str(tags, 1, tag.substr(0, 50));
  EXPECT_EQ(ReadFile("TAGS.ZYR"), tags);
  EXPECT_TRUE(clock_.shown.empty());
}

// The old file holds the only copy of the tag line on disk, so it may be replaced only after the
// tag file is written. The converted settings and the tag line are still in use in memory.
TEST_F(ConfigFileTest, ConversionKeepsTheOldFileWhenTheTagFileCannotBeWritten) {
  std::vector<uint8_t> old(530, 0);
  Str(old, 198, "my tag");
  WriteFile("CONFIG.ZYR", old);
  TagFileName() = "missing-dir/TAGS.ZYR";
  LoadConfig();
  EXPECT_EQ(ReadFile("CONFIG.ZYR"), old);
  EXPECT_EQ(clock_.shown, std::vector<std::string>{"Unable to Save Tag Lines!"});
  EXPECT_EQ(TagLines().Lines[0], "my tag");
  EXPECT_EQ(Config().RightMargin, 72);
}

// Unlike a failed creation, a failed save only gives a message, and the program goes on.
TEST_F(ConfigFileTest, SaveFailureIsReported) {
  ConfigFileName() = "missing-dir/CONFIG.ZYR";
  SaveConfig();
  EXPECT_EQ(clock_.shown, std::vector<std::string>{"Unable to save configuration file!"});
}

// Whichever way the settings were loaded, the windows take the two switches at once.
TEST_F(ConfigFileTest, LoadedWindowSwitchesReachTheWindows) {
  struct Case {
    const char* name;
    std::vector<uint8_t> file;
    bool exploding, noisy;
  };
  std::vector<uint8_t> current = CreatedFile("/w", "", "");
  current[396] = 0;
  current[397] = 1;
  const Case cases[] = {
      {"current layout", current, false, true},
      {"previous layout", testing::OldConfigFile("t"), false, true},  // 462 = 0, 463 = 1
      {"created", {}, true, false},
  };
  for (const Case& c : cases) {
    // Sets both switches to the opposite first, so a load that fails to pass them on cannot
    // succeed by chance.
    screen::SetWindowEffects(!c.exploding, !c.noisy);
    std::filesystem::remove(dir_ / "CONFIG.ZYR");
    if (!c.file.empty()) WriteFile("CONFIG.ZYR", c.file);
    LoadConfig();
    // The created case leaves its two keys behind; they are removed before the window is opened.
    tui::ClearKeyBuffer();
    tui::Window& window = screen::OpenWindow(10, 5, 30, 9, "t");
    EXPECT_EQ(window.Style().exploding, c.exploding) << c.name;
    EXPECT_EQ(window.Style().noisy, c.noisy) << c.name;
    screen::CloseTopWindow();
  }
}

}  // namespace
}  // namespace zr::settings
