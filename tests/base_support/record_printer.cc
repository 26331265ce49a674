#include "base_support/record_printer.h"

#include <ostream>

namespace zr::base {

// GoogleTest splits a printed value into lines at the two characters backslash and n (the
// escaped form of a line end), and shows the lines that differ between the two values.
void PrintTo(const MessageRecord& record, std::ostream* out) {
  PrintRecord(*out, record, "\\n");
}

}  // namespace zr::base
