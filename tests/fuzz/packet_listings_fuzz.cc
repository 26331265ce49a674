// Lists the input as a zip archive and as a QWK .NDX file and checks what the readers
// promise: they stop, never read past the input, and what they give lies inside it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "door/zip_listing.h"
#include "qwk/qwk_cut_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace zr;
  std::vector<door::ZipMember> members;
  if (door::ListZipMembers(std::span(data, size), members)) {
    size_t names = 0;
    for (const door::ZipMember& m : members) names += m.name.size();
    if (names > size) std::abort();
  }
  door::ZipCrc32(std::span(data, size));
  if (qwk::NdxHeaderBlocks(std::span(data, size)).size() > size / 5) std::abort();
  return 0;
}
