// Owns the store's self-check: walks every slot of the data file and every page of every
// index and proves the invariants listed in store_types.h. Relies on slot_file.h and
// index_file.h; reads only.
#pragma once

#include <string>

#include "store/index_file.h"
#include "store/slot_file.h"

namespace zr::store {

// "" when every invariant holds, else a description of the first violation found.
std::string AuditStore(SlotFile& slots, IndexFile& indexes);

}  // namespace zr::store
