// Owns the memo component's link to the program's keyboard: a MemoKeySource that reads
// through the program-wide key reader (macros, clock, keyboard buffer) and reports the
// mouse position the terminal last gave. Relies on key_reader.h.
#pragma once

#include "tui/memo_view.h"

namespace zr::tui {

class ProgramMemoKeys : public MemoKeySource {
 public:
  KeyCode ReadKey() override;
  int MouseColumn() const override;
  int MouseRow() const override;
};

}  // namespace zr::tui
