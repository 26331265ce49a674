// Owns the reading of the batch switches /EXPORT, /IMPORT, /PACK, /FETCH, /SEND and /SYNC: a pure
// pass over the parameters, in command-line order, that yields the operations to run and, when a
// switch is wrong, the syntax error that ends the run after the operations before it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/command_line.h"

namespace zr::core {

enum class BatchKind { kExport, kImport, kPack, kFetch, kSend, kSync };

struct BatchOperation {
  BatchKind kind;
  std::string bbsId;  // all but pack: the next parameter, as typed
  int32_t days = 0;   // pack: the age limit in days
  bool operator==(const BatchOperation&) const = default;
};

struct BatchPlan {
  // The operations before the first faulty switch, in command-line order.
  std::vector<BatchOperation> operations;
  // "Incorrect /EXPORT syntax!" and its two siblings, for the first faulty switch.
  std::optional<std::string> syntaxError;
  // Whether any batch switch was given (rightly or not): then the menu is not shown.
  bool Any() const { return !operations.empty() || syntaxError.has_value(); }
};

// The switch of `kind` as typed on the command line: "/EXPORT", "/IMPORT", "/PACK", ...
std::string_view SwitchText(BatchKind kind);

// Every parameter that is no option's argument is tested for /EXPORT, /IMPORT, /PACK,
// /FETCH, /SEND and /SYNC (blanks removed, upper-cased, found anywhere), so one word can carry
// several switches; the word after a switch (or after any option that takes an argument) is its
// argument and is never tested. A switch that is the last parameter is an error; so is /PACK
// followed by anything but a whole decimal number (trailing blanks allowed).
BatchPlan ReadBatchPlan(const Arguments& arguments);

// The days of a /PACK argument: digits with optional trailing blanks, fitting 32 bits.
std::optional<int32_t> ParsePackDays(const std::string& text);

}  // namespace zr::core
