// Telling a MESSAGES.DAT cut at a message boundary from a whole one by what the rest of
// the packet says: the MBF block numbers of the .NDX files and the three witnesses.
#include "qwk/qwk_cut_check.h"

#include <gtest/gtest.h>

namespace zr::qwk {
namespace {

TEST(NdxHeaderBlocks, DecodesMicrosoftBinaryFormatBlockNumbers) {
  const std::vector<uint8_t> ndx = {
      0x00, 0x00, 0x00, 0x82, 0x01,  // 2
      0x00, 0x00, 0x20, 0x83, 0x01,  // 5
      0x00, 0x00, 0x16, 0x89, 0x00,  // 300
      0x00, 0x00, 0x80, 0x82, 0x00,  // -2: left out
      0x00, 0x00, 0x40, 0x81, 0x00,  // 1.5: left out
      0x00, 0x00, 0x00, 0x00, 0x00,  // 0: left out
      0x00, 0x00, 0x00,              // a record cut short
  };
  EXPECT_EQ(NdxHeaderBlocks(ndx), (std::vector<uint32_t>{2, 5, 300}));
}

// Every field given, so that a case says what it leaves empty.
QwkSizeClaims Claims(uint32_t controlTotal, std::vector<std::vector<uint32_t>> ndxFiles,
                     std::vector<size_t> sectionOffsets) {
  QwkSizeClaims claims;
  claims.controlTotal = controlTotal;
  claims.ndxFiles = std::move(ndxFiles);
  claims.sectionOffsets = std::move(sectionOffsets);
  return claims;
}

TEST(CutShortEvidence, EachWitnessAndWhenItIsNotTrusted) {
  // Two messages of two blocks each survive: headers at 128 and 384, 640 bytes in all.
  const std::vector<size_t> headers = {128, 384};
  const struct {
    const char* name;
    QwkSizeClaims claims;
    std::string evidence;
  } cases[] = {
      {"nothing told", Claims(0, {}, {}), ""},
      {"count matches", Claims(2, {}, {}), ""},
      {"count larger", Claims(3, {}, {}), "CONTROL.DAT counts 3 messages, it holds 2"},
      {"index inside", Claims(0, {{2, 4}}, {}), ""},
      {"index past the end", Claims(0, {{2, 4, 6}}, {}), "an index names block 6, the file has 5"},
      {"a wrong index", Claims(0, {{3, 9}}, {}), ""},
      {"one right of two", Claims(0, {{3, 9}, {4, 8}}, {}),
       "an index names block 8, the file has 5"},
      {"sections inside", Claims(0, {}, {128, 384}), ""},
      {"section past the end", Claims(0, {}, {128, 640}),
       "HEADERS.DAT describes a message at byte 640, the file has 640"},
      {"a wrong section", Claims(0, {}, {200, 640}), ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CutShortEvidence(640, headers, c.claims), c.evidence) << c.name;
  }
}

}  // namespace
}  // namespace zr::qwk
