// Conversion between code page 437 and UTF-8 memo text, and the outgoing cleaning.
#include "tui/text_coding.h"

#include <algorithm>

#include "platform/user_text.h"
#include "tui/cp437.h"
#include "tui/unicode_text.h"

namespace zr::tui {

namespace {

constexpr uint8_t kCr = 13, kLf = 10, kTab = 9, kEndOfText = 26, kDel = 127;

// The nearest printable form of the glyph of each control byte 0-31 (0: none).
constexpr uint8_t kNearest[32] = {' ', 0,   0,   0,   0,   0,   0,   0xF9, 0,   'o', 0,
                                  0,   0,   0,   0,   '*', '>', '<', '|',  '!', 0,   0,
                                  '-', '|', '^', 'v', '>', '<', 'L', '-',  '^', 'v'};

// The control bytes that the conversions pass through unchanged. A wider character must be checked
// before it is narrowed for this test, as U+010A would turn into 10, a line feed.
bool IsLineByte(uint8_t byte) {
  return byte == kCr || byte == kLf || byte == kTab || byte == kEndOfText;
}

void Append(std::vector<uint8_t>& out, char32_t ch) {
  std::string utf8;
  AppendUtf8(utf8, ch);
  out.insert(out.end(), utf8.begin(), utf8.end());
}

std::string_view View(std::span<const uint8_t> text) {
  return {reinterpret_cast<const char*>(text.data()), text.size()};
}

// Walks the characters of a UTF-8 text: `each(ch, length)`, ch 0 with length 1 for a
// byte that is no valid UTF-8.
template <typename Each>
void ForEachCharacter(std::span<const uint8_t> text, Each each) {
  const std::string_view bytes = View(text);
  for (size_t at = 0; at < bytes.size();) {
    const Utf8Char c = DecodeUtf8(bytes, at);
    // A length of 0 means that nothing valid starts here; stepping one byte keeps the loop moving.
    const size_t length = c.length == 0 ? 1 : c.length;
    // An invalid byte is reported as 0xFFFFFFFF, which lies above the last Unicode character,
    // 0x10FFFF, and so cannot be mistaken for a decoded one. The callback also gets the byte
    // offset, so that it can copy the source bytes.
    each(c.length == 0 ? char32_t{0xFFFFFFFF} : c.code, at, length);
    at += length;
  }
}

bool IsControl(char32_t ch) {
  return ch < 0x20 || (ch >= 0x7F && ch <= 0x9F);
}

}  // namespace

std::optional<uint8_t> PrintableCp437(char32_t ch) {
  const std::optional<uint8_t> byte = UnicodeToCp437(ch);
  if (!byte) return std::nullopt;
  if (*byte >= 0x20 && *byte != kDel) return byte;
  // 127 has to be ruled out before the lookup, because the table ends at 31.
  if (*byte == kDel || kNearest[*byte] == 0) return std::nullopt;
  return kNearest[*byte];
}

bool FitsCp437(char32_t ch) {
  const std::optional<uint8_t> byte = UnicodeToCp437(ch);
  return byte && *byte >= 0x20 && *byte != kDel;
}

std::vector<uint8_t> Cp437TextToUtf8(std::span<const uint8_t> text) {
  std::vector<uint8_t> out;
  // The extra quarter is only an estimate: a character outside ASCII takes two or three bytes,
  // such as 0x82 (é), which becomes C3 A9. The vector grows if that is too little.
  out.reserve(text.size() + text.size() / 4);
  for (uint8_t byte : text) {
    if (byte < 0x80 && (byte >= 0x20 || IsLineByte(byte)) && byte != kDel) {
      out.push_back(byte);
    } else {
      Append(out, Cp437ToUnicode(byte));
    }
  }
  return out;
}

ConvertedText Utf8TextToCp437(std::span<const uint8_t> text) {
  ConvertedText result;
  result.bytes.reserve(text.size());
  ForEachCharacter(text, [&](char32_t ch, size_t at, size_t) {
    if (ch < 0x80 && IsLineByte(static_cast<uint8_t>(ch))) {
      result.bytes.push_back(text[at]);
      return;
    }
    // Control characters are refused before the lookup, so in UTF-8 input they become "?", whereas
    // CleanOutgoingText gives a control byte in code page 437 its nearest form where there is one.
    const std::optional<uint8_t> byte = IsControl(ch) ? std::nullopt : PrintableCp437(ch);
    result.bytes.push_back(byte.value_or('?'));
    if (!byte) ++result.lost;
  });
  return result;
}

ConvertedText ConvertText(std::span<const uint8_t> text, bool fromUtf8, bool toUtf8) {
  if (fromUtf8 && !toUtf8) return Utf8TextToCp437(text);
  // Nothing can be lost this way, as every byte has a character, hence the count of 0.
  if (!fromUtf8 && toUtf8) return {Cp437TextToUtf8(text), 0};
  // Source and target are the same encoding here, so the text is only cleaned.
  return CleanOutgoingText(text, toUtf8);
}

ConvertedText CleanOutgoingText(std::span<const uint8_t> text, bool utf8) {
  ConvertedText result;
  if (!utf8) {
    result.bytes.reserve(text.size());
    for (uint8_t byte : text) {
      if ((byte >= 0x20 && byte != kDel) || IsLineByte(byte)) {
        result.bytes.push_back(byte);
        continue;
      }
      // Only bytes 0-31 and 127 get this far, so once 127 is set apart the index stays inside the
      // table.
      const uint8_t nearest = byte == kDel ? 0 : kNearest[byte];
      result.bytes.push_back(nearest != 0 ? nearest : '?');
      if (nearest == 0) ++result.lost;
    }
    return result;
  }
  result.bytes.reserve(text.size());
  ForEachCharacter(text, [&](char32_t ch, size_t at, size_t length) {
    const bool bad = ch == 0xFFFFFFFF || (IsControl(ch) && !IsLineByte(static_cast<uint8_t>(ch)));
    if (bad) {
      result.bytes.push_back('?');
      ++result.lost;
    } else {
      // A good character is copied as its original bytes, not encoded again.
      result.bytes.insert(result.bytes.end(), text.begin() + static_cast<long>(at),
                          text.begin() + static_cast<long>(at + length));
    }
  });
  return result;
}

std::vector<uint8_t> UserTextFile(std::span<const uint8_t> text) {
  const auto closing = std::find(text.begin(), text.end(), kEndOfText);
  // Without a byte 26 the search stops at the end and the whole text is kept. The encoding is then
  // judged on this part alone, so whatever follows the 26 cannot affect it.
  const std::span<const uint8_t> kept = text.first(static_cast<size_t>(closing - text.begin()));
  const std::vector<uint8_t> utf8 = IsUtf8Text(View(kept))
                                        ? std::vector<uint8_t>(kept.begin(), kept.end())
                                        : Cp437TextToUtf8(kept);
  std::vector<uint8_t> file = platform::ToUserText(utf8);
  // An empty text stays an empty file; it gets no lone line end.
  if (!file.empty() && file.back() != '\n') file.push_back('\n');
  return file;
}

std::string CutWhole(std::string_view text, size_t width, bool utf8) {
  if (text.size() <= width) return std::string(text);
  std::string_view cut = text.substr(0, width);
  // The result can be shorter than `width`: "aé" is 61 C3 A9, and cut to 2 bytes it leaves only
  // "a".
  if (utf8) cut = WithoutCutSequence(cut);
  return std::string(cut);
}

std::string MixedToUtf8(std::string_view text) {
  std::string out;
  for (size_t at = 0; at < text.size();) {
    const Utf8Char c = static_cast<uint8_t>(text[at]) < 0x80 ? Utf8Char{} : DecodeUtf8(text, at);
    // The bytes C3 A9 are kept as é, while a lone 82 is looked up in the code page and also
    // becomes é. Code page 437 bytes that happen to form a valid sequence are therefore taken as
    // UTF-8.
    if (c.length > 1) {
      out.append(text.substr(at, c.length));
      at += c.length;
    } else {
      AppendUtf8(out, static_cast<uint8_t>(text[at]) < 0x80 ? static_cast<char32_t>(text[at])
                                                            : Cp437ToUnicode(text[at]));
      ++at;
    }
  }
  return out;
}

std::string ConvertField(std::string_view field, bool fromUtf8, bool toUtf8, size_t width) {
  const std::string mixed = toUtf8 ? MixedToUtf8(field) : std::string(field);
  const std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(mixed.data()),
                                       mixed.size());
  // After MixedToUtf8 the field is UTF-8 whatever it was before, so the source is declared as
  // such; otherwise it would be converted a second time.
  ConvertedText converted = ConvertText(bytes, fromUtf8 || toUtf8, toUtf8);
  // A field holds no line breaks: whatever came as one is a blank.
  for (uint8_t& byte : converted.bytes) {
    // Safe byte by byte in UTF-8 too, since every byte of a longer sequence is 0x80 or above.
    if (IsLineByte(byte)) byte = ' ';
  }
  // Cut last, because the conversion changes the number of bytes and the limit applies to the
  // result.
  return CutWhole(View(converted.bytes), width, toUtf8);
}

}  // namespace zr::tui
