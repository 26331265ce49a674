// Owns the two open files of a store (DAT and IX) and the way changes reach them. Normal
// mode: IX writes go to the file at once; DAT writes past the file's end are gathered in a
// write-behind run with the writes that extend it or land inside it, and reach the file in
// one call when the run is full, when a write or size change does not fit it (the run goes
// first, then that write), and before the files are synced or closed; reads see the run. A failed
// write of the run is reported by the call that made it and leaves WriteLost() set. Safe mode:
// writes are held back and committed as one change through the DIA journal (before-images made
// durable first, journal emptied after). Reads of the DAT go through a small block cache that
// holds what the file holds. Relies on store_io.h, store_journal.h, store_read_cache.h and
// store_write_behind.h.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "store/store_io.h"
#include "store/store_journal.h"
#include "store/store_read_cache.h"
#include "store/store_write_behind.h"

namespace zr::store {

class StorePager {
 public:
  StorePager(std::unique_ptr<StoreFile> dat, std::unique_ptr<StoreFile> ix);

  // Safe mode: later writes wait for Commit, which journals them in `journal`.
  void UseJournal(std::unique_ptr<StoreFile> journal);
  bool Safe() const { return journal_ != nullptr; }

  // Reads from the file; the DAT's write-behind run and, in safe mode, a pending write at the
  // same offset show through.
  // Returns a store code (0 when OK); `got` as StoreFile::ReadAt.
  int Read(StoreFileId file, int64_t offset, uint8_t* data, size_t size, size_t& got);
  // Reads exactly `size` bytes straight from the file, past the read cache (a long scan
  // would only evict it); pending safe-mode writes show through as in Read. 10070 when
  // the file ends before them.
  int ReadBulk(StoreFileId file, int64_t offset, uint8_t* data, size_t size);
  // Writes or gathers the write (normal mode) or records it for the next Commit (safe mode).
  int Write(StoreFileId file, int64_t offset, const uint8_t* data, size_t size,
            bool isPage = false);
  // Makes the file at least `size` bytes long (zero-filled), now or at Commit.
  int EnsureSize(StoreFileId file, int64_t size);
  // The file's size as reads see it (a write-behind run may reach past the file's end).
  int FileSize(StoreFileId file, int64_t& size);
  // Normal mode: writes the DAT's write-behind run to the file now (0 when there is none).
  int WriteGathered();
  // Normal mode: a write of the run failed, so bytes of calls that had returned may be
  // missing from the file; it stays set until the files are closed.
  bool WriteLost() const { return writeLost_; }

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

  // Normal mode: how many writes and extensions were asked for so far.
  int64_t Modifications() const { return modifications_; }

  // Writes the run, then makes durable each file written since the last sync (both after
  // the open, since a file may hold writes from before it).
  int SyncFiles();
  // Writes the run and closes all files; returns the first failure's store code.
  int CloseFiles();

 private:
  StoreFile& File(StoreFileId file) { return file == StoreFileId::Dat ? *dat_ : *ix_; }
  struct Pending {
    std::vector<uint8_t> bytes;
    bool isPage = false;
  };
  int ApplyPending();
  // Normal mode, the DAT: joins the write to the run, writing the run first when the write
  // does not fit it; a write larger than a run goes to the file at once.
  int Gather(int64_t offset, const uint8_t* data, size_t size);
  int WriteDatNow(int64_t offset, const uint8_t* data, size_t size);
  // The DAT's size as the file holds it (the run not counted).
  int DatEnd(int64_t& end);
  int BuildJournal(JournalContents& journal);

  void MarkUnsynced(StoreFileId file) { unsynced_[file == StoreFileId::Dat ? 0 : 1] = true; }
  // Whether a file may hold writes that no sync has made durable yet.
  bool unsynced_[2] = {true, true};
  std::unique_ptr<StoreFile> dat_;
  std::unique_ptr<StoreFile> ix_;
  std::unique_ptr<StoreFile> journal_;
  // Holds what the DAT file itself holds: every write to it that goes past the cache
  // invalidates it.
  StoreReadCache datCache_;
  // Normal mode: DAT writes not yet in the file, gathered as described above.
  StoreWriteBehind datRun_;
  int64_t datEnd_ = -1;  // the DAT file's size, -1 until asked for or after a failure
  bool writeLost_ = false;
  std::map<std::pair<StoreFileId, int64_t>, Pending> pending_;
  std::map<StoreFileId, int64_t> minSize_;
  int64_t modifications_ = 0;
};

}  // namespace zr::store
