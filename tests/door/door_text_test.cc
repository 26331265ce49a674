#include "door/door_text.h"

#include <gtest/gtest.h>

#include <random>

namespace zr::door {
namespace {

// `size` bytes of lines of `lineLength` bytes (letters, then 13 10); no line breaks at
// all when lineLength is 0.
std::vector<uint8_t> Report(size_t size, size_t lineLength) {
  std::vector<uint8_t> text;
  for (size_t i = 0; text.size() < size; ++i) {
    size_t column = lineLength ? text.size() % lineLength : 0;
    if (lineLength && column == lineLength - 2) {
      text.push_back(13);
    } else if (lineLength && column == lineLength - 1) {
      text.push_back(10);
    } else {
      text.push_back(static_cast<uint8_t>('a' + i % 26));
    }
  }
  text.resize(size);
  return text;
}

// Takes the closing marker or byte 26 off each part and joins the rest.
std::vector<uint8_t> Rejoin(const std::vector<std::vector<uint8_t>>& parts) {
  std::vector<uint8_t> joined;
  for (size_t i = 0; i < parts.size(); ++i) {
    size_t tail = i + 1 < parts.size() ? kContinuedMarker.size() : 1;
    EXPECT_GE(parts[i].size(), tail);
    EXPECT_LE(parts[i].size(), kReportChunk + 36);
    EXPECT_EQ(parts[i].back(), 26);
    if (i + 1 < parts.size()) {
      std::string end(parts[i].end() - static_cast<long>(tail), parts[i].end());
      EXPECT_EQ(end, kContinuedMarker);
    }
    joined.insert(joined.end(), parts[i].begin(), parts[i].end() - static_cast<long>(tail));
  }
  return joined;
}

TEST(DoorText, MarkerIs35Bytes) {
  EXPECT_EQ(kContinuedMarker.size(), 35u);
}

TEST(DoorText, SizesAroundTheChunk) {
  struct Case {
    size_t size;
    size_t lineLength;
    std::vector<size_t> partSizes;
  };
  const Case cases[] = {
      {0, 72, {}},
      {1, 72, {2}},
      {39750, 72, {39751}},
      // 39751 bytes of 72-byte lines: the first chunk's last line break is the 10 at
      // byte 39744 (552 lines of 72 bytes end at 39744).
      {39751, 72, {39744 + 35, 39751 - 39744 + 1}},
      // No line break at all: cut at the chunk.
      {39760, 0, {39750 + 35, 10 + 1}},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> report = Report(c.size, c.lineLength);
    auto parts = SplitDoorText(report);
    std::vector<size_t> sizes;
    for (const auto& p : parts) sizes.push_back(p.size());
    EXPECT_EQ(sizes, c.partSizes) << c.size;
    EXPECT_EQ(Rejoin(parts), report) << c.size;
  }
}

TEST(DoorText, ReturnLineFeedPairSplitByTheChunkStaysTogether) {
  std::vector<uint8_t> report(39749, 'x');
  report.push_back(13);  // byte 39750, the chunk's last
  report.push_back(10);
  report.push_back('y');
  auto parts = SplitDoorText(report);
  ASSERT_EQ(parts.size(), 2u);
  EXPECT_EQ(parts[0].size(), 39751u + 35u);
  EXPECT_EQ(parts[0][39750], 10);
  EXPECT_EQ(parts[1], (std::vector<uint8_t>{'y', 26}));
}

TEST(DoorText, A100KilobyteReportKeepsEveryByteOnce) {
  std::mt19937 random(7);
  std::vector<uint8_t> report(100 * 1024);
  for (auto& b : report) {
    unsigned r = random() % 100;
    b = r < 2 ? 13 : r < 4 ? 10 : static_cast<uint8_t>(32 + r);
  }
  auto parts = SplitDoorText(report);
  EXPECT_EQ(parts.size(), 3u);
  EXPECT_EQ(Rejoin(parts), report);
}

}  // namespace
}  // namespace zr::door

namespace zr::door {
namespace {

// A report whose last two bytes are a 13 10 pair split by the chunk's end: the pair stays
// together, and that part is the last, closed by 26 and not by the continuation marker.
TEST(DoorText, PairSplitAtTheReportsEndEndsTheLastPart) {
  std::vector<uint8_t> report(39749, 'x');
  report.push_back(13);
  report.push_back(10);
  auto parts = SplitDoorText(report);
  ASSERT_EQ(parts.size(), 1u);
  EXPECT_EQ(parts[0].size(), 39752u);
  EXPECT_EQ(parts[0].back(), 26);
  EXPECT_EQ(Rejoin(parts), report);
}

}  // namespace
}  // namespace zr::door
