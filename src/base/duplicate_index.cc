#include "base/duplicate_index.h"

#include <algorithm>
#include <cstddef>

namespace zr::base {

namespace {

uint64_t Mix(uint64_t h, uint64_t value) {
  h ^= value + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
  return h * 0xBF58476D1CE4E5B9ull;
}

uint64_t MixText(uint64_t h, const std::string& s) {
  return Mix(Mix(h, s.size()), std::hash<std::string>{}(s));
}

uint32_t RefOf(uint64_t slot) {
  return static_cast<uint32_t>(slot);
}

// 32 bits of the hash: they choose the segment and the first slot and are kept in the
// slot, so that a segment twice the size places every entry again from what it keeps.
uint32_t FingerprintOf(uint64_t identityHash) {
  return static_cast<uint32_t>(identityHash >> 32) ^ static_cast<uint32_t>(identityHash);
}

}  // namespace

uint64_t IdentityHash(const MessageRecord& r) {
  uint64_t h = 0;
  for (const std::string* s : {&r.BbsId, &r.Conference, &r.Number, &r.From, &r.To, &r.Subject})
    h = MixText(h, *s);
  h = Mix(h, static_cast<uint32_t>(r.Date));
  h = Mix(h, r.TextLength);
  return h ^ (h >> 29);
}

namespace {

constexpr size_t kFirstSlots = 64;

// Where an entry of this home (24 bits of hash that place it) starts its probe in `slots`:
// the home scaled to the segment's length, which is any length.
template <typename Slot>
size_t FirstSlot(const std::vector<Slot>& slots, uint64_t home) {
  return static_cast<size_t>(((home & 0xFFFFFF) * slots.size()) >> 24);
}

// The slot after `at`, round to the first.
template <typename Slot>
size_t NextSlot(const std::vector<Slot>& slots, size_t at) {
  return at + 1 == slots.size() ? 0 : at + 1;
}

// Puts `slot` into the segment, making it half as long again first when it is three
// quarters full (so that on average it is about 60% full); `homeOf` gives the placing bits
// of a slot. The empty slot is Slot{}.
template <typename Slot, typename HomeOf>
void Insert(std::vector<Slot>& slots, size_t& used, const Slot& slot, HomeOf homeOf) {
  if ((used + 1) * 4 > slots.size() * 3) {
    std::vector<Slot> old = std::move(slots);
    slots.assign(old.empty() ? kFirstSlots : old.size() + old.size() / 2, Slot{});
    for (const Slot& kept : old) {
      if (kept == Slot{}) continue;
      size_t at = FirstSlot(slots, homeOf(kept));
      while (slots[at] != Slot{}) at = NextSlot(slots, at);
      slots[at] = kept;
    }
  }
  size_t at = FirstSlot(slots, homeOf(slot));
  while (slots[at] != Slot{}) at = NextSlot(slots, at);
  slots[at] = slot;
  ++used;
}

uint64_t MessageHome(uint64_t slot) {
  return slot >> 32;
}

uint64_t GroupHash(std::string_view key) {
  return std::hash<std::string_view>{}(key);
}

template <typename Slot>
void Release(std::array<Slot, 256>& segments) {
  for (Slot& segment : segments) {
    std::vector<typename decltype(segment.slots)::value_type>().swap(segment.slots);
    segment.used = 0;
  }
}

}  // namespace

bool DuplicateIndex::HasGroup(std::string_view groupKey) const {
  if (groupKey.size() != kGroupKeyLength) return false;
  const uint64_t hash = GroupHash(groupKey);
  const std::vector<GroupSlot>& slots = groups_[hash >> 56].slots;
  if (slots.empty()) return false;
  for (size_t at = FirstSlot(slots, hash); slots[at] != GroupSlot{}; at = NextSlot(slots, at)) {
    if (std::string_view(slots[at].data(), kGroupKeyLength) == groupKey) return true;
  }
  return false;
}

void DuplicateIndex::AddGroup(std::string_view groupKey) {
  if (groupKey.size() != kGroupKeyLength || HasGroup(groupKey)) return;
  GroupSlot slot{};
  std::copy(groupKey.begin(), groupKey.end(), slot.begin());
  slot.back() = 1;
  Segment<GroupSlot>& segment = groups_[GroupHash(groupKey) >> 56];
  Insert(segment.slots, segment.used, slot, [](const GroupSlot& kept) {
    return GroupHash(std::string_view(kept.data(), kGroupKeyLength));
  });
}

void DuplicateIndex::AddMessage(uint64_t identityHash, store::RecordRef ref) {
  if (ref <= 0) return;
  const uint32_t fingerprint = FingerprintOf(identityHash);
  Segment<uint64_t>& segment = messages_[fingerprint >> 24];
  Insert(segment.slots, segment.used, (uint64_t{fingerprint} << 32) | static_cast<uint32_t>(ref),
         MessageHome);
}

bool DuplicateIndex::AnyCandidate(uint64_t identityHash,
                                  const std::function<bool(store::RecordRef)>& isSame) const {
  const uint32_t fingerprint = FingerprintOf(identityHash);
  const std::vector<uint64_t>& slots = messages_[fingerprint >> 24].slots;
  if (slots.empty()) return false;
  for (size_t at = FirstSlot(slots, fingerprint); slots[at] != 0; at = NextSlot(slots, at)) {
    if (static_cast<uint32_t>(slots[at] >> 32) != fingerprint) continue;
    if (isSame(static_cast<store::RecordRef>(RefOf(slots[at])))) return true;
  }
  return false;
}

void DuplicateIndex::Clear() {
  Release(messages_);
  Release(groups_);
}

}  // namespace zr::base
