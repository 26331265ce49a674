// Owns TagLineSet, the ten user tag lines and the choice among them, its 511-byte file
// layout (no header), and the tag block appended to every message written:
//
//   offset          size field
//   0               1    Selection  1 to 10 = always that line; 0 = a random non-empty one
//   1 + 51 (n - 1)  51   line n     n = 1 to 10, string of at most 50 (length byte + 50)
//
// Bytes behind a line's length are written as 0; a length byte over 50 is cut to 50.
// Defaults (new file, wrong size): every line empty, Selection 1.
// The block (composer/tag_line_append.h appends it to a message): CR LF CR LF "-> Zephyrin(tm) #"
// ":" line CR LF "   " "1.11" CR LF 26.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

namespace zr::settings {

inline constexpr size_t kTagFileSize = 511;
inline constexpr size_t kTagLineCount = 10;
inline constexpr size_t kTagLineWidth = 50;

struct TagLineSet {
  uint8_t Selection = 1;
  std::array<std::string, kTagLineCount> Lines;  // Lines[0] is tag line 1

  bool operator==(const TagLineSet&) const = default;
};

using TagBytes = std::array<uint8_t, kTagFileSize>;

TagBytes EncodeTagLines(const TagLineSet& set);
TagLineSet DecodeTagLines(std::span<const uint8_t, kTagFileSize> bytes);

// The set the whole program uses; filled by LoadTagLines, changed by the editor.
TagLineSet& TagLines();

// Gives a uniformly chosen index in 0 .. count - 1 (count >= 1).
using RandomIndex = std::function<size_t(size_t count)>;
// The program's generator, seeded once at start-up by SeedTagRandom.
RandomIndex ProgramRandomIndex();
void SeedTagRandom(uint32_t seed);

// The 1-based number of the line to use, or 0 when no line can be chosen (selection 0
// and every line blank). Selection 0, or a stored value over 10, picks at random among
// the lines that hold more than bytes of value 32 or less.
size_t ChooseTagLine(const TagLineSet& set, const RandomIndex& random);

// The tag block carrying `line`, exactly as stored.
std::vector<uint8_t> BuildTagBlock(const std::string& line);

}  // namespace zr::settings
