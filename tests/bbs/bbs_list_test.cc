/*
 * Exercises the list of BBSs kept in BBS.LST: the fixed-size record, and adding, updating, looking
 * up, removing and loading. Tests that touch files get a temporary directory each. Where the
 * layout matters they compare the file with bytes built by hand, so a mistake that writer and
 * reader share still shows. Removal also reaches into the conference file of the BBS, so that test
 * creates one first.
 */
#include "bbs/bbs_list.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <functional>

#include "bbs/conference_file.h"
#include "support/packet_fixture.h"

namespace zr::bbs {
namespace {

using zr::testing::Bytes;

TEST(BbsList, RecordByteLayout) {
  // One byte of door format, two of line limit with the low byte first, then the ID as a length
  // byte and eight characters: 1 + 2 + 1 + 8 = 12 bytes.
  std::vector<uint8_t> bytes = Bytes().U8(16).U16(120).Str(8, "MYBBS");
  // An ASSERT, because taking the first kBbsRecordSize bytes of a shorter span is undefined.
  ASSERT_EQ(bytes.size(), kBbsRecordSize);
  BbsRecord record = DecodeBbsRecord(std::span(bytes).first<kBbsRecordSize>());
  EXPECT_EQ(record, (BbsRecord{16, 120, "MYBBS"}));
  uint8_t written[kBbsRecordSize];
  EncodeBbsRecord(record, written);
  EXPECT_EQ(std::vector<uint8_t>(written, written + kBbsRecordSize), bytes);
}

TEST(BbsList, AddAppendsDefaultsOnceAndKeepsOrder) {
  zr::testing::TempDir dir;
  EXPECT_EQ(AddBbsRecord("MYBBS", dir.Path()), AddBbsResult::Added);
  EXPECT_EQ(AddBbsRecord("OTHER", dir.Path()), AddBbsResult::Added);
  EXPECT_EQ(AddBbsRecord("MYBBS", dir.Path()), AddBbsResult::AlreadyListed);
  std::vector<uint8_t> expected =
      Bytes().U8(0).U16(99).Str(8, "MYBBS").U8(0).U16(99).Str(8, "OTHER");
  EXPECT_EQ(zr::testing::ReadBytes(dir.File("BBS.LST")), expected);
}

TEST(BbsList, AppendOverwritesAPartialTrailingRecord) {
  zr::testing::TempDir dir;
  // One record of 12 bytes and 4 stray ones, 16 in all. The next record must start at offset 12,
  // over the stray bytes; appended at 16 it would be read shifted by 4.
  std::vector<uint8_t> file = Bytes().U8(0).U16(99).Str(8, "A").Raw("junk");
  zr::testing::WriteBytes(dir.File("BBS.LST"), file);
  EXPECT_EQ(AddBbsRecord("B", dir.Path()), AddBbsResult::Added);
  EXPECT_EQ(zr::testing::ReadBytes(dir.File("BBS.LST")),
            Bytes().U8(0).U16(99).Str(8, "A").U8(0).U16(99).Str(8, "B").Get());
}

TEST(BbsList, UpdateAddsChangesInPlaceOrWritesNothing) {
  zr::testing::TempDir dir;
  UpdateBbs("FIRST", 16, 120, dir.Path());
  std::vector<uint8_t> one = Bytes().U8(16).U16(120).Str(8, "FIRST");
  EXPECT_EQ(zr::testing::ReadBytes(dir.File("BBS.LST")), one);

  // The same values must leave the bytes behind the identifier as they were, even when
  // they are not zeros (a file written by another program).
  std::vector<uint8_t> dirty =
      Bytes().U8(16).U16(120).U8(5).Raw("FIRSTxyz").U8(0).U16(99).Str(8, "SECOND");
  zr::testing::WriteBytes(dir.File("BBS.LST"), dirty);
  UpdateBbs("FIRST", 16, 120, dir.Path());
  EXPECT_EQ(zr::testing::ReadBytes(dir.File("BBS.LST")), dirty);

  UpdateBbs("SECOND", 17, 50, dir.Path());
  std::vector<uint8_t> changed = dirty;
  // The second record starts at offset 12, with its door format there and its line limit in 13 and
  // 14: 50 is stored as 50, 0.
  changed[12] = 17;
  changed[13] = 50;
  changed[14] = 0;
  EXPECT_EQ(zr::testing::ReadBytes(dir.File("BBS.LST")), changed);

  // A change rewrites the two values only; the identifier's bytes stay, "xyz" included.
  UpdateBbs("FIRST", 20, 0x0102, dir.Path());
  changed[0] = 20;
  changed[1] = 0x02;
  changed[2] = 0x01;
  EXPECT_EQ(zr::testing::ReadBytes(dir.File("BBS.LST")), changed);
}

// Every change replaces the list in one step (a new file renamed over it): a second name
// of the old file keeps the old bytes, so a stop in the middle never leaves a part.
TEST(BbsList, ChangesReplaceTheListInOneStep) {
  zr::testing::TempDir dir;
  const std::vector<uint8_t> old = Bytes().U8(0).U16(99).Str(8, "A");
  const struct {
    const char* name;
    std::function<void()> change;
  } cases[] = {
      {"add", [&] { AddBbsRecord("B", dir.Path()); }},
      {"update", [&] { UpdateBbs("A", 16, 120, dir.Path()); }},
  };
  for (const auto& c : cases) {
    zr::testing::WriteBytes(dir.File("BBS.LST"), old);
    ::unlink(dir.File("OLD.LST").c_str());
    // link() fails when the new name already exists, hence the unlink before it; in the first
    // round there is nothing to unlink, so its result is ignored.
    ASSERT_EQ(::link(dir.File("BBS.LST").c_str(), dir.File("OLD.LST").c_str()), 0);
    c.change();
    // Shows that the change took place; without this, the check of the old bytes would also pass
    // if nothing had been written.
    EXPECT_NE(zr::testing::ReadBytes(dir.File("BBS.LST")), old) << c.name;
    EXPECT_EQ(zr::testing::ReadBytes(dir.File("OLD.LST")), old) << c.name;
  }
}

TEST(BbsList, LookupsGiveDefaultsForMissingFileOrBbs) {
  zr::testing::TempDir dir;
  EXPECT_EQ(FindBbsDoorFormat("MYBBS", dir.Path()), 0);
  EXPECT_EQ(FindBbsMaxLines("MYBBS", dir.Path()), 99);
  // UpdateBbs adds a BBS that is not listed yet, so no AddBbsRecord has to come first.
  UpdateBbs("MYBBS", 18, 250, dir.Path());
  EXPECT_EQ(FindBbsDoorFormat("MYBBS", dir.Path()), 18);
  EXPECT_EQ(FindBbsMaxLines("MYBBS", dir.Path()), 250);
  EXPECT_EQ(FindBbsMaxLines("mybbs", dir.Path()), 99);  // identifiers compare exactly
  EXPECT_FALSE(zr::testing::Exists(dir.File("TEMP.LST")));
}

TEST(BbsList, RemoveCopiesTheOthersAndDeletesTheConferenceFile) {
  zr::testing::TempDir dir;
  for (const char* id : {"A", "B", "C"}) AddBbsRecord(id, dir.Path());
  ASSERT_EQ(SaveConferenceFile("B", {{"General", "", 1, 0, 1}}, dir.Path()), 0);
  EXPECT_EQ(RemoveBbsFromList("B", dir.Path()), RemoveBbsResult::Removed);
  EXPECT_EQ(zr::testing::ReadBytes(dir.File("BBS.LST")),
            Bytes().U8(0).U16(99).Str(8, "A").U8(0).U16(99).Str(8, "C").Get());
  EXPECT_FALSE(zr::testing::Exists(dir.File("B.CNF")));
  EXPECT_FALSE(zr::testing::Exists(dir.File("TEMP.LST")));

  EXPECT_EQ(RemoveBbsFromList("A", dir.Path()), RemoveBbsResult::Removed);
  EXPECT_EQ(RemoveBbsFromList("C", dir.Path()), RemoveBbsResult::Removed);
  // Removing the last BBS leaves an empty list file, not a missing one.
  EXPECT_TRUE(zr::testing::ReadBytes(dir.File("BBS.LST")).empty());
  EXPECT_TRUE(zr::testing::Exists(dir.File("BBS.LST")));
  EXPECT_FALSE(zr::testing::Exists(dir.File("TEMP.LST")));
}

TEST(BbsList, RemoveWithoutListCannotRename) {
  zr::testing::TempDir dir;
  // A missing list is reported as a failed rename, not as a BBS that was not found.
  EXPECT_EQ(RemoveBbsFromList("A", dir.Path()), RemoveBbsResult::CannotRename);
}

TEST(BbsList, LoadLimitsAndCreates) {
  zr::testing::TempDir dir;
  std::vector<BbsRecord> records;
  EXPECT_EQ(LoadBbsList(records, 1024, false, dir.Path()), 0);
  EXPECT_FALSE(zr::testing::Exists(dir.File("BBS.LST")));
  EXPECT_EQ(LoadBbsList(records, 1024, true, dir.Path()), 0);
  EXPECT_TRUE(zr::testing::Exists(dir.File("BBS.LST")));
  Bytes many;
  // 1030 records, B0 to B1029, against a limit of 1024: loading keeps the first 1024, ends at
  // B1023 and does not treat the surplus as an error.
  for (int i = 0; i < 1030; ++i) many.U8(0).U16(99).Str(8, "B" + std::to_string(i));
  zr::testing::WriteBytes(dir.File("BBS.LST"), many);
  EXPECT_EQ(LoadBbsList(records, 1024, false, dir.Path()), 0);
  ASSERT_EQ(records.size(), 1024u);
  EXPECT_EQ(records.back().BbsId, "B1023");
}

}  // namespace
}  // namespace zr::bbs
