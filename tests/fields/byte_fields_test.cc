/*
 * Checks the functions that store integers and strings in fixed byte fields. Each Put is compared
 * with bytes written out by hand, and each Get reads those same bytes rather than the output of
 * Put, so a mistake shared by both directions can't hide.
 */
#include "fields/byte_fields.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace zr::fields {
namespace {

TEST(ByteFields, IntegersAreLittleEndianBothWays) {
  struct Case {
    int64_t value;
    std::vector<uint8_t> bytes;
  };
  // 65535 has to come back as 65535 and not as -1: the 16-bit value is unsigned, while the 32- and
  // 64-bit values below are signed.
  const std::vector<Case> int16Cases = {{0, {0, 0}}, {0x1234, {0x34, 0x12}}, {65535, {255, 255}}};
  for (const Case& c : int16Cases) {
    uint8_t out[2] = {};
    PutInt16(out, static_cast<uint16_t>(c.value));
    EXPECT_EQ(std::vector<uint8_t>(out, out + 2), c.bytes) << c.value;
    EXPECT_EQ(GetInt16(c.bytes.data()), c.value);
  }
  const std::vector<Case> int32Cases = {{0, {0, 0, 0, 0}},
                                        {0x12345678, {0x78, 0x56, 0x34, 0x12}},
                                        {-1, {255, 255, 255, 255}},
                                        {INT32_MIN, {0, 0, 0, 0x80}}};
  for (const Case& c : int32Cases) {
    uint8_t out[4] = {};
    PutInt32(out, static_cast<int32_t>(c.value));
    EXPECT_EQ(std::vector<uint8_t>(out, out + 4), c.bytes) << c.value;
    EXPECT_EQ(GetInt32(c.bytes.data()), c.value);
  }
  const std::vector<Case> int64Cases = {{0x0102030405060708, {8, 7, 6, 5, 4, 3, 2, 1}},
                                        {-2, {254, 255, 255, 255, 255, 255, 255, 255}},
                                        {INT64_MIN, {0, 0, 0, 0, 0, 0, 0, 0x80}}};
  for (const Case& c : int64Cases) {
    uint8_t out[8] = {};
    PutInt64(out, c.value);
    EXPECT_EQ(std::vector<uint8_t>(out, out + 8), c.bytes) << c.value;
    EXPECT_EQ(GetInt64(c.bytes.data()), c.value);
  }
}

TEST(ByteFields, StringsAreALengthByteAndTheFieldWidth) {
  struct Case {
    std::string text;
    std::vector<uint8_t> bytes;  // width 3
    std::string readBack;
  };
  const std::vector<Case> cases = {
      {"", {0, 0, 0, 0}, ""},
      {"AB", {2, 'A', 'B', 0}, "AB"},
      {"ABCDE", {3, 'A', 'B', 'C'}, "ABC"},
  };
  for (const Case& c : cases) {
    // The buffer starts with nines, so the zeros expected behind a short text show that PutString
    // clears the rest of the field. A field of width 3 takes four bytes, as the length byte comes
    // on top.
    uint8_t out[4] = {9, 9, 9, 9};
    PutString(out, 3, c.text);
    EXPECT_EQ(std::vector<uint8_t>(out, out + 4), c.bytes) << c.text;
    EXPECT_EQ(GetString(c.bytes.data(), 3), c.readBack);
  }
}

TEST(ByteFields, ALengthByteOverTheWidthIsCutToIt) {
  // The length byte claims 200, but the array ends after two characters. The width therefore has
  // to limit the read, or it would run past the array.
  const uint8_t field[] = {200, 'X', 'Y'};
  EXPECT_EQ(GetString(field, 2), "XY");
}

}  // namespace
}  // namespace zr::fields
