/*
 * Copies the bytes in one pass up to the first byte 26 or the end, so bytes that are not part of a
 * line end, a lone LF included, pass unchanged.
 */
#include "platform/user_text.h"

namespace zr::platform {

std::vector<uint8_t> ToUserText(std::span<const uint8_t> text) {
  constexpr uint8_t kCr = 13, kLf = 10;
  std::vector<uint8_t> out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size() && text[i] != kEndOfTextByte; ++i) {
    if (text[i] == kCr) {
      // The bounds test lets a CR in last place still give its one LF.
      if (i + 1 < text.size() && text[i + 1] == kLf) ++i;
      out.push_back(kLf);
    } else {
      out.push_back(text[i]);
    }
  }
  return out;
}

}  // namespace zr::platform
