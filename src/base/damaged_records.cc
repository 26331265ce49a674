#include "base/damaged_records.h"

#include "fields/byte_fields.h"
#include "store/store_types.h"

namespace zr::base {

DamagedRecords::DamagedRecords(const std::string& baseName)
    : path_(store::StoreFileName(baseName, "BAD")) {}

bool DamagedRecords::Keep(std::span<const uint8_t> record) {
  uint8_t length[4];
  fields::PutInt32(length, static_cast<int32_t>(record.size()));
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
