/*
 * Checks which strings pass as a BBS ID and how the refusal message shortens and masks a refused
 * one.
 */
#include "bbs/bbs_identifier.h"

#include <gtest/gtest.h>

namespace zr::bbs {
namespace {

TEST(BbsIdentifier, AcceptsLettersDigitsAndTheTenSigns) {
  for (const char* id : {"A", "MYBBS", "mybbs", "12345678", "_-$!#%&@", "^~X"}) {
    EXPECT_TRUE(IsValidBbsId(id)) << id;
  }
}

TEST(BbsIdentifier, RefusesEverythingElse) {
  // Held as std::string because the NUL in "A\0B" would end a C string at "A", a valid ID. "\x81"
  // stands apart from "BC", or the hex escape would swallow both letters.
  const std::string refused[] = {"",
                                 "NINECHARS",
                                 "A/B",
                                 "..",
                                 "A.B",
                                 "A B",
                                 "A\\B",
                                 "A*",
                                 "A?",
                                 "A:B",
                                 std::string("A\0B", 3),
                                 "A\tB",
                                 "\x81"
                                 "BC",
                                 "A'B"};
  for (const std::string& id : refused) EXPECT_FALSE(IsValidBbsId(id)) << id;
}

TEST(BbsIdentifier, RefusalShowsControlBytesAsQuestionMarksAndFitsAStatusBox) {
  EXPECT_EQ(BbsIdRefusal("A/\x01"),
            "\"A/?\" is not a valid BBS ID (1 to 8 letters, digits or _-$!#%&@^~)");
  std::string longest = BbsIdRefusal(std::string(300, 'x'));
  // Nine characters, three dots and two quotes make 14; the 61 of the fixed text bring the message
  // to exactly 75.
  EXPECT_EQ(longest.substr(0, 14), "\"xxxxxxxxx...\"");
  EXPECT_LE(longest.size(), 75u);
}

}  // namespace
}  // namespace zr::bbs
