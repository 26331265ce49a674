// The quoted form of a block.
#include "composer/quote_block.h"

#include <algorithm>
#include <string_view>

#include "tui/unicode_text.h"

namespace zr::composer {

// A prefix without "$I" comes back unchanged; with the initials "AB", "$I> " becomes "AB> ".
std::string QuotePrefix(const std::string& prefix, const std::string& initials) {
  std::string result = prefix;
  const size_t at = result.find("$I");
  if (at != std::string::npos) result.replace(at, 2, initials);
  return result;
}

std::vector<uint8_t> QuoteLines(std::span<const uint8_t> block, const std::string& prefix,
                                bool utf8) {
  constexpr uint8_t kCr = 13, kLf = 10, kEnd = 26;
  std::vector<uint8_t> quoted;
  size_t at = 0;
  while (at < block.size()) {
    size_t end = at;
    while (end < block.size() && block[end] != kCr && block[end] != kLf && block[end] != kEnd) {
      ++end;
    }
    std::vector<uint8_t> line(prefix.begin(), prefix.end());
    line.insert(line.end(), block.begin() + static_cast<long>(at),
                block.begin() + static_cast<long>(end));
    const std::string_view text(reinterpret_cast<const char*>(line.data()), line.size());
    // The prefix is already in the line, so it uses up part of the 72: behind a prefix of five
    // characters, 67 are left for the text.
    line.resize(utf8 ? tui::Utf8PrefixWithin(text, kQuotedLineWidth).bytes
                     : std::min(line.size(), kQuotedLineWidth));
    quoted.insert(quoted.end(), line.begin(), line.end());
    quoted.push_back(kCr);
    quoted.push_back(kLf);
    // Past the line break: a CR LF pair, or one lone CR, LF or 26.
    at = end + 1;
    // Only CR followed by LF counts as one break. For "A", CR, LF, "B" the first line ends at 1,
    // and at becomes 2 and then 3, where "B" starts. LF followed by CR gives an empty quoted line
    // in between.
    if (end < block.size() && block[end] == kCr && at < block.size() && block[at] == kLf) ++at;
  }
  return quoted;
}

}  // namespace zr::composer
