// Opens a keyed file store made of the input's bytes and uses every operation on it.
// Input: 4-byte little-endian DAT length, 4-byte IX length, the DAT bytes, the IX bytes,
// and the rest as the DIA journal (none when empty); the first byte of the rest picks the
// open mode.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/file.h"
#include "store/keyed_store.h"
#include "store/store_io.h"
#include "store/store_testing.h"  // tests/store, on the include path

namespace {

uint32_t Length(const uint8_t* at) {
  return uint32_t(at[0]) | uint32_t(at[1]) << 8 | uint32_t(at[2]) << 16 | uint32_t(at[3]) << 24;
}

const std::string& Base() {
  static const std::string base = [] {
    char pattern[] = "/tmp/zr-fuzz-store-XXXXXX";
    return std::string(::mkdtemp(pattern)) + "/F";
  }();
  return base;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace zr;
  if (size < 9) return 0;
  size_t datLength = Length(data), ixLength = Length(data + 4);
  size_t rest = size - 8;
  if (datLength > rest || ixLength > rest - datLength) return 0;
  const uint8_t* at = data + 8;
  std::vector<uint8_t> dat(at, at + datLength), ix(at + datLength, at + datLength + ixLength);
  std::vector<uint8_t> dia(at + datLength + ixLength, data + size);
  platform::WriteWholeFile(store::StoreFileName(Base(), "DAT"), dat);
  platform::WriteWholeFile(store::StoreFileName(Base(), "IX"), ix);
  store::StoreMode mode = store::StoreMode::Normal;
  platform::RemoveFile(store::StoreFileName(Base(), "DIA"));
  if (!dia.empty()) {
    mode = dia[0] % 2 ? store::StoreMode::Safe : store::StoreMode::Normal;
    dia.erase(dia.begin());
    platform::WriteWholeFile(store::StoreFileName(Base(), "DIA"), dia);
  }
  store::AllocatePageBuffers(4);
  store::testing::ExerciseStore(Base(), mode);
  return 0;
}
