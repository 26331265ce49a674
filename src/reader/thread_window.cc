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
#include "tui/text_coding.h"
#include "tui/unicode_text.h"
#include "tui/utf8_text.h"

namespace zr::reader {

namespace {

constexpr size_t kLineWidth = 74;
constexpr size_t kDateWidth = 10;
constexpr size_t kFromWidth = 20;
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

// A header field in exactly `cells` display cells, as UTF-8 (a code page 437 byte as its
// character), cut between characters: for a line that holds a field written in UTF-8 (a QWK
// header, say), which the list then draws as UTF-8, as the quick scan does.
std::string Utf8Column(const std::string& field, size_t cells) {
  const std::string utf8 = tui::MixedToUtf8(tui::WithoutCutSequence(field));
  const tui::TextPrefix prefix = tui::Utf8PrefixWithin(utf8, cells);
  return utf8.substr(0, prefix.bytes) + std::string(cells - prefix.cells, ' ');
}

bool IsUtf8Field(const std::string& field) {
  return tui::IsUtf8Text(tui::WithoutCutSequence(field));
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
  const size_t room = kLineWidth - kDateWidth - 1;
  if (IsUtf8Field(h.From) || IsUtf8Field(h.Subject)) {
    const size_t used = text.size() + kFromWidth + 1;
    text +=
        Utf8Column(h.From, kFromWidth) + " " + Utf8Column(h.Subject, room - std::min(room, used));
  } else {
    text += base::PadExact(h.From, kFromWidth) + " " + h.Subject;
    text = base::PadExact(text, room);
  }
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
