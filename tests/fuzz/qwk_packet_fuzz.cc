// Reads the input as the members of a QWK packet with every QWK reader: as CONTROL.DAT, as
// MESSAGES.DAT with the input also as its HEADERS.DAT (each message turned into the
// record the base would store, and that record written into a REP again), as DOOR.ID and
// TOREADER.EXT, and as a REP's <BBSID>.MSG. Whatever the bytes, no reader may fault,
// every record must fit the base (a text of 1 to 40000 bytes closed by 26, fields of 30
// that start its full values), and a REP's HEADERS.DAT holds no control byte but its
// line ends. The same bytes written to a file are read again by the streaming readers of
// MESSAGES.DAT and HEADERS.DAT, which must give the same messages, values, damage and
// position.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <vector>

#include "base/full_fields.h"
#include "platform/file.h"
#include "qwk/qwk_control.h"
#include "qwk/qwk_door.h"
#include "qwk/qwk_header_stream.h"
#include "qwk/qwk_headers.h"
#include "qwk/qwk_message_stream.h"
#include "qwk/qwk_messages.h"
#include "qwk/qwk_record.h"
#include "qwk/qwk_rep.h"

namespace {

void ExpectSameStreamed(std::span<const uint8_t> bytes, zr::qwk::QwkHeaders& headers) {
  const std::string path = "qwk-stream-input.dat";
  if (zr::platform::WriteWholeFile(path, std::vector<uint8_t>(bytes.begin(), bytes.end())) != 0)
    return;
  zr::qwk::QwkMessageReader whole(bytes);
  zr::qwk::QwkMessageStream stream;
  zr::qwk::QwkHeaderStream headerStream;
  if (stream.Open(path) != 0 || headerStream.Open(path) != 0) std::abort();
  zr::qwk::QwkMessage a, b;
  for (;;) {
    const zr::qwk::QwkReadStatus sa = whole.Next(a), sb = stream.Next(b);
    if (sa != sb || whole.Position() != stream.Position()) std::abort();
    if (sa != zr::qwk::QwkReadStatus::Message) break;
    if (a.offset != b.offset || a.number != b.number || a.text != b.text ||
        a.subject != b.subject || a.conference != b.conference || a.deleted != b.deleted)
      std::abort();
    if (headerStream.ValuesAt(a.offset) != headers[a.offset]) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::span<const uint8_t> bytes(data, size);
  zr::qwk::QwkControl control;
  std::string problem;
  zr::qwk::DecodeControl(bytes, control, problem);

  zr::qwk::QwkHeaders headers = zr::qwk::DecodeHeaders(bytes);
  zr::qwk::QwkMessageReader reader(bytes);
  zr::qwk::QwkMessage message;
  const zr::qwk::QwkRecordContext context{"FUZZ", control.userName, 0};
  while (reader.Next(message) == zr::qwk::QwkReadStatus::Message) {
    zr::qwk::QwkRecord r =
        zr::qwk::QwkMessageToRecord(message, headers[message.offset], "Conference", context);
    const auto& text = r.record.Text;
    if (text.empty() || text.size() > 40000 || text.back() != 26 ||
        r.record.TextLength != text.size() || r.record.To.size() > 30 ||
        r.record.From.size() > 30 || r.record.Subject.size() > 30) {
      std::abort();
    }
    const zr::base::FullValues full = zr::base::FullValuesOf(r.record);
    if (!full.subject.starts_with(r.record.Subject) || !full.from.starts_with(r.record.From)) {
      std::abort();
    }
    const zr::qwk::RepFiles rep = zr::qwk::EncodeRep("FUZZ", {{r.record, message.conference}});
    for (uint8_t b : rep.headers) {
      if (b < 32 && b != '\r' && b != '\n') std::abort();
    }
  }
  zr::qwk::DecodeDoorId(bytes);
  zr::qwk::DecodeToReaderAreas(bytes);
  zr::qwk::DecodeDoorConfig(bytes);
  zr::qwk::DecodeRep(bytes);
  ExpectSameStreamed(bytes, headers);
  return 0;
}
