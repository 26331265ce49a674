// Owns the store's cursor: a place on one index of one open store, kept by whoever walks
// that index (the store handle keeps no position of anybody's). A plain value: a copy is
// a second cursor at the same place, and assigning a saved copy back puts a walk back.
//
// What a cursor sees when the store changes under it (through another cursor or the
// handle): it remembers the (key, reference) pair it stands on, not a page, so its next
// step gives that pair's neighbour in the index as it is now, whether pairs were added or
// deleted around it or the pair itself was deleted. The leaf it found its pair in serves
// its next step only while no index page changed since; after any change it finds its
// way down again by the pair. A cursor whose store was closed reports 10080 and touches
// nothing, even when another store was opened since.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "store/cursor_place.h"
#include "store/store_types.h"

namespace zr::store {

class KeyedStore;
class StoreEngine;

class KeyCursor {
 public:
  KeyCursor() = default;  // on no store: every step reports 10080
  // Stands nowhere yet: Next gives 10255 and Prev 10265 until Search or Find places it.
  KeyCursor(const KeyedStore& store, int index);

  int Index() const { return index_; }
  // True when the cursor is on `index` of this open store.
  bool IsOn(const KeyedStore& store, int index) const;

  // Keys longer than the index's key length are cut to it first. Bad index numbers give
  // the codes of the operation (10172 to 10175), as the handle's key operations do.
  //
  // Places the cursor on the first pair whose key is >= key; 10210 when there is none
  // (the cursor is then past the end: Next gives 10250, Prev the last pair).
  bool Search(std::string_view key, RecordRef& ref, std::string& found);
  // Places the cursor on exactly (key, ref); 10220 when absent (the cursor then stands
  // where the pair would be, so Next and Prev give its neighbours).
  bool Find(RecordRef ref, std::string_view key);
  // One pair on or back. 10250 past the last, 10260 before the first (the cursor stays
  // at that end), 10255 / 10265 when it was never placed.
  bool Next(RecordRef& ref, std::string& key);
  bool Prev(RecordRef& ref, std::string& key);
  // The pair the cursor stands on; 10220 when it has been deleted since (Next and Prev
  // still step from where it was), 10250 / 10260 off an end, 10255 when never placed.
  bool Current(RecordRef& ref, std::string& key);

  // The same store, index and place.
  bool operator==(const KeyCursor& other) const {
    return store_ == other.store_ && index_ == other.index_ && place_ == other.place_;
  }

 private:
  // Runs `step` on the cursor's engine; 10080 when its store is closed.
  template <typename Step>
  int OnEngine(const Step& step) const;

  uint64_t store_ = 0;  // the serial number of the store's engine; 0 for none
  int index_ = 0;
  CursorPlace place_;
};

}  // namespace zr::store
