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
  int rc = file == StoreFileId::Dat ? datCache_.Read(*dat_, offset, data, size, got)
                                    : File(file).ReadAt(offset, data, size, got);
  if (rc != 0) return StoreCodeFromErrno(rc);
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
  } else if (int rc = File(file).ReadAt(offset, data, size, got); rc != 0) {
    return StoreCodeFromErrno(rc);
  }
  return got == size ? 0 : store_code::kReadShort;
}

int StorePager::Write(StoreFileId file, int64_t offset, const uint8_t* data, size_t size,
                      bool isPage) {
  if (!Safe()) {
    ++modifications_;
    int rc = File(file).WriteAt(offset, data, size);
    if (file == StoreFileId::Dat) {
      if (rc == 0)
        datCache_.Wrote(offset, data, size);
      else
        datCache_.Invalidate();  // part of it may have reached the file
    }
    return StoreCodeFromErrno(rc);
  }
  Pending& p = pending_[{file, offset}];
  p.bytes.assign(data, data + size);
  p.isPage = isPage;
  return 0;
}

int StorePager::EnsureSize(StoreFileId file, int64_t size) {
  if (Safe()) {
    int64_t& want = minSize_[file];
    want = std::max(want, size);
    return 0;
  }
  int64_t now = 0;
  if (int rc = File(file).Size(now); rc != 0) return StoreCodeFromErrno(rc);
  if (now >= size) return 0;
  ++modifications_;
  if (file == StoreFileId::Dat) datCache_.Invalidate();
  return StoreCodeFromErrno(File(file).Truncate(size));
}

int StorePager::FileSize(StoreFileId file, int64_t& size) {
  return StoreCodeFromErrno(File(file).Size(size));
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
    if (int rc = File(where.first).WriteAt(where.second, write.bytes.data(), write.bytes.size());
        rc != 0)
      return StoreCodeFromErrno(rc);
  }
  for (const auto& [file, size] : minSize_) {
    int64_t now = 0;
    if (int rc = File(file).Size(now); rc != 0) return StoreCodeFromErrno(rc);
    if (now < size) {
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
    if (rc != 0 && ApplyJournal(journal, *dat_, *ix_) == 0) journal_->Truncate(0);
  } else {
    journal_->Truncate(0);  // nothing reached the files; a cut-off journal replays nothing
  }
  Discard();
  return rc;
}

int StorePager::SyncFiles() {
  if (int rc = dat_->Sync(); rc != 0) return StoreCodeFromErrno(rc);
  return StoreCodeFromErrno(ix_->Sync());
}

int StorePager::CloseFiles() {
  datCache_.Invalidate();
  int rc = StoreCodeFromErrno(dat_->Close());
  int rcIx = StoreCodeFromErrno(ix_->Close());
  int rcJournal = journal_ ? StoreCodeFromErrno(journal_->Close()) : 0;
  return rc != 0 ? rc : (rcIx != 0 ? rcIx : rcJournal);
}

}  // namespace zr::store
