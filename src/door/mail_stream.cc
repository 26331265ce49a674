#include "door/mail_stream.h"

#include <span>

namespace zr::door {

namespace {

// One message is at most a long header and 40000 text bytes; with two of them (and the
// byte after) in the window, DoorMessageReader sees every message whole and tells the
// file's last stray byte from a message start exactly as over the whole file.
constexpr size_t kWindowBytes = 2 * (kLongHeaderSize + base::kMaxTextLength) + 2;
constexpr size_t kReadBlock = 64 * 1024;

}  // namespace

int DoorMailStream::Open(const std::string& path) {
  window_.clear();
  start_ = 0;
  atEnd_ = false;
  return platform::File::OpenRegularNoFollow(path, file_);
}

bool DoorMailStream::Fill() {
  if (atEnd_ || window_.size() - start_ >= kWindowBytes) return true;
  window_.erase(window_.begin(), window_.begin() + static_cast<long>(start_));
  start_ = 0;
  while (!atEnd_ && window_.size() < kWindowBytes) {
    size_t had = window_.size();
    window_.resize(had + kReadBlock);
    size_t got = 0;
    int rc = file_.Read(window_.data() + had, kReadBlock, got);
    window_.resize(had + got);
    if (rc != 0) return false;
    atEnd_ = got == 0;
  }
  return true;
}

ReadStatus DoorMailStream::Next(base::MessageRecord& record) {
  if (!file_.IsOpen() || !Fill()) return ReadStatus::Truncated;
  DoorMessageReader reader(std::span<const uint8_t>(window_).subspan(start_), HeaderForm::Detect);
  ReadStatus status = reader.Next(record);
  if (status == ReadStatus::Message) start_ += reader.Position();
  return status;
}

}  // namespace zr::door
