// The memo component reading the program's keys.
#include "tui/memo_key_source.h"

#include "tui/key_reader.h"

namespace zr::tui {

KeyCode ProgramMemoKeys::ReadKey() {
  return tui::ReadKey();
}
int ProgramMemoKeys::MouseColumn() const {
  return tui::MouseColumn();
}
int ProgramMemoKeys::MouseRow() const {
  return tui::MouseRow();
}

}  // namespace zr::tui
