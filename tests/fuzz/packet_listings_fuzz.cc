// Lists the input as a zip archive and as a QWK .NDX file and checks what the readers
// promise: they stop, never read past the input, and what they give lies inside it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "qwk/qwk_cut_check.h"
#include "zip/zip_crc.h"
#include "zip/zip_directory.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace zr;
  std::vector<zip::ZipMember> members;
  if (zip::ListZipMembers(std::span(data, size), members)) {
    size_t names = 0;
    for (const zip::ZipMember& m : members) names += m.name.size();
    if (names > size) std::abort();
  }
  zip::ZipCrc32(std::span(data, size));
  if (qwk::NdxHeaderBlocks(std::span(data, size)).size() > size / 5) std::abort();
  return 0;
}
