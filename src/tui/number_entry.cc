/*
 * Edits numbers as text: the current value is turned into digits, handed to the line editor and
 * parsed again on acceptance. EditNumber holds this loop for both number types and receives the
 * matching parser, so the range rules live in ParseWord and ParseLongInt alone.
 */
#include "tui/number_entry.h"

#include <string>

#include "tui/key_reader.h"
#include "tui/ui.h"
#include "tui/window.h"

namespace zr::tui {
namespace {

std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

// Digits only, at least one, value at most `limit`.
std::optional<int64_t> ParseDigits(std::string_view digits, int64_t limit) {
  if (digits.empty()) return std::nullopt;
  int64_t value = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
    // Checked after each digit, so value stays small enough for the next multiplication and a long
    // row of digits cannot overflow. With limit 65535, "65536" fails at its last digit: 6553 * 10
    // + 6.
    if (value > limit) return std::nullopt;
  }
  return value;
}

// Shows the invalid-number notice on the bottom row until a key is pressed.
void ShowInvalidNumber(uint8_t attr) {
  const int row = Screen().Rows();
  WindowStyle style;
  style.framed = false;
  style.textAttr = attr;
  Window notice(Rect{1, row, Screen().Columns(), row}, style);
  notice.Open();
  notice.WriteText(kInvalidNumberText);
  ReadKey();
}

template <typename Number, typename Parse>
LineExit EditNumber(const LineEditOptions& options, Number& value, Parse parse) {
  LineEditOptions numberOptions = options;
  numberOptions.upperCase = false;
  std::string text = std::to_string(value);
  for (;;) {
    LineEditResult result = EditLine(numberOptions, text);
    if (result.Escaped()) return LineExit::kEscaped;
    if (std::optional<Number> number = parse(result.text)) {
      // The only write to the caller's value, so Esc leaves it as it was even after rejected
      // attempts.
      value = *number;
      return LineExit::kAccepted;
    }
    ShowInvalidNumber(options.colors.prompt);
    // The rejected text is edited further, not the old value.
    text = result.text;
  }
}

}  // namespace

// No sign is accepted, so "+5" and "-0" both fail.
std::optional<uint16_t> ParseWord(std::string_view text) {
  std::optional<int64_t> value = ParseDigits(TrimBlanks(text), 65535);
  if (!value) return std::nullopt;
  return static_cast<uint16_t>(*value);
}

std::optional<int32_t> ParseLongInt(std::string_view text) {
  text = TrimBlanks(text);
  const bool negative = !text.empty() && text.front() == '-';
  if (!text.empty() && (text.front() == '-' || text.front() == '+')) text.remove_prefix(1);
  // The negative side reaches one further: "-2147483648" is valid, "2147483648" is not. The sign
  // is applied in 64 bits, where 2147483648 still fits. Blanks after the sign are rejected.
  std::optional<int64_t> value = ParseDigits(text, negative ? 2147483648LL : 2147483647LL);
  if (!value) return std::nullopt;
  return static_cast<int32_t>(negative ? -*value : *value);
}

LineExit EditWord(const LineEditOptions& options, uint16_t& value) {
  return EditNumber(options, value, ParseWord);
}

LineExit EditLongInt(const LineEditOptions& options, int32_t& value) {
  return EditNumber(options, value, ParseLongInt);
}

}  // namespace zr::tui
