// Owns the mail request file INSTRUCT (reader to door): writing it from the conference
// records and reading it back for the packet tool and the tests. Pure functions over bytes.
//
//   one entry per conference whose RequestType is not 0, in .CNF order, no header, no end:
//   16 bytes   the bbs::ConferenceRecord.Name field as stored (length byte, then 15 bytes)
//   codes      one or more bytes 16 to 20; 18 is followed by a uint16 count
//
//   16 SavePointer   17 RestorePointer   18 SetPointer n   19 SendAllMail   20 SendYourMail
//
//   request type t, count N, update u   u = 1                    u = 0
//   1 All New Mail                      19, 18 0 0               19
//   2 Your New Mail                     20, 18 0 0               20
//   3 Last N Messages                   18 N, 19, 18 0 0         16, 18 N, 19, 17
//   4 Your Mail from Last N Messages    18 N, 20, 18 0 0         16, 18 N, 20, 17
//
// A name starts with a byte of 15 or less and every code is 16 or more, so an entry ends
// at the first byte below 16 that is not an operand.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "bbs/conference_file.h"

namespace zr::door {

enum MailCode : uint8_t {
  kSavePointer = 16,
  kRestorePointer = 17,
  kSetPointer = 18,
  kSendAllMail = 19,
  kSendYourMail = 20,
};

struct RequestCode {
  uint8_t code = 0;
  uint16_t count = 0;  // the operand of SetPointer; 0 for the others
  bool operator==(const RequestCode&) const = default;
};

// The codes of one request; empty for No Mail and for a type above 4 (which gets no entry).
std::vector<RequestCode> RequestCodes(uint8_t requestType, uint16_t requestCount,
                                      uint8_t updatePointer);

// INSTRUCT's bytes for the conferences, in order.
std::vector<uint8_t> EncodeMailRequest(const std::vector<bbs::ConferenceRecord>& conferences);

struct MailRequestEntry {
  std::array<uint8_t, 16> nameField{};  // as stored, bytes behind the length included
  std::string name;                     // the name the length byte gives (at most 15)
  std::vector<RequestCode> codes;
};

enum class MailRequestStatus {
  Ok,
  TruncatedName,
  BadNameLength,
  TruncatedCount,
  NoCodes,
  UnknownCode
};

// Reads INSTRUCT. On an error `entries` holds the entries read before it and `errorAt`
// the offset of the offending byte.
MailRequestStatus DecodeMailRequest(std::span<const uint8_t> bytes,
                                    std::vector<MailRequestEntry>& entries, size_t& errorAt);

// The request type, count and pointer update that give these codes, if any does.
struct DecodedRequest {
  uint8_t requestType = 0;
  uint16_t requestCount = 0;
  uint8_t updatePointer = 0;
};
bool RequestOfCodes(const std::vector<RequestCode>& codes, DecodedRequest& request);

}  // namespace zr::door
