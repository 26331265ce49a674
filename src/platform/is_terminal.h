// Tells whether the program's standard streams are connected to a terminal, so that the
// program can choose between its full screen and its line-by-line batch output.
#pragma once

namespace zr::platform {

bool StandardInputIsTerminal();
bool StandardOutputIsTerminal();
bool StandardErrorIsTerminal();

}  // namespace zr::platform
