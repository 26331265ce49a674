// Owns the identity rules of the thread index: which identities a stored message has and
// which identities it answers, each as a 12-byte key. Strongest first:
//
//   kind  a message is                          it answers
//   id    "^AMessage-ID:", "@MSGID:", "^AMSGID:"  "^AIn-Reply-To:", "@REPLY:", "^AREPLY:"
//   num   (BbsId, Conference, Number)            (BbsId, Conference, Reference)
//
// The three message-id forms share one name space (a door often writes the same id in
// both), compared after trimming blanks and one pair of angle brackets. Keys:
//
//   id    "I", 11 bytes of hashes of the id (64-bit FNV-1a, then 24 bits of a second one)
//   num   "N", 7 bytes of a hash of the upper-cased BbsId and Conference, the number in 4
//         bytes, most significant first
//
// so a conference's numbers sort together in ascending order: the keys of mail arriving
// in number order land next to each other in the index. Pure functions over a record.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/message_record.h"

namespace zr::base {

constexpr size_t kThreadKeyLength = 12;
using ThreadKey = std::array<uint8_t, kThreadKeyLength>;  // all zero: no identity
constexpr size_t kMaxThreadKeys = 4;                      // of each list

struct ThreadKeys {
  std::vector<ThreadKey> own;      // the identities of the message, strongest first
  std::vector<ThreadKey> answers;  // the identities it answers, strongest first
  bool operator==(const ThreadKeys&) const = default;
};

// No identity (all zero) for an id that is empty once trimmed.
ThreadKey MessageIdKey(std::string_view id);
// No identity when the number is not a positive number.
ThreadKey NumberKey(const std::string& bbsId, const std::string& conference,
                    const std::string& number);
// The kind of a key: 'I' or 'N'.
char ThreadKeyKind(const ThreadKey& key);

// The keys of a message: header and the kludge lines at the top of its text (for a
// message written here, Number "(NEW)", its ^A lines only). Repeated keys are listed once; a
// message that answers one of its own identities answers nothing by that identity.
ThreadKeys ThreadKeysOf(const MessageRecord& record);
// The same from a header and the text bytes stored behind it (at most its TextLength are
// read; a text read only in part gives the kludge lines that part holds).
ThreadKeys ThreadKeysOf(const MessageRecord& header, std::span<const uint8_t> text);

// The bytes of a key as the store keeps them, and back.
std::string ThreadKeyBytes(const ThreadKey& key);
ThreadKey ThreadKeyOfBytes(std::string_view bytes);

}  // namespace zr::base
