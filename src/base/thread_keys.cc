#include "base/thread_keys.h"

#include <algorithm>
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

ThreadKey KeyOf(char kind, uint64_t hash) {
  return (uint64_t{static_cast<unsigned char>(kind)} << 56) | (hash >> 8);
}

std::string_view TrimmedId(std::string_view id) {
  while (!id.empty() && (id.front() == ' ' || id.front() == '\t')) id.remove_prefix(1);
  while (!id.empty() && (id.back() == ' ' || id.back() == '\t')) id.remove_suffix(1);
  if (id.size() >= 2 && id.front() == '<' && id.back() == '>') id = id.substr(1, id.size() - 2);
  return id;
}

void AddOnce(std::vector<ThreadKey>& keys, ThreadKey key) {
  if (key == 0 || keys.size() >= kMaxThreadKeys) return;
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

ThreadKey MessageIdKey(std::string_view id) {
  id = TrimmedId(id);
  return id.empty() ? 0 : KeyOf('I', Fnv1a(id));
}

ThreadKey NumberKey(const std::string& bbsId, const std::string& conference,
                    const std::string& number) {
  int32_t value = 0;
  if (!fields::TryParseNumber(number, value) || value <= 0) return 0;
  uint64_t hash = Fnv1a(fields::UpperCase(fields::TrimBlanks(bbsId)));
  hash = Fnv1a(std::string_view("\0", 1), hash);
  hash = Fnv1a(fields::UpperCase(fields::TrimBlanks(conference)), hash);
  hash = Fnv1a(std::string_view("\0", 1), hash);
  hash = Fnv1a(std::to_string(value), hash);
  return KeyOf('N', hash);
}

char ThreadKeyKind(ThreadKey key) {
  return static_cast<char>(key >> 56);
}

ThreadKeys ThreadKeysOf(const MessageRecord& record) {
  return ThreadKeysOf(record, record.Text);
}

ThreadKeys ThreadKeysOf(const MessageRecord& record, std::span<const uint8_t> text) {
  const TextKludges kludges =
      ReadKludges(std::string_view(reinterpret_cast<const char*>(text.data()),
                                   std::min<size_t>(text.size(), record.TextLength)));
  ThreadKeys keys;
  for (const KludgeName& name : kOwnIds) {
    if (auto value = FindKludge(kludges, name.form, name.key))
      AddOnce(keys.own, MessageIdKey(*value));
  }
  AddOnce(keys.own, NumberKey(record.BbsId, record.Conference, record.Number));
  for (const KludgeName& name : kAnsweredIds) {
    if (auto value = FindKludge(kludges, name.form, name.key)) {
      const ThreadKey key = MessageIdKey(*value);
      if (std::find(keys.own.begin(), keys.own.end(), key) == keys.own.end()) {
        AddOnce(keys.answers, key);
      }
    }
  }
  const ThreadKey reference = NumberKey(record.BbsId, record.Conference, record.Reference);
  if (std::find(keys.own.begin(), keys.own.end(), reference) == keys.own.end()) {
    AddOnce(keys.answers, reference);
  }
  return keys;
}

std::string ThreadKeyBytes(ThreadKey key) {
  std::string bytes(kThreadKeyLength, '\0');
  for (size_t i = 0; i < kThreadKeyLength; ++i) {
    bytes[i] = static_cast<char>(key >> (8 * (kThreadKeyLength - 1 - i)));
  }
  return bytes;
}

ThreadKey ThreadKeyOfBytes(std::string_view bytes) {
  ThreadKey key = 0;
  for (size_t i = 0; i < kThreadKeyLength; ++i) {
    key = (key << 8) | (i < bytes.size() ? static_cast<unsigned char>(bytes[i]) : 0);
  }
  return key;
}

}  // namespace zr::base
