// Owns the benchmark's packet-import workload: the program's whole import of a door mail
// file (PacketImport with /NOZIP, so that no archiver time counts) into a new base, in
// normal or in safe mode, as the batch /IMPORT runs it.
#pragma once

#include <string>

namespace zr::bench {

// Imports `id`.ml from `workDir` into the base `baseName` (made afresh by the caller);
// throws when the import fails.
void ImportPacketWithoutArchiver(const std::string& baseName, const std::string& workDir,
                                 const std::string& id, bool safe);

}  // namespace zr::bench
