#include "store/store_pager.h"

#include <algorithm>
#include <cstring>

#include "store/store_status.h"

namespace zr::store {

StorePager::StorePager(std::unique_ptr<StoreFile> dat, std::unique_ptr<StoreFile> ix)
    : dat_(std::move(dat)), ix_(std::move(ix)) {}

void StorePager::UseJournal(std::unique_ptr<StoreFile> journal) {
  journal_ = std::move(journal);
}

int StorePager::Read(StoreFileId file, int64_t offset, uint8_t* data, size_t size, size_t& got) {
  got = 0;
  if (file == StoreFileId::Dat && datRun_.Covers(offset, size)) {
    datRun_.Overlay(offset, data, size, got);
    return 0;
  }
  int rc = file == StoreFileId::Dat ? datCache_.Read(*dat_, offset, data, size, got)
                                    : File(file).ReadAt(offset, data, size, got);
  if (rc != 0) return StoreCodeFromErrno(rc);
  if (file == StoreFileId::Dat) datRun_.Overlay(offset, data, size, got);
  if (auto it = pending_.find({file, offset}); it != pending_.end()) {
    size_t n = std::min(size, it->second.bytes.size());
    std::memcpy(data, it->second.bytes.data(), n);
    got = std::max(got, n);
  }
  return 0;
}

int StorePager::ReadBulk(StoreFileId file, int64_t offset, uint8_t* data, size_t size) {
  size_t got = 0;
  if (HasPending()) {
    if (int rc = Read(file, offset, data, size, got); rc != 0) return rc;
  } else {
    if (int rc = File(file).ReadAt(offset, data, size, got); rc != 0) return StoreCodeFromErrno(rc);
    if (file == StoreFileId::Dat) datRun_.Overlay(offset, data, size, got);
  }
  return got == size ? 0 : store_code::kReadShort;
}

int StorePager::Write(StoreFileId file, int64_t offset, const uint8_t* data, size_t size,
                      bool isPage) {
  if (!Safe()) {
    ++modifications_;
    if (file == StoreFileId::Dat) return Gather(offset, data, size);
    MarkUnsynced(file);
    return StoreCodeFromErrno(File(file).WriteAt(offset, data, size));
  }
  Pending& p = pending_[{file, offset}];
  p.bytes.assign(data, data + size);
  p.isPage = isPage;
  return 0;
}

// The run keeps the order of the writes on the file. It only ever lies beyond what the file
// held when it began, and a write it cannot take sends it to the file before the write is
// made: so the file lacks at most the latest writes, never an earlier one behind a later one,
// and a run cut off part-way leaves the file shorter, with nothing of the run past the cut.
int StorePager::Gather(int64_t offset, const uint8_t* data, size_t size) {
  if (datRun_.Accepts(offset, size)) {
    datRun_.Put(offset, data, size);
    return 0;
  }
  if (int rc = WriteGathered(); rc != 0) return rc;
  int64_t end = 0;
  if (int rc = DatEnd(end); rc != 0) return rc;
  if (offset < end || size > StoreWriteBehind::kCapacity) return WriteDatNow(offset, data, size);
  datRun_.Put(offset, data, size);
  return 0;
}

int StorePager::DatEnd(int64_t& end) {
  if (datEnd_ < 0) {
    if (int rc = dat_->Size(datEnd_); rc != 0) {
      datEnd_ = -1;
      return StoreCodeFromErrno(rc);
    }
  }
  end = datEnd_;
  return 0;
}

int StorePager::WriteDatNow(int64_t offset, const uint8_t* data, size_t size) {
  MarkUnsynced(StoreFileId::Dat);
  int rc = dat_->WriteAt(offset, data, size);
  if (rc == 0) {
    datCache_.Wrote(offset, data, size);
    if (datEnd_ >= 0) datEnd_ = std::max(datEnd_, offset + static_cast<int64_t>(size));
  } else {
    datCache_.Invalidate();  // part of it may have reached the file
    datEnd_ = -1;
  }
  return StoreCodeFromErrno(rc);
}

// A failed run stays in memory, so that reads still see it and the next attempt (a later
// write, the flush or the close) writes it again whole; the store asks for a repair anyway.
int StorePager::WriteGathered() {
  if (datRun_.Empty()) return 0;
  const std::vector<uint8_t>& bytes = datRun_.Bytes();
  if (int rc = WriteDatNow(datRun_.Start(), bytes.data(), bytes.size()); rc != 0) {
    writeLost_ = true;
    return rc;
  }
  datRun_.Clear();
  return 0;
}

int StorePager::EnsureSize(StoreFileId file, int64_t size) {
  if (Safe()) {
    int64_t& want = minSize_[file];
    want = std::max(want, size);
    return 0;
  }
  if (file == StoreFileId::Dat) {
    if (int rc = WriteGathered(); rc != 0) return rc;
  }
  int64_t now = 0;
  if (int rc = File(file).Size(now); rc != 0) return StoreCodeFromErrno(rc);
  if (now >= size) return 0;
  ++modifications_;
  if (file == StoreFileId::Dat) {
    datCache_.Invalidate();
    datEnd_ = -1;
  }
  MarkUnsynced(file);
  return StoreCodeFromErrno(File(file).Truncate(size));
}

int StorePager::FileSize(StoreFileId file, int64_t& size) {
  if (int rc = File(file).Size(size); rc != 0) return StoreCodeFromErrno(rc);
  if (file == StoreFileId::Dat && !datRun_.Empty()) size = std::max(size, datRun_.End());
  return 0;
}

int StorePager::BuildJournal(JournalContents& journal) {
  if (int rc = FileSize(StoreFileId::Dat, journal.datSize); rc != 0) return rc;
  if (int rc = FileSize(StoreFileId::Ix, journal.ixSize); rc != 0) return rc;
  for (const auto& [where, write] : pending_) {
    // A region wholly behind the file's old end held nothing: cutting the file back to
    // its old size restores it.
    if (where.second >= (where.first == StoreFileId::Dat ? journal.datSize : journal.ixSize))
      continue;
    JournalImage image;
    image.file = where.first;
    image.offset = where.second;
    image.isPage = write.isPage;
    image.bytes.resize(write.bytes.size());
    size_t got = 0;
    if (int rc =
            File(where.first).ReadAt(where.second, image.bytes.data(), image.bytes.size(), got);
        rc != 0)
      return StoreCodeFromErrno(rc);
    image.bytes.resize(got);
    journal.images.push_back(std::move(image));
  }
  return 0;
}

int StorePager::ApplyPending() {
  for (const auto& [where, write] : pending_) {
    MarkUnsynced(where.first);
    if (int rc = File(where.first).WriteAt(where.second, write.bytes.data(), write.bytes.size());
        rc != 0)
      return StoreCodeFromErrno(rc);
  }
  for (const auto& [file, size] : minSize_) {
    int64_t now = 0;
    if (int rc = File(file).Size(now); rc != 0) return StoreCodeFromErrno(rc);
    if (now < size) {
      MarkUnsynced(file);
      if (int rc = File(file).Truncate(size); rc != 0) return StoreCodeFromErrno(rc);
    }
  }
  return SyncFiles();
}

int StorePager::Commit() {
  if (!Safe() || !HasPending()) return 0;
  // The files change under the cache here, and may be restored from the journal.
  datCache_.Invalidate();
  JournalContents journal;
  int rc = BuildJournal(journal);
  std::vector<uint8_t> bytes;
  if (rc == 0) {
    bytes = EncodeJournal(journal);
    rc = StoreCodeFromErrno(journal_->WriteAt(0, bytes.data(), bytes.size()));
  }
  if (rc == 0) rc = StoreCodeFromErrno(journal_->Sync());
  if (rc == 0) {
    rc = ApplyPending();
    if (rc == 0) rc = StoreCodeFromErrno(journal_->Truncate(0));
    // The files may hold part of the change: put the before-images back. If even that
    // fails, the journal stays on disk and the next open replays it.
    if (rc != 0) {
      MarkUnsynced(StoreFileId::Dat);
      MarkUnsynced(StoreFileId::Ix);
      if (ApplyJournal(journal, *dat_, *ix_) == 0) journal_->Truncate(0);
    }
  } else {
    journal_->Truncate(0);  // nothing reached the files; a cut-off journal replays nothing
  }
  Discard();
  return rc;
}

int StorePager::SyncFiles() {
  if (int rc = WriteGathered(); rc != 0) return rc;
  for (StoreFileId file : {StoreFileId::Dat, StoreFileId::Ix}) {
    bool& unsynced = unsynced_[file == StoreFileId::Dat ? 0 : 1];
    if (!unsynced) continue;
    if (int rc = File(file).Sync(); rc != 0) return StoreCodeFromErrno(rc);
    unsynced = false;
  }
  return 0;
}

int StorePager::CloseFiles() {
  int rc = WriteGathered();
  datRun_.Clear();
  datCache_.Invalidate();
  int rcDat = StoreCodeFromErrno(dat_->Close());
  if (rc == 0) rc = rcDat;
  int rcIx = StoreCodeFromErrno(ix_->Close());
  int rcJournal = journal_ ? StoreCodeFromErrno(journal_->Close()) : 0;
  return rc != 0 ? rc : (rcIx != 0 ? rcIx : rcJournal);
}

}  // namespace zr::store
