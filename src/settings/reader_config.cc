/*
 * Translates the settings between the record in memory and the fixed bytes of the file, and holds
 * the program's one record. Encoding and decoding share the same offsets, so a field that moves
 * does so in both directions. Decoding has two steps: DecodeSharedFields reads from positions it
 * is handed, and DecodeConfig gives it the current ones and then reads the remaining fields
 * itself.
 */
#include "settings/reader_config.h"

#include "fields/byte_fields.h"

namespace zr::settings {

namespace {

// Offsets of the 469-byte layout (see the header's table).
constexpr size_t kUploadDir = 0, kDownloadDir = 66, kWorkDir = 132, kPkzipPath = 198,
                 kPkunzipPath = 264, kSaveTarget = 330, kExploding = 396, kNoisy = 397,
                 kYourName = 398, kQuotingPrefix = 429, kDeleteDefault = 460, kAutoUnread = 461,
                 kBeeper = 462, kDoorText = 463, kMarkedRead = 464, kMoveAfterReply = 465,
                 kReserved = 466, kAutoIndent = 467, kRightMargin = 468;

}  // namespace

ConfigBytes EncodeConfig(const ReaderConfig& c) {
  ConfigBytes b{};
  // The width leaves out the length byte: UploadDir takes 1 + 65 bytes, 0 to 65, and DownloadDir
  // starts at 66.
  fields::PutString(&b[kUploadDir], kPathWidth, c.UploadDir);
  fields::PutString(&b[kDownloadDir], kPathWidth, c.DownloadDir);
  fields::PutString(&b[kWorkDir], kPathWidth, c.WorkDir);
  fields::PutString(&b[kPkzipPath], kPathWidth, c.PkzipPath);
  fields::PutString(&b[kPkunzipPath], kPathWidth, c.PkunzipPath);
  fields::PutString(&b[kSaveTarget], kPathWidth, c.SaveTarget);
  b[kExploding] = c.ExplodingWindows;
  b[kNoisy] = c.NoisyWindows;
  fields::PutString(&b[kYourName], kNameWidth, c.YourName);
  fields::PutString(&b[kQuotingPrefix], kNameWidth, c.QuotingPrefix);
  b[kDeleteDefault] = c.DeleteDefault;
  b[kAutoUnread] = c.AutoUnreadScan;
  b[kBeeper] = c.PersonalBeeper;
  b[kDoorText] = c.DoorTextInMessage;
  b[kMarkedRead] = c.NewMsgsMarkedRead;
  b[kMoveAfterReply] = c.MoveAfterReply;
  // Copied as a number, so a 7 read from the file is written as 7, where a boolean would make it
  // 1.
  b[kReserved] = c.Reserved;
  b[kAutoIndent] = c.AutoIndent;
  b[kRightMargin] = c.RightMargin;
  return b;
}

// Fields outside the shared set keep the value they had in `c`, so a caller that passes a fresh
// record gets the defaults for them.
void DecodeSharedFields(const uint8_t* b, const ConfigOffsets& at, ReaderConfig& c) {
  c.UploadDir = fields::GetString(b + at.uploadDir, kPathWidth);
  c.DownloadDir = fields::GetString(b + at.downloadDir, kPathWidth);
  c.WorkDir = fields::GetString(b + at.workDir, kPathWidth);
  c.PkzipPath = fields::GetString(b + at.pkzipPath, kPathWidth);
  c.PkunzipPath = fields::GetString(b + at.pkunzipPath, kPathWidth);
  c.SaveTarget = fields::GetString(b + at.saveTarget, kPathWidth);
  c.ExplodingWindows = b[at.exploding] != 0;
  c.NoisyWindows = b[at.noisy] != 0;
  c.YourName = fields::GetString(b + at.yourName, kNameWidth);
  c.QuotingPrefix = fields::GetString(b + at.quotingPrefix, kNameWidth);
  c.DeleteDefault = b[at.deleteDefault] != 0;
  c.AutoUnreadScan = b[at.autoUnreadScan] != 0;
  c.PersonalBeeper = b[at.personalBeeper] != 0;
  c.DoorTextInMessage = b[at.doorTextInMessage] != 0;
}

ReaderConfig DecodeConfig(std::span<const uint8_t, kConfigSize> b) {
  // The values are matched to the members of ConfigOffsets by position alone; two swapped offsets
  // would still compile and read the wrong fields.
  static constexpr ConfigOffsets kCurrent{kUploadDir,   kDownloadDir,   kWorkDir,       kPkzipPath,
                                          kPkunzipPath, kSaveTarget,    kExploding,     kNoisy,
                                          kYourName,    kQuotingPrefix, kDeleteDefault, kAutoUnread,
                                          kBeeper,      kDoorText};
  ReaderConfig c;
  DecodeSharedFields(b.data(), kCurrent, c);
  c.NewMsgsMarkedRead = b[kMarkedRead] != 0;
  c.MoveAfterReply = b[kMoveAfterReply] != 0;
  c.Reserved = b[kReserved];
  c.AutoIndent = b[kAutoIndent] != 0;
  c.RightMargin = b[kRightMargin];
  return c;
}

// Holds the struct's defaults from the first call until something is assigned through the
// reference.
ReaderConfig& Config() {
  static ReaderConfig config;
  return config;
}

}  // namespace zr::settings
