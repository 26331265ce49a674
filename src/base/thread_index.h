// Owns the thread index beside the message base: the keyed store "<BaseName>.THR" (files
// "<BaseName>.THR.DAT" and "<BaseName>.THR.IX", slot length 48, two indexes of 12-byte
// keys, duplicates allowed), which maps each message's identities to it (index 1) and the
// identities it answers to it (index 2). Keys are thread_keys.h's.
//
// Records (integers little-endian):
//   stamp, the first record added (reference 1):
//     0 4 zero   4 4 "ZTHR"   8 1 version 1   9 4 the base's highest slot
//     13 4 the base's message count (keys of its index 1)
//   entry, one a message:
//     0 4 the message's record reference   4 1 own key count o   5 1 answered count a
//     6 12*o own keys, then 12*a answered keys, each as its key bytes
//
// The stamp names the state of the base the index was last made durable with; written
// before every flush of the base, so the two flushes are one step: an index whose stamp
// differs from its base (either flush cut short), that cannot be opened (a normal-mode
// write cut short) or that is missing is not current and is rebuilt from the base before
// it is used. While it is not current nothing is written to it. A rebuild (and a pack,
// from the messages it copies) writes the index whole (ThreadIndexBuild). Relies on
// store/keyed_store.h and base_reporter.h.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "base/base_reporter.h"
#include "base/thread_keys.h"
#include "store/keyed_store.h"

namespace zr::base {

constexpr const char* kThreadBusyText = "Building Thread Index...";

// The state of a base that a stamp records.
struct BaseStamp {
  int32_t highestSlot = 0;
  int32_t messageCount = 0;
  bool operator==(const BaseStamp&) const = default;
};
BaseStamp StampOf(store::KeyedStore& base);

// One message as the index knows it.
struct ThreadEntry {
  store::RecordRef message = 0;
  ThreadKeys keys;
};

std::string ThreadIndexName(const std::string& baseName);  // "<baseName>.THR"

// Writes a new index whole: started afresh (empty and not current), then given the entries
// one message at a time, kept in memory, then finished in one sequential run of its data
// file with both indexes built bottom-up from their sorted pairs (the trees the store's
// bulk load writes).
class ThreadIndexBuild {
 public:
  ThreadIndexBuild() = default;
  ~ThreadIndexBuild();
  ThreadIndexBuild(const ThreadIndexBuild&) = delete;
  ThreadIndexBuild& operator=(const ThreadIndexBuild&) = delete;

  // Creates the index files of `indexName` afresh; false (the store's error code kept in
  // Failure()) when they cannot be written.
  bool Start(const std::string& indexName);
  bool Started() const { return store_ != nullptr; }
  // The message at `message` of the base, stored as `bytes` (its header and its text, or
  // as much of the text as holds its kludge lines): the header and the lines at the top
  // of the text that may be kludge lines are copied, and the message's keys worked out on
  // a thread of their own, a batch of messages at a time, while the caller goes on.
  void AddMessage(store::RecordRef message, std::span<const uint8_t> bytes);
  // Writes the entries and `stamp` into the started index; `durable` syncs it (as a
  // flush of its base does), else it is written as the base's close writes. The store,
  // open in normal mode, or nullptr on failure (Failure() tells the code).
  std::unique_ptr<store::KeyedStore> Finish(const BaseStamp& stamp, bool durable);
  int Failure() const { return failure_; }

 private:
  // Messages whose keys are still to be worked out.
  struct Batch {
    std::vector<store::RecordRef> refs;
    std::vector<size_t> ends;    // of each message's bytes in `bytes`
    std::vector<uint8_t> bytes;  // header and kludge lines of each message in turn
    void Clear();
  };
  void AddBatch(Batch& batch);
  // Appends the entry and its keys, which stand under the entry's number until Finish
  // knows its reference.
  void Gather(store::RecordRef message, const ThreadKeys& keys);
  // Waits for the batch under way, then hands `filling_` over.
  void HandOver();
  void Settle();

  std::unique_ptr<store::KeyedStore> store_;
  std::vector<uint8_t> entries_;  // the entry records one after another
  int32_t count_ = 0;             // of the entries
  store::KeyEntries own_{static_cast<int>(kThreadKeyLength)};
  store::KeyEntries answers_{static_cast<int>(kThreadKeyLength)};
  int failure_ = 0;
  Batch filling_;
  Batch working_;  // the worker's while it runs
  std::thread worker_;
  bool lost_ = false;  // the worker ran out of memory: entries are missing
};

class ThreadIndex {
 public:
  // The store's indexes: own keys, answered keys.
  static constexpr int kOwnIndex = 1;
  static constexpr int kAnswerIndex = 2;

  ThreadIndex() = default;
  ~ThreadIndex();
  ThreadIndex(const ThreadIndex&) = delete;
  ThreadIndex& operator=(const ThreadIndex&) = delete;

  // Opens the index of the base `baseName` (open as `base`) in `mode`; it is current when
  // it opens and its stamp names the base's state. A new, empty base gets a new index.
  void Attach(const std::string& baseName, store::KeyedStore& base, store::StoreMode mode);
  void Detach();
  bool Current() const { return store_ != nullptr && current_; }

  // Rebuilds the index from every live message of `base`, under the busy notice unless the
  // caller shows its own; false (and reported) when it could not be written.
  bool Rebuild(store::KeyedStore& base, Reporter& report, bool showBusy = true);
  // Rebuilds unless current.
  bool MakeCurrent(store::KeyedStore& base, Reporter& report);

  // Records a message just added to the base. A failure leaves the index not current
  // (rebuilt later); the base's add stands.
  void Add(store::RecordRef message, const MessageRecord& header, std::span<const uint8_t> text);
  // Opens a journalled group in safe mode (see KeyedStore::BeginGroup).
  void BeginGroup();
  // Forgets that the index matches its base (the base lost changes the index kept).
  void MarkStale() { current_ = false; }
  // Writes the stamp of the base's state, or a stamp that never matches when the index is
  // not current, so that the flush that follows makes both durable together.
  void WriteStamp(const BaseStamp& stamp);
  // Makes the index durable (closes it); one that cannot be, or that a write failed on
  // since, is closed and its files removed, to be rebuilt when next used.
  void Flush();
  void Close();
  // The error code of the first write that failed since the last call, 0 for none (the
  // base's flush reports it: every failed write is told, though no mail is lost by it).
  int TakeFailure();

  // The entries whose own keys (answered keys) hold `key`, in the index's order.
  std::vector<ThreadEntry> WithOwnKey(ThreadKey key) { return Lookup(kOwnIndex, key); }
  std::vector<ThreadEntry> Answering(ThreadKey key) { return Lookup(kAnswerIndex, key); }

  // The open store (nullptr while detached), for tests.
  store::KeyedStore* Store() { return store_.get(); }

 private:
  std::vector<ThreadEntry> Lookup(int index, ThreadKey key);
  // Notes a failed write: the index is no longer current.
  void Failed();
  void Discard();
  bool ReadEntry(store::RecordRef ref, ThreadEntry& entry);
  bool Reopen(store::StoreMode mode);

  std::string name_;
  store::StoreMode mode_ = store::StoreMode::Normal;
  std::unique_ptr<store::KeyedStore> store_;
  bool current_ = false;
  int failure_ = 0;
  // The stamp the open index holds; none known yet while it is kUnknownStamp.
  static constexpr BaseStamp kUnknownStamp{-2, -2};
  BaseStamp written_ = kUnknownStamp;
};

// Rebuilds the index of the closed base `baseName` (after a pack or a conversion, with the
// base's lock held, inside the caller's busy notice); false (and reported) on failure.
bool RebuildThreadIndexOf(const std::string& baseName, Reporter& report);
// The same from the entries gathered while the base was rewritten: one for each of its
// messages, by the reference it has now.
bool WriteThreadIndexOf(const std::string& baseName, ThreadIndexBuild& entries, Reporter& report);

}  // namespace zr::base
