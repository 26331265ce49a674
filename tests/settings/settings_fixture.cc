/*
 * Sets up and takes down the surroundings that the settings tests share. SetUp puts test versions
 * in place of process-wide state such as the terminal, the clock, the colours, PATH and the
 * settings, and TearDown undoes what would reach beyond the test. The clock calls BoxText at each
 * wait, which is how a test learns what messages were on the screen.
 */
#include "settings_fixture.h"

#include "platform/environment.h"
#include "screen/colors.h"
#include "screen/fatal_error.h"
#include "screen/program_values.h"
#include "screen/startup.h"
#include "screen/windows.h"
#include "settings/config_dialog.h"
#include "settings/config_file.h"
#include "settings/reader_config.h"
#include "settings/tag_file.h"
#include "settings/tag_lines.h"
#include "tui/ui.h"

namespace zr::settings::testing {

namespace fs = std::filesystem;

std::string SettingsTest::BoxText(const tui::HeadlessTerminal& terminal) {
  // The boxes' text line is the row above the middle one; the box is centred on column
  // 40, so its frame is the nearest vertical line on either side of it.
  std::string row = terminal.RowText(screen::ScreenRows / 2 - 1);
  // Index 39 is column 40, so the search runs left from there and right from column 41. Without a
  // line on the left the whole row is used; without one on the right the text runs to the end of
  // the row.
  size_t left = row.rfind('\xB3', 39), right = row.find('\xB3', 40);
  std::string inside =
      left != std::string::npos && right > left ? row.substr(left + 1, right - left - 1) : row;
  size_t first = inside.find_first_not_of(' '), last = inside.find_last_not_of(' ');
  // A blank box needs its own answer, because substr would throw if it were given npos as the
  // start.
  return first == std::string::npos ? "" : inside.substr(first, last - first + 1);
}

void SettingsTest::SetUp() {
  terminal_ = &tui::InstallHeadless(25);
  clock_.take = [this] { return BoxText(*terminal_); };
  platform::SetCurrentClock(&clock_);
  screen::SetHeadlessOutput(false);
  // Item n gets the attribute n + 0x20, for example 0x77 for item 87, so a test can tell from an
  // attribute which item was used.
  for (int item = 1; item <= screen::kColorItemCount; ++item)
    screen::Colors().Set(item, ItemAttr(item));
  screen::StartScreenServices({});
  temp_ = std::make_unique<zr::testing::TempDirectory>("zr-settings", zr::testing::Enter::kYes);
  dir_ = temp_->Path();
  previousPath_ = platform::GetEnvironmentValue("PATH").value_or("");
  fs::create_directory(dir_ / "bin");
  // PATH holds nothing but the new, empty bin directory, so programs installed on the machine are
  // not found through it.
  platform::SetEnvironmentValue("PATH", (dir_ / "bin").string());
  Config() = ReaderConfig{};
  TagLines() = TagLineSet{};
  ConfigFileName() = kDefaultConfigFileName;
  TagFileName() = kDefaultTagFileName;
  SetConfigurationClosedHook({});
}

void SettingsTest::TearDown() {
  screen::CloseAllWindows();
  tui::UninstallTerminal();
  // The clock is a member of the fixture, so the global pointer must be dropped before the fixture
  // is destroyed.
  platform::SetCurrentClock(nullptr);
  platform::SetEnvironmentValue("PATH", previousPath_);
  SetConfigurationClosedHook({});
  temp_.reset();
}

void SettingsTest::WriteFile(const std::string& name, const std::vector<uint8_t>& bytes) {
  temp_->WriteFile(name, bytes);
}

std::vector<uint8_t> SettingsTest::ReadFile(const std::string& name) {
  // A missing file reads the same as an empty one, so a test that expects bytes also fails when
  // the file was not written.
  return temp_->ReadFile(name).value_or(std::vector<uint8_t>{});
}

void SettingsTest::Touch(const std::string& path) {
  temp_->WriteFile(path, "x", true);
}

std::string SettingsTest::InDir(const std::string& name) const {
  return (dir_ / name).string();
}

}  // namespace zr::settings::testing
