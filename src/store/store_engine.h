// Owns one open store: its files, data and index layers, the steps of the cursors its
// callers own (it keeps no position of anybody's) and the change protocol of both modes (in-use
// mark in normal mode, a journalled commit per change in safe mode). KeyedStore is the public face;
// this returns plain store codes.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "store/cursor_place.h"
#include "store/index_bulk_load.h"
#include "store/index_file.h"
#include "store/slot_file.h"
#include "store/store_pager.h"
#include "store/store_types.h"

namespace zr::store {

class StoreEngine {
 public:
  static int Create(const std::string& baseName, int slotLength,
                    const std::vector<IndexDescription>& indexes,
                    std::unique_ptr<StoreEngine>& out);
  static int Open(const std::string& baseName, StoreMode mode, std::unique_ptr<StoreEngine>& out);
  ~StoreEngine();

  bool IsOpen() const { return open_; }
  // Both commit an open group first.
  int Close();
  int Flush();
  // Normal mode: writes the data the store gathered to its file now, without a sync (a
  // caller about to remove another copy of those records needs them in the file first).
  int WriteGathered() { return pager_->WriteGathered(); }
  // Safe mode: the changes until EndGroup are committed together as one journalled
  // change. A change that fails inside the group takes the whole group back; the group's
  // later changes are then refused and EndGroup reports the loss (10001). Normal mode:
  // nothing to do.
  void BeginGroup();
  int EndGroup();
  bool GroupLost() const { return groupLost_; }

  StoreMode Mode() const { return mode_; }
  SlotFile& Slots() { return *slots_; }
  IndexFile& Indexes() { return *indexes_; }
  bool ValidIndex(int index) const { return index >= 1 && index <= indexes_->IndexCount(); }

  int AddRecord(std::span<const uint8_t> data, RecordRef& ref);
  int ReadRecord(RecordRef ref, std::span<uint8_t> buffer, size_t& copied);
  int FindRecordHead(RecordRef from, int32_t step, const RecordHeadVisitor& visit,
                     RecordRef& found);
  int FindRecord(RecordRef from, int32_t step, std::span<uint8_t> buffer,
                 const RecordHeadVisitor& visit, RecordRef& found);
  int UpdateRecord(RecordRef ref, std::span<const uint8_t> data);
  int DeleteRecord(RecordRef ref);
  int AddKey(int index, RecordRef ref, std::string_view key);
  int DeleteKey(int index, RecordRef ref, std::string_view key);
  int LoadEmptyIndex(int index, KeyEntries& pairs);
  // The steps of a cursor on `index`, which the caller owns and passes in.
  int SearchKey(int index, std::string_view key, CursorPlace& cursor);
  int FindKeyAndRef(int index, RecordRef ref, std::string_view key, CursorPlace& cursor);
  int NextKey(int index, CursorPlace& cursor);
  int PrevKey(int index, CursorPlace& cursor);
  // 0 while the cursor's pair is in the index; 10220 when it was deleted since.
  int CheckCurrent(int index, CursorPlace& cursor);
  std::string Audit();
  // Tells this engine from every other one opened in the program's life, so that a cursor
  // outliving its store never reaches another store that took its place in memory.
  uint64_t Serial() const { return serial_; }

 private:
  StoreEngine(std::string baseName, StoreMode mode, std::unique_ptr<StorePager> pager);
  int Load();
  std::string_view Cut(int index, std::string_view key) const;
  // Every change runs between these: Begin sets the in-use mark (normal mode) and pins
  // the pages of the change; End commits it (safe mode) and on failure restores the
  // files, reporting `restoredCode` in place of the failure.
  int BeginChange();
  int EndChange(int rc, int restoredCode);
  int Reload();
  // Normal mode: the files may be out of step (a change failed part-way, or gathered writes
  // of calls that had returned failed to reach the file); the mark then stays set.
  bool Damaged() const { return damaged_ || pager_->WriteLost(); }

  std::string baseName_;
  StoreMode mode_;
  std::unique_ptr<StorePager> pager_;
  std::unique_ptr<SlotFile> slots_;
  std::unique_ptr<IndexFile> indexes_;
  uint64_t serial_;
  bool open_ = false;
  bool marked_ = false;  // normal mode: the in-use mark is 1 on disk
  // Normal mode: a change failed part-way, so the files may be out of step; the in-use
  // mark then stays set until a rebuild.
  bool damaged_ = false;
  int64_t modificationsBefore_ = 0;  // the pager's count when the change began
  bool grouping_ = false;            // safe mode: a group is open
  bool groupLost_ = false;           // a change of the open group failed; the group was taken back
};

// Every open engine, for FlushAllStores and the cursors.
std::vector<StoreEngine*>& OpenStoreEngines();
// The open engine of that serial number, nullptr when it is closed.
StoreEngine* OpenStoreEngine(uint64_t serial);
// Number of page buffers a store opened now gets (0 when none were allocated).
int PageBufferAllowance();

}  // namespace zr::store
