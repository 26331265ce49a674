// Owns ReaderConfig, the user's settings, and its 469-byte file layout (no header):
//
//   offset size field              default on creation
//   0      66   UploadDir          ""           string of at most 65 (length byte + 65)
//   66     66   DownloadDir        ""
//   132    66   WorkDir            full path of "work"
//   198    66   PkzipPath          program search result
//   264    66   PkunzipPath        program search result
//   330    66   SaveTarget         "PRN"
//   396    1    ExplodingWindows   1            booleans: 0 = NO, 1 = YES
//   397    1    NoisyWindows       0
//   398    31   YourName           ""           string of at most 30
//   429    31   QuotingPrefix      "$I> "       string of at most 30
//   460    1    DeleteDefault      0
//   461    1    AutoUnreadScan     0
//   462    1    PersonalBeeper     1
//   463    1    DoorTextInMessage  0
//   464    1    NewMsgsMarkedRead  1
//   465    1    MoveAfterReply     0
//   466    1    reserved           0; otherwise written back exactly as read
//   467    1    AutoIndent         0
//   468    1    RightMargin        72           word-wrap column, 5 to 72
//
// Bytes behind a string's length are written as 0; a length byte over the field's width
// is cut to the width on decoding. Relies on the length-prefixed helpers of base.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace zr::settings {

inline constexpr size_t kConfigSize = 469;
inline constexpr size_t kPathWidth = 65;  // directories, archiver paths, save target
inline constexpr size_t kNameWidth = 30;  // your name, quoting prefix
inline constexpr uint8_t kMinRightMargin = 5;
inline constexpr uint8_t kMaxRightMargin = 72;

struct ReaderConfig {
  std::string UploadDir;
  std::string DownloadDir;
  std::string WorkDir;
  std::string PkzipPath;
  std::string PkunzipPath;
  std::string SaveTarget = "PRN";
  bool ExplodingWindows = true;
  bool NoisyWindows = false;
  std::string YourName;
  std::string QuotingPrefix = "$I> ";
  bool DeleteDefault = false;
  bool AutoUnreadScan = false;
  bool PersonalBeeper = true;
  bool DoorTextInMessage = false;
  bool NewMsgsMarkedRead = true;
  bool MoveAfterReply = false;
  uint8_t Reserved = 0;  // unused; kept so that a rewrite gives back what was read
  bool AutoIndent = false;
  uint8_t RightMargin = kMaxRightMargin;

  bool operator==(const ReaderConfig&) const = default;
};

using ConfigBytes = std::array<uint8_t, kConfigSize>;

ConfigBytes EncodeConfig(const ReaderConfig& config);
// A boolean byte other than 0 counts as YES (and is written back as 1).
ReaderConfig DecodeConfig(std::span<const uint8_t, kConfigSize> bytes);

// Where the fields that the current and the previous file layouts share lie in a file;
// both layouts give each of them the same size.
struct ConfigOffsets {
  size_t uploadDir, downloadDir, workDir, pkzipPath, pkunzipPath, saveTarget;
  size_t exploding, noisy, yourName, quotingPrefix;
  size_t deleteDefault, autoUnreadScan, personalBeeper, doorTextInMessage;
};
// Reads those fields of `config` from `bytes` (which must hold every offset's field).
void DecodeSharedFields(const uint8_t* bytes, const ConfigOffsets& at, ReaderConfig& config);

// The record the whole program reads; filled by LoadConfig, changed by the dialog.
ReaderConfig& Config();

}  // namespace zr::settings
