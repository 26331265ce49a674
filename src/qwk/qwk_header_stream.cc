/*
 * Reads HEADERS.DAT in two passes: Open first walks the section names to see whether their offsets
 * ever go down, then rewinds to stream the values. While streaming, haveNext_ and nextOffset_
 * describe a section whose name line has been consumed but whose values have not, and ValuesAt
 * moves that point forward only. For a file out of order, the lookups go to the decoded map
 * instead.
 */
#include "qwk/qwk_header_stream.h"

#include <algorithm>

namespace zr::qwk {

namespace {

constexpr size_t kReadBlock = 256 * 1024;

// False for a line that cannot name a section: its first byte past the blanks (bytes up to
// 32, as TrimBlanks takes them) is no '['. Most lines are values, which this passes over
// without taking them apart.
bool MayNameASection(const std::string& line) {
  for (char c : line) {
    if (static_cast<unsigned char>(c) > 32) return c == '[';
  }
  return false;
}

// Static, so that the reference ValuesAt hands out outlives the call.
const QwkHeaderFields& NoValues() {
  static const QwkHeaderFields none;
  return none;
}

}  // namespace

int QwkHeaderStream::Open(const std::string& path) {
  *this = QwkHeaderStream();
  if (int rc = platform::File::OpenRegularNoFollow(path, file_)) return rc;
  // The first pass: are the valid section names in the order of the messages?
  inOrder_ = true;
  bool any = false;
  size_t last = 0;
  std::string line;
  while (inOrder_ && NextLine(line)) {
    if (!MayNameASection(line)) continue;
    const HeaderLine parsed = ParseHeaderLine(line);
    if (parsed.kind != HeaderLine::Kind::Section) continue;
    // Equal neighbours still count as in order, since ValuesAt joins them: 80, 80, 200 is
    // streamed, 200, 80 is not.
    inOrder_ = !any || parsed.offset >= last;
    any = true;
    last = parsed.offset;
    sections_.push_back(parsed.offset);
  }
  if (!inOrder_) {
    file_.Close();
    std::vector<uint8_t> bytes;
    if (int rc = platform::ReadWholeFile(path, bytes)) return rc;
    whole_ = DecodeHeaders(bytes);
    // The first pass stopped early, so its partial list is replaced by the map's keys: ascending,
    // each offset once.
    sections_.clear();
    for (const auto& [offset, values] : whole_) sections_.push_back(offset);
    return 0;
  }
  // The buffer and the end mark belong to the first pass; left as they are, NextLine would report
  // the end at once after the seek.
  buffer_.clear();
  start_ = 0;
  atEnd_ = false;
  if (int rc = file_.Seek(0)) return rc;
  haveNext_ = SeekSection();
  return 0;
}

bool QwkHeaderStream::NextLine(std::string& line) {
  line.clear();
  for (;;) {
    const auto from = buffer_.begin() + static_cast<std::ptrdiff_t>(start_);
    const auto end = std::find(from, buffer_.end(), '\n');
    // A line may span several blocks, so each piece is appended. The CR is taken off only once the
    // LF is found, which also handles a CR LF split between two blocks.
    line.append(from, end);
    if (end != buffer_.end()) {
      start_ = static_cast<size_t>(end - buffer_.begin()) + 1;
      if (!line.empty() && line.back() == '\r') line.pop_back();
      return true;
    }
    buffer_.clear();
    start_ = 0;
    // A last line without a line end still counts, unless it is empty.
    if (atEnd_) return !line.empty();
    buffer_.resize(kReadBlock);
    size_t got = 0;
    const int rc = file_.IsOpen() ? file_.Read(buffer_.data(), buffer_.size(), got) : 1;
    buffer_.resize(got);
    atEnd_ = rc != 0 || got == 0;
  }
}

bool QwkHeaderStream::SeekSection() {
  std::string line;
  while (NextLine(line)) {
    if (!MayNameASection(line)) continue;
    const HeaderLine parsed = ParseHeaderLine(line);
    if (parsed.kind != HeaderLine::Kind::Section) continue;
    nextOffset_ = parsed.offset;
    return true;
  }
  return false;
}

void QwkHeaderStream::ReadSectionValues(QwkHeaderFields* into) {
  bool inSection = into != nullptr;  // a name that is no number ends the section
  std::string line;
  while (NextLine(line)) {
    // Outside a section only a name matters, so values are skipped without being parsed.
    if (!inSection && !MayNameASection(line)) continue;
    HeaderLine parsed = ParseHeaderLine(line);
    if (parsed.kind == HeaderLine::Kind::Section) {
      nextOffset_ = parsed.offset;
      return;
    }
    if (parsed.kind == HeaderLine::Kind::BadSection) inSection = false;
    if (parsed.kind == HeaderLine::Kind::Value && inSection)
      into->emplace(std::move(parsed.key), std::move(parsed.value));
  }
  haveNext_ = false;
}

const QwkHeaderFields& QwkHeaderStream::ValuesAt(size_t offset) {
  if (!inOrder_) {
    auto found = whole_.find(offset);
    return found != whole_.end() ? found->second : NoValues();
  }
  // Sections below the offset are passed over for good, which is why the offsets asked for must
  // not decrease. Repeated sections of one offset add to the same map, where a key's first value
  // stays, as in DecodeHeaders.
  current_.clear();
  while (haveNext_ && nextOffset_ < offset) ReadSectionValues(nullptr);
  while (haveNext_ && nextOffset_ == offset) ReadSectionValues(&current_);
  return current_;
}

}  // namespace zr::qwk
