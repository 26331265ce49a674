// Owns the opening text of the base update utility: the lines it writes to the console
// before it asks anything, naming the utility and telling how to choose the base.
#pragma once

#include <string>

namespace zr::update {

// The banner, one line per "\n", starting with a blank line.
std::string UpdateBanner();

}  // namespace zr::update
