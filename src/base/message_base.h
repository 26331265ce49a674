// Owns the message base: the one open handle of the keyed store over "<BaseName>.DAT" and
// "<BaseName>.IX", its options (/BASENAME, /SAFETY), the search position the reader moves
// through the base (with the keyed walk's cursor), and the operations that open, create,
// add, search, walk an index, rewrite, read, flush and close it. Relies on
// store/keyed_store.h, store/key_cursor.h, keys.h, search_example.h; it reports to the user
// only through a base::Reporter.
//
// Invariants kept:
//   1. Every message added has one key in each of the seven indexes, or nothing of it is
//      left in the store (the record and every key added are taken back).
//   2. A search that finds nothing leaves the caller's buffer and the SearchPosition as
//      they were.
//   3. The thread index beside the base either matches it (its stamp names the base's
//      state at the last flush) or is rebuilt before it is used.
//   4. While the base is open (and while it is packed) this program holds the base's
//      advisory lock, so a second program gets a clear message instead of a shared base.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "base/base_reporter.h"
#include "base/duplicate_index.h"
#include "base/keys.h"
#include "base/message_base_lock.h"
#include "base/message_identity.h"
#include "base/message_record.h"
#include "base/search_example.h"
#include "base/thread_index.h"
#include "base/thread_tree.h"
#include "store/key_cursor.h"
#include "store/keyed_store.h"

namespace zr::base {

constexpr int kMessageSlotLength = 512;
constexpr const char* kDefaultBaseName = "MESSAGES";
// Shown when another program holds the base's lock.
constexpr const char* kBaseInUseText = "MESSAGES Files are in use by another program!";

// A stored message's reference in the base.
using RecordRef = store::RecordRef;

// Where the last successful search stopped. A plain value that owns the keyed walk's
// cursor: the reader copies it to save a reading level and assigns it back to restore
// one, the walk included. Nothing else moves the cursor: adding messages, the duplicate
// check and the other walks of the base use cursors of their own.
struct SearchPosition {
  int32_t RecordNumber = 0;  // record number reached by the sequential scan (from 1)
  int32_t RecordRef = 0;     // reference of the current message
  std::string CurrentKey;    // index key the keyed scan stands on
  bool OnIndex = false;      // the current message was found through an index
  int IndexNumber = 0;       // index of the last keyed search, 1 to 5
  // The keyed walk's place on IndexNumber's index; a search that continues the walk on
  // that index steps from here, one on another index (or of a store opened since) starts
  // a cursor of its own.
  store::KeyCursor Cursor;

  bool operator==(const SearchPosition&) const = default;
};

// The index a search uses for an example: 0 for the sequential scan, else 1 to 5.
int ChooseSearchIndex(const SearchExample& example);

// The seven index descriptions of the message base (all allowing duplicates).
std::vector<store::IndexDescription> MessageIndexDescriptions();

class MessageBase {
 public:
  // `reporter` is not owned; without one, status texts are dropped and FatalError
  // throws std::runtime_error.
  explicit MessageBase(Reporter* reporter = nullptr);
  ~MessageBase();
  MessageBase(const MessageBase&) = delete;
  MessageBase& operator=(const MessageBase&) = delete;

  void SetReporter(Reporter* reporter);
  Reporter& Report() const;

  // Reads /BASENAME and /SAFETY from the program's parameters (argv[1] onwards) and
  // clears CurrentKey. Opens nothing.
  void Init(const std::vector<std::string>& parameters);

  const std::string& BaseName() const { return baseName_; }
  bool SafetyMode() const { return safetyMode_; }
  void SetSafetyMode(bool safe) { safetyMode_ = safe; }
  bool IsOpen() const { return store_ != nullptr; }
  bool OpenedSafe() const { return openedSafe_; }

  // Opens the base in the wanted mode (cheap when it is open in that mode already),
  // creating it when either file is missing. Failures are reported; the base stays closed.
  void Open();
  void Create();
  void Close();
  // False (and reported) when what was changed could not be made durable.
  bool Flush();

  // Adds the record with its seven keys; the reference, or 0 when it was not stored.
  store::RecordRef Add(const MessageRecord& record);
  // Safe mode: the adds from here to the next Flush become durable together (one journal
  // commit for many messages). When an add fails inside the group the store takes the
  // whole group back, and the next Flush reports it. False (nothing done) in normal mode
  // or while the base is closed.
  bool BeginGroup();
  // True when a message the same as `record` by `identity` is in the base (a killed one
  // too: re-import never brings back what the user killed). The messages of its group of
  // index 1 (BBS, conference, first four characters of the number) are read from the base
  // the first time the group is asked about and kept in memory with every message added
  // since (duplicate_index.h), so the check costs the same however many messages share a
  // group; only a candidate of the same fingerprint is read and compared whole. The search
  // position is not touched. What is kept is dropped by any change other than an add.
  bool Contains(const MessageRecord& record, MessageIdentity identity);
  // Gives back the memory Contains keeps; an import calls it before it starts.
  void ForgetDuplicateCheck() { duplicates_.Clear(); }
  // The next (previous) message after the search position that matches the example;
  // with first, the first one. On success the buffer holds the whole message.
  bool FindNext(bool first, const SearchExample& example, MessageRecord& buffer,
                store::RecordRef& ref);
  bool FindPrevious(bool first, const SearchExample& example, MessageRecord& buffer,
                    store::RecordRef& ref);
  // The same walk, forwards or backwards, with one more test on each message that matches
  // the example: its decoded header and its stored bytes (header and text). The text
  // search uses it; the search position moves as for FindNext.
  using RecordTest =
      std::function<bool(const MessageRecord& header, std::span<const uint8_t> record)>;
  bool FindWhere(bool forward, bool first, const SearchExample& example, const RecordTest& test,
                 MessageRecord& buffer, store::RecordRef& ref);
  // Rewrites a stored message in place; its keys stay as they are.
  bool Rewrite(store::RecordRef ref, const MessageRecord& record);
  // Reads a whole message; its stored length, or 0 (buffer untouched) when it cannot be
  // read or is not a valid message.
  size_t Read(store::RecordRef ref, MessageRecord& buffer);

  SearchPosition& Position() { return position_; }

  // One (key, reference) pair of an index.
  struct IndexEntry {
    RecordRef ref = 0;
    std::string key;
  };
  // Every pair of `index` in key order (none while the base is closed), walked with a
  // cursor of its own: the search position is not touched.
  std::vector<IndexEntry> IndexEntries(int index);
  // Puts the keyed walk on (key, ref) when it walks `index`, as a browser that had
  // stepped along the walk's own cursor to that pair would leave it; else nothing.
  void PlaceKeyedWalk(int index, RecordRef ref, const std::string& key);
  // Reads a message's stored header (a killed message's too); false when the reference
  // holds less than a header.
  bool ReadHeader(RecordRef ref, MessageRecord& header);

  // The variable record buffer and the page buffers the store needs, before it is opened,
  // created or reorganised; the program ends when they cannot be had.
  void AllocateStoreBuffers();

  // The thread index of the open base, rebuilt first (under a busy notice) when it does
  // not match the base; nullptr while the base is closed or when it cannot be built.
  ThreadIndex* Threads();
  // The tree of the thread of `message` (stored at `ref`) from the thread index; false
  // while the base is closed or the index cannot be had.
  bool ThreadOf(RecordRef ref, const MessageRecord& message, ThreadTree& tree);
  // The message `message` (stored at `ref`, 0 for one not stored) answers, found by the
  // thread index; 0 when none is.
  RecordRef AnsweredByThread(RecordRef ref, const MessageRecord& message);

  // The open store (nullptr while closed), for tests, the benchmark and the thread tree.
  store::KeyedStore* Store() { return store_.get(); }
  BaseLock& Lock() { return lock_; }

 private:
  enum class Direction { Forward, Backward };

  store::StoreMode WantedMode() const {
    return safetyMode_ ? store::StoreMode::Safe : store::StoreMode::Normal;
  }
  void ReportOpenFailure(int code);
  void TakeBackAdd(const MessageRecord& record, store::RecordRef ref, int keysAdded);
  // Reads the headers of an index-1 group into duplicates_.
  void NoteStoredGroup(const std::string& group);

  // `test`, when given, is asked about each message that matches the example.
  bool Find(Direction direction, bool first, const SearchExample& example, const RecordTest* test,
            MessageRecord& buffer, store::RecordRef& ref);
  bool KeyedScan(Direction direction, bool first, const SearchExample& example,
                 const RecordTest* test, int index, MessageRecord& buffer, store::RecordRef& ref);
  bool SequentialScan(Direction direction, bool first, const SearchExample& example,
                      const RecordTest* test, MessageRecord& buffer, store::RecordRef& ref);
  bool IsCandidate(store::RecordRef ref, const SearchExample& example, const RecordTest* test,
                   MessageRecord& header);
  // The first pair >= wanted when search is set, else the next pair in the direction.
  static bool StepKey(store::KeyCursor& cursor, Direction direction, bool search,
                      const std::string& wanted, store::RecordRef& ref, std::string& key);
  bool ReadCandidateHeader(store::RecordRef ref, MessageRecord& header);
  // Decodes a stored header unless it is a killed message's.
  static bool DecodeLiveHeader(std::span<const uint8_t, kRecordHeaderSize> bytes,
                               MessageRecord& header);
  void LoadCandidate(store::RecordRef ref, const MessageRecord& header, const char* invalidText,
                     MessageRecord& buffer);

  Reporter* reporter_;
  std::string baseName_ = kDefaultBaseName;
  bool safetyMode_ = false;
  bool openedSafe_ = false;
  std::unique_ptr<store::KeyedStore> store_;
  // Written with every add, made durable by the same flush as the base (its stamp).
  ThreadIndex threads_;
  BaseLock lock_;
  SearchPosition position_;
  // The bytes of a whole message being read (a candidate a RecordTest looks at, a match
  // being loaded), kept from read to read so that a read costs no allocation and no
  // clearing of 40165 bytes.
  std::vector<uint8_t> recordBytes_ = std::vector<uint8_t>(kMaxRecordSize);
  // The keys of the message being added, kept from add to add so that their memory serves
  // the next one.
  KeySet addKeys_;
  // What Contains has read of the base and what was added since; valid while nothing but
  // adds changes the store, cleared by every other change.
  DuplicateIndex duplicates_;
};

// The program-wide message base and its operations under their system names.
MessageBase& TheMessageBase();
// Closes the program-wide base and puts every option and the position back to start-up.
void ResetMessageBaseForTesting();

void InitMessageBase(const std::vector<std::string>& parameters, Reporter& reporter);
void OpenMessageBase();
void CreateMessageBase();
void CloseMessageBase();
bool FlushMessageBase();
store::RecordRef AddMessage(const MessageRecord& record);
bool FindNextMatch(bool first, const SearchExample& example, MessageRecord& buffer,
                   store::RecordRef& ref);
bool FindPreviousMatch(bool first, const SearchExample& example, MessageRecord& buffer,
                       store::RecordRef& ref);
// FindNext / FindPrevious with one more test on each message (MessageBase::FindWhere).
bool FindTextMatch(bool forward, bool first, const SearchExample& example,
                   const MessageBase::RecordTest& test, MessageRecord& buffer,
                   store::RecordRef& ref);
bool RewriteMessage(store::RecordRef ref, const MessageRecord& record);
size_t ReadMessage(store::RecordRef ref, MessageRecord& buffer);
SearchPosition& CurrentSearchPosition();

}  // namespace zr::base
