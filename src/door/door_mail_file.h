// Owns the streamed reading of a door mail file (<BBSID>.ml): the file is read through a
// window of bounded size, message by message, so that the memory an import needs does not
// grow with the packet. Each message comes out exactly as DoorMessageReader gives it from
// the whole file's bytes. Relies on platform/file.h.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "door/door_message.h"
#include "platform/file.h"

namespace zr::door {

class DoorMailFile {
 public:
  // The window always holds the longest message and the byte behind it, or the whole
  // rest of the file: then every decision of the reader is the one it makes on the
  // whole file.
  static constexpr size_t kLookahead = kLongHeaderSize + base::kMaxTextLength + 1;
  static constexpr size_t kWindow = 4 * kLookahead;

  // Opens the file; an I/O result code (0 when it can be read).
  int Open(const std::string& path, HeaderForm form);
  // As DoorMessageReader::Next over the whole file; a read error counts as Truncated.
  ReadStatus Next(base::MessageRecord& record);

 private:
  // Moves the unread bytes to the front and reads on until the window holds kLookahead
  // bytes or the rest of the file.
  int Refill();

  platform::File file_;
  HeaderForm form_ = HeaderForm::Detect;
  int64_t fileSize_ = 0;
  int64_t readUpTo_ = 0;  // file offset behind the window's last byte
  std::vector<uint8_t> window_;
  size_t position_ = 0;  // next unread byte of the window
};

}  // namespace zr::door
