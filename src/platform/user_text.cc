#include "platform/user_text.h"

namespace zr::platform {
namespace {

constexpr uint8_t kCr = 13;
constexpr uint8_t kLf = 10;

// Calls lineEnd() for every line end (CR LF, LF or CR) and byte(b) for every other byte,
// up to the first byte 26.
template <typename LineEnd, typename Byte>
void WalkLines(std::span<const uint8_t> bytes, LineEnd lineEnd, Byte byte) {
  for (size_t i = 0; i < bytes.size() && bytes[i] != kEndOfTextByte; ++i) {
    if (bytes[i] == kCr) {
      if (i + 1 < bytes.size() && bytes[i + 1] == kLf) ++i;
      lineEnd();
    } else if (bytes[i] == kLf) {
      lineEnd();
    } else {
      byte(bytes[i]);
    }
  }
}

}  // namespace

std::vector<uint8_t> ToUserText(std::span<const uint8_t> text) {
  std::vector<uint8_t> out;
  out.reserve(text.size());
  WalkLines(
      text, [&] { out.push_back(kLf); }, [&](uint8_t b) { out.push_back(b); });
  return out;
}

std::vector<uint8_t> FromUserText(std::span<const uint8_t> bytes) {
  std::vector<uint8_t> out;
  out.reserve(bytes.size() + bytes.size() / 16);
  WalkLines(
      bytes,
      [&] {
        out.insert(out.end(), {kCr, kLf});
      },
      [&](uint8_t b) { out.push_back(b); });
  return out;
}

}  // namespace zr::platform
