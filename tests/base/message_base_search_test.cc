/*
 * Checks the forward and backward searches of a message base against a plain filter over the same
 * records. The fixture adds ten messages and keeps a copy and a record reference of each, so that
 * a found record can be turned back into its 1-based message number, the form the expected lists
 * use. The base itself remembers where a search stands: a first search sets that position, later
 * calls go on from it, and the tests save, restore and compare it.
 */
#include <algorithm>
#include <functional>
#include <tuple>

#include "base/keys.h"
#include "fields/byte_fields.h"
#include "message_base_fixture.h"

namespace zr::base::mbtest {
namespace {

// Ten messages over three BBSs and two conferences; message 6 is long enough to take
// three slots, and messages 7 and 9 are killed after they were added.
const std::vector<MessageSpec>& SmallBase() {
  // The columns are BBS, conference, number, addressee, read flag and, for message 6, a text
  // length. Expected lists in the tests are row numbers counted from 1, so inserting or reordering
  // rows changes what they mean.
  static const std::vector<MessageSpec> specs = {
      {"ALPHA", "General", "100", "YOU", 0}, {"ALPHA", "General", "101", "ALL", 1},
      {"BETA", "General", "100", "YOU", 0},  {"ALPHA", "Tech", "1000001", "JOE", 0},
      {"ALPHA", "Tech", "1000", "YOU", 1},   {"ALPHA", "general", "102", "YOU", 0, 1200},
      {"BETA", "Tech", "5", "ALL", 1},       {"GAMMA", "General", "100", "YOU", 1},
      {"ALPHA", "General", "103", "YOU", 0}, {"BETA", "Tech", "6", "YOU", 0},
  };
  return specs;
}

// Entry i of records_ and of refs_ belongs to message i + 1. A test that adds or rewrites messages
// has to keep both lists in step if it then uses the walk helpers or MessageOf.
class MessageBaseSearchTest : public MessageBaseTest {
 protected:
  void SetUp() override {
    InitOn(base_);
    base_.SetReporter(&reporter_);
    base_.Open();
    ASSERT_TRUE(base_.IsOpen());
    for (const MessageSpec& spec : SmallBase()) {
      records_.push_back(MakeMessage(spec));
      refs_.push_back(base_.Add(records_.back()));
      ASSERT_NE(refs_.back(), 0);
    }
    // Killing sets the flag and rewrites the record under its old reference. The index entries
    // stay, so keyed walks can still meet messages 7 and 9 and have to reject them.
    for (size_t killed : {7u, 9u}) {
      records_[killed - 1].Deleted = 1;
      ASSERT_TRUE(base_.Rewrite(refs_[killed - 1], records_[killed - 1]));
    }
    ASSERT_EQ(refs_[6], 9);  // message 6 took slots 6 to 8
  }

  // Message numbers (1-based add order) a plain filter over all records accepts.
  std::vector<int> Filtered(const SearchExample& example) const {
    std::vector<int> out;
    for (size_t i = 0; i < records_.size(); ++i) {
      if (MatchExample(example, records_[i])) out.push_back(static_cast<int>(i) + 1);
    }
    return out;
  }

  // References are slot numbers, not message numbers: message 6 fills three slots, so message 7
  // has reference 9. Gives -1 for a reference that is not in refs_.
  int MessageOf(store::RecordRef ref) const {
    auto it = std::find(refs_.begin(), refs_.end(), ref);
    return it == refs_.end() ? -1 : static_cast<int>(it - refs_.begin()) + 1;
  }

  // All messages FindNext yields from the first on, checking each buffer.
  std::vector<int> WalkForward(const SearchExample& example) {
    std::vector<int> out;
    MessageRecord buffer;
    store::RecordRef ref = 0;
    // Only the opening call passes true, which starts the search anew; after that the base goes on
    // from its own position.
    for (bool first = true; base_.FindNext(first, example, buffer, ref); first = false) {
      out.push_back(MessageOf(ref));
      EXPECT_EQ(buffer, records_[static_cast<size_t>(out.back() - 1)]);
      if (out.size() > records_.size()) break;
    }
    return out;
  }

  // Never passes true, so the result depends on the search before it: after WalkForward it yields
  // the messages before the last one found, without that one.
  std::vector<int> WalkBackward(const SearchExample& example) {
    std::vector<int> out;
    MessageRecord buffer;
    store::RecordRef ref = 0;
    while (base_.FindPrevious(false, example, buffer, ref) && out.size() <= records_.size()) {
      out.push_back(MessageOf(ref));
    }
    return out;
  }

  MessageBase base_;
  std::vector<MessageRecord> records_;
  std::vector<store::RecordRef> refs_;
};

// In this table a conference picks index 3 with or without a BBS, but index 1 once BBS and number
// are both given. A BBS without a conference picks index 4, ahead of the addressee's index 2.
// Unread alone picks index 5, whereas read alone or a number alone leaves a sequential search,
// written as 0.
TEST_F(MessageBaseSearchTest, ExamplesChooseTheirIndexAndFindWhatAFilterFinds) {
  struct Case {
    const char* name;
    std::function<void(SearchExample&)> set;
    int index;
    std::vector<int> expected;
  };
  const std::vector<Case> cases = {
      {"cleared", [](SearchExample&) {}, 0, {1, 2, 3, 4, 5, 6, 8, 10}},
      {"unread", [](SearchExample& e) { e.PersonalRead = 0; }, 5, {1, 3, 4, 6, 10}},
      {"read", [](SearchExample& e) { e.PersonalRead = 1; }, 0, {2, 5, 8}},
      {"to you", [](SearchExample& e) { e.To = "YOU"; }, 2, {1, 3, 5, 6, 8, 10}},
      {"unread to you",
       [](SearchExample& e) {
         e.To = "YOU";
         e.PersonalRead = 0;
       },
       2,
       {1, 3, 6, 10}},
      {"bbs", [](SearchExample& e) { e.BbsId = "ALPHA"; }, 4, {1, 2, 4, 5, 6}},
      {"bbs to you",
       [](SearchExample& e) {
         e.BbsId = "ALPHA";
         e.To = "YOU";
       },
       4,
       {1, 5, 6}},
      {"conference", [](SearchExample& e) { e.Conference = "GENERAL"; }, 3, {1, 2, 3, 6, 8}},
      {"conference lower case",
       [](SearchExample& e) { e.Conference = "general"; },
       3,
       {1, 2, 3, 6, 8}},
      {"bbs and conference",
       [](SearchExample& e) {
         e.BbsId = "ALPHA";
         e.Conference = "Tech";
       },
       3,
       {4, 5}},
      {"bbs, conference and number sharing four digits",
       [](SearchExample& e) {
         // Messages 4 and 5 have the numbers 1000001 and 1000, which agree in their first four
         // digits. This case and the next make sure that each example finds its own message and
         // not the other.
         e.BbsId = "ALPHA";
         e.Conference = "Tech";
         e.Number = "1000";
       },
       1,
       {5}},
      {"long number",
       [](SearchExample& e) {
         e.BbsId = "ALPHA";
         e.Conference = "Tech";
         e.Number = "1000001";
       },
       1,
       {4}},
      {"bbs, conference and number",
       [](SearchExample& e) {
         e.BbsId = "ALPHA";
         e.Conference = "General";
         e.Number = "100";
       },
       1,
       {1}},
      {"number only", [](SearchExample& e) { e.Number = "100"; }, 0, {1, 3, 8}},
      {"conference and addressee",
       [](SearchExample& e) {
         e.Conference = "Tech";
         e.To = "JOE";
       },
       3,
       {4}},
      {"unknown bbs", [](SearchExample& e) { e.BbsId = "DELTA"; }, 4, {}},
      {"killed one's number", [](SearchExample& e) { e.Number = "103"; }, 0, {}},
  };
  for (const Case& c : cases) {
    SearchExample example = ClearedExample();
    c.set(example);
    EXPECT_EQ(ChooseSearchIndex(example), c.index) << c.name;
    EXPECT_EQ(Filtered(example), c.expected) << c.name;
    const std::vector<int> forward = WalkForward(example);
    EXPECT_EQ(forward, c.expected) << c.name;
    // An example that matches nothing has no last message to walk back from, and rbegin() + 1 on
    // an empty list would step past its end.
    if (forward.empty()) continue;
    // From the last one found, the walk back gives the others in reverse.
    std::vector<int> backward(c.expected.rbegin() + 1, c.expected.rend());
    EXPECT_EQ(WalkBackward(example), backward) << c.name;
    // Having run off the start, the walk forward goes on from the first.
    MessageRecord buffer;
    store::RecordRef ref = 0;
    if (c.expected.size() > 1) {
      ASSERT_TRUE(base_.FindNext(false, example, buffer, ref)) << c.name;
      EXPECT_EQ(MessageOf(ref), c.expected[1]) << c.name;
    }
    if (c.index != 0) {
      EXPECT_TRUE(base_.Position().OnIndex) << c.name;
      EXPECT_EQ(base_.Position().IndexNumber, c.index) << c.name;
    } else {
      EXPECT_FALSE(base_.Position().OnIndex) << c.name;
    }
  }
}

TEST_F(MessageBaseSearchTest, RunningOffEitherEndLeavesBufferAndPositionAlone) {
  const std::vector<std::function<void(SearchExample&)>> examples = {
      [](SearchExample&) {},                               // sequential
      [](SearchExample& e) { e.Conference = "General"; },  // keyed
      [](SearchExample& e) {
        e.To = "YOU";
        e.PersonalRead = 0;
      },
  };
  for (const auto& set : examples) {
    SearchExample example = ClearedExample();
    set(example);
    MessageRecord buffer;
    store::RecordRef ref = 0;
    ASSERT_TRUE(base_.FindNext(true, example, buffer, ref));
    while (base_.FindNext(false, example, buffer, ref)) {
    }
    const MessageRecord last = buffer;
    const store::RecordRef lastRef = ref;
    const SearchPosition atEnd = base_.Position();
    EXPECT_FALSE(base_.FindNext(false, example, buffer, ref));
    EXPECT_EQ(buffer, last);
    EXPECT_EQ(ref, lastRef);
    EXPECT_EQ(base_.Position(), atEnd);

    while (base_.FindPrevious(false, example, buffer, ref)) {
    }
    const MessageRecord firstOne = buffer;
    const SearchPosition atStart = base_.Position();
    EXPECT_FALSE(base_.FindPrevious(false, example, buffer, ref));
    EXPECT_EQ(buffer, firstOne);
    EXPECT_EQ(base_.Position(), atStart);

    // A first search that finds nothing changes nothing either.
    SearchExample none = example;
    // For the cleared example the added BBS also turns a sequential search into one on index 4.
    // The failed search must still leave the earlier sequential position in place.
    none.BbsId = "NOBODY";
    EXPECT_FALSE(base_.FindNext(true, none, buffer, ref));
    EXPECT_EQ(buffer, firstOne);
    EXPECT_EQ(base_.Position(), atStart);
  }
}

TEST_F(MessageBaseSearchTest, FirstBackwardSearchLooksAtTheStartOnly) {
  MessageRecord buffer;
  store::RecordRef ref = 0;
  ASSERT_TRUE(base_.FindPrevious(true, ClearedExample(), buffer, ref));
  EXPECT_EQ(MessageOf(ref), 1);
  // Sequential: record 1 is the only one looked at, and it is not message 10.
  SearchExample sequential = ClearedExample();
  sequential.Number = "6";
  EXPECT_FALSE(base_.FindPrevious(true, sequential, buffer, ref));
  // Keyed on index 4: the first BETA key is message 3, which does not match, and the
  // step back leaves the BETA keys.
  SearchExample keyed = sequential;
  keyed.BbsId = "BETA";
  EXPECT_FALSE(base_.FindPrevious(true, keyed, buffer, ref));
  // Going forward with the same example passes 3 and the killed 7 and reaches 10, so the failure
  // before came from the direction and not from the lack of a match.
  EXPECT_TRUE(base_.FindNext(true, keyed, buffer, ref));
  EXPECT_EQ(MessageOf(ref), 10);
}

TEST_F(MessageBaseSearchTest, AddingDuringAKeyedWalkKeepsTheWalkWhereItWas) {
  SearchExample example = ClearedExample();
  example.Conference = "General";
  MessageRecord buffer;
  store::RecordRef ref = 0;
  ASSERT_TRUE(base_.FindNext(true, example, buffer, ref));
  ASSERT_TRUE(base_.FindNext(false, example, buffer, ref));
  ASSERT_EQ(MessageOf(ref), 2);
  const SearchPosition before = base_.Position();

  // Keys before, at and after the walk's place in index 3.
  for (const MessageSpec& spec :
       {MessageSpec{"ALPHA", "Aardvark", "1", "YOU"}, MessageSpec{"ALPHA", "General", "900", "YOU"},
        MessageSpec{"ALPHA", "Zebra", "2", "YOU"}}) {
    records_.push_back(MakeMessage(spec));
    refs_.push_back(base_.Add(records_.back()));
    ASSERT_NE(refs_.back(), 0);
  }
  EXPECT_EQ(base_.Position(), before);
  std::vector<int> rest;
  while (base_.FindNext(false, example, buffer, ref)) rest.push_back(MessageOf(ref));
  // The walk stood on 2. It skips the killed 9 and takes in 12, the new General message, behind
  // the older ones of that conference; 11 and 13 belong to other conferences.
  EXPECT_EQ(rest, (std::vector<int>{3, 6, 8, 12}));
}

TEST_F(MessageBaseSearchTest, RestoringASavedPositionContinuesTheKeyedWalk) {
  SearchExample example = ClearedExample();
  example.To = "YOU";
  MessageRecord buffer;
  store::RecordRef ref = 0;
  ASSERT_TRUE(base_.FindNext(true, example, buffer, ref));
  ASSERT_TRUE(base_.FindNext(false, example, buffer, ref));
  const SearchPosition saved = base_.Position();  // on message 3
  // Another level walks elsewhere in the same index.
  while (base_.FindNext(false, example, buffer, ref)) {
  }
  // The saved position holds its cursor: assigning it back puts the walk back.
  base_.Position() = saved;
  // Message 5 is the next one to YOU after 3. Without the assignment the base would still stand on
  // 10, the last match, and this call would fail.
  ASSERT_TRUE(base_.FindNext(false, example, buffer, ref));
  EXPECT_EQ(MessageOf(ref), 5);
}

// The duplicate check and the list of index 1 walk that index with cursors of their own:
// a keyed walk along the same index goes on where it stood.
TEST_F(MessageBaseSearchTest, OtherWalksOfAnIndexLeaveTheKeyedWalkAlone) {
  // These become messages 11 and 12. They share BBS, conference and number with message 1, so the
  // example below matches 1, 11 and 12, in that order.
  for (const char* to : {"SECOND", "THIRD"}) {
    records_.push_back(MakeMessage({"ALPHA", "General", "100", to}));
    refs_.push_back(base_.Add(records_.back()));
    ASSERT_NE(refs_.back(), 0);
  }
  SearchExample example = ClearedExample();
  example.BbsId = "ALPHA";
  example.Conference = "General";
  example.Number = "100";
  ASSERT_EQ(ChooseSearchIndex(example), 1);
  MessageRecord buffer;
  store::RecordRef ref = 0;
  ASSERT_TRUE(base_.FindNext(true, example, buffer, ref));
  ASSERT_EQ(MessageOf(ref), 1);
  const SearchPosition before = base_.Position();

  // This is message 12, the last of the three. The message to NOBODY agrees with them in BBS,
  // conference and number as well, but that is not enough to count as a duplicate: the addressee
  // has to match too.
  EXPECT_TRUE(base_.Contains(records_[11], MessageIdentity::DoorMail));
  EXPECT_FALSE(base_.Contains(MakeMessage({"ALPHA", "General", "100", "NOBODY"}),
                              MessageIdentity::DoorMail));
  const std::vector<MessageBase::IndexEntry> entries = base_.IndexEntries(1);
  // One entry per record added, 12 in all: the killed messages 7 and 9 are still in the index.
  ASSERT_EQ(entries.size(), records_.size());
  EXPECT_TRUE(std::is_sorted(entries.begin(), entries.end(), [](const auto& a, const auto& b) {
    return std::tie(a.key, a.ref) < std::tie(b.key, b.ref);
  }));
  // Placing the walk of another index does nothing to this one.
  base_.PlaceKeyedWalk(2, refs_[9], BuildKey(records_[9], 2));
  EXPECT_EQ(base_.Position(), before);
  ASSERT_TRUE(base_.FindNext(false, example, buffer, ref));
  EXPECT_EQ(MessageOf(ref), 11);

  // A browser that left index 1 on the last of the three: the walk goes on from there.
  base_.PlaceKeyedWalk(1, refs_[0], BuildKey(records_[0], 1));
  // The walk stood on 11 and was put back to 1, so 11 comes a second time instead of 12.
  ASSERT_TRUE(base_.FindNext(false, example, buffer, ref));
  EXPECT_EQ(MessageOf(ref), 11);
  base_.PlaceKeyedWalk(1, refs_[11], BuildKey(records_[11], 1));
  EXPECT_FALSE(base_.FindNext(false, example, buffer, ref));
  MessageRecord header;
  ASSERT_TRUE(base_.ReadHeader(refs_[6], header));  // a killed message's header too
  EXPECT_EQ(header.Deleted, 1);
  EXPECT_FALSE(base_.ReadHeader(4000, header));
}

TEST_F(MessageBaseSearchTest, ReadAndRewriteKeepTheKeys) {
  MessageRecord read;
  ASSERT_EQ(base_.Read(refs_[5], read), kRecordHeaderSize + 1200);
  EXPECT_EQ(read, records_[5]);
  read.PersonalRead = 1;
  read.SetText({'s', 'h', 'o', 'r', 't', kEndOfText});
  ASSERT_TRUE(base_.Rewrite(refs_[5], read));
  MessageRecord again;
  ASSERT_EQ(base_.Read(refs_[5], again), kRecordHeaderSize + 6);
  EXPECT_EQ(again, read);
  // Index 5 still holds the old "0" key: the unread walk meets the message and the match
  // rejects it.
  SearchExample unread = ClearedExample();
  unread.PersonalRead = 0;
  records_[5] = read;
  EXPECT_EQ(WalkForward(unread), (std::vector<int>{1, 3, 4, 10}));
  EXPECT_EQ(base_.Store()->Audit(), "");
  EXPECT_EQ(base_.Read(4000, again), 0u);
}

// A message whose stored text length is over 40000 is reported fatally by each search
// direction with its own text.
TEST_F(MessageBaseSearchTest, AnOversizedCandidateIsFatal) {
  // The record goes straight to the store, with 40001 in its length field while the text stays as
  // it was. Message 1 is the first candidate in record order and among those to YOU, and a first
  // backward search starts there too, so all four searches meet it at once.
  std::vector<uint8_t> bytes = EncodeRecord(records_[0]);
  fields::PutInt16(bytes.data() + field::kTextLength, 40001);
  ASSERT_TRUE(base_.Store()->UpdateRecord(refs_[0], bytes));
  struct Case {
    SearchExample example;
    bool forward;
    const char* text;
  };
  SearchExample keyed = ClearedExample();
  keyed.To = "YOU";
  // The wording is not uniform: the forward keyed text has no closing exclamation mark, and the
  // backward sequential one writes Base with a capital. The comparison is exact.
  const Case cases[] = {
      {keyed, true, "Invalid message in base!  Repair base and try again"},
      {ClearedExample(), true, "Invalid message in base!  Repair base and try again!"},
      {keyed, false, "Invalid message in base!  Repair base and try again!"},
      {ClearedExample(), false, "Invalid message in base!  Repair Base and try again!"},
  };
  for (const Case& c : cases) {
    MessageRecord buffer;
    store::RecordRef ref = 0;
    reporter_.fatals.clear();
    if (c.forward) {
      EXPECT_THROW(base_.FindNext(true, c.example, buffer, ref), FatalErrorShown);
    } else {
      EXPECT_THROW(base_.FindPrevious(true, c.example, buffer, ref), FatalErrorShown);
    }
    EXPECT_EQ(reporter_.fatals, std::vector<std::string>{c.text});
  }
}

TEST_F(MessageBaseSearchTest, ABigMessageIsFoundWithANote) {
  // 39900 bytes of text stay below the limit of 40000, so the message is valid: the search returns
  // it whole and adds one status line.
  MessageRecord big = MakeMessage({"BIG", "Huge", "1", "YOU", 0, 39900});
  const store::RecordRef ref = base_.Add(big);
  ASSERT_NE(ref, 0);
  SearchExample example = ClearedExample();
  example.BbsId = "BIG";
  MessageRecord buffer;
  store::RecordRef found = 0;
  ASSERT_TRUE(base_.FindNext(true, example, buffer, found));
  EXPECT_EQ(found, ref);
  EXPECT_EQ(buffer, big);
  EXPECT_EQ(reporter_.statuses, std::vector<std::string>{"we got a big one!"});
}

}  // namespace
}  // namespace zr::base::mbtest
