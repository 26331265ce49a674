// Owns the raw bytes between the program and its terminal that go past the screen
// library: waiting for and reading typed bytes, writing control sequences, and the
// window's size. Relies on the standard input and output being the terminal.
#pragma once

#include <cstddef>
#include <cstdint>

namespace zr::platform {

// Waits up to timeoutMs milliseconds (-1: no limit) for typed bytes and reads what is
// there, at most `size`. The count read; 0 when the time ran out or a signal came; -1
// when the terminal went away (end of input or a read error).
int ReadTerminalInput(uint8_t* bytes, size_t size, int timeoutMs);
// Writes `bytes` to standard output at once, after what the C library holds back.
void WriteTerminalBytes(const char* bytes);
// The window's size in columns and rows; false when the terminal does not tell.
bool TerminalWindowSize(int& columns, int& rows);

}  // namespace zr::platform
