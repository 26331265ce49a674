/*
 * Checks how a message base is configured, opened, refused, repaired and closed. Init sets the
 * name and the safety mode, and Open then uses existing files, creates new ones, asks for a
 * rebuild or reports an error. The tests prepare real files in scratch directories, damage them or
 * put a substitute file system under the store, and compare the captured status texts. When the
 * index is lost or damaged, the data file must stay as it was until a pack rebuilds the base. The
 * substitute file system is program-wide state, so it has to be removed again before the object
 * behind it goes away.
 */
#include <cerrno>
#include <optional>

#include "base/pack.h"
#include "message_base_fixture.h"
#include "store/keyed_store.h"
#include "store/store_io.h"
#include "support/store_fault_io.h"

namespace zr::base::mbtest {
namespace {

TEST(MessageBaseInit, ReadsBaseNameAndSafety) {
  struct Case {
    std::vector<std::string> parameters;
    std::string baseName;
    bool safety;
  };
  // /BASENAME counts wherever it occurs in a word, in either case, and takes the next word as the
  // name; the last one wins, and with no word after it the name is empty. /SAFETY must be the
  // whole word apart from surrounding blanks and tabs.
  const std::vector<Case> cases = {
      {{}, "MESSAGES", false},
      {{"/BASENAME", "X"}, "X", false},
      {{"/basename", "dir/Mixed"}, "dir/Mixed", false},
      {{"--/BaseNameFoo", "Q"}, "Q", false},
      {{"/BASENAME"}, "", false},
      {{"/BASENAME", "A", "/BASENAME", "B"}, "B", false},
      {{"/BASENAME", "A", "/BASENAME"}, "", false},
      {{"/safety"}, "MESSAGES", true},
      {{" /SAFETY\t"}, "MESSAGES", true},
      {{"/SAFETYX"}, "MESSAGES", false},
      {{"x/SAFETY"}, "MESSAGES", false},
      // the argument word is a name, never an option
      {{"/BASENAME", "/SAFETY"}, "/SAFETY", false},
  };
  for (const Case& c : cases) {
    MessageBase base;
    // Init must also drop the search position, or a search could go on from a key of the earlier
    // base.
    base.Position().CurrentKey = "stale";
    base.Init(c.parameters);
    EXPECT_EQ(base.BaseName(), c.baseName);
    EXPECT_EQ(base.SafetyMode(), c.safety);
    EXPECT_EQ(base.Position().CurrentKey, "");
  }
}

TEST(MessageBaseInit, EmptyBaseNameNamesTheFilesByTheirExtensions) {
  MessageBase base;
  base.Init({"/BASENAME"});
  EXPECT_EQ(store::StoreFileName(base.BaseName(), "DAT"), ".DAT");
  EXPECT_EQ(store::StoreFileName(base.BaseName(), "IX"), ".IX");
}

using MessageBaseOpenTest = MessageBaseTest;

TEST_F(MessageBaseOpenTest, OpenCreatesTheBaseAndIsIdempotentInTheSameMode) {
  MessageBase base(&reporter_);
  InitOn(base);
  base.Open();
  ASSERT_TRUE(base.IsOpen());
  EXPECT_FALSE(base.OpenedSafe());
  EXPECT_TRUE(platform::IsRegularFile(BaseName() + ".DAT"));
  EXPECT_TRUE(platform::IsRegularFile(BaseName() + ".IX"));
  // An unchanged pointer shows that the second Open kept the store instead of opening it again.
  store::KeyedStore* store = base.Store();
  base.Open();
  EXPECT_EQ(base.Store(), store);
  EXPECT_TRUE(reporter_.statuses.empty());
}

TEST_F(MessageBaseOpenTest, ChangingSafetyBetweenOpensReopensInTheNewMode) {
  MessageBase base(&reporter_);
  InitOn(base);
  base.Open();
  ASSERT_NE(base.Add(MakeMessage({"ALPHA", "General", "1", "YOU"})), 0);
  // The new mode takes effect at the next Open, which finds the store opened in the other mode and
  // reopens it.
  base.SetSafetyMode(true);
  base.Open();
  ASSERT_TRUE(base.IsOpen());
  EXPECT_TRUE(base.OpenedSafe());
  MessageRecord found;
  store::RecordRef ref = 0;
  EXPECT_TRUE(base.FindNext(true, ClearedExample(), found, ref));
  base.SetSafetyMode(false);
  base.Open();
  EXPECT_FALSE(base.OpenedSafe());
  EXPECT_TRUE(reporter_.statuses.empty());
}

TEST_F(MessageBaseOpenTest, SafetyOnANewBaseOpensItSafe) {
  MessageBase base(&reporter_);
  InitOn(base, /*safe=*/true);
  base.Open();
  ASSERT_TRUE(base.IsOpen());
  EXPECT_TRUE(base.OpenedSafe());
}

// A base of three messages in `name`.
void WriteThreeMessages(Reporter& reporter, const std::string& name) {
  MessageBase base(&reporter);
  base.Init({"/BASENAME", name});
  base.Open();
  for (const char* number : {"1", "2", "3"}) {
    ASSERT_NE(base.Add(MakeMessage({"ALPHA", "General", number, "YOU"})), 0);
  }
  base.Close();
}

// Opens the base `name`, which must ask for a rebuild and leave the data file as `data`,
// then packs it: the messages found afterwards (the base audited).
int MessagesAfterTheAskedRebuild(CapturingReporter& reporter, const std::string& name,
                                 const std::vector<uint8_t>& data) {
  // The reporter is shared by several rounds; without this the check for exactly one status would
  // fail from the second round on.
  reporter.statuses.clear();
  MessageBase base(&reporter);
  base.Init({"/BASENAME", name});
  base.Open();
  EXPECT_FALSE(base.IsOpen());
  std::vector<uint8_t> after;
  EXPECT_EQ(platform::ReadWholeFile(name + ".DAT", after), 0);
  EXPECT_EQ(after, data);
  EXPECT_EQ(reporter.statuses.size(), 1u);
  // EXPECT_EQ does not stop the function, so an empty list is handled here: npos makes the check
  // fail without indexing the list.
  EXPECT_NE(reporter.statuses.empty() ? std::string::npos : reporter.statuses[0].find("REBUILD"),
            std::string::npos);
  // The pack runs on a base that did not open, and the default choices purge none of the messages.
  // -1 stands for a failed rebuild, which no count can equal.
  if (!PackMessageBase(base, PurgeChoices{})) return -1;
  base.Open();
  if (!base.IsOpen()) return -1;
  EXPECT_EQ(base.Store()->Audit(), "");
  int found = 0;
  MessageRecord record;
  store::RecordRef ref = 0;
  // A cleared example matches any message; true starts at the beginning, false goes on from the
  // last match.
  for (bool first = true; base.FindNext(first, ClearedExample(), record, ref); first = false) {
    ++found;
  }
  return found;
}

// The index file of a base that holds messages gone, emptied or cut short: opening it
// must not make a new base over the data file (it did, wiping it); it asks for the
// rebuild, and the pack gives every message back from the data file alone.
TEST_F(MessageBaseOpenTest, AnIndexFileMissingOrCutShortAsksForARebuild) {
  ScratchDir dir;
  const std::string name = dir.File("MESSAGES");
  WriteThreeMessages(reporter_, name);
  std::vector<uint8_t> index, data;
  ASSERT_EQ(platform::ReadWholeFile(name + ".IX", index), 0);
  // Later rounds start from the file the previous pack wrote but still compare it with these
  // bytes, so the pack must reproduce the data file exactly.
  ASSERT_EQ(platform::ReadWholeFile(name + ".DAT", data), 0);
  const std::optional<size_t> gone;
  for (std::optional<size_t> keep : {gone, std::optional<size_t>{0}, std::optional<size_t>{100},
                                     std::optional<size_t>{index.size() / 2}}) {
    SCOPED_TRACE(keep ? std::to_string(*keep) : "missing");
    // The previous round's pack left a complete index, so that one goes first.
    platform::RemoveFile(name + ".IX");
    if (keep) {
      ASSERT_EQ(platform::WriteWholeFile(
                    name + ".IX", std::vector<uint8_t>(index.begin(), index.begin() + *keep)),
                0);
    }
    EXPECT_EQ(MessagesAfterTheAskedRebuild(reporter_, name, data), 3);
  }
}

// Files that hold no message (a creation cut short) are made afresh.
TEST_F(MessageBaseOpenTest, ALoneFileWithoutMailGivesANewBase) {
  // An index file alone holds keys, no message.
  for (const auto& [present, size] :
       {std::pair<const char*, size_t>{"DAT", 0}, {"DAT", 100}, {"IX", 0}, {"IX", 3000}}) {
    ScratchDir dir;
    const std::string name = dir.File("MESSAGES");
    ASSERT_EQ(platform::WriteWholeFile(name + "." + present, std::vector<uint8_t>(size, 0xAB)), 0);
    MessageBase base(&reporter_);
    base.Init({"/BASENAME", name});
    base.Open();
    ASSERT_TRUE(base.IsOpen()) << present << size;
    EXPECT_EQ(base.Store()->Audit(), "") << present;
    EXPECT_NE(base.Add(MakeMessage({"ALPHA", "General", "1", "YOU"})), 0) << present;
  }
}

// Changes the bytes of one of the base's files at an offset.
void PatchFile(const std::string& path, size_t offset, const std::vector<uint8_t>& patch) {
  std::vector<uint8_t> bytes;
  ASSERT_EQ(platform::ReadWholeFile(path, bytes), 0);
  // Growing fills with zeros, so a patch may reach past the end of a short file.
  if (bytes.size() < offset + patch.size()) bytes.resize(offset + patch.size());
  std::copy(patch.begin(), patch.end(), bytes.begin() + static_cast<ptrdiff_t>(offset));
  ASSERT_EQ(platform::WriteWholeFile(path, bytes), 0);
}

// Damage that a pack repairs, since it never reads the old index file.
TEST_F(MessageBaseOpenTest, InconsistentFilesAskForARebuild) {
  struct Case {
    const char* name;
    // Whether to run with /SAFETY; the journal row needs it, since that is the mode that writes
    // the journal.
    bool safe;
    const char* extension;
    size_t offset;
    std::vector<uint8_t> patch;
  };
  const std::vector<Case> cases = {
      {"in-use mark left set", false, "DAT", 20, {1}},
      {"more than ten indexes", false, "DAT", 16, {11, 0, 0, 0}},
      {"impossible index page size", false, "IX", 12, {0xD7, 0x05, 0, 0}},
      // An unknown tag before the journal's end record.
      {"journal that cannot be replayed",
       true,
       "DIA",
       0,
       {0xB8, 0x0B, 0xD0, 0x07, 0, 0, 0, 0, 0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    ScratchDir dir;
    std::vector<std::string> parameters = {"/BASENAME", dir.File("MESSAGES")};
    if (c.safe) parameters.push_back("/SAFETY");
    {
      // The block ends this base before its files are patched, so nothing it holds can be written
      // over the damage.
      MessageBase base(&reporter_);
      base.Init(parameters);
      base.Open();
      ASSERT_TRUE(base.IsOpen()) << c.name;
      ASSERT_NE(base.Add(MakeMessage({"ALPHA", "General", "1", "YOU"})), 0) << c.name;
      base.Close();
    }
    PatchFile(dir.File("MESSAGES.") + c.extension, c.offset, c.patch);
    reporter_.statuses.clear();
    MessageBase base(&reporter_);
    base.Init(parameters);
    base.Open();
    EXPECT_FALSE(base.IsOpen()) << c.name;
    EXPECT_EQ(reporter_.statuses,
              std::vector<std::string>{"REBUILD NEEDED - Unable to Open MESSAGES File!"})
        << c.name;
  }
}

TEST_F(MessageBaseOpenTest, ASecondProgramOnTheSameBaseIsToldAndLeftClosed) {
  // Two MessageBase objects in one process stand for two programs, each with its own reporter, so
  // the refusal can be traced to the second.
  MessageBase first(&reporter_);
  InitOn(first);
  first.Open();
  ASSERT_TRUE(first.IsOpen());
  ASSERT_NE(first.Add(MakeMessage({"ALPHA", "General", "1", "YOU"})), 0);

  CapturingReporter secondReporter;
  MessageBase second(&secondReporter);
  InitOn(second);
  second.Open();
  EXPECT_FALSE(second.IsOpen());
  EXPECT_EQ(secondReporter.statuses,
            std::vector<std::string>{"MESSAGES Files are in use by another program!"});

  first.Close();
  // A refused open leaves the object usable: it opens without another Init once the first has let
  // go, and finds the message the first one wrote.
  second.Open();
  ASSERT_TRUE(second.IsOpen());
  MessageRecord found;
  store::RecordRef ref = 0;
  EXPECT_TRUE(second.FindNext(true, ClearedExample(), found, ref));
}

// Passes everything to the real file system but refuses to open the data file with a
// chosen errno, as a file system would that has run out of handles.
class RefusingFileSystem : public store::StoreFileSystem {
 public:
  explicit RefusingFileSystem(int error) : error_(error) {}
  int Open(const std::string& path, platform::OpenMode mode,
           std::unique_ptr<store::StoreFile>& out) override {
    // Only the data file is refused. Exists still asks the real file system, so both files count
    // as present and the error cannot pass for a missing base.
    if (path.size() > 4 && path.substr(path.size() - 4) == ".DAT") return error_;
    return store::RealStoreFileSystem().Open(path, mode, out);
  }
  int Remove(const std::string& path) override { return store::RealStoreFileSystem().Remove(path); }
  int Rename(const std::string& from, const std::string& to) override {
    return store::RealStoreFileSystem().Rename(from, to);
  }
  bool Exists(const std::string& path) override {
    return store::RealStoreFileSystem().Exists(path);
  }

 private:
  int error_;
};

// Starts each test from a closed base of one message and keeps the bytes of its data file for
// comparison.
class FileSystemFailureTest : public MessageBaseTest {
 protected:
  void SetUp() override {
    MessageBase base(&reporter_);
    InitOn(base);
    base.Open();
    ASSERT_NE(base.Add(MakeMessage({"ALPHA", "General", "1", "YOU"})), 0);
    base.Close();
    ASSERT_EQ(platform::ReadWholeFile(BaseName() + ".DAT", before_), 0);
  }
  // Runs even when an ASSERT leaves the test early, so the store is not left pointing at a file
  // system that was local to the test.
  void TearDown() override { store::SetStoreFileSystem(nullptr); }

  std::vector<uint8_t> before_;
};

TEST_F(FileSystemFailureTest, AFileSystemCodeWithBothFilesPresentNeverRecreatesTheBase) {
  // EMFILE, too many open files, is reported with a code that begins with 99 and leaves the base
  // closed. Creating a new base here would wipe the stored message.
  RefusingFileSystem refusing(EMFILE);
  store::SetStoreFileSystem(&refusing);
  MessageBase base(&reporter_);
  InitOn(base);
  base.Open();
  store::SetStoreFileSystem(nullptr);
  EXPECT_FALSE(base.IsOpen());
  ASSERT_EQ(reporter_.statuses.size(), 1u);
  EXPECT_EQ(reporter_.statuses[0].rfind("Unable to Open MESSAGES File! -> Error Code = 99", 0), 0u)
      << reporter_.statuses[0];
  std::vector<uint8_t> after;
  ASSERT_EQ(platform::ReadWholeFile(BaseName() + ".DAT", after), 0);
  EXPECT_EQ(after, before_);
  base.Open();
  EXPECT_TRUE(base.IsOpen());
}

TEST_F(FileSystemFailureTest, AnyOtherOpenCodeIsFatal) {
  // EIO becomes code 10140, which Open hands to FatalError as unknown. The capturing reporter
  // throws there instead of ending the program, so the test can go on.
  RefusingFileSystem refusing(EIO);
  store::SetStoreFileSystem(&refusing);
  MessageBase base(&reporter_);
  InitOn(base);
  EXPECT_THROW(base.Open(), FatalErrorShown);
  store::SetStoreFileSystem(nullptr);
  ASSERT_EQ(reporter_.fatals.size(), 1u);
  EXPECT_EQ(reporter_.fatals[0], "Unknown Error 10140 opening MESSAGES File.");
  EXPECT_FALSE(base.IsOpen());
}

TEST_F(MessageBaseOpenTest, ABaseThatCannotBeCreatedIsReported) {
  MessageBase base(&reporter_);
  base.Init({"/BASENAME", dir_.File("missing/MESSAGES")});
  base.Open();
  EXPECT_FALSE(base.IsOpen());
  EXPECT_EQ(reporter_.statuses, std::vector<std::string>{"Unable to create MESSAGES files!"});
}

TEST_F(MessageBaseOpenTest, FailedFlushAndCloseAreReported) {
  store::FaultInjectingFileSystem faults(store::RealStoreFileSystem());
  store::SetStoreFileSystem(&faults);
  MessageBase base(&reporter_);
  InitOn(base);
  base.Open();
  ASSERT_NE(base.Add(MakeMessage({"ALPHA", "General", "1", "YOU"})), 0);
  // Stop makes the next write and those after it fail. It is set after the add, so the flush is
  // the first to meet it.
  faults.FailAt(1, store::FaultInjectingFileSystem::Failure::Stop);
  base.Flush();
  ASSERT_EQ(reporter_.statuses.size(), 1u);
  EXPECT_EQ(
      reporter_.statuses[0].rfind("Unable to write MESSAGES Files to disk! -> Error Code = ", 0),
      0u)
      << reporter_.statuses[0];
  EXPECT_TRUE(base.IsOpen());
  // A close whose writes fail adds one more status, but the base still counts as closed. The real
  // file system returns only afterwards, so that Close meets the failure too.
  base.Close();
  store::SetStoreFileSystem(nullptr);
  EXPECT_FALSE(base.IsOpen());
  ASSERT_EQ(reporter_.statuses.size(), 2u);
  EXPECT_EQ(reporter_.statuses[1], "Unable to close MESSAGES Files!");
}

TEST_F(MessageBaseOpenTest, AClosedBaseReadsAndWritesNothing) {
  MessageBase base(&reporter_);
  InitOn(base);
  // The buffer's contents and the 77 below are markers: searches and reads that fail must leave
  // their output arguments alone.
  MessageRecord buffer = MakeMessage({"KEEP", "Me", "1", "YOU"});
  const MessageRecord original = buffer;
  store::RecordRef ref = 77;
  EXPECT_EQ(base.Add(buffer), 0);
  EXPECT_EQ(reporter_.statuses,
            std::vector<std::string>{"Unable to add message to base! -> Error Code = 10080"});
  EXPECT_FALSE(base.FindNext(true, ClearedExample(), buffer, ref));
  EXPECT_FALSE(base.FindPrevious(true, ClearedExample(), buffer, ref));
  EXPECT_FALSE(base.Rewrite(1, buffer));
  EXPECT_EQ(base.Read(1, buffer), 0u);
  EXPECT_EQ(buffer, original);
  EXPECT_EQ(ref, 77);
  base.Flush();
  base.Close();
  // Flush and Close on a base that was never opened must not create files.
  EXPECT_FALSE(platform::IsRegularFile(BaseName() + ".DAT"));
  EXPECT_FALSE(platform::IsRegularFile(BaseName() + ".IX"));
}

TEST_F(MessageBaseOpenTest, ProgramWideOperationsUseTheInitialisedBase) {
  // The program-wide base outlives a single test, so state left by an earlier one is dropped
  // first.
  ResetMessageBaseForTesting();
  InitMessageBase({"/BASENAME", BaseName()}, reporter_);
  OpenMessageBase();
  ASSERT_TRUE(TheMessageBase().IsOpen());
  const store::RecordRef ref = AddMessage(MakeMessage({"ALPHA", "General", "1", "YOU"}));
  ASSERT_NE(ref, 0);
  FlushMessageBase();
  MessageRecord found;
  store::RecordRef foundRef = 0;
  ASSERT_TRUE(FindNextMatch(true, ClearedExample(), found, foundRef));
  EXPECT_EQ(foundRef, ref);
  EXPECT_EQ(CurrentSearchPosition().RecordNumber, ref);
  EXPECT_FALSE(FindPreviousMatch(false, ClearedExample(), found, foundRef));
  found.PersonalRead = 1;
  EXPECT_TRUE(RewriteMessage(ref, found));
  MessageRecord again;
  EXPECT_EQ(ReadMessage(ref, again), kRecordHeaderSize + found.TextLength);
  EXPECT_EQ(again, found);
  CloseMessageBase();
  EXPECT_FALSE(TheMessageBase().IsOpen());
  // The base was given this fixture's reporter, which ends with the test, so it goes back to its
  // default state before that.
  ResetMessageBaseForTesting();
  EXPECT_EQ(TheMessageBase().BaseName(), "MESSAGES");
}

}  // namespace
}  // namespace zr::base::mbtest
