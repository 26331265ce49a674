/*
 * Times a memo editor in memory, without a terminal. The text and the key script are built from
 * fixed data, so each run replays the same work. A run feeds the keys one by one to a new editor
 * and draws it after each key; the runs are then sorted by mean time per key and the middle one is
 * printed.
 */
#include "bench/editor_typing.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "tui/cell_screen.h"
#include "tui/input_parser.h"
#include "tui/keys.h"
#include "tui/memo_view.h"

namespace zr::bench {
namespace {

constexpr size_t kTextBytes = 40000;
constexpr int kKeys = 1000;

// Lines of German, Japanese and box drawing, about 60 cells each, repeated to 40,000
// bytes: a UTF-8 text with two- and three-byte characters, wide ones among them.
std::vector<uint8_t> Utf8Text() {
  const std::vector<std::string> lines = {
      "Gr\xc3\xbc\xc3\x9f"
      "e aus M\xc3\xbcnchen, sch\xc3\xb6ne Tage und viel Gl\xc3\xbc"
      "ck!",
      "\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e\xe3\x81\xae\xe3\x83\x86\xe3\x82\xad\xe3\x82\xb9"
      "\xe3\x83\x88 and some ASCII words between them",
      "\xe2\x95\x94\xe2\x95\x90\xe2\x95\x90\xe2\x95\x97 a box \xe2\x86\x90 an arrow \xe2\x9c\x93 "
      "done \xe2\x82\xac 5"};
  std::vector<uint8_t> text;
  for (size_t i = 0; text.size() < kTextBytes; ++i) {
    const std::string& line = lines[i % lines.size()];
    text.insert(text.end(), line.begin(), line.end());
    text.push_back('\r');
    text.push_back('\n');
  }
  // The loop above overshoots, so this cuts inside whatever line reaches the limit.
  text.resize(kTextBytes);
  // The cut must not leave half a character behind.
  while (!text.empty() && (text.back() & 0xC0) == 0x80) text.pop_back();
  // With its continuation bytes gone, a lead byte at the end must go too. A complete multi-byte
  // character at the cut is dropped as well, so the text can end up to three bytes short of
  // kTextBytes.
  if (!text.empty() && text.back() >= 0xC0) text.pop_back();
  return text;
}

// The key script: words typed in UTF-8 between cursor moves, line breaks and deletions,
// spread over the whole text.
std::vector<tui::KeyCode> Script() {
  tui::InputParser parser;
  for (char c : std::string("sch\xc3\xb6n \xe6\x97\xa5\xe6\x9c\xac ")) {
    parser.Add(static_cast<uint8_t>(c));
  }
  std::vector<tui::KeyCode> word;
  while (parser.HasKey()) word.push_back(parser.TakeKey().key);
  const std::vector<tui::KeyCode> moves = {tui::kDown, tui::kRight, tui::kRight,     tui::kLeft,
                                           tui::kPgDn, tui::kEnd,   tui::kBackspace, tui::kEnter,
                                           tui::kUp,   tui::kDel};
  std::vector<tui::KeyCode> keys;
  for (size_t i = 0; keys.size() < kKeys; ++i) {
    keys.insert(keys.end(), word.begin(), word.end());
    keys.push_back(moves[i % moves.size()]);
    // Seven rounds against ten moves shift the jump to the top: it follows kBackspace at i = 6 and
    // kLeft at i = 13.
    if (i % 7 == 6) keys.push_back(tui::kCtrlHome);
  }
  // Whole rounds overshoot, so the last one is cut to leave exactly kKeys.
  keys.resize(kKeys);
  return keys;
}

struct EditorRun {
  double perKeyMs = 0;
  double slowestMs = 0;
};

EditorRun TypeOnce(const std::vector<tui::KeyCode>& keys) {
  // Built anew for each run, outside the timed part, so typing from one run cannot lengthen the
  // next.
  std::vector<uint8_t> text = Utf8Text();
  tui::MemoSettings s;
  s.area = {3, 10, 77, 24};
  s.tabWidth = 4;
  s.wordWrap = true;
  s.rightMargin = 72;
  s.lineLimit = 0;
  // 40000 + 8 * 1000 = 48000 bytes, eight for each key.
  s.bufferSize = kTextBytes + 8 * kKeys;  // room for what is typed
  s.statusLine = true;
  s.rendering = {tui::TextCoding::kUtf8, false};
  tui::MemoView editor(text, s, nullptr, tui::kEditingOn);
  tui::CellScreen screen(80, 25);
  EditorRun run;
  using Clock = std::chrono::steady_clock;
  const Clock::time_point start = Clock::now();
  for (tui::KeyCode key : keys) {
    const Clock::time_point before = Clock::now();
    editor.HandleKey(key);
    editor.Draw(screen);
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - before).count();
    run.slowestMs = std::max(run.slowestMs, ms);
  }
  run.perKeyMs =
      std::chrono::duration<double, std::milli>(Clock::now() - start).count() / keys.size();
  return run;
}

}  // namespace

void PrintEditorRow(int runs) {
  const std::vector<tui::KeyCode> keys = Script();
  std::vector<EditorRun> results;
  // At least one run is made even for zero or less, since the median below needs an element.
  for (int i = 0; i < std::max(runs, 1); ++i) results.push_back(TypeOnce(keys));
  std::sort(results.begin(), results.end(),
            [](const EditorRun& a, const EditorRun& b) { return a.perKeyMs < b.perKeyMs; });
  // An even count takes the upper middle: four runs give index 2. The slowest key printed is this
  // run's, not the worst of all runs.
  const EditorRun& median = results[results.size() / 2];
  std::printf("%-22s %7zu %9.4f ms per key, slowest key %.4f ms (%d keys; target: well under 1)\n",
              "11 editor keys", kTextBytes, median.perKeyMs, median.slowestMs, kKeys);
  std::fflush(stdout);
}

}  // namespace zr::bench
