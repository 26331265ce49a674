// Owns the rebuild of a reorganised store's indexes when every index allows duplicate keys
// (no key is ever refused): the pairs of as many indexes as fit a memory budget are
// gathered while the records are copied, the other indexes' in later passes over the
// copied records in the new data file, and each group is sorted and loaded in bulk
// (index_bulk_load.h). Also the walk over the new data file's records in slot order that
// the record-by-record rebuild uses. Relies on store_engine.h.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <span>
#include <vector>

#include "store/index_bulk_load.h"
#include "store/keyed_store.h"
#include "store/store_engine.h"

namespace zr::store {

// The memory the gathered pairs of one group may take, with one sort's permutation. For
// the message base's seven indexes (156 bytes of pairs a record, 8 for the sort) all fit up to
// some 300,000 records; at 1,000,000 they go in four groups, which keeps the peak under
// 64 MB while needing only three passes over the data file after the copy.
constexpr size_t kBulkKeyBudget = size_t{48} << 20;

// Calls `visit` with every live record of the store's data file in slot order; a non-zero
// result stops the walk and is returned.
int ForEachStoredRecord(StoreEngine& store,
                        const std::function<int(RecordRef, std::span<const uint8_t>)>& visit);

class BulkKeyBuild {
 public:
  // `store` is new and empty; every index allows duplicates. `budget` bounds the memory of
  // one group's pairs.
  BulkKeyBuild(StoreEngine& store, const BuildKeyFn& buildKey, size_t budget = kBulkKeyBudget);

  // Gathers the first group's keys of a record just added; the group gives up its last
  // indexes while it takes more than the budget (one index always stays).
  void AddCopied(std::span<const uint8_t> record, RecordRef ref);
  // Loads the first group, then each later group from a pass over the data file.
  int Finish();

 private:
  // The pairs of indexes first .. first + entries.size() - 1.
  struct Group {
    int first = 1;
    std::vector<KeyEntries> entries;
    size_t MemoryBytes() const;
    int Last() const { return first + static_cast<int>(entries.size()) - 1; }
  };
  void AddKeys(Group& group, std::span<const uint8_t> record, RecordRef ref);
  // Indexes from `first` on whose pairs for `records` records fit the budget together.
  Group NextGroup(int first) const;
  // Reads the copied records again, in the order they were added, by their references.
  int ForEachCopied(const std::function<void(RecordRef, std::span<const uint8_t>)>& visit);

  StoreEngine& store_;
  const BuildKeyFn& buildKey_;
  const size_t budget_;
  Group copied_;
  size_t records_ = 0;
  // The references of the copied records, each as its step from the one before (they
  // ascend): about a byte a record.
  std::vector<uint8_t> steps_;
  RecordRef lastCopied_ = 0;
};

}  // namespace zr::store
