/*
 * Builds the conversation around one message: climbs the answered links to a root, then walks down
 * through the replies, giving each message one line with its copies folded in. The index supplies
 * candidates by key and the base supplies their headers; a candidate whose header cannot be read
 * is ignored. Each public function makes a builder for a single call, so what it caches lasts no
 * longer than that call. ParentOf, CopiesOf and RepliesTo take a message's keys from entries_
 * unchecked, so an entry has to be recorded before its reference is passed on.
 */
#include "base/thread_tree.h"

#include <algorithm>
#include <array>
#include <optional>
#include <tuple>
#include <unordered_map>
#include <unordered_set>

namespace zr::base {

namespace {

class TreeBuilder {
 public:
  TreeBuilder(ThreadIndex& threads, store::KeyedStore& base) : threads_(threads), base_(base) {}

  store::RecordRef Parent(store::RecordRef ref, const MessageRecord& message) {
    entries_[ref] = ThreadEntry{ref, ThreadKeysOf(message)};
    return ParentOf(ref);
  }

  ThreadTree Build(store::RecordRef ref, const MessageRecord& message) {
    entries_[ref] = ThreadEntry{ref, ThreadKeysOf(message)};
    ThreadTree tree;
    const store::RecordRef root = FindRoot(ref, tree.earlierMissing);
    WalkDown(root, tree);
    const auto at = placed_.find(ref);
    tree.current = at != placed_.end() ? at->second : 0;
    return tree;
  }

 private:
  // Walks up the answered links; stops at a message that answers nothing present, or at
  // the first message met twice (a cycle).
  store::RecordRef FindRoot(store::RecordRef ref, bool& earlierMissing) {
    // With A answering B and B answering A, a start at A moves to B, finds A already seen and
    // returns B as the root.
    std::unordered_set<store::RecordRef> seen{ref};
    for (;;) {
      const store::RecordRef parent = ParentOf(ref);
      if (parent == 0) {
        // Answered identities that led to no message mean the thread begins earlier than what the
        // base holds.
        earlierMissing = !entries_[ref].keys.answers.empty();
        return ref;
      }
      if (!seen.insert(parent).second) return ref;
      ref = parent;
    }
  }

  // The message `ref` answers: the first present by its strongest answered identity.
  store::RecordRef ParentOf(store::RecordRef ref) {
    if (const auto known = parents_.find(ref); known != parents_.end()) return known->second;
    store::RecordRef parent = 0;
    const std::vector<ThreadKey> answers = entries_[ref].keys.answers;
    for (ThreadKey key : answers) {
      for (ThreadEntry& candidate : threads_.WithOwnKey(key)) {
        // An unreadable candidate is passed over for the next one, and after those for the next
        // weaker identity.
        if (candidate.message == ref || !Header(candidate.message)) continue;
        parent = candidate.message;
        // An entry already recorded is kept, so the start message keeps the keys worked out from
        // the caller's record.
        entries_.try_emplace(parent, std::move(candidate));
        break;
      }
      if (parent != 0) break;
    }
    parents_[ref] = parent;
    return parent;
  }

  // The header of a message, read once; nullptr when it cannot be read.
  const MessageRecord* Header(store::RecordRef ref) {
    if (const auto known = headers_.find(ref); known != headers_.end()) {
      return known->second.has_value() ? &*known->second : nullptr;
    }
    std::array<uint8_t, kRecordHeaderSize> bytes{};
    // The empty slot is cached before the read, so a short read counts as a failure and is not
    // tried again.
    std::optional<MessageRecord>& header = headers_[ref];
    if (base_.ReadRecord(ref, bytes) == bytes.size()) header = DecodeHeader(bytes);
    return header.has_value() ? &*header : nullptr;
  }

  // The other messages with one of the message-id identities of `ref`: the same message
  // that came in twice (from two BBSes, say).
  std::vector<store::RecordRef> CopiesOf(store::RecordRef ref) {
    std::vector<store::RecordRef> copies;
    const std::vector<ThreadKey> own = entries_[ref].keys.own;
    for (ThreadKey key : own) {
      // Sharing a conference and number does not make two messages copies; only a message id does.
      if (ThreadKeyKind(key) != 'I') continue;
      for (ThreadEntry& candidate : threads_.WithOwnKey(key)) {
        const store::RecordRef copy = candidate.message;
        if (placed_.contains(copy) || !Header(copy)) continue;
        if (std::find(copies.begin(), copies.end(), copy) != copies.end()) continue;
        entries_.try_emplace(copy, std::move(candidate));
        copies.push_back(copy);
      }
    }
    return copies;
  }

  // The replies to the message of line `line` (and its copies), oldest first.
  std::vector<store::RecordRef> RepliesTo(const std::vector<store::RecordRef>& group, size_t line) {
    std::vector<store::RecordRef> replies;
    for (store::RecordRef member : group) {
      const std::vector<ThreadKey> own = entries_[member].keys.own;
      for (ThreadKey key : own) {
        for (ThreadEntry& candidate : threads_.Answering(key)) {
          const store::RecordRef reply = candidate.message;
          if (placed_.contains(reply) || !Header(reply)) continue;
          if (std::find(replies.begin(), replies.end(), reply) != replies.end()) continue;
          entries_.try_emplace(reply, std::move(candidate));
          // A reply naming X by id and Y by number turns up under both, but ParentOf settles on X
          // when X is present, so only X's line takes it. A parent that is a copy matches too,
          // since copies map to the same line.
          const auto parent = placed_.find(ParentOf(reply));
          if (parent != placed_.end() && parent->second == line) replies.push_back(reply);
        }
      }
    }
    std::sort(replies.begin(), replies.end(), [this](store::RecordRef a, store::RecordRef b) {
      const MessageRecord& x = *Header(a);
      const MessageRecord& y = *Header(b);
      // Equal dates and times fall back to the reference, which keeps the order fixed.
      return std::tie(x.Date, x.Time, a) < std::tie(y.Date, y.Time, b);
    });
    return replies;
  }

  void WalkDown(store::RecordRef root, ThreadTree& tree) {
    struct Pending {
      store::RecordRef ref;
      int depth;
    };
    std::vector<Pending> stack{{root, 0}};
    while (!stack.empty()) {
      const Pending next = stack.back();
      stack.pop_back();
      // Two copies answering the same message are both pushed; placing the first folds in the
      // second, which is then skipped here.
      if (placed_.contains(next.ref)) continue;
      const MessageRecord* header = Header(next.ref);
      if (!header) continue;
      const size_t line = tree.lines.size();
      tree.lines.push_back({next.ref, next.depth, 1, *header});
      // Placed before the calls below: CopiesOf relies on it to leave out the message itself, and
      // RepliesTo to match parents to this line.
      placed_[next.ref] = line;
      std::vector<store::RecordRef> group{next.ref};
      for (store::RecordRef copy : CopiesOf(next.ref)) {
        placed_[copy] = line;
        group.push_back(copy);
        ++tree.lines[line].copies;
      }
      const std::vector<store::RecordRef> replies = RepliesTo(group, line);
      // Pushed newest first so that the oldest is popped first: replies 5, 8, 9 go on as 9, 8, 5,
      // and everything below 5 is listed before 8.
      for (auto reply = replies.rbegin(); reply != replies.rend(); ++reply) {
        stack.push_back({*reply, next.depth + 1});
      }
    }
  }

  ThreadIndex& threads_;
  store::KeyedStore& base_;
  std::unordered_map<store::RecordRef, ThreadEntry> entries_;
  std::unordered_map<store::RecordRef, store::RecordRef> parents_;
  // Header returns pointers into this map; they stay valid as it grows because its elements do not
  // move.
  std::unordered_map<store::RecordRef, std::optional<MessageRecord>> headers_;
  std::unordered_map<store::RecordRef, size_t> placed_;  // message -> its line
};

}  // namespace

store::RecordRef FindAnsweredMessage(ThreadIndex& threads, store::KeyedStore& base,
                                     store::RecordRef ref, const MessageRecord& message) {
  return TreeBuilder(threads, base).Parent(ref, message);
}

ThreadTree BuildThreadTree(ThreadIndex& threads, store::KeyedStore& base, store::RecordRef ref,
                           const MessageRecord& message) {
  return TreeBuilder(threads, base).Build(ref, message);
}

}  // namespace zr::base
