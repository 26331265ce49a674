/*
 * Plays the terminal's part from memory: keys and mouse reports share one queue, and ReadKey takes
 * from its front. SetSize only records a new size; PollSize, which ReadKey calls first, announces
 * it, so the resize handler runs before the next key is taken.
 */
#include "tui/headless_terminal.h"

namespace zr::tui {

HeadlessTerminal::HeadlessTerminal(int columns, int rows)
    : columns_(columns), rows_(rows), shown_(columns, rows) {}

void HeadlessTerminal::PushKeys(std::initializer_list<KeyCode> keys) {
  for (KeyCode key : keys) PushKey(key);
}

void HeadlessTerminal::PushText(std::string_view text) {
  for (char c : text) PushKey(KeyOfChar(static_cast<uint8_t>(c)));
}

void HeadlessTerminal::PushMouse(KeyCode button, int column, int row) {
  keys_.push_back({button, column, row});
}

void HeadlessTerminal::SetSize(int columns, int rows) {
  columns_ = columns;
  rows_ = rows;
  resized_ = true;
}

void HeadlessTerminal::Present(const CellScreen& screen) {
  shown_ = screen;
  ++presents_;
}

void HeadlessTerminal::PollSize() {
  if (!resized_) return;
  // Cleared before the call, so a handler that polls again does not announce the same resize
  // twice.
  resized_ = false;
  NotifyResize(columns_, rows_);
}

std::optional<KeyCode> HeadlessTerminal::ReadKey(int timeoutMs) {
  PollSize();
  if (keys_.empty()) {
    if (timeoutMs == 0) return std::nullopt;
    throw KeyScriptExhausted();
  }
  Scripted next = keys_.front();
  keys_.pop_front();
  if (keepScreens_) screensBeforeKeys_.push_back(shown_);
  // Plain keys are queued with column 0 and leave the last mouse position alone.
  if (next.column != 0) {
    mouseColumn_ = next.column;
    mouseRow_ = next.row;
  }
  return next.key;
}

void HeadlessTerminal::Suspend() {
  suspended_ = true;
  ++suspends_;
}

}  // namespace zr::tui
