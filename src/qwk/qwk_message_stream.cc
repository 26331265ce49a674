#include "qwk/qwk_message_stream.h"

#include <algorithm>
#include <span>

namespace zr::qwk {

namespace {

constexpr size_t kWindowBytes = 1024 * 1024;
constexpr size_t kReadBlock = 256 * 1024;

}  // namespace

int QwkMessageStream::Open(const std::string& path) {
  window_.clear();
  windowOffset_ = 0;
  position_ = kQwkBlockSize;
  atEnd_ = false;
  return platform::File::OpenRegularNoFollow(path, file_);
}

size_t QwkMessageStream::Size() const {
  int64_t size = 0;
  if (!file_.IsOpen() || file_.Size(size) != 0 || size < 0) return 0;
  return static_cast<size_t>(size);
}

bool QwkMessageStream::Fill(size_t wanted) {
  // What lies before the next message is read; the notice block stays while nothing past it
  // has been read, so that a file shorter than one block is told from one of messages.
  const size_t consumed = std::min(position_ - windowOffset_, window_.size());
  if (position_ > kQwkBlockSize || window_.size() > kQwkBlockSize) {
    window_.erase(window_.begin(), window_.begin() + static_cast<std::ptrdiff_t>(consumed));
    windowOffset_ += consumed;
  }
  const size_t target = std::max(wanted + (position_ - windowOffset_), kWindowBytes);
  while (!atEnd_ && window_.size() < target) {
    const size_t had = window_.size();
    // Growing by at most the window's own size, a block count that claims more than the
    // file holds costs no more memory than the file's rest.
    window_.resize(had + std::min(target - had, std::max(kReadBlock, had)));
    size_t got = 0;
    const int rc = file_.Read(window_.data() + had, window_.size() - had, got);
    window_.resize(had + got);
    if (rc != 0) return false;
    atEnd_ = got == 0;
  }
  return true;
}

QwkReadStatus QwkMessageStream::Next(QwkMessage& message) {
  if (!file_.IsOpen()) return QwkReadStatus::PastEnd;
  for (;;) {
    QwkMessageReader reader(window_, windowOffset_, position_);
    const size_t wanted = reader.BytesWanted();
    const size_t held =
        windowOffset_ + window_.size() > position_ ? windowOffset_ + window_.size() - position_ : 0;
    if (atEnd_ || held >= wanted) {
      const QwkReadStatus status = reader.Next(message);
      position_ = reader.Position();
      return status;
    }
    if (!Fill(wanted)) return QwkReadStatus::PastEnd;
  }
}

}  // namespace zr::qwk
