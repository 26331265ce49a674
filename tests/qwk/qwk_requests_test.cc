#include "qwk/qwk_requests.h"

#include <gtest/gtest.h>

#include <string>

#include "base/day_number.h"

namespace zr::qwk {
namespace {

std::string S(const std::vector<uint8_t>& b) {
  return std::string(b.begin(), b.end());
}

// Conferences 1 to 6 with what was last sent, and their requests now.
const std::vector<QwkMapEntry> kMap = {{1, "One", kSentNoMail},      {2, "Two", kSentAllMail},
                                       {3, "Three", kSentAllMail},   {4, "Four", kSentNoMail},
                                       {1001, "Five", kSentAllMail}, {6, "Six", kSentPersonalMail}};
// The records have the same names and order as kMap. The fourth value is the number of last
// messages asked for: 50 for Five, 0 for Six.
const std::vector<bbs::ConferenceRecord> kCnf = {
    {"One", "", bbs::kAllNewMail, 0, 1},     {"Two", "", bbs::kNoMail, 0, 1},
    {"Three", "", bbs::kYourNewMail, 0, 1},  {"Four", "", bbs::kNoMail, 0, 1},
    {"Five", "", bbs::kLastMessages, 50, 1}, {"Six", "", bbs::kYourMailFromLast, 0, 1}};

TEST(QwkRequestsTest, ChangesSinceTheLastRepAndResets) {
  // One goes from none to all, Two from all to none, Three from all to personal. Four is
  // unchanged; Five asks for its last messages, which still counts as all mail, and Six for mail
  // that still counts as personal.
  const std::vector<AreaChange> changes = AreaChanges(kMap, kCnf);
  EXPECT_EQ(changes,
            (std::vector<AreaChange>{{1, kSentAllMail}, {2, kSentNoMail}, {3, kSentPersonalMail}}));
  const std::vector<PointerReset> resets = PointerResets(kMap, kCnf);
  EXPECT_EQ(resets, (std::vector<PointerReset>{{1001, 50}}));  // Six asks for the last 0
  EXPECT_EQ(S(EncodeToDoorExt(changes, resets)),
            "AREA 1 a\r\nAREA 2 D\r\nAREA 3 p\r\nRESET 1001 50\r\n");
  std::vector<QwkMapEntry> after = kMap;
  ApplyAreaChanges(after, changes);
  // With the changes applied, the same records give no more differences, so nothing would be
  // requested twice.
  EXPECT_TRUE(AreaChanges(after, kCnf).empty());
  EXPECT_EQ(after[2].MailSent, kSentPersonalMail);
}

TEST(QwkRequestsTest, ControlMessagesCarryOnlyTheCommandsTheDoorTakes) {
  DoorConfig door{false, "SBBS", {"ADD", "RESET"}, "JOHN DOE"};
  const int32_t day = base::DayNumber(2026, 12, 24);
  const ControlMessages control =
      MakeControlMessages(door, AreaChanges(kMap, kCnf), PointerResets(kMap, kCnf), day, 3600);
  ASSERT_EQ(control.messages.size(), 3u);  // ADD 1, ADD 3; no DROP; RESET 50 in 1001
  // Conference 2 is missing because its DROP could not be sent. If only this list is applied to
  // the map, the change for 2 is found again at the next comparison. Resets are not subscriptions
  // and are not listed.
  EXPECT_EQ(control.sent, (std::vector<AreaChange>{{1, kSentAllMail}, {3, kSentPersonalMail}}));
  const base::MessageRecord& add = control.messages[0].record;
  EXPECT_EQ(control.messages[0].conference, 1);
  EXPECT_EQ(add.To, "SBBS");
  EXPECT_EQ(add.From, "JOHN DOE");
  EXPECT_EQ(add.Subject, "ADD");
  EXPECT_EQ(add.Date, day);
  EXPECT_EQ(control.messages[2].conference, 1001);
  EXPECT_EQ(control.messages[2].record.Subject, "RESET 50");
  // A door that takes DROP too gets that one as well.
  door.controlTypes.push_back("DROP");
  // The three changes are now all sent: two ADD and one DROP.
  EXPECT_EQ(MakeControlMessages(door, AreaChanges(kMap, kCnf), {}, day, 0).sent.size(), 3u);
}

TEST(QwkDoorTest, DoorIdAndToReaderExt) {
  const std::string doorId =
      "DOOR = ViSiON/3\r\nVERSION = 1.0\r\nCONTROLNAME = VISION3\r\nCONTROLTYPE = ADD\r\n"
      "CONTROLTYPE = drop\r\nPRODUCED BY = ViSiON/3 BBS\r\n";
  const DoorId id = DecodeDoorId(std::vector<uint8_t>(doorId.begin(), doorId.end()));
  EXPECT_EQ(id.controlName, "VISION3");
  // The file has "drop" in lower case, but command names come out in upper case.
  EXPECT_EQ(id.controlTypes, (std::vector<std::string>{"ADD", "DROP"}));
  EXPECT_FALSE(id.qwke);
  // Seven lines give five areas: the ALIAS line is no area and "x" is no number. "AREA 4" has no
  // flags but still counts.
  const std::string toReader =
      "ALIAS JOHN\r\nAREA 1 a\r\nAREA 2 pF\r\nAREA 3 D\r\nAREA x a\r\n"
      "AREA 8200 gH\r\nAREA 4\r\n";
  const auto areas = DecodeToReaderAreas(std::vector<uint8_t>(toReader.begin(), toReader.end()));
  ASSERT_EQ(areas.size(), 5u);
  struct Case {
    uint16_t number;
    uint8_t subscription;
  };
  // "p" in "pF" means personal mail, "g" in "gH" all mail, and both "D" and missing flags mean no
  // mail.
  for (const Case& c : {Case{1, kSentAllMail}, Case{2, kSentPersonalMail}, Case{3, kSentNoMail},
                        Case{8200, kSentAllMail}, Case{4, kSentNoMail}}) {
    EXPECT_EQ(SubscriptionOfFlags(areas.at(c.number)), c.subscription) << c.number;
  }
  EXPECT_EQ(SubscriptionOfFlags("A"), kSentNoMail) << "flags are case-sensitive";
}

TEST(QwkDoorTest, TheDoorFileRoundTrips) {
  const DoorConfig config{false, "QMAIL", {"ADD", "DROP", "RESET"}, "JOHN DOE"};
  const std::vector<uint8_t> bytes = EncodeDoorConfig(config);
  EXPECT_EQ(S(bytes),
            "ToDoorExt: no\r\nControlName: QMAIL\r\nControlTypes: ADD DROP RESET\r\n"
            "User: JOHN DOE\r\n");
  EXPECT_EQ(DecodeDoorConfig(bytes), config);
  // With no commands at all, the list must come back empty and not with one empty command in it.
  EXPECT_EQ(DecodeDoorConfig(EncodeDoorConfig({true, "", {}, ""})), (DoorConfig{true, "", {}, ""}));
}

}  // namespace
}  // namespace zr::qwk
