// The re-import check against the rule it replaces: every earlier message of the index-1
// group (BBS, conference, first four characters of the number) read and compared. Numbers
// of every length from 1 to 10 digits, so that groups of one message and groups of many
// are both covered.
#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "base/duplicate_index.h"
#include "base/keys.h"
#include "message_base_fixture.h"
#include "store/key_cursor.h"

namespace zr::base::mbtest {
namespace {

class DuplicateCheckTest : public MessageBaseTest {
 protected:
  void SetUp() override {
    base_.emplace(&reporter_);
    InitOn(*base_);
    base_->Open();
    ASSERT_TRUE(base_->IsOpen());
  }
  void TearDown() override { base_->Close(); }

  std::optional<MessageBase> base_;
};

bool SameHeader(const MessageRecord& a, const MessageRecord& b, MessageIdentity identity) {
  return a.BbsId == b.BbsId && a.Conference == b.Conference && a.Number == b.Number &&
         a.Date == b.Date && a.From == b.From && a.To == b.To && a.Subject == b.Subject &&
         a.TextLength == b.TextLength &&
         (identity == MessageIdentity::DoorReport || a.Time == b.Time);
}

// The rule as it was: walk index 1 from the record's key while the key is the same, and
// compare every header, then the text of a header that matches.
bool WalkedGroupContains(store::KeyedStore& store, const MessageRecord& record,
                         MessageIdentity identity) {
  const std::vector<uint8_t> encoded = EncodeRecord(record);
  const MessageRecord incoming = DecodeHeader(std::span(encoded).first<kRecordHeaderSize>());
  const std::string wanted = BuildKey(incoming, 1).substr(0, DeclaredKeyLength(1));
  store::RecordRef ref = 0;
  std::string key;
  store::KeyCursor cursor(store, 1);
  for (bool more = cursor.Search(wanted, ref, key); more && key == wanted;
       more = cursor.Next(ref, key)) {
    std::vector<uint8_t> bytes(encoded.size());
    if (store.ReadRecord(ref, bytes) != bytes.size()) continue;
    if (!SameHeader(DecodeHeader(std::span(bytes).first<kRecordHeaderSize>()), incoming, identity))
      continue;
    if (std::equal(encoded.begin() + kRecordHeaderSize, encoded.end(),
                   bytes.begin() + kRecordHeaderSize))
      return true;
  }
  return false;
}

// 10^(digits-1) plus `offset`, as text: numbers of 5 digits and more share their group.
std::string NumberOf(int digits, int64_t offset) {
  int64_t n = 1;
  for (int i = 1; i < digits; ++i) n *= 10;
  return std::to_string(n + offset);
}

MessageRecord Stored(int digits, int64_t offset) {
  MessageRecord r = MakeMessage({"ALPHABBS", "General Chat", NumberOf(digits, offset), "ALL"});
  r.From = "A Sender Whose Name Runs Past Twenty";
  r.Subject = "Re: a subject line of real length";  // cut to the field's 30 characters
  r.Time = 7200 + static_cast<int32_t>(offset);
  return r;
}

// Each changes one thing of a stored message; `same` tells whether the old rule still takes
// it for the stored one (with Time ignored for door reports).
struct Probe {
  const char* name;
  std::function<void(MessageRecord&)> change;
};

const std::vector<Probe>& Probes() {
  static const std::vector<Probe> probes = {
      {"unchanged", [](MessageRecord&) {}},
      {"time", [](MessageRecord& r) { r.Time += 1; }},
      {"date", [](MessageRecord& r) { r.Date -= 1; }},
      {"from", [](MessageRecord& r) { r.From = "Someone Else"; }},
      {"to", [](MessageRecord& r) { r.To = "SYSOP"; }},
      {"subject", [](MessageRecord& r) { r.Subject = "Another subject"; }},
      {"subject past its field", [](MessageRecord& r) { r.Subject += " and more"; }},
      {"conference case", [](MessageRecord& r) { r.Conference = "GENERAL CHAT"; }},
      {"bbs", [](MessageRecord& r) { r.BbsId = "BETABBS"; }},
      {"number with a blank", [](MessageRecord& r) { r.Number = " " + r.Number; }},
      {"next number",
       [](MessageRecord& r) { r.Number = std::to_string(std::stoll(r.Number) + 1); }},
      {"text byte",
       [](MessageRecord& r) {
         std::vector<uint8_t> text = r.Text;
         text[0] = 'y';
         r.SetText(std::move(text));
       }},
      {"text length",
       [](MessageRecord& r) {
         std::vector<uint8_t> text = r.Text;
         text.insert(text.begin(), 'x');
         r.SetText(std::move(text));
       }},
      {"reference (not compared)", [](MessageRecord& r) { r.Reference = "99"; }},
  };
  return probes;
}

constexpr std::array<MessageIdentity, 2> kIdentities = {MessageIdentity::DoorMail,
                                                        MessageIdentity::DoorReport};

// Asks both rules about every probe of every stored message; returns how many were found.
int ExpectSameAnswers(MessageBase& base, int digits, const std::vector<int64_t>& offsets) {
  int found = 0;
  for (int64_t offset : offsets) {
    for (const Probe& probe : Probes()) {
      MessageRecord r = Stored(digits, offset);
      probe.change(r);
      for (MessageIdentity identity : kIdentities) {
        const bool expected = WalkedGroupContains(*base.Store(), r, identity);
        EXPECT_EQ(base.Contains(r, identity), expected)
            << digits << " digits, offset " << offset << ", " << probe.name << ", "
            << (identity == MessageIdentity::DoorMail ? "mail" : "report");
        found += expected;
      }
    }
  }
  return found;
}

TEST_F(DuplicateCheckTest, FindsWhatTheGroupWalkFoundForNumbersOfEveryLength) {
  const std::vector<int64_t> offsets = {0, 1, 3, 7};
  for (int digits = 1; digits <= 10; ++digits) {
    for (int64_t offset : offsets) ASSERT_NE(base_->Add(Stored(digits, offset)), 0);
  }
  // A killed message still counts: re-import never brings back what the user killed.
  MessageRecord killed = Stored(6, 5);
  const store::RecordRef killedRef = base_->Add(killed);
  ASSERT_NE(killedRef, 0);
  killed.Deleted = -1;
  ASSERT_TRUE(base_->Rewrite(killedRef, killed));

  for (int digits = 1; digits <= 10; ++digits) {
    SCOPED_TRACE(digits);
    // At least: each of the four stored messages unchanged, past its subject field and with
    // another reference (both identities), and with another time (a report).
    const int found = ExpectSameAnswers(*base_, digits, {0, 1, 2, 3, 7});
    EXPECT_GE(found, 4 * 7);
  }
  killed.Deleted = 0;
  EXPECT_TRUE(base_->Contains(killed, MessageIdentity::DoorMail));
}

TEST_F(DuplicateCheckTest, AMessageAddedDuringTheImportIsFoundAtOnce) {
  for (int digits = 1; digits <= 10; ++digits) {
    for (int64_t offset = 0; offset < 30; ++offset) {
      const MessageRecord r = Stored(digits, offset);
      ASSERT_FALSE(base_->Contains(r, MessageIdentity::DoorMail));
      ASSERT_NE(base_->Add(r), 0);
      ASSERT_TRUE(base_->Contains(r, MessageIdentity::DoorMail)) << digits << " " << offset;
      ASSERT_TRUE(WalkedGroupContains(*base_->Store(), r, MessageIdentity::DoorMail));
    }
  }
  // The same after the base is opened again, when the groups are read from the files.
  base_->Close();
  base_->Open();
  ASSERT_TRUE(base_->IsOpen());
  for (int digits = 1; digits <= 10; ++digits) {
    EXPECT_GE(ExpectSameAnswers(*base_, digits, {0, 29, 30}), 2 * 7) << digits;
  }
}

TEST_F(DuplicateCheckTest, ARewrittenMessageIsJudgedByWhatItNowHolds) {
  const MessageRecord first = Stored(7, 0);
  const store::RecordRef ref = base_->Add(first);
  ASSERT_NE(ref, 0);
  ASSERT_TRUE(base_->Contains(first, MessageIdentity::DoorMail));
  MessageRecord changed = first;
  changed.Subject = "Changed in place";
  ASSERT_TRUE(base_->Rewrite(ref, changed));
  EXPECT_FALSE(base_->Contains(first, MessageIdentity::DoorMail));
  EXPECT_TRUE(base_->Contains(changed, MessageIdentity::DoorMail));
}

TEST_F(DuplicateCheckTest, EveryPartOfADoorReportIsToldApart) {
  // The parts of a report share every header field but their text (and their Time, which
  // a report's identity ignores).
  MessageRecord part = MakeMessage({"ALPHABBS", "Door Report", "0", "ALL"});
  for (int i = 0; i < 40; ++i) {
    std::vector<uint8_t> text(200 + i, 'a' + i % 26);
    text.back() = kEndOfText;
    part.SetText(std::move(text));
    part.Time = i;
    ASSERT_FALSE(base_->Contains(part, MessageIdentity::DoorReport)) << i;
    ASSERT_NE(base_->Add(part), 0);
    part.Time = 1000 + i;
    EXPECT_TRUE(base_->Contains(part, MessageIdentity::DoorReport)) << i;
    EXPECT_FALSE(base_->Contains(part, MessageIdentity::DoorMail)) << i;
  }
}

TEST(DuplicateIndexTest, KeepsEveryMessageThroughGrowthAndFindsOnlyItsFingerprint) {
  DuplicateIndex index;
  MessageRecord r = MakeMessage({"ALPHABBS", "General", "1", "ALL"});
  std::vector<uint64_t> hashes;
  for (int n = 1; n <= 5000; ++n) {
    r.Number = std::to_string(1000000 + n);
    hashes.push_back(IdentityHash(r));
    index.AddMessage(hashes.back(), n);
  }
  for (int n = 1; n <= 5000; ++n) {
    std::vector<store::RecordRef> seen;
    index.AnyCandidate(hashes[static_cast<size_t>(n - 1)], [&](store::RecordRef ref) {
      seen.push_back(ref);
      return false;
    });
    EXPECT_NE(std::find(seen.begin(), seen.end(), n), seen.end()) << n;
    EXPECT_LE(seen.size(), 2u) << n;
  }
  // Groups through growth too: every other of 40,000 distinct keys is added, and exactly
  // those are found.
  auto groupKey = [](int n) {
    return BuildKey(
        MakeMessage({"ALPHA", "C" + std::to_string(n / 5000), std::to_string(n % 5000), "ALL"}), 1);
  };
  for (int n = 0; n < 40000; n += 2) index.AddGroup(groupKey(n));
  for (int n = 0; n < 40000; ++n) EXPECT_EQ(index.HasGroup(groupKey(n)), n % 2 == 0) << n;
  index.Clear();
  EXPECT_FALSE(index.AnyCandidate(hashes[0], [](store::RecordRef) { return true; }));
  EXPECT_FALSE(index.HasGroup(groupKey(0)));
}

}  // namespace
}  // namespace zr::base::mbtest
