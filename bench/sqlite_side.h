// Owns the benchmark's reference side: the same messages and seven keys stored in one
// SQLite table (header fields, the text, and one column per key, each indexed), with
// each workload written as SQLite would do it best, inside one transaction where it
// changes data.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "base/message_record.h"

struct sqlite3;

namespace zr::bench {

using KeyBuilder = std::function<std::string(const base::MessageRecord&, int index)>;

class SqliteSide {
 public:
  SqliteSide(std::string path, KeyBuilder keys);
  ~SqliteSide();
  SqliteSide(const SqliteSide&) = delete;
  SqliteSide& operator=(const SqliteSide&) = delete;

  void Create();  // a new, empty database with the table and its seven indexes
  void Open();
  void Close();

  // Inserts every message with its keys and commits.
  void Import(const std::vector<base::MessageRecord>& messages);
  // Counts the live messages whose upper-cased subject equals `subject` by a full scan.
  int64_t ScanSubject(const std::string& subject);
  // Counts the live messages whose subject, From, To or text holds `word` (ASCII
  // case-blind LIKE) by a full scan.
  int64_t SearchText(const std::string& word);
  // Reads the headers of every message of one BBS and conference in index-1 order.
  int64_t WalkConference(const std::string& bbsId, const std::string& conference);
  // Sets the read flag of every tenth message and commits.
  int64_t RewriteEveryTenth();
  void Pack();  // VACUUM and REINDEX
  // The first message at or after `key` in index 1; true if there is one.
  bool FirstKeyed(const std::string& key);

  int64_t FileBytes() const;

 private:
  void Exec(const char* sql);

  std::string path_;
  KeyBuilder keys_;
  sqlite3* db_ = nullptr;
};

}  // namespace zr::bench
