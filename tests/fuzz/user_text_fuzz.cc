// Takes the input as a user's file coming into a composition (a block file, the external
// editor's text): into a code page 437 text that may turn UTF-8, into a UTF-8 text, and
// through the outgoing cleaning and the conversion in both encodings. Whatever the bytes,
// nothing but CR, LF, tab (and a closing 26) below 32, nor 127, may come out, and a UTF-8
// result must be valid UTF-8.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string_view>
#include <vector>

#include "tui/memo_view.h"
#include "tui/text_coding.h"
#include "tui/unicode_text.h"

namespace {

// No control byte but CR, LF, tab and a closing 26; in UTF-8 every sequence whole.
void CheckClean(const std::vector<uint8_t>& bytes, bool utf8) {
  for (uint8_t byte : bytes) {
    const bool line = byte == 13 || byte == 10 || byte == 9 || byte == 26;
    if ((byte < 0x20 && !line) || byte == 0x7F) std::abort();
  }
  const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  for (size_t at = 0; utf8 && at < text.size();) {
    const size_t length =
        static_cast<uint8_t>(text[at]) < 0x80 ? 1 : zr::tui::DecodeUtf8(text, at).length;
    if (length == 0) std::abort();
    at += length;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace zr::tui;
  const std::span<const uint8_t> file(data, size);
  for (bool utf8 : {false, true}) {
    std::vector<uint8_t> text;
    MemoSettings settings;
    settings.rendering = {utf8 ? TextCoding::kUtf8 : TextCoding::kCp437, false};
    MemoView view(text, settings, nullptr, kEditingOn);
    view.SetForeignCharacterHandler([&view](char32_t) {
      view.ConvertToUtf8();
      return true;
    });
    size_t lost = 0;
    const std::vector<uint8_t> in = view.UserTextIn(file, lost);
    CheckClean(CleanOutgoingText(in, view.Utf8()).bytes, view.Utf8());
    CheckClean(ConvertText(file, utf8, !utf8).bytes, !utf8);
    view.InsertBlock(in);
    (void)UserTextFile(view.TextBytes());
  }
  return 0;
}
