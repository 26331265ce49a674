// Owns the pieces of the reorganisation that stand apart from the open store: reading
// the live records of the old data file (SAV) in large blocks of slots, and the MSG log of
// keys the rebuild refused. ReorganiseStore (keyed_store.h) drives them and builds the
// indexes (store_bulk_keys.h). Relies on store_io.h.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "store/store_io.h"

namespace zr::store {

// Calls `visit` with every live record (a slot whose first four bytes are 0, read through
// its chain) of the old data file in slot order. The file is read a block of slots at a
// time; a chain's slots are taken from the block where they lie in it. A record whose
// chain is damaged is passed over; the end of the file ends the scan. Returns a store code.
int ScanLiveRecords(StoreFile& old, int slotLength,
                    const std::function<int(std::span<const uint8_t>)>& visit);

// The lines logged for a key that could not be added: "Key " + key, "with the number " +
// index + " duplicate!", "Data record - Dump follows", then the record's bytes.
std::vector<uint8_t> DuplicateKeyReport(const std::string& key, int index,
                                        std::span<const uint8_t> record);

}  // namespace zr::store
