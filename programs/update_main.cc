// The base update utility: converts a version 1.0 message base to the current record
// layout, asking for Enter on standard input first, and returns the exit code.
#include <iostream>
#include <string>
#include <vector>

#include "update/update_program.h"

int main(int argc, char** argv) {
  const std::vector<std::string> parameters(argv + 1, argv + argc);
  return zr::update::RunUpdate(parameters, std::cin, std::cout, std::cerr);
}
