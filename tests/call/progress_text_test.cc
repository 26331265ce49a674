// The Call BBS window's words and bar: the stage, the counts with their thousands, the
// rate's unit, and the blocks in proportion where the size is known.
#include "call/progress_text.h"

#include <gtest/gtest.h>

#include <string>

namespace zr::call {
namespace {

TEST(ProgressTextTest, TheLineSaysTheStageTheCountsAndTheRate) {
  const struct {
    TransferProgress progress;
    const char* line;
  } cases[] = {
      {{0, 0, true, 0}, "Waiting for the BBS..."},
      {{0, 5000000, true, 9000}, "Waiting for the BBS..."},
      {{1234567, 0, true, 1000}, "Receiving 1,234,567 bytes at 1,205 KB/s"},
      {{1234567, 2345678, true, 2000}, "Receiving 1,234,567 of 2,345,678 bytes at 602 KB/s"},
      {{178, 178, false, 0}, "Sending 178 of 178 bytes at 173 KB/s"},
      {{100, 605, true, 1200}, "Receiving 100 of 605 bytes at 83 B/s"},
      {{3000000000, 0, true, 100000}, "Receiving 3,000,000,000 bytes at 28 MB/s"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ProgressLine(c.progress), c.line);
  }
}

TEST(ProgressTextTest, TheRateChangesItsUnitAtTenOfTheNext) {
  EXPECT_EQ(RateText(0), "0 B/s");
  EXPECT_EQ(RateText(10239), "10,239 B/s");
  EXPECT_EQ(RateText(10240), "10 KB/s");
  EXPECT_EQ(RateText(10 * 1024 * 1024 - 1), "10,239 KB/s");
  EXPECT_EQ(RateText(10 * 1024 * 1024), "10 MB/s");
}

TEST(ProgressTextTest, TheBarFillsInProportionWhereTheSizeIsKnown) {
  const std::string full(1, '\xDB');
  const std::string shaded(1, '\xB0');
  auto blocks = [&](int f, int s) {
    std::string bar;
    for (int i = 0; i < f; ++i) bar += full;
    for (int i = 0; i < s; ++i) bar += shaded;
    return bar;
  };
  EXPECT_EQ(ProgressBar({0, 0, true, 0}, 10), "");  // no size told
  EXPECT_EQ(ProgressBar({0, 200, true, 0}, 10), blocks(0, 10) + "   0%");
  EXPECT_EQ(ProgressBar({100, 605, true, 0}, 10), blocks(1, 9) + "  16%");
  EXPECT_EQ(ProgressBar({199, 200, true, 0}, 10), blocks(9, 1) + "  99%");
  EXPECT_EQ(ProgressBar({200, 200, true, 0}, 10), blocks(10, 0) + " 100%");
  // More than the size told (a server that said too little) fills the bar, no more.
  EXPECT_EQ(ProgressBar({300, 200, true, 0}, 10), blocks(10, 0) + " 100%");
  EXPECT_EQ(ProgressBar({int64_t{1} << 40, int64_t{1} << 41, true, 0}, 50).size(), 55u);
}

}  // namespace
}  // namespace zr::call
