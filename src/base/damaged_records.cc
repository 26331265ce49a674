/*
 * Saves the raw bytes of undecodable records to a file, first checking each against what the file
 * held before this run. Keep loads those earlier records once, uses up one matching copy if there
 * is one, and otherwise appends and syncs. Two counters feed Summary.
 */
#include "base/damaged_records.h"

#include "fields/byte_fields.h"
#include "store/store_types.h"

namespace zr::base {
namespace {

// Earlier runs are matched only while the file is of a size worth reading whole; past it
// every record is appended as it comes, which keeps everything.
constexpr size_t kLargestMatchedFile = 16 * 1024 * 1024;

}  // namespace

DamagedRecords::DamagedRecords(const std::string& baseName)
    : path_(store::StoreFileName(baseName, "BAD")) {}

void DamagedRecords::ReadEarlierRuns() {
  // Set before reading, so a failed or cut read is not retried; the map then stays empty and each
  // record is appended.
  earlierRead_ = true;
  std::vector<uint8_t> bytes;
  bool cut = false;
  if (platform::ReadFileBounded(path_, kLargestMatchedFile, bytes, cut) != 0 || cut) return;
  size_t at = 0;
  while (bytes.size() - at >= 4) {
    const int32_t length = fields::GetInt32(bytes.data() + at);
    at += 4;
    // A negative or overlong length, as an interrupted append can leave, ends the scan; entries
    // before it still count.
    if (length < 0 || static_cast<size_t>(length) > bytes.size() - at) break;
    ++earlier_[std::string(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                           bytes.begin() + static_cast<std::ptrdiff_t>(at) + length)];
    at += static_cast<size_t>(length);
  }
}

bool DamagedRecords::AlreadyKept(std::span<const uint8_t> record) {
  // Happens before this run's first append, so two identical new records are both written.
  if (!earlierRead_) ReadEarlierRuns();
  if (earlier_.empty()) return false;
  const auto found = earlier_.find(std::string(record.begin(), record.end()));
  if (found == earlier_.end() || found->second == 0) return false;
  // Each copy matches once: with two in the file, a third identical record is appended.
  --found->second;
  return true;
}

bool DamagedRecords::Keep(std::span<const uint8_t> record) {
  if (AlreadyKept(record)) {
    ++kept_;
    return true;
  }
  uint8_t length[4];
  fields::PutInt32(length, static_cast<int32_t>(record.size()));
  // The file opens at the first append and stays open; a failure at any step counts the record as
  // unkept.
  const bool kept =
      (file_.IsOpen() || platform::File::Open(path_, platform::OpenMode::Append, file_) == 0) &&
      file_.Write(length, sizeof length) == 0 && file_.Write(record.data(), record.size()) == 0 &&
      file_.Sync() == 0;
  ++(kept ? kept_ : unkept_);
  return kept;
}

std::string DamagedRecords::Summary() const {
  std::string text;
  if (kept_ > 0) {
    text = std::to_string(kept_) +
           " damaged record(s) could not be read; their bytes are kept in " + path_ + ".";
  }
  if (unkept_ > 0) {
    text += (text.empty() ? "" : " ") + std::to_string(unkept_) +
            " damaged record(s) could not be written to " + path_ + " and stay in the base.";
  }
  return text;
}

}  // namespace zr::base
