// Owns the benchmark's LMDB peer: the encoded records in one database keyed by record
// number and the seven keys in seven MDB_DUPSORT databases (key -> record number), opened
// as a user tuned for speed opens it (MDB_WRITEMAP, no sync per commit, a map that fits)
// and made durable with a forced mdb_env_sync at the end of every changing workload.
#pragma once

#include <lmdb.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "bench/peer.h"

namespace zr::bench {

class LmdbSide : public Peer {
 public:
  // `path` names the data file; its lock file lies beside it.
  LmdbSide(std::string path, KeyBuilder keys, int64_t mapBytes);
  ~LmdbSide() override;
  LmdbSide(const LmdbSide&) = delete;
  LmdbSide& operator=(const LmdbSide&) = delete;

  void Create() override;  // a new, empty environment with its eight databases
  void Open() override;
  void Close() override;

  void Import(const std::vector<base::MessageRecord>& messages) override;
  int64_t ScanSubject(const std::string& subject) override;
  int64_t SearchText(const std::string& word) override;
  int64_t WalkConference(const std::string& bbsId, const std::string& conference) override;
  int64_t RewriteEveryTenth() override;
  void Pack() override;  // a compacting copy that replaces the data file
  bool FirstKeyed(const std::string& key) override;

  void CopyTo(const std::string& path) override;  // a compacting copy
  int64_t FileBytes() const override;             // the blocks in use: the map is sparse

 private:
  static constexpr int kKeyCount = 7;
  void OpenDatabases(unsigned extraFlags);
  void Commit(MDB_txn* txn, bool durable);
  void CompactCopy(const std::string& to);

  std::string path_;
  KeyBuilder keys_;
  int64_t mapBytes_;
  MDB_env* env_ = nullptr;
  MDB_dbi records_ = 0;
  std::array<MDB_dbi, kKeyCount> keyDbs_{};
};

}  // namespace zr::bench
