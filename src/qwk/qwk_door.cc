/*
 * Turns a door's text files into settings and carries them from an import to the next export.
 * DecodeDoorId and DecodeToReaderAreas take a download's lines apart with SplitSetting and Words.
 * DoorConfigOf folds a DoorId into a DoorConfig, which SaveDoorConfig writes as text through
 * EncodeDoorConfig and LoadDoorConfig reads back through DecodeDoorConfig. Encoder and decoder
 * must agree on the spelling of the keys and on the blank between control types, or a setting is
 * dropped without an error.
 */
#include "qwk/qwk_door.h"

#include <algorithm>

#include "fields/text.h"
#include "platform/directory.h"
#include "platform/file.h"
#include "qwk/qwk_control.h"
#include "qwk/qwk_messages.h"

namespace zr::qwk {

namespace {

// "KEY = value" (or "KEY: value"): the key upper case and the value trimmed.
bool SplitSetting(const std::string& line, std::string& key, std::string& value) {
  // The earlier of the two separators splits the line, so "CONTROLNAME = A:B" gives the value
  // "A:B".
  const size_t at = line.find_first_of("=:");
  if (at == std::string::npos || at == 0) return false;
  key = fields::UpperCase(fields::TrimBlanks(line.substr(0, at)));
  value = fields::TrimBlanks(line.substr(at + 1));
  return true;
}

std::vector<std::string> Words(const std::string& text) {
  std::vector<std::string> words;
  size_t at = 0;
  while (at < text.size()) {
    const size_t start = text.find_first_not_of(" \t", at);
    if (start == std::string::npos) break;
    // The last word has no blank after it; min turns npos into the end of the text.
    const size_t end = std::min(text.find_first_of(" \t", start), text.size());
    words.push_back(text.substr(start, end - start));
    at = end;
  }
  return words;
}

// A value as it is written into the file: on one line.
std::string OneLine(std::string text) {
  // A line break inside a value would let its rest be read back as another key. The cast keeps
  // bytes of 128 and up from comparing as negative where char is signed.
  for (char& c : text) {
    if (static_cast<uint8_t>(c) < 32) c = ' ';
  }
  return text;
}

}  // namespace

DoorId DecodeDoorId(std::span<const uint8_t> bytes) {
  DoorId id;
  for (const std::string& line : SplitTextLines(bytes)) {
    std::string key, value;
    // Looked for before the split, so a line without a separator counts too.
    if (fields::UpperCase(line).find("QWKE") != std::string::npos) id.qwke = true;
    if (!SplitSetting(line, key, value)) continue;
    // The first name that is not empty stays; later ones are passed over.
    if (key == "CONTROLNAME" && id.controlName.empty()) {
      id.controlName = value;
    } else if (key == "CONTROLTYPE") {
      // A line may hold several commands: "add drop" followed by a line with "drop" gives ADD,
      // DROP.
      for (const std::string& word : Words(fields::UpperCase(value))) {
        if (std::find(id.controlTypes.begin(), id.controlTypes.end(), word) ==
            id.controlTypes.end())
          id.controlTypes.push_back(word);
      }
    }
  }
  return id;
}

std::map<uint16_t, std::string> DecodeToReaderAreas(std::span<const uint8_t> bytes) {
  std::map<uint16_t, std::string> areas;
  for (const std::string& line : SplitTextLines(bytes)) {
    const std::vector<std::string> words = Words(line);
    if (words.size() < 2 || fields::UpperCase(words[0]) != "AREA") continue;
    const std::optional<uint16_t> number = ParseConferenceNumber(words[1]);
    if (!number) continue;
    // The first line of a conference given twice wins. "AREA 12" alone gets empty flags, which
    // SubscriptionOfFlags reads as 0.
    areas.emplace(*number, words.size() > 2 ? words[2] : "");
  }
  return areas;
}

uint8_t SubscriptionOfFlags(const std::string& flags) {
  // Case counts here, and these letters outrank 'p': "pg" gives 1, "p" gives 2, "G" gives 0.
  if (flags.find_first_of("agwkf") != std::string::npos) return 1;
  return flags.find('p') != std::string::npos ? 2 : 0;
}

bool DoorConfig::Takes(const std::string& command) const {
  return std::find(controlTypes.begin(), controlTypes.end(), command) != controlTypes.end();
}

DoorConfig DoorConfigOf(const DoorId& doorId, bool toReaderExt, const std::string& user) {
  return {toReaderExt || doorId.qwke, doorId.controlName, doorId.controlTypes, user};
}

std::string DoorConfigFileName(const std::string& id) {
  return id + ".QDR";
}

std::vector<uint8_t> EncodeDoorConfig(const DoorConfig& config) {
  std::string types;
  for (const std::string& type : config.controlTypes) types += (types.empty() ? "" : " ") + type;
  const std::string text = std::string("ToDoorExt: ") + (config.toDoorExt ? "yes" : "no") +
                           "\r\nControlName: " + OneLine(config.controlName) +
                           "\r\nControlTypes: " + OneLine(types) +
                           "\r\nUser: " + OneLine(config.user) + "\r\n";
  return {text.begin(), text.end()};
}

DoorConfig DecodeDoorConfig(std::span<const uint8_t> bytes) {
  DoorConfig config;
  for (const std::string& line : SplitTextLines(bytes)) {
    // Only the first colon splits, so a user named "A: B" comes back whole. Keys must match
    // exactly, case included; unknown ones are skipped, and absent ones leave the defaults.
    const size_t at = line.find(':');
    if (at == std::string::npos) continue;
    const std::string key = line.substr(0, at);
    const std::string value = fields::TrimBlanks(line.substr(at + 1));
    if (key == "ToDoorExt") {
      config.toDoorExt = value == "yes";
    } else if (key == "ControlName") {
      config.controlName = value;
    } else if (key == "ControlTypes") {
      config.controlTypes = Words(value);
    } else if (key == "User") {
      config.user = value;
    }
  }
  return config;
}

std::optional<DoorConfig> LoadDoorConfig(const std::string& id, const std::string& directory) {
  std::vector<uint8_t> bytes;
  // Any failure to read gives nothing, not only a missing file.
  if (platform::ReadWholeFile(platform::JoinPath(directory, DoorConfigFileName(id)), bytes) != 0)
    return std::nullopt;
  return DecodeDoorConfig(bytes);
}

int SaveDoorConfig(const std::string& id, const DoorConfig& config, const std::string& directory) {
  return platform::ReplaceWholeFile(platform::JoinPath(directory, DoorConfigFileName(id)),
                                    EncodeDoorConfig(config));
}

}  // namespace zr::qwk
