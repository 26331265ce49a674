// Owns the identity rules of the thread index: which identities a stored message has and
// which identities it answers, each as an eight-byte key. Strongest first:
//
//   kind  a message is                          it answers
//   id    "^AMessage-ID:", "@MSGID:", "^AMSGID:"  "^AIn-Reply-To:", "@REPLY:", "^AREPLY:"
//   num   (BbsId, Conference, Number)            (BbsId, Conference, Reference)
//
// The three message-id forms share one name space (a door often writes the same id in
// both), compared after trimming blanks and one pair of angle brackets. A key is the kind
// byte ('I' or 'N') followed by seven bytes of a 64-bit FNV-1a hash of the identity, so a
// key compares equal exactly when the identities do (up to a hash collision, which for
// number keys the reader's check of the header rules out). Pure functions over a record.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/message_record.h"

namespace zr::base {

using ThreadKey = uint64_t;  // the key's eight bytes read most significant first
constexpr size_t kThreadKeyLength = 8;
constexpr size_t kMaxThreadKeys = 4;  // of each list

struct ThreadKeys {
  std::vector<ThreadKey> own;      // the identities of the message, strongest first
  std::vector<ThreadKey> answers;  // the identities it answers, strongest first
  bool operator==(const ThreadKeys&) const = default;
};

ThreadKey MessageIdKey(std::string_view id);  // 0 for an id that is empty once trimmed
// 0 when the number is not a positive number.
ThreadKey NumberKey(const std::string& bbsId, const std::string& conference,
                    const std::string& number);
// The kind of a key: 'I' or 'N'.
char ThreadKeyKind(ThreadKey key);

// The keys of a message: header and the kludge lines at the top of its text. Repeated
// keys are listed once; a message that answers one of its own identities answers nothing
// by that identity.
ThreadKeys ThreadKeysOf(const MessageRecord& record);
// The same from a header and the text bytes stored behind it (at most its TextLength are
// read; a text read only in part gives the kludge lines that part holds).
ThreadKeys ThreadKeysOf(const MessageRecord& header, std::span<const uint8_t> text);

// The eight bytes of a key as the store keeps them, and back.
std::string ThreadKeyBytes(ThreadKey key);
ThreadKey ThreadKeyOfBytes(std::string_view bytes);

}  // namespace zr::base
