#include "base/duplicate_index.h"

#include <cstddef>

namespace zr::base {

namespace {

constexpr size_t kFirstSlots = 1024;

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

// 32 bits of the hash: they choose the first slot and are kept in it, so that a table
// twice the size places every entry again from what it keeps.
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

bool DuplicateIndex::HasGroup(std::string_view groupKey) const {
  return groups_.contains(std::string(groupKey));
}

void DuplicateIndex::AddGroup(std::string_view groupKey) {
  groups_.emplace(groupKey);
}

void DuplicateIndex::AddMessage(uint64_t identityHash, store::RecordRef ref) {
  if (ref <= 0) return;
  // At most three quarters full, so that a probe meets an empty slot soon.
  if ((used_ + 1) * 4 > slots_.size() * 3) Grow();
  Place((uint64_t{FingerprintOf(identityHash)} << 32) | static_cast<uint32_t>(ref));
  ++used_;
}

bool DuplicateIndex::AnyCandidate(uint64_t identityHash,
                                  const std::function<bool(store::RecordRef)>& isSame) const {
  if (slots_.empty()) return false;
  const size_t mask = slots_.size() - 1;
  const uint32_t fingerprint = FingerprintOf(identityHash);
  for (size_t at = fingerprint & mask; slots_[at] != 0; at = (at + 1) & mask) {
    if (static_cast<uint32_t>(slots_[at] >> 32) != fingerprint) continue;
    if (isSame(static_cast<store::RecordRef>(RefOf(slots_[at])))) return true;
  }
  return false;
}

void DuplicateIndex::Clear() {
  std::unordered_set<std::string>().swap(groups_);
  std::vector<uint64_t>().swap(slots_);
  used_ = 0;
}

void DuplicateIndex::Grow() {
  std::vector<uint64_t> old = std::move(slots_);
  slots_.assign(old.empty() ? kFirstSlots : old.size() * 2, 0);
  for (uint64_t slot : old) {
    if (slot != 0) Place(slot);
  }
}

void DuplicateIndex::Place(uint64_t slot) {
  const size_t mask = slots_.size() - 1;
  size_t at = static_cast<size_t>(slot >> 32) & mask;
  while (slots_[at] != 0) at = (at + 1) & mask;
  slots_[at] = slot;
}

}  // namespace zr::base
