// The base update utility: writes its banner to the console and ends with exit code 0.
#include <cstdio>

#include "update/update_banner.h"

int main() {
  std::fputs(zr::update::UpdateBanner().c_str(), stdout);
  return 0;
}
