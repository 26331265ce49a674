/*
 * Converts the tag-line set to and from its fixed bytes, picks the line to use and builds the text
 * block around it. The set and the random generator are static objects that all callers share.
 * SeedTagRandom must run before the first draw, as an unseeded generator repeats one sequence in
 * every run.
 */
#include "settings/tag_lines.h"

#include <algorithm>
#include <random>

#include "fields/byte_fields.h"

namespace zr::settings {

namespace {

constexpr size_t kLineFieldSize = kTagLineWidth + 1;
constexpr uint8_t kMaxSelection = 10;
constexpr char kBlockEnd = 26;  // the end-of-text byte that closes a stored text

// LineOffset(0) is 1 and LineOffset(9) is 460, so the last field ends at byte 510.
size_t LineOffset(size_t index) {
  return 1 + kLineFieldSize * index;
}

// The cast keeps bytes above 127 from counting as negative; an empty line is blank.
bool IsBlankLine(const std::string& line) {
  return std::all_of(line.begin(), line.end(),
                     [](char c) { return static_cast<uint8_t>(c) <= 32; });
}

std::mt19937& Generator() {
  static std::mt19937 generator;
  return generator;
}

}  // namespace

TagBytes EncodeTagLines(const TagLineSet& set) {
  TagBytes b{};
  b[0] = set.Selection;
  for (size_t i = 0; i < kTagLineCount; ++i)
    fields::PutString(&b[LineOffset(i)], kTagLineWidth, set.Lines[i]);
  return b;
}

TagLineSet DecodeTagLines(std::span<const uint8_t, kTagFileSize> b) {
  TagLineSet set;
  set.Selection = b[0];
  for (size_t i = 0; i < kTagLineCount; ++i)
    set.Lines[i] = fields::GetString(&b[LineOffset(i)], kTagLineWidth);
  return set;
}

TagLineSet& TagLines() {
  static TagLineSet set;
  return set;
}

void SeedTagRandom(uint32_t seed) {
  Generator().seed(seed);
}

RandomIndex ProgramRandomIndex() {
  return
      [](size_t count) { return std::uniform_int_distribution<size_t>(0, count - 1)(Generator()); };
}

size_t ChooseTagLine(const TagLineSet& set, const RandomIndex& random) {
  if (set.Selection >= 1 && set.Selection <= kMaxSelection) return set.Selection;
  std::vector<size_t> candidates;
  for (size_t i = 0; i < kTagLineCount; ++i)
    if (!IsBlankLine(set.Lines[i])) candidates.push_back(i + 1);
  if (candidates.empty()) return 0;
  return candidates[std::min(random(candidates.size()), candidates.size() - 1)];
}

std::vector<uint8_t> BuildTagBlock(const std::string& line) {
  std::string block = "\r\n\r\n-> Zephyrin(tm) #";
  block += ":";
  block += line;
  block += "\r\n";
  block += "   ";
  block += "1.11";
  block += "\r\n";
  block += kBlockEnd;
  return {block.begin(), block.end()};
}

}  // namespace zr::settings
