#include "settings/config_file.h"

#include <cerrno>
#include <vector>

#include "platform/clock.h"
#include "platform/directory.h"
#include "platform/file.h"
#include "screen/fatal_error.h"
#include "screen/program_exit.h"
#include "screen/windows.h"
#include "settings/config_convert.h"
#include "settings/program_search.h"
#include "settings/tag_file.h"
#include "tui/key_reader.h"

namespace zr::settings {

namespace {

constexpr int kCreationNoticeMilliseconds = 1000;

std::vector<uint8_t> ConfigFileBytes(const ReaderConfig& config) {
  ConfigBytes bytes = EncodeConfig(config);
  return {bytes.begin(), bytes.end()};
}

void CreateConfigFile() {
  screen::ShowBusy(ConfigFileName() + " not Found - Creating New Configuration File.");
  platform::CurrentClock().SleepMilliseconds(kCreationNoticeMilliseconds);
  Config() = CreationDefaults();
  if (platform::ReplaceWholeFile(ConfigFileName(), ConfigFileBytes(Config())) != 0)
    screen::FatalError("Unable to Create Configuration File!");
  // The main menu reads these first: Utilities, then Configuration.
  tui::PushKeys({tui::KeyOfChar('U'), tui::KeyOfChar('C')});
  screen::CloseTopWindow();
}

// The tag-line file is written first: if it cannot be, the old configuration file, which
// still holds the old tag line, is left as it is, so nothing is lost and the conversion
// runs again at the next start. The converted settings are used either way.
void ConvertConfigFile(const std::vector<uint8_t>& old) {
  ConvertedConfig converted =
      ConvertOldConfig(std::span<const uint8_t, kOldConfigSize>(old.data(), kOldConfigSize));
  Config() = converted.config;
  TagLines() = converted.tags;
  if (SaveTagLines(converted.tags)) SaveConfig();
}

}  // namespace

std::string& ConfigFileName() {
  static std::string name = kDefaultConfigFileName;
  return name;
}

std::string FullPathForConfig(const std::string& name) {
  std::string full = platform::FullPath(name);
  return full.size() <= kPathWidth ? full : name;
}

ReaderConfig CreationDefaults() {
  ReaderConfig config;
  config.WorkDir = FullPathForConfig("work");
  std::string found;
  if (SearchArchiver("PKZIP.EXE", "zip", found)) config.PkzipPath = found;
  if (SearchArchiver("PKUNZIP.EXE", "unzip", found)) config.PkunzipPath = found;
  return config;
}

void LoadConfig() {
  std::vector<uint8_t> bytes;
  int result = platform::ReadWholeFile(ConfigFileName(), bytes);
  if (result == ENOENT) {
    CreateConfigFile();
  } else if (result != 0) {
    // The file is there but cannot be read: creating it anew would destroy it.
    screen::FatalError("Unable to Create Configuration File!");
  } else if (bytes.size() == kOldConfigSize) {
    ConvertConfigFile(bytes);
  } else if (bytes.size() != kConfigSize) {
    screen::ShowStatus("Configuration file (" + ConfigFileName() +
                       ") is wrong size!  Delete and try again!");
    throw screen::ProgramExit{1};
  } else {
    Config() = DecodeConfig(std::span<const uint8_t, kConfigSize>(bytes.data(), kConfigSize));
  }
  screen::SetWindowEffects(Config().ExplodingWindows, Config().NoisyWindows);
}

void SaveConfig() {
  if (platform::ReplaceWholeFile(ConfigFileName(), ConfigFileBytes(Config())) != 0)
    screen::ShowStatus("Unable to save configuration file!");
}

}  // namespace zr::settings
