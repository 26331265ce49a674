/*
 * Checks how a packet's conference list becomes records with short, distinct names, together with
 * a map that ties each name back to its conference number. The map is then followed through its
 * byte form, its file on disk and lookups by name and number. Mail-sent marks from an older map
 * are carried over to a fresh one by number. A last run with 65536 equal names tries the naming at
 * its limit.
 */
#include "qwk/qwk_conferences.h"

#include <gtest/gtest.h>

#include <set>

#include "support/packet_fixture.h"

namespace zr::qwk {
namespace {

TEST(QwkConferencesTest, NamesAreCutAndKeptDistinct) {
  // The second argument holds bare numbers: 5 and 1 are already listed and add nothing, while 9 is
  // new and gets its number as its name.
  QwkConferenceSet set = NameConferences({{1, "General Discussion"},
                                          {2, "General Discussions"},
                                          {3, "General Discussion Too"},
                                          {4, "  "},
                                          {1, "listed twice"},
                                          {5, "Short"}},
                                         {5, 9, 1});
  std::vector<std::string> names, descriptions;
  for (const bbs::ConferenceRecord& r : set.records) {
    names.push_back(r.Name);
    descriptions.push_back(r.Description);
    EXPECT_EQ(r.RequestType, bbs::kNoMail);
    EXPECT_EQ(r.UpdatePointer, 1);
  }
  // "General Discussion" is cut to 15 characters; the next ones clash with it and lose two more
  // for "~2" and "~3". The blank name becomes "4", and the second entry for conference 1 is
  // dropped.
  EXPECT_EQ(names, (std::vector<std::string>{"General Discuss", "General Discu~2",
                                             "General Discu~3", "4", "Short", "9"}));
  // The description keeps the full name, so what the cut removed is still readable there.
  EXPECT_EQ(descriptions[1], "General Discussions");
  EXPECT_EQ(descriptions[3], "4");
  ASSERT_EQ(set.map.size(), 6u);
  EXPECT_EQ(set.map[2], (QwkMapEntry{3, "General Discu~3", 0}));
  EXPECT_EQ(set.map[5], (QwkMapEntry{9, "9", 0}));
}

TEST(QwkConferencesTest, MapFileBytes) {
  std::vector<QwkMapEntry> map = {{300, "General", 1}, {0, "Private Mail", 0}};
  std::vector<uint8_t> expected =
      zr::testing::Bytes().U16(300).Str(15, "General").U8(1).U16(0).Str(15, "Private Mail").U8(0);
  EXPECT_EQ(EncodeQwkMap(map), expected);
  std::vector<uint8_t> withTail = expected;
  // One byte after the last record is too little for another, so decoding ignores it and returns
  // the same two entries.
  withTail.push_back(7);  // no whole record
  EXPECT_EQ(DecodeQwkMap(withTail), map);

  zr::testing::TempDir dir;
  // Before the first save there is no file, which reads as an empty map.
  EXPECT_TRUE(LoadQwkMap("MYBBS", dir.Path()).empty());
  ASSERT_EQ(SaveQwkMap("MYBBS", map, dir.Path()), 0);
  EXPECT_EQ(zr::testing::ReadBytes(dir.File("MYBBS.QCN")), expected);
  EXPECT_EQ(LoadQwkMap("MYBBS", dir.Path()), map);
  // Conference 0 is a real entry, so a failed lookup is told by an empty result and not by the
  // number 0.
  EXPECT_EQ(FindByName(map, "Private Mail")->Number, 0);
  EXPECT_EQ(FindByNumber(map, 300)->Name, "General");
  EXPECT_FALSE(FindByNumber(map, 5));
}

TEST(QwkConferencesTest, MailSentIsKeptByNumber) {
  std::vector<QwkMapEntry> fresh = {{1, "One", 0}, {2, "Two", 0}};
  // Conference 2 keeps its mark although its name changed, 7 is not brought back, and 1 had no
  // earlier mark and stays at 0.
  KeepMailSent({{2, "Old name", 1}, {7, "Gone", 1}}, fresh);
  EXPECT_EQ(fresh, (std::vector<QwkMapEntry>{{1, "One", 0}, {2, "Two", 1}}));
}

// Every 16-bit conference number under one long name: all names distinct and of at most
// 15 characters.
TEST(QwkConferencesTest, SixtyFiveThousandEqualNames) {
  std::vector<QwkConference> listed;
  // The counter is wider than 16 bits because a uint16_t would wrap from 65535 to 0 and the loop
  // would not end.
  for (uint32_t n = 0; n <= UINT16_MAX; ++n) {
    listed.push_back({static_cast<uint16_t>(n), "The very same long conference name"});
  }
  QwkConferenceSet set = NameConferences(listed, {});
  ASSERT_EQ(set.records.size(), 65536u);
  std::set<std::string> names;
  for (const bbs::ConferenceRecord& r : set.records) {
    EXPECT_LE(r.Name.size(), 15u);
    names.insert(r.Name);
  }
  EXPECT_EQ(names.size(), 65536u);
  // The first name has no suffix, so the last one is number 65536; its six-character suffix leaves
  // nine characters for the name.
  EXPECT_EQ(set.records.back().Name, "The very ~65536");
}

}  // namespace
}  // namespace zr::qwk
