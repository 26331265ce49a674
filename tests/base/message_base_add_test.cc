#include "base/keys.h"
#include "message_base_fixture.h"
#include "store/store_io.h"
#include "support/store_fault_io.h"

namespace zr::base::mbtest {
namespace {

using MessageBaseAddTest = MessageBaseTest;

bool StartsWith(const std::string& text, const std::string& prefix) {
  return text.rfind(prefix, 0) == 0;
}

std::vector<int32_t> KeyCounts(store::KeyedStore& store) {
  std::vector<int32_t> counts;
  for (int index = 1; index <= kIndexCount; ++index) counts.push_back(store.KeyCount(index));
  return counts;
}

TEST_F(MessageBaseAddTest, AddStoresTheRecordWithItsSevenKeys) {
  MessageBase base(&reporter_);
  InitOn(base);
  base.Open();
  ASSERT_TRUE(base.IsOpen());
  const MessageRecord message = MakeMessage({"ALPHA", "General", "1234567", "YOU", 0, 700});
  const store::RecordRef ref = base.Add(message);
  ASSERT_NE(ref, 0);
  store::KeyedStore& store = *base.Store();
  EXPECT_EQ(KeyCounts(store), std::vector<int32_t>(kIndexCount, 1));
  for (int index = 1; index <= kIndexCount; ++index) {
    store::RecordRef found = 0;
    std::string key;
    ASSERT_TRUE(store::KeyCursor(store, index).Search(BuildKey(message, index), found, key))
        << index;
    EXPECT_EQ(found, ref) << index;
    EXPECT_EQ(key, BuildKey(message, index).substr(0, DeclaredKeyLength(index))) << index;
  }
  MessageRecord read;
  EXPECT_EQ(base.Read(ref, read), kRecordHeaderSize + 700);
  EXPECT_EQ(read, message);
  EXPECT_EQ(store.Audit(), "");
  EXPECT_TRUE(reporter_.statuses.empty());
}

// Strings longer than their fields are cut when stored; the keys are those of the stored
// record, as a pack would rebuild them. A number of ten blanks and "12" is stored as ten
// blanks, so its index 1 key ends in four blanks.
TEST_F(MessageBaseAddTest, KeysAreBuiltFromTheRecordAsStored) {
  MessageBase base(&reporter_);
  InitOn(base);
  base.Open();
  ASSERT_TRUE(base.IsOpen());
  MessageRecord message = MakeMessage({"ALPHABETIC", "General Discussion", "", "YOU"});
  message.Number = std::string(10, ' ') + "12";
  message.To = std::string(35, 'T');
  const store::RecordRef ref = base.Add(message);
  ASSERT_NE(ref, 0);
  MessageRecord stored;
  ASSERT_GT(base.Read(ref, stored), 0u);
  ASSERT_EQ(stored.Number, std::string(10, ' '));
  const std::vector<std::string> expected = {"ALPHGENERAL    ", std::string(15, 'T'),
                                             "GENERAL DISCUSS", "ALPHABET", "0"};
  store::KeyedStore& store = *base.Store();
  for (int index = 1; index <= kIndexCount; ++index) {
    store::RecordRef found = 0;
    std::string key;
    ASSERT_TRUE(store::KeyCursor(store, index).Search("", found, key)) << index;
    EXPECT_EQ(found, ref) << index;
    EXPECT_EQ(key, BuildKey(stored, index).substr(0, DeclaredKeyLength(index))) << index;
    if (index <= 5) {
      EXPECT_EQ(key, expected[static_cast<size_t>(index - 1)]) << index;
    }
  }
}

// Fails each write of one add in turn (safe mode journals every change, so the key adds
// write too): every add either stores the message whole or leaves nothing of it behind.
TEST_F(MessageBaseAddTest, AFailedAddTakesEverythingBack) {
  store::FaultInjectingFileSystem faults(store::RealStoreFileSystem());
  store::SetStoreFileSystem(&faults);
  MessageBase base(&reporter_);
  InitOn(base, /*safe=*/true);
  base.Open();
  ASSERT_TRUE(base.IsOpen());
  ASSERT_NE(base.Add(MakeMessage({"ALPHA", "General", "1", "YOU"})), 0);
  bool sawKeyFailure = false;
  int stored = 1;
  for (int64_t n = 1; n < 2000; ++n) {
    const std::vector<int32_t> before = KeyCounts(*base.Store());
    reporter_.statuses.clear();
    faults.FailAt(n, store::FaultInjectingFileSystem::Failure::FailOne);
    const MessageRecord message = MakeMessage({"BETA", "Tech", std::to_string(n), "JOE", 0, 1500});
    const store::RecordRef ref = base.Add(message);
    const bool failed = faults.Failed();
    faults.FailAt(0, store::FaultInjectingFileSystem::Failure::FailOne);
    if (ref != 0) {
      ++stored;
      EXPECT_EQ(KeyCounts(*base.Store()), std::vector<int32_t>(kIndexCount, stored)) << n;
      MessageRecord read;
      EXPECT_EQ(base.Read(ref, read), kRecordHeaderSize + 1500) << n;
      EXPECT_EQ(read, message) << n;
      if (!failed) break;  // the whole add ran without reaching write n
      continue;
    }
    ASSERT_EQ(reporter_.statuses.size(), 1u) << n;
    const std::string& status = reporter_.statuses[0];
    EXPECT_TRUE(StartsWith(status, "Unable to add message to base! -> Error Code = ") ||
                StartsWith(status, "Unable to add keys to base! -> Error Code = "))
        << status;
    sawKeyFailure |= StartsWith(status, "Unable to add keys to base!");
    EXPECT_EQ(KeyCounts(*base.Store()), before) << n;
    EXPECT_EQ(base.Store()->Audit(), "") << n;
  }
  EXPECT_TRUE(sawKeyFailure);
  base.Close();
  store::SetStoreFileSystem(nullptr);
}

// Stops the "process" at each write of an add in turn: whenever a key add fails, the
// take-back cannot write either and ends the program.
TEST_F(MessageBaseAddTest, ATakeBackThatFailsIsFatal) {
  store::FaultInjectingFileSystem faults(store::RealStoreFileSystem());
  store::SetStoreFileSystem(&faults);
  int keyFailures = 0;
  for (int64_t n = 1;; ++n) {
    ScratchDir dir;
    CapturingReporter reporter;
    MessageBase base(&reporter);
    base.Init({"/BASENAME", dir.File("MESSAGES"), "/SAFETY"});
    base.Open();
    ASSERT_TRUE(base.IsOpen());
    faults.FailAt(n, store::FaultInjectingFileSystem::Failure::Stop);
    bool fatal = false;
    store::RecordRef ref = 0;
    try {
      ref = base.Add(MakeMessage({"ALPHA", "General", "1", "YOU"}));
    } catch (const FatalErrorShown&) {
      fatal = true;
    }
    const bool reached = faults.Stopped();
    faults.FailAt(0, store::FaultInjectingFileSystem::Failure::Stop);
    if (!reached) break;  // the add needs fewer than n writes
    const bool keyFailed =
        !reporter.statuses.empty() &&
        StartsWith(reporter.statuses[0], "Unable to add keys to base! -> Error Code = ");
    keyFailures += keyFailed;
    EXPECT_EQ(fatal, keyFailed) << n;
    if (fatal) {
      ASSERT_EQ(reporter.fatals.size(), 1u) << n;
      EXPECT_TRUE(StartsWith(reporter.fatals[0], "Unable to Undo Add to Base! -> Error Code = "))
          << reporter.fatals[0];
    } else if (ref == 0) {
      EXPECT_EQ(reporter.statuses.size(), 1u) << n;
    }
  }
  EXPECT_GT(keyFailures, 0);
  store::SetStoreFileSystem(nullptr);
}

}  // namespace
}  // namespace zr::base::mbtest
