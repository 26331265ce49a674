/*
 * Checks the conference file of a BBS: its record layout, loading with a limit and optional
 * creation, and carrying mail requests over to a new list of conferences.
 */
#include "bbs/conference_file.h"

#include <gtest/gtest.h>

#include "support/packet_fixture.h"

namespace zr::bbs {
namespace {

using zr::testing::Bytes;

TEST(ConferenceFile, RecordByteLayout) {
  // Each string is a length byte and its full width, so a record takes 16 + 71 + 1 + 2 + 1 = 91
  // bytes.
  std::vector<uint8_t> bytes =
      Bytes().Str(15, "General").Str(70, "Anything goes").U8(3).U16(300).U8(0);
  ASSERT_EQ(bytes.size(), kConferenceRecordSize);
  ConferenceRecord record = DecodeConferenceRecord(std::span(bytes).first<kConferenceRecordSize>());
  EXPECT_EQ(record, (ConferenceRecord{"General", "Anything goes", 3, 300, 0}));
  EXPECT_EQ(EncodeConferenceList({record}), bytes);
}

TEST(ConferenceFile, LoadSaveAndCreate) {
  zr::testing::TempDir dir;
  std::vector<ConferenceRecord> records;
  EXPECT_EQ(LoadConferenceFile("MYBBS", records, 1024, false, dir.Path()), 0);
  EXPECT_TRUE(records.empty());
  EXPECT_FALSE(zr::testing::Exists(dir.File("MYBBS.CNF")));
  EXPECT_EQ(LoadConferenceFile("MYBBS", records, 1024, true, dir.Path()), 0);
  EXPECT_TRUE(zr::testing::Exists(dir.File("MYBBS.CNF")));

  std::vector<ConferenceRecord> saved = {{"A", "a", 1, 0, 1}, {"B", "b", 4, 7, 0}};
  ASSERT_EQ(SaveConferenceFile("MYBBS", saved, dir.Path()), 0);
  EXPECT_EQ(zr::testing::ReadBytes(dir.File("MYBBS.CNF")).size(), 2 * kConferenceRecordSize);
  // Two records are in the file, but a limit of 1 loads just the first and still returns 0.
  EXPECT_EQ(LoadConferenceFile("MYBBS", records, 1, false, dir.Path()), 0);
  EXPECT_EQ(records, std::vector<ConferenceRecord>{saved[0]});
}

TEST(ConferenceFile, KeepRequestsByExactNameOnly) {
  std::vector<ConferenceRecord> old = {
      {"General", "", kLastMessages, 50, 0},
      {"Gone", "", kAllNewMail, 0, 1},
      {"sysop", "", kYourNewMail, 0, 0},
  };
  std::vector<ConferenceRecord> fresh = {
      {"general", "lower case", kNoMail, 0, 1},
      {"General", "same name", kNoMail, 0, 1},
      {"SYSOP", "", kNoMail, 0, 1},
  };
  // The result follows the fresh list in order and length, so "Gone" is dropped. On an exact match
  // the last three fields come from the old record and the description from the fresh one:
  // "General" gets 50 and 0 back but keeps "same name".
  auto kept = KeepRequests(old, fresh);
  ASSERT_EQ(kept.size(), 3u);
  EXPECT_EQ(kept[0], fresh[0]);
  EXPECT_EQ(kept[1], (ConferenceRecord{"General", "same name", kLastMessages, 50, 0}));
  EXPECT_EQ(kept[2], fresh[2]);
}

}  // namespace
}  // namespace zr::bbs
