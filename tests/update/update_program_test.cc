// The update utility over a version 1.0 base written by hand from the old byte layout:
// killed and freed slots, continuation slots before their first slot, a 40000-byte text
// and an index file of junk; converted, checked field by field and by the store's audit;
// a second run and a stop at the confirmation leave the files byte for byte as they were.
#include "update/update_program.h"

#include <gtest/gtest.h>

#include <numeric>
#include <sstream>

#include "base/keys.h"
#include "base/message_base.h"
#include "fields/byte_fields.h"
#include "old_base_fixture.h"
#include "platform/process.h"
#include "store/keyed_store.h"
#include "support/store_fault_io.h"
#include "support/temp_directory.h"

namespace zr::update {
namespace {

// Builds a message whose text is letters running from a to z over and over, closed by byte 26. The
// closing byte replaces the last letter, so the text is exactly `textBytes` long: a length of 20
// gives a to s and then 26. `textBytes` must be at least 1, because back() needs a last element.
test::OldMessage Old(const std::string& subject, size_t textBytes) {
  test::OldMessage m;
  m.Conference = "General";
  m.To = "ALL";
  m.From = "SYSOP";
  m.Subject = subject;
  m.Number = std::to_string(textBytes);
  m.Reference = "0";
  m.Date = 140000;
  m.Time = 3600;
  m.ImportDate = 140001;
  m.BbsId = "OLDBBS";
  m.Reserved = 0x77;
  m.Text.resize(textBytes);
  for (size_t i = 0; i < textBytes; ++i) m.Text[i] = static_cast<uint8_t>('a' + i % 26);
  m.Text.back() = 26;
  return m;
}

std::vector<int32_t> Slots(int32_t first, int32_t count) {
  std::vector<int32_t> slots(static_cast<size_t>(count));
  std::iota(slots.begin(), slots.end(), first);
  return slots;
}

// Each test starts in its own temporary directory with a MESSAGES base of 87 slots: live records
// beginning at slots 1, 6, 7 and 87, a killed one at 5 and a freed slot at 4. `expected_` holds
// the four live ones in the order of their first slots.
class UpdateProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::OldMessage personal = Old("Personal", 40);
    personal.To = "THE USER";
    personal.PersonalRead = 1;
    personal.Outgoing = 1;
    personal.Security = 1;
    personal.ReadFlag = 1;
    test::OldMessage killed = Old("Killed", 30);
    killed.Deleted = 1;
    expected_ = {test::CurrentRecordOf(Old("First", 20)),
                 test::CurrentRecordOf(Old("Chained", 1000)),
                 test::CurrentRecordOf(Old("Longest", 40000)), test::CurrentRecordOf(personal)};

    test::OldDataFile dat;
    dat.PlaceRecord(test::OldRecordBytes(Old("First", 20)), {1});
    // 163 header bytes and 1000 of text make 1163, more than two slots of 512 can hold. The chain
    // starts at 6 and goes back to 2 and 3, so a pass in slot order meets the continuation slots
    // before the slot that owns them.
    dat.PlaceRecord(test::OldRecordBytes(Old("Chained", 1000)), {6, 2, 3});
    // The whole free chain is this one slot, which agrees with the first free slot 4 and the free
    // count 1 given to Bytes below.
    dat.PlaceFreedSlot(4, -1);
    dat.PlaceRecord(test::OldRecordBytes(killed), {5});
    dat.PlaceRecord(test::OldRecordBytes(Old("Longest", 40000)), Slots(7, 80));
    dat.PlaceRecord(test::OldRecordBytes(personal), {87});
    dir_.WriteFile("MESSAGES.DAT", dat.Bytes(4, 1));
    dir_.WriteFile("MESSAGES.IX", std::vector<uint8_t>(3000, 0xAB));
  }

  // Runs the utility in this process with `input` as the answer typed at the prompt. Both outputs
  // are emptied first, so a check after a second run sees that run's text alone.
  int Run(const std::string& input, std::vector<std::string> parameters = {}) {
    std::istringstream in(input);
    out_.str("");
    err_.str("");
    return RunUpdate(parameters, in, out_, err_);
  }
  std::vector<uint8_t> Bytes(const std::string& name) { return dir_.ReadFile(name).value(); }

  // The directory is entered as well as made, because the utility is given bare names such as
  // MESSAGES and looks for them in the working directory.
  zr::testing::TempDirectory dir_{"zr-update", zr::testing::Enter::kYes};
  std::vector<base::MessageRecord> expected_;
  std::ostringstream out_, err_;
};

TEST_F(UpdateProgramTest, ConvertsEveryLiveRecordInSlotOrderAndBuildsTheSevenIndexes) {
  ASSERT_EQ(Run("\n"), kUpdateDone) << err_.str();
  EXPECT_NE(out_.str().find("Ready to update MESSAGES.DAT and MESSAGES.IX\n\n"
                            "Press (return) to continue, or press Control-Break to stop\n"),
            std::string::npos);
  EXPECT_NE(out_.str().find("\nNow updating the files.  This may take several minutes.\n\n"
                            "\nBase converted.\n\nYou are now ready to use the Zephyrin Reader "
                            "1.1!\n\n"),
            std::string::npos)
      << out_.str();
  EXPECT_FALSE(dir_.ReadFile("MESSAGES.SAV").has_value());

  ASSERT_TRUE(store::AllocatePageBuffers());
  auto store = store::KeyedStore::Open("MESSAGES", store::StoreMode::Normal);
  ASSERT_NE(store, nullptr);
  EXPECT_EQ(store->Audit(), "");
  ASSERT_EQ(store->IndexCount(), base::kIndexCount);
  std::vector<base::MessageRecord> found;
  for (int32_t slot = 1; slot <= store->HighestSlot(); ++slot) {
    std::vector<uint8_t> bytes(base::kMaxRecordSize);
    const size_t size = store->ReadRecord(slot, bytes);
    base::MessageRecord record;
    // A slot that yields no bytes, or whose record starts with a 32-bit value other than 0 (the
    // mark of a killed record), is no live message and is passed over.
    if (size == 0 || fields::GetInt32(bytes.data()) != 0) continue;
    ASSERT_TRUE(base::DecodeRecord({bytes.data(), size}, record)) << slot;
    found.push_back(record);
  }
  EXPECT_EQ(found, expected_);
  for (int index = 1; index <= base::kIndexCount; ++index) {
    // Five records were laid down, but the killed one has no key, which leaves four in each index.
    EXPECT_EQ(store->KeyCount(index), 4) << index;
    EXPECT_EQ(store->KeyLength(index), static_cast<int>(base::DeclaredKeyLength(index)));
  }
  // The personal message is found through its key of index 2 (To).
  store::RecordRef ref = 0;
  std::string key;
  // Keys have a fixed width, so the name is padded to 15 characters before the search. The search
  // gives back the reference through which the record is then read.
  ASSERT_TRUE(store::KeyCursor(*store, 2).Search(base::PadExact("THE USER", 15), ref, key));
  std::vector<uint8_t> bytes(base::kMaxRecordSize);
  base::MessageRecord personal;
  ASSERT_TRUE(base::DecodeRecord({bytes.data(), store->ReadRecord(ref, bytes)}, personal));
  EXPECT_EQ(personal, expected_[3]);
  store->Close();
  store::FreePageBuffers();
}

// The conversion is whole, but a thread index that cannot be written makes the run a
// failure that says so; the converted base opens and audits clean.
TEST_F(UpdateProgramTest, AThreadIndexThatCannotBeBuiltFailsTheRunAndKeepsTheConversion) {
  // A directory that already bears this name keeps a file of the same name from being created,
  // which stops the thread index and leaves the conversion itself alone.
  dir_.MakeSubdirectory("MESSAGES.THR.DAT");
  EXPECT_EQ(Run("\n"), kUpdateFailed);
  EXPECT_NE(err_.str().find("Unable to build the Thread Index!"), std::string::npos) << err_.str();
  EXPECT_NE(err_.str().find("Fatal Error : MESSAGES is converted"), std::string::npos)
      << err_.str();
  EXPECT_EQ(out_.str().find("Base converted."), std::string::npos);
  ASSERT_TRUE(store::AllocatePageBuffers());
  auto store = store::KeyedStore::Open("MESSAGES", store::StoreMode::Normal);
  ASSERT_NE(store, nullptr);
  EXPECT_EQ(store->Audit(), "");
  EXPECT_EQ(store->KeyCount(1), 4);
  store->Close();
  store::FreePageBuffers();
}

// A record of neither layout (cut short) is no message: the conversion moves its bytes
// into MESSAGES.BAD and says so, and converts the others.
TEST_F(UpdateProgramTest, ARecordOfNeitherLayoutIsKeptInTheBadFile) {
  std::vector<uint8_t> cut = test::OldRecordBytes(Old("Cut", 50));
  // Losing the last byte leaves 212 of the 213 bytes that the header of 163 and a text of 50 make,
  // so the record is one byte short of its layout.
  cut.pop_back();
  test::OldDataFile dat;
  dat.PlaceRecord(test::OldRecordBytes(Old("First", 20)), {1});
  dat.PlaceRecord(cut, {2});
  dir_.WriteFile("MESSAGES.DAT", dat.Bytes(0, 0));
  ASSERT_EQ(Run("\n"), kUpdateDone) << err_.str();
  EXPECT_EQ(err_.str(),
            "1 damaged record(s) could not be read; their bytes are kept in "
            "MESSAGES.BAD.\n");
  // MESSAGES.BAD holds a 32-bit length and then the bytes as they stood: here the number 212
  // followed by 212 bytes, 216 in all.
  std::vector<uint8_t> expected(4);
  fields::PutInt32(expected.data(), static_cast<int32_t>(cut.size()));
  expected.insert(expected.end(), cut.begin(), cut.end());
  EXPECT_EQ(Bytes("MESSAGES.BAD"), expected);
  base::MessageBase base;
  base.Init({});
  base.Open();
  ASSERT_TRUE(base.IsOpen());
  base::MessageRecord record;
  store::RecordRef ref = 0;
  // A first argument of true starts at the beginning and false goes on from `ref`; the cleared
  // example sets no condition. The second search must find nothing, which shows that the cut
  // record did not become a message.
  ASSERT_TRUE(base.FindNext(true, base::ClearedExample(), record, ref));
  EXPECT_EQ(record, test::CurrentRecordOf(Old("First", 20)));
  EXPECT_FALSE(base.FindNext(false, base::ClearedExample(), record, ref));
}

TEST_F(UpdateProgramTest, ASecondRunRecognisesTheCurrentLayoutAndChangesNothing) {
  ASSERT_EQ(Run("\n"), kUpdateDone);
  const auto dat = Bytes("MESSAGES.DAT"), ix = Bytes("MESSAGES.IX");
  // The input is empty on purpose: had the utility asked for confirmation, the end of input would
  // have stopped it with kUpdateFailed.
  EXPECT_EQ(Run(""), kUpdateDone);
  EXPECT_NE(out_.str().find("MESSAGES.DAT is already in the Zephyrin Reader 1.1 format; nothing "
                            "was changed."),
            std::string::npos)
      << out_.str();
  EXPECT_EQ(out_.str().find("Ready to update"), std::string::npos);
  EXPECT_EQ(Bytes("MESSAGES.DAT"), dat);
  EXPECT_EQ(Bytes("MESSAGES.IX"), ix);
}

TEST_F(UpdateProgramTest, CtrlCOrTheEndOfInputAtThePromptLeavesBothFilesAsTheyWere) {
  const auto dat = Bytes("MESSAGES.DAT"), ix = Bytes("MESSAGES.IX");
  for (const char* input : {"\x03\n", "", "\x03"}) {
    EXPECT_EQ(Run(input), kUpdateFailed);
    EXPECT_NE(out_.str().find("Stopped: MESSAGES.DAT and MESSAGES.IX were not changed."),
              std::string::npos);
    EXPECT_EQ(Bytes("MESSAGES.DAT"), dat);
    EXPECT_EQ(Bytes("MESSAGES.IX"), ix);
  }
}

TEST_F(UpdateProgramTest, TheBaseNameParameterIsTrimmedAndFoundUpperCased) {
  dir_.WriteFile("MYBASE.DAT", Bytes("MESSAGES.DAT"));
  dir_.WriteFile("MYBASE.IX", Bytes("MESSAGES.IX"));
  const auto messages = Bytes("MESSAGES.DAT");
  // The option is skipped, the name is trimmed to mybase and, as no mybase.DAT exists, looked up
  // as MYBASE; the parameter after it plays no part.
  ASSERT_EQ(Run("\n", {"/MONO", "  mybase  ", "ignored"}), kUpdateDone) << err_.str();
  EXPECT_NE(out_.str().find("Ready to update MYBASE.DAT and MYBASE.IX"), std::string::npos);
  EXPECT_NE(Bytes("MYBASE.DAT"), messages);
  EXPECT_EQ(Bytes("MESSAGES.DAT"), messages);
}

TEST_F(UpdateProgramTest, ABaseTheReaderHoldsOpenIsLeftAlone) {
  const auto dat = Bytes("MESSAGES.DAT"), ix = Bytes("MESSAGES.IX");
  base::BaseLock reader;
  ASSERT_TRUE(reader.Acquire("MESSAGES"));
  EXPECT_EQ(Run("\n"), kUpdateFailed);
  EXPECT_EQ(err_.str(), std::string("Fatal Error : ") + base::kBaseInUseText + "\n");
  EXPECT_EQ(Bytes("MESSAGES.DAT"), dat);
  EXPECT_EQ(Bytes("MESSAGES.IX"), ix);
}

TEST_F(UpdateProgramTest, AMissingBaseIsAFatalError) {
  EXPECT_EQ(Run("\n", {"NOSUCH"}), kUpdateFailed);
  EXPECT_EQ(err_.str(), "Fatal Error : Unable to find NOSUCH.DAT!\n");
}

TEST_F(UpdateProgramTest, HelpPrintsTheUsageAndTouchesNoFile) {
  const auto dat = Bytes("MESSAGES.DAT");
  const auto ix = Bytes("MESSAGES.IX");
  for (const char* asked : {"-h", "--help"}) {
    EXPECT_EQ(Run("", {asked}), kUpdateDone) << asked;
    EXPECT_EQ(out_.str(), UpdateUsageText());
    EXPECT_NE(out_.str().find("Usage: zephread-update"), std::string::npos);
    EXPECT_EQ(err_.str(), "");
  }
  EXPECT_EQ(Bytes("MESSAGES.DAT"), dat);
  EXPECT_EQ(Bytes("MESSAGES.IX"), ix);
  EXPECT_FALSE(dir_.ReadFile("MESSAGES.SAV").has_value());
}

// The second argument tells whether a file exists, so the choice is tested without a disk. A name
// found as typed is kept; otherwise it is trimmed and upper-cased, and with no name the choice is
// MESSAGES.
TEST(ChooseBaseNameTest, OptionsAreSkippedAndANameFoundAsTypedIsKept) {
  auto none = [](const std::string&) { return false; };
  auto lower = [](const std::string& path) { return path == "/home/u/base.DAT"; };
  const struct {
    std::vector<std::string> parameters;
    bool typedExists;
    const char* chosen;
  } cases[] = {
      {{}, false, "MESSAGES"},
      {{"/NOZIP", "/safety"}, false, "MESSAGES"},
      {{"/COLORFILE", "X.ZYR", "old"}, false, "OLD"},
      {{"/BASENAME", "other"}, false, "OTHER"},
      {{"/home/u/base"}, true, "/home/u/base"},
      {{" mybase "}, false, "MYBASE"},
  };
  // X.ZYR belongs to /COLORFILE and is passed over, so old is the name. /home/u/base starts with a
  // slash as options do, but is taken for a name because its .DAT file is found.
  for (const auto& c : cases) {
    // Two lambdas have different types, so both are wrapped in std::function to give the
    // conditional one type.
    EXPECT_EQ(
        ChooseBaseName(c.parameters, c.typedExists ? std::function(lower) : std::function(none)),
        c.chosen);
  }
}

// The real program without a terminal: the confirmation comes from standard input.
TEST_F(UpdateProgramTest, TheProgramReadsItsAnswerFromStandardInput) {
  platform::ChildRequest request;
  request.arguments = {std::string(ZR_BINARY_DIR) + "/programs/update"};
  request.workingDirectory = dir_.Path();
  std::string output;
  auto keep = [&](platform::OutputStream, std::string_view bytes) { output += bytes; };
  const auto dat = Bytes("MESSAGES.DAT");
  // No input is fed to this first run, so it stops at the prompt; that it changed nothing lets the
  // second run use the same base.
  platform::ChildResult stopped = platform::RunCaptured(request, keep);
  EXPECT_EQ(stopped.exitCode, kUpdateFailed);
  EXPECT_EQ(Bytes("MESSAGES.DAT"), dat);
  request.feedInput = true;
  request.input = "\n";
  platform::ChildResult done = platform::RunCaptured(request, keep);
  EXPECT_EQ(done.exitCode, kUpdateDone) << output;
  EXPECT_NE(output.find("Base converted."), std::string::npos);
}

// The conversion stopped at every one of its writes (as by a kill), then run again: the
// second run finishes or repairs the conversion instead of calling the base converted;
// the base then opens whole and holds every live message. A write that fails (a full
// disk) ends the run with its message on standard error.
TEST_F(UpdateProgramTest, StoppedOrFailingAtEveryWriteTheNextRunFinishesTheConversion) {
  const auto dat = Bytes("MESSAGES.DAT"), ix = Bytes("MESSAGES.IX");
  // A run without a planned fault counts the modifications, which sets the upper end of the loop
  // below.
  store::FaultInjectingFileSystem counter(store::RealStoreFileSystem());
  store::SetStoreFileSystem(&counter);
  ASSERT_EQ(Run("\n"), kUpdateDone);
  store::SetStoreFileSystem(nullptr);
  const int64_t writes = counter.ModificationsSeen();
  ASSERT_GT(writes, 0);
  for (auto how : {store::FaultInjectingFileSystem::Failure::TornStop,
                   store::FaultInjectingFileSystem::Failure::FailOne}) {
    for (int64_t n = 1; n <= writes; ++n) {
      SCOPED_TRACE(
          "write " + std::to_string(n) +
          (how == store::FaultInjectingFileSystem::Failure::FailOne ? " failed" : " stopped"));
      // Each round starts again from the 1.0 files, since the round before left a converted base.
      dir_.WriteFile("MESSAGES.DAT", dat);
      dir_.WriteFile("MESSAGES.IX", ix);
      store::FaultInjectingFileSystem fault(store::RealStoreFileSystem());
      fault.FailAt(n, how);
      store::SetStoreFileSystem(&fault);
      const int first = Run("\n");
      // The real file system is put back before the second run, which must work without faults,
      // and before `fault` goes out of scope while still installed.
      store::SetStoreFileSystem(nullptr);
      // A fault need not fail the run, but a run that fails must say why.
      if (first != kUpdateDone) {
        EXPECT_NE(err_.str().find("Fatal Error : "), std::string::npos) << out_.str();
      }
      const int second = Run("\n");
      ASSERT_EQ(second, kUpdateDone) << out_.str() << err_.str();
      base::MessageBase base;
      base.Init({});
      base.Open();
      ASSERT_TRUE(base.IsOpen()) << out_.str();
      EXPECT_EQ(base.Store()->Audit(), "");
      std::vector<base::MessageRecord> found;
      base::MessageRecord record;
      store::RecordRef ref = 0;
      for (bool f = true; base.FindNext(f, base::ClearedExample(), record, ref); f = false) {
        found.push_back(record);
      }
      EXPECT_EQ(found.size(), expected_.size());
      base.Close();
    }
  }
}

}  // namespace
}  // namespace zr::update
