// Owns the memory behind the re-import check while mail is being imported: which groups of
// index 1 (BBS, conference, the first four characters of the number) have been read from
// the base, and for every message of those groups, stored before or added since, a
// fingerprint of the fields that identify it with its reference. A message then finds its
// few candidates in constant time however many messages share its group (numbers of seven
// or ten digits put hundreds or millions in one), and each group is read from the base once.
// The candidates are only candidates: the caller compares each with the stored record.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "base/message_record.h"
#include "store/store_types.h"

namespace zr::base {

// A hash of the fields both identities compare (message_identity.h) except Time: BbsId,
// Conference, Number, Date, From, To, Subject and TextLength.
uint64_t IdentityHash(const MessageRecord& header);

class DuplicateIndex {
 public:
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
  void Grow();
  void Place(uint64_t slot);

  std::unordered_set<std::string> groups_;
  // Open addressing, linear probing: 32 bits of the hash (which also choose the first slot)
  // beside the reference (never 0, so 0 is an empty slot). Eight bytes a message.
  std::vector<uint64_t> slots_;
  size_t used_ = 0;
};

}  // namespace zr::base
