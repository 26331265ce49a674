/*
 * Delivers keys to the whole interface from one shared state: a queue of pushed keys, an optional
 * replacement reader and the last mouse position. ReadKey and KeyPressed go to the installed
 * functions if there are any, else to the raw routines. Those empty the queue before they ask the
 * terminal.
 */
#include "tui/key_reader.h"

#include <deque>

#include "tui/ui.h"

namespace zr::tui {
namespace {

struct ReaderState {
  std::deque<KeyCode> buffer;
  std::function<KeyCode()> read;
  std::function<bool()> pressed;
  int mouseColumn = 0;
  int mouseRow = 0;
};

ReaderState& State() {
  static ReaderState state;
  return state;
}

bool IsMouseKey(KeyCode key) {
  return key >= kMouseAll && key <= kMouseLeft && CharOf(key) == 0;
}

// While the terminal is smaller than the grid it shows only the notice asking for a
// larger window, so a key would act unseen: only the ways out, Esc and Ctrl-C, get
// through.
bool ActsUnderTheNotice(const Terminal& terminal, KeyCode key) {
  const bool tooSmall =
      terminal.Columns() < Screen().Columns() || terminal.Rows() < Screen().Rows();
  return !tooSmall || key == kEsc || key == CtrlKey('C');
}

// Reads from the terminal, noting where a mouse button was pressed.
std::optional<KeyCode> FromTerminal(int timeoutMs) {
  Terminal& terminal = CurrentTerminal();
  std::optional<KeyCode> key = terminal.ReadKey(timeoutMs);
  // A dropped key looks like a timeout to the caller, so an empty result does not prove that the
  // whole timeout passed.
  if (key && !ActsUnderTheNotice(terminal, *key)) return std::nullopt;
  if (key && IsMouseKey(*key)) {
    State().mouseColumn = terminal.MouseColumn();
    State().mouseRow = terminal.MouseRow();
  }
  return key;
}

}  // namespace

KeyCode ReadKey() {
  if (State().read) return State().read();
  return ReadRawKey();
}

bool KeyPressed() {
  if (State().pressed) return State().pressed();
  return RawKeyPressed();
}

void SetKeyReader(std::function<KeyCode()> read, std::function<bool()> pressed) {
  State().read = std::move(read);
  // A `pressed` test given without a `read` is discarded, so the two can't come from different
  // sources.
  State().pressed = State().read ? std::move(pressed) : nullptr;
}

void PushKey(KeyCode key) {
  State().buffer.push_back(key);
}

void PushKeys(const std::vector<KeyCode>& keys) {
  for (KeyCode key : keys) PushKey(key);
}

void PushText(std::string_view text) {
  for (char c : text) PushKey(KeyOfChar(static_cast<uint8_t>(c)));
}

void ClearKeyBuffer() {
  State().buffer.clear();
}

void ResetKeyReader() {
  State() = ReaderState{};
}

KeyCode ReadRawKey() {
  for (;;) {
    // Even an endless wait can come back empty, when FromTerminal drops a key, hence the loop.
    if (std::optional<KeyCode> key = ReadRawKeyFor(-1)) return *key;
  }
}

std::optional<KeyCode> ReadRawKeyFor(int timeoutMs) {
  ReaderState& state = State();
  if (!state.buffer.empty()) {
    KeyCode key = state.buffer.front();
    state.buffer.pop_front();
    return key;
  }
  if (timeoutMs != 0) Refresh();
  return FromTerminal(timeoutMs);
}

bool RawKeyPressed() {
  ReaderState& state = State();
  if (!state.buffer.empty()) return true;
  if (std::optional<KeyCode> key = FromTerminal(0)) {
    // Looking takes the key off the terminal, so it is queued for the next read. The queue is
    // empty here, so the order holds.
    state.buffer.push_back(*key);
    return true;
  }
  return false;
}

int MouseColumn() {
  return State().mouseColumn;
}
int MouseRow() {
  return State().mouseRow;
}

}  // namespace zr::tui
