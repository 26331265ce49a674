// The command line as the program core reads it: the option table and its matching live
// in fields/command_line.h, where every module that reads an option of its own finds them.
#pragma once

#include "fields/command_line.h"

namespace zr::core {

using fields::Arguments;
using fields::ArgumentWords;
using fields::FindOption;
using fields::HasOption;
using fields::kOptionTable;
using fields::LastParameter;
using fields::MatchesOption;
using fields::OptionArgument;
using fields::OptionMatch;
using fields::OptionSpec;

}  // namespace zr::core
