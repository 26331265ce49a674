// Owns the translation of terminal input bytes into BIOS key codes: xterm-style CSI and
// SS3 sequences for cursor, editing and function keys with Shift/Ctrl/Alt, Alt by an Esc
// prefix or the meta bit, control characters, UTF-8 text into code page 437 keys or Unicode keys,
// and SGR (1006) mouse reports. Pure: no I/O; the caller feeds bytes and calls Timeout() when no
// byte came for about 25 ms while Pending() is true.
#pragma once

#include <cstdint>
#include <deque>
#include <string>

#include "tui/keys.h"

namespace zr::tui {

struct ParsedKey {
  KeyCode key = 0;
  int column = 0;  // mouse reports only: 1-based cell
  int row = 0;
  bool operator==(const ParsedKey&) const = default;
};

class InputParser {
 public:
  void Add(uint8_t byte);
  // No byte came for the timeout: a lone Esc becomes the Esc key, "Esc O" Alt-O, a lone
  // UTF-8 lead byte a meta key; any other unfinished sequence is dropped.
  void Timeout();
  // Bytes are held waiting for the rest of a sequence.
  bool Pending() const { return !held_.empty(); }

  bool HasKey() const { return !keys_.empty(); }
  ParsedKey TakeKey();  // precondition: HasKey()

 private:
  // Each returns how many bytes of held_ it used, 0 when it needs more.
  size_t ParseFront(bool timedOut);
  size_t ParseEscape(bool timedOut);
  size_t ParseCsi(size_t start, bool alt, bool timedOut);
  size_t ParseSs3(size_t start, bool alt, bool timedOut);
  size_t ParseX10Mouse(size_t start);
  size_t ParseUtf8(bool timedOut);
  void HandleCsi(const std::string& params, char final, bool alt);
  void HandleMouse(int button, int column, int row, bool press);
  void Emit(KeyCode key, int column = 0, int row = 0);

  std::string held_;
  std::deque<ParsedKey> keys_;
  unsigned buttonsDown_ = 0;  // bit 0 left, 1 middle, 2 right
};

// The BIOS code of a control or ASCII byte as typed alone (Enter, Tab, Backspace, Ctrl
// letters, printable ASCII), or with Alt.
KeyCode KeyOfTerminalByte(uint8_t byte, bool alt);
// The key of a character typed in UTF-8: its code page 437 BIOS code above ASCII, else a
// Unicode key; 0 for a character that is not printable.
KeyCode KeyOfCharacter(char32_t ch);

}  // namespace zr::tui
