// Owns the reply packets kept after they were replaced by an import: the folder `sent`
// below the upload directory, where each is named <BBSID>-<YYYYMMDD>-<HHMMSS>.UL (or .REP),
// the local date and time it was put there, with "-2", "-3", ... added before the
// extension when the name is taken. The last kSentPacketsKept of each BBS are kept, the
// older ones removed. A packet that was never uploaded can so still be sent by hand.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "platform/clock.h"

namespace zr::door {

constexpr size_t kSentPacketsKept = 10;
constexpr const char* kSentFolderName = "sent";

// "YYYYMMDD-HHMMSS" of `t`, as the kept names carry it.
std::string NameStamp(const platform::LocalDateTime& t);

// The folder below `uploadDir` ("" = the current directory).
std::string SentFolder(const std::string& uploadDir);

// Moves the reply packet at `packetPath` (its extension is kept, upper-cased) into the
// folder as the newest packet of `id`, making the folder when missing, then removes the
// packets of `id` beyond the newest kSentPacketsKept. 0, or the errno of the failed step
// (the packet then stays where it was); `keptPath` is the packet's new path.
int KeepSentPacket(const std::string& uploadDir, const std::string& id,
                   const std::string& packetPath, std::string& keptPath);

// The kept packets of `id`, oldest first, as paths.
std::vector<std::string> ListSentPackets(const std::string& uploadDir, const std::string& id);

}  // namespace zr::door
