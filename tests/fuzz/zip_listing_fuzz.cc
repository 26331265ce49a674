// Lists the input as a zip archive and checks what the lister promises: it stops, never
// reads past the input, and every name it gives lies inside the input.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "door/zip_listing.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace zr;
  std::vector<door::ZipMember> members;
  if (door::ListZipMembers(std::span(data, size), members)) {
    size_t names = 0;
    for (const door::ZipMember& m : members) names += m.name.size();
    if (names > size) std::abort();
  }
  door::ZipCrc32(std::span(data, size));
  return 0;
}
