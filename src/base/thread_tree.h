// Owns the tree of one conversation: from any message, the oldest message present that it
// descends from, then every reply under what it answers, children in date order, as the
// lines of a pre-order walk with their depth. Built from the thread index with explicit
// stacks and sets, so cycles of replies, messages answering themselves, duplicated
// Message-IDs (one line, its copies counted) and threads thousands deep or wide neither
// recurse nor loop. Relies on thread_index.h and the base's store for the headers.
#pragma once

#include <cstddef>
#include <vector>

#include "base/message_record.h"
#include "base/thread_index.h"
#include "store/keyed_store.h"

namespace zr::base {

struct ThreadLine {
  store::RecordRef message = 0;
  int depth = 0;         // 0 for the root
  int copies = 1;        // the same message (by its Message-ID) this many times in the base
  MessageRecord header;  // Text empty; Deleted set for a killed message
};

struct ThreadTree {
  std::vector<ThreadLine> lines;  // pre-order: each message before its replies
  size_t current = 0;             // the line of the message the tree was built for
  bool earlierMissing = false;    // the root answers a message that is not in the base
};

// The tree of the message `message` (stored at `ref` in `base`).
ThreadTree BuildThreadTree(ThreadIndex& threads, store::KeyedStore& base, store::RecordRef ref,
                           const MessageRecord& message);

// The message `message` answers, found by its strongest answered identity that is present
// (`ref` is where it is stored, 0 for one not in the base); 0 when none is.
store::RecordRef FindAnsweredMessage(ThreadIndex& threads, store::KeyedStore& base,
                                     store::RecordRef ref, const MessageRecord& message);

}  // namespace zr::base
