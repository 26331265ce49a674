/*
 * Replaces whatever follows the first end byte of a message's text with a newly built tag block,
 * or leaves the block out when it would pass the size limit. The shorter overload supplies the
 * program's tag lines and random generator to the other.
 */
#include "composer/tag_line_append.h"

#include <algorithm>

#include "tui/text_coding.h"

namespace zr::composer {

bool AppendTagLine(base::MessageRecord& record, const settings::TagLineSet& set,
                   const settings::RandomIndex& random, bool utf8) {
  std::vector<uint8_t>& text = record.Text;
  if (text.size() > base::kMaxTextLength) text.resize(base::kMaxTextLength);
  auto end = std::find(text.begin(), text.end(), base::kEndOfText);
  size_t kept = static_cast<size_t>(end - text.begin());  // bytes before the first 26
  // Counts from 1; 0 means no line, and the block is then built from an empty string.
  size_t chosen = settings::ChooseTagLine(set, random);
  std::vector<uint8_t> block =
      tui::ConvertText(settings::BuildTagBlock(chosen == 0 ? std::string() : set.Lines[chosen - 1]),
                       false, utf8)
          .bytes;
  // With 39990 bytes kept, a block of 10 fits and one of 11 does not.
  bool fits = kept + block.size() <= base::kMaxTextLength;
  text.resize(kept);
  if (fits) {
    text.insert(text.end(), block.begin(), block.end());
  } else if (kept < base::kMaxTextLength) {
    text.push_back(base::kEndOfText);  // the text stays closed, without the block
  }
  record.TextLength = static_cast<uint16_t>(text.size());
  return fits;
}

bool AppendTagLine(base::MessageRecord& record, bool utf8) {
  return AppendTagLine(record, settings::TagLines(), settings::ProgramRandomIndex(), utf8);
}

}  // namespace zr::composer
