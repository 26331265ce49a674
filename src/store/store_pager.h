// Owns the two open files of a store (DAT and IX) and the way changes reach them: written
// at once in normal mode; in safe mode held back and committed as one change through the
// DIA journal (before-images made durable first, journal emptied after). Reads of the
// DAT go through a small block cache. Relies on store_io.h, store_journal.h and
// store_read_cache.h.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "store/store_io.h"
#include "store/store_journal.h"
#include "store/store_read_cache.h"

namespace zr::store {

class StorePager {
 public:
  StorePager(std::unique_ptr<StoreFile> dat, std::unique_ptr<StoreFile> ix);

  // Safe mode: later writes wait for Commit, which journals them in `journal`.
  void UseJournal(std::unique_ptr<StoreFile> journal);
  bool Safe() const { return journal_ != nullptr; }

  // Reads from the file; in safe mode a pending write at the same offset shows through.
  // Returns a store code (0 when OK); `got` as StoreFile::ReadAt.
  int Read(StoreFileId file, int64_t offset, uint8_t* data, size_t size, size_t& got);
  // Reads exactly `size` bytes straight from the file, past the read cache (a long scan
  // would only evict it); pending safe-mode writes show through as in Read. 10070 when
  // the file ends before them.
  int ReadBulk(StoreFileId file, int64_t offset, uint8_t* data, size_t size);
  // Writes (normal mode) or records the write for the next Commit (safe mode).
  int Write(StoreFileId file, int64_t offset, const uint8_t* data, size_t size,
            bool isPage = false);
  // Makes the file at least `size` bytes long (zero-filled), now or at Commit.
  int EnsureSize(StoreFileId file, int64_t size);
  int FileSize(StoreFileId file, int64_t& size);

  // Safe mode: journals the before-images of all pending writes, makes the journal
  // durable, applies the writes, commits the files and empties the journal. When applying
  // fails the before-images are written back. Returns 0 or the failure's store code; the
  // pending writes are gone either way. Normal mode: nothing to do.
  int Commit();
  bool HasPending() const { return !pending_.empty() || !minSize_.empty(); }
  // Forgets the pending writes of a change that failed before its commit.
  void Discard() {
    pending_.clear();
    minSize_.clear();
  }

  // Normal mode: how many writes and extensions were tried on the files so far.
  int64_t Modifications() const { return modifications_; }

  int SyncFiles();
  // Closes all files; returns the first failure's store code.
  int CloseFiles();

 private:
  StoreFile& File(StoreFileId file) { return file == StoreFileId::Dat ? *dat_ : *ix_; }
  struct Pending {
    std::vector<uint8_t> bytes;
    bool isPage = false;
  };
  int ApplyPending();
  int BuildJournal(JournalContents& journal);

  std::unique_ptr<StoreFile> dat_;
  std::unique_ptr<StoreFile> ix_;
  std::unique_ptr<StoreFile> journal_;
  // Holds what the DAT file itself holds: every write to it that goes past the cache
  // invalidates it.
  StoreReadCache datCache_;
  std::map<std::pair<StoreFileId, int64_t>, Pending> pending_;
  std::map<StoreFileId, int64_t> minSize_;
  int64_t modifications_ = 0;
};

}  // namespace zr::store
