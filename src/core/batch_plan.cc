/*
 * Turns the command line into a list of batch operations without running any. One table links each
 * switch text to its kind and serves both the parser and the reverse lookup. The parser walks the
 * words in order, skips those that are arguments of options, and stops at the first faulty switch,
 * keeping the operations collected before it.
 */
#include "core/batch_plan.h"

#include "base/keys.h"
#include "fields/text.h"

namespace zr::core {
namespace {

struct BatchSwitch {
  std::string_view text;
  BatchKind kind;
};

constexpr BatchSwitch kSwitches[] = {
    {"/EXPORT", BatchKind::kExport}, {"/IMPORT", BatchKind::kImport}, {"/PACK", BatchKind::kPack},
    {"/FETCH", BatchKind::kFetch},   {"/SEND", BatchKind::kSend},     {"/SYNC", BatchKind::kSync},
};

std::string SyntaxError(std::string_view switchText) {
  return "Incorrect " + std::string(switchText) + " syntax!";
}

}  // namespace

std::string_view SwitchText(BatchKind kind) {
  for (const BatchSwitch& batchSwitch : kSwitches) {
    if (batchSwitch.kind == kind) return batchSwitch.text;
  }
  return "";
}

std::optional<int32_t> ParsePackDays(const std::string& text) {
  // A sign would make the age limit lie in the future and purge everything: a number of
  // days is a whole number, digits only.
  if (text.empty() || text.front() < '0' || text.front() > '9') return std::nullopt;
  int32_t value = 0;
  if (!fields::TryParseNumber(text, value) || value < 0) return std::nullopt;
  return value;
}

BatchPlan ReadBatchPlan(const Arguments& arguments) {
  BatchPlan plan;
  const std::vector<bool> argumentWord = fields::ArgumentWords(arguments);
  for (size_t i = 0; i < arguments.size(); ++i) {
    if (argumentWord[i]) continue;
    const bool isLast = i + 1 == arguments.size();
    // There is no break after a match: a word holding several switches yields one operation for
    // each, in the order of kSwitches and not of the word, all with the same next word as
    // argument.
    for (const BatchSwitch& batchSwitch : kSwitches) {
      if (!MatchesOption(arguments[i], *FindOption(batchSwitch.text))) continue;
      if (isLast) {
        plan.syntaxError = SyntaxError(batchSwitch.text);
        return plan;
      }
      BatchOperation operation{batchSwitch.kind, {}, 0};
      if (batchSwitch.kind == BatchKind::kPack) {
        // The last word was ruled out above, so index i + 1 stays within arguments, here and for
        // bbsId.
        std::optional<int32_t> days = ParsePackDays(arguments[i + 1]);
        if (!days) {
          plan.syntaxError = SyntaxError(batchSwitch.text);
          return plan;
        }
        operation.days = *days;
      } else {
        operation.bbsId = arguments[i + 1];
      }
      plan.operations.push_back(operation);
    }
  }
  return plan;
}

}  // namespace zr::core
