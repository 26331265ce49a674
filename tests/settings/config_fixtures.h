// Hand-built fixtures of the conversion: a 530-byte file of the previous version and
// the 469 bytes it becomes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "settings_fixture.h"

namespace zr::settings::testing {

// A 530-byte file of the previous version, laid out by hand.
inline std::vector<uint8_t> OldConfigFile(const std::string& tagLine) {
  std::vector<uint8_t> b(530, 0);
  PutFixtureString(b, 0, "C:\\UP");
  PutFixtureString(b, 66, "C:\\DOWN");
  PutFixtureString(b, 132, "C:\\WORK");
  PutFixtureString(b, 198, tagLine);
  PutFixtureString(b, 264, "C:\\PKZIP.EXE");
  PutFixtureString(b, 330, "C:\\PKUNZIP.EXE");
  PutFixtureString(b, 396, "LPT1");
  b[462] = 0;  // exploding off
  b[463] = 1;  // noisy on
  PutFixtureString(b, 464, "JOE USER");
  PutFixtureString(b, 495, "JU> ");
  b[526] = 1;
  b[527] = 1;
  b[528] = 0;
  b[529] = 1;
  return b;
}

// The new file converted from OldConfigFile: fields moved, new fields at their defaults.
inline std::vector<uint8_t> ConvertedConfigFile() {
  std::vector<uint8_t> expected(469, 0);
  PutFixtureString(expected, 0, "C:\\UP");
  PutFixtureString(expected, 66, "C:\\DOWN");
  PutFixtureString(expected, 132, "C:\\WORK");
  PutFixtureString(expected, 198, "C:\\PKZIP.EXE");
  PutFixtureString(expected, 264, "C:\\PKUNZIP.EXE");
  PutFixtureString(expected, 330, "LPT1");
  expected[396] = 0;
  expected[397] = 1;
  PutFixtureString(expected, 398, "JOE USER");
  PutFixtureString(expected, 429, "JU> ");
  expected[460] = 1;
  expected[461] = 1;
  expected[462] = 0;
  expected[463] = 1;
  expected[464] = 1;   // new messages marked read: YES
  expected[465] = 0;   // move after reply: NO
  expected[466] = 0;   // reserved
  expected[467] = 0;   // auto indent: NO
  expected[468] = 72;  // right margin
  return expected;
}

}  // namespace zr::settings::testing
