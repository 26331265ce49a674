// Test helper for memo cases kept as data: a small key notation and the case texts. Plain
// characters type themselves; <name> is a named key (<up>, <enter>, <bs>, <ins>, <f7> ...), <c-x>
// Ctrl with a letter, <a-x> Alt with a letter, <click:C,R> the left button at screen cell (C, R);
// <begin>, <end-block>, <hide>, <del-block>, <copy-block> and <move-block> are operations the
// caller carries out on the view instead of keys.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "tui/keys.h"
#include "tui/memo_view.h"

namespace zr::tui::testing {

struct KeyStep {
  KeyCode key = 0;
  std::string operation;
  int mouseColumn = 0, mouseRow = 0;
};

std::vector<KeyStep> ParseKeys(const std::string& notation);

// Case texts write "\n" for the stored text's CR LF: the stored bytes of such a text, and
// the case form of stored bytes.
std::vector<uint8_t> Stored(const std::string& text);
std::string Readable(const std::vector<uint8_t>& bytes);

// Carries out one step on `view`: the operation, or the key (whose returned command, if
// any, comes back).
std::optional<MemoCommand> ApplyStep(MemoView& view, const KeyStep& step);

}  // namespace zr::tui::testing
