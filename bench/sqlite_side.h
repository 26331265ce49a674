// Owns the benchmark's SQLite peers: the same messages and seven keys stored in one
// SQLite table (header fields, the text, and one column per key, each indexed), with
// each workload written as SQLite would do it best, inside one transaction where it
// changes data. As shipped: the rollback journal and the 2 MB cache. Tuned: the WAL
// journal with synchronous=NORMAL, a cache of the given size, and a checkpoint that
// makes every changing workload durable before it returns.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "bench/peer.h"

struct sqlite3;

namespace zr::bench {

struct SqliteTuning {
  bool wal = false;
  int64_t cacheKiB = 0;  // 0: SQLite's default cache
};

class SqliteSide : public Peer {
 public:
  SqliteSide(std::string path, KeyBuilder keys, SqliteTuning tuning = {});
  ~SqliteSide() override;
  SqliteSide(const SqliteSide&) = delete;
  SqliteSide& operator=(const SqliteSide&) = delete;

  void Create() override;
  void Open() override;
  void Close() override;

  void Import(const std::vector<base::MessageRecord>& messages) override;
  int64_t ScanSubject(const std::string& subject) override;
  int64_t SearchText(const std::string& word) override;  // ASCII case-blind LIKE
  int64_t WalkConference(const std::string& bbsId, const std::string& conference) override;
  int64_t RewriteEveryTenth() override;
  void Pack() override;  // VACUUM and REINDEX
  bool FirstKeyed(const std::string& key) override;

  void CopyTo(const std::string& path) override;
  int64_t FileBytes() const override;

 private:
  void Exec(const char* sql);
  // The end of a changing workload: in WAL mode the checkpoint that puts it in the file.
  void MakeDurable();

  std::string path_;
  KeyBuilder keys_;
  SqliteTuning tuning_;
  sqlite3* db_ = nullptr;
};

}  // namespace zr::bench
