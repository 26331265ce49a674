// The CRC-32 of zip against its check value.
#include "zip/zip_crc.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zr::zip {
namespace {

TEST(ZipCrc32, IsTheZipChecksum) {
  const std::string check = "123456789";
  EXPECT_EQ(ZipCrc32(std::vector<uint8_t>(check.begin(), check.end())), 0xCBF43926u);
  EXPECT_EQ(ZipCrc32({}), 0u);
}

}  // namespace
}  // namespace zr::zip
