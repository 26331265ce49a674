/*
 * Builds the bytes of QWK files for the tests from plain values. A message starts as a block of
 * blanks, has its fields written at fixed offsets and is then extended by its text up to a block
 * boundary; MESSAGES.DAT is a notice block followed by such messages. CONTROL.DAT is put together
 * line by line. Overrides in the spec replace single header fields without changing the layout,
 * which is how damaged or unusual messages are made.
 */
#include "qwk/qwk_fixture.h"

#include <cstdio>

namespace zr::qwk::test {

namespace {

constexpr size_t kBlock = 128;

// Longer text is cut to the width, and bytes not covered keep the blanks the caller put there.
// With at 1 and width 7, "123" lands in bytes 1-3, or in bytes 5-7 when right-aligned.
void PutField(std::vector<uint8_t>& block, size_t at, size_t width, const std::string& text,
              bool right = false) {
  std::string cut = text.substr(0, width);
  size_t start = right ? at + width - cut.size() : at;
  for (size_t i = 0; i < cut.size(); ++i) block[start + i] = static_cast<uint8_t>(cut[i]);
}

void AppendLine(std::vector<uint8_t>& out, const std::string& line) {
  out.insert(out.end(), line.begin(), line.end());
  out.push_back('\r');
  out.push_back('\n');
}

}  // namespace

std::vector<uint8_t> QwkMessageBlocks(const QwkSpec& s) {
  // Rounds up to whole blocks: 200 bytes of text take 2, 128 take 1 and an empty text takes none.
  size_t textBlocks = (s.text.size() + kBlock - 1) / kBlock + s.extraBlankBlocks;
  std::vector<uint8_t> out(kBlock, ' ');
  out[0] = static_cast<uint8_t>(s.status);
  PutField(out, 1, 7, s.number, s.rightAligned);
  PutField(out, 8, 8, s.date);
  PutField(out, 16, 5, s.time);
  PutField(out, 21, 25, s.to);
  PutField(out, 46, 25, s.from);
  PutField(out, 71, 25, s.subject);
  PutField(out, 108, 8, s.reference, s.rightAligned);
  // The count includes the header block, hence the + 1. A value in s.blocks changes only this
  // field, so it can disagree with the bytes that follow.
  PutField(out, 116, 6, s.blocks.value_or(std::to_string(textBlocks + 1)), s.rightAligned);
  out[122] = s.active;
  // Low byte first: conference 1234 (0x04D2) is D2 at 123 and 04 at 124. An override replaces the
  // high byte alone.
  out[123] = static_cast<uint8_t>(s.conference & 0xFF);
  out[124] = s.conferenceHigh.value_or(static_cast<uint8_t>(s.conference >> 8));
  out.insert(out.end(), s.text.begin(), s.text.end());
  out.resize(kBlock * (1 + textBlocks), s.padding);
  // The resize above filled the extra blocks with s.padding too; this starts at the first block
  // boundary after the text and blanks them. With 128 bytes of text and one extra block it covers
  // bytes 256-383.
  for (size_t i = kBlock + (s.text.size() + kBlock - 1) / kBlock * kBlock; i < out.size(); ++i) {
    out[i] = ' ';  // the whole blank blocks
  }
  return out;
}

std::vector<uint8_t> QwkMessagesDat(const std::vector<QwkSpec>& messages) {
  std::string notice = "Produced by a test";
  std::vector<uint8_t> out(notice.begin(), notice.end());
  out.resize(kBlock, ' ');
  for (const QwkSpec& m : messages) {
    std::vector<uint8_t> blocks = QwkMessageBlocks(m);
    out.insert(out.end(), blocks.begin(), blocks.end());
  }
  return out;
}

std::vector<uint8_t> QwkControlDat(const std::string& id, const std::string& user,
                                   const std::vector<std::pair<int, std::string>>& conferences,
                                   const std::vector<std::string>& textFiles) {
  std::vector<uint8_t> out;
  // The last of these lines is the conference count less one; the cast to int makes an empty list
  // give "-1" instead of a huge unsigned number.
  for (const std::string& line :
       {std::string("Test BBS"), std::string("Town"), std::string("000-000-0000"),
        std::string("Sysop"), "00000," + id, std::string("12-24-2026,18:00:00"), user,
        std::string(""), std::string("0"), std::string("0"),
        std::to_string(static_cast<int>(conferences.size()) - 1)}) {
    AppendLine(out, line);
  }
  for (const auto& [number, name] : conferences) {
    AppendLine(out, std::to_string(number));
    AppendLine(out, name);
  }
  for (const std::string& name : textFiles) AppendLine(out, name);
  return out;
}

std::string QwkLines(const std::string& text) {
  std::string out = text;
  for (char& c : out) {
    // One byte replaces one byte, so the text keeps its length and block count.
    if (c == '\n') c = static_cast<char>(0xE3);
  }
  return out;
}

std::string QwkSample(const std::string& name) {
  return std::string(ZR_SOURCE_DIR) + "/tests/qwk/qwk_samples/" + name;
}

}  // namespace zr::qwk::test
