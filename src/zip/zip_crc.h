// Owns the CRC-32 that zip stores per member (polynomial 0xEDB88320), so that a member's
// bytes can be checked against its directory entry without unpacking the archive.
#pragma once

#include <cstdint>
#include <span>

namespace zr::zip {

uint32_t ZipCrc32(std::span<const uint8_t> bytes);

}  // namespace zr::zip
