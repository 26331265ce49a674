// Owns the benchmark's workload: a deterministic stream of messages shaped like a real
// BBS's (a few BBS identifiers, about 30 conferences, about 200 names, about 1,000
// subjects, one in ten of 26 to 30 characters as QWKE carries them, texts of CR LF lines
// averaging 1,500 bytes and reaching up to 40,000, one in ten in UTF-8 with accented and
// East Asian letters, the others plain ASCII). Each BBS's conference numbers its messages
// on from where it stands, as systems that have carried mail for decades do: about half of
// all numbers are past 9,999, some past 1,000,000, with gaps. The same seed always gives
// the same messages, so both sides of a comparison store exactly the same data.
#pragma once

#include <cstddef>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "base/message_record.h"

namespace zr::bench {

class SyntheticMessages {
 public:
  explicit SyntheticMessages(uint64_t seed = 1);

  // The next message: a complete record with its text closed by byte 26.
  base::MessageRecord Next();

  static const std::vector<std::string>& BbsIds();
  static const std::vector<std::string>& Conferences();
  // True for a text written in UTF-8 (the others hold no byte above 127).
  static bool IsUtf8(const base::MessageRecord& record);

 private:
  std::string Name();
  std::string Subject();
  std::vector<uint8_t> Text(bool utf8);

  std::mt19937_64 random_;
  // The last number of each BBS's conference, at BbsIds() index * Conferences().size()
  // plus the conference's index.
  std::vector<int64_t> numbers_;
};

}  // namespace zr::bench
