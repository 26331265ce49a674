/*
 * Feeds a door mail file to DoorMessageReader through a sliding window. Open must succeed before
 * Next; Next refills the window when the unread part gets short, then decodes one message from its
 * front.
 */
#include "door/door_mail_file.h"

#include <algorithm>
#include <span>

namespace zr::door {

int DoorMailFile::Open(const std::string& path, HeaderForm form) {
  form_ = form;
  window_.clear();
  position_ = 0;
  readUpTo_ = 0;
  if (int rc = platform::File::Open(path, platform::OpenMode::Read, file_); rc != 0) return rc;
  if (int rc = file_.Size(fileSize_); rc != 0) return rc;
  return Refill();
}

int DoorMailFile::Refill() {
  window_.erase(window_.begin(), window_.begin() + static_cast<long>(position_));
  position_ = 0;
  // Past this test the window is shorter than kLookahead, so the subtraction from kWindow below
  // can't wrap around.
  if (window_.size() >= kLookahead || readUpTo_ >= fileSize_) return 0;
  const size_t want =
      static_cast<size_t>(std::min<int64_t>(kWindow - window_.size(), fileSize_ - readUpTo_));
  const size_t kept = window_.size();
  window_.resize(kept + want);
  size_t got = 0;
  int rc = file_.ReadAt(readUpTo_, window_.data() + kept, want, got);
  window_.resize(kept + got);
  readUpTo_ += static_cast<int64_t>(got);
  // A file that shrank under the reader ends where the reading ended.
  if (rc == 0 && got < want) fileSize_ = readUpTo_;
  return rc;
}

ReadStatus DoorMailFile::Next(base::MessageRecord& record) {
  if (window_.size() - position_ < kLookahead && Refill() != 0) return ReadStatus::Truncated;
  const std::span<const uint8_t> rest = std::span<const uint8_t>(window_).subspan(position_);
  DoorMessageReader reader(rest, form_);
  const ReadStatus status = reader.Next(record);
  // The reader is new for each call, so its position is the length of this one message. On another
  // status the window position stays put.
  if (status == ReadStatus::Message) position_ += reader.Position();
  return status;
}

}  // namespace zr::door
