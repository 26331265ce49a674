/*
 * Turns a message's header and the kludge lines at the top of its text into fixed-length binary
 * keys, one list for what the message is and one for what it answers. ThreadKeysOf fills the own
 * list first and then leaves out of the answers whatever that list holds, so the two passes cannot
 * be swapped. The all-zero key stands for no identity: the key makers return it for unusable input
 * and AddOnce drops it. The index stores these keys, so a changed hash or layout no longer finds
 * entries written before.
 */
#include "base/thread_keys.h"

#include <algorithm>
#include <optional>
#include <string_view>

#include "base/keys.h"
#include "base/kludge_lines.h"
#include "fields/text.h"

namespace zr::base {

namespace {

constexpr uint64_t kFnvOffset = 14695981039346656037ull;
constexpr uint64_t kFnvPrime = 1099511628211ull;

uint64_t Fnv1a(std::string_view bytes, uint64_t hash = kFnvOffset) {
  for (unsigned char c : bytes) {
    hash ^= c;
    hash *= kFnvPrime;
  }
  return hash;
}

// Puts `count` bytes of `value`, most significant first, at `at`.
void PutBytes(ThreadKey& key, size_t at, uint64_t value, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    // Only the low `count` bytes are kept: 258 in 4 bytes becomes 0, 0, 1, 2, so comparing bytes
    // compares numbers.
    key[at + i] = static_cast<uint8_t>(value >> (8 * (count - 1 - i)));
  }
}

// The FNV-1a hash of the conference's BBS and name, as they are kept in keys.
uint64_t ConferenceHash(const std::string& bbsId, const std::string& conference) {
  uint64_t hash = Fnv1a(fields::UpperCase(fields::TrimBlanks(bbsId)));
  // The zero byte marks where the first name ends; without it "AB" with "C" would hash like "A"
  // with "BC".
  hash = Fnv1a(std::string_view("\0", 1), hash);
  return Fnv1a(fields::UpperCase(fields::TrimBlanks(conference)), hash);
}

std::string_view TrimmedId(std::string_view id) {
  while (!id.empty() && (id.front() == ' ' || id.front() == '\t')) id.remove_prefix(1);
  while (!id.empty() && (id.back() == ' ' || id.back() == '\t')) id.remove_suffix(1);
  // The brackets are looked for after the blanks are gone, so " <a@b> " gives "a@b"; "<>" becomes
  // empty and so no identity.
  if (id.size() >= 2 && id.front() == '<' && id.back() == '>') id = id.substr(1, id.size() - 2);
  return id;
}

void AddOnce(std::vector<ThreadKey>& keys, const ThreadKey& key) {
  // Three id forms and one number make four keys at most, so the limit is just reached.
  if (key == ThreadKey{} || keys.size() >= kMaxThreadKeys) return;
  if (std::find(keys.begin(), keys.end(), key) == keys.end()) keys.push_back(key);
}

struct KludgeName {
  KludgeForm form;
  const char* key;
};

constexpr KludgeName kOwnIds[] = {{KludgeForm::kControlA, "Message-ID"},
                                  {KludgeForm::kAtSign, "MSGID"},
                                  {KludgeForm::kControlA, "MSGID"}};
constexpr KludgeName kAnsweredIds[] = {{KludgeForm::kControlA, "In-Reply-To"},
                                       {KludgeForm::kAtSign, "REPLY"},
                                       {KludgeForm::kControlA, "REPLY"}};

}  // namespace

// Case is kept, unlike in the conference names, so ids differing only in case are different
// identities.
ThreadKey MessageIdKey(std::string_view id) {
  id = TrimmedId(id);
  ThreadKey key{};
  if (id.empty()) return key;
  key[0] = 'I';
  PutBytes(key, 1, Fnv1a(id), 8);
  // A second hash of the id, from another start, for 24 more bits.
  PutBytes(key, 9, Fnv1a(id, kFnvOffset ^ 0x9E3779B97F4A7C15ull) >> 40, 3);
  return key;
}

ThreadKey NumberKey(const std::string& bbsId, const std::string& conference,
                    const std::string& number) {
  int32_t value = 0;
  ThreadKey key{};
  // A zero or negative number is no identity, so a Reference of 0 answers nothing.
  if (!fields::TryParseNumber(number, value) || value <= 0) return key;
  key[0] = 'N';
  // The shift keeps the hash's top 7 bytes; with the kind and the 4-byte number they fill the 12.
  PutBytes(key, 1, ConferenceHash(bbsId, conference) >> 8, 7);
  PutBytes(key, 8, static_cast<uint32_t>(value), 4);
  return key;
}

char ThreadKeyKind(const ThreadKey& key) {
  return static_cast<char>(key[0]);
}

ThreadKeys ThreadKeysOf(const MessageRecord& record) {
  return ThreadKeysOf(record, record.Text);
}

ThreadKeys ThreadKeysOf(const MessageRecord& record, std::span<const uint8_t> text) {
  const TextKludges kludges =
      ReadKludges(std::string_view(reinterpret_cast<const char*>(text.data()),
                                   std::min<size_t>(text.size(), record.TextLength)));
  // A message written here carries only this program's ^A lines: an @ line at the top of
  // its text is the user's own ("@JOHN: thanks").
  const bool writtenHere = fields::TrimBlanks(record.Number) == "(NEW)";
  const auto find = [&](const KludgeName& name) -> std::optional<std::string_view> {
    if (writtenHere && name.form == KludgeForm::kAtSign) return std::nullopt;
    return FindKludge(kludges, name.form, name.key);
  };
  ThreadKeys keys;
  for (const KludgeName& name : kOwnIds) {
    if (auto value = find(name)) AddOnce(keys.own, MessageIdKey(*value));
  }
  AddOnce(keys.own, NumberKey(record.BbsId, record.Conference, record.Number));
  for (const KludgeName& name : kAnsweredIds) {
    if (auto value = find(name)) {
      const ThreadKey key = MessageIdKey(*value);
      if (std::find(keys.own.begin(), keys.own.end(), key) == keys.own.end()) {
        AddOnce(keys.answers, key);
      }
    }
  }
  const ThreadKey reference = NumberKey(record.BbsId, record.Conference, record.Reference);
  // A message numbered 120 whose Reference is also 120 does not become its own parent.
  if (std::find(keys.own.begin(), keys.own.end(), reference) == keys.own.end()) {
    AddOnce(keys.answers, reference);
  }
  return keys;
}

std::string ThreadKeyBytes(const ThreadKey& key) {
  return std::string(key.begin(), key.end());
}

ThreadKey ThreadKeyOfBytes(std::string_view bytes) {
  ThreadKey key{};
  // Short input leaves the tail zero and long input is cut at the key's length.
  std::copy_n(bytes.begin(), std::min(bytes.size(), key.size()), key.begin());
  return key;
}

}  // namespace zr::base
