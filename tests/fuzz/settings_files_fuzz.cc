// Decodes the input as the settings files that are read back by their size: CONFIG.ZYR
// (469 bytes), the previous version's CONFIG.ZYR (530 bytes, converted) and TAGS.ZYR (511
// bytes). The first byte picks the file; the rest is cut or padded with zeros to its size.
// A decoded configuration must encode back to a file of the same size that decodes to the
// same settings.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "settings/config_convert.h"
#include "settings/reader_config.h"
#include "settings/tag_lines.h"

namespace {

template <size_t N>
std::vector<uint8_t> Sized(const uint8_t* data, size_t size) {
  std::vector<uint8_t> bytes(data, data + std::min(size, N));
  bytes.resize(N, 0);
  return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace zr::settings;
  if (size == 0) return 0;
  switch (data[0] % 3) {
    case 0: {
      std::vector<uint8_t> bytes = Sized<kConfigSize>(data + 1, size - 1);
      ReaderConfig config = DecodeConfig(std::span<const uint8_t, kConfigSize>(bytes));
      ConfigBytes again = EncodeConfig(config);
      if (!(DecodeConfig(again) == config)) std::abort();
      break;
    }
    case 1: {
      std::vector<uint8_t> bytes = Sized<kOldConfigSize>(data + 1, size - 1);
      ConvertOldConfig(std::span<const uint8_t, kOldConfigSize>(bytes));
      break;
    }
    default: {
      std::vector<uint8_t> bytes = Sized<kTagFileSize>(data + 1, size - 1);
      DecodeTagLines(std::span<const uint8_t, kTagFileSize>(bytes));
      break;
    }
  }
  return 0;
}
