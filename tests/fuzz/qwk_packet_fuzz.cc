// Reads the input as the members of a QWK packet with every QWK reader: as CONTROL.DAT, as
// MESSAGES.DAT with the input also as its HEADERS.DAT (each message turned into the
// record the base would store), and as a REP's <BBSID>.MSG. Whatever the bytes, no reader
// may fault, and every record must fit the base: a text of 1 to 40000 bytes closed by 26.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>

#include "door/qwk_control.h"
#include "door/qwk_headers.h"
#include "door/qwk_messages.h"
#include "door/qwk_record.h"
#include "door/qwk_rep.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::span<const uint8_t> bytes(data, size);
  zr::door::QwkControl control;
  std::string problem;
  zr::door::DecodeControl(bytes, control, problem);

  zr::door::QwkHeaders headers = zr::door::DecodeHeaders(bytes);
  zr::door::QwkMessageReader reader(bytes);
  zr::door::QwkMessage message;
  const zr::door::QwkRecordContext context{"FUZZ", control.userName, 0};
  while (reader.Next(message) == zr::door::QwkReadStatus::Message) {
    zr::door::QwkRecord r =
        zr::door::QwkMessageToRecord(message, headers[message.offset], "Conference", context);
    const auto& text = r.record.Text;
    if (text.empty() || text.size() > 40000 || text.back() != 26 ||
        r.record.TextLength != text.size() || r.record.To.size() > 30 ||
        r.record.From.size() > 30 || r.record.Subject.size() > 30) {
      std::abort();
    }
  }
  zr::door::DecodeRep(bytes);
  return 0;
}
