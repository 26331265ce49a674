// Decodes the input as a macro file; whatever decodes must encode to a file that decodes
// to the same table, and every macro must fit the recording buffer.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <span>

#include "settings/macro_codec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using zr::settings::MacroTable;
  const std::optional<MacroTable> table = zr::settings::DecodeMacroFile({data, size});
  if (!table) return 0;
  for (const MacroTable::Entry& entry : table->Entries())
    if (entry.macro.words.empty() || entry.macro.words.size() > zr::settings::kMacroCapacity)
      std::abort();
  const std::optional<MacroTable> again =
      zr::settings::DecodeMacroFile(zr::settings::EncodeMacroFile(*table));
  if (!again || again->Entries().size() != table->Entries().size()) std::abort();
  for (size_t i = 0; i < table->Entries().size(); ++i)
    if (!(again->Entries()[i].key == table->Entries()[i].key &&
          again->Entries()[i].macro == table->Entries()[i].macro))
      std::abort();
  return 0;
}
