#include "settings/config_convert.h"

#include "fields/byte_fields.h"

namespace zr::settings {

namespace {

constexpr size_t kTagLine = 198;
// The previous layout (see the header's table).
constexpr ConfigOffsets kOldLayout{0,   66,  132, 264, 330, 396, 462,
                                   463, 464, 495, 526, 527, 528, 529};

}  // namespace

ConvertedConfig ConvertOldConfig(std::span<const uint8_t, kOldConfigSize> b) {
  ConvertedConfig out;  // the fields the old file lacks keep their creation defaults
  DecodeSharedFields(b.data(), kOldLayout, out.config);
  out.tags.Lines[0] = fields::GetString(&b[kTagLine], kPathWidth).substr(0, kTagLineWidth);
  return out;
}

}  // namespace zr::settings
