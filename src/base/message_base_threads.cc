// The message base's thread index and the conversations it gives.
#include "base/message_base.h"

namespace zr::base {

ThreadIndex* MessageBase::Threads() {
  // Brought up to date on every call, so both callers below work on a current index or get null.
  if (!store_ || !threads_.MakeCurrent(*store_, Report())) return nullptr;
  return &threads_;
}

bool MessageBase::ThreadOf(RecordRef ref, const MessageRecord& message, ThreadTree& tree) {
  ThreadIndex* threads = Threads();
  if (!threads) return false;
  tree = BuildThreadTree(*threads, *store_, ref, message);
  return true;
}

// Returns 0 when there is no usable thread index, as with no open store.
RecordRef MessageBase::AnsweredByThread(RecordRef ref, const MessageRecord& message) {
  ThreadIndex* threads = Threads();
  return threads ? FindAnsweredMessage(*threads, *store_, ref, message) : 0;
}

}  // namespace zr::base
