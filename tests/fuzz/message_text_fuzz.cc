// Fuzzes the display of a message text: any bytes, under each rendering, drawn by the memo
// viewer, must never put a character on the way to the terminal that could act on it (a
// control, a C1 control, a bidirectional override or isolate, a surrogate).
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "tui/cell_screen.h"
#include "tui/memo_view.h"
#include "tui/screen_diff.h"
#include "tui/text_layout.h"
#include "tui/unicode_text.h"

namespace {

bool Forbidden(char32_t ch) {
  return ch < 0x20 || (ch >= 0x7F && ch <= 0x9F) || (ch >= 0x202A && ch <= 0x202E) ||
         (ch >= 0x2066 && ch <= 0x2069) || (ch >= 0xD800 && ch <= 0xDFFF) || ch > 0x10FFFF;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::vector<uint8_t> text(data, data + size);
  const zr::tui::TextRendering renderings[] = {{zr::tui::TextCoding::kUtf8, true},
                                               {zr::tui::TextCoding::kUtf8, false},
                                               {zr::tui::TextCoding::kCp437, true}};
  for (const zr::tui::TextRendering& rendering : renderings) {
    zr::tui::MemoSettings settings;
    settings.area = {1, 1, 40, 8};
    settings.rendering = rendering;
    zr::tui::MemoView view(text, settings, &zr::tui::CurrentMemoKeys());
    zr::tui::CellScreen screen(40, 8);
    view.Draw(screen);
    view.Execute(zr::tui::memo::kTextEnd);
    view.Draw(screen);
    for (const zr::tui::CellRun& run : zr::tui::ChangedRuns(nullptr, screen)) {
      for (const zr::tui::SentGlyph& glyph : zr::tui::GlyphsToSend(screen, run)) {
        if (Forbidden(glyph.ch)) std::abort();
      }
    }
  }
  return 0;
}
