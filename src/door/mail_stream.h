// Owns reading a door mail file <BBSID>.ml from disk one message at a time, so that a mail
// file of any size is imported through a window of two messages' bytes instead of being
// read whole into memory. The messages themselves are decoded by DoorMessageReader (door
// mail file rules: both header forms, one stray byte at the end ignored). The file is
// opened by OpenRegularNoFollow: never through a symbolic link, never a device.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/message_record.h"
#include "door/door_message.h"
#include "platform/file.h"

namespace zr::door {

class DoorMailStream {
 public:
  // 0, or the errno that kept the file from being opened.
  int Open(const std::string& path);
  // As DoorMessageReader::Next over the whole file; a read error counts as Truncated.
  ReadStatus Next(base::MessageRecord& record);

 private:
  // Makes the window hold every byte left or at least two messages' worth; false on a
  // read error.
  bool Fill();

  platform::File file_;
  std::vector<uint8_t> window_;
  size_t start_ = 0;  // the next unread byte in window_
  bool atEnd_ = false;
};

}  // namespace zr::door
