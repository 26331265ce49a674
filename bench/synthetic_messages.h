// Owns the benchmark's workload: a deterministic stream of typical messages (a few BBS
// identifiers, about 30 conferences, about 200 names, about 1,000 subjects, texts of
// CR LF lines averaging 1,500 bytes and reaching up to 40,000). The same seed always
// gives the same messages, so both sides of a comparison store exactly the same data.
#pragma once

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

 private:
  std::string Name();
  std::string Subject();
  std::vector<uint8_t> Text();

  std::mt19937_64 random_;
  int32_t number_ = 1000;
};

}  // namespace zr::bench
