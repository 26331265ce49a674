// Owns the benchmark's packets for the end-to-end imports through the program itself: a
// reader directory (its configuration with a download and a work directory), the zipped
// door packet BENCH.DL of a door mail file, and the zipped QWK packet BENCH.QWK (CONTROL.DAT,
// MESSAGES.DAT and a HEADERS.DAT section for every message, as a Synchronet-style door
// writes them) of the same messages. The packets are kept aside: the import deletes the
// one it reads. The demo data and the companion programs come from the build's own
// configuration (build_paths.h).
#pragma once

#include <string>
#include <vector>

#include "base/message_record.h"

namespace zr::bench {

// The reader's directory below `root`, with CONFIG.ZYR for the user "BENCH USER" and its
// download directory.
struct ReaderDirectory {
  std::string dir, download;
};
ReaderDirectory MakeReaderDirectory(const std::string& root);

// BENCH.DL in `root`: the demo conference listing and report with `mailFile` as BENCH.ml.
std::string MakeDoorPacket(const std::string& root, const std::string& mailFile);
// BENCH.QWK in `root` holding `messages` in the benchmark's conferences.
std::string MakeQwkPacket(const std::string& root,
                          const std::vector<base::MessageRecord>& messages);

}  // namespace zr::bench
