/*
 * Decodes QWK messages into records ahead of the caller, on a worker thread that passes them over
 * in batches. Produce fills a bounded queue and Next empties it, handing out one record per call;
 * one mutex and one condition variable guard the queue and the end, stop and failure state. If no
 * thread can be started, Next makes the batches itself.
 */
#include "door/qwk_record_feed.h"

#include <system_error>
#include <utility>

#include "qwk/qwk_header_stream.h"
#include "qwk/qwk_message_stream.h"

namespace zr::door {

namespace {

// At most 4 * 128 = 512 records wait in the queue; the batch being made and the one being handed
// out can add 128 each.
constexpr size_t kBatchRecords = 128;
constexpr size_t kBatchesAhead = 4;

}  // namespace

// Used by MakeBatch alone, so by a single thread: the worker, or the caller when there is none.
struct QwkRecordFeed::Readers {
  qwk::QwkMessageStream messages;
  qwk::QwkHeaderStream headers;
};

QwkRecordFeed::QwkRecordFeed(std::string messagesPath, std::string headersPath, size_t live,
                             std::vector<uint16_t> listed, ConferenceName conferenceName,
                             qwk::QwkRecordContext context)
    : messagesPath_(std::move(messagesPath)),
      headersPath_(std::move(headersPath)),
      live_(live),
      listed_(std::move(listed)),
      conferenceName_(std::move(conferenceName)),
      context_(std::move(context)),
      readers_(std::make_unique<Readers>()) {
  try {
    thread_ = std::thread([this] { Produce(); });
    threaded_ = true;
  } catch (const std::system_error&) {
    threaded_ = false;  // the batches are made in Next instead
  }
}

QwkRecordFeed::~QwkRecordFeed() {
  if (!threaded_) return;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Set under the lock so the worker cannot miss it between testing its condition and going to
    // sleep.
    stop_ = true;
  }
  changed_.notify_all();
  thread_.join();
}

QwkRecordFeed::Batch QwkRecordFeed::MakeBatch() {
  Batch batch;
  if (!opened_) {
    opened_ = true;
    if (!headersPath_.empty()) readers_->headers.Open(headersPath_);
    if (readers_->messages.Open(messagesPath_) != 0) live_ = 0;
  }
  qwk::QwkMessage m;
  while (batch.size() < kBatchRecords && read_ < live_ &&
         readers_->messages.Next(m) == qwk::QwkReadStatus::Message) {
    if (m.deleted) continue;
    // Deleted messages do not count towards `live_`, which matches the scan's count.
    ++read_;
    const qwk::QwkHeaderFields& values = readers_->headers.ValuesAt(m.offset);
    m.conference = qwk::MessageConference(m, values, listed_);
    batch.push_back(
        {QwkMessageToRecord(m, values, conferenceName_(m.conference), context_), m.number});
  }
  if (batch.empty()) live_ = read_;  // the file ended before the count: nothing more
  return batch;
}

void QwkRecordFeed::Produce() {
  try {
    for (;;) {
      // Made outside the lock, so Next can take ready batches meanwhile.
      Batch batch = MakeBatch();
      std::unique_lock<std::mutex> lock(mutex_);
      changed_.wait(lock, [this] { return stop_ || ready_.size() < kBatchesAhead; });
      if (stop_) break;
      if (batch.empty()) {
        finished_ = true;
        changed_.notify_all();
        break;
      }
      ready_.push_back(std::move(batch));
      changed_.notify_all();
    }
  } catch (...) {
    std::lock_guard<std::mutex> lock(mutex_);
    // An exception leaving the thread would end the program; Next rethrows it after the batches
    // already queued.
    failure_ = std::current_exception();
    finished_ = true;
    changed_.notify_all();
  }
}

bool QwkRecordFeed::Next(FedRecord& out) {
  if (handed_ == current_.size()) {
    current_.clear();
    handed_ = 0;
    if (!threaded_) {
      current_ = MakeBatch();
    } else {
      std::unique_lock<std::mutex> lock(mutex_);
      changed_.wait(lock, [this] { return !ready_.empty() || finished_; });
      if (!ready_.empty()) {
        current_ = std::move(ready_.front());
        ready_.pop_front();
        changed_.notify_all();
      } else if (failure_) {
        std::rethrow_exception(failure_);
      }
    }
    if (current_.empty()) return false;
  }
  out = std::move(current_[handed_++]);
  return true;
}

}  // namespace zr::door
