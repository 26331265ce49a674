// Reads the input as a door mail file (both header forms mixed), as an upload mail file of
// short or of long headers, and checks what every reader promises: it stops, never reads
// past the input, and no text exceeds 40000 bytes. The first byte picks the form.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "door/door_message.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace zr;
  if (size == 0) return 0;
  const door::HeaderForm forms[] = {door::HeaderForm::Detect, door::HeaderForm::Short,
                                    door::HeaderForm::Long};
  door::DoorMessageReader reader(std::span(data + 1, size - 1), forms[data[0] % 3]);
  size_t last = 0;
  for (;;) {
    base::MessageRecord record;
    if (reader.Next(record) != door::ReadStatus::Message) break;
    if (record.Text.size() > base::kMaxTextLength || record.Text.size() != record.TextLength ||
        reader.Position() <= last || reader.Position() > size - 1) {
      std::abort();
    }
    last = reader.Position();
  }
  return 0;
}
