// Test helpers for QWK packets: MESSAGES.DAT laid down block by block from the header
// table (with the variants producers write: either alignment, other active bytes, NUL
// padding), CONTROL.DAT lines, and the sample packets copied into qwk_samples/.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zr::qwk::test {

struct QwkSpec {
  char status = ' ';
  std::string number = "1";
  std::string date = "12-24-26";
  std::string time = "18:05";
  std::string to = "ALL";
  std::string from = "SYSOP";
  std::string subject = "Hello";
  std::string reference;  // blank when empty
  uint16_t conference = 1;
  std::string text;  // written as given (0xE3 line ends are the caller's)
  bool rightAligned = false;
  uint8_t active = 0xE1;
  uint8_t padding = ' ';
  size_t extraBlankBlocks = 0;            // whole blank blocks the count includes
  std::optional<std::string> blocks;      // the block count field as written, instead
  std::optional<uint8_t> conferenceHigh;  // the high byte of the number, instead
};

// One message: header block and text blocks.
std::vector<uint8_t> QwkMessageBlocks(const QwkSpec& spec);
// A MESSAGES.DAT: the producer's notice block, then the messages.
std::vector<uint8_t> QwkMessagesDat(const std::vector<QwkSpec>& messages);
// A CONTROL.DAT for `id` and `user` with the conferences (number, name) and text files.
std::vector<uint8_t> QwkControlDat(const std::string& id, const std::string& user,
                                   const std::vector<std::pair<int, std::string>>& conferences,
                                   const std::vector<std::string>& textFiles = {});
// "a" with 0xE3 line ends for every "\n".
std::string QwkLines(const std::string& text);
// The path of a sample packet of tests/qwk/qwk_samples.
std::string QwkSample(const std::string& name);

}  // namespace zr::qwk::test
