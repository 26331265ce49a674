#include "base/pack.h"

#include <functional>

#include "base/keys.h"
#include "fields/byte_fields.h"
#include "message_base_fixture.h"
#include "store/store_io.h"
#include "support/store_fault_io.h"

namespace zr::base::mbtest {
namespace {

TEST(KeepMessage, Table) {
  // choose edits a default PurgeChoices, so each row states just the settings it depends on.
  struct Case {
    const char* name;
    std::function<void(PurgeChoices&)> choose;
    int32_t importDate;
    uint8_t outgoing;
    bool keep;
  };
  const auto pack = [](PurgeChoices&) {};
  const auto byDate = [](PurgeChoices& c) {
    c.RemoveMail = true;
    c.RemoveByDate = true;
    c.DateLimit = 1000;
  };
  const auto byExample = [](PurgeChoices& c) {
    c.RemoveMail = true;
    c.RemoveByExample = true;
    c.PurgeExample.BbsId = "ALPHA";
  };
  const auto both = [&](PurgeChoices& c) {
    byDate(c);
    byExample(c);
  };
  // Sets both criteria and then clears RemoveMail, which shows that this switch overrules them:
  // the row's message is old and matches the example, yet it stays.
  const auto notRemoving = [&](PurgeChoices& c) {
    both(c);
    c.RemoveMail = false;
  };
  const std::vector<Case> cases = {
      {"pack only keeps everything", pack, 1, 0, true},
      {"not removing ignores date and example", notRemoving, 1, 0, true},
      {"older than the limit", byDate, 999, 0, false},
      {"exactly at the limit stays", byDate, 1000, 0, true},
      {"newer", byDate, 1001, 0, true},
      {"unsent replies are dated like the rest", byDate, 999, 1, false},
      {"matching the example", byExample, 5000, 0, false},
      {"both, new but matching", both, 5000, 0, false},
      {"both, old", both, 10, 0, false},
  };
  for (const Case& c : cases) {
    PurgeChoices choices;
    c.choose(choices);
    MessageRecord m = MakeMessage({"ALPHA", "General", "1", "YOU"});
    m.ImportDate = c.importDate;
    m.Outgoing = c.outgoing;
    EXPECT_EQ(KeepMessage(choices, m), c.keep) << c.name;
    // With another BBS the example no longer matches, so the same row is judged by its date alone.
    // The limit is exclusive: with 1000, a message imported on day 999 goes and one on day 1000
    // stays. In the row with date 5000 that was dropped for its BBS, the message is now kept.
    m.BbsId = "BETA";
    const bool dateDrops = choices.RemoveMail && choices.RemoveByDate && c.importDate < 1000;
    EXPECT_EQ(KeepMessage(choices, m), !dateDrops) << c.name << " (other BBS)";
  }
}

TEST(KeepMessage, BatchChoicesCountDaysBackFromToday) {
  // The fixed clock makes the day limits predictable: today is 1 June 2024, so 30 days back gives
  // 2 May.
  platform::FixedClock clock(TestNow());
  platform::SetCurrentClock(&clock);
  const PurgeChoices choices = BatchPurgeChoices(30);
  EXPECT_TRUE(choices.RemoveMail);
  EXPECT_TRUE(choices.RemoveByDate);
  EXPECT_FALSE(choices.RemoveByExample);
  EXPECT_EQ(choices.DateLimit, DayNumber(2024, 5, 2));
  EXPECT_EQ(BatchPurgeChoices(0).DateLimit, DayNumber(2024, 6, 1));
  // Subtracting INT32_MIN from today's day number would overflow an int32_t, so the limit has to
  // stop at INT32_MAX.
  EXPECT_EQ(BatchPurgeChoices(INT32_MIN).DateLimit, INT32_MAX);
  // The clock is a local object, so the global pointer to it must be cleared before the test
  // returns.
  platform::SetCurrentClock(nullptr);
}

class PackTest : public MessageBaseTest {
 protected:
  // Adds the messages to the base at this test's base name and closes it.
  std::vector<store::RecordRef> Fill(const std::vector<MessageSpec>& specs,
                                     const std::vector<size_t>& killed = {}) {
    MessageBase base(&reporter_);
    InitOn(base);
    base.Open();
    std::vector<store::RecordRef> refs;
    for (const MessageSpec& spec : specs) {
      added_.push_back(MakeMessage(spec));
      refs.push_back(base.Add(added_.back()));
    }
    // Each number indexes both refs and added_. The two line up only if added_ was empty when Fill
    // began, because added_ keeps growing over calls while refs starts anew.
    for (size_t k : killed) {
      // The mark is set in added_ itself, so the expected copy stays equal to what Rewrite stores.
      added_[k].Deleted = 1;
      base.Rewrite(refs[k], added_[k]);
    }
    base.Close();
    return refs;
  }

  // Every message a cleared search finds, in record order.
  std::vector<MessageRecord> Contents(MessageBase& base) {
    std::vector<MessageRecord> out;
    MessageRecord buffer;
    store::RecordRef ref = 0;
    // first is true for the opening call alone; the later calls go on from where the previous one
    // stopped. A cleared example still passes over killed messages, so these are the live ones.
    for (bool first = true; base.FindNext(first, ClearedExample(), buffer, ref); first = false) {
      out.push_back(buffer);
    }
    return out;
  }

  // Picks expected messages by their position in the order of adding, for comparison with
  // Contents.
  std::vector<MessageRecord> Live(const std::vector<size_t>& positions) const {
    std::vector<MessageRecord> out;
    for (size_t p : positions) out.push_back(added_[p]);
    return out;
  }

  std::vector<MessageRecord> added_;
};

TEST_F(PackTest, PackOnlyDropsKilledMessagesAndRebuildsEveryIndex) {
  // The fifth value of a spec is PersonalRead and the sixth the text size. The second message, at
  // position 1, is the killed one.
  Fill({{"ALPHA", "General", "1", "YOU", 0, 900},
        {"ALPHA", "General", "2", "ALL", 1},
        {"BETA", "Tech", "3", "YOU", 0, 2000},
        {"BETA", "Tech", "4", "JOE", 1}},
       {1});
  MessageBase base(&reporter_);
  InitOn(base);
  base.Open();
  ASSERT_TRUE(base.IsOpen());
  ASSERT_TRUE(PackMessageBase(base, PurgeChoices{}));
  EXPECT_FALSE(base.IsOpen());
  EXPECT_EQ(reporter_.busy,
            std::vector<std::string>{"Reorganizing/Packing Reader Message Base..."});
  EXPECT_EQ(reporter_.busyOpen, 0);
  EXPECT_TRUE(reporter_.statuses.empty());

  base.Open();
  ASSERT_TRUE(base.IsOpen());
  EXPECT_EQ(Contents(base), Live({0, 2, 3}));
  EXPECT_EQ(base.Store()->Audit(), "");
  // Four messages were added and one was killed, so each index must hold exactly three keys. A key
  // left behind for the dropped message would make it four.
  for (int index = 1; index <= kIndexCount; ++index) {
    EXPECT_EQ(base.Store()->KeyCount(index), 3) << index;
  }
  // This search must give the two unread survivors in order and then end, which tests the rebuilt
  // files through a narrower example than the cleared one.
  SearchExample unread = ClearedExample();
  unread.PersonalRead = 0;
  MessageRecord buffer;
  store::RecordRef ref = 0;
  ASSERT_TRUE(base.FindNext(true, unread, buffer, ref));
  EXPECT_EQ(buffer, added_[0]);
  ASSERT_TRUE(base.FindNext(false, unread, buffer, ref));
  EXPECT_EQ(buffer, added_[2]);
  EXPECT_FALSE(base.FindNext(false, unread, buffer, ref));
}

TEST_F(PackTest, PurgeByExampleWithOnlyABbsRemovesThatBbs) {
  Fill({{"ALPHA", "General", "1", "YOU"},
        {"BETA", "General", "2", "YOU"},
        {"ALPHA", "Tech", "3", "JOE"},
        {"GAMMA", "Tech", "4", "JOE"}});
  MessageBase base(&reporter_);
  InitOn(base);
  PurgeChoices choices;
  choices.RemoveMail = true;
  choices.RemoveByExample = true;
  choices.PurgeExample.BbsId = "ALPHA";
  // The base was initialised but not opened here; the pack does not need it open.
  ASSERT_TRUE(PackMessageBase(base, choices));
  base.Open();
  EXPECT_EQ(Contents(base), Live({1, 3}));
}

// /PACK 0 keeps today's messages and drops older ones, in normal and in safe mode.
TEST_F(PackTest, BatchPackOfZeroDaysKeepsOnlyToday) {
  for (bool safe : {false, true}) {
    ScratchDir dir;
    const std::string name = dir.File("MESSAGES");
    // This test works on the shared global base instead of a local one, so it is reset before and
    // after each round to keep one mode's parameters out of the next.
    ResetMessageBaseForTesting();
    std::vector<std::string> parameters = {"/BASENAME", name};
    if (safe) parameters.push_back("/SAFETY");
    InitMessageBase(parameters, reporter_);
    OpenMessageBase();
    ASSERT_TRUE(TheMessageBase().IsOpen());
    ASSERT_EQ(TheMessageBase().OpenedSafe(), safe);
    const int32_t today = Today();
    std::vector<MessageRecord> kept;
    // The limit is today, so ages 1, 2 and 400 fall before it and are dropped. Both messages of
    // age 0 stay, in the order they were added.
    for (int32_t age : {0, 1, 400, 0, 2}) {
      MessageRecord m = MakeMessage({"ALPHA", "General", std::to_string(age), "YOU"});
      m.ImportDate = today - age;
      ASSERT_NE(AddMessage(m), 0);
      if (age == 0) kept.push_back(m);
    }
    ASSERT_TRUE(PackMessageBaseForDays(0));
    EXPECT_FALSE(TheMessageBase().IsOpen());
    EXPECT_EQ(CurrentPurgeChoices().DateLimit, today);
    OpenMessageBase();
    ASSERT_TRUE(TheMessageBase().IsOpen()) << safe;
    EXPECT_EQ(Contents(TheMessageBase()), kept) << safe;
    CloseMessageBase();
    ResetMessageBaseForTesting();
  }
}

// A stop between a change and the flush leaves the in-use mark set: the next open asks
// for a rebuild, and the pack brings back every message whose add had completed.
TEST_F(PackTest, APackRepairsABaseLeftInUseByAStop) {
  // Declared outside the block so that it outlives the base that writes through it.
  store::FaultInjectingFileSystem faults(store::RealStoreFileSystem());
  store::SetStoreFileSystem(&faults);
  {
    MessageBase base(&reporter_);
    InitOn(base);
    base.Open();
    ASSERT_TRUE(base.IsOpen());
    for (int i = 0; i < 3; ++i) {
      added_.push_back(MakeMessage({"ALPHA", "General", std::to_string(i), "YOU", 0, 800}));
      ASSERT_NE(base.Add(added_.back()), 0);
    }
    // After this flush the first three messages are sure to be on disk. The 57 that follow have no
    // such promise.
    base.Flush();
    for (int i = 3; i < 60; ++i) {
      added_.push_back(MakeMessage({"BETA", "Tech", std::to_string(i), "JOE"}));
      ASSERT_NE(base.Add(added_.back()), 0);
    }
    // Armed as the last step of the block, so the base is destroyed with the stop already in force
    // and cannot tidy up its files.
    faults.FailAt(1, store::FaultInjectingFileSystem::Failure::Stop);
  }  // the program stops here: nothing more reaches the disk
  // The real file system must be back before the next open, which has to see the files as the stop
  // left them.
  store::SetStoreFileSystem(nullptr);
  ExpectOpenRefused("REBUILD NEEDED - Unable to Open MESSAGES File!");

  MessageBase base(&reporter_);
  InitOn(base);
  ASSERT_TRUE(PackMessageBase(base, PurgeChoices{}));
  base.Open();
  ASSERT_TRUE(base.IsOpen());
  // The messages added before the flush come back; of the later ones, which the store may
  // still have held in memory at the stop, the pack gives back those that reached the
  // file, each whole and in the order added.
  const std::vector<MessageRecord> contents = Contents(base);
  // Between 3 and 60 messages may return. The upper bound is asserted first because the comparison
  // below steps into added_ by that count; it then demands an unbroken run from the first message
  // on.
  ASSERT_GE(contents.size(), 3u);
  ASSERT_LE(contents.size(), added_.size());
  EXPECT_EQ(contents, std::vector<MessageRecord>(added_.begin(), added_.begin() + contents.size()));
  EXPECT_EQ(base.Store()->Audit(), "");
}

// A pack cut short after the data file became the SAV file: the base is neither opened
// nor created over it, and the next pack takes the SAV file back.
TEST_F(PackTest, AnInterruptedPackIsFinishedByTheNextOne) {
  Fill({{"ALPHA", "General", "1", "YOU", 0, 700}, {"BETA", "Tech", "2", "JOE"}});
  // Renaming by hand leaves the files as they are when a pack stops right after this step.
  ASSERT_EQ(platform::RenameFile(BaseName() + ".DAT", BaseName() + ".SAV"), 0);
  ExpectOpenRefused("REBUILD NEEDED - Unable to Open MESSAGES File!");
  // The refused open must not have made a new, empty data file, since the messages now exist only
  // in the SAV file.
  EXPECT_FALSE(platform::IsRegularFile(BaseName() + ".DAT"));

  MessageBase base(&reporter_);
  InitOn(base);
  ASSERT_TRUE(PackMessageBase(base, PurgeChoices{}));
  EXPECT_FALSE(platform::IsRegularFile(BaseName() + ".SAV"));
  base.Open();
  ASSERT_TRUE(base.IsOpen());
  EXPECT_EQ(Contents(base), added_);
}

TEST_F(PackTest, APackLeavesABaseInUseByAnotherProgramAlone) {
  // The message is killed so that a pack would have something to remove; if one ran despite the
  // other user, the file bytes would differ.
  Fill({{"ALPHA", "General", "1", "YOU"}}, {0});
  std::vector<uint8_t> before;
  ASSERT_EQ(platform::ReadWholeFile(BaseName() + ".DAT", before), 0);
  MessageBase other(&reporter_);
  InitOn(other);
  other.Open();
  ASSERT_TRUE(other.IsOpen());

  // A reporter of its own keeps the pack's messages apart from those of the base that is already
  // open.
  CapturingReporter packReporter;
  MessageBase base(&packReporter);
  InitOn(base);
  EXPECT_FALSE(PackMessageBase(base, PurgeChoices{}));
  EXPECT_EQ(packReporter.statuses,
            std::vector<std::string>{"MESSAGES Files are in use by another program!"});
  EXPECT_EQ(packReporter.busyOpen, 0);
  other.Close();
  std::vector<uint8_t> after;
  ASSERT_EQ(platform::ReadWholeFile(BaseName() + ".DAT", after), 0);
  EXPECT_EQ(after, before);
}

TEST_F(PackTest, AMissingBaseIsReported) {
  MessageBase base(&reporter_);
  InitOn(base);
  EXPECT_FALSE(PackMessageBase(base, PurgeChoices{}));
  ASSERT_EQ(reporter_.statuses.size(), 1u);
  // rfind with position 0 tests for a prefix, so the error code that follows is left open.
  EXPECT_EQ(reporter_.statuses[0].rfind("Unable to pack MESSAGES Files! -> Error Code = ", 0), 0u)
      << reporter_.statuses[0];
}

// The bytes MESSAGES.BAD holds for `records`, in order: each one's length, then it.
std::vector<uint8_t> BadFileBytes(const std::vector<std::vector<uint8_t>>& records) {
  std::vector<uint8_t> bytes;
  for (const std::vector<uint8_t>& record : records) {
    uint8_t length[4];
    fields::PutInt32(length, static_cast<int32_t>(record.size()));
    bytes.insert(bytes.end(), length, length + 4);
    bytes.insert(bytes.end(), record.begin(), record.end());
  }
  return bytes;
}

std::vector<std::string> DamagedNotice(int count, const std::string& bad) {
  return {std::to_string(count) + " damaged record(s) could not be read; their bytes are kept in " +
          bad + "."};
}

// A record that is not a valid message (its text length says more than is stored) leaves
// the base with the pack instead of stopping every later search; its bytes are kept in
// MESSAGES.BAD (its length, then the bytes) and the user is told.
TEST_F(PackTest, APackMovesRecordsThatAreNotValidMessagesIntoTheBadFile) {
  const std::vector<store::RecordRef> refs =
      Fill({{"ALPHA", "General", "1", "YOU"}, {"ALPHA", "General", "2", "YOU"}});
  std::vector<uint8_t> damaged = EncodeRecord(added_[0]);
  fields::PutInt16(damaged.data() + field::kTextLength, 40001);
  {
    MessageBase base(&reporter_);
    InitOn(base);
    base.Open();
    ASSERT_TRUE(base.Store()->UpdateRecord(refs[0], damaged));
    base.Close();
  }
  MessageBase base(&reporter_);
  InitOn(base);
  ASSERT_TRUE(PackMessageBase(base, PurgeChoices{}));
  const std::string bad = BaseName() + ".BAD";
  EXPECT_EQ(reporter_.statuses, DamagedNotice(1, bad));
  const std::vector<uint8_t> expected = BadFileBytes({damaged});
  std::vector<uint8_t> kept;
  ASSERT_EQ(platform::ReadWholeFile(bad, kept), 0);
  EXPECT_EQ(kept, expected);
  base.Open();
  EXPECT_EQ(Contents(base), Live({1}));
  // A clean base packs without a word and leaves the file as it is.
  reporter_.statuses.clear();
  ASSERT_TRUE(PackMessageBase(base, PurgeChoices{}));
  EXPECT_TRUE(reporter_.statuses.empty());
  ASSERT_EQ(platform::ReadWholeFile(bad, kept), 0);
  EXPECT_EQ(kept, expected);
}

// A pack stopped after it kept a damaged record but before its rewrite finds the record
// again when run again: the file keeps it once, and a record damaged since is added.
TEST_F(PackTest, APackRunAgainKeepsEachDamagedRecordOnceInTheBadFile) {
  const std::vector<store::RecordRef> refs = Fill({{"ALPHA", "General", "1", "YOU"},
                                                   {"ALPHA", "General", "2", "YOU"},
                                                   {"ALPHA", "General", "3", "YOU"}});
  auto damage = [&](size_t i) {
    std::vector<uint8_t> damaged = EncodeRecord(added_[i]);
    fields::PutInt16(damaged.data() + field::kTextLength, 40001);
    MessageBase base(&reporter_);
    InitOn(base);
    base.Open();
    EXPECT_TRUE(base.Store()->UpdateRecord(refs[i], damaged));
    base.Close();
    return damaged;
  };
  const std::vector<uint8_t> first = damage(0);
  const std::vector<uint8_t> dat = *dir_.ReadFile("MESSAGES.DAT");
  const std::vector<uint8_t> ix = *dir_.ReadFile("MESSAGES.IX");
  const std::string bad = BaseName() + ".BAD";
  MessageBase base(&reporter_);
  InitOn(base);
  ASSERT_TRUE(PackMessageBase(base, PurgeChoices{}));
  // The stop: the base comes back as it was before the rewrite.
  dir_.WriteFile("MESSAGES.DAT", dat);
  dir_.WriteFile("MESSAGES.IX", ix);
  const std::vector<uint8_t> second = damage(1);
  reporter_.statuses.clear();
  ASSERT_TRUE(PackMessageBase(base, PurgeChoices{}));
  EXPECT_EQ(reporter_.statuses, DamagedNotice(2, bad));
  std::vector<uint8_t> kept;
  ASSERT_EQ(platform::ReadWholeFile(bad, kept), 0);
  EXPECT_EQ(kept, BadFileBytes({first, second}));
  base.Open();
  EXPECT_EQ(Contents(base), Live({2}));
}

// Records of random bytes that look live (first four bytes 0): a search either finds a
// valid message or ends fatally with its text, never reads outside its buffers, and a pack
// keeps exactly the valid messages.
TEST_F(PackTest, GarbageRecordsNeverCrashTheSearchAndAPackKeepsOnlyValidMessages) {
  // A fixed seed gives the same records on every run, so a failure can be repeated.
  uint32_t seed = 12345;
  const auto next = [&seed] {
    seed = seed * 1103515245u + 12345u;
    // The low bits of such a generator repeat after short cycles, so the lowest eight are thrown
    // away.
    return seed >> 8;
  };
  std::vector<MessageRecord> valid;
  {
    MessageBase base(&reporter_);
    InitOn(base);
    base.Open();
    for (int i = 0; i < 40; ++i) {
      // Sizes run from 1 to 1200 bytes, so some records are shorter than a header.
      std::vector<uint8_t> bytes(1 + next() % 1200);
      for (uint8_t& b : bytes) b = static_cast<uint8_t>(next());
      for (size_t k = 0; k < 4 && k < bytes.size(); ++k) bytes[k] = 0;
      // Random length fields seldom agree with the stored size, so every third record that is long
      // enough gets a fitting one. Without this the list of valid messages could stay empty.
      if (i % 3 == 0 && bytes.size() > kRecordHeaderSize) {
        // Some with a text length that fits what is stored.
        fields::PutInt16(bytes.data() + field::kTextLength,
                         static_cast<uint16_t>(bytes.size() - kRecordHeaderSize));
      }
      MessageRecord decoded;
      // DecodeRecord decides what counts as valid, and the pack must later keep just these
      // messages, in the same order.
      if (DecodeRecord(bytes, decoded)) valid.push_back(decoded);
      ASSERT_NE(base.Store()->AddRecord(bytes), 0);
    }
    ASSERT_FALSE(valid.empty());
    for (bool forward : {true, false}) {
      MessageRecord buffer;
      store::RecordRef ref = 0;
      // The backward walk passes first as false from its very first call, so it needs a position
      // set beforehand. The forward walk begins with first as true.
      base.Position().RecordNumber = 200;
      try {
        for (bool first = forward;
             forward ? base.FindNext(first, ClearedExample(), buffer, ref)
                     : base.FindPrevious(first, ClearedExample(), buffer, ref);
             first = false) {
        }
      } catch (const FatalErrorShown& shown) {
        EXPECT_EQ(std::string(shown.what()).rfind("Invalid message in base!", 0), 0u);
      }
    }
    base.Close();
  }
  MessageBase base(&reporter_);
  InitOn(base);
  ASSERT_TRUE(PackMessageBase(base, PurgeChoices{}));
  base.Open();
  EXPECT_EQ(Contents(base), valid);
  EXPECT_EQ(base.Store()->Audit(), "");
}

}  // namespace
}  // namespace zr::base::mbtest
