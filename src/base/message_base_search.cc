// The searches of the message base: the choice of index for an example, the keyed scan
// along one index and the sequential scan over all record numbers. Every candidate is
// checked against the example on its 165-byte header; only a match is read whole.
#include <algorithm>
#include <array>

#include "base/keys.h"
#include "base/message_base.h"
#include "fields/byte_fields.h"

namespace zr::base {

int ChooseSearchIndex(const SearchExample& e) {
  int index = 0;
  if (e.PersonalRead == 0) index = 5;
  if (!e.To.empty()) index = 2;
  if (!e.BbsId.empty()) index = 4;
  if (!e.Conference.empty()) index = 3;
  if (!e.BbsId.empty() && !e.Conference.empty() && !e.Number.empty()) index = 1;
  return index;
}

bool MessageBase::FindNext(bool first, const SearchExample& example, MessageRecord& buffer,
                           store::RecordRef& ref) {
  return Find(Direction::Forward, first, example, nullptr, buffer, ref);
}

bool MessageBase::FindPrevious(bool first, const SearchExample& example, MessageRecord& buffer,
                               store::RecordRef& ref) {
  return Find(Direction::Backward, first, example, nullptr, buffer, ref);
}

bool MessageBase::FindWhere(bool forward, bool first, const SearchExample& example,
                            const RecordTest& test, MessageRecord& buffer, store::RecordRef& ref) {
  return Find(forward ? Direction::Forward : Direction::Backward, first, example, &test, buffer,
              ref);
}

bool MessageBase::Find(Direction direction, bool first, const SearchExample& example,
                       const RecordTest* test, MessageRecord& buffer, store::RecordRef& ref) {
  if (!store_) return false;
  // An example value longer than its field needs the full value from the text as well.
  RecordTest fullTest;
  if (HasFullFieldExample(example)) {
    fullTest = [&example, test](const MessageRecord& header, std::span<const uint8_t> record) {
      return MatchFullFields(example, header, record) &&
             (test == nullptr || (*test)(header, record));
    };
    test = &fullTest;
  }
  const SearchPosition saved = position_;
  const int index = ChooseSearchIndex(example);
  const bool found = index == 0 ? SequentialScan(direction, first, example, test, buffer, ref)
                                : KeyedScan(direction, first, example, test, index, buffer, ref);
  if (!found) position_ = saved;
  return found;
}

// Walks the position's own cursor: Find puts the whole position back, cursor and all, when
// the walk finds nothing, so that the next step in either direction starts from the
// message the walk stood on.
bool MessageBase::KeyedScan(Direction direction, bool first, const SearchExample& example,
                            const RecordTest* test, int index, MessageRecord& buffer,
                            store::RecordRef& ref) {
  std::string wanted = BuildKey(example, index);
  wanted.resize(std::min(wanted.size(), static_cast<size_t>(store_->KeyLength(index))));
  const char* invalidText = direction == Direction::Forward
                                ? "Invalid message in base!  Repair base and try again"
                                : "Invalid message in base!  Repair base and try again!";
  store::KeyCursor& cursor = position_.Cursor;
  if (!cursor.IsOn(*store_, index)) cursor = store::KeyCursor(*store_, index);
  store::RecordRef candidate = 0;
  std::string key;
  MessageRecord header;
  for (bool search = first;; search = false) {
    const bool stepped = StepKey(cursor, direction, search, wanted, candidate, key);
    if (!stepped || key != wanted) return false;
    if (IsCandidate(candidate, example, test, header)) break;
  }
  LoadCandidate(candidate, header, invalidText, buffer);
  ref = candidate;
  position_.CurrentKey = key;
  position_.OnIndex = true;
  position_.RecordRef = candidate;
  position_.IndexNumber = index;
  return true;
}

bool MessageBase::StepKey(store::KeyCursor& cursor, Direction direction, bool search,
                          const std::string& wanted, store::RecordRef& ref, std::string& key) {
  if (search) return cursor.Search(wanted, ref, key);
  return direction == Direction::Forward ? cursor.Next(ref, key) : cursor.Prev(ref, key);
}

bool MessageBase::SequentialScan(Direction direction, bool first, const SearchExample& example,
                                 const RecordTest* test, MessageRecord& buffer,
                                 store::RecordRef& ref) {
  const int32_t step = direction == Direction::Forward ? 1 : -1;
  const char* invalidText = direction == Direction::Forward
                                ? "Invalid message in base!  Repair base and try again!"
                                : "Invalid message in base!  Repair Base and try again!";
  MessageRecord header;
  // The store hands over only the slots that start a live record: continuation and freed
  // slots (their first four bytes are not 0) never reach the match. The example is tried
  // on the stored header in place; a first slot holding less than a header is read through
  // its chain.
  auto matches = [&](store::RecordRef candidate, std::span<const uint8_t> head) {
    if (head.size() >= kRecordHeaderSize &&
        !MatchExampleHeader(example, head.first<kRecordHeaderSize>()))
      return false;
    return IsCandidate(candidate, example, test, header);
  };
  // With a test the store reads each record whole during the scan, from the same blocks;
  // a record shorter than a header (or one whose chain is damaged) goes the chain's way.
  auto matchesWhole = [&](store::RecordRef candidate, std::span<const uint8_t> record) {
    if (record.size() < kRecordHeaderSize) return IsCandidate(candidate, example, test, header);
    const auto stored = record.first<kRecordHeaderSize>();
    return MatchExampleHeader(example, stored) && DecodeLiveHeader(stored, header) &&
           (*test)(header, record);
  };
  const store::RecordRef from = first ? 1 : position_.RecordNumber + step;
  const store::RecordRef number = test == nullptr
                                      ? store_->FindRecordHead(from, step, matches)
                                      : store_->FindRecord(from, step, recordBytes_, matchesWhole);
  if (number == 0) return false;
  LoadCandidate(number, header, invalidText, buffer);
  ref = number;
  position_.RecordNumber = number;
  position_.RecordRef = number;
  position_.OnIndex = false;
  return true;
}

bool MessageBase::IsCandidate(store::RecordRef ref, const SearchExample& example,
                              const RecordTest* test, MessageRecord& header) {
  if (!ReadCandidateHeader(ref, header) || !MatchExample(example, header)) return false;
  if (test == nullptr) return true;
  // Only a live message is read whole: the sequential scan also passes every continuation
  // slot, and reading on from one of those would read the rest of its record again.
  const size_t length = store_->ReadRecord(ref, recordBytes_);
  return (*test)(header, std::span<const uint8_t>(recordBytes_.data(), length));
}

bool MessageBase::ReadCandidateHeader(store::RecordRef ref, MessageRecord& header) {
  std::array<uint8_t, kRecordHeaderSize> bytes{};
  // A freed slot reads as its four-byte link, a damaged one not at all: neither is a
  // message.
  if (store_->ReadRecord(ref, bytes) < bytes.size()) return false;
  return DecodeLiveHeader(bytes, header);
}

bool MessageBase::DecodeLiveHeader(std::span<const uint8_t, kRecordHeaderSize> bytes,
                                   MessageRecord& header) {
  // Killed messages and the continuation slots a sequential scan passes over never match
  // an example: they are not decoded at all.
  if (fields::GetInt32(bytes.data() + field::kDeleted) != 0) return false;
  DecodeHeaderInto(bytes, header);
  return true;
}

void MessageBase::LoadCandidate(store::RecordRef ref, const MessageRecord& header,
                                const char* invalidText, MessageRecord& buffer) {
  if (header.TextLength > kMaxTextLength) Report().FatalError(invalidText);
  const size_t length = store_->ReadRecord(ref, recordBytes_);
  if (length > kMaxTextLength) Report().ShowStatus("we got a big one!");
  MessageRecord record;
  if (!DecodeRecord(std::span(recordBytes_.data(), length), record))
    Report().FatalError(invalidText);
  buffer = std::move(record);
}

}  // namespace zr::base
