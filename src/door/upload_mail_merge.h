// Owns continuing a native reply packet that still waits in the upload directory: the
// replies of its <BBSID>.UML are read back and the new upload mail holds them first, then
// the outgoing replies it does not hold yet, each once, all in the header form the BBS
// takes now. Pure functions over bytes; relies on door_message.h.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "base/message_record.h"
#include "door/door_message.h"

namespace zr::door {

// Reads a waiting <BBSID>.UML whole, in `form` or else in the other form (the BBS's
// door may have changed between two exports); false when neither reads it to its end.
bool ReadWaitingUploadMail(std::span<const uint8_t> uml, HeaderForm form,
                           std::vector<base::MessageRecord>& replies);

struct UploadMail {
  std::vector<uint8_t> bytes;  // the new <BBSID>.UML
  size_t replies = 0;          // the replies it holds
};

// `waiting` then every one of `outgoing` whose bytes are not among the waiting ones, in
// `form`.
UploadMail MergeUploadMail(const std::vector<base::MessageRecord>& waiting,
                           const std::vector<base::MessageRecord>& outgoing, HeaderForm form);

}  // namespace zr::door
