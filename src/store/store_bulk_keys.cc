/*
 * Reads stored records whole and builds the index trees in bulk within a memory budget. Each
 * record handed to AddCopied has its reference noted in a compact byte list and its keys collected
 * for as many indexes as fit. Finish, called after the last record, sorts and writes those
 * indexes, then reads the noted records again for the remaining ones, one group of consecutive
 * indexes at a time.
 */
#include "store/store_bulk_keys.h"

#include <algorithm>
#include <string>
#include <system_error>
#include <thread>

#include "store/store_status.h"

namespace zr::store {
namespace {

// Record buffers start at this size and grow while a record fills them.
constexpr size_t kFirstRecordBuffer = size_t{1} << 16;

// Sorts the entries of each index, on threads of their own (they share nothing) as many
// at a time as the budget has room for their permutations beside the entries.
void SortEach(std::vector<KeyEntries>& entries, size_t budget) {
  if (entries.empty()) return;
  size_t held = 0;
  for (const KeyEntries& e : entries) held += e.MemoryBytes();
  // The first index stands for all, as each record adds one entry to every index of a group. At
  // least 1, so that empty entries cause no division by zero.
  const size_t perSort =
      std::max<size_t>(1, entries.front().Count() * KeyEntries::SortBytesPerEntry());
  // With a budget of 100, 60 held and 10 per sort, 4 sorts run together. When the entries alone
  // reach the budget, they are sorted one by one.
  const size_t together =
      std::clamp<size_t>(budget > held ? (budget - held) / perSort : 1, 1, entries.size());
  for (size_t from = 0; from < entries.size(); from += together) {
    std::vector<std::thread> sorts;
    for (size_t e = from; e < std::min(entries.size(), from + together); ++e) {
      try {
        // `e` is captured by value, since the loop moves on while the thread runs.
        sorts.emplace_back([&entries, e] { entries[e].Sort(); });
      } catch (const std::system_error&) {
        entries[e].Sort();  // no thread to be had: sorted here instead
      }
    }
    for (std::thread& t : sorts) t.join();
  }
}

// Reads the record at `ref` whole, growing `buffer` while the record fills it.
int ReadWhole(StoreEngine& store, RecordRef ref, std::vector<uint8_t>& buffer, size_t& copied) {
  int rc = 0;
  // A full buffer may mean an exact fit or a record cut short, so the record is read again from
  // its start into twice the room: 70000 bytes fill 65536 first and then fit in 131072. The buffer
  // must not start empty, or doubling would never enlarge it.
  while ((rc = store.ReadRecord(ref, buffer, copied)) == 0 && copied == buffer.size())
    buffer.resize(buffer.size() * 2);
  return rc;
}

}  // namespace

int ForEachStoredRecord(StoreEngine& store,
                        const std::function<int(RecordRef, std::span<const uint8_t>)>& visit) {
  std::vector<uint8_t> buffer(kFirstRecordBuffer);
  int rc = 0;
  RecordRef stoppedAt = 0;
  // Returning true ends the scan, which itself reports no error then; the reason is kept in `rc`.
  // The span given to `visit` holds only during the call, as the next record reuses the buffer.
  const int scan = store.FindRecordHead(
      1, 1,
      [&](RecordRef ref, std::span<const uint8_t>) {
        size_t copied = 0;
        rc = ReadWhole(store, ref, buffer, copied);
        if (rc == 0) rc = visit(ref, {buffer.data(), copied});
        return rc != 0;
      },
      stoppedAt);
  return scan != 0 ? scan : rc;
}

BulkKeyBuild::BulkKeyBuild(StoreEngine& store, const BuildKeyFn& buildKey, size_t budget)
    : store_(store), buildKey_(buildKey), budget_(budget) {
  for (int k = 1; k <= store.Indexes().IndexCount(); ++k)
    copied_.entries.emplace_back(store.Indexes().Header(k).keyLength);
}

size_t BulkKeyBuild::Group::MemoryBytes() const {
  // Counts the permutation of a single sort, the least that sorting the group needs beside its
  // entries.
  size_t bytes = entries.empty() ? 0 : entries.front().Count() * KeyEntries::SortBytesPerEntry();
  for (const KeyEntries& e : entries) bytes += e.MemoryBytes();
  return bytes;
}

void BulkKeyBuild::AddKeys(Group& group, std::span<const uint8_t> record, RecordRef ref) {
  for (size_t e = 0; e < group.entries.size(); ++e) {
    const int index = group.first + static_cast<int>(e);
    const std::string key = buildKey_(record, index);
    const auto length = static_cast<size_t>(store_.Indexes().Header(index).keyLength);
    // A key longer than the index's key length is cut; a shorter one is passed on as it is.
    group.entries[e].Add(std::string_view(key).substr(0, length), ref);
  }
}

// The step from the reference before, seven bits a byte, the low ones first; a set high
// bit says that more follow.
void BulkKeyBuild::AddCopied(std::span<const uint8_t> record, RecordRef ref) {
  ++records_;
  // A step of 300 becomes 0xAC (low bits 44, more follow) and 0x02; read back, 44 + (2 << 7) is
  // 300. References that rise in small steps take one byte each.
  for (auto step = static_cast<uint32_t>(ref - lastCopied_);; step >>= 7) {
    steps_.push_back(static_cast<uint8_t>((step & 0x7f) | (step > 0x7f ? 0x80 : 0)));
    if (step <= 0x7f) break;
  }
  lastCopied_ = ref;
  AddKeys(copied_, record, ref);
  // Gives up the keys of the last index until the rest fits; Finish collects them again from the
  // noted records. The first index stays even when it alone exceeds the budget.
  while (copied_.entries.size() > 1 && copied_.MemoryBytes() + steps_.size() > budget_)
    copied_.entries.pop_back();
}

int BulkKeyBuild::ForEachCopied(
    const std::function<void(RecordRef, std::span<const uint8_t>)>& visit) {
  std::vector<uint8_t> buffer(kFirstRecordBuffer);
  RecordRef ref = 0;
  for (size_t at = 0; at < steps_.size();) {
    uint32_t step = 0;
    for (int shift = 0; at < steps_.size(); shift += 7) {
      const uint8_t b = steps_[at++];
      step |= static_cast<uint32_t>(b & 0x7f) << shift;
      if ((b & 0x80) == 0) break;
    }
    ref += static_cast<RecordRef>(step);
    size_t copied = 0;
    if (int rc = ReadWhole(store_, ref, buffer, copied); rc != 0) return rc;
    visit(ref, {buffer.data(), copied});
  }
  return 0;
}

BulkKeyBuild::Group BulkKeyBuild::NextGroup(int first) const {
  const IndexFile& indexes = store_.Indexes();
  Group group;
  group.first = first;
  // The noted references stay in memory throughout, and one sort's permutation is needed, so both
  // count before any entries do.
  size_t bytes = steps_.size() + records_ * KeyEntries::SortBytesPerEntry();
  for (int k = first; k <= indexes.IndexCount(); ++k) {
    const int keyLength = indexes.Header(k).keyLength;
    bytes += KeyEntries::BytesPerEntry(keyLength) * records_;
    // The first index is taken whatever its size, so every group makes progress. If the fixed part
    // is 40 and each index needs 30, a budget of 100 takes two.
    if (k > first && bytes > budget_) break;
    group.entries.emplace_back(keyLength);
  }
  return group;
}

int BulkKeyBuild::Finish() {
  IndexFile& indexes = store_.Indexes();
  SortEach(copied_.entries, budget_);
  if (int rc = WriteBulkTrees(indexes, copied_.first, copied_.entries); rc != 0) return rc;
  int next = copied_.Last() + 1;
  // Releases these keys before the next group is collected, because NextGroup does not count them.
  copied_.entries.clear();
  while (next <= indexes.IndexCount()) {
    Group group = NextGroup(next);
    if (int rc = ForEachCopied(
            [&](RecordRef ref, std::span<const uint8_t> record) { AddKeys(group, record, ref); });
        rc != 0)
      return rc;
    SortEach(group.entries, budget_);
    if (int rc = WriteBulkTrees(indexes, group.first, group.entries); rc != 0) return rc;
    next = group.Last() + 1;
  }
  return 0;
}

}  // namespace zr::store
