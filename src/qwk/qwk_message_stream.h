// Owns reading a QWK MESSAGES.DAT from disk one message at a time, so that a packet of any
// size is imported through a window of about a megabyte (or one message, when a message is
// longer) instead of being read whole into memory. The messages are decoded by
// QwkMessageReader, which sees every message and the file's end exactly as over the whole
// file. The file is opened by OpenRegularNoFollow: never through a symbolic link, never a
// device.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/file.h"
#include "qwk/qwk_messages.h"

namespace zr::qwk {

class QwkMessageStream {
 public:
  // 0, or the errno that kept the file from being opened.
  int Open(const std::string& path);
  // As QwkMessageReader::Next over the whole file; a read error counts as PastEnd.
  QwkReadStatus Next(QwkMessage& message);
  // The file offset of the next message (where a damage stopped the reading).
  size_t Position() const { return position_; }
  // The file's length in bytes (0 when it is not open or cannot be told).
  size_t Size() const;

 private:
  // Makes the window hold `wanted` bytes from position_, or every byte left; false on a
  // read error.
  bool Fill(size_t wanted);

  platform::File file_;
  std::vector<uint8_t> window_;
  size_t windowOffset_ = 0;  // the file offset of window_[0]
  size_t position_ = kQwkBlockSize;
  bool atEnd_ = false;
};

}  // namespace zr::qwk
