#include "settings/macro_codec.h"

#include <algorithm>
#include <string>

#include "fields/byte_fields.h"

namespace zr::settings {
namespace {

// Reads little-endian words and bytes from the front of a span, failing once it is used up.
class ByteReader {
 public:
  explicit ByteReader(std::span<const uint8_t> bytes) : bytes_(bytes) {}
  bool AtEnd() const { return at_ == bytes_.size(); }
  bool Word(uint16_t& value) {
    if (bytes_.size() - at_ < 2) return false;
    value = fields::GetInt16(&bytes_[at_]);
    at_ += 2;
    return true;
  }
  bool Byte(uint8_t& value) {
    if (AtEnd()) return false;
    value = bytes_[at_++];
    return true;
  }
  bool Text(size_t length, std::string& text) {
    if (bytes_.size() - at_ < length) return false;
    text.assign(bytes_.begin() + static_cast<std::ptrdiff_t>(at_),
                bytes_.begin() + static_cast<std::ptrdiff_t>(at_ + length));
    at_ += length;
    return true;
  }

 private:
  std::span<const uint8_t> bytes_;
  size_t at_ = 0;
};

void PutWord(std::vector<uint8_t>& bytes, uint16_t value) {
  bytes.resize(bytes.size() + 2);
  fields::PutInt16(&bytes[bytes.size() - 2], value);
}

// One record into `table`; false when it is cut short or cannot be stored.
bool ReadRecord(ByteReader& reader, MacroTable& table) {
  uint16_t key = 0, count = 0, further = 0;
  if (!reader.Word(key) || !reader.Word(count)) return false;
  // The count is checked before any word is taken: a record can never ask for more room
  // than the recording buffer has.
  if (count > kMacroCapacity) return false;
  Macro macro;
  macro.words.resize(count);
  for (tui::KeyCode& word : macro.words) {
    uint16_t value = 0;
    if (!reader.Word(value)) return false;
    word = value;
  }
  uint8_t length = 0;
  if (!reader.Word(further) || !reader.Byte(length) || !reader.Text(length, macro.description))
    return false;
  const MacroStoreResult stored = table.Store(key, std::move(macro));
  return stored == MacroStoreResult::kStored || stored == MacroStoreResult::kNotStored;
}

}  // namespace

std::optional<MacroTable> DecodeMacroFile(std::span<const uint8_t> bytes) {
  if (bytes.size() < sizeof kMacroSignature ||
      !std::equal(std::begin(kMacroSignature), std::end(kMacroSignature), bytes.begin()))
    return std::nullopt;
  ByteReader reader(bytes.subspan(sizeof kMacroSignature));
  MacroTable table;
  while (!reader.AtEnd())
    if (!ReadRecord(reader, table)) return std::nullopt;
  return table;
}

std::vector<uint8_t> EncodeMacroFile(const MacroTable& table) {
  std::vector<uint8_t> bytes(std::begin(kMacroSignature), std::end(kMacroSignature));
  for (const MacroTable::Entry& entry : table.Entries()) {
    PutWord(bytes, static_cast<uint16_t>(entry.key));
    // The file's words hold BIOS codes only: a Unicode character key recorded in a
    // macro has no word and is left out of the file.
    std::vector<uint16_t> words;
    for (tui::KeyCode word : entry.macro.words)
      if (!tui::IsUnicodeKey(word)) words.push_back(static_cast<uint16_t>(word));
    PutWord(bytes, static_cast<uint16_t>(words.size()));
    for (uint16_t word : words) PutWord(bytes, word);
    PutWord(bytes, kMacroEndMark);
    bytes.push_back(static_cast<uint8_t>(entry.macro.description.size()));
    bytes.insert(bytes.end(), entry.macro.description.begin(), entry.macro.description.end());
  }
  return bytes;
}

}  // namespace zr::settings
