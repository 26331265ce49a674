// Owns the conversion of a configuration file of the previous version (530 bytes, read
// only) into ReaderConfig and the tag-line set it implies:
//
//   offset size content                          goes to
//   0      66   upload directory (string of 65)  UploadDir
//   66     66   download directory               DownloadDir
//   132    66   work directory                   WorkDir
//   198    66   the one tag line                 tag line 1, cut to 50 characters
//   264    66   PKZIP path                       PkzipPath
//   330    66   PKUNZIP path                     PkunzipPath
//   396    66   save target                      SaveTarget
//   462    1    exploding windows                ExplodingWindows
//   463    1    noisy windows                    NoisyWindows
//   464    31   your name (string of 30)         YourName
//   495    31   quoting prefix                   QuotingPrefix
//   526    1    delete default                   DeleteDefault
//   527    1    auto unread scan                 AutoUnreadScan
//   528    1    personal beeper                  PersonalBeeper
//   529    1    door text in message             DoorTextInMessage
//
// Fields the old file lacks take their creation defaults (marked read YES, move after
// reply NO, reserved 0, auto indent NO, right margin 72).
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "settings/reader_config.h"
#include "settings/tag_lines.h"

namespace zr::settings {

inline constexpr size_t kOldConfigSize = 530;

struct ConvertedConfig {
  ReaderConfig config;
  TagLineSet tags;  // the old tag line as line 1, selection 1
};

ConvertedConfig ConvertOldConfig(std::span<const uint8_t, kOldConfigSize> bytes);

}  // namespace zr::settings
