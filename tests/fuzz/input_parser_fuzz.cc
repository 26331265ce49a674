// Feeds the input to the terminal input parser byte by byte; a byte 0xFF followed by any
// byte stands for the Esc timeout instead. Whatever arrives, the parser must not crash and
// must give back every key it holds once the input ends with a timeout.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "tui/input_parser.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  zr::tui::InputParser parser;
  for (size_t i = 0; i < size; ++i) {
    if (data[i] == 0xFF && i + 1 < size) {
      parser.Timeout();
      ++i;
    } else {
      parser.Add(data[i]);
    }
    while (parser.HasKey()) parser.TakeKey();
  }
  parser.Timeout();
  while (parser.HasKey()) parser.TakeKey();
  if (parser.Pending()) std::abort();
  return 0;
}
