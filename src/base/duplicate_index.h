// Owns the memory behind the re-import check while mail is being imported: which groups of
// index 1 (BBS, conference, the first four characters of the number) have been read from
// the base, and for every message of those groups, stored before or added since, a
// fingerprint of the fields that identify it with its reference. A message then finds its
// few candidates in constant time however many messages share its group (numbers of seven
// or ten digits put hundreds or millions in one), and each group is read from the base once.
// The candidates are only candidates: the caller compares each with the stored record.
// Both tables are flat (eight bytes a message, sixteen a group, about 60% of the slots in
// use) and split into segments that grow one at a time, so that growing never holds two
// copies of a whole table: about 18 MB for 1,000,000 messages in 200,000 groups.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "base/message_record.h"
#include "store/store_types.h"

namespace zr::base {

// A hash of the fields both identities compare (message_identity.h) except Time: BbsId,
// Conference, Number, Date, From, To, Subject and TextLength.
uint64_t IdentityHash(const MessageRecord& header);

class DuplicateIndex {
 public:
  // The length of an index-1 key, which names a group.
  static constexpr size_t kGroupKeyLength = 15;

  // True when the group of this index-1 key has been read from the base.
  bool HasGroup(std::string_view groupKey) const;
  void AddGroup(std::string_view groupKey);
  // Notes a message of a group that has been read (its IdentityHash and reference).
  void AddMessage(uint64_t identityHash, store::RecordRef ref);
  // Calls `isSame` with the reference of each message noted under the same fingerprint as
  // `identityHash`, until one answers true; true then.
  bool AnyCandidate(uint64_t identityHash,
                    const std::function<bool(store::RecordRef)>& isSame) const;
  // Forgets everything and gives the memory back.
  void Clear();

 private:
  // A group's key in 15 bytes and a 1 in the last (an empty slot is all 0).
  using GroupSlot = std::array<char, kGroupKeyLength + 1>;
  static constexpr size_t kSegments = 256;
  template <typename Slot>
  struct Segment {
    std::vector<Slot> slots;
    size_t used = 0;
  };

  // Open addressing, linear probing: 32 bits of the hash beside the reference (never 0, so
  // 0 is an empty slot); the fingerprint's top byte chooses the segment, its low bits the
  // first slot, so that a longer segment places its entries again from what they keep.
  std::array<Segment<uint64_t>, kSegments> messages_;
  std::array<Segment<GroupSlot>, kSegments> groups_;
};

}  // namespace zr::base
