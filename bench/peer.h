// Owns what the benchmark asks of every peer engine (SQLite as shipped, SQLite tuned,
// LMDB): the same messages with the same seven keys, and each workload written as that
// engine's users would write it, durable on disk when a changing workload returns.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "base/message_record.h"

namespace zr::bench {

using KeyBuilder = std::function<std::string(const base::MessageRecord&, int index)>;

class Peer {
 public:
  virtual ~Peer() = default;

  virtual void Create() = 0;  // a new, empty store with its seven indexes
  virtual void Open() = 0;
  virtual void Close() = 0;

  // Inserts every message with its keys and commits.
  virtual void Import(const std::vector<base::MessageRecord>& messages) = 0;
  // Counts the live messages whose subject equals `subject` (case-blind) by a full scan.
  virtual int64_t ScanSubject(const std::string& subject) = 0;
  // Counts the live messages whose subject, From, To or text holds `word` (ASCII
  // case-blind) by a full scan.
  virtual int64_t SearchText(const std::string& word) = 0;
  // Reads the headers of every message of one BBS and conference in index-1 order.
  virtual int64_t WalkConference(const std::string& bbsId, const std::string& conference) = 0;
  // Sets the read flag of every tenth message and commits.
  virtual int64_t RewriteEveryTenth() = 0;
  virtual void Pack() = 0;  // gives back the space of the store and rebuilds its indexes
  // The first message at or after `key` in index 1; true if there is one.
  virtual bool FirstKeyed(const std::string& key) = 0;

  // A closed store's files copied to `path` (and committed), as a fresh work copy.
  virtual void CopyTo(const std::string& path) = 0;
  virtual int64_t FileBytes() const = 0;  // bytes the store takes on disk
};

}  // namespace zr::bench
