// Owns reading a QWK packet's HEADERS.DAT from disk beside the messages, one section at a
// time: a door writes the sections in the order of the messages, so while the messages are
// read in file order each one's section is the next in the file, and memory holds one
// section instead of the whole file decoded. A file whose sections are not in that order
// (a first pass tells) is decoded whole by DecodeHeaders instead. Either way a message gets
// exactly the values DecodeHeaders would give it. Never opened through a symbolic link.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/file.h"
#include "qwk/qwk_headers.h"

namespace zr::qwk {

class QwkHeaderStream {
 public:
  // 0, or the errno that kept the file from being opened or read. Without a file (never
  // opened, or opened without success) every message has no values.
  int Open(const std::string& path);
  // The values of the message at `offset`; the offsets asked for must not decrease. The
  // reference holds until the next call.
  const QwkHeaderFields& ValuesAt(size_t offset);
  // The offsets every valid section names, in file order (what the file claims of
  // MESSAGES.DAT, for telling a whole file from a cut one).
  const std::vector<size_t>& SectionOffsets() const { return sections_; }

 private:
  // The next line of the file without its line end; false at the end or on a read error.
  bool NextLine(std::string& line);
  // Reads lines up to the next valid section name, whose offset it keeps in nextOffset_.
  bool SeekSection();
  // The values of the section whose name was just read, up to the next valid name, into
  // `into`; passed over when it is nullptr.
  void ReadSectionValues(QwkHeaderFields* into);

  platform::File file_;
  bool inOrder_ = false;
  QwkHeaders whole_;  // a file out of order, decoded whole
  // Streaming: the read buffer, the offset of the section about to be read, and the values
  // of the message last asked for.
  std::vector<uint8_t> buffer_;
  size_t start_ = 0;
  bool atEnd_ = false;
  bool haveNext_ = false;
  size_t nextOffset_ = 0;
  QwkHeaderFields current_;
  std::vector<size_t> sections_;
};

}  // namespace zr::qwk
