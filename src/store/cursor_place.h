// Owns the plain values a cursor keeps of its place on one index: the (key, reference)
// pair it stands on, which side of the index it stands off when on none, and the leaf
// that held its pair, as a hint for its next step. The index file and the engine read and
// move them; key_cursor.h is the public face.
#pragma once

#include <cstdint>
#include <string>

#include "store/store_types.h"

namespace zr::store {

struct KeyRef {
  std::string key;
  RecordRef ref = 0;

  bool operator==(const KeyRef&) const = default;
};

// Where the cursor's pair stood in a leaf when it was found: while the index file's
// change count is still `changes`, the pair after it in key order is the leaf's next
// item and a step on needs no descent from the root. The pair is checked in the page as
// well (each pair stands in one leaf only). `page` 0 when there is none.
struct LeafHint {
  int32_t page = 0;
  int position = 0;
  uint64_t changes = 0;
};

struct CursorPlace {
  // None: never positioned; At: on `pair` (which may have been deleted since: a step
  // then gives its neighbour in the index as it is now); BeforeFirst / PastEnd: off
  // either end.
  enum class State : uint8_t { None, At, BeforeFirst, PastEnd };
  State state = State::None;
  KeyRef pair;
  LeafHint hint;
  // Where a step puts the pair it finds before the cursor takes it, so that a walk reuses
  // the memory of its keys instead of allocating one a step.
  KeyRef found;

  void Take() {
    pair.key.assign(found.key);
    pair.ref = found.ref;
  }

  // The same place; the hint and the step's pair are caches and do not count.
  bool operator==(const CursorPlace& other) const {
    return state == other.state && (state != State::At || pair == other.pair);
  }
};

}  // namespace zr::store
