// Owns the packet tool's QWK packets: the members CONTROL.DAT, MESSAGES.DAT and (for
// values longer than 25) HEADERS.DAT built from the readable conference and message
// forms of packet_text.h, as a door writes them. Conferences are numbered 1, 2, ... in
// list order; a message names its conference by name, and mail to "YOU" is addressed to
// the packet's user. Relies on door/qwk_rep.h.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "bbs/conference_file.h"
#include "packet_text.h"

namespace zr::tools {

struct QwkMembers {
  std::vector<uint8_t> control, messages, headers;
};

// "" on success, else a message naming the message at fault.
std::string BuildQwkMembers(const std::string& id, const std::string& user,
                            const std::vector<bbs::ConferenceRecord>& conferences,
                            const std::vector<PacketMessage>& messages, QwkMembers& members);

}  // namespace zr::tools
