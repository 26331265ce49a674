// The page's in-place comparison orders pairs exactly as ComparePairs does: keys as unsigned
// bytes, a prefix first, then references.
#include "store/index_page.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace zr::store {
namespace {

int Sign(int c) {
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

TEST(IndexPageTest, InPlaceComparisonMatchesComparePairs) {
  constexpr int kKeyLength = 45;
  std::vector<uint8_t> image(PageImageSize(kKeyLength), 0);
  PageView page(image.data(), kKeyLength);
  std::mt19937 random(5);
  // Keys that share long prefixes, hold bytes above 127 and differ anywhere in 45 bytes.
  auto randomKey = [&] {
    std::string key(random() % (kKeyLength + 1), 'A');
    for (char& c : key)
      if (random() % 4 == 0) c = static_cast<char>(random() % 4 == 0 ? 0xC8 + random() % 4 : 'B');
    return key;
  };
  for (int round = 0; round < 20000; ++round) {
    const std::string stored = randomKey();
    const std::string probe = random() % 3 == 0 ? stored : randomKey();
    const RecordRef storedRef = static_cast<RecordRef>(random() % 5) - 2;
    const RecordRef probeRef = static_cast<RecordRef>(random() % 5) - 2;
    page.SetCount(1);
    page.SetPair(0, storedRef, stored);
    ASSERT_EQ(page.Compare(0, probe, probeRef), ComparePairs(stored, storedRef, probe, probeRef))
        << round;
    const size_t common = std::min(stored.size(), probe.size());
    ASSERT_EQ(CompareKeyBytes(reinterpret_cast<const uint8_t*>(stored.data()),
                              reinterpret_cast<const uint8_t*>(probe.data()), common),
              Sign(std::memcmp(stored.data(), probe.data(), common)))
        << round;
  }
}

}  // namespace
}  // namespace zr::store
