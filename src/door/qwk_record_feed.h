// Owns the reading side of a QWK import: the live messages of MESSAGES.DAT, each with its
// HEADERS.DAT values, turned into the records the base stores, on a thread of its own, so
// that reading and converting the next messages overlaps the adds of the ones before
// (the base is used by the importing thread only). The thread works ahead by a few
// batches of records at most, so memory stays bounded whatever the packet's size. Without
// a thread to be had the records are made on the caller's thread instead.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "qwk/qwk_record.h"

namespace zr::door {

// A converted message and its number as the packet writes it.
struct FedRecord {
  qwk::QwkRecord record;
  std::string number;
};

class QwkRecordFeed {
 public:
  using ConferenceName = std::function<std::string(uint16_t)>;
  // Reads at most `live` live messages of the file `messagesPath` (the scan counted them)
  // with the values of `headersPath` ("" when the packet has none); `listed` holds the
  // conference numbers of CONTROL.DAT (qwk::MessageConference).
  QwkRecordFeed(std::string messagesPath, std::string headersPath, size_t live,
                std::vector<uint16_t> listed, ConferenceName conferenceName,
                qwk::QwkRecordContext context);
  ~QwkRecordFeed();
  QwkRecordFeed(const QwkRecordFeed&) = delete;
  QwkRecordFeed& operator=(const QwkRecordFeed&) = delete;

  // The next record, false after the last one; rethrows what stopped the thread.
  bool Next(FedRecord& out);

 private:
  using Batch = std::vector<FedRecord>;
  // Makes the next batch of records (empty at the end); the reading thread's whole work.
  Batch MakeBatch();
  void Produce();

  std::string messagesPath_, headersPath_;
  size_t live_;
  std::vector<uint16_t> listed_;
  ConferenceName conferenceName_;
  qwk::QwkRecordContext context_;

  // The reader's state, touched only by the thread that makes the batches.
  bool opened_ = false;
  size_t read_ = 0;
  struct Readers;
  std::unique_ptr<Readers> readers_;

  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<Batch> ready_;
  bool finished_ = false;  // the thread made its last batch
  bool stop_ = false;      // the caller wants no more
  std::exception_ptr failure_;
  std::thread thread_;
  bool threaded_ = false;

  Batch current_;  // the caller's batch being handed out
  size_t handed_ = 0;
};

}  // namespace zr::door
