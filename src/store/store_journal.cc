/*
 * Encodes, parses and replays the journal that takes a store's files back to their state before an
 * interrupted change. A journal is a row of images, each a piece of the data or index file with
 * its offset, followed by an end record with both file sizes. ReplayJournalFile reads it whole,
 * parses it, applies it only if the end record is there, and then empties it. The order matters:
 * the store files are synced before the journal is cut.
 */
#include "store/store_journal.h"

#include <cstring>

#include "fields/byte_fields.h"
#include "store/store_status.h"

namespace zr::store {
namespace {

// Tag, file number, offset and length, at bytes 0, 2, 3 and 11. An image of 512 bytes thus takes
// 527, and the end record 18 with its tag.
constexpr size_t kImageHeaderSize = 2 + 1 + 8 + 4;
constexpr size_t kEndBodySize = 16;

// A page image is tagged with its own first two bytes when they hold 1 to 62, which lets
// ParseJournal check the tag against the content. Anything else gets the region tag, so a page
// starting with 0 is read back with isPage false.
uint16_t TagOf(const JournalImage& image) {
  if (image.isPage && image.bytes.size() >= 2) {
    uint16_t count = fields::GetInt16(image.bytes.data());
    if (count >= 1 && count <= 62) return count;
  }
  return kJournalRegionTag;
}

}  // namespace

std::vector<uint8_t> EncodeJournal(const JournalContents& journal) {
  std::vector<uint8_t> out;
  for (const JournalImage& image : journal.images) {
    size_t at = out.size();
    out.resize(at + kImageHeaderSize + image.bytes.size());
    fields::PutInt16(&out[at], TagOf(image));
    out[at + 2] = static_cast<uint8_t>(image.file);
    fields::PutInt64(&out[at + 3], image.offset);
    fields::PutInt32(&out[at + 11], static_cast<int32_t>(image.bytes.size()));
    if (!image.bytes.empty())
      std::memcpy(&out[at + kImageHeaderSize], image.bytes.data(), image.bytes.size());
  }
  size_t at = out.size();
  out.resize(at + 2 + kEndBodySize);
  fields::PutInt16(&out[at], kJournalEndTag);
  fields::PutInt64(&out[at + 2], journal.datSize);
  fields::PutInt64(&out[at + 10], journal.ixSize);
  return out;
}

// A journal that is cut short returns 0 with `complete` false, while impossible content returns
// kJournalBad. Images read before the cut stay in `journal`, so the caller must test `complete`
// before using them.
int ParseJournal(std::span<const uint8_t> bytes, JournalContents& journal, bool& complete) {
  journal = JournalContents{};
  complete = false;
  size_t at = 0;
  while (at + 2 <= bytes.size()) {
    uint16_t tag = fields::GetInt16(&bytes[at]);
    if (tag == kJournalEndTag) {
      if (bytes.size() - at - 2 < kEndBodySize) return 0;  // cut off inside the end record
      if (bytes.size() - at - 2 > kEndBodySize)
        return Failure(store_code::kJournalBad, "journal: bytes after the end record");
      journal.datSize = fields::GetInt64(&bytes[at + 2]);
      journal.ixSize = fields::GetInt64(&bytes[at + 10]);
      if (journal.datSize < 0 || journal.ixSize < 0)
        return Failure(store_code::kJournalBad, "journal: negative file size");
      complete = true;
      return 0;
    }
    if (tag != kJournalRegionTag && (tag < 1 || tag > 62))
      return Failure(store_code::kJournalBad, "journal: unknown tag");
    if (bytes.size() - at < kImageHeaderSize) return 0;
    JournalImage image;
    uint8_t file = bytes[at + 2];
    if (file > 1) return Failure(store_code::kJournalBad, "journal: unknown file");
    image.file = static_cast<StoreFileId>(file);
    image.offset = fields::GetInt64(&bytes[at + 3]);
    int32_t length = fields::GetInt32(&bytes[at + 11]);
    // The length is checked before it is used to size or copy anything, and a negative one would
    // turn into a huge size_t.
    if (image.offset < 0 || length < 0 || static_cast<size_t>(length) > kMaxJournalImage)
      return Failure(store_code::kJournalBad, "journal: image offset or length impossible");
    at += kImageHeaderSize;
    if (bytes.size() - at < static_cast<size_t>(length)) return 0;
    image.bytes.assign(bytes.begin() + at, bytes.begin() + at + length);
    if (tag != kJournalRegionTag &&
        (image.bytes.size() < 2 || fields::GetInt16(image.bytes.data()) != tag))
      return Failure(store_code::kJournalBad, "journal: page image does not match its tag");
    image.isPage = tag != kJournalRegionTag;
    at += length;
    journal.images.push_back(std::move(image));
  }
  return 0;
}

// Applying the same journal twice gives the same files, so a replay that was interrupted can
// simply be run again: the images are the same bytes, and files already cut to the recorded sizes
// still pass the size check.
int ApplyJournal(const JournalContents& journal, StoreFile& dat, StoreFile& ix) {
  int64_t datNow = 0, ixNow = 0;
  if (int rc = dat.Size(datNow); rc != 0) return StoreCodeFromErrno(rc);
  if (int rc = ix.Size(ixNow); rc != 0) return StoreCodeFromErrno(rc);
  if (journal.datSize > datNow || journal.ixSize > ixNow)
    return Failure(store_code::kJournalBad, "journal: files shorter than before the change");
  for (const JournalImage& image : journal.images) {
    int64_t limit = image.file == StoreFileId::Dat ? journal.datSize : journal.ixSize;
    // Every image is checked before the first is written, so a bad journal changes nothing.
    // Subtracting from the limit avoids the overflow that offset plus size could cause: with a
    // limit of 1000, an image at 900 may have 100 bytes but not 101.
    if (image.offset > limit || static_cast<int64_t>(image.bytes.size()) > limit - image.offset)
      return Failure(store_code::kJournalBad,
                     "journal: image beyond the file size before the change");
  }
  for (const JournalImage& image : journal.images) {
    StoreFile& file = image.file == StoreFileId::Dat ? dat : ix;
    if (image.bytes.empty()) continue;
    if (int rc = file.WriteAt(image.offset, image.bytes.data(), image.bytes.size()); rc != 0)
      return StoreCodeFromErrno(rc);
  }
  // Cuts off whatever the interrupted change had added at the end of the files.
  if (int rc = dat.Truncate(journal.datSize); rc != 0) return StoreCodeFromErrno(rc);
  if (int rc = ix.Truncate(journal.ixSize); rc != 0) return StoreCodeFromErrno(rc);
  if (int rc = dat.Sync(); rc != 0) return StoreCodeFromErrno(rc);
  if (int rc = ix.Sync(); rc != 0) return StoreCodeFromErrno(rc);
  return 0;
}

int ReplayJournalFile(StoreFile& journal, StoreFile& dat, StoreFile& ix) {
  int64_t size = 0;
  if (int rc = journal.Size(size); rc != 0)
    return Failure(store_code::kJournalBad, "journal: size unknown");
  // An empty journal means there is no change to take back.
  if (size == 0) return 0;
  // A whole journal holds at most one change's images; anything far larger is not ours.
  constexpr int64_t kMaxJournalSize = int64_t{1} << 30;
  if (size > kMaxJournalSize)
    return Failure(store_code::kJournalBad, "journal: larger than any change");
  std::vector<uint8_t> bytes(static_cast<size_t>(size));
  size_t got = 0;
  if (journal.ReadAt(0, bytes.data(), bytes.size(), got) != 0 || got != bytes.size())
    return Failure(store_code::kJournalBad, "journal: cannot be read");
  JournalContents contents;
  bool complete = false;
  if (int rc = ParseJournal(bytes, contents, complete); rc != 0) return rc;
  if (complete) {
    if (int rc = ApplyJournal(contents, dat, ix); rc != 0) return rc;
  }
  // An incomplete journal is dropped without touching the store files. A complete one is emptied
  // only after ApplyJournal has synced them; if the process stops before this line, the next Open
  // replays it again.
  if (int rc = journal.Truncate(0); rc != 0) return StoreCodeFromErrno(rc);
  return journal.Sync() == 0 ? 0 : store_code::kOtherIoError;
}

}  // namespace zr::store
