#include "reader/thread_window.h"

#include <algorithm>
#include <optional>
#include <string_view>
#include <vector>

#include "base/keys.h"
#include "base/message_base.h"
#include "fields/text.h"
#include "reader/reader.h"
#include "reader/save_print.h"
#include "screen/pick.h"
#include "screen/program_values.h"
#include "screen/windows.h"
#include "tui/unicode_text.h"
#include "tui/utf8_text.h"

namespace zr::reader {

namespace {

constexpr size_t kLineWidth = 74;
constexpr size_t kDateWidth = 10;
constexpr int kMaxIndentLevels = 20;

// The tree of the current message; nothing (the user told) when the index cannot serve.
std::optional<base::ThreadTree> CurrentThread(ReaderState& state) {
  base::ThreadTree tree;
  if (state.currentRef == 0 ||
      !base::TheMessageBase().ThreadOf(state.currentRef, state.message, tree))
    return std::nullopt;
  return tree;
}

// Shows the message at `ref` on this level; the example's walk goes on from it.
void ShowThreadMessage(ReaderState& state, base::RecordRef ref) {
  ShowPickedMessage(state, ref);
  base::SearchPosition& position = base::CurrentSearchPosition();
  if (position.OnIndex) {
    base::TheMessageBase().PlaceKeyedWalk(position.IndexNumber, ref, position.CurrentKey);
  } else {
    position.RecordNumber = ref;
  }
}

// A header field as the list shows it: one written in UTF-8 (a QWK header, say) in the code
// page's characters, those it lacks left out; the list draws code page 437 bytes.
std::string ShownField(const std::string& field) {
  const std::string_view whole = tui::WithoutCutSequence(field);
  if (!tui::IsUtf8Text(whole)) return field;
  const std::optional<std::vector<uint8_t>> bytes = tui::Utf8ToMemoText(whole);
  return bytes ? std::string(bytes->begin(), bytes->end()) : field;
}

}  // namespace

std::string ThreadLineText(const base::ThreadLine& line) {
  const base::MessageRecord& h = line.header;
  const bool isNew = fields::TrimBlanks(h.Number) == "(NEW)";
  std::string text;
  text += isNew ? 'N' : h.PersonalRead == 0 ? '*' : ' ';
  text += h.Deleted != 0 ? 'K' : line.copies > 1 ? '=' : ' ';
  text += ' ';
  text += std::string(2 * static_cast<size_t>(std::min(line.depth, kMaxIndentLevels)), ' ');
  text += base::PadExact(ShownField(h.From), 20) + " " + ShownField(h.Subject);
  const size_t room = kLineWidth - kDateWidth - 1;
  text = base::PadExact(text, room);
  return text + " " + PrintDate(h.Date);
}

void ThreadWindow(ReaderState& state) {
  const std::optional<base::ThreadTree> tree = CurrentThread(state);
  if (!tree || tree->lines.empty()) return;
  const int offset = tree->earlierMissing ? 1 : 0;
  const auto itemText = [&](int item) {
    if (item <= offset) return std::string(kEarlierMissingText);
    return ThreadLineText(tree->lines[static_cast<size_t>(item - offset - 1)]);
  };
  const int count = static_cast<int>(tree->lines.size()) + offset;
  int chosen = static_cast<int>(tree->current) + offset + 1;
  const int rows = screen::ScreenRows;
  const bool picked =
      screen::PickFromList(itemText, count, 2, 3, 79, rows - 2, "Thread", chosen, 1);
  if (!picked || chosen <= offset) {
    ShowMessage(state);
    return;
  }
  ShowThreadMessage(state, tree->lines[static_cast<size_t>(chosen - offset - 1)].message);
}

void StepInThread(ReaderState& state, bool forward) {
  const std::optional<base::ThreadTree> tree = CurrentThread(state);
  if (!tree || tree->lines.empty()) return;
  const size_t at = tree->current;
  if (forward ? at + 1 >= tree->lines.size() : at == 0) {
    screen::ShowStatus(forward ? kLastInThreadText : kFirstInThreadText);
    return;
  }
  ShowThreadMessage(state, tree->lines[forward ? at + 1 : at - 1].message);
}

}  // namespace zr::reader
