// Fuzz target for the memo editor and the readers of the user's text files: the input is
// a text (up to the first byte 0xFF), then keys (two bytes each) typed into an editor over
// it with a small margin, a short line limit and a small buffer, in code page 437 or in
// UTF-8, with Unicode characters among the keys. The editor must keep its text closed by
// exactly one byte 26 and within the buffer, whatever is typed.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "tui/block_file_text.h"
#include "tui/memo_view.h"
#include "tui/utf8_text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace zr::tui;
  const std::span<const uint8_t> input(data, size);
  BlockFileText(input);
  Utf8ToMemoText(std::string_view(reinterpret_cast<const char*>(data), size));

  size_t split = 0;
  while (split < size && data[split] != 0xFF) ++split;
  std::vector<uint8_t> text = BlockFileText(input.first(split));
  MemoSettings settings;
  settings.area = {3, 2, 30, 8};
  settings.rightMargin = 12;
  settings.lineLimit = 20;
  settings.bufferSize = 600;
  settings.wordWrap = true;
  settings.autoIndent = true;
  settings.tabWidth = 4;
  // A text that starts with a byte above 0xEF is edited as UTF-8; a code page 437 one
  // turns UTF-8 at the first character the code page lacks.
  if (split > 0 && data[0] > 0xEF) settings.rendering = {TextCoding::kUtf8, false};
  MemoView editor(text, settings, nullptr, kEditingOn);
  editor.SetForeignCharacterHandler([&editor](char32_t) {
    editor.ConvertToUtf8();
    return true;
  });
  for (size_t at = split + 1; at + 1 < size; at += 2) {
    KeyCode key = static_cast<KeyCode>(data[at] << 8 | data[at + 1]);
    // 0xF9 and 0xF8 type Unicode characters: wide ones (U+4E00 on) and Latin ones.
    if (data[at] == 0xF9) key = UnicodeKey(0x4E00 + data[at + 1]);
    if (data[at] == 0xF8) key = UnicodeKey(0x100 + data[at + 1]);
    editor.HandleKey(key);
    if (data[at] == 0xFE) editor.MarkBlockBegin();
    if (data[at] == 0xFD) editor.MarkBlockEnd();
    if (data[at] == 0xFC) editor.InsertBlock(editor.BlockBytes());
    if (data[at] == 0xFB) editor.MoveBlockToCursor();
    if (data[at] == 0xFA) editor.DeleteBlock();
  }
  size_t ends = 0;
  for (uint8_t byte : text) ends += byte == kMemoEndOfText;
  if (ends != 1 || text.back() != kMemoEndOfText || text.size() > settings.bufferSize) abort();
  if (editor.CursorOffset() > text.size() - 1) abort();
  return 0;
}
