// The reply packets kept in sent/ below the upload directory: their names, their order
// and the last ten of each BBS.
#include "door/sent_packets.h"

#include <gtest/gtest.h>

#include "platform/clock.h"
#include "platform/directory.h"
#include "support/packet_fixture.h"

namespace zr::door {
namespace {

class SentPacketsTest : public ::testing::Test {
 protected:
  void SetUp() override { platform::SetCurrentClock(&clock_); }
  void TearDown() override { platform::SetCurrentClock(nullptr); }
  // Puts a packet `name` holding `byte` into the upload directory and keeps it.
  std::string Keep(const std::string& id, const std::string& name, uint8_t byte) {
    zr::testing::WriteBytes(dir_.File(name), {byte});
    std::string kept;
    EXPECT_EQ(KeepSentPacket(dir_.Path(), id, dir_.File(name), kept), 0);
    EXPECT_FALSE(zr::testing::Exists(dir_.File(name)));
    return kept;
  }
  std::string Sent(const std::string& name) { return dir_.File("sent/" + name); }

  platform::FixedClock clock_{platform::LocalDateTime{2027, 1, 3, 9, 5, 7}};
  zr::testing::TempDir dir_;
};

TEST_F(SentPacketsTest, NamesCarryTheTimeAndATakenNameGetsACounter) {
  EXPECT_EQ(Keep("MYBBS", "MYBBS.UL", 1), Sent("MYBBS-20270103-090507.UL"));
  EXPECT_EQ(Keep("MYBBS", "mybbs.rep", 2), Sent("MYBBS-20270103-090507.REP"));
  EXPECT_EQ(Keep("MYBBS", "MYBBS.UL", 3), Sent("MYBBS-20270103-090507-2.UL"));
  EXPECT_EQ(Keep("MYBBS", "MYBBS.UL", 4), Sent("MYBBS-20270103-090507-3.UL"));
  EXPECT_EQ(zr::testing::ReadBytes(Sent("MYBBS-20270103-090507-2.UL")), std::vector<uint8_t>{3});
  EXPECT_EQ(ListSentPackets(dir_.Path(), "MYBBS"),
            (std::vector<std::string>{
                Sent("MYBBS-20270103-090507.REP"), Sent("MYBBS-20270103-090507.UL"),
                Sent("MYBBS-20270103-090507-2.UL"), Sent("MYBBS-20270103-090507-3.UL")}));
}

TEST_F(SentPacketsTest, OnlyTheLastTenOfEachBbsAreKept) {
  Keep("MY-BBS", "MY-BBS.UL", 99);
  for (int i = 0; i < 12; ++i) {
    clock_.Set(platform::LocalDateTime{2027, 1, 3, 10, i, 0});
    Keep("MY", "MY.UL", static_cast<uint8_t>(i));
  }
  std::vector<std::string> kept = ListSentPackets(dir_.Path(), "MY");
  ASSERT_EQ(kept.size(), kSentPacketsKept);
  EXPECT_EQ(kept.front(), Sent("MY-20270103-100200.UL"));
  EXPECT_EQ(kept.back(), Sent("MY-20270103-101100.UL"));
  EXPECT_FALSE(zr::testing::Exists(Sent("MY-20270103-100100.UL")));
  // Another BBS whose name starts the same is neither listed nor pruned.
  EXPECT_EQ(ListSentPackets(dir_.Path(), "MY-BBS"),
            std::vector<std::string>{Sent("MY-BBS-20270103-090507.UL")});
}

TEST_F(SentPacketsTest, APacketThatCannotBeMovedStaysWhereItIs) {
  zr::testing::WriteBytes(dir_.File("sent"), {0});  // a file where the folder should be
  zr::testing::WriteBytes(dir_.File("MYBBS.UL"), {1});
  std::string kept;
  EXPECT_NE(KeepSentPacket(dir_.Path(), "MYBBS", dir_.File("MYBBS.UL"), kept), 0);
  EXPECT_TRUE(zr::testing::Exists(dir_.File("MYBBS.UL")));
}

}  // namespace
}  // namespace zr::door
